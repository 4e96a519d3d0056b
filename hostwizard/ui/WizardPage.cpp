// The page base, the placeholder page, the status pane, the sheet base and
// the band pictures.
#include "hostwizard/WizardMessages.h"
#include "hostwizard/ui/WizardSheet.h"

#include <wx/anidecod.h>
#include <wx/bmpbndl.h>
#include <wx/button.h>
#include <wx/image.h>
#include <wx/imaggif.h>
#include <wx/mstream.h>
#include <wx/statline.h>

#include <cmath>
#include <wx/textctrl.h>

// Builds the windows the wizard's pages stand in and draws their pictures at run time: the side
// bands from SVG text, the busy ring as a GIF held in memory. The sheet base comes first, since a
// page is created inside its page area; CreatePage then adds the band, lets the derived page add
// its controls and picks the picture from the account's sub id. Pages reach the buttons and
// heading font through the sheet pointer that CreatePage stores. The status pane passes its Stop
// button on to the running wizard.
wxDEFINE_EVENT(QEL_FOCUS_PAGE_CTRL, wxCommandEvent);
wxDEFINE_EVENT(QEL_FOCUS_NEXT_BTN, wxCommandEvent);
wxDEFINE_EVENT(QEL_FOCUS_BACK_BTN, wxCommandEvent);
wxDEFINE_EVENT(QEL_FOCUS_FINISH_BTN, wxCommandEvent);
wxDEFINE_EVENT(QEL_GETWEBPOSTSTATUS, wxCommandEvent);
wxDEFINE_EVENT(QEL_STATUS_MSG, wxCommandEvent);
wxDEFINE_EVENT(QEL_SEND_DATA, wxCommandEvent);

namespace {

// The band pictures, 142 by 250 pixels, by id.
constexpr int kSideWidth = 142;
constexpr int kSideHeight = 250;

// One vertical gradient: `top` is the colour at offset 0, `bottom` the one at offset 1.
struct BandPicture {
    int id;
    const char* top;
    const char* bottom;
};
// An id without a row here gives an invalid image, and SetSideBitmap then leaves the band as it
// was, so a new picture id needs a row too.
constexpr BandPicture kBandPictures[] = {
    {kSideImageLow, "#1f4e8c", "#7fb2e5"},
    {kSideImageFree, "#2e7d32", "#a5d6a7"},
    {kSideImageHigh, "#4a2c82", "#b39ddb"},
};

// The size goes in twice, for the drawing and for the background rectangle. The white marks have
// fixed coordinates made for 142 by 250 (the circle's centre, 71, is half the width), so they do
// not follow a change of the size constants.
wxString BandSvg(const BandPicture& picture) {
    return wxString::Format(
        "<svg xmlns='http://www.w3.org/2000/svg' width='%d' height='%d'>"
        "<defs><linearGradient id='g' x1='0' y1='0' x2='0' y2='1'>"
        "<stop offset='0' stop-color='%s'/><stop offset='1' stop-color='%s'/>"
        "</linearGradient></defs>"
        "<rect width='%d' height='%d' fill='url(#g)'/>"
        "<circle cx='71' cy='92' r='38' fill='none' stroke='#ffffff' stroke-width='6'/>"
        "<path d='M33 92 H109 M71 54 V130 M45 68 Q71 92 45 116 M97 68 Q71 92 97 116' "
        "stroke='#ffffff' stroke-width='3' fill='none'/>"
        "<rect x='24' y='170' width='94' height='8' fill='#ffffff' opacity='0.7'/>"
        "<rect x='34' y='186' width='74' height='8' fill='#ffffff' opacity='0.5'/>"
        "</svg>",
        kSideWidth, kSideHeight, picture.top, picture.bottom, kSideWidth, kSideHeight);
}

// Wide enough for the support link left of the buttons of every mask.
constexpr int kPageWidth = 640;
constexpr int kPageHeight = 330;

} // namespace

// Renders the picture anew on each call; nothing is cached.
wxImage LoadWizardPicture(int id) {
    for (const BandPicture& picture : kBandPictures) {
        if (picture.id != id)
            continue;
        // The buffer may point into the string: the string must outlive it.
        const wxString svg = BandSvg(picture);
        const wxScopedCharBuffer text = svg.utf8_str();
        wxBitmapBundle bundle =
            wxBitmapBundle::FromSVG(text.data(), wxSize(kSideWidth, kSideHeight));
        return bundle.GetBitmap(wxSize(kSideWidth, kSideHeight)).ConvertToImage();
    }
    return wxImage();
}

// Returns an invalid animation when the GIF cannot be written.
wxAnimation MakeBusyAnimation() {
    // Eight frames of a turning dot ring, made into a looping GIF.
    constexpr int kFrames = 8;
    constexpr int kSize = 16;
    wxImageArray frames;
    for (int frame = 0; frame < kFrames; ++frame) {
        wxImage image(kSize, kSize);
        image.SetRGB(wxRect(0, 0, kSize, kSize), 240, 240, 240);
        for (int dot = 0; dot < kFrames; ++dot) {
            const double angle = dot * 2 * M_PI / kFrames;
            // The centre is 8 and the radius 5, so dot centres run from 3 to 13 and their 3 by 3
            // squares from 2 to 14, inside the 16 pixels. Dot 0 lies at the right, at x 13.
            const int x = int(kSize / 2 + 5 * std::cos(angle));
            const int y = int(kSize / 2 + 5 * std::sin(angle));
            // The one dark dot moves on by a place each frame, clockwise because y grows
            // downwards. With the background only three greys occur, well within a GIF's 256
            // colours.
            const unsigned char level = dot == frame ? 30 : 170;
            image.SetRGB(wxRect(x - 1, y - 1, 3, 3), level, level, level);
        }
        frames.Add(image);
    }
    wxMemoryOutputStream output;
    wxGIFHandler handler;
    // 80 milliseconds a frame: a full turn of eight frames takes 640.
    if (!handler.SaveAnimation(frames, &output, false, 80))
        return wxAnimation();
    wxMemoryInputStream input(output);
    wxAnimation animation;
    animation.Load(input, wxANIMATION_TYPE_GIF);
    return animation;
}

// ---- CStatusPane -----------------------------------------------------------------

BOOL CStatusPane::Create(wxWindow* parent, const wxRect& rectangle, int id) {
    // When the font fails below, this window already exists but its three children do not, so the
    // other methods may be called only after a TRUE.
    if (!wxPanel::Create(parent, id, rectangle.GetPosition(), rectangle.GetSize(), wxBORDER_SUNKEN))
        return FALSE;
    wxFont font(wxFontInfo(9).Family(wxFONTFAMILY_SWISS));
    if (!font.IsOk()) {
        ShowApplicationError("create font", 2068, 1, 0, 0);
        return FALSE;
    }
    // Set before the children are made, so that they inherit it.
    SetFont(font);
    const int width = rectangle.GetWidth();
    const int height = rectangle.GetHeight();
    // The parts are laid out from the right edge. At a width of 400 the text covers 4 to 262, Stop
    // 271 to 331 and the animation 358 to 374. The rectangle must be wider than 142 to leave the
    // text any room.
    m_text = new wxStaticText(this, wxID_ANY, "", wxPoint(4, 3), wxSize(width - 142, height - 6),
                              wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    m_stop = new wxButton(this, WizardControl::stop, "Stop", wxPoint(width - 129, 1),
                          wxSize(60, height - 3));
    m_stop->Hide();
    m_stop->Bind(wxEVT_BUTTON, &CStatusPane::OnStop, this);
    m_animation = new wxAnimationCtrl(this, wxID_ANY, MakeBusyAnimation(),
                                      wxPoint(width - 63 + 21, 3), wxSize(16, 16));
    m_animation->Hide();
    return TRUE;
}

// Takes UTF-8; null clears the text.
void CStatusPane::SetText(const char* text) {
    m_text->SetLabel(wxString::FromUTF8(text ? text : ""));
}

wxString CStatusPane::GetText() const {
    return m_text->GetLabel();
}

// Shown and enabled go together, so showing Stop again also revives a button that was disabled in
// the meantime.
void CStatusPane::ShowStop(bool show) {
    m_stop->Show(show);
    m_stop->Enable(show);
}

void CStatusPane::ShowAnimation(bool play) {
    m_animation->Show(play);
    if (play)
        m_animation->Play();
    else
        m_animation->Stop();
}

bool CStatusPane::IsStopShown() const {
    return m_stop->IsShown();
}

bool CStatusPane::IsAnimationShown() const {
    return m_animation->IsShown();
}

// Goes to the running wizard, not to the pane's parent; without one the click does nothing.
void CStatusPane::OnStop(wxCommandEvent&) {
    if (CAcctWizard* wizard = GetCurrentWizard())
        wizard->RequestStop();
}

// ---- CWizardPage -------------------------------------------------------------------

CWizardPage::CWizardPage(int dialogId, int captionId)
    : m_dialogId(dialogId), m_captionId(captionId) {}

// Needs a sheet whose window is already created, for the page area. The virtual calls are made
// here and not in the constructor, where the derived page's overrides would not yet be reached.
bool CWizardPage::CreatePage(CAcctWizard* sheet) {
    // Stored first: CreateControls may call SetControlFont, which does nothing without the sheet.
    m_sheet = sheet;
    if (!wxPanel::Create(sheet->GetPageArea(), m_dialogId, wxPoint(0, 0),
                         wxSize(kPageWidth, kPageHeight)))
        return false;
    // Pages share the same place in the page area, so a new one must not cover the one in use.
    Hide();
    m_sidePicture = new wxStaticBitmap(this, GetSideBitmapCtrlId(), wxBitmap(), wxPoint(0, 1),
                                       wxSize(kSideWidth, kSideHeight));
    Bind(QEL_FOCUS_PAGE_CTRL, &CWizardPage::OnFocusPageCtrl, this);
    CreateControls();
    const CPellamData* data = sheet->GetData();
    // Without a data model the sub id counts as 0. By the base rule 4999 still gets the low
    // picture and 5000 the high one.
    SetSideBitmap(GetSideBitmapId(data ? data->m_account.m_appSubId : 0), true);
    return true;
}

// Looks the control up by its virtual id, so a page may name another one. If the control is no
// static bitmap or the picture is unknown, both the band and m_sideImage keep their old state.
void CWizardPage::SetSideBitmap(int imageId, bool resize) {
    auto* control = dynamic_cast<wxStaticBitmap*>(FindWindow(GetSideBitmapCtrlId()));
    if (!control)
        return;
    const wxImage image = LoadWizardPicture(imageId);
    if (!image.IsOk())
        return;
    control->SetBitmap(wxBitmap(image));
    if (resize)
        control->SetSize(image.GetWidth(), image.GetHeight());
    control->Refresh();
    m_sideImage = imageId;
}

void CWizardPage::SetControlFont(int controlId) {
    if (wxWindow* control = FindWindow(controlId); control && m_sheet)
        control->SetFont(m_sheet->GetHeadingFont());
}

// Here and in the two methods below, id 0 means no control, and an id the page lacks is passed
// over silently.
void CWizardPage::EnableControl(int controlId) {
    if (wxWindow* control = controlId ? FindWindow(controlId) : nullptr)
        control->Enable();
}

void CWizardPage::DisableControl(int controlId) {
    if (wxWindow* control = controlId ? FindWindow(controlId) : nullptr)
        control->Disable();
}

void CWizardPage::HideControl(int controlId) {
    if (wxWindow* control = controlId ? FindWindow(controlId) : nullptr)
        control->Hide();
}

void CWizardPage::OnFocusPageCtrl(wxCommandEvent&) {
    wxWindow* control = m_focusControl == 0 ? nullptr : FindWindow(m_focusControl);
    // Only a direct child of the page takes the focus; a control nested in another window counts
    // as none.
    if (!control || control->GetParent() != this) {
        // The focus may still stand on a control of the page left, now
        // hidden, where no key (Escape, the mnemonics) reaches the sheet.
        const wxWindow* focus = wxWindow::FindFocus();
        if (GetSheet() && (!focus || !focus->IsShownOnScreen())) {
            wxCommandEvent next(QEL_FOCUS_NEXT_BTN);
            // Handled before the call returns, not queued, so the focus has had its chance to move
            // by then.
            GetSheet()->GetEventHandler()->ProcessEvent(next);
        }
        return;
    }
    control->SetFocus();
    // With the old text selected, typing replaces it.
    if (auto* edit = dynamic_cast<wxTextCtrl*>(control))
        edit->SelectAll();
}

// ---- CPlaceholderPage ------------------------------------------------------------------

namespace {
constexpr int kPlaceholderTitleId = 1000;
// As most pages ask: Back, Next (Finish on the last), Cancel, Help and
// Options.
constexpr int kPlaceholderMask = 0x3B;
// Differs from the mask above only in having 0x04 for 0x02, Finish in place of Next.
constexpr int kPlaceholderLastMask = 0x3D;
} // namespace

CPlaceholderPage::CPlaceholderPage(PageRole role, bool last)
    : CWizardPage(PageTemplateId(role), 0), m_role(role), m_last(last) {}

// Clears the caller's string as well, so that no name from an earlier call is left in it.
BOOL CPlaceholderPage::GetHelpPageName(CString& name) {
    name.Empty();
    return FALSE;
}

bool CPlaceholderPage::OnSetActive() {
    CAcctWizard* sheet = GetSheet();
    // The sheet is null until CreatePage has run; such a page refuses to become active.
    if (!sheet) {
        ShowApplicationError(kContinueOperation, 2028, 0, 0, 0);
        return false;
    }
    const int mask = m_last ? kPlaceholderLastMask : kPlaceholderMask;
    // The same mask serves for showing and enabling: no button is shown greyed.
    sheet->SetButtons(mask, mask, FALSE);
    SetAppNameText(sheet);
    return true;
}

void CPlaceholderPage::CreateControls() {
    auto* title = new wxStaticText(this, kPlaceholderTitleId,
                                   wxString::FromUTF8(PageRoleName(m_role)), wxPoint(160, 16));
    title->SetName(wxString::FromUTF8(PageRoleName(m_role)));
    // Finds the title by its id, so it must follow its creation, and it must precede the
    // measuring, which uses the control's current font.
    SetControlFont(kPlaceholderTitleId);
    // The label was measured in the page's font: it grows to the heading's.
    const wxSize text = title->GetTextExtent(title->GetLabel());
    title->SetSize(wxSize(text.x + 4, text.y + 2));
}

// ---- CWizardSheet -------------------------------------------------------------------------

CWizardSheet::CWizardSheet() = default;
// The page area and the buttons are child windows, which wx destroys with their parent; the raw
// pointers own nothing.
CWizardSheet::~CWizardSheet() = default;

// The font is tried before the window, so a failure there leaves no window behind.
BOOL CWizardSheet::CreateSheet(wxWindow* parent, const wxString& caption) {
    m_smallFont = wxFont(wxFontInfo(8).Family(wxFONTFAMILY_SWISS));
    if (!m_smallFont.IsOk()) {
        ShowApplicationError("create font", 2036, 5, 0, 0);
        return FALSE;
    }
    if (!wxDialog::Create(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize,
                          wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU))
        return FALSE;
    m_pageArea = new wxPanel(this, wxID_ANY, wxPoint(0, 0), wxSize(kPageWidth, kPageHeight),
                             wxTAB_TRAVERSAL);
    new wxStaticLine(this, WizardControl::separator, wxPoint(0, kPageHeight + 4),
                     wxSize(kPageWidth, 2));
    // The order matters: SetupButtons gives its texts to the first four by position and replaces
    // the fifth. There must be as many ids as m_standard has places.
    const int ids[] = {WizardControl::back, WizardControl::next, WizardControl::finish,
                       WizardControl::cancel, 9};
    // All the buttons start on the same spot at the left, without a text; they are of use only
    // once labelled and moved apart.
    for (size_t i = 0; i < m_standard.size(); ++i)
        m_standard[i] =
            new wxButton(this, ids[i], "", wxPoint(0, kPageHeight + 12), wxSize(84, 26));
    // 330 for the page, 12 down to the buttons, 26 for them and 10 below: 378 in all.
    SetClientSize(kPageWidth, kPageHeight + 12 + 26 + 10);
    m_created = true;
    return TRUE;
}

// Call it after CreateSheet has succeeded; the buttons are used without a null check.
void CWizardSheet::SetupButtons() {
    const char* texts[] = {"< &Back", "&Next >", "&Finish", "Cancel"};
    for (size_t i = 0; i < 4; ++i)
        m_standard[i]->SetLabel(texts[i]);
    // The sheet's own Help button takes the standard one's place.
    wxButton* standardHelp = m_standard[4];
    // Read before Destroy, which deletes a child window at once.
    const wxRect place = standardHelp->GetRect();
    standardHelp->Destroy();
    m_standard[4] =
        new wxButton(this, WizardControl::help, "&Help", place.GetPosition(), place.GetSize());
}

// The standard buttons are searched first, so a page's control with the same id cannot be taken
// for one of them. Otherwise any button below the sheet is found; null for an unknown id or a
// control that is no button.
wxButton* CWizardSheet::Button(int id) const {
    for (wxButton* button : m_standard)
        if (button && button->GetId() == id)
            return button;
    return dynamic_cast<wxButton*>(FindWindow(id));
}
