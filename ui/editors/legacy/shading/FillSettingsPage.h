// The shading editor's Fill Settings page: the colour rows with their
// sliders and fields, RGB and HSV, Color (or Lock), the screen colour pick,
// Transparency Mapping, the fill kind buttons, and the preview with the
// gradient handles and the three swatches, drawn by the page itself.
#pragma once

#include "app/editors/legacy/shading/FillSettings.h"
#include "ui/dialogs/ScreenPick.h"
#include "ui/editors/legacy/sheet/LegacySheet.h"

#include <wx/image.h>

#include <array>
#include <functional>
#include <memory>

class COBJShadingSheet;
class CQuickSwatch;
class wxSlider;
class wxStaticBox;
class wxTextCtrl;
class wxToggleButton;

// A part of the page that it paints itself and whose mouse reaches the
// page in the page's client coordinates.
class CFillArea : public wxWindow {
public:
    using Paint = std::function<wxImage(const wxSize& size)>;
    using Mouse = std::function<void(wxMouseEvent& event, POINT pagePoint)>;
    CFillArea(wxWindow* page, int id, const wxPoint& position, const wxSize& size, Paint paint,
              Mouse mouse);
    RECT PageRect() const;

private:
    Paint m_paint;
    Mouse m_mouse;
};

class COBJShadingFillDialog : public CLegacyPage {
public:
    static constexpr int kPickTimer = 111;

    COBJShadingFillDialog(COBJShadingSheet& sheet, wxWindow* book);
    ~COBJShadingFillDialog() override;

    CFillSettings& Settings() { return m_settings; }
    CScreenPick& Pick() { return m_pick; }

    bool OnSetActive() override;
    bool OnKillActive() override;
    bool OnApply() override;
    bool OnQueryCancel() override;
    void OnCancel() override;
    void Exchange(CDataExchange& exchange) override;

    // The pictures the page paints, for its look.
    wxImage PreviewPicture(const wxSize& size);
    wxImage SwatchPicture(FillSlot slot, const wxSize& size);

private:
    void Build();
    void ShowValues();
    void ShowControls();
    void Repaint();
    void OnSlider(int row);
    void OnValueText();
    void OnKindButton(int id);
    void OnColorButton();
    void OnPreviewMouse(wxMouseEvent& event, POINT point);
    void OnSwatchMouse(wxMouseEvent& event, POINT point);
    void PickTick(const ScreenSample& sample);

    COBJShadingSheet& m_shadingSheet;
    CFillSettings m_settings;
    CScreenPick m_pick;
    wxStaticBox* m_selector = nullptr;
    std::array<wxStaticText*, 4> m_labels{};
    std::array<wxSlider*, 4> m_sliders{};
    std::array<wxTextCtrl*, 4> m_edits{};
    std::array<wxToggleButton*, 7> m_kinds{};
    wxToggleButton* m_rgb = nullptr;
    wxToggleButton* m_hsv = nullptr;
    wxToggleButton* m_colorButton = nullptr;
    CQuickSwatch* m_picker = nullptr;
    CFillArea* m_preview = nullptr;
    CFillArea* m_swatch1 = nullptr;
    CFillArea* m_swatch2 = nullptr;
    CFillArea* m_transparentSwatch = nullptr;
    wxTextCtrl* m_startPoint = nullptr;
    wxTextCtrl* m_endPoint = nullptr;
};
