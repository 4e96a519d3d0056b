// The confirmations by event injection: their texts, what each answer gives
// back, the re-publishing warning's details, and how each looks.
#include "ui/dialogs/WarningDialogs.h"

#include "gui/GuiHarness.h"
#include "platform/ui/UserInterface.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/stattext.h>

#include <memory>

namespace gui {
namespace {

// Opens each warning dialog modally and answers it from inside its own modal loop. A ModalAnswerer
// has to exist before the blocking ShowModal or document call. Its callback receives the open
// dialog, reads its controls into locals captured by reference, ticks boxes and presses a button;
// the test compares those locals and the dialog's results once the call has returned. Events go to
// the control's own handler, as from a real click, and texts are compared with their line breaks
// flattened to blanks.
void Press(wxDialog& dialog, int id) {
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(dialog.FindWindow(id));
    dialog.FindWindow(id)->GetEventHandler()->ProcessEvent(event);
}

// wxCheckBox::SetValue sends no event, so the wxEVT_CHECKBOX is sent by hand afterwards; without
// it a handler that reacts to the tick, such as the one that resizes for the details, would not
// run.
void Tick(wxDialog& dialog, int id, bool value) {
    auto* box = wxDynamicCast(dialog.FindWindow(id), wxCheckBox);
    // ASSERT_NE leaves only this helper, which is why it returns void: the caller's callback goes
    // on and can still press a button, so the modal loop ends.
    ASSERT_NE(box, nullptr) << id;
    box->SetValue(value);
    wxCommandEvent event(wxEVT_CHECKBOX, id);
    event.SetEventObject(box);
    event.SetInt(value ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(event);
}

// The control's text with its line breaks as the text had them: wrapping
// turns blanks into breaks.
wxString Label(wxDialog& dialog, int id) {
    wxWindow* window = dialog.FindWindow(id);
    // A control that is not there gives a text that matches no expectation, so the comparison
    // fails with a readable message instead of a crash on null.
    wxString text = window ? window->GetLabel() : wxString("(missing)");
    text.Replace("\n", " ");
    return text;
}

// Label cannot tell a break made by wrapping from one in the text itself, so the expected text
// loses its breaks too: "a\nb" becomes "a b" on both sides.
wxString Unwrapped(const char* text) {
    wxString unwrapped(text);
    unwrapped.Replace("\n", " ");
    return unwrapped;
}

TEST(WarningDialogsTest, DeleteConfirmationsShowTheirTextsAndReturnTheCheckOnOK) {
    // The box is ticked in all four rows, so check shows what the button does with the tick: OK
    // gives 1, Cancel gives 0. The Cancel rows have a null screenshot, which skips the picture
    // already compared in the OK row.
    struct Case {
        bool page;
        const char* title;
        const char* text;
        int button;
        int check;
        const char* screenshot;
    } cases[] = {
        {false, "Delete Object", kDeleteObjectText, wxID_OK, 1, "delete-object.png"},
        {false, "Delete Object", kDeleteObjectText, wxID_CANCEL, 0, nullptr},
        {true, "Delete Page", kDeletePageText, wxID_OK, 1, "delete-page.png"},
        {true, "Delete Page", kDeletePageText, wxID_CANCEL, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title + std::string(c.button == wxID_OK ? " OK" : " Cancel"));
        wxString title, text, checkText;
        ModalAnswerer answer([&](wxDialog& dialog) {
            title = dialog.GetTitle();
            text = Label(dialog, kIdWarnText);
            checkText = Label(dialog, kIdDontTellAgain);
            // Events run for a while so that the dialog is painted before it is captured. The
            // capture comes before the tick, so the picture shows the box as it opens.
            RunFor(150);
            if (c.screenshot)
                EXPECT_TRUE(MatchesScreenshot(CaptureWindow(&dialog), c.screenshot));
            Tick(dialog, kIdDontTellAgain, true);
            Press(dialog, c.button);
        });
        // The page variant is held through its base class, so one set of checks reads m_check for
        // both dialogs.
        std::unique_ptr<CDeleteMsg> dialog(c.page ? new CDeletePageMsg(nullptr)
                                                  : new CDeleteMsg(nullptr));
        EXPECT_EQ(dialog->ShowModal(), c.button);
        EXPECT_EQ(dialog->m_check, c.check);
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(text, Unwrapped(c.text));
        EXPECT_EQ(checkText, kDontTellAgainText);
    }
}

TEST(WarningDialogsTest, WarnAboutShowsItsExtrasAndGivesTheChosenEntry) {
    CWarnAbout warn(nullptr);
    warn.m_caption = "Base Url Is In Use!";
    warn.m_message = "The pages will be published with a base address.";
    warn.m_secondCheckText = "Turn off 'Add Base:'";
    warn.m_showList = true;
    warn.m_choices = {"first", "second"};
    bool secondShown = false, listShown = false;
    wxString title;
    // Held by pointer so that it can be ended before the second dialog of this test gets an
    // answerer of its own.
    auto answer = std::make_unique<ModalAnswerer>([&](wxDialog& dialog) {
        title = dialog.GetTitle();
        secondShown = dialog.FindWindow(kIdSecondCheck)->IsShown();
        auto* list = wxDynamicCast(dialog.FindWindow(kIdWarnChoices), wxChoice);
        listShown = list->IsShown() && list->GetSelection() == 0;
        RunFor(150);
        EXPECT_TRUE(MatchesScreenshot(CaptureWindow(&dialog), "warn-about.png"));
        // SetSelection sends no event either and none is sent here, so m_chosen has to come from
        // the list's state, not from a selection event.
        list->SetSelection(1);
        Tick(dialog, kIdSecondCheck, true);
        Press(dialog, wxID_OK);
    });
    EXPECT_EQ(warn.ShowModal(), wxID_OK);
    answer.reset();
    EXPECT_EQ(title, "Base Url Is In Use!");
    EXPECT_TRUE(secondShown);
    EXPECT_TRUE(listShown) << "the list opens on its first entry";
    EXPECT_EQ(warn.m_chosen, 1);
    EXPECT_EQ(warn.m_secondCheckValue, 1);
    // Only the second box was ticked; a 0 here shows that the two boxes' values are not mixed up.
    EXPECT_EQ(warn.m_checkValue, 0);

    // Without extras the second box and the list stay hidden and nothing is
    // chosen.
    CWarnAbout plain(nullptr);
    // An entry is supplied but m_showList is not set: the entry alone must not show the list, and
    // m_chosen must be -1, not 0, which would mean the first entry.
    plain.m_choices = {"only"};
    ModalAnswerer answerPlain([&](wxDialog& dialog) {
        secondShown = dialog.FindWindow(kIdSecondCheck)->IsShown();
        listShown = dialog.FindWindow(kIdWarnChoices)->IsShown();
        Press(dialog, wxID_OK);
    });
    EXPECT_EQ(plain.ShowModal(), wxID_OK);
    EXPECT_FALSE(secondShown);
    EXPECT_FALSE(listShown);
    EXPECT_EQ(plain.m_chosen, -1);
}

TEST(WarningDialogsTest, RePublishingDetailsToggleTheHeightAndCancelKeepsDontTell) {
    RePublishingWarning warning;
    warning.summary = "You are about to publish web pages from 'site' to:\r\n\r\nftp://host/www";
    warning.details = "The last time you published to this website you used another project.";
    warning.closing = "Any pages on your website with the same file names will be updated.";
    // One height on opening, then one after each of three toggles (show, hide, show). With an
    // opening height h the expected row is h, h + 150, h, h + 150, so hiding must take back
    // exactly what showing added.
    std::vector<int> heights;
    bool detailsShown = true;
    auto answer = std::make_unique<ModalAnswerer>([&](wxDialog& dialog) {
        detailsShown = dialog.FindWindow(CWarnRePublishingDialog::kIdDetails)->IsShown();
        heights.push_back(dialog.GetSize().y);
        RunFor(150);
        EXPECT_TRUE(MatchesScreenshot(CaptureWindow(&dialog), "republishing.png"));
        for (bool show : {true, false, true}) {
            Tick(dialog, CWarnRePublishingDialog::kIdShowDetails, show);
            heights.push_back(dialog.GetSize().y);
        }
        Tick(dialog, CWarnRePublishingDialog::kIdDontTell, true);
        Press(dialog, wxID_CANCEL);
    });
    CWxDocumentDialogs dialogs(nullptr);
    // The button pressed is a wx id, while the document's interface answers with the Win32 codes
    // IDOK and IDCANCEL.
    EXPECT_EQ(dialogs.WarnRePublishing(warning), IDCANCEL);
    answer.reset();
    EXPECT_FALSE(detailsShown);
    // Fatal on purpose: the lines below index up to heights[3].
    ASSERT_EQ(heights.size(), 4u);
    EXPECT_EQ(heights[1] - heights[0], 150);
    EXPECT_EQ(heights[2], heights[0]);
    EXPECT_EQ(heights[3] - heights[0], 150);
    EXPECT_EQ(warning.dontTell, 0) << "Cancel gives no \"Don't tell me again\" to store";

    ModalAnswerer answerOK([&](wxDialog& dialog) {
        Tick(dialog, CWarnRePublishingDialog::kIdDontTell, true);
        Press(dialog, wxID_OK);
    });
    // The same warning is used again. Its dontTell was just checked to be 0, so the 1 can only
    // come from this OK.
    EXPECT_EQ(dialogs.WarnRePublishing(warning), IDOK);
    EXPECT_EQ(warning.dontTell, 1);
}

TEST(WarningDialogsTest, TheDocumentsWarningBoxReturnsItsChecksOnlyOnOK) {
    CWxDocumentDialogs dialogs(nullptr);
    for (int button : {wxID_OK, wxID_CANCEL}) {
        // A new request for each button, so the zeros expected after Cancel cannot be affected by
        // the values that the OK round stored.
        WarnAboutRequest request;
        request.caption = "Base Url Is In Use!";
        request.message = "message";
        request.secondCheckText = "Turn off 'Add Base:'";
        ModalAnswerer answer([&](wxDialog& dialog) {
            Tick(dialog, kIdDontTellAgain, true);
            Tick(dialog, kIdSecondCheck, true);
            Press(dialog, button);
        });
        EXPECT_EQ(dialogs.WarnAbout(request), button == wxID_OK ? IDOK : IDCANCEL);
        EXPECT_EQ(request.checkValue, button == wxID_OK ? 1 : 0);
        EXPECT_EQ(request.secondCheckValue, button == wxID_OK ? 1 : 0);
    }
}

} // namespace
} // namespace gui
