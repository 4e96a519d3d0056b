/*
 * Decides whether an offer window appears at start-up or closing, and runs that window.
 * ChooseLayout draws a variant, which fixes the layout for each occasion, and must have returned
 * true before ShowModal, because the window reads the layout from the offer. The borderless window
 * shows a bitmap, treats fixed rectangles on it as buttons and lets the user drag it by the rest.
 * Escape, the close spot and the timer all end it through EndOffer.
 */
#include "ui/dialogs/SplashOffer.h"

#include "platform/system/Clock.h"
#include "platform/system/Profile.h"
#include "platform/ui/UserInterface.h"
#include "ui/WxText.h"
#include "ui/dialogs/Artwork.h"
#include "ui/dialogs/WebLinks.h"
#include "ui/frame/Monitors.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace {

constexpr const char* kSetupSection = "Setup";
constexpr const char* kVariantValue = "Zkscrnptrn";
constexpr int kVariantCount = 6;
constexpr int kNone = -1;

struct VariantRow {
    const char* code;
    int layoutAtStartUp;
    int layoutAtClosing;
};
// The two digits of a code are the layouts at start-up and at closing plus one, with 0 for no
// window: "sc12" shows layout 0 at start-up and layout 1 at closing, "sc20" shows layout 1 at
// start-up only. The row number is what the profile stores, so reordering the rows changes the
// meaning of saved values.
constexpr VariantRow kVariants[kVariantCount] = {
    {"sc01", kNone, 0}, {"sc02", kNone, 1}, {"sc12", 0, 1},
    {"sc10", 0, kNone}, {"sc21", 1, 0},     {"sc20", 1, kNone},
};
// Pixel positions on the bitmap, one row per layout. The last spot is all zero and can never be
// hit.
constexpr RECT kHotSpots[2][CQELSplashOffer::kHotSpotCount] = {
    {{340, 184, 480, 210}, {470, 11, 494, 34}, {32, 229, 229, 242}, {0, 0, 0, 0}},
    {{260, 216, 398, 243}, {472, 13, 513, 22}, {397, 161, 462, 172}, {0, 0, 0, 0}},
};
// The part of the bitmap that is painted, per layout.
constexpr int kPaintedSize[2][2] = {{502, 269}, {526, 266}};

// Right and bottom edges lie outside: in {340, 184, 480, 210} x may be 479 but not 480. A
// rectangle without width or height therefore contains no point.
bool Contains(const RECT& rect, const wxPoint& point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
           point.y < rect.bottom;
}

RECT ToRect(const wxRect& rect) {
    return RECT{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
}

// True only for four zeros, which PlaceWindow takes as no area given; other rectangles without any
// extent do not count.
bool IsEmpty(const RECT& rect) {
    return rect.left == 0 && rect.top == 0 && rect.right == 0 && rect.bottom == 0;
}

RECT WorkAreaOf(const RECT& rect) {
    MONITORINFO info;
    if (CallGetMonitorInfo(CallMonitorFromRect(rect, MONITOR_DEFAULTTOPRIMARY), &info))
        return info.rcWork;
    // Stands in when the monitor cannot be queried, so that there is still an area to centre in.
    return RECT{0, 0, 1024, 768};
}

} // namespace

const char* CQELSplashOffer::VariantCode(int variant) {
    if (variant < 0 || variant >= kVariantCount)
        return "scxx";
    return kVariants[variant].code;
}

int CQELSplashOffer::LayoutFor(int variant, int occasion) {
    if (variant < 0 || variant >= kVariantCount)
        return kNone;
    return occasion == kStartUp ? kVariants[variant].layoutAtStartUp
                                : kVariants[variant].layoutAtClosing;
}

// Every layout other than 1 uses the first row. `spot` is not checked and must be below
// kHotSpotCount.
RECT CQELSplashOffer::HotSpotRect(int layout, int spot) {
    return kHotSpots[layout == 1 ? 1 : 0][spot];
}

bool CQELSplashOffer::ChooseLayout(int occasion) {
    // Once start-up has decided against an offer, closing stays silent too.
    if (m_variant == kNoOffer)
        return false;
    if (occasion == kStartUp) {
        // Start-up discards the previous variant, so a new one is drawn whenever the offer goes
        // ahead.
        m_variant = kNotChosen;
        // Lets about one start in three through: a tick count of 9000 goes on, 9001 ends here.
        if (GetTickCount() % 3 != 0) {
            m_variant = kNoOffer;
            return false;
        }
    }
    if (m_variant == kNotChosen) {
        // The current second picks the row: 47 % 6 is 5, which is "sc20". At closing this is
        // skipped if start-up already chose, so both occasions follow the same row.
        m_variant = GetLocalTimeNow().tm_sec % kVariantCount;
        WriteProfileInt(kSetupSection, kVariantValue, m_variant);
    }
    const int layout = LayoutFor(m_variant, occasion);
    // The variant stays chosen even when this occasion has no window: "sc01" gives false at
    // start-up and layout 0 at closing.
    if (layout == kNone)
        return false;
    m_layout = layout;
    m_occasion = occasion;
    return true;
}

CString CQELSplashOffer::OfferAddress(bool information) const {
    CString address = PurchasePageAddress();
    if (information)
        address += "&infoonly=1;";
    CString location;
    // Appends the occasion, 1 for closing and 0 otherwise, and the variant's code. For closing,
    // "sc12" and information, the address ends in "&infoonly=1;&loc=1sc12".
    location.Format("&loc=%s%s", m_occasion == kClosing ? "1" : "0", VariantCode(m_variant));
    return address + location;
}

// The window keeps a reference to this offer and lives only for this call. The result is 0 however
// it was closed.
int CQELSplashOffer::ShowModal(wxWindow* owner) {
    COfferWindow window(owner, *this);
    window.ShowModal();
    return 0;
}

// ---- the window ----

COfferWindow::COfferWindow(wxWindow* owner, CQELSplashOffer& offer)
    : wxDialog(owner, wxID_ANY, "Plenwick", wxDefaultPosition, wxDefaultSize, wxBORDER_NONE),
      m_offer(offer), m_timer(this, kTimerId) {
    SetBackgroundColour(*wxWHITE);
    for (int spot = 0; spot < CQELSplashOffer::kHotSpotCount; ++spot)
        m_spots[spot] = CQELSplashOffer::HotSpotRect(offer.Layout(), spot);
    m_handCursor = LoadHandCursor();
    m_bitmap = LoadArtwork(offer.Layout() == 1 ? IDB_OFFER_LAYOUT1 : IDB_OFFER_LAYOUT0);
    // The size has to be set before PlaceWindow, which centres and limits the window by it.
    if (m_bitmap.IsOk())
        SetClientSize(m_bitmap.GetSize());
    PlaceWindow(owner);
    m_shownAt = GetTickCount();
    m_timer.Start(kTimerPeriod);

    Bind(wxEVT_PAINT, &COfferWindow::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &COfferWindow::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &COfferWindow::OnLeftUp, this);
    Bind(wxEVT_MOTION, &COfferWindow::OnMotion, this);
    Bind(wxEVT_RIGHT_DCLICK, &COfferWindow::OnRightDoubleClick, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &COfferWindow::OnCaptureLost, this);
    Bind(wxEVT_CHAR_HOOK, &COfferWindow::OnCharHook, this);
    Bind(wxEVT_TIMER, &COfferWindow::OnTimer, this, kTimerId);
    // The window has no control to take the keyboard: it takes it itself,
    // or Escape would reach nothing.
    SetCanFocus(true);
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& event) {
        // Skip lets the dialog's own initialisation run as well.
        event.Skip();
        SetFocus();
    });
}

COfferWindow::~COfferWindow() {
    m_timer.Stop();
    // A window must not be destroyed while it holds the capture, which can happen if it closes
    // during a drag.
    if (HasCapture())
        ReleaseMouse();
}

void COfferWindow::PlaceWindow(wxWindow* owner) {
    auto* frame = wxDynamicCast(owner, wxTopLevelWindow);
    RECT reference;
    RECT limit;
    // A visible owner in normal size is the reference itself, and the window stays within the work
    // area of its monitor. A missing, hidden, minimised or maximised owner is no use for centring,
    // so an area is used instead, as reference and limit alike.
    if (owner && owner->IsShown() && !(frame && (frame->IsIconized() || frame->IsMaximized()))) {
        reference = ToRect(owner->GetScreenRect());
        limit = WorkAreaOf(reference);
    } else {
        reference = m_offer.CentringArea();
        if (IsEmpty(reference)) {
            wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
            // Without another main window, a tiny rectangle at the origin selects the monitor
            // there.
            reference =
                WorkAreaOf(main && main != this ? ToRect(main->GetScreenRect()) : RECT{0, 0, 1, 1});
        }
        limit = reference;
    }
    const wxSize size = GetSize();
    // Centres by the middle of both edges: between 0 and 1024, a window 502 wide starts at 261.
    int left = (reference.left + reference.right - size.x) / 2;
    int top = (reference.top + reference.bottom - size.y) / 2;
    // The left and top edges win over the right and bottom ones.
    left = std::max(std::min(left, int(limit.right) - size.x), int(limit.left));
    top = std::max(std::min(top, int(limit.bottom) - size.y), int(limit.top));
    Move(left, top);
    // With its owner minimised, the window could otherwise end up behind other programs' windows.
    if (frame && frame->IsIconized())
        SetWindowStyleFlag(GetWindowStyleFlag() | wxSTAY_ON_TOP);
}

int COfferWindow::HitSpot(const wxPoint& point) const {
    for (int spot = 0; spot < CQELSplashOffer::kHotSpotCount; ++spot) {
        if (Contains(m_spots[spot], point))
            return spot;
    }
    return -1;
}

void COfferWindow::OnPaint(wxPaintEvent&) {
    // Created even when there is no bitmap, because a paint handler must always make its paint DC.
    wxPaintDC dc(this);
    if (!m_bitmap.IsOk())
        return;
    const int* painted = kPaintedSize[m_offer.Layout() == 1 ? 1 : 0];
    wxMemoryDC source;
    source.SelectObjectAsSource(m_bitmap);
    // The painted part may be smaller than the bitmap; the minimum keeps the copy inside a bitmap
    // that is smaller still.
    dc.Blit(0, 0, std::min(painted[0], m_bitmap.GetWidth()),
            std::min(painted[1], m_bitmap.GetHeight()), &source, 0, 0);
}

void COfferWindow::OnLeftDown(wxMouseEvent& event) {
    m_pressPoint = event.GetPosition();
    const int spot = HitSpot(m_pressPoint);
    // At most one flag is set, and none for a press outside the spots.
    for (int i = 0; i < CQELSplashOffer::kHotSpotCount; ++i)
        m_pressed[i] = i == spot;
    if (spot >= 0)
        return;
    // Outside the hot spots a press moves the window until the release.
    m_dragging = true;
    // The distance from the window's corner to the pointer, kept constant while dragging: a window
    // at (100, 100) pressed at screen (120, 130) gives (20, 30), and a move to (150, 150) puts it
    // at (130, 120).
    m_dragOffset = ClientToScreen(m_pressPoint) - GetPosition();
    if (!HasCapture())
        CaptureMouse();
}

void COfferWindow::OnLeftUp(wxMouseEvent& event) {
    // A release that ends a drag is never a click, even above a hot spot.
    if (m_dragging) {
        m_dragging = false;
        if (HasCapture())
            ReleaseMouse();
        return;
    }
    const int spot = HitSpot(event.GetPosition());
    // A click counts only if press and release hit the same spot, so sliding off it cancels the
    // click.
    const bool samePress = spot >= 0 && m_pressed[spot];
    // The flags are cleared before Act, which may close the window.
    for (bool& pressed : m_pressed)
        pressed = false;
    if (samePress)
        Act(spot);
}

void COfferWindow::OnMotion(wxMouseEvent& event) {
    if (m_dragging && event.LeftIsDown()) {
        // Worked out in screen coordinates, since client coordinates shift with the window being
        // moved.
        Move(ClientToScreen(event.GetPosition()) - m_dragOffset);
        return;
    }
    const bool over = HitSpot(event.GetPosition()) >= 0;
    if (over != m_overHotSpot) {
        m_overHotSpot = over;
        SetCursor(over && m_handCursor.IsOk() ? m_handCursor : wxNullCursor);
    }
}

void COfferWindow::OnCaptureLost(wxMouseCaptureLostEvent&) {
    // The capture is already gone here, so only the drag is ended and nothing released.
    m_dragging = false;
}

void COfferWindow::OnRightDoubleClick(wxMouseEvent& event) {
    CString text;
    // Shift goes before Control when both are held. It steps to the next variant, from 5 back to
    // 0, and saves it at once; Control only shows the current one.
    if (event.ShiftDown()) {
        int variant = m_offer.Variant() + 1;
        if (variant > 5 || variant < 0)
            variant = 0;
        m_offer.SetVariant(variant);
        WriteProfileInt(kSetupSection, kVariantValue, variant);
        text.Format("Splash value is reset to %s", CQELSplashOffer::VariantCode(variant));
    } else if (event.ControlDown()) {
        text.Format("Splash value is now %s", CQELSplashOffer::VariantCode(m_offer.Variant()));
    } else {
        return;
    }
    AfxMessageBox(text);
}

void COfferWindow::OnCharHook(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE) {
        EndOffer();
        return;
    }
    // Every key except Escape stops here and goes no further.
    event.Skip(false);
}

void COfferWindow::OnTimer(wxTimerEvent&) {
    // Each tick only compares the age, so the window closes at the first tick after kLifetime has
    // passed.
    if (GetTickCount() - m_shownAt > kLifetime)
        EndOffer();
}

// Both link spots leave the window open; only the close spot ends it.
void COfferWindow::Act(int spot) {
    switch (spot) {
    case CQELSplashOffer::kBuy:
        OpenWebLink(m_offer.OfferAddress(false));
        break;
    case CQELSplashOffer::kClose:
        EndOffer();
        break;
    case CQELSplashOffer::kInformation:
        OpenWebLink(m_offer.OfferAddress(true));
        break;
    default:
        break;
    }
}

void COfferWindow::EndOffer() {
    m_timer.Stop();
    // EndModal is valid only in a modal loop, so a window shown otherwise is hidden instead.
    if (IsModal())
        EndModal(0);
    else
        Hide();
}
