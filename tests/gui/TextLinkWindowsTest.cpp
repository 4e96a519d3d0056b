// The text editor's link, filter and replace windows on their own: the Link
// Editor, Options and Filters and Replace as they look, the Link Editor's
// kind and address from the link it opens on, its one-character key and
// what OK gives back, "Disable all filters" greying the five filters, and
// the Replace dialog's buttons ending it with their numbers.
#include "app/editors/text/TextLinks.h"
#include "gui/GuiAppTest.h"
#include "ui/editors/text/LinkEditorDialog.h"
#include "ui/editors/text/ReplaceTextDialog.h"
#include "ui/editors/text/TextFiltersDialog.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

namespace gui {
namespace {

// Drives three editor windows above a running program that has a one-page project open. Each
// dialog works on a plain structure owned by the test, and ending it with OK or a replace button
// writes the controls' state back there, so the tests read that structure after ShowModal. Looks
// are checked on modeless windows against stored pictures, behaviour by sending events to controls
// found by number.
class TextLinkWindowsTest : public GuiAppTest {
protected:
    void SetUp() override {
        GuiAppTest::SetUp();
        const std::string project = SaveOnePageProject("links.qel", RECT{0, 0, 800, 600});
        // SaveOnePageProject hands back a path, so a failure inside it cannot end this method;
        // without this check the program would be started on a project that was not saved.
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(Start({project}));
        RunFor(300);
    }
    // Takes over a dialog made with new: Destroy queues the deletion, and the short run after it
    // lets the event loop carry it out while the caller's structure still exists.
    template <typename Dialog> void ExpectLooks(Dialog* dialog, const char* golden) {
        dialog->Show();
        RunFor(400);
        EXPECT_TRUE(MatchesScreenshot(CaptureWindow(dialog), golden));
        dialog->Destroy();
        RunFor(60);
    }
};

} // namespace

TEST_F(TextLinkWindowsTest, TheThreeWindowsLookAsTheyShould) {
    LinkEditorFields fields;
    fields.address = "http://www.example.com/";
    fields.visible = "Example";
    fields.title = "An example";
    fields.flags = kTextLinkNewWindow;
    ExpectLooks(new COBJTextAnchorDialog(Frame(), fields, nullptr), "linkeditor.png");
    TextFilterChoices choices;
    choices.flags = 0x3FA0000;
    ExpectLooks(new CObjTextFiltersDialog(Frame(), choices), "textfilters.png");
    ReplaceChoices replace;
    replace.findText = "cat";
    replace.replaceWith = "dog";
    replace.scope = 1;
    ExpectLooks(new COBJReplaceTextDialog(Frame(), replace), "replacetext.png");
}

TEST_F(TextLinkWindowsTest, TheLinkEditorOpensOnTheKindOfTheAddressAndGivesItBackOnOk) {
    struct Case {
        const char* address;
        const char* kindShown;
        const char* addressShown;
        int kind;
    } const cases[] = {
        {"http://x.org/", "http://", "x.org/", 2},
        {"www.x.org", "http://", "www.x.org", 2},
        {"https://x.org", "", "https://x.org", 0},
        {"mailto:me@x.org", "mailto://", "me@x.org", 3},
        {"ftp://files.x.org", "ftp://", "files.x.org", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        LinkEditorFields fields;
        fields.address = c.address;
        fields.visible = "V";
        COBJTextAnchorDialog dialog(Frame(), fields, nullptr);
        wxString kind = dialog.KindBox()->GetValue();
        kind.Trim();
        EXPECT_EQ(kind, c.kindShown);
        EXPECT_EQ(dialog.AddressBox()->GetValue(), c.addressShown);
        EXPECT_EQ(dialog.Kind(), c.kind);
        // The answerer has to exist before ShowModal, which does not return until something ends
        // the dialog.
        ModalAnswerer answer([](wxDialog& shown) {
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            shown.GetEventHandler()->ProcessEvent(ok);
        });
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
        EXPECT_EQ(fields.kind, c.kind) << "an ftp link keeps its kind through an edit";
        EXPECT_EQ(fields.address, c.addressShown);
        EXPECT_EQ(LinkAddressForKind(fields.kind, fields.address, 0),
                  std::string(c.address) == "www.x.org" ? "http://www.x.org" : c.address);
    }
    LinkEditorFields fields;
    COBJTextAnchorDialog dialog(Frame(), fields, nullptr);
    auto* key = static_cast<wxTextCtrl*>(dialog.FindWindow(1945));
    ASSERT_NE(key, nullptr);
    key->SetFocus();
    // Two separate writes show that a full field refuses the second character instead of replacing
    // the first.
    key->WriteText("k");
    key->WriteText("x");
    EXPECT_EQ(key->GetValue(), "k") << "the key takes one character";
    for (int disabled : {1948, 2575, 1949})
        EXPECT_FALSE(dialog.FindWindow(disabled)->IsEnabled()) << disabled;
}

TEST_F(TextLinkWindowsTest, DisableAllFiltersGreysTheFiveFiltersAndOkSetsTheBits) {
    TextFilterChoices choices;
    choices.flags = 0x3FA0000 | kTextNoFiltersBit;
    CObjTextFiltersDialog dialog(Frame(), choices);
    for (int id : {1976, 1978, 1977, 1971, 1970})
        EXPECT_FALSE(dialog.Box(id)->IsEnabled()) << id;
    EXPECT_FALSE(dialog.Box(1975)->IsEnabled()) << "no spelling engine";
    // SetValue changes the tick without sending an event, so the click that makes the dialog
    // enable the filters again is sent by hand.
    dialog.Box(1973)->SetValue(false);
    wxCommandEvent click(wxEVT_CHECKBOX, 1973);
    click.SetEventObject(dialog.Box(1973));
    dialog.Box(1973)->GetEventHandler()->ProcessEvent(click);
    for (int id : {1976, 1978, 1977, 1971, 1970})
        EXPECT_TRUE(dialog.Box(id)->IsEnabled()) << id;
    dialog.Box(1974)->SetValue(false);
    dialog.Box(1979)->SetValue(false);
    ModalAnswerer answer([](wxDialog& shown) {
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        shown.GetEventHandler()->ProcessEvent(ok);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    // kTextNoFiltersBit is not in the expected value because box 1973 was unticked; the other
    // starting bits must come through the dialog unchanged.
    EXPECT_EQ(choices.flags, DWORD(0x3FA0000 & ~kTextHideAnchorTagsBit));
    EXPECT_FALSE(choices.useLocalCodePage);
}

TEST_F(TextLinkWindowsTest, TheReplaceButtonsEndTheDialogWithTheirNumbers) {
    for (const auto& [button, result] : {std::pair{5, kReplaceFindNext},
                                         std::pair{2013, kReplaceOne}, std::pair{4, kReplaceAll}}) {
        ReplaceChoices choices;
        choices.findText = "a";
        COBJReplaceTextDialog dialog(Frame(), choices);
        dialog.ReplaceBox()->SetValue("b");
        // A C++17 lambda cannot capture a structured binding directly, so the init capture copies
        // it.
        ModalAnswerer answer([button = button](wxDialog& shown) {
            auto* pressed = static_cast<wxButton*>(shown.FindWindow(button));
            wxCommandEvent click(wxEVT_BUTTON, button);
            click.SetEventObject(pressed);
            pressed->GetEventHandler()->ProcessEvent(click);
        });
        EXPECT_EQ(dialog.ShowModal(), result);
        EXPECT_EQ(choices.replaceWith, "b");
    }
}

} // namespace gui
