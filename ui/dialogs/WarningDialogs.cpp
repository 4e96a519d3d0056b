/*
 * Holds the document's warning dialogs and the CWxDocumentDialogs methods that run them and the
 * editors. Each method builds a dialog on the shared parent window, runs it modally, turns the
 * result into IDOK or IDCANCEL and hands further results back through reference parameters. The
 * dialogs defined here copy their check boxes into members or the caller's structure in their OK
 * handlers, then skip the event so that wxDialog still closes them. What a cancelled dialog leaves
 * behind differs from method to method.
 */
#include "ui/dialogs/WarningDialogs.h"

#include "model/components/QELAttribute.h"
#include "model/content/text/Text.h"
#include "model/geometry/media/Import.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/ui/UserInterface.h"
#include "ui/WxText.h"
#include "ui/dialogs/HintDialogs.h"
#include "ui/editors/media/ImportObjectDialog.h"
#include "ui/editors/pages/PageOrderDialog.h"
#include "ui/editors/pages/PageSelectionDialog.h"
#include "ui/editors/text/TextEditorWindow.h"
#include "ui/editors/title/TitleEditorDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

wxSizer* OkCancel(wxWindow* parent) {
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(parent, wxID_OK, "OK"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(parent, wxID_CANCEL, "Cancel"));
    return buttons;
}

// Anything but OK, closing the window included, counts as cancel.
int Answer(int wxAnswer) {
    return wxAnswer == wxID_OK ? IDOK : IDCANCEL;
}

} // namespace

CDeleteMsg::CDeleteMsg(wxWindow* parent, const char* title, const char* text)
    : wxDialog(parent, wxID_ANY, title) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* message = new wxStaticText(this, kIdWarnText, ToWx(text));
    // The width is in dialog units, so the wrapping follows the dialog's font. It comes before the
    // sizer fits the window, which then takes the height of the wrapped text.
    message->Wrap(ConvertDialogToPixels(wxSize(175, 0)).x);
    sizer->Add(message, 0, wxALL, 10);
    m_box = new wxCheckBox(this, kIdDontTellAgain, kDontTellAgainText);
    sizer->Add(m_box, 0, wxLEFT | wxRIGHT, 10);
    sizer->Add(OkCancel(this), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);
    // m_check changes on OK alone; after a cancel it keeps the value it had before. Skipping the
    // event lets wxDialog go on to end the modal loop.
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent& event) {
            m_check = m_box->GetValue() ? 1 : 0;
            event.Skip();
        },
        wxID_OK);
}

// A caller may set m_check beforehand to preset the box.
int CDeleteMsg::ShowModal() {
    m_box->SetValue(m_check != 0);
    CentreOnParent();
    return wxDialog::ShowModal();
}

// Creates the controls without their content. The caller fills the members afterwards, and
// ShowModal moves them into the controls, so the size is not fitted here.
CWarnAbout::CWarnAbout(wxWindow* parent) : wxDialog(parent, wxID_ANY, "") {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_text = new wxStaticText(this, kIdWarnText, "");
    sizer->Add(m_text, 0, wxALL, 10);
    m_check = new wxCheckBox(this, kIdDontTellAgain, kDontTellAgainText);
    sizer->Add(m_check, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    m_secondCheck = new wxCheckBox(this, kIdSecondCheck, "");
    sizer->Add(m_secondCheck, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    m_list = new wxChoice(this, kIdWarnChoices);
    sizer->Add(m_list, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    sizer->Add(OkCancel(this), 0, wxEXPAND | wxALL, 10);
    SetSizer(sizer);
    Bind(wxEVT_BUTTON, &CWarnAbout::OnOK, this, wxID_OK);
}

int CWarnAbout::ShowModal() {
    SetTitle(ToWx(m_caption));
    m_text->SetLabel(ToWx(m_message));
    // Wrap puts line breaks into the current label, so it must follow SetLabel.
    m_text->Wrap(ConvertDialogToPixels(wxSize(216, 0)).x);
    // An empty text keeps the standard label given in the constructor.
    if (!m_checkText.IsEmpty())
        m_check->SetLabel(ToWx(m_checkText));
    m_check->SetValue(m_checkValue != 0);
    m_secondCheck->SetLabel(ToWx(m_secondCheckText));
    m_secondCheck->SetValue(m_secondCheckValue != 0);
    // Without a label the second box is hidden, and the sizer leaves no room for it.
    m_secondCheck->Show(!m_secondCheckText.IsEmpty());
    m_list->Clear();
    for (const CString& choice : m_choices)
        m_list->Append(ToWx(choice));
    if (!m_choices.empty())
        m_list->SetSelection(0);
    m_list->Show(m_showList);
    // Fits the window only now, when the texts are set and the unused controls hidden.
    GetSizer()->SetSizeHints(this);
    CentreOnParent();
    return wxDialog::ShowModal();
}

// Stores the answers for the caller. m_chosen becomes the index in m_choices of the selected text,
// or -1 when the list is hidden or has no selection; of equal texts the first one wins.
void CWarnAbout::OnOK(wxCommandEvent& event) {
    m_chosen = -1;
    const int selection = m_list->GetSelection();
    if (m_showList && selection != wxNOT_FOUND) {
        const CString text = FromWx(m_list->GetString(selection));
        for (size_t i = 0; i < m_choices.size(); ++i) {
            if (m_choices[i] == text) {
                m_chosen = int(i);
                break;
            }
        }
    }
    m_checkValue = m_check->GetValue() ? 1 : 0;
    m_secondCheckValue = m_secondCheck->GetValue() ? 1 : 0;
    event.Skip();
}

// Placed by fixed positions instead of sizers, so that ApplyLayout can open a gap for the details.
// The details and the closing text share the top at 124: the details start hidden, and the
// controls in m_below move down by kDetailsHeight when they appear. The warning is held by
// reference and must outlive the dialog.
CWarnRePublishingDialog::CWarnRePublishingDialog(wxWindow* parent, RePublishingWarning& warning)
    : wxDialog(parent, wxID_ANY, "Publishing To Web"), m_warning(warning) {
    const int width = ConvertDialogToPixels(wxSize(317, 0)).x;
    const int inner = width - 20;
    auto* summary = new wxStaticText(this, kIdSummary, ToWx(warning.summary), wxPoint(10, 10),
                                     wxSize(inner, 80));
    summary->Wrap(inner);
    m_showDetails = new wxCheckBox(this, kIdShowDetails, "Show Details", wxPoint(10, 96),
                                   wxDefaultSize, wxALIGN_RIGHT);
    m_details = new wxStaticText(this, kIdDetails, ToWx(warning.details), wxPoint(10, 124),
                                 wxSize(inner, kDetailsHeight - 10));
    m_details->Wrap(inner);
    m_details->Hide();
    auto* closing = new wxStaticText(this, kIdClosing, ToWx(warning.closing), wxPoint(10, 124),
                                     wxSize(inner, 36));
    closing->Wrap(inner);
    m_dontTell = new wxCheckBox(this, kIdDontTell, "Don't tell me again", wxPoint(10, 166));
    auto* ok = new wxButton(this, wxID_OK, "OK");
    auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
    const wxSize button = cancel->GetBestSize();
    cancel->SetPosition(wxPoint(width - 10 - button.x, 196));
    // Two button widths plus the margin of 10 and a gap of 8 from the right edge put OK just left
    // of Cancel.
    ok->SetPosition(wxPoint(width - 18 - 2 * button.x, 196));
    ok->SetSize(button);
    // Everything beneath the details must be listed here, or it stays put and is covered when they
    // open.
    m_below = {closing, m_dontTell, ok, cancel};
    SetClientSize(width, 206 + button.y);
    m_dontTell->SetValue(warning.dontTell != 0);
    m_showDetails->SetValue(false);
    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { ApplyLayout(); }, kIdShowDetails);
    Bind(wxEVT_BUTTON, &CWarnRePublishingDialog::OnOK, this, wxID_OK);
    CentreOnParent();
}

// Shifts the lower controls and the window height by the same amount, down to show the details and
// back up to hide them.
void CWarnRePublishingDialog::ApplyLayout() {
    const bool show = m_showDetails->GetValue();
    // The moves are relative, so running twice for the same state would shift everything twice.
    if (show == m_detailsShown)
        return;
    m_detailsShown = show;
    const int shift = show ? kDetailsHeight : -kDetailsHeight;
    for (wxWindow* window : m_below)
        window->Move(window->GetPosition() + wxPoint(0, shift));
    m_details->Show(show);
    const wxSize size = GetSize();
    SetSize(size.x, size.y + shift);
    if (show) {
        const int display = wxDisplay::GetFromWindow(this);
        const wxRect screen = wxDisplay(display == wxNOT_FOUND ? 0 : display).GetGeometry();
        const wxPoint at = GetPosition();
        // GetBottom is the last row inside the screen, hence the extra 1, and size still holds the
        // old height, hence the shift. On a screen with rows 0 to 1079, a window at 700 that grows
        // to 450 high overhangs by 1150 - 1079 - 1 = 70 and moves up to 630. The top never goes
        // above 0, even if the bottom then stays off screen.
        const int overhang = at.y + size.y + shift - screen.GetBottom() - 1;
        if (overhang > 0)
            Move(at.x, std::max(0, at.y - overhang));
    }
}

// Writes to the caller's structure on OK alone, so a cancel leaves its flag as it was.
void CWarnRePublishingDialog::OnOK(wxCommandEvent& event) {
    m_warning.dontTell = m_dontTell->GetValue() ? 1 : 0;
    event.Skip();
}

int CWxDocumentDialogs::ConfirmDelete(const char* text, BOOL& dontTellAgain) {
    // A null text selects the standard question.
    CDeleteMsg dialog(m_parent, "Delete Object", text ? text : kDeleteObjectText);
    const int answer = dialog.ShowModal();
    // The check counts only when the user went on.
    dontTellAgain = answer == wxID_OK && dialog.m_check != 0 ? TRUE : FALSE;
    return Answer(answer);
}

int CWxDocumentDialogs::ShowTip(const char* text, BOOL& dontShowAgain) {
    COBJTipsMessage dialog(m_parent);
    dialog.SetText(ToWx(text));
    const int answer = dialog.ShowModal();
    // Taken whatever the answer was, unlike in ConfirmDelete. ShowNewObjectTips does the same.
    dontShowAgain = dialog.DoNotShowAgain() ? TRUE : FALSE;
    return Answer(answer);
}

int CWxDocumentDialogs::ShowNewObjectTips(BOOL& dontShowAgain) {
    COBJTipsNewObjectDialog dialog(m_parent);
    const int answer = dialog.ShowModal();
    dontShowAgain = dialog.DoNotShowAgain() ? TRUE : FALSE;
    return Answer(answer);
}

int CWxDocumentDialogs::WarnAbout(WarnAboutRequest& request) {
    CWarnAbout dialog(m_parent);
    dialog.m_caption = request.caption;
    dialog.m_message = request.message;
    dialog.m_secondCheckText = request.secondCheckText;
    dialog.m_checkValue = request.checkValue;
    dialog.m_secondCheckValue = request.secondCheckValue;
    const int answer = dialog.ShowModal();
    // After a cancel the request keeps the check values it came with.
    if (answer == wxID_OK) {
        request.checkValue = dialog.m_checkValue;
        request.secondCheckValue = dialog.m_secondCheckValue;
    }
    return Answer(answer);
}

int CWxDocumentDialogs::WarnRePublishing(RePublishingWarning& warning) {
    CWarnRePublishingDialog dialog(m_parent, warning);
    return Answer(dialog.ShowModal());
}

int CWxDocumentDialogs::SelectIncludePages(CQELObject* object, BOOL temporaryGroup,
                                           const char* settingsName, int mode,
                                           std::vector<CQELScene*>& add,
                                           std::vector<CQELScene*>& remove) {
    // Cleared before the dialog runs, so after a cancel both lists are empty and not left with old
    // entries.
    add.clear();
    remove.clear();
    CPageIncludeSelection dialog(object, temporaryGroup != FALSE, settingsName, mode, m_parent);
    if (dialog.ShowModal() != wxID_OK)
        return IDCANCEL;
    dialog.Selection().Results(add, remove);
    return IDOK;
}

// Edits an object whose geometry is text; anything else, a null object included, cancels without
// opening a dialog. The result is null unless the user confirms.
int CWxDocumentDialogs::EditTitle(CQELObject* object, CQELObject*& result) {
    result = nullptr;
    CQELText* text = object && object->GetGeometry() ? object->GetGeometry()->AsText() : nullptr;
    if (!text)
        return IDCANCEL;
    // A shaded title shows and takes the shading's first colour; the text's
    // own colour stays.
    CQELAttribute* shading = object->GetAttribute();
    const bool shaded = shading && shading->GetColorArraySize() > 0;
    // The low 24 bits are the colour itself. CLR_INVALID tells the dialog that there is no
    // override.
    const COLORREF override = shaded ? shading->GetColor(0) & 0xFFFFFF : CLR_INVALID;
    COBJObjectTitleDialog dialog(m_parent, text, object, override);
    if (dialog.ShowModal() != wxID_OK)
        return IDCANCEL;
    // Replaces the colour but keeps the top byte of the stored value: 0x80112233 with a new colour
    // of 0xFF0000 becomes 0x80FF0000.
    if (shaded)
        shading->SetColor(0, (shading->GetColor(0) & 0xFF000000) |
                                 (dialog.Session().ColourOverride() & 0xFFFFFF));
    result = object;
    return IDOK;
}

int CWxDocumentDialogs::EditText(CQELObject* object, const RECT& rect, BOOL loadMode,
                                 CQELObject*& result) {
    result = nullptr;
    CQELText* text = object && object->GetGeometry() ? object->GetGeometry()->AsText() : nullptr;
    if (!text)
        return IDCANCEL;
    TextEditorRequest request;
    request.document = m_document;
    request.text = text;
    request.object = object;
    request.rect = rect;
    // Import HTML: the user opens the file with the editor's File Open; the
    // new text goes into the page's flow, and the document places it on OK.
    request.noPositioning = loadMode != FALSE;
    CQELScene* page = GetCurrentScene();
    // An object that the current page does not contain yet is a new one, so the editor is told
    // which page it is for. In load mode this is left out.
    if (!loadMode && page && page->FindObject(object) < 1)
        request.newObjectPage = page;
    auto* editor = new COBJTextsDialog(m_parent, request);
    const int answer = editor->RunModal();
    // The session may hold another object than the one passed in, and that one takes precedence.
    // It is read before Destroy, since the session is reached through the editor, and it is set
    // even when the user cancels.
    result = editor->Session().Object() ? editor->Session().Object() : object;
    editor->Destroy();
    return answer == 1 ? IDOK : IDCANCEL;
}

int CWxDocumentDialogs::EditImport(CQELGeometry* geometry) {
    // The kind must be checked first: the static_cast below is valid for media geometry and does
    // no check of its own.
    if (!geometry || geometry->GetKind() != CQELGeometry::kKindMedia)
        return IDCANCEL;
    COBJImportObjectDialog dialog(m_parent, static_cast<CQELImport*>(geometry));
    return Answer(dialog.ShowModal());
}

int CWxDocumentDialogs::SortPages(CQELObject* object, const char* settingsKey, int mode,
                                  BOOL& changed) {
    CPageSorting dialog(object, settingsKey, mode, m_parent);
    const int answer = dialog.ShowModal();
    // A cancelled dialog reports no change, even if the order was altered in it.
    changed = answer == wxID_OK && dialog.Changed() ? TRUE : FALSE;
    return Answer(answer);
}
