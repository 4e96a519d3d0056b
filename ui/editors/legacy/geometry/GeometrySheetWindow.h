// The geometry editor sheet's window: its Options page (the geometry
// chooser and name, the type, the image file, the rendering format,
// quality, background, blending and extra code, and the preview), over the
// windowless sheet.
#pragma once

#include "app/editors/legacy/geometry/GeometryOutline.h"
#include "app/editors/legacy/geometry/GeometrySheet.h"
#include "ui/editors/legacy/sheet/LegacySheet.h"

#include <memory>

class COBJGeometrySheet;
class CLegacyPreviewPanel;
class wxComboBox;
class wxSlider;
class wxTextCtrl;

class CQELGeometryOptDialog : public CLegacyPage {
public:
    CQELGeometryOptDialog(COBJGeometrySheet& sheet, wxWindow* book);
    // The whole page from the sheet's values.
    void UpdateControls();
    void RefreshPreview();
    void Exchange(CDataExchange& exchange) override;

private:
    CGeometrySheet& Core();
    int SelectedData() const;

    COBJGeometrySheet& m_geometrySheet;
    wxComboBox* m_combo = nullptr;
    wxSlider* m_slider = nullptr;
    wxTextCtrl* m_quality = nullptr;
    wxTextCtrl* m_code = nullptr;
    wxTextCtrl* m_path = nullptr;
    CLegacyPreviewPanel* m_preview = nullptr;
    std::vector<int> m_entryData;
};

class COBJOutlineDialog : public CLegacyPage {
public:
    COBJOutlineDialog(COBJGeometrySheet& sheet, wxWindow* book);
    bool OnSetActive() override;
    void Exchange(CDataExchange& exchange) override;
    void RefreshPreview();

private:
    // The values into the controls (no handler fires).
    void ShowValues();
    void ApplyEdits();

    COBJGeometrySheet& m_geometrySheet;
    CGeometryOutline m_outline;
    wxSlider* m_sliders[4] = {};
    wxTextCtrl* m_boxes[4] = {};
    wxTextCtrl* m_width = nullptr;
    wxTextCtrl* m_height = nullptr;
    wxWindow* m_swatch = nullptr;
    CLegacyPreviewPanel* m_preview = nullptr;
};

class COBJGeometrySheet : public CLegacySheet, public CGeometrySheetWindow {
public:
    COBJGeometrySheet(wxWindow* parent, CQELDoc* document, CQELObject* object);
    ~COBJGeometrySheet() override;

    bool Initialize();
    CGeometrySheet& Core() { return *m_core; }
    CQELGeometryOptDialog* OptionsPage() const;
    int RunModal();

    void SetSheetTitle(const char* title) override;
    void RefreshOptionsPage() override;
    void RefreshPreview() override;

protected:
    void OnCommit() override;
    void OnCancelled() override;

private:
    CQELDoc* m_document;
    std::unique_ptr<CGeometrySheet> m_core;
};
