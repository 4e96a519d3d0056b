// The action editor's Components page without its window: for each way the
// object moves, whether its picture changes and the image geometry it
// changes to, and the preview of the image last chosen or focused.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Color.h"
#include "platform/base/WinTypes.h"

#include <cstdint>
#include <vector>

class CActionSheet;
class CQELDib;
class CQELDoc;
class CQELGeometry;

inline constexpr const char* kNoChangeEntry = "[No Change]";
inline constexpr int kComponentsImageName = 1197;
inline constexpr int kComponentsPreview = 1604;
inline constexpr COLORREF kComponentsPreviewGrey = 0x808080;

// Left, right, up and down: the check box, its list, the action's slot.
struct DirectionRow {
    int check;
    int list;
    const char* text;
};
inline constexpr int kDirectionCount = 4;
inline constexpr DirectionRow kDirectionRows[kDirectionCount] = {
    {1578, 1594, "Moving Left"},
    {1580, 1595, "Moving Right"},
    {1579, 1596, "Moving Up"},
    {1581, 1597, "Moving Down"},
};

struct ImageEntry {
    CString name;
    uint32_t data; // the geometry's registry index, 0 for "[No Change]"
};

struct DirectionShown {
    int state = 0; // 0 off, 1 on, 2 indeterminate
    int chosen = 0;
    bool textEmpty = false;
    bool listEnabled = true;
};

struct ActionComponentsShown {
    bool enabled = false;
    // The same entries in all four lists.
    std::vector<ImageEntry> entries;
    DirectionShown directions[kDirectionCount];
    CString previewName;
};

class CActionComponents {
public:
    CActionComponents(CActionSheet& sheet, CQELDoc* document)
        : m_sheet(sheet), m_document(document) {}

    void Load();
    const ActionComponentsShown& Shown() const { return m_shown; }

    void ClickCheck(int direction);
    void ChooseImage(int direction, int entry);
    void FocusList(int direction);
    // The preview of frame 1604 (false when nothing is drawn): the
    // previewed image lent to the sheet's preview object.
    bool DrawPreview(CQELDib& raster, int width, int height);
    CQELGeometry* Previewed() const { return m_previewed; }

private:
    void UpdateControls();
    void ShowImageChoice(int direction, const CQELGeometry* image, int state);
    CQELGeometry* ImageOf(int entry) const;
    int EntryWithData(uint32_t data) const;

    CActionSheet& m_sheet;
    CQELDoc* m_document;
    CQELGeometry* m_previewed = nullptr;
    ActionComponentsShown m_shown;
};
