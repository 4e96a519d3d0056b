// The rules of the Quick Properties Outline page without its window: the
// geometry list, the outline colour and thickness (sliders, typed numbers,
// the colour dialog and the screen colour pick), the typed and spun size,
// the choice of another geometry, the rename and Edit Vertices. Each change
// goes straight into the shape, which every object using it shows. The
// page's window shows `Values()` and passes the user's actions here.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Color.h"

#include <vector>

class CQELGeometry;
class CQuickEditHost;
class CQuickEditSheetCore;

// The controls of the Outline page.
inline constexpr int kIdGeometryName = 2214;
inline constexpr int kIdOutlinePreview = 2354;
inline constexpr int kIdOutlineLabelRed = 2481;
inline constexpr int kIdOutlineLabelGreen = 2482;
inline constexpr int kIdOutlineLabelBlue = 2483;
inline constexpr int kIdOutlineLabelThick = 2484;
inline constexpr int kIdOutlineSliderThick = 2216;
inline constexpr int kIdOutlineSliderRed = 2217;
inline constexpr int kIdOutlineSliderGreen = 2218;
inline constexpr int kIdOutlineSliderBlue = 2219;
inline constexpr int kIdOutlineEditThick = 2220;
inline constexpr int kIdOutlineEditRed = 2221;
inline constexpr int kIdOutlineEditGreen = 2222;
inline constexpr int kIdOutlineEditBlue = 2223;
inline constexpr int kIdOutlineSwatch = 2550;
inline constexpr int kIdOutlineColor = 2211;
inline constexpr int kIdOutlineLabelWidth = 2485;
inline constexpr int kIdOutlineLabelHeight = 2486;
inline constexpr int kIdGeometryWidth = 2368;
inline constexpr int kIdGeometryHeight = 2369;
inline constexpr int kIdSpinGeometryWidth = 2370;
inline constexpr int kIdSpinGeometryHeight = 2371;
inline constexpr int kIdEditVertices = 1974;
// The pick's timer on this page.
inline constexpr int kOutlinePickTimer = 113;
// The name box's room: the model's geometry names.
inline constexpr int kGeometryNameLimit = 46;
inline constexpr int kOutlineThickMax = 25;
inline constexpr int kChannelMax = 255;
inline constexpr const char* kNoGeometryEntry = "[no geometry]";
inline constexpr const char* kReplaceGeometryQuestion =
    "Are you sure you want to replace this Object's Geometry?\n";
inline constexpr const char* kGeometryNameInUse =
    "The Geometry name you specified is already in use.\nPlease try a different name.";

// The tool tip of a control (cut to 80 characters); empty for none.
CString OutlinePageTip(int id);

struct GeometryNameEntry {
    CString text;
    CQELGeometry* geometry = nullptr;
};

struct OutlinePageValues {
    // What the edits show: the numbers as typed, not cut to the stored bytes.
    int thickness = 0;
    int red = 0;
    int green = 0;
    int blue = 0;
    int width = 0;
    int height = 0;
    // The name box, sliders, colour and thickness edits, their labels, the
    // swatch, Color and Edit Vertices.
    bool objectEnabled = false;
    // Width and height with their spin bars and labels.
    bool sizeEnabled = false;
};

class CQuickOutlineSession {
public:
    CQuickOutlineSession(CQuickEditSheetCore& sheet, CQuickEditHost& host)
        : m_sheet(sheet), m_host(host) {}

    // The name list rebuilt, then `geometry` shown (the current object's
    // when null).
    void Refill(CQELGeometry* geometry = nullptr);
    // Shows `geometry`, the current object's when null.
    void ShowGeometry(CQELGeometry* geometry = nullptr);
    CQELGeometry* Shown() const { return m_shown; }
    const std::vector<GeometryNameEntry>& Names() const { return m_names; }
    int NameSelection() const { return m_nameSelection; }
    const OutlinePageValues& Values() const { return m_values; }
    // The swatch's colour: the shown shape's outline.
    COLORREF SwatchColor() const;

    // The four sliders' positions, read together at any notification.
    void OnSliders(int red, int green, int blue, int thickness);
    // The texts of the thickness, red, green and blue edits (null or empty
    // keeps the value).
    void OnChannelEdits(const char* thickness, const char* red, const char* green,
                        const char* blue);
    // The text of the width or height edit (the other null).
    void OnSizeTyped(const char* width, const char* height);
    // A spin bar's step, +1 or -1; false when nothing changed.
    bool OnSizeSpin(bool height, int step);
    // The Color button: the colour dialog, and the chosen colour set.
    bool ChooseColor();
    void SetColor(COLORREF colour);

    // The name box: an entry chosen, text typed, the focus gone.
    void ChooseName(int index);
    void NameTyped();
    bool NameEdited() const { return m_nameEdited; }
    // False when the name was refused (the typed text stays).
    bool CommitName(const char* text);

    // Ends vertex editing, or starts it.
    void EditVertices();

    // The screen colour pick: false when there is no shape to colour.
    bool BeginPick();
    // One tick with the colour under the pointer; true when the colour
    // edits were rewritten from it.
    bool PickTick(COLORREF screen);
    // The release keeps the picked colour; a cancel puts back the one from
    // before the pick.
    void EndPick(bool keep);
    bool IsPicking() const { return m_picking; }
    // Escape: a running pick ends restoring, and the sheet stays.
    bool QueryCancel();

private:
    void ReadShownValues();
    void ApplyEnabling();
    void MarkModified();
    void StoreColorAndThickness();
    void Resize();

    CQuickEditSheetCore& m_sheet;
    CQuickEditHost& m_host;
    CQELGeometry* m_shown = nullptr;
    std::vector<GeometryNameEntry> m_names;
    int m_nameSelection = 0;
    bool m_nameEdited = false;
    bool m_picking = false;
    COLORREF m_pickStart = 0;
    OutlinePageValues m_values;
};
