// The geometry editor's Outline page without its window: the line colour
// (shown red, green, blue; stored blue, green, red), the line width, the
// geometry's size and its open end, each written into the geometry at once;
// and the screen pick from the swatch, which gives the geometry each colour
// under the pointer at once and the boxes one at most every twelfth tick.
#pragma once

#include "app/editors/legacy/Exchange.h"
#include "platform/base/Color.h"

class CGeometrySheet;

inline constexpr int kIdOutlineRedSlider = 1433;
inline constexpr int kIdOutlineGreenSlider = 1434;
inline constexpr int kIdOutlineBlueSlider = 1435;
inline constexpr int kIdOutlineRed = 1436;
inline constexpr int kIdOutlineGreen = 1437;
inline constexpr int kIdOutlineBlue = 1438;
inline constexpr int kIdOutlineColor = 1225;
inline constexpr int kIdOutlinePreview = 1537;
inline constexpr int kIdOutlineWidthSlider = 1114;
inline constexpr int kIdOutlineWidth = 1113;
inline constexpr int kIdOutlineNoLine = 1226;
inline constexpr int kIdOutlineGeoWidth = 1116;
inline constexpr int kIdOutlineGeoWidthSpin = 1206;
inline constexpr int kIdOutlineGeoHeight = 1117;
inline constexpr int kIdOutlineGeoHeightSpin = 2305;
inline constexpr int kIdOutlineOpenEnd = 1974;
inline constexpr int kIdOutlineSwatch = 2548;

struct OutlineValues {
    int red = 0, green = 0, blue = 0;
    int width = 0;
    int openEnd = 0;
    int geometryWidth = 0, geometryHeight = 0;
    // False for a plain geometry (or none): every control is off.
    bool enabled = false;
};

class CGeometryOutline {
public:
    static constexpr int kColourHigh = 255;
    static constexpr int kWidthSliderHigh = 20;
    static constexpr int kWidthHigh = 25;

    explicit CGeometryOutline(CGeometrySheet& sheet) : m_sheet(sheet) {}

    // The page shown: the values from the current geometry.
    void Show();
    const OutlineValues& Values() const { return m_values; }
    COLORREF Colour() const;

    void SetColor(COLORREF colour);
    // The four track bars' positions.
    void MoveSliders(int red, int green, int blue, int width);
    // The four boxes' texts; a text that is no number keeps its value.
    void ApplyEdits(const char* red, const char* green, const char* blue, const char* width);
    void ToggleOpenEnd();
    void NoLine();
    void TypeSize(const char* width, const char* height);
    // +1 or -1 on the width (or the height).
    void StepSize(bool width, int delta);
    void CheckValues(CDataExchange& exchange) const;

    // ---- The swatch's screen pick -------------------------------------
    // The ticks after which a changed colour reaches the boxes.
    static constexpr int kPickBoxTicks = 10;
    // False for a plain geometry: no pick.
    bool BeginPick();
    // One reading of the screen: true when the boxes should show the
    // colour now (the page then writes them and applies them).
    bool SampleScreenColor(COLORREF colour);
    // Kept: the colour the geometry has now; else the one from before.
    void EndPick(bool keep);
    bool IsPicking() const { return m_picking; }

private:
    void Store();
    void ReadSize();

    CGeometrySheet& m_sheet;
    OutlineValues m_values;
    bool m_picking = false;
    COLORREF m_savedColour = 0;
    COLORREF m_lastSampled = 0;
    int m_pickTicks = 0;
};
