// The action editor's rules over a recording window: the start's questions
// and pages, Delete's three counts, the held name, the page it writes back,
// the selection of several objects (its own "Selection" action, the shared
// settings, the write-back of what changed) and a sheet that follows the
// document's current object.
#include "app/editors/legacy/action/ActionSheet.h"
#include "document/QELDoc.h"
#include "model/components/QELAction.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/system/Profile.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/ModelTestSupport.h"
#include "support/RecordingWindows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Stands in for the sheet's real window, so the tests read what the sheet told its window instead
// of looking at a dialog. The title and the close code keep only the last call. A closed value of
// 0 means the sheet did not ask to be closed with a real code such as IDCANCEL.
class RecordingActionWindow : public CActionSheetWindow {
public:
    void SetSheetTitle(const char* text) override { title = text; }
    void RefreshActivePage() override { ++refreshes; }
    void FillNameList() override { ++fills; }
    void CloseSheet(int code) override { closed = code; }
    std::string title;
    int refreshes = 0;
    int fills = 0;
    int closed = 0;
};

// Holds what a sheet needs to open: scripted answers, a document with a page, and a recording
// window. The boxes, document and sheet sit behind pointers because several tests rebuild them
// between cases. The frame, view and window are plain members whose addresses stay the same
// throughout a test.
class ActionSheetTest : public ModelSettingsTest {
protected:
    void SetUp() override {
        ModelSettingsTest::SetUp();
        m_boxes = std::make_unique<CScriptedUserInterface>();
        m_document = std::make_unique<CQELDoc>();
        m_document->SetFrame(&m_frame);
        m_document->SetView(&m_view);
        ASSERT_TRUE(m_document->OnNewDocument());
        // Replaces only the low three bits of the layout word and keeps the rest. The layout is
        // static state of the model, so it is set here for each test rather than inherited from
        // the one before.
        CQELMain::SetLayoutWord((CQELMain::GetLayoutWord() & ~DWORD(0x7)) | DWORD(kLayoutBoth));
        CQELMain::SetGlobalTargetMode(kLayoutBoth);
        m_page = GetCurrentScene();
        m_document->SetCurrentScene(m_page);
    }
    void TearDown() override {
        // The sheet goes first because it was opened with raw pointers to the document and the
        // window. The base class tears down its own part last, after everything built on the model
        // has gone.
        m_sheet.reset();
        m_document.reset();
        m_boxes.reset();
        ModelSettingsTest::TearDown();
    }
    // Builds a 40 by 30 rectangle object and puts it on the current page. A null action is allowed
    // and gives an object that the editor has to ask about.
    CQELObject* Box(const char* name, int x, int y, CQELAction* action = nullptr) {
        auto* geometry = new CQELRect(40, 30);
        geometry->RecalcBounds();
        auto* object = new CQELObject();
        object->SetGeometry(geometry);
        object->SetName(name);
        object->SetAction(action);
        // Both layouts get the same position, so a test finds the object in one place whichever
        // block is read.
        for (CTransformBlock* block : {&object->GetDesktopBlock(), &object->GetMobileBlock()}) {
            block->pox = x;
            block->poy = y;
        }
        m_page->AddObject(object);
        return object;
    }
    // Constructing an action also enters it in the static registry, which is why callers may drop
    // the returned pointer and still find the action through GetAt.
    CQELAction* Action(const char* name, int32_t speed = 1000, DWORD delay = 0) {
        auto* action = new CQELAction();
        action->SetName(name);
        action->SetSpeed(speed);
        action->SetDelay(delay);
        return action;
    }
    // Returns the page the sheet starts on, or -1 when the user cancelled the start. The new sheet
    // is constructed before the assignment destroys the old one, so a caller that needs the old
    // one gone first must reset m_sheet itself.
    int Open(CQELObject* object, int startPage = -1, bool modal = true) {
        m_sheet = std::make_unique<CActionSheet>(object, startPage);
        return m_sheet->Open(m_document.get(), &m_window, modal);
    }
    // Collects every text shown since m_boxes was made, in order. A test that compares the whole
    // list therefore also proves that no other question came up.
    std::vector<std::string> Asked() const {
        std::vector<std::string> texts;
        for (const auto& question : m_boxes->Questions())
            texts.emplace_back(question.text.GetString());
        return texts;
    }
    // A temporary group of the boxes, selected as the mouse selects them.
    CQELObject* Select(std::initializer_list<CQELObject*> boxes) {
        // The first box replaces the selection and each later one is toggled by a click on its
        // centre. The boxes must stand apart so that a centre hits only its own box, and the list
        // must not be empty because its first entry is read at once.
        auto it = boxes.begin();
        m_document->SelectObject(*it, 1);
        for (++it; it != boxes.end(); ++it)
            m_document->ToggleObjectInSelection((*it)->GetCenter());
        return m_document->GetTemporaryGroup();
    }

    std::unique_ptr<CScriptedUserInterface> m_boxes;
    std::unique_ptr<CQELDoc> m_document;
    RecordingFrame m_frame;
    RecordingView m_view;
    RecordingActionWindow m_window;
    CQELScene* m_page = nullptr;
    std::unique_ptr<CActionSheet> m_sheet;
};

// The stored tab is 2 in every case, yet only "object, No" expects page 2. OK without an object
// gives 0 and Yes for an object gives 1, so the answer decides the page as well as the profile.
TEST_F(ActionSheetTest, TheStartAsksAndChoosesItsPage) {
    // A page of -1 stands for a cancelled start. A modal cancel also closes the window with
    // IDCANCEL, while a modeless one leaves closed at 0, so there the caller learns of it from the
    // return value and IsCancelled.
    struct Case {
        const char* what;
        bool object;
        bool actionBefore;
        std::vector<int> answers;
        bool modal;
        int page;
        std::vector<std::string> asked;
        int closed;
        bool cancelled;
    } cases[] = {
        {"no action yet, OK", false, false, {IDOK}, true, 0, {kAskCreateFirstAction}, 0, false},
        {"no action yet, Cancel",
         false,
         false,
         {IDCANCEL},
         true,
         -1,
         {kAskCreateFirstAction},
         IDCANCEL,
         true},
        {"no action yet, Cancel modeless",
         false,
         false,
         {IDCANCEL},
         false,
         -1,
         {kAskCreateFirstAction},
         0,
         true},
        {"object, Yes", true, true, {IDYES}, true, 1, {kAskCreateActionForObject}, 0, false},
        {"object, No", true, true, {IDNO}, true, 2, {kAskCreateActionForObject}, 0, false},
        {"object, Cancel",
         true,
         true,
         {IDCANCEL},
         true,
         -1,
         {kAskCreateActionForObject},
         IDCANCEL,
         true},
        {"object and no action, Yes then OK",
         true,
         false,
         {IDYES},
         true,
         1,
         {kAskCreateActionForObject},
         0,
         false},
    };
    for (const Case& c : cases) {
        // The old sheet must let go of its actions before the model is reset beneath it.
        m_sheet.reset();
        CQELMain::ResetModelForTests();
        m_document = std::make_unique<CQELDoc>();
        ASSERT_TRUE(m_document->OnNewDocument());
        m_page = GetCurrentScene();
        // Reset on its own line, because make_unique alone would build the second scripted
        // interface while the first one was still installed.
        m_boxes.reset();
        m_boxes = std::make_unique<CScriptedUserInterface>();
        // Assigning a fresh window puts the title, counters and close code back to their defaults,
        // so a code from the previous case cannot satisfy this one.
        m_window = RecordingActionWindow();
        WriteProfileInt("Settings", "ActionDlgTab", 2);
        if (c.actionBefore)
            Action("walk");
        CQELObject* box = c.object ? Box("box", 100, 100) : nullptr;
        // Answers are queued before Open because the questions come up inside it. The last case
        // queues a single Yes although no action exists: the object's question covers the
        // creation, and the first-action question is not asked as well.
        for (int answer : c.answers)
            m_boxes->QueueAnswer(answer);
        EXPECT_EQ(Open(box, -1, c.modal), c.page) << c.what;
        EXPECT_EQ(Asked(), c.asked) << c.what;
        EXPECT_EQ(m_window.closed, c.closed) << c.what;
        EXPECT_EQ(m_sheet->IsCancelled(), c.cancelled) << c.what;
        // A cancelled start has no page, so the working copy and the current action are checked
        // only where one was opened.
        if (c.page >= 0) {
            EXPECT_TRUE(m_sheet->HasWorkingCopy()) << c.what;
            EXPECT_EQ(m_sheet->Current(), CQELAction::GetAt(CQELAction::GetCount() - 1))
                << c.what << ": the last action";
        }
    }
}

TEST_F(ActionSheetTest, DeleteCountsTheActionsLeft) {
    // The registry holds one entry more than the actions made here. With three actions it counts 4
    // before the delete and 3 after it; with one action it counts 2 and then 1, and the sheet
    // closes because nothing is left to edit.
    struct Case {
        int actions;
        const char* asked;
        int closed;
        int left;
    } cases[] = {{1, kAskDeleteLastAction, IDCANCEL, 1}, {3, kAskDeleteAction, 0, 3}};
    for (const Case& c : cases) {
        m_sheet.reset();
        CQELMain::ResetModelForTests();
        m_document = std::make_unique<CQELDoc>();
        ASSERT_TRUE(m_document->OnNewDocument());
        m_boxes.reset();
        m_boxes = std::make_unique<CScriptedUserInterface>();
        m_window = RecordingActionWindow();
        for (int i = 0; i < c.actions; ++i)
            Action(("a" + std::to_string(i + 1)).c_str());
        Open(nullptr);
        m_sheet->ChooseEntry(0); // the first action
        m_boxes->QueueAnswer(IDOK);
        m_sheet->DeleteAction();
        // Only the last text counts here, since it is the one Delete raised.
        EXPECT_EQ(Asked().back(), c.asked);
        EXPECT_EQ(m_window.closed, c.closed);
        EXPECT_EQ(CQELAction::GetCount(), c.left);
        // While actions remain, the sheet stays open and moves to the last one in the registry,
        // not to the neighbour of the deleted first.
        if (c.closed == 0)
            EXPECT_EQ(m_sheet->Current(), CQELAction::GetAt(CQELAction::GetCount() - 1));
    }
    // Only the default element: nothing to delete.
    m_sheet.reset();
    CQELMain::ResetModelForTests();
    new CQELAction();
    // This sheet is never opened, so Delete has to reach its message without a working copy, a
    // document or a window. No answer is queued for it either.
    CActionSheet empty(nullptr, -1);
    empty.DeleteAction();
    EXPECT_EQ(Asked().back(), kNoMoreActions);
}

// The typed name lives in the sheet until Apply. A taken name is refused with a message and the
// action keeps its old one, after which another name can be typed and applied in the same sheet.
TEST_F(ActionSheetTest, TheNameIsHeldAndWrittenAtApplyUnlessTaken) {
    CQELAction* walk = Action("walk");
    Action("run");
    Open(Box("box", 100, 100, walk));
    // Sixteen characters are typed and the first nine are kept, with the spaces counted: "a very
    // lo".
    m_sheet->TypeName("a very long name");
    EXPECT_STREQ(m_sheet->NameText(), "a very lo") << "nine characters";
    EXPECT_STREQ(walk->GetName(), "walk") << "not yet";
    m_sheet->TypeName("run");
    m_sheet->ApplyChanges();
    EXPECT_STREQ(walk->GetName(), "walk");
    // The list holds just this message, so opening on an object that already has an action asked
    // nothing.
    EXPECT_EQ(Asked(), std::vector<std::string>{kNameInUseMessage});
    m_sheet->TypeName("stroll");
    m_sheet->ApplyChanges();
    EXPECT_STREQ(walk->GetName(), "stroll");
    EXPECT_TRUE(m_document->IsModified());
}

TEST_F(ActionSheetTest, OkWritesTheActivePageUnlessItIsTheFixedStartPage) {
    // A page is remembered unless it is the one the opener asked for. Start page 2 ending on 2
    // leaves the stored 7 alone, ending on 3 stores 3, and without a start page (-1) the active
    // page 2 is stored.
    struct Case {
        int startPage;
        int active;
        int written;
    } cases[] = {{2, 2, 7}, {2, 3, 3}, {-1, 2, 2}};
    for (const Case& c : cases) {
        m_sheet.reset();
        CQELAction* walk = Action("walk");
        Open(Box("box", 100, 100, walk), c.startPage);
        // Written after Open, so the 7 plays no part in choosing the start page. It matches no
        // active page in the table, which makes an untouched value easy to tell from a written
        // one.
        WriteProfileInt("Settings", "ActionDlgTab", 7);
        m_sheet->Ok(c.active);
        EXPECT_EQ(int(GetProfileInt("Settings", "ActionDlgTab", 0)), c.written) << c.startPage;
    }
}

TEST_F(ActionSheetTest, ASelectionEditsOnlyTheSharedSettingsAndLeavesNothingBehind) {
    // All three speeds are 1000 and the delays are 100, 200 and 300, which gives one shared
    // setting and one that differs.
    CQELObject* boxes[] = {Box("one", 60, 60, Action("a1", 1000, 100)),
                           Box("two", 200, 60, Action("a2", 1000, 200)),
                           Box("three", 340, 60, Action("a3", 1000, 300))};
    // The first member stands still, the second moves left: the motion is
    // not shared, so the first member's codes say nothing of the others.
    boxes[1]->GetAction()->SetMotionFlags(boxes[1]->GetAction()->GetMotionFlags() | 0x04);
    CQELAction* mine = Action("Selection"); // a user's own, never deleted
    CQELObject* group = Select({boxes[0], boxes[1], boxes[2]});
    ASSERT_NE(group, nullptr);
    // Counted after the group exists and before the sheet opens, so the comparison at the end
    // measures only what the sheet added and removed.
    const int actions = CQELAction::GetCount();
    Open(group);
    EXPECT_TRUE(m_sheet->IsMulti());
    EXPECT_EQ(m_window.title, "Action Editor - Selection  -  3 items");
    CQELAction* working = m_sheet->Working();
    // A mark on a field of the working copy means that the members share its value. An unmarked
    // field still holds some value, but it must not be shown or written as if it belonged to them
    // all.
    EXPECT_TRUE(working->GetFieldMarks() & CQELAction::kMarkSpeed) << "shared";
    EXPECT_FALSE(working->GetFieldMarks() & CQELAction::kMarkDelay) << "different";
    working->SetSpeed(2500);
    m_sheet->ApplyChanges();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(boxes[i]->GetAction()->GetSpeed(), 2500) << i;
        // Each member keeps its own delay of 100, 200 or 300. Writing back the whole working copy
        // instead of its changes would make them equal.
        EXPECT_EQ(boxes[i]->GetAction()->GetDelay(), DWORD(100 * (i + 1))) << i;
        // No member is forced to be timed in seconds.
        EXPECT_EQ(boxes[i]->GetAction()->GetTimingFlags() & CQELAction::kTimedInSeconds, 0u);
    }
    m_sheet.reset();
    // The sheet's own action is removed when the sheet is destroyed, so the count is right only
    // after the reset above. The user's action has the same name, so the removal cannot go by
    // name.
    EXPECT_EQ(CQELAction::GetCount(), actions) << "the sheet's own Selection action went";
    EXPECT_STREQ(mine->GetName(), "Selection");
    // The group must not keep a pointer to the action that has just been deleted.
    EXPECT_EQ(group->GetAction(), nullptr);
}

TEST_F(ActionSheetTest, AFollowingSheetTakesTheActionTheGroupOrNothing) {
    CQELObject* walker = Box("walker", 60, 60, Action("walk"));
    CQELObject* other = Box("other", 200, 60, Action("run"));
    CQELObject* plain = Box("plain", 340, 60);
    // The selection is made before Open because a sheet opened without an object takes its action
    // from it. "run" is the later action, so finding "walk" shows that the selection decided and
    // not the registry's order.
    m_document->SelectObject(walker, 1);
    Open(nullptr);
    EXPECT_EQ(m_sheet->Current(), walker->GetAction());
    EXPECT_EQ(m_window.title, "Action Editor - walk");

    CQELObject* group = Select({walker, other});
    // An open sheet can change from one action to a whole group. It then works on the sheet's own
    // selection action, not on the action of either member.
    m_sheet->SetObject(group);
    EXPECT_TRUE(m_sheet->IsMulti());
    EXPECT_STREQ(m_sheet->Current()->GetName(), kSelectionActionName);

    m_document->SelectObject(plain, 1);
    m_sheet->SetObject(plain);
    EXPECT_FALSE(m_sheet->IsMulti());
    EXPECT_FALSE(m_sheet->HasWorkingCopy()) << "no action: the pages are off";
    EXPECT_EQ(m_window.title, "Action Editor- No Action");
    // The object was passed in but is not kept, because without an action there is nothing on it
    // to edit.
    EXPECT_EQ(m_sheet->Object(), nullptr);
}

TEST_F(ActionSheetTest, ApplyTimesAMotionWithoutPathLengthInSeconds) {
    CQELAction* walk = Action("walk");
    // Clears the low 16 bits of the motion flags before setting 0x10, so no other motion in that
    // half can influence the result. The upper half stays as it was.
    walk->SetMotionFlags((walk->GetMotionFlags() & ~0xFFFFu) | 0x10);
    Open(Box("box", 100, 100, walk));
    // Nothing was edited, so the timing change checked below comes from Apply itself.
    m_sheet->ApplyChanges();
    EXPECT_TRUE(walk->HasOption(CQELAction::kTimedInSeconds));
    // The mark is checked as well as the option, because marks tell which settings of an action
    // count as set.
    EXPECT_TRUE(walk->GetTimingFlagMarks() & CQELAction::kTimedInSeconds);
}

} // namespace
