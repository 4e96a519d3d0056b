// The Outline and Shading pages' colour well and the screen colour pick
// that a press on it starts.
#include "ui/dialogs/ColorPicker.h"
#include "ui/editors/quickedit/QuickEditArtwork.h"
#include "ui/editors/quickedit/QuickEditPages.h"
#include "ui/editors/quickedit/QuickSwatch.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

namespace {

constexpr int kSwatchWidth = 30;
constexpr int kSwatchHeight = 24;

} // namespace

// The swatch stores no colour or picking state; it asks the callbacks at each paint, so the owner
// must refresh it after a change. Whatever the callbacks capture has to outlive the window.
CQuickSwatch::CQuickSwatch(wxWindow* parent, int id, std::function<COLORREF()> colour,
                           std::function<bool()> picking, std::function<void()> pressed)
    : wxWindow(parent, id, wxDefaultPosition, wxSize(kSwatchWidth, kSwatchHeight),
               wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
      m_colour(std::move(colour)), m_picking(std::move(picking)), m_pressed(std::move(pressed)) {
    // Tells the toolkit not to erase the background, so OnPaint must cover the whole client area
    // itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(wxSize(kSwatchWidth, kSwatchHeight));
    Bind(wxEVT_PAINT, &CQuickSwatch::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
        // An empty press callback is allowed here, whereas OnPaint calls the other two
        // unconditionally.
        if (IsEnabled() && m_pressed)
            m_pressed();
    });
}

void CQuickSwatch::OnPaint(wxPaintEvent&) {
    // The paint DC is made before the early return because a paint handler must create one even
    // when it draws nothing.
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    // The picture is composed in memory and drawn in one step. At 30 by 24 the button gets a 29 by
    // 23 rectangle, and the parent's colour fills the rest.
    wxImage image(size.x, size.y);
    const wxColour face = GetParent() ? GetParent()->GetBackgroundColour()
                                      : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    image.SetRGB(wxRect(0, 0, size.x, size.y), face.Red(), face.Green(), face.Blue());
    // The well is one pixel in, with its shadow on the last row and column.
    DrawColorPickButton(image, wxRect(0, 0, size.x - 1, size.y - 1), m_colour(), IsThisEnabled(),
                        m_picking());
    dc.DrawBitmap(wxBitmap(image), 0, 0);
}

CQuickPick::CQuickPick(wxWindow& page, int timerId, Session session)
    : CScreenPick(
          page, timerId, [] { return LoadQuickPickCursor(IDC_QUICK_PICK); }, std::move(session),
          LostCapture::kKeeps) {}

// Takes separate tick and release callbacks in place of a Session; the cursor is again supplied as
// a function.
CQuickPick::CQuickPick(wxWindow& page, int timerId, std::function<void(COLORREF)> tick,
                       std::function<void()> released)
    : CScreenPick(
          page, timerId, [] { return LoadQuickPickCursor(IDC_QUICK_PICK); }, std::move(tick),
          std::move(released)) {}
