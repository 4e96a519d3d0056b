// The object editor sheet's window over the windowless sheet, with the
// pages built so far: Transformations (position, scale, skew, origin,
// rotation, positioning, lock) and Options (exclusions, visibility,
// initial value, rendering). The sheet keeps the four pages' places for
// the remembered tab.
#pragma once

#include "app/editors/legacy/object/ObjectOptions.h"
#include "app/editors/legacy/object/ObjectSheet.h"
#include "app/editors/legacy/object/ObjectTransforms.h"
#include "ui/editors/legacy/sheet/LegacySheet.h"

#include <memory>
#include <vector>

class COBJObjectEditorSheet;
class wxTextCtrl;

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
