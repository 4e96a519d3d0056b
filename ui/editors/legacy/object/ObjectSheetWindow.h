// The object editor sheet's window over the windowless sheet, with its four
// pages: Components (the object, its name and shared components, page copy,
// unique images, preview, the geometry and shading editors and the
// statistics), Transformations (position, scale, skew, origin, rotation,
// positioning, lock), Link (type, URL or page, title, key, code, switches)
// and Options (exclusions, visibility, initial value, rendering).
#pragma once

#include "app/editors/legacy/object/ObjectComponents.h"
#include "app/editors/legacy/object/ObjectLink.h"
#include "app/editors/legacy/object/ObjectOptions.h"
#include "app/editors/legacy/object/ObjectSheet.h"
#include "app/editors/legacy/object/ObjectTransforms.h"
#include "ui/editors/legacy/sheet/LegacySheet.h"

#include <functional>
#include <memory>
#include <vector>

class COBJObjectEditorSheet;
class CLegacyPreviewPanel;
class wxChoice;
class wxComboBox;
class wxTextCtrl;

// GTK sends an editable combo's text change before the selection change
// when an entry is picked: the text is handled once both have arrived, and
// not at all when a pick came with it, so that a pick is no typing.
class CComboTextAfterPick {
public:
    // A text change: `handle` runs later unless a pick follows.
    void Typed(wxWindow& window, std::function<void()> handle);
    void Picked() { ++m_serial; }

private:
    unsigned m_serial = 0;
};

class COBJObjectComponentsDialog : public CLegacyPage {
public:
    COBJObjectComponentsDialog(COBJObjectEditorSheet& sheet, wxWindow* book);
    bool OnSetActive() override;
    // The sheet loaded an object: the page from the working copy.
    void Refresh();
    void ShowValues();

private:
    void OpenGeometryEditor();
    void OpenShadingEditor();
    void ShowList(wxChoice* choice, const ObjectComponentList& list);

    COBJObjectEditorSheet& m_objectSheet;
    CObjectComponents m_components;
    wxComboBox* m_object = nullptr;
    CLegacyPreviewPanel* m_preview = nullptr;
    CComboTextAfterPick m_objectText;
};

class COBJObjectAnchorDialog : public CLegacyPage {
public:
    COBJObjectAnchorDialog(COBJObjectEditorSheet& sheet, wxWindow* book);
    bool OnSetActive() override;
    void ShowValues();

private:
    void BindTarget(wxComboBox* box);
    void FindFile();

    CObjectLinkPage m_link;
    wxComboBox* m_target = nullptr;
    wxComboBox* m_types = nullptr;
    CComboTextAfterPick m_targetText;
};

class COBJObjectOptionsDialog : public CLegacyPage {
public:
    COBJObjectOptionsDialog(COBJObjectEditorSheet& sheet, wxWindow* book);
    bool OnSetActive() override;
    // The values into the controls (no handler fires).
    void ShowValues();

private:
    CObjectOptions m_options;
    wxTextCtrl* m_initial = nullptr;
    wxTextCtrl* m_code = nullptr;
};

class COBJObjectTransformDialog : public CLegacyPage {
public:
    COBJObjectTransformDialog(COBJObjectEditorSheet& sheet, wxWindow* book);
    bool OnSetActive() override;
    // The values and enabling into the controls (no handler fires).
    void ShowValues();

private:
    CObjectTransforms m_transforms;
};

class COBJObjectEditorSheet : public CLegacySheet, public CObjectSheetWindow {
public:
    COBJObjectEditorSheet(wxWindow* parent, CQELDoc* document, CQELObject* object);
    ~COBJObjectEditorSheet() override;

    CObjectSheet& Core() { return *m_core; }
    wxWindow* Opener() const { return GetParent(); }
    int RunModal();
    void RefreshPages() override;

protected:
    void OnCommit() override;
    void OnCancelled() override;

private:
    // The sheet's page of each window page, and back.
    int SheetPage(int windowPage) const;
    int WindowPage(int sheetPage) const;

    CQELDoc* m_document;
    std::unique_ptr<CObjectSheet> m_core;
    std::vector<int> m_sheetPages;
};
