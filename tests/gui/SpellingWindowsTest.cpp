// The text editor's spelling windows on their own: Tools > Spelling
// Checker on the running program's document, its dialog changing each
// misspelled word and the counts that follow; Dictionaries adding and
// removing a word of the user's list; Spelling Preferences giving back its
// box and language on OK and nothing on Cancel.
#include "app/DocumentBridge.h"
#include "app/editors/spelling/SpellingSetup.h"
#include "app/editors/text/TextEditorCommands.h"
#include "document/QELDoc.h"
#include "gui/GuiAppTest.h"
#include "model/content/text/Text.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "ui/editors/richtext/RichEditCtrl.h"
#include "ui/editors/spelling/SpellingDialogs.h"
#include "ui/editors/text/TextEditorWindow.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/generic/msgdlgg.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <string>
#include <vector>

namespace gui {
namespace {

using namespace textcmd;

// The children of a window of a type, in their order.
template <typename T> std::vector<T*> ChildrenOf(wxWindow& window) {
    std::vector<T*> found;
    // Only direct children are searched, not controls nested in a panel. The tests index the
    // result by position, so adding or reordering a dialog's controls changes which one they
    // reach.
    for (wxWindow* child : window.GetChildren())
        if (T* typed = wxDynamicCast(child, T))
            found.push_back(typed);
    return found;
}

// Sends the click straight to the button's handler, so the dialog has already reacted when this
// returns. The label is matched with its mnemonic mark, as in "&Add". A missing button ends only
// this helper; the calling test goes on with a recorded failure.
void Press(wxWindow& dialog, const char* label) {
    auto* button = wxDynamicCast(wxWindow::FindWindowByLabel(label, &dialog), wxButton);
    ASSERT_NE(button, nullptr) << label;
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

// Each test gets a running program with a saved one-page project open and the spelling engine
// loaded. The editor stays null unless the test calls Open.
class SpellingWindowsTest : public GuiAppTest {
protected:
    void SetUp() override {
        GuiAppTest::SetUp();
        const std::string project = SaveOnePageProject("spelling.qel", RECT{0, 0, 800, 600});
        // A fatal failure inside the helper returns only from the helper, so it is checked here
        // before the program starts on that file.
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(Start({project}));
        RunFor(300);
        ASSERT_EQ(LoadSpellingEngine(), kSpellingAvailable);
    }
    void TearDown() override {
        if (m_editor)
            m_editor->Destroy();
        // Runs the event loop so that a deferred deletion of the editor happens before the base
        // class takes the program down.
        RunFor(60);
        GuiAppTest::TearDown();
    }
    // The cast is unchecked: the running program's document must be a CProgramDocument.
    CQELDoc& Document() { return static_cast<CProgramDocument*>(m_app->GetDocument())->Document(); }
    // Puts the text in a new object on page 1 and opens the editor on it, giving the window 300 ms
    // of events before handing it back.
    COBJTextsDialog* Open(const char* content) {
        CQELScene* page = CQELScene::GetAt(1);
        Document().SetCurrentScene(page);
        auto* text = new CQELText(CQELText::kKindRichText);
        text->SetText(content);
        auto* object = new CQELObject();
        object->SetGeometry(text);
        page->AddObject(object);
        TextEditorRequest request;
        request.document = &Document();
        request.text = text;
        request.object = object;
        // A box of 400 by 100 centred on the origin.
        request.rect = RECT{-200, -50, 200, 50};
        m_editor = new COBJTextsDialog(Frame(), request);
        m_editor->SetSize(40, 40, 600, 400);
        m_editor->Show();
        RunFor(300);
        return m_editor;
    }

    COBJTextsDialog* m_editor = nullptr;
};

} // namespace

TEST_F(SpellingWindowsTest, TheCheckerChangesEachMisspelledWordAndShowsTheCounts) {
    COBJTextsDialog* editor = Open("teh cat teh");
    for (int command : {kSpelling, kSpellingPreferences, kDictionaries})
        EXPECT_TRUE(editor->IsCommandEnabled(command)) << command;
    std::vector<std::string> words;
    std::string message;
    // DoCommand blocks while a dialog is modal, so the answers must be set up first. This handles
    // both the checker and the closing message box, and fills words and message before DoCommand
    // returns.
    ModalAnswerer answer([&](wxDialog& shown) {
        if (dynamic_cast<CSpellCheckDialog*>(&shown)) {
            // Each word in turn: the shown word, then "the" typed over
            // the first suggestion and Change.
            for (int step = 0; step < 2 && shown.IsModal(); ++step) {
                // The controls are looked up afresh for each word: the first box holds the
                // misspelled word, the second its replacement.
                const std::vector<wxTextCtrl*> boxes = ChildrenOf<wxTextCtrl>(shown);
                EXPECT_EQ(boxes.size(), 2u);
                // Leaving the loop rather than the function still reaches the EndModal below, so a
                // failure cannot leave the checker waiting.
                if (boxes.size() != 2u)
                    break;
                words.push_back(boxes[0]->GetValue().ToStdString());
                EXPECT_FALSE(ChildrenOf<wxListBox>(shown)[0]->IsEmpty()) << "no suggestions";
                boxes[1]->SetValue("the");
                Press(shown, "&Change");
            }
            if (shown.IsModal())
                shown.EndModal(wxID_CANCEL);
            return;
        }
        if (auto* box = dynamic_cast<wxGenericMessageDialog*>(&shown))
            message = box->GetMessage().ToStdString();
        shown.EndModal(wxID_OK);
    });
    editor->DoCommand(kSpelling);
    // "cat" is passed over and the repeated "teh" is offered twice, since Change alters one
    // occurrence at a time. That gives 3 words checked, 2 errors and 2 changes.
    EXPECT_EQ(words, (std::vector<std::string>{"teh", "teh"}));
    EXPECT_EQ(editor->Control()->Engine().Story().Text(), "the cat the");
    // The box shows the message's Windows line end as one break.
    EXPECT_EQ(message, "The spelling check is complete.\n3 words checked, 2 errors detected, 2 "
                       "words changed.");
}

TEST_F(SpellingWindowsTest, DictionariesAddAndRemoveTheUsersWords) {
    const std::filesystem::path folder = m_world->Path("words");
    std::filesystem::create_directories(folder);
    ProcessSpelling().ApplyUserFolder(folder.string());
    CSpellingEngine& engine = *AvailableSpellingEngine();
    {
        // The dialog is never shown; its handlers run directly from Press. The block destroys it
        // before the user folder is changed again below.
        CDictionariesDialog dialog(Frame(), engine);
        ChildrenOf<wxTextCtrl>(dialog)[0]->SetValue("qelwordy");
        Press(dialog, "&Add");
        wxListBox* list = ChildrenOf<wxListBox>(dialog)[0];
        ASSERT_EQ(list->GetCount(), 1u);
        EXPECT_EQ(list->GetString(0), "qelwordy");
        EXPECT_EQ(engine.UserWords(), std::vector<std::string>{"qelwordy"});
        // Remove works on the selected row, so the new word is selected first.
        list->SetSelection(0);
        Press(dialog, "&Remove");
        EXPECT_EQ(list->GetCount(), 0u);
        EXPECT_TRUE(engine.UserWords().empty());
        // An empty word is refused.
        Press(dialog, "&Add");
        // The text box is not refilled after the first Add, so this also relies on the dialog
        // having emptied it.
        EXPECT_TRUE(engine.UserWords().empty());
    }
    ProcessSpelling().ApplyUserFolder("");
}

TEST_F(SpellingWindowsTest, PreferencesGiveBackTheirChoicesOnOkOnly) {
    for (const auto& [button, changed] : {std::pair{wxID_OK, true}, {wxID_CANCEL, false}}) {
        SpellingPreferenceChoices choices;
        choices.autoCorrect = true;
        choices.language = "en_US";
        choices.languages = {"de_DE", "en_US"};
        // The dialog takes the choices and writes back to them on OK, so they must outlive it.
        CSpellingPreferencesDialog dialog(Frame(), choices);
        // Both controls are moved away from their starting values, so that a Cancel that wrote
        // anything back would show.
        ChildrenOf<wxCheckBox>(dialog)[0]->SetValue(false);
        ChildrenOf<wxChoice>(dialog)[0]->SetStringSelection("de_DE");
        // The init capture is needed because a lambda cannot portably capture a structured binding
        // before C++20.
        ModalAnswerer answer([button = button](wxDialog& shown) {
            auto* pressed = wxDynamicCast(shown.FindWindow(button), wxButton);
            wxCommandEvent click(wxEVT_BUTTON, button);
            click.SetEventObject(pressed);
            pressed->GetEventHandler()->ProcessEvent(click);
        });
        EXPECT_EQ(dialog.ShowModal(), button);
        // After OK the flag is false and the language "de_DE"; after Cancel they are still true
        // and "en_US".
        EXPECT_EQ(choices.autoCorrect, !changed);
        EXPECT_EQ(choices.language, changed ? "de_DE" : "en_US");
    }
}

} // namespace gui
