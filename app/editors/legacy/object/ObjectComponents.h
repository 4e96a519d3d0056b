// The object editor's Components page without its window: which object
// the sheet edits (and its new name), its shared components, its page-copy
// option and its two unique-image switches, all on the working copy until
// the sheet applies; deleting the object, and what follows the geometry and
// shading editors opened over the working copy.
#pragma once

#include "platform/base/CString.h"

#include <vector>

class CObjectSheet;
class CQELDib;

inline constexpr int kIdComponentsObject = 1374;
inline constexpr int kIdComponentsGeometryType = 1191;
inline constexpr int kIdComponentsGeometry = 1446;
inline constexpr int kIdComponentsShading = 1447;
inline constexpr int kIdComponentsSound = 1450;
inline constexpr int kIdComponentsAction = 1448;
inline constexpr int kIdComponentsBehaviour = 1449;
inline constexpr int kIdComponentsCopyOption = 2162;
inline constexpr int kIdComponentsUniquePerPage = 1975;
inline constexpr int kIdComponentsUniquePerObject = 1974;
inline constexpr int kIdComponentsDelete = 1225;
inline constexpr int kIdComponentsGeometryEditor = 1653;
inline constexpr int kIdComponentsShadingEditor = 1654;
inline constexpr int kIdComponentsHtmlFile = 1227;
inline constexpr int kIdComponentsStatistics = 1986;
inline constexpr int kIdComponentsPreview = 1579;
// Buttons that are laid out but open nothing yet.
inline constexpr int kComponentsInertButtons[] = {1655, 1656, 1657, 1226};

inline constexpr const char* kNoEditedObjectEntry = "[no object]";
inline constexpr const char* kConfirmObjectChanges =
    "Press OK to confirm changes to the current Object.\n";
// The copy-option word's not-unique bits.
inline constexpr unsigned long kNotUniquePerPage = 0x100;
inline constexpr unsigned long kNotUniquePerObject = 0x200;
inline constexpr const char* kCopyOptionTexts[] = {"Copy", "Clone", "Include", "Private"};

// One of the five component lists: its control, its entry for no
// component and the names of the registry's elements 1 .. n - 1.
enum class ObjectComponentKind { kGeometry, kShading, kSound, kAction, kBehaviour };
struct ObjectComponentList {
    ObjectComponentKind kind;
    int id;
    std::vector<CString> entries; // the entry for none first
    int selection = 0;
};

class CObjectComponents {
public:
    explicit CObjectComponents(CObjectSheet& sheet);

    // The lists filled from the registries (the page's first showing).
    void Fill();
    // The page again from the working copy (the sheet's load).
    void Refresh();

    const std::vector<CString>& Objects() const { return m_objects; }
    int ObjectSelection() const { return m_objectSelection; }
    const ObjectComponentList& List(ObjectComponentKind kind) const {
        return m_lists[size_t(kind)];
    }
    const ObjectComponentList* ListById(int id) const;
    bool Enabled() const { return m_enabled; }
    const CString& GeometryType() const { return m_geometryType; }
    int CopyOption() const { return m_copyOption; }
    bool Ticked(int id) const;

    // Entry `index` of a component list chosen.
    void ChooseComponent(int id, int index);
    // Entry `index` of the object list chosen: pending changes are offered
    // for applying first.
    void ChooseObject(int index);
    // A new name typed for the object (applied with the sheet).
    void TypeName(const char* text);
    void ChooseCopyOption(int index);
    // A unique-image box clicked: the tip first, then the bit.
    void ToggleUnique(int id);
    void Delete();
    // After the geometry or shading editor closed over the working copy.
    void GeometryEditorClosed();
    void ShadingEditorClosed();

    // The preview: the page's colour, an etched edge, and the working copy
    // fitted inside 5 pixels from it (nothing while no object is chosen).
    bool DrawPreview(CQELDib& raster, int width, int height) const;
    static constexpr int kPreviewInset = 5;

private:
    void FillObjects();
    void FillList(ObjectComponentList& list);
    void SelectComponentNames();

    CObjectSheet& m_sheet;
    std::vector<CString> m_objects;
    int m_objectSelection = 0;
    std::vector<ObjectComponentList> m_lists;
    bool m_enabled = false;
    CString m_geometryType;
    int m_copyOption = 0;
};
