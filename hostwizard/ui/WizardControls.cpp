/*
 * Finds the wizard's picture files and implements its small self-painted controls: a text link, a
 * picture that can act as a link, a link with a hover effect and a picture button. Pictures are
 * looked up by bare name in one folder, and a missing or unreadable one arrives as an invalid
 * image that callers must test. CPictureCtrl reuses CStaticLink's creation, click handling and
 * background, and supplies its own size and content. Each control is constructed first and gets
 * its window in Create, which also binds its events.
 */
#include "hostwizard/ui/WizardControls.h"

#include "hostwizard/WizardPaths.h"
#include "hostwizard/WizardStrings.h"
#include "platform/base/NativePath.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/log.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <sys/stat.h>

const wxColour CStaticLink::kUnvisited(0, 0, 255);
const wxColour CStaticLink::kVisited(128, 0, 128);

namespace {

// A function-local static is built on first use, so a hook can be set even during static
// initialisation.
std::function<void()>& BeepHook() {
    static std::function<void()> hook;
    return hook;
}

// A directory that happens to be called "12.png" doesn't count, but a link to a regular file does,
// since stat follows it.
bool IsFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Looks before adding, so repeated calls don't register a handler twice. wxImage owns the handlers
// and deletes them itself.
void EnsureImageHandlers() {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_GIF))
        wxImage::AddHandler(new wxGIFHandler);
}

// The colour a control without a background of its own shows: its parent's.
wxColour ParentColour(const wxWindow* window) {
    const wxWindow* parent = window->GetParent();
    return parent ? parent->GetBackgroundColour()
                  : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
}

} // namespace

CString FindWizardPictureFile(const char* name) {
    // A null name becomes an empty one and is refused below. The empty test must come before
    // stem[0] is read.
    const CString stem(name ? name : "");
    // A name only, never a path out of the folder.
    if (stem.IsEmpty() || stem.Find('/') >= 0 || stem.Find('\\') >= 0 || stem[0] == '.')
        return "";
    CString folder = GetModuleFolder() + "wizard-pictures\\";
    // The order is a preference: with both 12.png and 12.gif present, the PNG is used.
    for (const char* extension : {".png", ".gif"}) {
        const std::string path = ToNativePath(folder + stem + extension);
        if (IsFile(path))
            return CString(path.c_str());
    }
    return "";
}

wxImage LoadWizardPictureFile(const char* name) {
    const CString path = FindWizardPictureFile(name);
    if (path.IsEmpty())
        return wxImage();
    // Without a registered handler LoadFile couldn't decode the file, so this has to come first.
    EnsureImageHandlers();
    wxLogNull quiet; // an undecodable file is a missing picture, not a box
    wxImage image;
    image.LoadFile(wxString::FromUTF8(path.GetString()));
    return image;
}

void SetWizardBeep(std::function<void()> beep) {
    BeepHook() = std::move(beep);
}

void WizardBeep() {
    // An empty function counts as no hook, so passing one to SetWizardBeep brings the system bell
    // back.
    if (BeepHook())
        BeepHook()();
    else
        wxBell();
}

// ---- CStaticLink ----------------------------------------------------------------------

CStaticLink::CStaticLink(const char* address) : m_address(address ? address : "") {}

bool CStaticLink::Create(wxWindow* parent, int id, const wxString& text, const wxPoint& position,
                         const wxSize& size) {
    if (!wxWindow::Create(parent, id, position, size, wxBORDER_NONE))
        return false;
    // wxAutoBufferedPaintDC needs this style, as OnPaint draws the background itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetLabel(text);
    Bind(wxEVT_PAINT, &CStaticLink::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CStaticLink::OnLeftDown, this);
    // The label must be set by now, because the best size is measured from it.
    if (size == wxDefaultSize)
        SetSize(GetBestSize());
    ApplyCursor();
    return true;
}

void CStaticLink::EnableLink(bool on) {
    m_linkOn = on;
    ApplyCursor();
    Refresh();
}

void CStaticLink::ApplyCursor() {
    SetCursor(m_linkOn ? wxCursor(wxCURSOR_HAND) : wxNullCursor);
}

// Tries the link's own address, then its label, then the wizard string for its id, and stops at
// the first that opens. If none does, it beeps and turns the link off, so later clicks return at
// once.
void CStaticLink::Click() {
    if (!m_linkOn)
        return;
    // The buffer may point into the string: the string must outlive it.
    const wxString label = GetLabel();
    const wxScopedCharBuffer text = label.utf8_str();
    // Ids that wxWidgets assigns itself are negative and would turn into huge numbers as UINT.
    const char* byId = GetId() > 0 ? GetWizardString(UINT(GetId())) : "";
    if (OpenUrl(m_address) || OpenUrl(text.data()) || OpenUrl(byId)) {
        m_colour = kVisited;
        Refresh();
        return;
    }
    WizardBeep();
    EnableLink(false);
}

void CStaticLink::OnLeftDown(wxMouseEvent&) {
    Click();
}

wxSize CStaticLink::DoGetBestSize() const {
    wxClientDC dc(const_cast<CStaticLink*>(this));
    // Measured with the underline, as an active link is painted.
    dc.SetFont(GetFont().Underlined());
    return dc.GetTextExtent(GetLabel());
}

void CStaticLink::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(ParentColour(this)));
    dc.Clear();
    // Only the content differs between the two classes; the background is cleared here for both.
    PaintContent(dc);
}

void CStaticLink::PaintContent(wxDC& dc) {
    dc.SetFont(m_linkOn ? GetFont().Underlined() : GetFont());
    dc.SetTextForeground(m_colour);
    dc.DrawText(GetLabel(), 0, 0);
}

// ---- CPictureCtrl ---------------------------------------------------------------------

CPictureCtrl::CPictureCtrl(bool loadById) : CStaticLink(""), m_loadById(loadById) {}

bool CPictureCtrl::Create(wxWindow* parent, int id, const wxPoint& position, const wxSize& size) {
    // Loaded before the window exists so that a default size can be taken from the picture. One
    // loaded earlier is kept.
    if (m_loadById && id > 0 && !m_picture.IsOk())
        LoadFromResource(id);
    if (!CStaticLink::Create(parent, id, "", position, size))
        return false;
    // The picture is clickable only if a wizard string exists for its id; otherwise it is plain
    // decoration without the hand cursor.
    EnableLink(id > 0 && *GetWizardString(UINT(id)) != '\0');
    return true;
}

// The id in decimal is the file name: 1116 looks for 1116.png, then 1116.gif. On failure the
// former picture stays.
BOOL CPictureCtrl::LoadFromResource(int pictureId) {
    const wxImage image = LoadWizardPictureFile(std::to_string(pictureId).c_str());
    if (!image.IsOk())
        return FALSE;
    m_picture = wxBitmap(image);
    // Create calls this before there is a window to refresh.
    if (GetHandle())
        Refresh();
    return TRUE;
}

wxSize CPictureCtrl::GetPictureSize() const {
    return m_picture.IsOk() ? m_picture.GetSize() : wxSize(0, 0);
}

wxSize CPictureCtrl::DoGetBestSize() const {
    return GetPictureSize();
}

void CPictureCtrl::PaintContent(wxDC& dc) {
    if (!m_picture.IsOk())
        return;
    // The picture is drawn at its own size from the top left and cut at the control's edge, not
    // scaled.
    wxDCClipper clip(dc, wxRect(GetClientSize()));
    dc.DrawBitmap(m_picture, 0, 0, true);
}

// ---- CAnimatedLink --------------------------------------------------------------------

bool CAnimatedLink::Create(wxWindow* parent, int id, const wxString& text, const wxPoint& position,
                           const wxSize& size, long style, const wxString& address) {
    // The alignment bits are this control's own; the window gets none.
    if (!wxWindow::Create(parent, id, position, size, wxBORDER_NONE))
        return false;
    SetWindowStyleFlag(style &
                       (wxALIGN_RIGHT | wxALIGN_CENTRE_HORIZONTAL | wxALIGN_CENTRE_VERTICAL));
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Text and address stand in for each other when one is empty, so a link given just an address
    // shows it.
    m_address = address.empty() ? text : address;
    // Calls the base class because this class's SetLabel would measure with fonts that aren't set
    // yet.
    wxWindow::SetLabel(text.empty() ? address : text);
    m_normalFont = GetFont().IsOk() ? GetFont() : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    m_underlinedFont = m_normalFont.Underlined();
    const wxColour hot = wxSystemSettings::GetColour(wxSYS_COLOUR_HOTLIGHT);
    m_linkColour = hot.IsOk() ? hot : wxColour(0, 0, 238);
    m_hoverColour = m_linkColour;
    m_timer.SetOwner(this, kHoverTimer);
    SetCursor(wxCursor(wxCURSOR_HAND));
    Bind(wxEVT_PAINT, &CAnimatedLink::OnPaint, this);
    Bind(wxEVT_MOTION, &CAnimatedLink::OnMotion, this);
    Bind(wxEVT_ENTER_WINDOW, &CAnimatedLink::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CAnimatedLink::OnLeftUp, this);
    Bind(wxEVT_TIMER, &CAnimatedLink::OnTimer, this, kHoverTimer);
    // Comes last because it reads the alignment bits, the label and the underlined font.
    PositionWindow();
    return true;
}

CAnimatedLink::~CAnimatedLink() {
    m_timer.Stop();
}

void CAnimatedLink::SetURL(const wxString& address) {
    m_address = address;
    if (GetHandle())
        PositionWindow();
}

void CAnimatedLink::SetLabel(const wxString& text) {
    wxWindow::SetLabel(text);
    PositionWindow();
    Refresh();
}

void CAnimatedLink::SetUnderline(int mode) {
    if (mode == m_underline)
        return;
    m_underline = mode;
    // Mode 1 underlines at all times, -1 only while the pointer is over the link, and other values
    // not at all. A change made during a hover shows at once.
    m_underlinedNow = mode == 1 || (mode == -1 && m_hovering);
    Refresh();
}

bool CAnimatedLink::IsUnderlined() const {
    return m_underlinedNow;
}

void CAnimatedLink::PositionWindow() {
    if (!m_autoSize || !GetHandle())
        return;
    wxClientDC dc(this);
    // Measured with the underlined font, so the size needn't change when a hover adds the line.
    dc.SetFont(m_underlinedFont);
    const wxSize text = dc.GetTextExtent(GetLabel());
    const wxSize size = text + (GetSize() - GetClientSize());
    const wxRect old = GetRect();
    const long style = GetWindowStyleFlag();
    int x = old.x;
    // Keeps the aligned edge in place while the width changes. At x 100 and width 80, a text 50
    // wide moves to x 130 when aligned right and to 115 when centred.
    if (style & wxALIGN_RIGHT)
        x = old.GetRight() + 1 - size.x;
    else if (style & wxALIGN_CENTRE_HORIZONTAL)
        x = old.x + (old.width - size.x) / 2;
    const int y = style & wxALIGN_CENTRE_VERTICAL ? old.y + (old.height - size.y) / 2 : old.y;
    SetSize(x, y, size.x, size.y);
}

void CAnimatedLink::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    dc.SetFont(m_underlinedNow ? m_underlinedFont : m_normalFont);
    dc.SetTextForeground(m_hovering ? m_hoverColour : m_linkColour);
    dc.DrawText(GetLabel(), 0, 0);
}

void CAnimatedLink::OnMotion(wxMouseEvent& event) {
    event.Skip();
    // Motion events keep coming while the pointer moves; only the first starts the hover and its
    // timer.
    if (m_hovering)
        return;
    m_hovering = true;
    if (m_underline == -1)
        m_underlinedNow = true;
    Refresh();
    m_timer.Start(kHoverMilliseconds);
}

void CAnimatedLink::OnTimer(wxTimerEvent&) {
    // No leave event is bound, so the timer asks where the pointer is and ends the hover once it
    // is outside.
    const wxPoint pointer = ScreenToClient(wxGetMousePosition());
    if (!wxRect(GetClientSize()).Contains(pointer))
        EndHover();
}

void CAnimatedLink::EndHover() {
    m_hovering = false;
    m_timer.Stop();
    m_underlinedNow = m_underline == 1;
    Refresh();
}

void CAnimatedLink::OnLeftUp(wxMouseEvent&) {
    // The hover ends before the callback, and the control isn't touched afterwards. The callback
    // gets a copy of the address, so it may call SetURL without changing the text it was given.
    EndHover();
    if (m_callback)
        m_callback(wxString(m_address));
}

// ---- CImageButton ---------------------------------------------------------------------

wxBitmap MakeTopLeftTransparent(const wxImage& image) {
    if (!image.IsOk())
        return wxBitmap();
    // Works on a copy, so the caller's image keeps its alpha and gets no mask.
    wxImage masked = image.Copy();
    if (masked.HasAlpha())
        masked.ClearAlpha();
    // The top left pixel sets the transparent colour, and pixels of that exact colour inside the
    // picture become transparent too.
    masked.SetMaskColour(masked.GetRed(0, 0), masked.GetGreen(0, 0), masked.GetBlue(0, 0));
    return wxBitmap(masked);
}

bool CImageButton::Create(wxWindow* parent, int id, const wxString& caption,
                          const wxPoint& position) {
    const wxScopedCharBuffer name = caption.utf8_str();
    // The caption doubles as the picture's file name, so it must satisfy FindWizardPictureFile.
    // Without a picture Create fails before a window is made.
    m_bitmap = MakeTopLeftTransparent(LoadWizardPictureFile(name.data()));
    if (!m_bitmap.IsOk())
        return false;
    if (!wxWindow::Create(parent, id, position, m_bitmap.GetSize(), wxBORDER_NONE))
        return false;
    SetLabel(caption);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetCursor(wxCursor(wxCURSOR_HAND));
    Bind(wxEVT_PAINT, &CImageButton::OnPaint, this);
    Bind(wxEVT_LEFT_UP, &CImageButton::OnLeftUp, this);
    return true;
}

void CImageButton::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    dc.DrawBitmap(m_bitmap, 0, 0, true);
}

void CImageButton::OnLeftUp(wxMouseEvent&) {
    // Sends the ordinary button event with this control's id, so a parent handles it like a native
    // button's click.
    wxCommandEvent click(wxEVT_BUTTON, GetId());
    click.SetEventObject(this);
    ProcessWindowEvent(click);
}
