// The behaviour editor's rules over a recording window: the start's
// questions and pages, the page it writes back, Delete's three counts, the
// held name and the commit that OK makes; then each page's editor over the
// working copy: the condition pages' bits, time and value, the action
// boxes, the link choices, the formula and the metamorph's target list.
#include "app/editors/legacy/behaviour/BehaviourSheet.h"
#include "app/editors/legacy/behaviour/BehaviourPages.h"
#include "document/QELDoc.h"
#include "model/components/QELEvent.h"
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

// Takes the place of the sheet's window and remembers what it was told. Only the last title and
// close code are kept, so a test that needs a fresh reading has to start with a new window.
class RecordingBehaviourWindow : public CBehaviourSheetWindow {
public:
    void SetSheetTitle(const char* text) override { title = text; }
    void FillLists() override { ++fills; }
    void RefreshActivePage() override { ++refreshes; }
    void CloseSheet(int code) override { closed = code; }
    std::string title;
    int fills = 0;
    int refreshes = 0;
    int closed = 0;
};

// Gives each test a document, a page, scripted answers and a recording window, all built by
// Restart so that table tests can begin every case from the same state.
class BehaviourSheetTest : public ModelSettingsTest {
protected:
    void SetUp() override {
        ModelSettingsTest::SetUp();
        Restart();
    }
    void TearDown() override {
        // The sheet was opened with a raw pointer to the document, so it is released before it.
        m_sheet.reset();
        m_document.reset();
        m_boxes.reset();
        ModelSettingsTest::TearDown();
    }
    // Rebuilds everything in dependency order: the sheet goes first, then the document, then the
    // model they both worked on. Objects and behaviours from before must not be used after this
    // call, which is why the loops create theirs afterwards.
    void Restart() {
        m_sheet.reset();
        m_document.reset();
        CQELMain::ResetModelForTests();
        // One scripted interface at a time: the old one goes first.
        m_boxes.reset();
        m_boxes = std::make_unique<CScriptedUserInterface>();
        m_document = std::make_unique<CQELDoc>();
        m_document->SetFrame(&m_frame);
        m_document->SetView(&m_view);
        ASSERT_TRUE(m_document->OnNewDocument());
        m_page = GetCurrentScene();
        m_document->SetCurrentScene(m_page);
        // Clears the recorded title, counters and close code. The window keeps its address, so
        // nothing that refers to it has to change.
        m_window = RecordingBehaviourWindow();
    }
    // Puts a named object on the current page. Without a behaviour it is the case where the sheet
    // has to ask whether to create one.
    CQELObject* Box(const char* name, CQELEvent* behaviour = nullptr) {
        auto* geometry = new CQELRect(40, 30);
        geometry->RecalcBounds();
        auto* object = new CQELObject();
        object->SetGeometry(geometry);
        object->SetName(name);
        object->SetEvent(behaviour);
        m_page->AddObject(object);
        return object;
    }
    // The constructor enters the behaviour in the static registry, so a caller can ignore the
    // pointer and still reach it through GetAt.
    CQELEvent* Behaviour(const char* name) {
        auto* behaviour = new CQELEvent();
        behaviour->SetName(name);
        return behaviour;
    }
    // Returns the start page, or -1 after a cancel. A startPage of -1 means that the opener asks
    // for none, and the stored tab may then count.
    int Open(CQELObject* object, int startPage = -1) {
        m_sheet = std::make_unique<CBehaviourSheet>(object, startPage);
        return m_sheet->Open(m_document.get(), &m_window);
    }
    // Returns every text since the last Restart, in order. Comparing the whole list also shows
    // that nothing else was asked.
    std::vector<std::string> Asked() const {
        std::vector<std::string> texts;
        for (const auto& question : m_boxes->Questions())
            texts.emplace_back(question.text.GetString());
        return texts;
    }

    std::unique_ptr<CScriptedUserInterface> m_boxes;
    std::unique_ptr<CQELDoc> m_document;
    RecordingFrame m_frame;
    RecordingView m_view;
    RecordingBehaviourWindow m_window;
    CQELScene* m_page = nullptr;
    std::unique_ptr<CBehaviourSheet> m_sheet;
};

TEST_F(BehaviourSheetTest, TheStartAsksAndChoosesItsPage) {
    // Three situations decide which question comes first: no object, an object with a behaviour,
    // and an object that has none yet.
    enum Object { kNone, kWithBehaviour, kWithout };
    struct Case {
        const char* what;
        Object object;
        bool behaviourBefore;
        // The opener's page wins over the stored tab: 5 beats 3. One out of range gives page 0 and
        // does not fall back to the stored 3.
        int startPage;
        // The tab found in the profile. 3 is used as it is, while 9 and -3 lead to page 0, so a
        // damaged setting cannot select a page that does not exist.
        int stored;
        // Answers are used up in order. In the last case No declines a behaviour for the object,
        // but as none exists at all, the first-behaviour question follows and needs its own OK.
        std::vector<int> answers;
        int page;
        std::vector<std::string> asked;
        int closed;
    } cases[] = {
        {"stored 3 opens Links", kWithBehaviour, true, -1, 3, {}, 3, {}, 0},
        {"stored 9 is out of range", kWithBehaviour, true, -1, 9, {}, 0, {}, 0},
        {"stored -3 is out of range", kWithBehaviour, true, -1, -3, {}, 0, {}, 0},
        {"the opener's page counts", kWithBehaviour, true, 5, 3, {}, 5, {}, 0},
        {"the opener's page out of range", kWithBehaviour, true, 7, 3, {}, 0, {}, 0},
        {"no object opens Selection", kNone, true, 4, 3, {}, 0, {}, 0},
        {"an object without one, Yes",
         kWithout,
         true,
         -1,
         3,
         {IDYES},
         1,
         {kAskCreateBehaviourForObject},
         0},
        {"an object without one, No",
         kWithout,
         true,
         -1,
         3,
         {IDNO},
         0,
         {kAskCreateBehaviourForObject},
         0},
        {"an object without one, Cancel",
         kWithout,
         true,
         -1,
         3,
         {IDCANCEL},
         -1,
         {kAskCreateBehaviourForObject},
         IDCANCEL},
        {"none yet, no object, OK", kNone, false, -1, 3, {IDOK}, 0, {kAskCreateFirstBehaviour}, 0},
        {"none yet, no object, Cancel",
         kNone,
         false,
         -1,
         3,
         {IDCANCEL},
         -1,
         {kAskCreateFirstBehaviour},
         IDCANCEL},
        {"none yet, an object, No then OK",
         kWithout,
         false,
         -1,
         3,
         {IDNO, IDOK},
         0,
         {kAskCreateBehaviourForObject, kAskCreateFirstBehaviour},
         0},
    };
    for (const Case& c : cases) {
        Restart();
        // Must come after Restart and before Open, since the tab is read while the sheet starts.
        WriteProfileInt("Settings", "EventDlgTab", c.stored);
        CQELEvent* before = c.behaviourBefore ? Behaviour("walk") : nullptr;
        // The cases with kWithBehaviour all set behaviourBefore, so "before" is not null where it
        // is attached.
        CQELObject* object = c.object == kNone            ? nullptr
                             : c.object == kWithBehaviour ? Box("box", before)
                                                          : Box("box");
        for (int answer : c.answers)
            m_boxes->QueueAnswer(answer);
        EXPECT_EQ(Open(object, c.startPage), c.page) << c.what;
        EXPECT_EQ(Asked(), c.asked) << c.what;
        EXPECT_EQ(m_window.closed, c.closed) << c.what;
        // After a cancel there is no current behaviour, and the checks below would read its name.
        if (c.page < 0)
            continue;
        if (c.object == kWithBehaviour)
            EXPECT_EQ(m_sheet->Current(), before) << c.what;
        // Only Yes attaches the new behaviour to the object and makes it the document's current
        // one. With No, the sheet opens on a behaviour the object does not have.
        if (c.object == kWithout && c.answers[0] == IDYES) {
            EXPECT_EQ(object->GetEvent(), m_sheet->Current()) << c.what << ": attached";
            EXPECT_EQ(m_document->GetCurrentEvent(), m_sheet->Current()) << c.what;
        }
        EXPECT_EQ(m_window.title, std::string("Behavior Editor - ") + m_sheet->Current()->GetName())
            << c.what;
    }
}

TEST_F(BehaviourSheetTest, ANewBehaviourHasTheDefaultActionsAndLink) {
    // A single OK answers the first-behaviour question, which comes up because there is neither an
    // object nor a behaviour.
    m_boxes->QueueAnswer(IDOK);
    ASSERT_EQ(Open(nullptr), 0);
    CQELEvent* created = m_sheet->Current();
    ASSERT_NE(created, nullptr);
    EXPECT_STREQ(created->GetName(), "bhv1");
    // Both action words are compared in full, so a default bit added or lost in either fails here.
    EXPECT_EQ(created->GetTriggeredActions(), 0xEu);
    EXPECT_EQ(created->GetResetActions(), 0xC000000Au);
    EXPECT_STREQ(created->GetLinkText(), "http://www");
    EXPECT_TRUE(m_document->IsModified());
}

TEST_F(BehaviourSheetTest, OkWritesTheTabUnlessTheFixedStartPageIsActive) {
    // The stored tab is 6 before OK. A start page of 2 that is still active leaves the 6. Moving
    // on to 4 stores 4, and without a start page the active page is always stored, page 0
    // included.
    struct Case {
        int startPage;
        int active;
        int stored;
    } cases[] = {{2, 2, 6}, {2, 4, 4}, {-1, 2, 2}, {-1, 0, 0}};
    for (const Case& c : cases) {
        Restart();
        WriteProfileInt("Settings", "EventDlgTab", 6);
        Box("box", Behaviour("walk"));
        // The first box made after Restart has index 1, so this is the object created just above.
        Open(CQELObject::GetAt(1), c.startPage);
        m_sheet->Ok(c.active);
        // The fallback -9 is returned when the setting is missing, so the case that expects 0
        // proves that a 0 was really written.
        EXPECT_EQ(GetProfileInt("Settings", "EventDlgTab", -9), c.stored)
            << c.startPage << " ending on " << c.active;
    }
}

// Edits go to the working copy and reach the behaviour only at OK. Settings and name are committed
// separately: a name already in use blocks the name alone, and the settings are still written.
TEST_F(BehaviourSheetTest, OkCommitsTheWorkingCopyAndAClashingNameIsRefused) {
    CQELEvent* first = Behaviour("first");
    CQELEvent* second = Behaviour("second");
    Box("box", second);
    Open(CQELObject::GetAt(1));
    m_sheet->Working()->SetTriggeredActions(0x8008);
    m_sheet->TypeName("first");
    m_sheet->Ok(1);
    EXPECT_EQ(second->GetTriggeredActions(), 0x8008u) << "the settings are committed";
    EXPECT_STREQ(second->GetName(), "second") << "the clash keeps the name";
    EXPECT_EQ(Asked(), std::vector<std::string>{kNameInUseMessage});
    EXPECT_STREQ(first->GetName(), "first");

    // Twelve characters are typed and nine are kept. The ninth is a space, and it is stored like
    // the others.
    m_sheet->TypeName("a twelve chr");
    EXPECT_EQ(std::string(m_sheet->NameText()), "a twelve ");
    // The same sheet commits a second time, so the refused name has not spoilt the working copy.
    m_sheet->Ok(1);
    EXPECT_STREQ(second->GetName(), "a twelve ");
}

TEST_F(BehaviourSheetTest, ChoosingAnEntryCommitsThenLoadsTheChosenOne) {
    CQELEvent* first = Behaviour("first");
    CQELEvent* second = Behaviour("second");
    Box("box", second);
    Open(CQELObject::GetAt(1));
    // The list leaves out the registry's entry 0, so list entry n is behaviour n + 1. That is why
    // choosing entry 0 below leads to "first".
    EXPECT_EQ(CBehaviourSheet::NameEntries(), (std::vector<CString>{"first", "second"}));
    m_sheet->TypeName("SECOND");
    EXPECT_EQ(m_sheet->SelectedEntry(), 1) << "ignoring case";
    m_sheet->Working()->SetResetActions(0x10);
    // Leaving a behaviour commits it first, both the settings and the held name. "SECOND" is
    // accepted although it equals the old name apart from case, because a behaviour does not clash
    // with itself.
    m_sheet->ChooseEntry(0);
    EXPECT_EQ(second->GetResetActions(), 0x10u);
    EXPECT_STREQ(second->GetName(), "SECOND");
    EXPECT_EQ(m_sheet->Current(), first);
    // The working copy now holds the chosen behaviour's settings. Had the 0x10 stayed in it, the
    // next commit would put it into "first".
    EXPECT_EQ(m_sheet->Working()->GetResetActions(), first->GetResetActions());
}

TEST_F(BehaviourSheetTest, DeleteCountsTheBehavioursLeft) {
    // The count includes the working copy. Three behaviours make 4, so OK leaves 3 and Cancel
    // leaves 4. One behaviour makes 2, so OK leaves 1 and Cancel leaves 2.
    struct Case {
        int behaviours;
        int answer;
        const char* asked;
        int closed;
        int left;
    } cases[] = {
        {3, IDOK, kAskDeleteBehaviour, 0, 3},
        {3, IDCANCEL, kAskDeleteBehaviour, 0, 4},
        {1, IDOK, kAskDeleteLastBehaviour, IDCANCEL, 1},
        {1, IDCANCEL, kAskDeleteLastBehaviour, 0, 2},
    };
    for (const Case& c : cases) {
        Restart();
        for (int i = 0; i < c.behaviours; ++i)
            Behaviour(("b" + std::to_string(i)).c_str());
        Open(nullptr);
        // Queued after Open, because this answer belongs to Delete's question and not to the
        // start.
        m_boxes->QueueAnswer(c.answer);
        m_sheet->DeleteBehavior();
        EXPECT_EQ(Asked(), std::vector<std::string>{c.asked}) << c.behaviours;
        // Only deleting the last behaviour closes the sheet. A cancelled delete leaves it open
        // whatever the count.
        EXPECT_EQ(m_window.closed, c.closed) << c.behaviours;
        EXPECT_EQ(CQELEvent::GetCount(), c.left) << c.behaviours;
        // Holds after a cancel too, since a sheet opened without an object begins on the last
        // behaviour. With 1 left only the working copy remains, and there is no behaviour to
        // compare.
        if (c.left > 1)
            EXPECT_EQ(m_sheet->Current(), CQELEvent::GetAt(CQELEvent::GetCount() - 1));
    }
    // Only the working copy left: nothing to delete, and the sheet ends.
    Restart();
    Behaviour("only");
    Open(nullptr);
    m_boxes->QueueAnswer(IDOK);
    m_sheet->DeleteBehavior();
    // The second Delete finds no behaviour. It shows a message in place of a question, and this
    // answer is for that box.
    m_boxes->QueueAnswer(IDOK);
    m_sheet->DeleteBehavior();
    EXPECT_EQ(Asked().back(), kNoMoreBehaviours);
    EXPECT_EQ(m_window.closed, IDCANCEL);
}

TEST_F(BehaviourSheetTest, CreateCommitsAndDoesNotAttach) {
    CQELEvent* first = Behaviour("first");
    CQELObject* box = Box("box", first);
    Open(box);
    // An unsaved edit in the working copy. Creating a behaviour loads the new one over it, so the
    // edit is lost unless it is committed first.
    m_sheet->Working()->SetResetActions(0x4);
    m_boxes->QueueAnswer(IDYES);
    m_sheet->CreateBehavior();
    EXPECT_EQ(first->GetResetActions(), 0x4u);
    EXPECT_NE(m_sheet->Current(), first);
    // Unlike a Yes at the start, the Create button leaves the object with the behaviour it had.
    EXPECT_EQ(box->GetEvent(), first);
    EXPECT_EQ(Asked(), std::vector<std::string>{kAskCreateBehaviour});
}

TEST_F(BehaviourSheetTest, ACreateAfterAClashingNameShowsTheClashAndCreatesAllTheSame) {
    Behaviour("first");
    CQELEvent* second = Behaviour("second");
    Box("box", second);
    Open(CQELObject::GetAt(1));
    m_sheet->TypeName("first");
    // One answer is queued for the create question. The clash message follows it, because the old
    // behaviour is committed only after the user has agreed.
    m_boxes->QueueAnswer(IDYES);
    m_sheet->CreateBehavior();
    EXPECT_EQ(Asked(), (std::vector<std::string>{kAskCreateBehaviour, kNameInUseMessage}));
    EXPECT_STREQ(second->GetName(), "second");
    // The four are the working copy, "first", "second" and the new one, which therefore has index
    // 3.
    EXPECT_EQ(CQELEvent::GetCount(), 4);
    EXPECT_EQ(m_sheet->Current(), CQELEvent::GetAt(3));
    // The refused text must not stay in the name box, or the next commit would try to give it to
    // the new behaviour.
    EXPECT_EQ(std::string(m_sheet->NameText()), m_sheet->Current()->GetName());
}

TEST_F(BehaviourSheetTest, AssignedAndListedObjectsSkipDeletedOnes) {
    CQELEvent* walk = Behaviour("walk");
    Box("one", walk);
    CQELObject* gone = Box("gone", walk);
    // A deleted object stays in the registry with its behaviour still attached, so each list has
    // to test the flag itself.
    gone->SetDeleted(1);
    Box("other");
    Open(CQELObject::GetAt(1));
    // Compares two lists: the objects that use the current behaviour, and all objects that can be
    // picked. "other" has no behaviour and so appears only in the second.
    EXPECT_EQ(m_sheet->AssignedObjects(), std::vector<CString>{"one"});
    EXPECT_EQ(ObjectNames(ListableObjects()), (std::vector<CString>{"one", "other"}));
}

// ---- The condition pages ----------------------------------------------------

TEST(ConditionEditorTest, TimeAndValueAsTypedAndSpun) {
    // These tests use no fixture, so they reset the static model themselves, both on entry and at
    // the end.
    CQELMain::ResetModelForTests();
    auto* behaviour = new CQELEvent();
    struct Case {
        const char* what;
        DWORD storedTime;
        const char* typed; // null: a spin step instead
        // One spin step is 500 ms, or 50 stored units. 20 + 50 gives 70, shown as 700, while 20 -
        // 50 stops at 0 and does not wrap round in the unsigned field.
        int step;
        // Stored in hundredths of a second. Typing 1234 ms stores 123 and drops the last digit,
        // and "99.9" is first cut to 99 and then stored as 9.
        DWORD time;
        // The box keeps the milliseconds as typed until the next Load. That is why 1234 is shown
        // after typing, but a stored 123 loads as 1230.
        int32_t shownMs;
    } cases[] = {
        {"stored 123 shows 1230", 123, nullptr, 0, 123, 1230},
        {"1234 typed stores 123", 0, "1234", 0, 123, 1234},
        {"a fraction is truncated", 0, "99.9", 0, 9, 99},
        {"an empty box keeps the time", 50, "", 0, 50, 500},
        {"up 500 ms", 20, nullptr, 1, 70, 700},
        {"down from 200 ms stops at 0", 20, nullptr, -1, 0, 0},
        {"down from 800 ms", 80, nullptr, -1, 30, 300},
    };
    // The trigger and the reset page share one editor class, and the flag picks the condition it
    // works on. Each case runs for both.
    for (bool reset : {false, true}) {
        for (const Case& c : cases) {
            CQELEvent::Condition fields;
            fields.time = c.storedTime;
            reset ? behaviour->SetReset(fields) : behaviour->SetTrigger(fields);
            CConditionEditor editor(behaviour, reset);
            editor.Load();
            if (c.typed)
                editor.TypeTime(c.typed);
            else
                editor.SpinTime(c.step);
            const CQELEvent::Condition& after =
                reset ? behaviour->GetReset() : behaviour->GetTrigger();
            EXPECT_EQ(after.time, c.time) << c.what;
            EXPECT_EQ(editor.TimeMs(), c.shownMs) << c.what;
            const CQELEvent::Condition& other =
                reset ? behaviour->GetTrigger() : behaviour->GetReset();
            (void)other;
        }
    }
    // The value spinner has no floor.
    CConditionEditor editor(behaviour, false);
    behaviour->SetTrigger(CQELEvent::Condition{});
    editor.Load();
    // Two steps down from 0 give -2. The field is unsigned, so the test casts it back to a signed
    // number to compare.
    editor.SpinValue(-1);
    editor.SpinValue(-1);
    EXPECT_EQ(int32_t(behaviour->GetTrigger().value), -2);
    EXPECT_EQ(editor.Value(), -2);
    editor.TypeValue("5");
    EXPECT_EQ(behaviour->GetTrigger().value, 5u);
    CQELMain::ResetModelForTests();
}

TEST(ConditionEditorTest, EachBoxOwnsItsBitInItsOwnWord) {
    CQELMain::ResetModelForTests();
    auto* behaviour = new CQELEvent();
    // The key condition is not in this list because TypeKey sets it together with its character.
    // It is covered at the end of the test.
    const DWORD bits[] = {CQELEvent::kConditionAtTime,       CQELEvent::kConditionMouseButton,
                          CQELEvent::kConditionMouseOver,    CQELEvent::kConditionObjectEnters,
                          CQELEvent::kConditionObjectLeaves, CQELEvent::kConditionValueLess,
                          CQELEvent::kConditionValueEqual,   CQELEvent::kConditionValueGreater,
                          CQELEvent::kConditionPathEnd,      CQELEvent::kConditionAll};
    for (bool reset : {false, true}) {
        for (DWORD bit : bits) {
            // Both conditions are emptied each time, so the word being edited must equal exactly
            // one bit and the other word must stay 0.
            behaviour->SetTrigger(CQELEvent::Condition{});
            behaviour->SetReset(CQELEvent::Condition{});
            CConditionEditor editor(behaviour, reset);
            editor.Load();
            // Three of the boxes are switched with ToggleMember, which takes no state, and the
            // others with SetBit. A second toggle must therefore clear what the first one set.
            const bool toggled = bit == CQELEvent::kConditionMouseButton ||
                                 bit == CQELEvent::kConditionMouseOver ||
                                 bit == CQELEvent::kConditionAll;
            toggled ? editor.ToggleMember(bit) : editor.SetBit(bit, true);
            const DWORD own =
                reset ? behaviour->GetResetConditions() : behaviour->GetTriggerConditions();
            const DWORD other =
                reset ? behaviour->GetTriggerConditions() : behaviour->GetResetConditions();
            EXPECT_EQ(own, bit) << std::hex << bit;
            EXPECT_EQ(other, 0u) << std::hex << bit;
            toggled ? editor.ToggleMember(bit) : editor.SetBit(bit, false);
            EXPECT_EQ(reset ? behaviour->GetResetConditions() : behaviour->GetTriggerConditions(),
                      0u);
        }
    }
    // The comparisons combine; the value box stays enabled while any is set.
    CConditionEditor editor(behaviour, false);
    // Less and greater can be set together. Taking one away leaves the value box enabled for the
    // other, so the enabling has to look at all comparisons and not just the one clicked.
    editor.SetBit(CQELEvent::kConditionValueLess, true);
    editor.SetBit(CQELEvent::kConditionValueGreater, true);
    EXPECT_TRUE(editor.ValueEnabled());
    editor.SetBit(CQELEvent::kConditionValueLess, false);
    EXPECT_TRUE(editor.ValueEnabled());
    editor.SetBit(CQELEvent::kConditionValueGreater, false);
    EXPECT_FALSE(editor.ValueEnabled());
    // The key: the first character; an empty box clears the bit only.
    editor.TypeKey("ab");
    EXPECT_EQ(behaviour->GetTrigger().key, 'a');
    EXPECT_EQ(std::string(editor.KeyText()), "a");
    // Emptying the box clears the condition's bit but leaves the stored character at 'a'. KeyText
    // goes by the bit, so it shows nothing although the key is still there.
    editor.TypeKey("");
    EXPECT_EQ(behaviour->GetTriggerConditions() & CQELEvent::kConditionKey, 0u);
    EXPECT_EQ(behaviour->GetTrigger().key, 'a');
    EXPECT_EQ(std::string(editor.KeyText()), "");
    CQELMain::ResetModelForTests();
}

// ---- Actions and Links ------------------------------------------------------

TEST(ActionsEditorTest, EachBoxRewritesItsBitAndAnimatePassesThrough) {
    CQELMain::ResetModelForTests();
    auto* behaviour = new CQELEvent();
    // Each box is clicked in turn on a behaviour that starts with the same bits, so the expected
    // words follow from the clicked box alone.
    for (const ActionBox& clicked : kActionBoxes) {
        if (clicked.bit == CQELEvent::kActionAnimate)
            continue;
        // Animate set in both words, the Formula's bit 0x2000 set too.
        behaviour->SetTriggeredActions(0x2002);
        // The reset word starts without 0x2000, so a bit carried over from the triggered word
        // would show up.
        behaviour->SetResetActions(0x2);
        CActionsEditor editor(behaviour);
        // The editor rebuilds the words by asking for the state of each box by id. The callback
        // answers as the page would: on for the clicked box, the present bit for the others, and
        // off for an id that is not in the table.
        editor.RewriteFromBoxes([&](int id) {
            for (const ActionBox& box : kActionBoxes) {
                if (box.id == id)
                    return id == clicked.id || editor.HasBit(box.reset, box.bit);
            }
            return false;
        });
        // The clicked bit is added to one word only, chosen by the box's reset flag. The starting
        // bits 0x2002 and 0x2 must come through, so the rewrite may touch only bits that have a
        // box.
        const DWORD triggered = 0x2002 | (clicked.reset ? 0 : clicked.bit);
        const DWORD reset = 0x2 | (clicked.reset ? clicked.bit : 0);
        EXPECT_EQ(behaviour->GetTriggeredActions(), triggered) << clicked.id;
        EXPECT_EQ(behaviour->GetResetActions(), reset) << clicked.id;
    }
    CActionsEditor editor(behaviour);
    behaviour->SetTriggeredActions(0);
    behaviour->SetResetActions(0);
    for (const ActionObjectBox& box : kActionObjectBoxes) {
        // The check box alone enables its list. An object need not be chosen first, and until then
        // the list reports null.
        editor.SetObjectBit(box.box, true);
        EXPECT_TRUE(editor.ComboEnabled(box.combo)) << box.combo;
        EXPECT_EQ(editor.ComboObject(box.combo), nullptr) << "no object chosen yet";
    }
    // Both words end at 0xA0, which is 0x80 and 0x20, so these boxes set the same two bits in each
    // word.
    EXPECT_EQ(behaviour->GetTriggeredActions(), 0xA0u);
    EXPECT_EQ(behaviour->GetResetActions(), 0xA0u);
    CQELMain::ResetModelForTests();
}

TEST(LinksEditorTest, TheRadiosMoveTwoBitsAndTheUrlIsKeptAsTyped) {
    CQELMain::ResetModelForTests();
    auto* behaviour = new CQELEvent();
    auto* page = new CQELScene();
    // An unrelated bit that has to survive every radio choice.
    behaviour->SetTriggeredActions(0x8);
    CLinksEditor editor(behaviour);
    editor.ChoosePage(page);
    // Page adds 0x4000 to the 0x8 and URL adds 0x8000, while None removes whichever was set. The
    // page and the URL text stay stored behind the bits, so switching back needs no new input.
    struct Case {
        int radio;
        DWORD actions;
    } cases[] = {{CLinksEditor::kPage, 0x4008},
                 {CLinksEditor::kNone, 0x8},
                 {CLinksEditor::kUrl, 0x8008},
                 {CLinksEditor::kNone, 0x8}};
    for (const Case& c : cases) {
        editor.ChooseRadio(c.radio);
        EXPECT_EQ(behaviour->GetTriggeredActions(), c.actions) << c.radio;
        EXPECT_EQ(editor.RadioChoice(), c.radio);
        EXPECT_EQ(behaviour->GetPageLink(), page) << "the page stays";
        EXPECT_STREQ(behaviour->GetLinkText(), "http://www") << "the URL stays";
    }
    // The rows build on each other: the empty text in the second row keeps what the first one
    // stored. A quotation mark passes through unchanged, and 2000 characters are cut to 1279.
    const struct {
        std::string typed;
        std::string stored;
    } urls[] = {
        {"http://example.org/a\"b", "http://example.org/a\"b"},
        {"", "http://example.org/a\"b"},
        {std::string(2000, 'x'), std::string(1279, 'x')},
    };
    for (const auto& url : urls) {
        editor.LeaveUrlBox(url.typed.c_str());
        EXPECT_EQ(std::string(behaviour->GetLinkText()), url.stored);
    }
    CQELMain::ResetModelForTests();
}

// ---- Formula and Metamorph --------------------------------------------------

TEST_F(BehaviourSheetTest, TheFormulaShowsTheValueOfTheOneObjectThatUsesIt) {
    CQELEvent* walk = Behaviour("walk");
    // With two users the text is "multiple values" even though both hold 7, so it is the number of
    // users that decides and not a comparison of their values.
    struct Case {
        int users;
        const char* text;
    } cases[] = {{0, "no object"}, {1, "7"}, {2, "multiple values"}};
    for (const Case& c : cases) {
        // Boxes from earlier cases stay on the page, so all of them are detached first. Otherwise
        // the case with two users would count three.
        for (int i = 1; i < CQELObject::GetCount(); ++i)
            CQELObject::GetAt(i)->SetEvent(nullptr);
        for (int i = 0; i < c.users; ++i) {
            CQELObject* box = Box("user", walk);
            box->SetInitialValue(7);
        }
        // The editor takes two behaviours, and here both are the same one, so its edits can be
        // read straight from "walk".
        CFormulaEditor editor(walk, walk);
        editor.Load();
        EXPECT_EQ(std::string(editor.CurrentValueText()), c.text) << c.users;
    }
    CFormulaEditor editor(walk, walk);
    editor.Load();
    editor.ClickApply(true);
    editor.ToggleRow(CFormulaEditor::kGet);
    editor.ToggleRow(CFormulaEditor::kSend);
    // The operators go in as list positions, and each row has its own parameter. Three different
    // numbers, 4, 1 and 3, make a mix-up between rows visible.
    editor.ChooseOperator(CFormulaEditor::kApply, 4);
    editor.ChooseOperator(CFormulaEditor::kGet, 1);
    editor.ChooseOperator(CFormulaEditor::kSend, 3);
    editor.TypeOperand("12");
    // The mask 0x2A00 is 0x2000, 0x800 and 0x200, one bit for each of the three rows. The default
    // action bits outside it are ignored.
    EXPECT_EQ(walk->GetTriggeredActions() & 0x2A00u, 0x2A00u);
    EXPECT_EQ(walk->GetParameter(CQELEvent::kApplyOperator), 4);
    EXPECT_EQ(walk->GetParameter(CQELEvent::kGetValueOperator), 1);
    EXPECT_EQ(walk->GetParameter(CQELEvent::kSendResultOperator), 3);
    EXPECT_EQ(walk->GetParameter(CQELEvent::kApplyOperand), 12);
}

TEST_F(BehaviourSheetTest, IncludeAndRemoveMatchTheObjectNotANamePrefix) {
    CQELEvent* walk = Behaviour("walk");
    CQELObject* box = Box("Box");
    CQELObject* box2 = Box("Box2");
    CMetamorphEditor editor(walk);
    editor.Load();
    // The steps run on one list, and each starts from what the previous one left. Including an
    // object twice and removing one that is not there must both leave the list as it is.
    struct Step {
        const char* what;
        CQELObject* picked;
        bool include;
        std::vector<CString> targets;
    } steps[] = {
        {"Box2 first", box2, true, {"Box2"}},
        {"then Box, whose name begins Box2's", box, true, {"Box2", "Box"}},
        {"Box again", box, true, {"Box2", "Box"}},
        {"Remove Box leaves Box2", box, false, {"Box2"}},
        {"Remove Box again", box, false, {"Box2"}},
    };
    for (const Step& step : steps) {
        editor.PickObject(step.picked);
        // Include returns a result and Remove does not, so the cast to void gives both branches of
        // the conditional the same type.
        step.include ? (void)editor.Include() : editor.Remove();
        EXPECT_EQ(editor.TargetNames(), step.targets) << step.what;
    }
    // Choosing an entry in the target list makes its object the picked one, so Remove can then act
    // on it. Only Box2 is left at this point.
    editor.PickTarget(0);
    EXPECT_EQ(editor.Picked(), box2);
}

TEST_F(BehaviourSheetTest, TheHundredAndFirstTargetIsRefusedWithNoEntry) {
    CQELEvent* walk = Behaviour("walk");
    // Fills the list directly on the behaviour, without the editor. All the objects are named "t"
    // and still count separately, since targets are told apart by object.
    for (int i = 0; i < CQELEvent::kMaxTargets; ++i)
        walk->SetTarget(TRUE, Box("t"));
    CQELObject* extra = Box("extra");
    CMetamorphEditor editor(walk);
    editor.Load();
    editor.PickObject(extra);
    EXPECT_FALSE(editor.Include());
    EXPECT_EQ(Asked(), std::vector<std::string>{kTooManyTargets});
    EXPECT_EQ(walk->GetTargetCount(), CQELEvent::kMaxTargets);
    // The refused object must not appear in the editor's list either, or the list would be one
    // longer than the behaviour's own targets.
    EXPECT_EQ(int(editor.TargetNames().size()), CQELEvent::kMaxTargets);
    // An object that is already a target succeeds even with a full list, so the search for a
    // duplicate has to come before the limit is tested.
    editor.PickObject(walk->GetTarget(5));
    EXPECT_TRUE(editor.Include()) << "one already there is no 101st";
}

TEST_F(BehaviourSheetTest, TheMetamorphListsFollowTheRegistriesAndItsSwitch) {
    CQELEvent* walk = Behaviour("walk");
    CQELEvent* other = Behaviour("other");
    CMetamorphEditor editor(walk);
    editor.Load();
    EXPECT_FALSE(editor.ComponentsEnabled());
    // A part's box sets its bit at once, but the lists also need the "this object" switch. Only
    // the two together enable them.
    editor.TogglePart(CMetamorphEditor::kBehaviour);
    EXPECT_FALSE(editor.ComponentsEnabled()) << "a checked part stays disabled";
    editor.ToggleThisObject();
    EXPECT_TRUE(editor.ComponentsEnabled());
    // 0x420000 is 0x400000 and 0x20000. Both bits must be there, so the second click has not
    // cleared the first one's.
    EXPECT_EQ(walk->GetTriggeredActions() & 0x420000u, 0x420000u);
    // The list leaves out the registry's first entry, so entry 0 is "walk" and entry 1 is "other".
    editor.ChooseEntry(CMetamorphEditor::kBehaviour, 1);
    EXPECT_EQ(walk->GetChain(), other);
    EXPECT_EQ(editor.SelectedEntry(CMetamorphEditor::kBehaviour), 1);
    // With two behaviours an entry of 9 does not exist. It clears the chain instead of keeping
    // "other" or reading past the registry.
    editor.ChooseEntry(CMetamorphEditor::kBehaviour, 9);
    EXPECT_EQ(walk->GetChain(), nullptr) << "outside the registry: none";
}

} // namespace
