// The rules of the Quick Properties Shading page without its window: the
// shading list, the fill kind, which of the two colours the channels edit,
// the channels (sliders, typed numbers, the colour dialog and the screen
// colour pick), Flip, new shadings, the choice of another shading and the
// rename. For an image object the page edits brightness and contrast
// instead. Each change goes straight into the shading, which every object
// using it shows. The page's window shows `Values()` and passes the user's
// actions here.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Color.h"

#include <vector>

class CQELAttribute;
class CQuickEditHost;
class CQuickEditSheetCore;

// The controls of the Shading page.
inline constexpr int kIdShadingName = 2196;
inline constexpr int kIdShadingPreview = 2352;
inline constexpr int kIdNewShading = 2213;
inline constexpr int kIdShadingLabelRed = 2491;
inline constexpr int kIdShadingLabelGreen = 2492;
inline constexpr int kIdShadingLabelBlue = 2493;
inline constexpr int kIdShadingLabelTrans = 2494;
inline constexpr int kIdShadingSliderRed = 2201;
inline constexpr int kIdShadingSliderGreen = 2202;
inline constexpr int kIdShadingSliderBlue = 2203;
inline constexpr int kIdShadingSliderTrans = 2204;
inline constexpr int kIdShadingEditRed = 2207;
inline constexpr int kIdShadingEditGreen = 2209;
inline constexpr int kIdShadingEditBlue = 2208;
inline constexpr int kIdShadingEditTrans = 2210;
inline constexpr int kIdSecondColor = 1975;
inline constexpr int kIdFirstColor = 1974;
inline constexpr int kIdFlipColors = 2528;
inline constexpr int kIdPickOrLock = 2211;
inline constexpr int kIdShadingSwatch = 2549;
inline constexpr int kIdKindFlat = 2225;
inline constexpr int kIdKindLinear = 2226;
inline constexpr int kIdKindCylinder = 2227;
inline constexpr int kIdKindRadial = 2228;
// The pick's timer on this page.
inline constexpr int kShadingPickTimer = 112;
// The name box's room: the model's shading names.
inline constexpr int kShadingNameLimit = 13;
// In image mode a channel is stored with this added.
inline constexpr int kImageBias = 127;
inline constexpr const char* kNoShadingEntry = "[no shading]";
inline constexpr const char* kReplaceShadingQuestion =
    "Do you want to replace this Object's current\nShading with a new Shading component?";
inline constexpr const char* kUnattachedShadingQuestion =
    "The is no Object currently selected.\nDo you want to create an unattached\nshading "
    "component for later use?\n";
inline constexpr const char* kShadingNameInUse =
    "The Shading name you specified is already in use.\nPlease try a different name.";

// The four channels in the order of their sliders.
enum class ShadingChannel { kRed, kGreen, kBlue, kTransparency };
inline constexpr int kShadingChannelCount = 4;

// The kind radios: Flat, Lin, Cyl, Rad; none lit.
inline constexpr int kKindRadioNone = -1;
inline constexpr int kKindRadioCount = 4;

// The tool tip of a control in the mode shown (cut to 80 characters).
CString ShadingPageTip(int id, bool imageMode, bool locked);

struct ShadingNameEntry {
    CString text;
    CQELAttribute* shading = nullptr;
};

struct ShadingPageValues {
    // What the edits show: the numbers as typed; in image mode the
    // adjustment, -127 to 127.
    int channels[kShadingChannelCount] = {};
    int kindRadio = 0;
    int colorIndex = 0;
    bool imageMode = false;
    bool locked = false;
    // " 2 " / "Brt", " 1 " / "Cnt", "Pick" / "Lock".
    CString firstCaption;
    CString secondCaption;
    CString pickCaption;
    // The kind radios, Flip, Pick, the index buttons, the swatch, the name
    // box, the new-shading button and the channels: with a current object.
    bool objectEnabled = false;
    // " 1 ": a gradient shading (in image mode, Cnt: with an object).
    bool secondEnabled = false;
};

class CQuickShadingSession {
public:
    CQuickShadingSession(CQuickEditSheetCore& sheet, CQuickEditHost& host)
        : m_sheet(sheet), m_host(host) {}

    // The name list rebuilt, then `shading` shown (the current object's
    // when null).
    void Refill(CQELAttribute* shading = nullptr);
    void ShowShading(CQELAttribute* shading = nullptr);
    CQELAttribute* Shown() const { return m_shown; }
    const std::vector<ShadingNameEntry>& Names() const { return m_names; }
    int NameSelection() const { return m_nameSelection; }
    const ShadingPageValues& Values() const { return m_values; }
    // The colour of the entry the channels edit (low 24 bits); `background`
    // without a shading.
    COLORREF SwatchColor(COLORREF background) const;

    // The new-shading button (and every change without a shading): asks,
    // makes one and shows it. False when none was made.
    bool CreateShading();
    // A kind radio (0 Flat to 3 Rad) turned on.
    void ChooseKind(int radio);
    // " 2 " / Brt and " 1 " / Cnt.
    void ChooseFirstColor();
    void ChooseSecondColor();
    void Flip();
    // Pick (the colour dialog) or, in image mode, Lock.
    void PickOrLock();
    void SetColor(COLORREF colour);
    // A slider's new position; `ended` at the end of the drag, when the
    // view redraws the objects.
    void OnSlider(ShadingChannel channel, int position, bool ended);
    // The texts of the red, green, blue and transparency edits (null or
    // empty keeps the value).
    void OnChannelEdits(const char* red, const char* green, const char* blue,
                        const char* transparency);

    void ChooseName(int index);
    void NameTyped();
    bool NameEdited() const { return m_nameEdited; }
    bool CommitName(const char* text);

    // The screen colour pick: false when there is nothing to colour.
    bool BeginPick();
    // One tick with the colour under the pointer; true when the channel
    // edits were rewritten from it.
    bool PickTick(COLORREF screen);
    void EndPick(bool keep);
    bool IsPicking() const { return m_picking; }
    bool QueryCancel();

private:
    bool EnsureShading();
    void ReadChannels();
    void ApplyCaptions();
    void ApplyEnabling();
    void WriteEntry();
    void MarkModified();
    int EntryIndex() const;

    CQuickEditSheetCore& m_sheet;
    CQuickEditHost& m_host;
    CQELAttribute* m_shown = nullptr;
    std::vector<ShadingNameEntry> m_names;
    int m_nameSelection = 0;
    bool m_nameEdited = false;
    bool m_picking = false;
    COLORREF m_pickStart = 0;
    ShadingPageValues m_values;
};
