// The Title Editor as the document opens it: its look on a new title with
// fixed defaults; the eyedropper stepped one timer tick at a time over a
// known colour, kept by releasing the button and given back by Cancel; a
// shaded title whose shading takes the chosen colour; and Insert > Title,
// whose OK places the new title on the page and whose Cancel leaves none.
#include "ui/editors/title/TitleEditorDialog.h"
#include "app/DocumentBridge.h"
#include "document/EditCommands.h"
#include "document/QELDoc.h"
#include "gui/GuiAppTest.h"
#include "model/components/QELAttribute.h"
#include "model/content/text/Text.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/system/Profile.h"
#include "ui/editors/richtext/RichEditCtrl.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/uiaction.h>

#include <optional>
#include <string>

namespace gui {
namespace {

// Runs the title dialog over text objects on the page of a running program and checks what reaches
// the object afterwards. Colours travel from a screen reader through a pick tick into the dialog's
// session and its edit field, and only OK stores them in the title or its shading. Modal tests do
// their work inside an answerer, which runs while ShowModal or the insert command is still
// waiting. The fixture fixes the default size and font in the profile, so new titles do not depend
// on the user's settings.
class TitleEditorDialogTest : public GuiAppTest {
protected:
    void SetUp() override {
        GuiAppTest::SetUp();
        const std::string project = SaveOnePageProject("titles.qel", RECT{0, 0, 800, 600});
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(Start({project}));
        RunFor(300);
        m_page = CQELScene::GetAt(1);
        ASSERT_NE(m_page, nullptr);
        Document().SetCurrentScene(m_page);
        // Written before any dialog opens: a new title takes its size of 24 from here and its font
        // from the next line.
        WriteProfileString("Settings", "TitleDefault", "24 0");
        WriteProfileString("Settings", "TitleDefFont", "DejaVu Sans");
    }
    CQELDoc& Document() { return static_cast<CProgramDocument*>(m_app->GetDocument())->Document(); }
    // A title on the page, its colour `colour`.
    CQELObject* Title(const char* content, COLORREF colour) {
        // The text is reached through the object from here on, and the object through the page. A
        // test that deletes the object has to take it off the page first.
        auto* text = new CQELText(CQELText::kKindTitle);
        text->SetText(content);
        text->SetFontFace("DejaVu Sans");
        text->SetFontSize(20);
        text->SetTextColor(colour);
        auto* object = new CQELObject();
        object->SetGeometry(text);
        m_page->AddObject(object);
        return object;
    }
    static CQELText* TextOf(CQELObject* object) { return object->GetGeometry()->AsText(); }
    // The number must belong to a control of the dialog, since the result of the search is used
    // unchecked. The event starts at the button and climbs to the dialog if the button does not
    // handle it.
    void Press(wxWindow* dialog, int id) {
        wxCommandEvent click(wxEVT_BUTTON, id);
        dialog->FindWindow(id)->GetEventHandler()->ProcessEvent(click);
    }

    // Borrowed from the open project and set again for each test; the fixture does not delete it.
    CQELScene* m_page = nullptr;
};

} // namespace

TEST_F(TitleEditorDialogTest, ANewTitleWithFixedDefaults) {
    auto* text = new CQELText(CQELText::kKindTitle);
    auto* object = new CQELObject();
    object->SetGeometry(text);
    // Made with new because Destroy deletes it later. The object was never put on the page, so the
    // test deletes it itself, but only after the dialog that points to it has gone.
    auto* dialog = new COBJObjectTitleDialog(Frame(), text, object, CLR_INVALID);
    dialog->Show();
    RunFor(400);
    EXPECT_EQ(dialog->GetTitle(), "Title Editor");
    EXPECT_EQ(dialog->SizeBox()->GetValue(), "24");
    // The caret blinks: the picture is taken with it off.
    dialog->Edit()->SetCaretBlinkTime(0);
    // Blinking is stopped first, as a later blink could bring the caret back before the picture is
    // taken. The run that follows leaves time for the repaint.
    dialog->Edit()->Engine().SetCaretShown(false);
    RunFor(200);
    EXPECT_TRUE(MatchesScreenshot(CaptureWindow(dialog), "title-editor.png"));
    dialog->Destroy();
    RunFor(60);
    delete object;
}

TEST_F(TitleEditorDialogTest, ThePickTakesTheColourUnderThePointerTickByTick) {
    const COLORREF blue = RGB(10, 20, 200);
    const COLORREF green = RGB(0, 160, 40);
    const struct {
        const char* what;
        bool cancel; // Cancel during the pick, else the button released and OK
        COLORREF stored;
    } cases[] = {{"released and OK", false, green}, {"Cancel during the pick", true, blue}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQELObject* object = Title("Tides", blue);
        COBJObjectTitleDialog dialog(Frame(), TextOf(object), object, CLR_INVALID);
        COLORREF underPointer = RGB(250, 0, 0);
        // Stands in for the real screen. The lambda holds underPointer by reference, so changing
        // that variable between two ticks acts like moving the pointer onto another colour.
        dialog.SetScreenReader([&] { return std::optional<COLORREF>(underPointer); });
        int result = 0;
        ModalAnswerer answer([&](wxDialog& shown) {
            auto& title = static_cast<COBJObjectTitleDialog&>(shown);
            CTitleSession& session = title.Session();
            EXPECT_EQ(session.GetControls().colour, blue);
            title.StartPick();
            EXPECT_TRUE(session.IsPicking());
            title.PickTick();
            // Each tick replaces the session's colour at once: blue at the start, red after the
            // first tick, green after the second. The edit field follows, while the title itself
            // keeps blue until OK.
            EXPECT_EQ(session.GetControls().colour, RGB(250, 0, 0));
            underPointer = green;
            title.PickTick();
            EXPECT_EQ(session.GetControls().colour, green);
            EXPECT_EQ(title.Edit()->Engine().GetCharFormat(SCF_DEFAULT).crTextColor, green);
            // Cancel comes while the pick is still running, without EndPick, and has to leave the
            // stored colour at blue even though the session already shows green.
            if (c.cancel) {
                Press(&shown, wxID_CANCEL);
                return;
            }
            title.EndPick(true);
            EXPECT_FALSE(session.IsPicking());
            Press(&shown, wxID_OK);
        });
        RunSteps({[&] { result = dialog.ShowModal(); }});
        EXPECT_EQ(result, c.cancel ? wxID_CANCEL : wxID_OK);
        EXPECT_EQ(TextOf(object)->GetTextColor(), c.stored);
        // Removed from the page before deletion, so that the page keeps no pointer to a deleted
        // object and the next case starts without this title.
        m_page->RemoveObject(object);
        delete object;
    }
}

// The screen itself read under the pointer: the edit field's page colour,
// away from the text, becomes the title's colour.
TEST_F(TitleEditorDialogTest, ThePickReadsTheScreenUnderThePointer) {
    const COLORREF page = RGB(250, 240, 200);
    // Set before the dialog is built, because the edit field shows the page's colour behind the
    // title and that is what the pick should find.
    m_page->SetBackgroundColorValue(page);
    CQELObject* object = Title("Tides", RGB(10, 20, 200));
    COBJObjectTitleDialog dialog(Frame(), TextOf(object), object, CLR_INVALID);
    int result = 0;
    ModalAnswerer answer([&](wxDialog& shown) {
        auto& title = static_cast<COBJObjectTitleDialog&>(shown);
        // Twenty pixels in from the right edge lies beyond the short word, so the pointer is over
        // plain background and not over a letter.
        wxUIActionSimulator().MouseMove(
            ScreenPoint(title.Edit(), wxPoint(title.Edit()->GetClientSize().x - 20, 30)));
        title.StartPick();
        // The pointer's move and the field's painting arrive as events. Yielding before each tick
        // lets them be handled, and a later tick corrects a colour read too early.
        for (int tick = 0; tick < 5; ++tick) {
            wxYield();
            title.PickTick();
        }
        EXPECT_EQ(title.Session().GetControls().colour, page);
        title.EndPick(true);
        Press(&shown, wxID_OK);
    });
    RunSteps({[&] { result = dialog.ShowModal(); }});
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(TextOf(object)->GetTextColor(), page);
}

TEST_F(TitleEditorDialogTest, InsertTitlePlacesTheTitleOnOkAndNothingOnCancel) {
    const struct {
        int button;
        bool placed;
    } cases[] = {{wxID_OK, true}, {wxID_CANCEL, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.placed ? "OK" : "Cancel");
        // Counted anew for each case, since the title placed by the OK case is still on the page
        // when the Cancel case starts.
        const int before = m_page->GetUsedCount();
        ModalAnswerer answer([&](wxDialog& shown) {
            // The answerer is also called for the tip that can appear for a new object, so the
            // type is tested before the dialog is used as a title editor.
            auto* title = dynamic_cast<COBJObjectTitleDialog*>(&shown);
            if (!title) {
                // The new object's tip: closed as a user does.
                shown.EndModal(wxID_CANCEL);
                return;
            }
            title->Edit()->Engine().TypeText("Harbour news");
            Press(&shown, c.button);
        });
        // The command does not return until its dialog has closed, so the answerer above must
        // already be in place.
        RunSteps({[&] { Document().OnInsertTextCommand(kCmdInsertTitle); }});
        RunFor(200);
        EXPECT_EQ(m_page->GetUsedCount(), before + (c.placed ? 1 : 0));
        CQELObject* current = CQELDoc::CurrentObject();
        if (c.placed) {
            ASSERT_NE(current, nullptr);
            ASSERT_NE(TextOf(current), nullptr);
            EXPECT_STREQ(TextOf(current)->GetText(), "Harbour news");
            EXPECT_STREQ(TextOf(current)->GetFontFace(), "DejaVu Sans");
            EXPECT_EQ(m_page->FindObject(current) >= 1, true);
        }
    }
}

TEST_F(TitleEditorDialogTest, AShadedTitleGivesTheChosenColourToItsShading) {
    CQELObject* object = Title("Shaded", RGB(1, 2, 3));
    // The shading gets a different colour from the text, so the checks can tell which of the two
    // the dialog reads and writes.
    auto* shading = new CQELAttribute;
    shading->SetColor(0, RGB(200, 10, 10));
    object->SetAttribute(shading);
    // The editor command works on the current object, so the title has to be made current before
    // the command is sent.
    CQELDoc::SetCurrentObject(object);
    const COLORREF picked = RGB(30, 90, 150);
    ModalAnswerer answer([&](wxDialog& shown) {
        auto* title = dynamic_cast<COBJObjectTitleDialog*>(&shown);
        if (!title)
            return;
        EXPECT_EQ(title->Session().GetControls().colour, RGB(200, 10, 10));
        title->SetScreenReader([&] { return std::optional<COLORREF>(picked); });
        title->StartPick();
        title->PickTick();
        title->EndPick(true);
        Press(&shown, wxID_OK);
    });
    RunSteps({[&] { Document().OnInsertTextCommand(kCmdTextEditor); }});
    RunFor(200);
    // Only the three colour bytes are compared; whatever the top byte holds is masked off. The
    // pointer is the one made above, so the dialog must have changed this same attribute in place.
    EXPECT_EQ(shading->GetColor(0) & 0xFFFFFF, picked);
    EXPECT_EQ(TextOf(object)->GetTextColor(), RGB(1, 2, 3));
}

} // namespace gui
