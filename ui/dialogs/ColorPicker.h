// A colour well with an eyedropper: pressing the left button on it starts a
// pick, and on release the colour of the screen pixel under the pointer
// becomes its colour and the parent is told with command 23813. A press
// while a pick is still open (its capture was lost) ends that pick with the
// pixel under the pointer, quietly, and starts another. The colour
// lives with the owner, in an int or behind a setter and a getter. The
// screen is read from the X server's root window; where there is none
// (Wayland) a pick ends without a colour.
#pragma once

#include "platform/base/Color.h"
#include "platform/base/WinTypes.h"

#include <wx/cursor.h>
#include <wx/image.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <functional>
#include <optional>

inline constexpr int kColorPickedCommand = 23813;

// Draws the control's picture into `image` within the rectangle (right and
// bottom exclusive, as a window's client rectangle): the well inset by one
// pixel, the eyedropper inverted over it (light when disabled) unless
// hidden, and the shadow line along the bottom and right edges.
void DrawColorPickButton(wxImage& image, const wxRect& rectangle, COLORREF colour, bool enabled,
                         bool hideSymbol);

// The pick's cursor: a 32 x 32 pipette (our own drawing) whose tip, the
// hot spot, is at (9, 20).
inline constexpr int kPipetteSize = 32;
inline constexpr int kPipetteHotSpotX = 9;
inline constexpr int kPipetteHotSpotY = 20;
wxCursor PipetteCursor();

// The colour of the screen pixel under the pointer; nothing without an X
// server to ask.
std::optional<COLORREF> ReadScreenPixelUnderPointer();

class CColorPicker : public wxWindow {
public:
    static constexpr int kTimerId = 111;
    static constexpr int kContinuousPeriod = 10;

    CColorPicker(wxWindow* parent, int id, const wxPoint& position = wxDefaultPosition,
                 const wxSize& size = wxSize(22, 22));
    ~CColorPicker() override;

    void SetColorVariable(int* variable) { m_variable = variable; }
    void SetSetter(std::function<void(COLORREF)> setter) { m_setter = std::move(setter); }
    void SetGetter(std::function<COLORREF()> getter) { m_getter = std::move(getter); }
    void SetOneShot(bool oneShot) { m_oneShot = oneShot; }

    COLORREF GetColor() const;
    void PutColor(COLORREF colour);
    void SetColor(COLORREF colour);
    void StoreColor(COLORREF colour);
    void SampleScreenColor();
    void BeginPick();
    bool EndPick(bool commit);
    void CancelPick() { EndPick(false); }
    bool IsPicking() const { return m_picking; }

    // Where the screen is read; tests put their own reader here.
    void SetScreenReader(std::function<std::optional<COLORREF>()> reader) {
        m_reader = std::move(reader);
    }

private:
    void OnPaint(wxPaintEvent& event);
    void Stop();

    bool m_oneShot = true;
    bool m_picking = false;
    COLORREF m_savedColour = 0;
    int* m_variable = nullptr;
    std::function<void(COLORREF)> m_setter;
    std::function<COLORREF()> m_getter;
    std::function<std::optional<COLORREF>()> m_reader;
    wxTimer m_timer;
};
