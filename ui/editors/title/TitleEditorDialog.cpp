/*
 * Puts a dialog around a CTitleSession, which holds the state while the controls only display it.
 * A control's event calls the session, and ShowControls then usually copies the session's state
 * back into the controls, with m_showing set so that handlers which test it ignore changes made by
 * the program. A colour pick runs from mouse down on the sample, through timer ticks that read the
 * screen, to mouse up or loss of the capture. OK ends a running pick and stores through the
 * session; Cancel ends it without keeping the colour and stores nothing.
 */
#include "ui/editors/title/TitleEditorDialog.h"

#include "app/editors/richtext/FontList.h"
#include "model/content/text/Text.h"
#include "platform/gdi/Gdi.h"
#include "ui/Pictures.h"
#include "ui/WxText.h"
#include "ui/dialogs/ColorDialog.h"
#include "ui/dialogs/ColorPicker.h"
#include "ui/editors/richtext/FontComboBox.h"
#include "ui/editors/richtext/RichEditCtrl.h"
#include "ui/frame/WindowPlacement.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcbuffer.h>
#include <wx/dcscreen.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

namespace {

// In dialog units, like the positions in the constructor.
const wxSize kTemplateSize(262, 176);
constexpr char kPlacementValue[] = "TitleDialog";
constexpr char kNote[] = "Use the 'Text' Editor to create longer text Objects with multple "
                         "formats and links.";

// Vertical pixels per inch of the screen, or 96 when the system reports zero or less.
int ScreenResolution() {
    wxScreenDC screen;
    const int resolution = screen.GetPPI().y;
    return resolution > 0 ? resolution : 96;
}

// The colour sample: the eyedropper button's picture, and the pick's start
// on a click.
class CTitleSample : public wxWindow {
public:
    // Colour and pick state come through callbacks read at each paint, so the window holds no copy
    // that could go stale, but its owner must call Refresh when either changes.
    CTitleSample(wxWindow* parent, const wxPoint& at, const wxSize& size,
                 std::function<COLORREF()> colour, std::function<bool()> picking)
        : wxWindow(parent, COBJObjectTitleDialog::kIdSample, at, size, wxBORDER_NONE),
          m_colour(std::move(colour)), m_picking(std::move(picking)) {
        // wxAutoBufferedPaintDC needs this style; it also stops the background from being erased
        // before each paint.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxAutoBufferedPaintDC dc(this);
            const wxSize client = GetClientSize();
            wxImage image(client.x, client.y);
            image.SetRGB(wxRect(0, 0, client.x, client.y), 240, 240, 240);
            DrawColorPickButton(image, wxRect(0, 0, client.x, client.y), m_colour(), IsEnabled(),
                                m_picking());
            dc.DrawBitmap(wxBitmap(image), 0, 0);
        });
    }

private:
    std::function<COLORREF()> m_colour;
    std::function<bool()> m_picking;
};

} // namespace

// The order matters: the edit control and font box must exist before the session is made, the
// session must be set up before ShowControls reads it, and the handlers are bound last, so filling
// the controls here does not reach them.
COBJObjectTitleDialog::COBJObjectTitleDialog(wxWindow* parent, CQELText* text, CQELObject* object,
                                             COLORREF colourOverride)
    : wxDialog(parent, wxID_ANY, "Title Editor"), m_pickTimer(this, kPickTimerId),
      m_reader(&ReadScreenPixelUnderPointer) {
    auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    auto size = [this](int x, int y) { return ConvertDialogToPixels(wxSize(x, y)); };
    SetClientSize(size(kTemplateSize.x, kTemplateSize.y));

    new wxStaticText(this, wxID_ANY, "&Font:", at(7, 9), size(22, 8));
    m_fontBox = new CFontComboBox();
    const wxRect fontPlace(at(30, 7), size(112, 12));
    m_fontBox->Create(this, kIdFont, &fontPlace, false, false, true);
    new wxStaticText(this, wxID_ANY, "Si&ze:", at(148, 9), size(18, 8));
    wxArrayString sizes;
    // The list keeps the order of kSizes, because the session and the box exchange sizes by index.
    for (int value : CTitleSession::kSizes)
        sizes.Add(wxString::Format("%d", value));
    m_size = new wxComboBox(this, kIdSize, "", at(168, 7), size(36, 12), sizes, wxCB_DROPDOWN);
    new wxStaticText(this, wxID_ANY, "For&mat:", at(148, 25), size(26, 8));
    const wxString formats[] = {"Pixel", "Point"};
    m_format = new wxChoice(this, kIdFormat, at(176, 23), size(40, 12), 2, formats);

    new wxStaticBox(this, wxID_ANY, "Styles", at(7, 38), size(76, 50));
    m_bold = new wxCheckBox(this, kIdBold, "&Bold", at(13, 48), size(60, 10));
    m_italic = new wxCheckBox(this, kIdItalic, "&Italic", at(13, 60), size(60, 10));
    m_underline = new wxCheckBox(this, kIdUnderline, "&Underline", at(13, 72), size(64, 10));
    auto* colour = new wxButton(this, kIdColor, "Color", at(90, 42), size(40, 14));
    // Both callbacks use m_session, which is created further down, so the sample must not be
    // painted before then.
    m_sample = new CTitleSample(
        this, at(134, 42), size(20, 14), [this] { return m_session->GetControls().colour; },
        [this] { return m_session->IsPicking(); });
    m_antiAlias = new wxCheckBox(this, kIdAntiAlias, "&Anti-Alias", at(90, 62), size(60, 10));
    new wxStaticBox(this, wxID_ANY, "A&lignment", at(160, 38), size(70, 32));
    const char* icons[] = {"align-left", "align-centre-horizontal", "align-right"};
    // The order left, centre, right must match kIdLeft onwards and the alignments arrays in the
    // handlers and in ShowControls.
    for (int i = 0; i < 3; ++i) {
        m_align[i] = new wxBitmapToggleButton(this, kIdLeft + i, LoadPicture(icons[i], 16),
                                              at(166 + 20 * i, 50), size(18, 14));
    }
    m_edit = new CRichEditCtrlEx(this, kIdEdit, at(7, 94), size(248, 52));
    new wxStaticText(this, wxID_ANY, kNote, at(7, 152), size(150, 18));
    auto* ok = new wxButton(this, wxID_OK, "OK", at(162, 156), size(44, 14));
    new wxButton(this, wxID_CANCEL, "Cancel", at(211, 156), size(44, 14));
    ok->SetDefault();

    // A saved placement replaces the template size and the default position; without one both
    // stay.
    WINDOWPLACEMENT placement;
    if (LoadWindowPlacement(kPlacementValue, placement)) {
        const RECT& normal = placement.rcNormalPosition;
        SetSize(normal.left, normal.top, normal.right - normal.left, normal.bottom - normal.top);
    }

    CRichEditCore& engine = m_edit->Engine();
    // ECOOP_SET replaces the whole option set. ECO_WANTRETURN lets Enter make a new line instead
    // of pressing the default button, and ECO_SAVESEL keeps the selection when focus moves to
    // another control.
    engine.SetOptions(ECOOP_SET,
                      ECO_AUTOWORDSELECTION | ECO_AUTOVSCROLL | ECO_WANTRETURN | ECO_SAVESEL);
    m_fontBox->SetOwnerEdit(m_edit);
    m_session = std::make_unique<CTitleSession>(engine, *this, text, object, colourOverride,
                                                ScreenResolution());
    m_session->Setup(TitleUnderlyingColour(object));
    ShowControls();

    // The handlers; the session ignores them while it sets up.
    m_fontBox->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        CHARFORMAT2 record;
        // The index is tested before it is used on Items(), as it is negative when nothing is
        // selected. Entries flagged as a switch are not faces and are passed over.
        const int selected = m_fontBox->SelectedIndex();
        if (m_showing || selected < 0 ||
            (m_fontBox->Items()[size_t(selected)].entry.flags & kFontEntrySwitch) ||
            !m_fontBox->GetSelectedFace(record))
            return;
        m_session->OnFontChosen(record);
        ShowControls();
    });
    m_fontBox->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        event.Skip();
        if (!m_showing)
            OnFontTyped();
    });
    // The work is put off until the focus has moved, because ShowControls leaves the font box
    // alone while its text field has focus. Once run, it replaces a half-typed name with the
    // session's face.
    if (wxWindow* fontEdit = m_fontBox->GetTextCtrl()) {
        fontEdit->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
            event.Skip();
            CallAfter([this] {
                OnFontTyped();
                ShowControls();
            });
        });
    }
    m_size->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        if (m_showing)
            return;
        m_session->OnSizeChosen(m_size->GetSelection());
        ShowControls();
    });
    // Each keystroke goes to the session without a ShowControls; the number in the box is settled
    // in OnSizeFocusLost.
    m_size->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (m_showing)
            return;
        m_session->OnSizeTyped(FromWx(m_size->GetValue()).GetString());
    });
    m_size->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        CallAfter([this] { OnSizeFocusLost(); });
    });
    m_format->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        if (m_showing)
            return;
        m_session->OnFormatChosen(m_format->GetSelection());
        ShowControls();
    });
    // The effect is captured by value, since this local table is gone by the time a handler runs.
    // The handlers toggle rather than read the box, and ShowControls then sets the tick from the
    // session.
    const struct {
        wxCheckBox* box;
        DWORD effect;
    } styles[] = {{m_bold, CFE_BOLD}, {m_italic, CFE_ITALIC}, {m_underline, CFE_UNDERLINE}};
    for (const auto& style : styles) {
        style.box->Bind(wxEVT_CHECKBOX, [this, effect = style.effect](wxCommandEvent&) {
            if (m_showing)
                return;
            m_session->ToggleEffect(effect);
            ShowControls();
        });
    }
    colour->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // PickColor starts from this value and changes it in place; a cancelled chooser is passed
        // on as a null pointer.
        COLORREF chosen = m_session->ChooserStart();
        const bool ok = PickColor(this, chosen) != FALSE;
        m_session->OnColourChosen(ok ? &chosen : nullptr);
        ShowControls();
    });
    m_antiAlias->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        if (m_showing)
            return;
        m_session->ToggleAntiAlias();
        ShowControls();
    });
    const WORD alignments[] = {PFA_LEFT, PFA_CENTER, PFA_RIGHT};
    for (int i = 0; i < 3; ++i) {
        // A click on the button that is already down would pop it up; ShowControls sets all three
        // from the session again, so they act as one group. SetValue raises no toggle event, so no
        // m_showing test is needed.
        m_align[i]->Bind(wxEVT_TOGGLEBUTTON, [this, alignment = alignments[i]](wxCommandEvent&) {
            m_session->SetAlignment(alignment);
            ShowControls();
        });
    }
    m_sample->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { StartPick(); });
    m_sample->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { EndPick(true); });
    // wxWidgets requires a window that captures the mouse to handle losing it. The colour picked
    // so far is kept, as on a normal release.
    m_sample->Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { EndPick(true); });
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { PickTick(); }, kPickTimerId);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });
    Bind(wxEVT_CHAR_HOOK, &COBJObjectTitleDialog::OnCharHook, this);
    m_edit->SetFocus();
}

// Child windows are still alive here, so the capture can be released before the sample is
// destroyed; wxWidgets does not allow a window to go while it holds the mouse.
COBJObjectTitleDialog::~COBJObjectTitleDialog() {
    m_pickTimer.Stop();
    if (m_sample && m_sample->HasCapture())
        m_sample->ReleaseMouse();
}

// Selects the face in the box and fills the record from the chosen entry, with m_showing set so
// that the box's events do not come back as user choices. A null face is looked up as an empty
// name; false means no entry was selected or the record could not be filled.
bool COBJObjectTitleDialog::SelectFontBoxFace(const char* face, BYTE charSet, CHARFORMAT2& record) {
    m_showing = true;
    m_fontBox->SelectFace(face ? face : "", charSet);
    m_showing = false;
    return m_fontBox->SelectedIndex() >= 0 && m_fontBox->GetSelectedFace(record);
}

void COBJObjectTitleDialog::ShowControls() {
    const CTitleSession::Controls& shown = m_session->GetControls();
    m_showing = true;
    m_bold->SetValue(shown.bold);
    m_italic->SetValue(shown.italic);
    m_underline->SetValue(shown.underline);
    m_antiAlias->SetValue(shown.antiAlias);
    m_format->SetSelection(shown.formatEntry);
    // A box the user is typing in is not rewritten, or the text would change under the caret. The
    // size box is also left alone while the dialog itself has focus.
    if (wxWindow::FindFocus() != m_fontBox->GetTextCtrl())
        m_fontBox->SelectFace(shown.face, shown.charSet);
    if (wxWindow::FindFocus() != m_size && wxWindow::FindFocus() != m_size->GetParent()) {
        // A sizeEntry of zero or more is an index into the list; a negative one means a size shown
        // as text, so typedSize 37 appears as "37". ChangeValue sends no text event.
        if (shown.sizeEntry >= 0)
            m_size->SetSelection(shown.sizeEntry);
        else
            m_size->ChangeValue(wxString::Format("%d", shown.typedSize));
    }
    const WORD alignments[] = {PFA_LEFT, PFA_CENTER, PFA_RIGHT};
    for (int i = 0; i < 3; ++i)
        m_align[i]->SetValue(alignments[i] == shown.alignment);
    m_showing = false;
    m_sample->Refresh();
    m_edit->Refresh();
}

// Applies a typed name once it matches a list entry exactly, so partial names do nothing. The
// record is built from the entry by hand because the box's own selection has not moved to it.
void COBJObjectTitleDialog::OnFontTyped() {
    const std::string typed = FromWx(m_fontBox->GetValue()).GetString();
    const int index = typed.empty() ? -1 : FindFontExact(m_fontBox->Items(), typed);
    // No match, an empty field and the face already selected all end here, which avoids applying
    // the same font again.
    if (index < 0 || index == m_fontBox->SelectedIndex())
        return;
    const FontEntry& entry = m_fontBox->Items()[size_t(index)].entry;
    if (entry.flags & (kFontEntrySwitch | kFontEntryDefault))
        return;
    CHARFORMAT2 record;
    std::snprintf(record.szFaceName, sizeof record.szFaceName, "%s", entry.face.c_str());
    record.bCharSet = entry.charSet;
    record.bPitchAndFamily = entry.pitchAndFamily;
    m_session->OnFontChosen(record);
}

// Runs deferred from the focus event, so the dialog may have closed meanwhile; hence the IsShown
// test. It writes the session's size back without the focus check in ShowControls, which replaces
// text the session did not take.
void COBJObjectTitleDialog::OnSizeFocusLost() {
    if (!IsShown())
        return;
    m_session->OnSizeFocusLost(FromWx(m_size->GetValue()).GetString());
    const CTitleSession::Controls& shown = m_session->GetControls();
    m_showing = true;
    if (shown.sizeEntry >= 0)
        m_size->SetSelection(shown.sizeEntry);
    else
        m_size->ChangeValue(wxString::Format("%d", shown.typedSize));
    m_showing = false;
}

void COBJObjectTitleDialog::StartPick() {
    m_session->StartPick();
    // The session decides whether a pick begins; capture, cursor and timer are only touched once
    // it has.
    if (!m_session->IsPicking())
        return;
    if (!m_sample->HasCapture())
        m_sample->CaptureMouse();
    m_sample->SetCursor(PipetteCursor());
    m_pickTimer.Start(kPickPeriod);
    m_sample->Refresh();
}

void COBJObjectTitleDialog::PickTick() {
    if (!m_session->IsPicking())
        return;
    // An empty reader or a pixel that could not be read skips this tick, and the pick goes on.
    const std::optional<COLORREF> pixel = m_reader ? m_reader() : std::nullopt;
    if (!pixel)
        return;
    // Copied before the session's PickTick, which may change it, so that the sample is repainted
    // only when the colour differs.
    const COLORREF before = m_session->GetControls().colour;
    const bool repaintEdit = m_session->PickTick(*pixel);
    if (m_session->GetControls().colour != before)
        m_sample->Refresh();
    if (repaintEdit)
        m_edit->Refresh();
}

// Also called by OnOk and OnCancel when no pick is running, so each step must do no harm then.
void COBJObjectTitleDialog::EndPick(bool keep) {
    // Read before the session ends the pick; afterwards it could no longer tell whether the
    // controls need refreshing.
    const bool picking = m_session->IsPicking();
    m_pickTimer.Stop();
    if (m_sample->HasCapture())
        m_sample->ReleaseMouse();
    m_sample->SetCursor(wxNullCursor);
    m_session->EndPick(keep);
    if (picking)
        ShowControls();
}

void COBJObjectTitleDialog::OnOk() {
    // Ending a running pick first makes its colour part of what is stored.
    EndPick(true);
    m_edit->SetFocus();
    CDC dc;
    // A memory device context matching the screen; the session gets null if it cannot be created.
    const bool haveDc = dc.CreateCompatibleDC(nullptr) != FALSE;
    m_session->Store(haveDc ? &dc : nullptr);
    EndModal(wxID_OK);
}

// Reached from the button, Escape and the window's close box, and ignored while the session is
// still setting up.
void COBJObjectTitleDialog::OnCancel() {
    if (m_session->IsSettingUp())
        return;
    EndPick(false);
    EndModal(wxID_CANCEL);
}

// Sees keys before the focused control does. Alt+Enter is OK from anywhere, since plain Enter
// makes a new line in the edit field, and Tab moves between controls, backwards with Shift,
// instead of reaching the text.
void COBJObjectTitleDialog::OnCharHook(wxKeyEvent& event) {
    const int code = event.GetKeyCode();
    if (code == WXK_ESCAPE) {
        OnCancel();
        return;
    }
    if ((code == WXK_RETURN || code == WXK_NUMPAD_ENTER) && event.AltDown()) {
        OnOk();
        return;
    }
    if (code == WXK_TAB) {
        Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward
                                   : wxNavigationKeyEvent::IsForward);
        return;
    }
    // Enter on its own is the edit field's new line (or OK elsewhere).
    event.Skip();
}
