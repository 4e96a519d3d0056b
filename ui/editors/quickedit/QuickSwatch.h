// The colour pick's well, shared by the pages that offer a screen pick.
#pragma once

#include "platform/base/Color.h"

#include <wx/window.h>

#include <functional>

// The colour pick's well: the colour it shows, whether it is enabled, and
// the eyedropper hidden while a pick runs. A press starts the page's pick.
class CQuickSwatch : public wxWindow {
public:
    CQuickSwatch(wxWindow* parent, int id, std::function<COLORREF()> colour,
                 std::function<bool()> picking, std::function<void()> pressed);

private:
    void OnPaint(wxPaintEvent& event);
    std::function<COLORREF()> m_colour;
    std::function<bool()> m_picking;
    std::function<void()> m_pressed;
};
