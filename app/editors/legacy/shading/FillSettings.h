// The Fill Settings page of the shading editor without its window: the
// colour model (RGB or HSV rows plus transparency, or the brightness and
// contrast offsets of an image-adjustment shading), the edited slot (colour
// 1, colour 2, the transparent colour), the fill kind buttons and the
// texture, the gradient handles dragged in the preview, and the screen
// colour pick. Every change goes into the sheet's working copy at once.
#pragma once

#include "app/editors/legacy/Exchange.h"
#include "app/editors/legacy/ScreenPickRules.h"
#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

#include <array>
#include <optional>

class CQELAttribute;
class CShadingSheet;

// The page's controls.
inline constexpr int kIdFillSelectorBox = 2551;
inline constexpr int kIdFillLabelRow1 = 2301;
inline constexpr int kIdFillSliderRow1 = 1426;
inline constexpr int kIdFillEditRow1 = 1429;
inline constexpr int kIdFillLabelRow2 = 2302;
inline constexpr int kIdFillSliderRow2 = 1425;
inline constexpr int kIdFillEditRow2 = 1430;
inline constexpr int kIdFillLabelRow3 = 2303;
inline constexpr int kIdFillSliderRow3 = 1427;
inline constexpr int kIdFillEditRow3 = 1431;
inline constexpr int kIdFillLabelTrans = 2304;
inline constexpr int kIdFillSliderTrans = 1432;
inline constexpr int kIdFillEditTrans = 1433;
inline constexpr int kIdFillRgb = 2101;
inline constexpr int kIdFillHsv = 2098;
inline constexpr int kIdFillColorOrLock = 2094;
inline constexpr int kIdFillPicker = 2096;
inline constexpr int kIdFillMapping = 1974;
inline constexpr int kIdFillTransparentSwatch = 1435;
inline constexpr int kIdFillFlat = 1229;
inline constexpr int kIdFillStartPoint = 2099;
inline constexpr int kIdFillEndPoint = 2100;
inline constexpr int kIdFillPreview = 2089;
inline constexpr int kIdFillSwatch1 = 2097;
inline constexpr int kIdFillSwatch2 = 1434;
inline constexpr int kIdFillLinear = 2092;
inline constexpr int kIdFillCylinder = 2095;
inline constexpr int kIdFillRadial = 2093;
inline constexpr int kIdFillScale = 1227;
inline constexpr int kIdFillStretch = 1228;
inline constexpr int kIdFillTile = 1226;

// The kind buttons and the fill kind each stands for, in template order.
struct FillKindButton {
    int id;
    int32_t kind;
};
inline constexpr std::array<FillKindButton, 7> kFillKindButtons = {{
    {kIdFillFlat, 2},
    {kIdFillLinear, 10},
    {kIdFillCylinder, 12},
    {kIdFillRadial, 11},
    {kIdFillScale, 5},
    {kIdFillStretch, 6},
    {kIdFillTile, 3},
}};

enum class FillModel { kRgb = 0, kHsv = 1 };
enum class FillSlot { kColor1 = 0, kColor2 = 1, kTransparent = 2 };

struct FillRange {
    int low;
    int high;
};

// What the page's controls show besides the four values.
struct FillControls {
    bool editsEnabled = true; // values, labels, swatches, mapping, Color/Lock
    bool kindsEnabled = true; // the seven kind buttons, RGB and HSV
    bool transparentSwatchEnabled = false;
    bool pickerEnabled = false;
    int checkedKindButton = 0; // 0: none
    CString startPointText;    // 2099
    CString endPointText;      // 2100
    CString colorButtonText;   // "Color" or "Lock"
    bool colorButtonPressed = false;
    CString selectorCaption = "Color Selector";
    std::array<CString, 3> rowLabels = {"Red", "Green", "Blue"};
};

// One black mark over the preview, in preview coordinates.
struct FillHandleMarks {
    POINT start{};
    POINT end{};
    RECT startBox{}; // 2 px around the start handle
    RECT endBox{};   // 3 px around the end handle, kept 3 px inside
};

class CFillSettings {
public:
    static constexpr int kGrabReach = 5;
    static constexpr double kPointScale = 50.0;

    explicit CFillSettings(CShadingSheet& sheet);

    // ---- Showing ------------------------------------------------------
    // The page is shown: lock mode and the slot anew, the handles placed
    // from the working copy's points, colour 1 loaded. The rectangles are
    // the placeholders' in the page's client coordinates.
    void Show(const RECT& preview, const RECT& picker, const RECT& swatch1, const RECT& swatch2,
              const RECT& transparentSwatch);

    // ---- The values ---------------------------------------------------
    FillModel Model() const { return m_model; }
    FillSlot Slot() const { return m_slot; }
    bool IsLockMode() const { return m_lockMode; }
    bool IsLinked() const { return m_linked; }
    bool IsMapping() const { return m_mapping != 0; }
    // row1, row2, row3, transparency.
    const std::array<int, 4>& Values() const { return m_values; }
    FillRange Range(int row) const;
    const FillControls& Controls() const { return m_controls; }

    void SwitchToRgb();
    void SwitchToHsv();
    void SelectColor1();
    void SelectColor2();
    void SelectTransparent();
    // Slider `row` (0..2 the rows, 3 transparency) moved to `position`.
    void MoveSlider(int row, int position);
    // The four value fields' texts (null: the field did not change); empty
    // keeps the value.
    void TypeValues(const std::array<const char*, 4>& texts);
    // Leaving the page: the fields' refusal, if any.
    void CheckLeaving(CDataExchange& exchange);
    // "Color"/"Lock": true when the colour dialog is to open, starting from
    // `start`; in lock mode on colour 1 or 2 the link toggles instead.
    bool PressColorButton(COLORREF& start);
    void SetPickedColor(COLORREF colour);
    void ToggleMapping();

    // ---- The kinds ----------------------------------------------------
    void PressKindButton(int id);
    bool LoadTexture();

    // ---- The preview and the swatches ---------------------------------
    const RECT& PreviewRect() const { return m_preview; }
    const RECT& PickerRect() const { return m_picker; }
    const RECT& SwatchRect(FillSlot slot) const;
    // Handle 0 (start) or 1 (end) in page pixels.
    POINT Handle(int index) const { return index == 1 ? m_end : m_start; }
    bool DrawsHandles() const;
    FillHandleMarks HandleMarks() const;
    // 24-bit colours of the swatches: colour 1, colour 2 (colour 1 for one
    // colour), the transparent colour (null: the button face).
    COLORREF SwatchColor(FillSlot slot) const;
    std::optional<COLORREF> TransparentColor() const;
    COLORREF EditedColor() const;
    // True when the page is to be drawn again.
    bool MouseDown(POINT point);
    bool MouseMove(POINT point);
    void MouseUp();
    bool IsDragging() const { return m_dragging; }
    int DraggedHandle() const { return m_dragged; }

    // ---- The screen colour pick ---------------------------------------
    void BeginPick();
    // One tick with what the sampler read and what fields 1429..1431 show;
    // the texts to put into them (then TypeValues runs) when the rule says
    // so.
    std::optional<std::array<CString, 3>> PickTick(const ScreenSample& sample,
                                                   const std::array<CString, 3>& fieldTexts);
    bool EndPick(bool keep);
    bool IsPicking() const { return m_picking; }
    // Cancel asked: false (refused) while a pick runs, which then ends
    // with the colour from before it.
    bool QueryCancel();
    void OnOk();

    // The pick's memory for the whole program (tests start afresh).
    static void ResetPickMemory();

private:
    CQELAttribute* Working() const;
    bool SlotIsAdjustment() const;
    void LoadColorWord(DWORD word);
    void StoreValues();
    void UpdateControls();
    int SlotIndex() const { return int(m_slot); }
    POINT GradientPointAt(POINT point) const;
    POINT HandleFor(POINT gradientPoint) const;
    void DragTo(POINT point);

    CShadingSheet& m_sheet;
    RECT m_preview{};
    RECT m_picker{};
    RECT m_swatch1{};
    RECT m_swatch2{};
    RECT m_transparentSwatch{};
    POINT m_start{};
    POINT m_end{};
    bool m_dragging = false;
    int m_dragged = 0;
    FillModel m_model = FillModel::kRgb;
    FillSlot m_slot = FillSlot::kColor1;
    bool m_lockMode = false;
    bool m_linked = false;
    std::array<int, 4> m_values{};
    int m_mapping = 0;
    bool m_showing = false;
    bool m_picking = false;
    COLORREF m_savedColor = 0;
    FillControls m_controls;
};
