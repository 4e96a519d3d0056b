// The small link dialog's rules: what it shows of the current object, the
// URL and title typed into the working copy only, the two switches, the
// typing limit, and the apply that keeps the object's referenced object.
#include "app/editors/legacy/object/LinkDialog.h"
#include "document/QELDoc.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "support/ModelTestSupport.h"
#include "support/RecordingWindows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Gives the tests a new document with a recording frame and view in place of real windows.
class LinkDialogTest : public ModelSettingsTest {
protected:
    void SetUp() override {
        ModelSettingsTest::SetUp();
        m_document = std::make_unique<CQELDoc>();
        m_document->SetFrame(&m_frame);
        m_document->SetView(&m_view);
        ASSERT_TRUE(m_document->OnNewDocument());
        // Cleared so that a later IsModified reports what the dialog did and not what creating the
        // document did.
        m_document->SetModifiedFlag(FALSE);
    }
    void TearDown() override {
        // The document goes first by hand. Members are destroyed in reverse order of declaration,
        // so without this the frame and view it was given would be gone before it.
        m_document.reset();
        ModelSettingsTest::TearDown();
    }
    // Makes a named 40 by 30 rectangle object on the current scene. The bounds are computed before
    // the geometry is handed to the object, and nothing in this fixture deletes either.
    CQELObject* Box(const char* name) {
        auto* geometry = new CQELRect(40, 30);
        geometry->RecalcBounds();
        auto* object = new CQELObject();
        object->SetGeometry(geometry);
        object->SetName(name);
        GetCurrentScene()->AddObject(object);
        return object;
    }

    std::unique_ptr<CQELDoc> m_document;
    RecordingFrame m_frame;
    RecordingView m_view;
};

TEST_F(LinkDialogTest, ItShowsTheCurrentObjectsLinkTitleAndSwitches) {
    CQELObject* a = Box("a");
    // This is 219 characters long, well past the 131 that typing allows.
    const std::string longLink = "http://example.org/" + std::string(200, 'x');
    a->SetLink(longLink.c_str());
    a->SetLinkTitle("Home");
    // The title has text but its flag is off, so the title box must follow the flag and not the
    // text.
    a->SetLinkFlags(CQELObject::kLinkOn);
    CQELDoc::SetCurrentObject(a);
    CObjectLinkDialog dialog;
    dialog.Open(m_document.get());
    EXPECT_EQ(dialog.Current(), a);
    // A stored link longer than the typing limit is shown whole.
    EXPECT_EQ(std::string(dialog.URL()), longLink);
    EXPECT_STREQ(dialog.Title(), "Home");
    EXPECT_TRUE(dialog.LinksToURL());
    EXPECT_FALSE(dialog.IncludesTitle());
}

TEST_F(LinkDialogTest, TypingWritesTheCopyOnlyAndTheApplyHandsItOver) {
    CQELObject* a = Box("a");
    // Kind and flags start at zero, so the values found in the copy later come from the typing.
    a->SetLinkKind(0);
    a->SetLinkFlags(0);
    const CString before = a->GetLink();
    CQELDoc::SetCurrentObject(a);
    CObjectLinkDialog dialog;
    dialog.Open(m_document.get());
    dialog.TypeURL("http://typed.example");
    dialog.TypeTitle("Typed");
    CQELObject* copy = dialog.WorkingCopy();
    EXPECT_STREQ(copy->GetLink(), "http://typed.example");
    EXPECT_EQ(copy->GetLinkKind(), CObjectLinkDialog::kLinkTypeURL);
    // Compared as a whole: typing a URL turns the link on, typing a title turns the title on, and
    // no other flag appears.
    EXPECT_EQ(copy->GetLinkFlags(), CQELObject::kLinkOn | CQELObject::kLinkWriteTitle);
    EXPECT_TRUE(dialog.LinksToURL());
    EXPECT_TRUE(dialog.IncludesTitle());
    EXPECT_STREQ(a->GetLink(), before) << "nothing reaches the object before the apply";
    EXPECT_FALSE(m_document->IsModified());
    // The apply is the one step that reaches the object, and it is also what marks the document as
    // modified.
    dialog.ApplyToObject();
    EXPECT_STREQ(a->GetLink(), "http://typed.example");
    EXPECT_STREQ(a->GetLinkTitle(), "Typed");
    EXPECT_EQ(a->GetLinkKind(), CObjectLinkDialog::kLinkTypeURL);
    EXPECT_TRUE(m_document->IsModified());
}

TEST_F(LinkDialogTest, TheSwitchesSetAndClearTheirFlags) {
    CQELObject* a = Box("a");
    a->SetLinkKind(0);
    a->SetLinkFlags(CQELObject::kLinkOn | CQELObject::kLinkWriteTitle);
    CQELDoc::SetCurrentObject(a);
    CObjectLinkDialog dialog;
    dialog.Open(m_document.get());
    CQELObject* copy = dialog.WorkingCopy();
    // What is expected in the copy after one click on one of the two boxes.
    struct Step {
        bool url; // else the title switch
        DWORD flags;
        int kind;
    };
    // The steps build on one another. From both flags on, the first click clears the link flag,
    // the second clears the title flag, the third sets the link flag again and the fourth the
    // title flag. Turning the link off leaves the kind alone; turning it on sets the URL kind,
    // which then stays.
    const Step steps[] = {
        {true, CQELObject::kLinkWriteTitle, 0},
        {false, 0, 0},
        // Ticked again, the link is a URL link.
        {true, CQELObject::kLinkOn, CObjectLinkDialog::kLinkTypeURL},
        {false, CQELObject::kLinkOn | CQELObject::kLinkWriteTitle, CObjectLinkDialog::kLinkTypeURL},
    };
    for (const Step& step : steps) {
        step.url ? dialog.ToggleLinkToURL() : dialog.ToggleIncludeTitle();
        EXPECT_EQ(copy->GetLinkFlags(), step.flags);
        EXPECT_EQ(copy->GetLinkKind(), step.kind);
    }
}

TEST_F(LinkDialogTest, TypingIsHeldTo131Characters) {
    CQELDoc::SetCurrentObject(Box("a"));
    CObjectLinkDialog dialog;
    dialog.Open(m_document.get());
    // With 200 characters typed, 69 are cut off in both fields.
    const std::string typed(200, 'q');
    dialog.TypeURL(typed.c_str());
    dialog.TypeTitle(typed.c_str());
    EXPECT_EQ(dialog.URL().GetLength(), CObjectLinkDialog::kTextLimit);
    EXPECT_EQ(dialog.Title().GetLength(), CObjectLinkDialog::kTextLimit);
    // The plain number pins the limit itself, and reading the copy shows that the cut text is what
    // gets stored, not just what is shown.
    EXPECT_EQ(std::string(dialog.WorkingCopy()->GetLink()).size(), 131u);
}

TEST_F(LinkDialogTest, TheApplyKeepsTheObjectsReferencedObject) {
    CQELObject* a = Box("a");
    CQELObject* target = Box("target");
    // The reference is set before the dialog opens, and the apply must hand over the typed link
    // without losing it.
    a->SetReferencedObject(target);
    CQELDoc::SetCurrentObject(a);
    CObjectLinkDialog dialog;
    dialog.Open(m_document.get());
    dialog.TypeURL("http://x.example");
    dialog.ApplyToObject();
    EXPECT_EQ(a->GetReferencedObject(), target);
}

TEST_F(LinkDialogTest, WithoutACurrentObjectTheCopyIsEditedAndNothingIsApplied) {
    CQELDoc::SetCurrentObject(nullptr);
    CObjectLinkDialog dialog;
    dialog.Open(m_document.get());
    // With no object to edit, the working copy stands in as the current one, so typing has
    // somewhere to go. The apply then has no object to write to and leaves the document
    // unmodified.
    EXPECT_EQ(dialog.Current(), dialog.WorkingCopy());
    dialog.TypeURL("http://x.example");
    dialog.ApplyToObject();
    EXPECT_FALSE(m_document->IsModified());
}

} // namespace
