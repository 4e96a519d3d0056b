// The geometry editor's Enhance and Render pages without their windows.
// Enhance: per-channel brightness and contrast levels (red, green, blue,
// overall; 127 neutral) packed into the geometry's two level words, which
// are written whenever the levels are shown, and the image geometry's
// enhancement switch. Render: the format buttons replace the whole flags
// word of the output target, the background switch and the size.
#pragma once

#include "platform/base/WinTypes.h"

class CGeometrySheet;

inline constexpr int kIdLevelsPreview = 2340;
inline constexpr int kIdLevelsRedSlider = 2332;
inline constexpr int kIdLevelsGreenSlider = 2331;
inline constexpr int kIdLevelsBlueSlider = 2330;
inline constexpr int kIdLevelsOverallSlider = 2333;
inline constexpr int kIdLevelsRed = 2335;
inline constexpr int kIdLevelsGreen = 2336;
inline constexpr int kIdLevelsBlue = 2337;
inline constexpr int kIdLevelsOverall = 2334;
inline constexpr int kIdLevelsLabel = 2341;
inline constexpr int kIdLevelsBrightness = 2338;
inline constexpr int kIdLevelsContrast = 2339;
inline constexpr int kIdLevelsEnable = 1974;
inline constexpr int kIdLevelsReset = 2142;

inline constexpr int kIdRenderFormatFirst = 2137; // PNG, JPEG, GIF, BMP
inline constexpr int kIdRenderBackground = 2226;
inline constexpr int kIdRenderWidth = 1116;
inline constexpr int kIdRenderHeight = 1117;
inline constexpr int kIdRenderWidthSpin = 1206;
inline constexpr int kIdRenderHeightSpin = 2305;

// The channels of a level word in its byte order.
enum LevelChannel { kLevelRed = 0, kLevelGreen = 1, kLevelBlue = 2, kLevelOverall = 3 };
enum LevelSet { kLevelsBrightness = 0, kLevelsContrast = 1 };

// overall << 24 | blue << 16 | green << 8 | red, each kept to a byte.
DWORD PackLevels(const int (&levels)[4]);
void UnpackLevels(DWORD word, int (&levels)[4]);

class CGeometryLevels {
public:
    static constexpr int kNeutral = 127;
    static constexpr int kHigh = 255;

    explicit CGeometryLevels(CGeometrySheet& sheet) : m_sheet(sheet) {}

    // The page shown: the levels from the geometry, the brightness set.
    void Activate();
    // The chosen set into the shown values; both words into the geometry.
    void ShowLevels();
    // The four track bars' positions for the chosen set.
    void MoveSliders(int red, int green, int blue, int overall);
    void ChooseSet(int set);
    void SetEnhancementsChecked(bool checked);
    // All eight levels back to neutral.
    void Reset();

    int Set() const { return m_set; }
    // Red, green, blue, overall of the chosen set.
    const int (&Shown())[4] { return m_levels[m_set]; }
    int Level(int set, int channel) const { return m_levels[set][channel]; }
    const char* Label() const { return m_set == kLevelsContrast ? "Contr" : "Bright"; }
    bool EnhancementsChecked() const { return m_checked; }
    // Only an image geometry has the switch.
    bool EnhancementsEnabled() const;
    // The preview is drawn only while the switch is on; else neutral grey.
    bool DrawsPreview() const { return m_checked; }

private:
    CGeometrySheet& m_sheet;
    int m_levels[2][4] = {{kNeutral, kNeutral, kNeutral, kNeutral},
                          {kNeutral, kNeutral, kNeutral, kNeutral}};
    int m_set = kLevelsBrightness;
    bool m_checked = false;
};

// The Render page's format buttons in their order.
enum RenderFormatChoice {
    kRenderPng = 0,
    kRenderJpeg = 1,
    kRenderGif = 2,
    kRenderBmp = 3,
    kRenderChoiceCount = 4,
};

// The flags word a button writes; the button a word shows (`previous`
// when it is no bare format code).
DWORD RenderWordOfChoice(int choice);
int RenderChoiceOfWord(DWORD word, int previous);

struct RenderValues {
    int formatChoice = -1;
    int renderBackground = 0;
    int width = 0;
    int height = 0;
};

class CGeometryRender {
public:
    explicit CGeometryRender(CGeometrySheet& sheet) : m_sheet(sheet) {}

    void Show();
    const RenderValues& Values() const { return m_values; }
    void ChooseFormat(int choice);
    void ToggleRenderBackground();
    // A box's text: a number replaces that side, anything else keeps it.
    void TypeSize(const char* width, const char* height);
    // Line up (+1) or line down (-1) on the width or the height.
    void StepSize(bool width, int delta);

private:
    void ReadSize();

    CGeometrySheet& m_sheet;
    RenderValues m_values;
};
