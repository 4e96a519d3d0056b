/*
 * The window holds no text of its own: it translates wx events into engine calls and copies the
 * engine's raster to the screen. The engine answers through the CRichEditHost methods, asking for
 * repaints, scrolling, a beep or the clipboard. Both sides keep a scroll position in pixels.
 * FollowEngineScroll and FollowWindowScroll carry it one way or the other, with m_following
 * breaking the circle between them. The caret's blink timer runs only while the engine has the
 * focus.
 */
#include "ui/editors/richtext/RichEditCtrl.h"

#include "platform/base/CodePage.h"
#include "ui/frame/View.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcclient.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

// The wheel scrolls by lines of this many pixels.
constexpr int kWheelLine = 16;

// The format is made at the first call and not at program start, since registering a custom format
// needs a running toolkit. Later calls share the one object.
const wxDataFormat& RtfFormat() {
    static const wxDataFormat format("text/rtf");
    return format;
}

// Keypad keys fold into their main-block twins. Key-down events report letters as capitals
// whatever Shift does, so testing A to Z is enough; a small letter from a character event gives
// Other, and OnChar passes the character separately.
RichKey KeyOfCode(int code) {
    switch (code) {
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        return RichKey::Left;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        return RichKey::Right;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        return RichKey::Up;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        return RichKey::Down;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        return RichKey::Home;
    case WXK_END:
    case WXK_NUMPAD_END:
        return RichKey::End;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        return RichKey::PageUp;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        return RichKey::PageDown;
    case WXK_BACK:
        return RichKey::Back;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
        return RichKey::Delete;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        return RichKey::Return;
    case WXK_INSERT:
    case WXK_NUMPAD_INSERT:
        return RichKey::Insert;
    case WXK_TAB:
        return RichKey::Tab;
    case WXK_ESCAPE:
        return RichKey::Escape;
    default:
        return code >= 'A' && code <= 'Z' ? RichKey::Letter : RichKey::Other;
    }
}

RichKeyEvent KeyOf(const wxKeyEvent& event, RichKeyMessage message) {
    RichKeyEvent key;
    key.message = message;
    key.shift = event.ShiftDown();
    key.control = event.ControlDown();
    key.alt = event.AltDown();
    const int code = event.GetKeyCode();
    key.key = KeyOfCode(code);
    if (key.key == RichKey::Letter)
        key.letter = char(code);
    return key;
}

RichMouseEvent MouseOf(const wxMouseEvent& event, RichMouseMessage message) {
    RichMouseEvent mouse;
    mouse.message = message;
    mouse.point = POINT{event.GetX(), event.GetY()};
    mouse.shift = event.ShiftDown();
    mouse.control = event.ControlDown();
    // This is the button's state during the event, which lets the engine tell a drag from a plain
    // move.
    mouse.leftButton = event.LeftIsDown();
    return mouse;
}

} // namespace

CRichEditCtrlEx::CRichEditCtrlEx(wxWindow* parent, wxWindowID id, const wxPoint& position,
                                 const wxSize& size)
    : wxScrolledCanvas(parent, id, position, size,
                       wxHSCROLL | wxVSCROLL | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE) {
    // wx then erases no background before a paint, which avoids flicker but makes OnPaint
    // responsible for each exposed pixel.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // One vertical scroll unit is one pixel, so window positions can be compared with the engine's
    // without conversion. The horizontal rate is set later by FollowEngineScroll.
    SetScrollRate(0, 1);
    // Scrolling repaints from the engine's raster instead of moving pixels.
    EnableScrolling(false, false);
    SetCursor(wxCursor(wxCURSOR_IBEAM));
    m_core.SetHost(this);
    const wxSize client = GetClientSize();
    m_core.SetClientSize(client.x, client.y);
    m_blink.SetOwner(this);

    Bind(wxEVT_PAINT, &CRichEditCtrlEx::OnPaint, this);
    Bind(wxEVT_SIZE, &CRichEditCtrlEx::OnSize, this);
    Bind(wxEVT_KEY_DOWN, &CRichEditCtrlEx::OnKeyDown, this);
    Bind(wxEVT_KEY_UP, &CRichEditCtrlEx::OnKeyUp, this);
    Bind(wxEVT_CHAR, &CRichEditCtrlEx::OnChar, this);
    for (const auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN,
                            wxEVT_RIGHT_UP, wxEVT_MOTION})
        Bind(type, &CRichEditCtrlEx::OnMouse, this);
    Bind(wxEVT_MOUSEWHEEL, &CRichEditCtrlEx::OnWheel, this);
    for (const auto type :
         {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
          wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
          wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, &CRichEditCtrlEx::OnScroll, this);
    Bind(wxEVT_SET_FOCUS, &CRichEditCtrlEx::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &CRichEditCtrlEx::OnFocus, this);
    Bind(wxEVT_TIMER, &CRichEditCtrlEx::OnBlink, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CRichEditCtrlEx::OnCaptureLost, this);
}

CRichEditCtrlEx::~CRichEditCtrlEx() {
    // m_core outlives this body, as members are destroyed after it. Unhooking the host and the
    // listener first keeps the engine from calling into a window that is half gone.
    m_blink.Stop();
    m_core.SetHost(nullptr);
    m_core.SetNotify(nullptr);
}

// Negative times count as 0, which keeps the caret steady. The new time applies at once, not after
// the running interval.
void CRichEditCtrlEx::SetCaretBlinkTime(int milliseconds) {
    m_blinkTime = std::max(milliseconds, 0);
    RestartBlink();
}

// ---- What the engine asks ------------------------------------------------------------------

void CRichEditCtrlEx::RepaintClient(const RECT& client) {
    // The engine gives edges while wx wants a size: left 10 and right 30 become a width of 20. The
    // background is not erased, since the raster covers it.
    RefreshRect(
        wxRect(client.left, client.top, client.right - client.left, client.bottom - client.top),
        false);
}

void CRichEditCtrlEx::ScrollChanged() {
    FollowEngineScroll();
}

void CRichEditCtrlEx::Beep() {
    wxBell();
}

void CRichEditCtrlEx::SetClipboard(const std::string& rtf, const std::string& text) {
    // If another program holds the clipboard, the copy is dropped without notice and the clipboard
    // keeps its contents.
    if (!wxTheClipboard->Open())
        return;
    auto* both = new wxDataObjectComposite;
    auto* rtfData = new wxCustomDataObject(RtfFormat());
    rtfData->SetData(rtf.size(), rtf.data());
    // `true` marks RTF as the preferred format. The composite owns both parts from here on.
    both->Add(rtfData, true);
    both->Add(new wxTextDataObject(
        wxString::FromUTF8(AnsiToUtf8(text, UINT(m_core.CodePage())).c_str())));
    // The clipboard now owns the composite, so it must not be deleted here. Flush asks for the
    // data to stay available after the program ends.
    wxTheClipboard->SetData(both);
    wxTheClipboard->Flush();
    wxTheClipboard->Close();
}

bool CRichEditCtrlEx::GetClipboard(std::string& rtf, std::string& text) {
    // Both outputs are emptied first, so a failure never leaves a caller with old data. Each
    // format is then fetched independently, and one of them is enough for success.
    rtf.clear();
    text.clear();
    if (!wxTheClipboard->Open())
        return false;
    if (wxTheClipboard->IsSupported(RtfFormat())) {
        wxCustomDataObject data(RtfFormat());
        if (wxTheClipboard->GetData(data))
            rtf.assign(static_cast<const char*>(data.GetData()), data.GetSize());
    }
    if (wxTheClipboard->IsSupported(wxDataFormat(wxDF_UNICODETEXT))) {
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data))
            text = Utf8ToAnsi(data.GetText().utf8_string(), UINT(m_core.CodePage()));
    }
    wxTheClipboard->Close();
    return !rtf.empty() || !text.empty();
}

bool CRichEditCtrlEx::ClipboardHasText() {
    // A clipboard that cannot be opened counts as empty, so the answer can change from one call to
    // the next.
    if (!wxTheClipboard->Open())
        return false;
    const bool has = wxTheClipboard->IsSupported(RtfFormat()) ||
                     wxTheClipboard->IsSupported(wxDataFormat(wxDF_UNICODETEXT));
    wxTheClipboard->Close();
    return has;
}

// ---- Scrolling ----------------------------------------------------------------------------------

void CRichEditCtrlEx::FollowEngineScroll() {
    // The calls below can lead back here, through a size event or through ScrollChanged. The flag
    // ends such a nested call at once.
    if (m_following)
        return;
    m_following = true;
    // Scroll bars coming and going change the client area without a size
    // event.
    const wxSize size = GetClientSize();
    // This comes before the extent is read, because wrapping at the window makes the text's height
    // depend on the client width.
    m_core.SetClientSize(size.x, size.y);
    const SIZE extent = m_core.ScrollExtent();
    // Lines that wrap at the window never need a horizontal bar.
    const bool wrapsAtWindow = m_core.RectFollowsWindow();
    SetScrollRate(wrapsAtWindow ? 0 : 1, 1);
    SetVirtualSize(wrapsAtWindow ? 0 : int(extent.cx), extent.cy);
    const POINT scroll = m_core.ScrollPosition();
    Scroll(scroll.x, scroll.y);
    // The flag is cleared before the last step, so a scroll change that step causes is followed
    // normally. For example, if the engine wants 500 but an extent of 700 in a window of 300
    // allows only 400, the window stops at 400 and the engine is given 400.
    m_following = false;
    // The window holds the position within its extent.
    FollowWindowScroll();
}

void CRichEditCtrlEx::FollowWindowScroll() {
    int x = 0;
    int y = 0;
    GetViewStart(&x, &y);
    const POINT scroll = m_core.ScrollPosition();
    // Only a real difference reaches the engine. Without this test the two positions could keep
    // notifying each other.
    if (x != scroll.x || y != scroll.y)
        m_core.SetScrollPosition(x, y);
}

void CRichEditCtrlEx::OnScroll(wxScrollWinEvent& event) {
    event.Skip();
    // The event arrives before the window has moved. Skip lets wx do the scrolling, and the
    // deferred call then reads the new position; reading it here would give the old one.
    CallAfter([this] { FollowWindowScroll(); });
}

void CRichEditCtrlEx::OnWheel(wxMouseEvent& event) {
    // A sideways wheel is ignored, and the test for a zero delta protects the division below.
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL || event.GetWheelDelta() == 0)
        return;
    // Turning the wheel up gives a positive count: a rotation of 120 with 3 lines per action and a
    // delta of 120 makes 3 lines, so y drops by 48 pixels. The top is held at 0 here, the bottom
    // by the window.
    const int lines = event.GetWheelRotation() * event.GetLinesPerAction() / event.GetWheelDelta();
    int x = 0;
    int y = 0;
    GetViewStart(&x, &y);
    Scroll(x, std::max(y - lines * kWheelLine, 0));
    FollowWindowScroll();
}

// ---- Painting and size
// ----------------------------------------------------------------------------

void CRichEditCtrlEx::OnPaint(wxPaintEvent&) {
    // The paint DC must be made even if nothing is drawn, or the region would stay invalid and the
    // paint event could come again without end.
    wxPaintDC dc(this);
    // The engine must have the window's position before it paints, or the raster would show the
    // text at the old place.
    FollowWindowScroll();
    const wxRect box = GetUpdateRegion().GetBox();
    const wxSize size = GetClientSize();
    if (box.IsEmpty() || size.x <= 0 || size.y <= 0)
        return;
    const SIZE client = m_core.ClientSize();
    // A size that changed without a size event is caught here, before the raster is used.
    if (client.cx != size.x || client.cy != size.y)
        m_core.SetClientSize(size.x, size.y);
    const RECT clip = {box.x, box.y, box.x + box.width, box.y + box.height};
    m_core.Paint(clip);
    // The DC is not shifted by the scroll position because the raster already shows the scrolled
    // view; shifting it too would scroll twice.
    dc.DrawBitmap(RasterToBitmap(m_core.Raster(), clip), box.x, box.y);
    ++m_paints;
}

void CRichEditCtrlEx::OnSize(wxSizeEvent& event) {
    const wxSize size = GetClientSize();
    // FollowEngineScroll sets the size as well, but returns early if this event arose inside it.
    // Setting it here makes sure the engine gets it then too.
    m_core.SetClientSize(size.x, size.y);
    FollowEngineScroll();
    event.Skip();
}

// ---- Keys
// -------------------------------------------------------------------------------------------

void CRichEditCtrlEx::OnKeyDown(wxKeyEvent& event) {
    RestartBlink();
    const RichKeyEvent key = KeyOf(event, RichKeyMessage::KeyDown);
    // The engine has the first say. A key it uses is not skipped, so wx makes no character event
    // from it and the key does not act twice.
    if (m_core.KeyDown(key))
        return;
    // wxWANTS_CHARS brings Tab to this window instead of letting it move the focus, so that step
    // is done by hand when the engine declines it. Ctrl+Tab passes on.
    if (key.key == RichKey::Tab && !key.control) {
        Navigate(key.shift ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
        return;
    }
    event.Skip();
}

void CRichEditCtrlEx::OnKeyUp(wxKeyEvent& event) {
    if (!m_core.KeyUp(KeyOf(event, RichKeyMessage::KeyUp)))
        event.Skip();
}

void CRichEditCtrlEx::OnChar(wxKeyEvent& event) {
    const wxChar character = event.GetUnicodeKey();
    // Keys that stand for no character, such as the arrows, were already offered to the engine by
    // OnKeyDown.
    if (character == WXK_NONE) {
        event.Skip();
        return;
    }
    RichKeyEvent key = KeyOf(event, RichKeyMessage::Char);
    key.character = char32_t(character);
    if (!m_core.Char(key))
        event.Skip();
}

// ---- Mouse
// --------------------------------------------------------------------------------------------

void CRichEditCtrlEx::OnMouse(wxMouseEvent& event) {
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK || type == wxEVT_RIGHT_DOWN) {
        SetFocus();
        RestartBlink();
    }
    if (type == wxEVT_LEFT_DOWN) {
        // The capture keeps moves and the release coming while a selection is dragged outside the
        // window. wx does not allow a window to capture twice, hence the test.
        if (!HasCapture())
            CaptureMouse();
        m_core.Mouse(MouseOf(event, RichMouseMessage::LeftDown));
    } else if (type == wxEVT_LEFT_DCLICK) {
        m_core.Mouse(MouseOf(event, RichMouseMessage::LeftDoubleClick));
    } else if (type == wxEVT_LEFT_UP) {
        // A double click takes no capture, so the release that follows it may find none to give
        // back.
        if (HasCapture())
            ReleaseMouse();
        m_core.Mouse(MouseOf(event, RichMouseMessage::LeftUp));
    } else if (type == wxEVT_RIGHT_DOWN) {
        m_core.Mouse(MouseOf(event, RichMouseMessage::RightDown));
    } else if (type == wxEVT_RIGHT_UP) {
        m_core.Mouse(MouseOf(event, RichMouseMessage::RightUp));
    } else if (type == wxEVT_MOTION) {
        m_core.Mouse(MouseOf(event, RichMouseMessage::Move));
        ShowCursorFor(event.GetPosition());
    }
}

void CRichEditCtrlEx::OnCaptureLost(wxMouseCaptureLostEvent&) {
    // After a lost capture the real release may never arrive, so one is made up to end the
    // engine's drag. wx also requires a capturing window to handle this event.
    RichMouseEvent up;
    up.message = RichMouseMessage::LeftUp;
    m_core.Mouse(up);
}

void CRichEditCtrlEx::ShowCursorFor(const wxPoint& point) {
    const int character = m_core.CharUnderPoint(POINT{point.x, point.y});
    // CharUnderPoint gives a negative number where there is no character, and the format is asked
    // for only after that test.
    const bool link = character >= 0 && m_core.Story().FormatAt(character).Has(CFE_LINK);
    SetCursor(wxCursor(link ? wxCURSOR_HAND : wxCURSOR_IBEAM));
}

// ---- Focus and the caret
// --------------------------------------------------------------------------------

void CRichEditCtrlEx::OnFocus(wxFocusEvent& event) {
    const bool focused = event.GetEventType() == wxEVT_SET_FOCUS;
    // The engine must learn of the focus first, because RestartBlink starts the timer only if the
    // engine says it has it.
    m_core.SetFocus(focused);
    if (focused)
        RestartBlink();
    else
        m_blink.Stop();
    // wx needs to see focus events itself, so they are passed on in both cases.
    event.Skip();
}

void CRichEditCtrlEx::RestartBlink() {
    // The caret shows at once and then for a full interval, so it stays visible while keys or
    // clicks keep coming. At the default of 530 ms a whole blink takes 1060 ms.
    m_core.SetCaretShown(true);
    m_blink.Stop();
    if (m_blinkTime > 0 && m_core.HasFocus())
        m_blink.Start(m_blinkTime);
}

void CRichEditCtrlEx::OnBlink(wxTimerEvent&) {
    m_core.SetCaretShown(!m_core.IsCaretShown());
}
