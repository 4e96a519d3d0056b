/*
 * Shows hint texts in small dialogs, two of them with a checkbox for not showing the hint again.
 * The first takes its text after construction, so it is laid out when shown: WrappedTextHeight
 * estimates the text's height, and LayOut sizes the pane and shifts the controls below it. The
 * other two have fixed texts and leave the layout to sizers. The checkbox state is copied to a
 * member once the modal loop ends, and callers read it after ShowModal.
 */
#include "ui/dialogs/HintDialogs.h"

#include "ui/dialogs/EditEx.h"
#include "ui/frame/Monitors.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tokenzr.h>

#include <algorithm>

namespace {

// The layout of template 1077, in pixels.
constexpr int kClientWidth = 320;
constexpr int kPaneLeft = 20;
constexpr int kPaneTop = 20;
constexpr int kPaneWidth = 280;
constexpr int kPaneHeight = 60;
constexpr int kFrameMargin = 10;
// The rows below the pane are chained to its height: with a pane of 60 the separator is at 100,
// the checkbox at 110, the button at 140 and the client height is 180. LayOut later moves them by
// the pane's change in height.
constexpr int kSeparatorTop = kPaneTop + kPaneHeight + 20;
constexpr int kCheckTop = kSeparatorTop + 10;
constexpr int kOkTop = kCheckTop + 30;
constexpr int kClientHeight = kOkTop + 40;

// One entry per paragraph; the dialog wraps and stacks them in this order, so adding an entry
// needs no other change.
const char* const kNewObjectTexts[] = {
    "When you create a new Text Object it will be located in the display window. Double click the "
    "text to re-edit it in the Text Editor.",
    "To re-size the a text object, first select it then drag any of the eight handles with your "
    "mouse. To scale the text inside the object,  hold the ALT key down while dragging a corner "
    "handle.",
    "To move a text object, select the center of the object then move it to any desired position "
    "while holding the left mouse button down.",
    "Once an Object is positioned and scaled to the desired size, use the Lock button to prevent "
    "it from being accidently moved.",
    "You can nudge an unlocked Object into place with the four keyboard arrow keys.",
};

constexpr const char* kCopyOptionsText =
    "Objects have a Target Copy Option. The 4 options are:\r\n\r\n"
    "COPY: the default. The object is copied when its page is copied.\r\n"
    "CLONE: a new object is made that shares its parent's components.\r\n"
    "INCLUDE: the same object is included in the new page; use it for banners and navigation "
    "bars.\r\n"
    "PRIVATE: the object belongs to its page alone; it is not copied, cloned or included.\r\n\r\n"
    "Set the option in the object editor's Copy Page drop box. Only copying and pasting pages "
    "uses it.";

// Moves a control down, or up when dy is negative, and keeps its x position.
void MoveBy(wxWindow* window, int dy) {
    const wxPoint position = window->GetPosition();
    window->Move(position.x, position.y + dy);
}

} // namespace

// Estimates the height by filling lines greedily, word by word, with the window's own font. It
// returns whole lines times the character height and changes nothing in the window.
int WrappedTextHeight(wxWindow* window, const wxString& text, int width) {
    wxClientDC dc(window);
    dc.SetFont(window->GetFont());
    const int lineHeight = dc.GetCharHeight();
    int lines = 0;
    // This mode also returns empty tokens, so blank lines count: "a\n\nb" gives three lines.
    wxStringTokenizer paragraphs(text, "\n", wxTOKEN_RET_EMPTY_ALL);
    while (paragraphs.HasMoreTokens()) {
        wxString paragraph = paragraphs.GetNextToken();
        paragraph.Replace("\r", "");
        wxString line;
        int paragraphLines = 1;
        // With a space as the delimiter the default mode skips runs of spaces, so double spaces
        // are measured as one.
        wxStringTokenizer words(paragraph, " ");
        while (words.HasMoreTokens()) {
            const wxString word = words.GetNextToken();
            const wxString candidate = line.empty() ? word : line + " " + word;
            // The word that would overflow starts the next line: at width 280, a line of 250
            // followed by a word of 50 makes two lines. The test for an empty line lets a word
            // wider than the pane stand on a line of its own instead of adding an empty one before
            // it.
            if (!line.empty() && dc.GetTextExtent(candidate).x > width) {
                ++paragraphLines;
                line = word;
            } else {
                line = candidate;
            }
        }
        lines += paragraphLines;
    }
    return lines * lineHeight;
}

// Places the controls by fixed coordinates for a pane of the starting height; LayOut adjusts them
// once the text is known. The style has a caption but no close box, so the OK button is the
// visible way out.
COBJTipsMessage::COBJTipsMessage(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, " Did you know ...", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxFRAME_TOOL_WINDOW) {
    m_frame = new wxStaticBox(
        this, kFrame, wxString(), wxPoint(kPaneLeft - kFrameMargin, kPaneTop - kFrameMargin),
        wxSize(kPaneWidth + 2 * kFrameMargin, kPaneHeight + 2 * kFrameMargin));
    m_pane = new CEditEx(this, kTextPane, wxPoint(kPaneLeft, kPaneTop),
                         wxSize(kPaneWidth, kPaneHeight), wxTE_WORDWRAP | wxBORDER_NONE);
    m_separator = new wxStaticLine(this, kSeparator, wxPoint(kPaneLeft, kSeparatorTop),
                                   wxSize(kPaneWidth, 2));
    m_check = new wxCheckBox(this, kDoNotShowAgain, "Do not display this message again",
                             wxPoint(kPaneLeft, kCheckTop));
    m_ok = new wxButton(this, wxID_OK, "OK", wxPoint(kClientWidth - 100, kOkTop), wxSize(80, -1));
    SetClientSize(kClientWidth, kClientHeight);
}

int COBJTipsMessage::PaneHeight() const {
    return m_pane->GetSize().y;
}

// Works from the pane's present height, not the starting one, so showing the dialog again does not
// add the growth twice. If the pane grows from 60 to 100, the controls move by 40 and the client
// height goes from 180 to 220; a second call with the same text changes nothing.
void COBJTipsMessage::LayOut() {
    m_pane->ChangeValue(m_text);
    // The dialog must still fit on the screen's full-screen height.
    const int chrome = kClientHeight - kPaneHeight;
    // chrome is what the dialog needs besides the pane, here 180 - 60 = 120, and 40 more is left
    // for the title bar and borders. A screen height of 600 allows a pane of 440.
    const int fitting = std::max(int(FullScreenSize().cy) - chrome - 40, kMinimumPaneHeight);
    int height = WrappedTextHeight(m_pane, m_text, kPaneWidth);
    // The minimum is applied last, so it wins over the screen limit and also covers an empty text.
    height = std::max(std::min(height, fitting), kMinimumPaneHeight);
    // Must be taken before the pane is resized below, or the difference would be zero.
    const int change = height - m_pane->GetSize().y;
    MoveBy(m_check, change);
    MoveBy(m_ok, change);
    MoveBy(m_separator, change);
    m_pane->SetSize(kPaneWidth, height);
    m_frame->SetSize(kPaneLeft - kFrameMargin, kPaneTop - kFrameMargin,
                     kPaneWidth + 2 * kFrameMargin, height + 2 * kFrameMargin);
    const wxSize client = GetClientSize();
    SetClientSize(client.x, client.y + change);
}

// The layout waits until here because m_text may be set between construction and showing. The
// checkbox is read whichever way the dialog was closed, since ending the modal loop hides the
// window but does not destroy it.
int COBJTipsMessage::ShowModal() {
    LayOut();
    const int result = wxDialog::ShowModal();
    m_doNotShowAgain = m_check->GetValue();
    return result;
}

COBJTipsNewObjectDialog::COBJTipsNewObjectDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Did you know?") {
    auto* top = new wxBoxSizer(wxVERTICAL);
    for (const char* text : kNewObjectTexts) {
        auto* line = new wxStaticText(this, wxID_ANY, text);
        // A static text does not wrap by itself in a sizer, so it is broken at 360 pixels before
        // the dialog is fitted around it.
        line->Wrap(360);
        top->Add(line, 0, wxALL, 6);
    }
    m_check = new wxCheckBox(this, kDoNotShowAgain, "Do not display this dialog again");
    top->Add(m_check, 0, wxALL, 6);
    top->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALIGN_RIGHT | wxALL, 6);
    SetSizerAndFit(top);
}

int COBJTipsNewObjectDialog::ShowModal() {
    // The base call blocks until the dialog closes; the checkbox holds the user's final choice
    // after that.
    const int result = wxDialog::ShowModal();
    m_doNotShowAgain = m_check->GetValue();
    return result;
}

COPJTipsCopyPage::COPJTipsCopyPage(wxWindow* parent) : wxDialog(parent, wxID_ANY, "Copy Page") {
    auto* top = new wxBoxSizer(wxVERTICAL);
    // The control gets the spare room in the sizer, and the read-only style still allows the text
    // to be selected and copied.
    top->Add(new wxTextCtrl(this, kTextField, kCopyOptionsText, wxDefaultPosition, wxSize(380, 200),
                            wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP),
             1, wxEXPAND | wxALL, 8);
    top->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(top);
}

// Finds the control by its id, as no member holds it. The cast relies on the constructor having
// given kTextField to a wxTextCtrl.
wxString COPJTipsCopyPage::Text() const {
    return static_cast<wxTextCtrl*>(FindWindow(kTextField))->GetValue();
}
