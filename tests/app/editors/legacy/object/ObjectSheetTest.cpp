// The object editor's rules without a window: the previous live object, the
// start for a given object, the current one and none, loading into the
// working copy and applying it back (the name, the URL history, the place
// at any zoom), deleting with its refusals and question, and the page the
// sheet remembers.
#include "app/editors/legacy/object/ObjectSheet.h"
#include "app/AppSettings.h"
#include "app/editors/legacy/object/ObjectOptions.h"
#include "app/editors/legacy/object/ObjectTransforms.h"
#include "document/QELDoc.h"
#include "document/UrlHistorySetting.h"
#include "model/components/QELAnchor.h"
#include "model/core/QELMain.h"
#include "model/geometry/group/Group.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/ModelTestSupport.h"
#include "support/RecordingWindows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Stands in for the sheet's real window and counts the refresh requests. The count is not reset
// when a test opens a second sheet, so it runs on over the whole test.
class RecordingObjectWindow : public CObjectSheetWindow {
public:
    void RefreshPages() override { ++refreshes; }
    int refreshes = 0;
};

// Gives each test a new document, a scripted user interface that answers the questions, and at
// most one open sheet at a time. The document is bound to frame and view recorders, so no real
// window is needed.
class ObjectSheetTest : public ModelSettingsTest {
protected:
    void SetUp() override {
        ModelSettingsTest::SetUp();
        // Made before the document and released after it in TearDown, so that the interface is
        // there for the whole life of both the document and the sheet.
        m_ui = std::make_unique<CScriptedUserInterface>();
        m_document = std::make_unique<CQELDoc>();
        m_document->SetFrame(&m_frame);
        m_document->SetView(&m_view);
        ASSERT_TRUE(m_document->OnNewDocument());
        // Clears whatever the new document set, so that a later IsModified check speaks for the
        // test's own steps.
        m_document->SetModifiedFlag(FALSE);
        // The URL history is reached through the class and not through a document, so it outlives
        // the fixture. It is emptied here and again in TearDown to keep entries from passing
        // between tests.
        CQELAnchor::ClearURLHistory();
    }
    void TearDown() override {
        // Released by hand, sheet first, because gtest destroys the fixture's members only after
        // TearDown has returned. Left to that, they would go after the base class had already torn
        // down its part.
        m_sheet.reset();
        m_document.reset();
        m_ui.reset();
        CQELAnchor::ClearURLHistory();
        ModelSettingsTest::TearDown();
    }
    // Builds a named 40 x 30 rectangle object and puts it into the current scene. The bounds are
    // computed before the geometry is handed over, and the tests keep the raw pointer without
    // deleting it.
    CQELObject* Box(const char* name) {
        auto* geometry = new CQELRect(40, 30);
        geometry->RecalcBounds();
        auto* object = new CQELObject();
        object->SetGeometry(geometry);
        object->SetName(name);
        GetCurrentScene()->AddObject(object);
        return object;
    }
    // Opens a new sheet on the object, or on none for nullptr, and returns the page the sheet
    // starts on. The answers are queued first so that they are ready for the questions to come.
    // The former sheet is destroyed without a Close, so any page object built on it must not be
    // used after this call.
    int Open(CQELObject* object, std::vector<int> answers = {}) {
        for (int answer : answers)
            m_ui->QueueAnswer(answer);
        m_sheet = std::make_unique<CObjectSheet>(object);
        return m_sheet->Open(m_document.get(), &m_window);
    }
    // Returns the texts of all questions so far in the test, not just those of the last sheet.
    // This is why callers compare the count or look at the last entry.
    std::vector<std::string> Asked() const {
        std::vector<std::string> texts;
        for (const auto& question : m_ui->Questions())
            texts.emplace_back(question.text.GetString());
        return texts;
    }

    std::unique_ptr<CScriptedUserInterface> m_ui;
    std::unique_ptr<CQELDoc> m_document;
    RecordingFrame m_frame;
    RecordingView m_view;
    RecordingObjectWindow m_window;
    std::unique_ptr<CObjectSheet> m_sheet;
};

TEST_F(ObjectSheetTest, ThePreviousLiveObjectSkipsTheDeletedAndStartsInRange) {
    std::vector<CQELObject*> boxes;
    for (const char* name : {"b1", "b2", "b3", "b4", "b5"})
        boxes.push_back(Box(name));
    // The table below relies on this numbering: b1 to b5 sit at 1 to 5, because index 0 is already
    // taken by the object the sheet uses as its working copy.
    ASSERT_EQ(boxes[4]->GetRegistryIndex(), 5);
    boxes[3]->SetDeleted(1); // index 4
    struct Case {
        int index;
        CQELObject* found;
    };
    // The search includes its starting index and goes down: 5 and 3 are live and find themselves,
    // while 4 is deleted and falls to 3, which is boxes[2].
    const Case cases[] = {
        {5, boxes[4]},
        {4, boxes[2]},
        {3, boxes[2]},
        {0, CQELObject::GetAt(0)},
        // Out of range: from the last element.
        {-1, boxes[4]},
        {99, boxes[4]},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindPreviousLiveObject(c.index), c.found) << c.index;
    // Now two deleted objects lie in a row, so a start at 5 has to pass both 5 and 4 before it
    // stops at 3.
    boxes[4]->SetDeleted(1);
    EXPECT_EQ(FindPreviousLiveObject(5), boxes[2]);
    // Nothing left that qualifies: none.
    for (int i = 0; i < CQELObject::GetCount(); ++i)
        CQELObject::GetAt(i)->SetDeleted(1);
    EXPECT_EQ(FindPreviousLiveObject(5), nullptr);
    EXPECT_EQ(FindPreviousLiveObject(-1), nullptr);
    // The registry is shared and its index 0 is the sheet's working copy, so the deleted marks are
    // taken off again before the test ends.
    for (int i = 0; i < CQELObject::GetCount(); ++i)
        CQELObject::GetAt(i)->SetDeleted(0);
}

TEST_F(ObjectSheetTest, TheStartTakesTheGivenObjectTheCurrentOneOrTheCopyItself) {
    CQELObject* a = Box("a");
    CQELObject* b = Box("b");
    // b is current while a is given, so the first Open shows that a given object wins over the
    // current one.
    CQELDoc::SetCurrentObject(b);
    Open(a);
    EXPECT_EQ(m_sheet->Current(), a);
    // The working copy is the registry's object 0, not an object made for this sheet. One sheet
    // after another therefore loads into the same object.
    EXPECT_EQ(m_sheet->WorkingCopy(), CQELObject::GetAt(0));
    EXPECT_STREQ(m_sheet->Name(), "a");
    // The copy refers to the object's own geometry and holds no clone, so a change made to the
    // geometry itself would not wait for the apply.
    EXPECT_EQ(m_sheet->WorkingCopy()->GetGeometry(), a->GetGeometry());
    // A lower bound, as the exact number of refreshes during an Open is not part of the rule.
    EXPECT_GE(m_window.refreshes, 1);
    Open(nullptr);
    EXPECT_EQ(m_sheet->Current(), b);
    // Nothing given and nothing current: the copy edits itself and the
    // apply does nothing.
    CQELDoc::SetCurrentObject(nullptr);
    Open(nullptr);
    EXPECT_TRUE(m_sheet->EditsTheCopyItself());
    m_sheet->ApplyToObject();
    EXPECT_FALSE(m_document->IsModified());
}

TEST_F(ObjectSheetTest, EditsWaitInTheCopyUntilTheApply) {
    CQELObject* a = Box("a");
    // Read from the object and not assumed, so the check holds whatever link a new object starts
    // with.
    const CString before = a->GetLink();
    Open(a);
    m_sheet->WorkingCopy()->SetLink("http://example.org");
    EXPECT_STREQ(a->GetLink(), before) << "the object is untouched before the apply";
    // The cancel comes first, while the object still has its old link. After the OK round there
    // would be no untouched state left to compare with.
    m_sheet->Close(SheetClosing::kCancel, 0);
    EXPECT_STREQ(a->GetLink(), before);
    EXPECT_FALSE(m_document->IsModified());
    Open(a);
    m_sheet->WorkingCopy()->SetLink("http://example.org");
    m_sheet->Close(SheetClosing::kOk, 0);
    EXPECT_STREQ(a->GetLink(), "http://example.org");
    EXPECT_TRUE(m_document->IsModified());
}

TEST_F(ObjectSheetTest, TheApplyAddsToTheURLHistoryOnlyWhatIsMoreThanWww) {
    struct Case {
        const char* link;
        BOOL addFlag;
        DWORD linkFlags;
        bool added;
    };
    const Case cases[] = {
        {"www.", TRUE, CQELObject::kLinkOn, false},   {"www.a", TRUE, CQELObject::kLinkOn, true},
        {"www.a", FALSE, CQELObject::kLinkOn, false}, {"www.a", TRUE, 0, false},
        {"", TRUE, CQELObject::kLinkOn, false},
    };
    CQELObject* a = Box("a");
    for (const Case& c : cases) {
        // Emptied for each row, so that a count above zero can only come from this row's apply.
        CQELAnchor::ClearURLHistory();
        Open(a);
        m_sheet->WorkingCopy()->SetLink(c.link);
        // Set after the link, so that the row's flags are the ones the apply finds.
        m_sheet->WorkingCopy()->SetLinkFlags(c.linkFlags);
        m_sheet->SetAddsURLsToHistory(c.addFlag);
        m_sheet->ApplyToObject();
        EXPECT_EQ(CQELAnchor::GetURLHistoryCount() > 0, c.added) << c.link << " " << c.addFlag;
        EXPECT_EQ(GetAddURLsToHistory(), c.addFlag) << "the flag is the document's again";
    }
}

TEST_F(ObjectSheetTest, ARefusedRenameIsReportedAndTheRestOfTheApplyStays) {
    CQELObject* a = Box("a");
    Box("taken");
    // The single IDOK answers the message that reports the refused name.
    Open(a, {IDOK});
    // The name is held by the sheet and not set through the working copy, so the apply can refuse
    // it and still carry the copy's link over.
    m_sheet->SetName("taken");
    m_sheet->WorkingCopy()->SetLink("http://kept.example");
    m_sheet->ApplyToObject();
    EXPECT_STREQ(a->GetName(), "a");
    EXPECT_STREQ(a->GetLink(), "http://kept.example");
    ASSERT_EQ(Asked().size(), 1u);
    // Looks for the name inside the message and not for the full text, so the wording can change
    // without breaking the test.
    EXPECT_NE(Asked()[0].find("taken"), std::string::npos) << Asked()[0];
    // A name over the limit is cut before it is stored.
    m_sheet->SetName("abcdefghijklmnopqrstuvwxyz");
    // The cut happens in SetName itself: the 26 letters are already down to the limit when read
    // back, with no apply in between.
    EXPECT_EQ(m_sheet->Name().GetLength(), CObjectSheet::kNameLimit);
}

TEST_F(ObjectSheetTest, TheApplyKeepsThePlaceOfAnUntouchedObjectAtAnyZoom) {
    CQELObject* a = Box("a");
    // Moves the object off its starting place by unequal amounts, so that a scale or offset
    // applied once too often, or x and y swapped, would show.
    a->MoveBy(37, 21);
    double x0 = 0, y0 = 0;
    a->GetPosition(x0, y0);
    // The view's scale and scroll offset: 100 %, 200 % scrolled, 50 %.
    const struct { double scale, offset; } views[] = {{1, 0}, {2, -40}, {0.5, 12}};
    // The same object goes through all three views and is compared with its first position, so
    // even a small drift per apply would add up and be noticed.
    for (const auto& view : views) {
        CQELMain::SetViewState(RECT{0, 0, 800, 600}, view.scale, view.scale, view.offset,
                               view.offset);
        Open(a);
        m_sheet->ApplyToObject();
        double x = 0, y = 0;
        a->GetPosition(x, y);
        // The tolerance forgives floating-point noise but not a position rounded to whole pixels
        // on the way.
        EXPECT_NEAR(x, x0, 1e-9) << view.scale;
        EXPECT_NEAR(y, y0, 1e-9) << view.scale;
    }
    // The view state belongs to the class and outlives this test, so it goes back to 100 % without
    // scrolling.
    CQELMain::SetViewState(RECT{0, 0, 800, 600}, 1, 1, 0, 0);
}

TEST_F(ObjectSheetTest, DeleteIsRefusedWithoutAnObjectAndAsksBeforeItGoes) {
    // The copy itself: nothing selected.
    CQELDoc::SetCurrentObject(nullptr);
    // The IDOK here answers the refusal message, not a question about deleting.
    Open(nullptr, {IDOK});
    m_sheet->DeleteCurrentObject(true);
    ASSERT_EQ(Asked().size(), 1u);
    EXPECT_EQ(Asked()[0], kNoObjectSelected);

    CQELObject* a = Box("a");
    CQELObject* b = Box("b");
    // Cancel at the question keeps it.
    Open(b, {IDCANCEL});
    m_sheet->DeleteCurrentObject(true);
    // The earlier refusal is still in the list, so the last entry is the one to check.
    EXPECT_EQ(Asked().back(), kConfirmDeleteObject);
    EXPECT_FALSE(b->IsDeleted());
    // OK deletes it, kept for undo, and the previous object comes next.
    Open(b, {IDOK});
    m_sheet->DeleteCurrentObject(true);
    EXPECT_TRUE(b->IsDeleted());
    // a was registered just before b, so it is the nearest live object below and the sheet loads
    // it without being reopened.
    EXPECT_EQ(m_sheet->Current(), a);
    EXPECT_STREQ(m_sheet->Name(), "a");
    EXPECT_TRUE(m_document->IsModified());
    // Without the confirmation nothing is asked.
    const size_t asked = Asked().size();
    // The sheet has moved on to a by now, so this call deletes a and not b.
    m_sheet->DeleteCurrentObject(false);
    EXPECT_TRUE(a->IsDeleted());
    EXPECT_EQ(Asked().size(), asked);
}

TEST_F(ObjectSheetTest, OkAndCancelRememberThePageAndAnOutOfRangeOneOpensTheFirst) {
    CQELObject* a = Box("a");
    // The two rounds use different pages, so the cancel round cannot pass on the value that the OK
    // round stored.
    for (const auto& [closing, page] :
         {std::pair{SheetClosing::kOk, 2}, {SheetClosing::kCancel, 3}}) {
        Open(a);
        m_sheet->Close(closing, page);
        EXPECT_EQ(Open(a), page);
        m_sheet->Close(SheetClosing::kCancel, page);
    }
    // Written straight into the settings to get past Close. The values 7 and -2 try both sides of
    // the valid range.
    WriteAppNumber(kSettingObjDlgTab, 7);
    EXPECT_EQ(Open(a), 0);
    WriteAppNumber(kSettingObjDlgTab, -2);
    EXPECT_EQ(Open(a), 0);
}

TEST_F(ObjectSheetTest, EachOptionsBoxWritesItsBitsIntoTheCopyOnly) {
    struct Case {
        int id;
        DWORD behaviour, output; // the copy's words after the tick
    };
    // Both words are compared whole, so a box that set an extra bit or wrote to the wrong word
    // would fail. The SVG box is the odd one: a single tick sets three bits, 0xB0 together.
    const Case cases[] = {
        {kIdOptionsInitialActive, 0x1, 0},      {kIdOptionsHiddenLoading, 0x8, 0},
        {kIdOptionsHiddenAfter, 0x10, 0},       {kIdOptionsHiddenOver, 0x40, 0},
        {kIdOptionsHiddenLeave, 0x80, 0},       {kIdOptionsStaticHtml, 0, 0x2},
        {kIdOptionsEffectsHtml, 0, 0x1},        {kIdOptionsDynamicHtml, 0, 0x4},
        {kIdOptionsSvg, 0, 0x10 | 0x20 | 0x80},
    };
    CQELObject* a = Box("a");
    for (const Case& c : cases) {
        // Cleared before Open, because the copy takes its words from the object at that point and
        // the table expects to start from zero.
        a->SetBehaviourFlags(0);
        a->SetOutputFlags(0);
        Open(a);
        // The page works on the sheet through a reference. It is therefore built after every Open,
        // which replaces the sheet, and is not carried over from one round to the next.
        CObjectOptions options(*m_sheet);
        options.Show();
        EXPECT_FALSE(options.Ticked(c.id)) << c.id;
        options.Toggle(c.id);
        EXPECT_TRUE(options.Ticked(c.id)) << c.id;
        EXPECT_EQ(m_sheet->WorkingCopy()->GetBehaviourFlags(), c.behaviour) << c.id;
        EXPECT_EQ(m_sheet->WorkingCopy()->GetOutputFlags(), c.output) << c.id;
        EXPECT_TRUE(m_sheet->IsModified()) << "an Options edit asks at a switch too";
        // The two words are joined with OR, so one comparison shows that neither of them changed
        // in the object.
        EXPECT_EQ(a->GetOutputFlags() | a->GetBehaviourFlags(), 0u) << c.id;
        // The second toggle has to bring both words back to zero, which for SVG means clearing all
        // three bits and not just the one that is read.
        options.Toggle(c.id);
        EXPECT_EQ(m_sheet->WorkingCopy()->GetBehaviourFlags() |
                      m_sheet->WorkingCopy()->GetOutputFlags(),
                  0u)
            << c.id;
    }
    // SVG reads bit 0x10 only.
    a->SetOutputFlags(0x20);
    Open(a);
    CObjectOptions options(*m_sheet);
    options.Show();
    EXPECT_FALSE(options.Ticked(kIdOptionsSvg));
}

TEST_F(ObjectSheetTest, TheInitialValueTakesTheLeadingNumberAndSpinsWithoutBound) {
    CQELObject* a = Box("a");
    a->SetInitialValue(0);
    Open(a);
    CObjectOptions options(*m_sheet);
    options.Show();
    // One step down from 0 gives -1, so zero is no lower bound.
    options.StepInitialValue(-1);
    EXPECT_EQ(m_sheet->WorkingCopy()->GetInitialValue(), -1);
    // Reading stops at the first character that is not part of the number: "12abc" gives 12, and
    // "abc" gives 0 as no digit leads. The eleven digits exceed 32 bits and end at INT32_MAX
    // instead of wrapping round.
    const struct {
        const char* text;
        int32_t value;
    } typed[] = {{"12abc", 12}, {"abc", 0}, {"-7", -7}, {"99999999999", INT32_MAX}};
    for (const auto& t : typed) {
        options.TypeInitialValue(t.text);
        EXPECT_EQ(m_sheet->WorkingCopy()->GetInitialValue(), t.value) << t.text;
    }
    // An empty box leaves the value as it is.
    options.TypeInitialValue("");
    EXPECT_EQ(m_sheet->WorkingCopy()->GetInitialValue(), INT32_MAX);
    m_sheet->ApplyToObject();
    EXPECT_EQ(a->GetInitialValue(), INT32_MAX);
}

TEST_F(ObjectSheetTest, GroupExclusionsAndReRenderWaitForTheApplyAndReachEveryMember) {
    CQELObject* first = Box("first");
    CQELObject* second = Box("second");
    // A group is a geometry, so it needs an object to carry it. The owner is that object, and its
    // members remain full objects with output flags of their own.
    auto* group = new CQELGroup();
    group->AddMember(first);
    group->AddMember(second);
    auto* owner = new CQELObject();
    owner->SetGeometry(group);
    owner->SetName("owner");
    GetCurrentScene()->AddObject(owner);
    owner->SetReRender(0);
    // Cancel runs first, so the OK round starts again from clear flags and its toggle ticks the
    // box. In the other order the bit would already be set.
    for (SheetClosing closing : {SheetClosing::kCancel, SheetClosing::kOk}) {
        Open(owner);
        CObjectOptions options(*m_sheet);
        options.Show();
        options.Toggle(kIdOptionsStaticHtml);
        options.ToggleReRender();
        // Nothing reaches the members before the apply.
        EXPECT_EQ(first->GetOutputFlags() & 0x2, 0u);
        m_sheet->Close(closing, CObjectSheet::kOptionsPage);
        const DWORD expected = closing == SheetClosing::kOk ? 0x2 : 0;
        for (CQELObject* object : {owner, first, second})
            EXPECT_EQ(object->GetOutputFlags() & 0x2, expected) << object->GetName();
        EXPECT_EQ(owner->GetReRender() != 0, closing == SheetClosing::kOk);
    }
    // Cleared again: every member loses the bit.
    Open(owner);
    CObjectOptions options(*m_sheet);
    options.Show();
    EXPECT_TRUE(options.Ticked(kIdOptionsStaticHtml));
    // The box came up ticked from the owner's stored bit, so this toggle clears it, and the OK
    // below has to take it from the members as well.
    options.Toggle(kIdOptionsStaticHtml);
    m_sheet->Close(SheetClosing::kOk, CObjectSheet::kOptionsPage);
    for (CQELObject* object : {owner, first, second})
        EXPECT_EQ(object->GetOutputFlags() & 0x2, 0u) << object->GetName();
}

TEST_F(ObjectSheetTest, AMembersReRenderSwitchIsItsOutermostGroupsAndItsOwnStays) {
    CQELObject* member = Box("member");
    auto* group = new CQELGroup();
    group->AddMember(member);
    auto* owner = new CQELObject();
    owner->SetGeometry(group);
    GetCurrentScene()->AddObject(owner);
    // The rest of the test depends on this link: the member must find the owner as its outermost
    // group.
    ASSERT_EQ(member->GetTopGroupObject(), owner);
    // The two switches are set against each other, so the value shown tells which object it was
    // read from: on means the owner, off would mean the member.
    owner->SetReRender(1);
    member->SetReRender(0);
    Open(member);
    CObjectOptions options(*m_sheet);
    options.Show();
    EXPECT_TRUE(options.Values().reRender);
    options.ToggleReRender();
    m_sheet->Close(SheetClosing::kOk, CObjectSheet::kOptionsPage);
    EXPECT_EQ(owner->GetReRender(), 0u);
    EXPECT_EQ(member->GetReRender(), 0u);
}

// Plain functions from value to value, so this test needs neither the document nor the fixture.
TEST(ObjectTransformRoundingTest, TheDisplayRoundsAsItsUserSeesIt) {
    struct Case {
        double value, position, scale, degrees;
    };
    // Positions round to whole numbers, scales to hundredths and angles to whole degrees. 2.675 is
    // stored in binary as slightly less than that, yet the scale must show 2.68, as a user
    // rounding the printed digits would expect. The -0 is an integer zero, and the comparison
    // treats both signs of zero as equal.
    const Case cases[] = {
        {0.5, 1, 0.5, 29},     // 0.5 rad is 28.648 degrees
        {1.234, 1, 1.23, 71},  // 70.70
        {-0.4, -0, -0.4, -23}, // -22.92
        {2.675, 3, 2.68, 153},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(RoundedPosition(c.value), c.position) << c.value;
        EXPECT_NEAR(RoundedScale(c.value), c.scale, 1e-9) << c.value;
        EXPECT_DOUBLE_EQ(ShownDegrees(c.value), c.degrees) << c.value;
    }
}

TEST_F(ObjectSheetTest, ShowingTheTransformsWritesNothingAndHalfARadianStays) {
    CQELObject* a = Box("a");
    // 0.5 rad is 28.648 degrees and is shown as 29. Writing the shown value back would store about
    // 0.506, which the check after the OK would catch.
    a->SetRotation(0.5);
    Open(a);
    CObjectTransforms transforms(*m_sheet);
    transforms.Show();
    EXPECT_DOUBLE_EQ(transforms.Values().rotation, 29);
    EXPECT_FALSE(m_sheet->IsModified());
    m_sheet->Close(SheetClosing::kOk, CObjectSheet::kTransformationsPage);
    EXPECT_DOUBLE_EQ(a->GetRotation(), 0.5);
    // Typed, 29 degrees is stored as 29 x pi / 180.
    Open(a);
    CObjectTransforms typed(*m_sheet);
    typed.Show();
    typed.Type(TransformField::kRotation, "29");
    // Once typed, the rounded number is the real value, so the copy now holds about 0.506 and no
    // longer 0.5.
    EXPECT_NEAR(m_sheet->WorkingCopy()->GetRotation(), 29 * kRadiansPerDegree, 1e-12);
    EXPECT_TRUE(m_sheet->IsModified());
}

TEST_F(ObjectSheetTest, TheSpinsStepByOneOrAHundredthAndTheAspectFollows) {
    CQELObject* a = Box("a");
    // The two scales start far apart, so it is plain to see when one takes over the value of the
    // other.
    a->SetScale(0.01, 2);
    Open(a);
    CObjectTransforms transforms(*m_sheet);
    transforms.Show();
    transforms.Spin(TransformField::kScaleX, -1);
    EXPECT_EQ(transforms.Values().scaleX, 0.0) << "0.01 down is 0";
    // Switching the aspect on acts at once: the y scale drops from 2 to the x scale's 0 without
    // waiting for the next spin.
    transforms.ToggleAspect();
    EXPECT_EQ(transforms.Values().scaleY, 0.0);
    // With the aspect on, the link works from y to x too, so one step up on y takes both from 0 to
    // 0.01.
    transforms.Spin(TransformField::kScaleY, 1);
    EXPECT_NEAR(transforms.Values().scaleX, 0.01, 1e-12);
    EXPECT_NEAR(transforms.Values().scaleY, 0.01, 1e-12);
    double sx = 0, sy = 0;
    m_sheet->WorkingCopy()->GetScale(sx, sy);
    EXPECT_NEAR(sx, 0.01, 1e-12);
    // The mirror drops the aspect before it turns the scale round.
    transforms.Mirror();
    EXPECT_FALSE(transforms.Values().aspect);
    // x alone changes its sign. Had the aspect still been on, y would have followed to -0.01.
    EXPECT_NEAR(transforms.Values().scaleX, -0.01, 1e-12);
    EXPECT_NEAR(transforms.Values().scaleY, 0.01, 1e-12);
    const double x = transforms.Values().x;
    transforms.Spin(TransformField::kPositionX, 1);
    EXPECT_DOUBLE_EQ(transforms.Values().x, x + 1);
    double px = 0, py = 0;
    m_sheet->WorkingCopy()->GetPosition(px, py);
    EXPECT_NEAR(px, x + 1, 1e-9);
    // Only line up and line down count.
    transforms.Spin(TransformField::kPositionX, 5);
    EXPECT_DOUBLE_EQ(transforms.Values().x, x + 1);
}

TEST_F(ObjectSheetTest, TheLockStopsTheSpinsMirrorAndResetAndTurnsTheBoxesOff) {
    CQELObject* a = Box("a");
    // Gives Reset something to undo. At the starting place, a Reset let through by the lock could
    // go unnoticed.
    a->MoveBy(10, 10);
    Open(a);
    CObjectTransforms transforms(*m_sheet);
    transforms.Show();
    EXPECT_TRUE(transforms.Enabling().edits);
    EXPECT_TRUE(transforms.Enabling().position);
    // The lock goes into the working copy like any other edit, but the page obeys it at once,
    // before an apply.
    transforms.ToggleLock();
    EXPECT_EQ(m_sheet->WorkingCopy()->GetLock(), 1u);
    EXPECT_FALSE(transforms.Enabling().edits);
    const TransformValues before = transforms.Values();
    transforms.Spin(TransformField::kPositionX, 1);
    transforms.Mirror();
    transforms.Reset();
    EXPECT_DOUBLE_EQ(transforms.Values().x, before.x);
    EXPECT_DOUBLE_EQ(transforms.Values().scaleX, before.scaleX);
    // The same Reset now works, which shows that the lock was what held it back. It takes the
    // position to 0 and the scale to 1.
    transforms.ToggleLock();
    transforms.Reset();
    double px = 0, py = 0;
    m_sheet->WorkingCopy()->GetPosition(px, py);
    EXPECT_NEAR(px, 0, 1e-9);
    EXPECT_DOUBLE_EQ(transforms.Values().scaleX, 1);
}

TEST_F(ObjectSheetTest, ATypedPositionReachesTheObjectWithTheApply) {
    CQELObject* a = Box("a");
    Open(a);
    CObjectTransforms transforms(*m_sheet);
    transforms.Show();
    transforms.Type(TransformField::kPositionX, "150");
    // The typed value travels in two steps: Type puts it into the working copy, and closing with
    // OK applies the copy to the object.
    m_sheet->Close(SheetClosing::kOk, CObjectSheet::kTransformationsPage);
    double x = 0, y = 0;
    a->GetPosition(x, y);
    EXPECT_NEAR(x, 150, 1e-9);
}

TEST_F(ObjectSheetTest, ThePositioningRadiosAndNoCssSetTheirBits) {
    CQELObject* a = Box("a");
    // Starts from zero so that the whole word can be compared after the clicks.
    a->SetPlacementFlags(0);
    Open(a);
    CObjectTransforms transforms(*m_sheet);
    transforms.Show();
    EXPECT_EQ(transforms.Values().horizontalRelative, 0);
    transforms.ChooseHorizontal(1);
    transforms.ChooseVertical(1);
    transforms.ToggleNoCss();
    // The three choices together fill the three lowest bits. Taking the horizontal one back leaves
    // 0x6, so horizontal is bit 0x1 and the other two stay as they were.
    EXPECT_EQ(m_sheet->WorkingCopy()->GetPlacementFlags(), 0x7u);
    transforms.ChooseHorizontal(0);
    EXPECT_EQ(m_sheet->WorkingCopy()->GetPlacementFlags(), 0x6u);
    EXPECT_EQ(a->GetPlacementFlags(), 0u) << "the object waits for the apply";
}

} // namespace
