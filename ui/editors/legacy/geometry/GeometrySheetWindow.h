// The geometry editor sheet's window: its Options page (the geometry
// chooser and name, the type, the image file, the rendering format,
// quality, background, blending and extra code, and the preview), over the
// windowless sheet.
#pragma once

#include "app/editors/legacy/geometry/GeometryOutline.h"
#include "app/editors/legacy/geometry/GeometrySheet.h"
#include "ui/dialogs/ScreenPick.h"
#include "ui/editors/legacy/sheet/LegacySheet.h"

#include <memory>
#include <string>
#include <vector>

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
    // Shown again after another page: what the Render page wrote shows.
    bool OnSetActive() override;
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
    static constexpr int kPickTimer = 111;
    COBJOutlineDialog(COBJGeometrySheet& sheet, wxWindow* book);
    ~COBJOutlineDialog() override;
    bool OnSetActive() override;
    // OK ends a running pick keeping its colour; Cancel ends it restoring
    // and is refused.
    bool OnApply() override;
    bool OnQueryCancel() override;
    void Exchange(CDataExchange& exchange) override;
    void RefreshPreview();
    CScreenPick& Pick() { return m_pick; }

private:
    // The values into the controls (no handler fires).
    void ShowValues();
    void ApplyEdits();
    void PickTick(const ScreenSample& sample);

    COBJGeometrySheet& m_geometrySheet;
    CGeometryOutline m_outline;
    wxSlider* m_sliders[4] = {};
    wxTextCtrl* m_boxes[4] = {};
    wxTextCtrl* m_width = nullptr;
    wxTextCtrl* m_height = nullptr;
    wxWindow* m_swatch = nullptr;
    CLegacyPreviewPanel* m_preview = nullptr;
    CScreenPick m_pick;
};

// The pages the sheet makes only when its opener names them.
inline constexpr const char* kGeometryEnhancePage = "COBJGeometryLevelsDialog";
inline constexpr const char* kGeometryRenderPage = "COBJGeometryRenderDialog";

class COBJGeometrySheet : public CLegacySheet, public CGeometrySheetWindow {
public:
    // `extraPages`: class names of pages added after Options and Outline
    // (the Enhance and Render pages); an unknown name adds nothing.
    COBJGeometrySheet(wxWindow* parent, CQELDoc* document, CQELObject* object,
                      const std::vector<std::string>& extraPages = {});
    ~COBJGeometrySheet() override;

    // `shownPage`: the class name of the page to show whatever the
    // remembered tab says (empty: the remembered one).
    bool Initialize(const std::string& shownPage = {});
    CGeometrySheet& Core() { return *m_core; }
    CQELGeometryOptDialog* OptionsPage() const;
    int RunModal(const std::string& shownPage = {});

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
