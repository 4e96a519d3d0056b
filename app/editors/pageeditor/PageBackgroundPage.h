// The rules of the Page Editor's Background tab without its window: the
// page's fill (solid, an image once or tiled, three gradients) edited on a
// working shading and written at every change into the scratch page, the
// two colours and which one the channels show, Flip, the screen colour
// pick, the two gradient handles dragged in the preview, and the preview's
// picture. The tab's window shows `Values()` and passes the user's actions
// here.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Color.h"
#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

class CImage;
class CPageEditSession;
class CQELAttribute;
class CQELDib;
class CQELGeometry;
class CQELObject;

// The controls of the Background tab.
inline constexpr int kIdBackgroundPreview = 2117;
inline constexpr int kIdFillTypeName = 2533;
inline constexpr int kIdBackgroundSwatch1 = 2119;
inline constexpr int kIdBackgroundSwatch2 = 2118;
inline constexpr int kIdBackgroundSliderRed = 2109;
inline constexpr int kIdBackgroundSliderGreen = 2110;
inline constexpr int kIdBackgroundSliderBlue = 2111;
inline constexpr int kIdBackgroundNumberRed = 2114;
inline constexpr int kIdBackgroundNumberGreen = 2113;
inline constexpr int kIdBackgroundNumberBlue = 2112;
inline constexpr int kIdBackgroundFlip = 2142;
inline constexpr int kIdBackgroundColorDialog = 2115;
inline constexpr int kIdBackgroundColorPick = 2116;
inline constexpr int kIdNoScrollBackground = 1974;
inline constexpr int kIdFillRadial = 2610;
inline constexpr int kIdFillCylinder = 2611;
inline constexpr int kIdFillLinear = 2612;
inline constexpr int kIdFillSolid = 2613;
inline constexpr int kIdFillImage = 2614;
inline constexpr int kIdFillTile = 2616;
inline constexpr int kIdTileX = 2457;
inline constexpr int kIdTileY = 2458;
inline constexpr int kIdNoMobileBackgroundImage = 1975;
inline constexpr int kIdBackgroundAllPages = 2163;
inline constexpr int kIdGradientNote = 2615;

// The colour pick's timer, its period and how often it rewrites the
// number boxes.
inline constexpr int kBackgroundPickTimer = 111;
inline constexpr int kBackgroundPickPeriod = 10;
inline constexpr int kPickTicksPerNumberUpdate = 17;
// The preview's rectangle, and how near a press must come to a handle.
inline constexpr int kPreviewRectangleSize = 100;
inline constexpr int kHandleReach = 5;
// Gradient points: ±50 is the edge of the filled area.
inline constexpr double kGradientScale = 50.0;

inline constexpr const char* kGradientNoteText = "* SVG gradients (not visible in html)";

// The fill-type buttons in the order of their group.
inline constexpr int kFillButtonIds[] = {kIdFillRadial, kIdFillCylinder, kIdFillLinear,
                                         kIdFillSolid,  kIdFillImage,    kIdFillTile};

// The name shown under the preview for a fill type; empty for another.
const char* FillTypeName(int fillType);

struct BackgroundPageValues {
    // What the number boxes show (the sliders stop at 0 and 255).
    int red = 0;
    int green = 0;
    int blue = 0;
    // 0 colour 1, 1 colour 2.
    int selectedColor = 0;
    bool noScroll = false;
    // The fill-type button checked, 0 for none.
    int checkedFillButton = 0;
    bool tileX = true;
    bool tileY = true;
    bool tileChecksEnabled = false;
    CString fillTypeName;
};

class CPageBackgroundSession {
public:
    explicit CPageBackgroundSession(CPageEditSession& sheet);
    // The preview object gives its rectangle back.
    ~CPageBackgroundSession();
    CPageBackgroundSession(const CPageBackgroundSession&) = delete;
    CPageBackgroundSession& operator=(const CPageBackgroundSession&) = delete;

    // The tab's first showing: the controls' places in the tab's client
    // coordinates (each is shrunk by a pixel on every side), the working
    // shading and the preview object taken, the scratch page's fill read.
    void Initialize(const RECT& preview, const RECT& pickButton, const RECT& swatch1,
                    const RECT& swatch2);
    // Every showing of the tab.
    void Activate();

    const BackgroundPageValues& Values() const { return m_values; }
    CQELAttribute* Shading() const { return m_shading; }
    CQELObject* PreviewObject() const { return m_previewObject; }
    const RECT& PreviewArea() const { return m_previewArea; }
    const RECT& PickButtonArea() const { return m_pickButtonArea; }
    const RECT& SwatchArea(int index) const { return index == 0 ? m_swatch1 : m_swatch2; }
    // Handle 1 or 2 in the tab's client coordinates.
    POINT Handle(int index) const { return index == 1 ? m_handle1 : m_handle2; }
    // Colour 1 or 2 (colour 1 again for a one-colour shading), 24 bits.
    COLORREF SwatchColor(int index) const;
    // The colour the three sliders make, for the colour-pick button.
    COLORREF SliderColor() const;
    // The colour the channels edit, 24 bits.
    COLORREF SelectedColor() const;

    // ---- The user's actions -------------------------------------------
    void ChooseFillButton(int id);
    void SelectColor1();
    void SelectColor2();
    // The three slider positions.
    void OnSliders(int red, int green, int blue);
    // The three boxes' texts; an empty box keeps its value.
    void OnNumberBoxes(const char* red, const char* green, const char* blue);
    void Flip();
    // A colour from the colour dialog.
    void SetSelectedColor(COLORREF colour);
    void SetNoScroll(bool checked);
    void SetTileX(bool checked);
    void SetTileY(bool checked);

    // ---- The colour pick ----------------------------------------------
    void StartColorPick();
    // One timer tick with the pixel under the pointer; true when the number
    // boxes were rewritten from it (the values changed).
    bool SampleColorPick(COLORREF screen);
    // The pick ended by a release (`keep`) or by Cancel (the colour before
    // it back).
    void EndColorPick(bool keep);
    bool IsPicking() const { return m_picking; }
    // Cancel or Escape: a running pick ends and the sheet stays (false).
    bool QueryCancel();
    // OK: a running pick ends keeping its colour.
    void OnOk();

    // ---- The gradient handles -----------------------------------------
    // True when a drag started (or the handle moved).
    bool MouseDown(POINT point);
    bool MouseMove(POINT point);
    // The drag ends, and a running pick ends keeping its colour.
    void MouseUp();
    int DraggedHandle() const { return m_dragged; }

    // The preview area's picture: colour 1, the fill drawn on the preview
    // object, the handles' cross, line and squares in inverse colours.
    // False when the raster could not be made.
    bool DrawPreview(CQELDib& raster) const;

private:
    bool ChooseImage();
    void SyncFillTypeButtons();
    void RefreshPreview();
    void ChannelsFrom(COLORREF colour);
    int SelectedIndex() const;
    void SetSelectedLowBits(COLORREF colour);
    POINT GradientPointAt(POINT point) const;
    POINT HandleFor(POINT gradientPoint) const;
    void DragTo(POINT point);
    bool StrictlyInPreview(POINT point) const;
    int TilingFlagsFromChecks() const;

    CPageEditSession& m_sheet;
    CQELAttribute* m_shading = nullptr;
    CQELObject* m_previewObject = nullptr;
    CQELGeometry* m_rectangle = nullptr;
    CQELGeometry* m_previousGeometry = nullptr;
    RECT m_previewArea{};
    RECT m_pickButtonArea{};
    RECT m_swatch1{};
    RECT m_swatch2{};
    POINT m_handle1{};
    POINT m_handle2{};
    BackgroundPageValues m_values;
    bool m_picking = false;
    COLORREF m_pickSaved = 0;
    int m_pickTicks = 0;
    int m_dragged = 0;
};
