/*
 * Draws a colour well into an image and runs the eyedropper pick that fills it from the screen. A
 * left press goes to BeginPick, which captures the mouse and shows the pipette. The release goes
 * to EndPick, which stores the colour and sends the parent its command. Screen colours arrive
 * through m_reader, by default an X server query, and leave through PutColor to the owner's setter
 * or int. m_picking ties the parts together: it guards against ending a pick twice and hides the
 * symbol while a pick runs.
 */
#include "ui/dialogs/ColorPicker.h"
#include "ui/dialogs/ScreenPick.h"

#include <algorithm>

#include "ui/WxUserInterface.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <utility>

namespace {

struct Point {
    int x, y;
};

// The eyedropper as two polylines relative to its corner.
constexpr Point kDropperBody[] = {{0, 12}, {1, 11}, {1, 10}, {7, 4},  {7, 3}, {10, 0},
                                  {12, 0}, {13, 1}, {13, 3}, {10, 6}, {9, 5}, {12, 2},
                                  {12, 1}, {9, 4},  {8, 4},  {8, 3},  {11, 0}};
constexpr Point kDropperTip[] = {{12, 3}, {3, 12}, {2, 12}, {0, 14}};

// Paints pixels and lines straight into the image's RGB bytes. The paint callable gets a pointer
// to the three bytes of one pixel, so it can read the old colour as well as write a new one.
class Raster {
public:
    Raster(wxImage& image, const wxRect& clip) : m_image(image), m_clip(clip) {}
    template <class Paint> void Pixel(int x, int y, Paint paint) {
        // Pixels outside the clip or the image are dropped here, so callers may pass coordinates
        // beyond either without writing out of the buffer.
        if (!m_clip.Contains(x, y) || x < 0 || y < 0 || x >= m_image.GetWidth() ||
            y >= m_image.GetHeight())
            return;
        // Rows follow each other without padding, three bytes a pixel. The cast to size_t comes
        // first so that the product is not computed in int.
        unsigned char* p = m_image.GetData() + (size_t(y) * m_image.GetWidth() + x) * 3;
        paint(p);
    }
    // A line as a pen draws it: every pixel from the start up to, not
    // including, the end.
    template <class Paint> void Line(Point from, Point to, Paint paint) {
        int x = from.x, y = from.y;
        const int dx = std::abs(to.x - x), dy = -std::abs(to.y - y);
        const int sx = x < to.x ? 1 : -1, sy = y < to.y ? 1 : -1;
        // Integer line stepping: error tracks the distance from the ideal line, and one round may
        // step in x, in y or in both. From (0, 12) to (1, 11), dx is 1, dy is -1 and error is 0,
        // so both tests pass and the one round paints (0, 12) and lands on the end.
        int error = dx + dy;
        while (x != to.x || y != to.y) {
            Pixel(x, y, paint);
            const int twice = 2 * error;
            if (twice >= dy) {
                error += dy;
                x += sx;
            }
            if (twice <= dx) {
                error += dx;
                y += sy;
            }
        }
    }
    template <class Paint, size_t N>
    void Polyline(const Point (&points)[N], Point origin, Paint paint) {
        // Each segment leaves out its end, so a joint is painted once, as the start of the next
        // segment. An inverting paint depends on this, since inverting a pixel twice restores it.
        // The last point of the polyline stays unpainted.
        for (size_t i = 1; i < N; ++i)
            Line({origin.x + points[i - 1].x, origin.y + points[i - 1].y},
                 {origin.x + points[i].x, origin.y + points[i].y}, paint);
    }

private:
    wxImage& m_image;
    wxRect m_clip;
};

COLORREF ToColorRef(const wxColour& colour) {
    return RGB(colour.Red(), colour.Green(), colour.Blue());
}

} // namespace

void DrawColorPickButton(wxImage& image, const wxRect& rectangle, COLORREF colour, bool enabled,
                         bool hideSymbol) {
    const int left = rectangle.x, top = rectangle.y;
    const int right = rectangle.x + rectangle.width, bottom = rectangle.y + rectangle.height;
    Raster raster(image, wxRect(0, 0, image.GetWidth(), image.GetHeight()));
    const COLORREF fill =
        enabled ? colour : ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    // The fill has to come before the symbol, because the enabled symbol inverts whatever bytes it
    // finds.
    for (int y = top + 1; y < bottom - 1; ++y)
        for (int x = left + 1; x < right - 1; ++x)
            raster.Pixel(x, y, [fill](unsigned char* p) {
                p[0] = GetRValue(fill);
                p[1] = GetGValue(fill);
                p[2] = GetBValue(fill);
            });
    if (!hideSymbol) {
        // Enabled the symbol inverts what is under it; disabled it is the
        // inverse of the black pen.
        auto symbol = [enabled](unsigned char* p) {
            for (int i = 0; i < 3; ++i)
                p[i] = enabled ? 255 - p[i] : 255;
        };
        // Centres the symbol with integer division: a 22 x 22 rectangle at 0, 0 gives (22 - 13) /
        // 2 = 4 and (22 - 14) / 2 = 4.
        const Point origin{left + (right - left - 13) / 2, top + (bottom - top - 14) / 2};
        raster.Polyline(kDropperBody, origin, symbol);
        raster.Polyline(kDropperTip, origin, symbol);
    }
    auto black = [](unsigned char* p) { p[0] = p[1] = p[2] = 0; };
    raster.Line({left + 1, bottom}, {right, bottom}, black);
    raster.Line({right, bottom}, {right, top + 1}, black);
}

std::optional<ScreenSample> ReadScreenSampleUnderPointer() {
    if (!CanReadKeyState()) // Wayland keeps the screen to itself as well
        return std::nullopt;
    // Opened at the first call that gets this far and kept for later ones. A failed opening is
    // kept too, so it is not tried again.
    static Display* display = XOpenDisplay(nullptr);
    if (!display)
        return std::nullopt;
    const Window root = DefaultRootWindow(display);
    Window rootReturn = 0, child = 0;
    int x = 0, y = 0, windowX = 0, windowY = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display, root, &rootReturn, &child, &x, &y, &windowX, &windowY, &mask))
        return std::nullopt;
    // Fetches a one by one image at the pointer, which is enough to read the single pixel value.
    XImage* pixel = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!pixel)
        return std::nullopt;
    const unsigned long value = XGetPixel(pixel, 0, 0);
    // XGetImage allocates the image, so it is released as soon as the value has been copied out.
    XDestroyImage(pixel);
    XColor colour{};
    colour.pixel = value;
    // The pixel value is only meaningful through a colormap; this call turns it into red, green
    // and blue.
    XQueryColor(display, DefaultColormap(display, DefaultScreen(display)), &colour);
    ScreenSample sample;
    sample.pointer = POINT{x, y};
    // X colour channels have 16 bits, and the shift keeps the upper eight: 0xFFFF becomes 255.
    sample.colour = RGB(colour.red >> 8, colour.green >> 8, colour.blue >> 8);
    return sample;
}

std::optional<COLORREF> ReadScreenPixelUnderPointer() {
    if (const std::optional<ScreenSample> sample = ReadScreenSampleUnderPointer())
        return sample->colour;
    return std::nullopt;
}

// With the hot spot at (9, 20) the tube runs from there to (21, 8), and the bulb is centred on
// (24, 5) with radius 4, so it overlaps the end of the tube.
wxCursor PipetteCursor() {
    // Our own pipette: its tip at the hot spot, the body up to the right,
    // black with a white highlight; everything else transparent.
    wxImage image(kPipetteSize, kPipetteSize);
    image.InitAlpha();
    // Starts with every pixel transparent; dot makes opaque just those it paints.
    std::fill_n(image.GetAlpha(), size_t(kPipetteSize) * kPipetteSize, 0);
    auto dot = [&image](int x, int y, unsigned char level) {
        if (x < 0 || y < 0 || x >= kPipetteSize || y >= kPipetteSize)
            return;
        image.SetRGB(x, y, level, level, level);
        image.SetAlpha(x, y, 255);
    };
    // The tube from the tip to the bulb, three pixels thick.
    for (int step = 0; step <= 12; ++step) {
        const int x = kPipetteHotSpotX + step;
        const int y = kPipetteHotSpotY - step;
        dot(x, y, 0);
        // The white highlight begins at the third step, which leaves the tip itself black.
        dot(x + 1, y, step > 1 ? 255 : 0);
        dot(x, y - 1, 0);
        dot(x + 1, y + 1, 0);
    }
    // The bulb: a filled disc at the upper right.
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx)
            if (dx * dx + dy * dy <= 16)
                dot(kPipetteHotSpotX + 15 + dx, kPipetteHotSpotY - 15 + dy,
                    dx * dx + dy * dy >= 12 || (dx == -1 && dy == -1) ? (dx == -1 ? 255 : 0) : 0);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, kPipetteHotSpotX);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, kPipetteHotSpotY);
    return wxCursor(image);
}

CColorPicker::CColorPicker(wxWindow* parent, int id, const wxPoint& position, const wxSize& size)
    : wxWindow(parent, id, position, size, wxFULL_REPAINT_ON_RESIZE),
      m_reader(ReadScreenPixelUnderPointer), m_timer(this, kTimerId) {
    // OnPaint covers the whole client area, so the system need not erase the background first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CColorPicker::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { BeginPick(); });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { EndPick(true); });
    // A lost capture leaves the pick open; the next press starts it again.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { SampleScreenColor(); }, kTimerId);
}

// The capture must be given back and the timer stopped while the window still exists, so an open
// pick is closed here without a commit or a notice.
CColorPicker::~CColorPicker() {
    if (m_picking) {
        Stop();
        m_picking = false;
    }
}

// A getter takes precedence over the variable; with neither the colour is 0, black.
COLORREF CColorPicker::GetColor() const {
    if (m_getter)
        return m_getter();
    return m_variable ? COLORREF(*m_variable) : 0;
}

void CColorPicker::PutColor(COLORREF colour) {
    if (m_setter)
        m_setter(colour);
    else if (m_variable)
        *m_variable = int(colour);
}

// An unchanged colour is neither written nor repainted, so the repeated samples of a continuous
// pick reach the setter only when the pixel's colour differs.
void CColorPicker::SetColor(COLORREF colour) {
    if (colour == GetColor())
        return;
    PutColor(colour);
    Refresh(false);
}

// Writes even when the colour is the same, unlike SetColor, so a committed pick always reaches the
// setter or the variable.
void CColorPicker::StoreColor(COLORREF colour) {
    PutColor(colour);
    Refresh(false);
}

// Without a reader, or when it has nothing to give, the current colour stays.
void CColorPicker::SampleScreenColor() {
    if (const std::optional<COLORREF> colour = m_reader ? m_reader() : std::nullopt)
        SetColor(*colour);
}

void CColorPicker::BeginPick() {
    // A pick still open (its capture was lost) ends first, taking the pixel
    // under the pointer, without a notice.
    if (m_picking) {
        SampleScreenColor();
        Stop();
        m_picking = false;
    }
    m_savedColour = GetColor();
    m_picking = true;
    if (!HasCapture())
        CaptureMouse();
    SetCursor(PipetteCursor());
    // A one-shot pick reads the screen once, on release. Otherwise the timer samples every 10 ms
    // and the well follows the pointer.
    if (!m_oneShot)
        m_timer.Start(kContinuousPeriod);
    Refresh(false);
}

// Shared by the ways a pick can end. The capture may already be lost, so it is checked before
// release. m_picking is left to the caller.
void CColorPicker::Stop() {
    if (HasCapture())
        ReleaseMouse();
    SetCursor(wxNullCursor);
    m_timer.Stop();
}

// Returns false when no pick is open, so a stray button release does nothing.
bool CColorPicker::EndPick(bool commit) {
    if (!m_picking)
        return false;
    if (m_oneShot && commit)
        SampleScreenColor();
    Stop();
    if (commit) {
        m_savedColour = GetColor();
        StoreColor(m_savedColour);
        if (wxWindow* parent = GetParent()) {
            wxCommandEvent command(wxEVT_MENU, kColorPickedCommand);
            // ProcessEvent runs the parent's handlers before it returns. The new colour is already
            // stored by then, but m_picking is still true, so a handler calling IsPicking sees an
            // open pick.
            parent->GetEventHandler()->ProcessEvent(command);
        }
    }
    m_picking = false;
    Refresh(false);
    return true;
}

void CColorPicker::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    wxImage image(size.x, size.y);
    const wxColour background = GetParent() ? GetParent()->GetBackgroundColour()
                                            : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    // The well is inset, so the rim around it shows this parent background.
    image.SetRGB(wxRect(0, 0, size.x, size.y), background.Red(), background.Green(),
                 background.Blue());
    DrawColorPickButton(image, wxRect(0, 0, size.x, size.y), GetColor(), IsEnabled(), m_picking);
    dc.DrawBitmap(wxBitmap(image), 0, 0);
}
