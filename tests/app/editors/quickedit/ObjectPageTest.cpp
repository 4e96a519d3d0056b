// The Object page's rules over the program's document: the spin arrows'
// growing steps, the wrapped rotation, typed fields applied at every change,
// the fields' texts, what is enabled in each layout, the name list, the
// reset, the switches and the rename.
#include "app/editors/quickedit/ObjectPage.h"
#include "tests/app/editors/quickedit/QuickEditTestSupport.h"

#include <cmath>
#include <functional>
#include <numbers>

namespace quick_test {
namespace {

// One degree in radians. The object stores its angles in radians while the fields show and take
// degrees, so the tests multiply by this on the way in and divide on the way out.
constexpr double kDegree = std::numbers::pi / 180.0;

// A frame that brings the sheet up to date when the document asks, as the
// program's frame does while the window is shown.
class RefreshingFrame : public RecordingFrame {
public:
    // The request is counted first and then passed to the sheet. Without a sheet it is merely
    // counted, as the plain recording frame does.
    void RefreshQuickEdit() override {
        RecordingFrame::RefreshQuickEdit();
        if (sheet)
            sheet->RefreshActivePage();
    }
    // Not owned. The test sets it before the document is given this frame.
    CQuickEditSheetCore* sheet = nullptr;
};

// Selects one box at 100, 100 and shows its values in an object session, so a test can spin or
// type straight away. Members reach the object directly, past the session, to check what was
// really stored.
class ObjectPageTest : public QuickEditTest {
protected:
    void SetUp() override {
        QuickEditTest::SetUp();
        m_box = Box("box", 100, 100);
        Select(m_box);
        m_session.ShowValues();
    }
    // Sends the notification several times, as a held arrow does. The session's answer is dropped,
    // so tests that care whether a spin was accepted call OnSpin themselves.
    void Spin(ObjectField field, SpinNotification notification, int times = 1) {
        for (int i = 0; i < times; ++i)
            m_session.OnSpin(field, notification);
    }
    double X() const { return m_box->GetLayoutTransform().pox; }
    double RotationDegrees() const { return m_box->GetRotation() / kDegree; }
    const CString& Field(ObjectField field) const { return m_session.Values().fields[int(field)]; }

    CQuickObjectSession m_session{m_sheet, m_host};
    CQELObject* m_box = nullptr;
};

TEST(ObjectPageSteps, TheStepGrowsWithEachTenNotifications) {
    // The rows sit on both sides of each change of step. The argument counts the notifications
    // already taken, so the first ten, 0 to 9, move by 1 and the eleventh is the first to move by
    // 2. From 40 on the step stays at 20, as 400 shows.
    const struct {
        int repeats;
        int step;
    } cases[] = {{0, 1},  {9, 1},   {10, 2},  {19, 2},  {20, 5},
                 {29, 5}, {30, 10}, {39, 10}, {40, 20}, {400, 20}};
    for (const auto& c : cases)
        EXPECT_EQ(SpinStep(c.repeats), c.step) << c.repeats;
}

TEST(ObjectPageSteps, ASpunRotationWrapsIntoOneTurn) {
    // The result lies from 0 up to but not including 360: 350 + 20 gives 10, 5 - 10 gives 355, and
    // 355 + 5 gives 0, not 360. -0.9996 + 1 leaves 0.0004, which has to come out as 0, since the
    // check allows only 1e-9.
    const struct {
        double from;
        int step;
        double to;
    } cases[] = {
        {350, 20, 10}, {5, -10, 355}, {355, 5, 0}, {0, -1, 359}, {-0.9996, 1, 0}, {180, 20, 200},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(SpinRotation(c.from, c.step), c.to, 1e-9) << c.from << " + " << c.step;
}

TEST_F(ObjectPageTest, HoldingAnArrowSpeedsUpAndAReleaseStartsAgain) {
    std::vector<double> moves;
    double before = X();
    // 45 notifications run through the whole table: ten steps each of 1, 2, 5 and 10, then five of
    // 20.
    for (int i = 0; i < 45; ++i) {
        Spin(ObjectField::kPositionX, SpinNotification::kLineUp);
        moves.push_back(X() - before);
        before = X();
    }
    std::vector<double> expected;
    for (double step : {1, 2, 5, 10})
        expected.insert(expected.end(), 10, step);
    expected.insert(expected.end(), 5, 20);
    // The doubles can be compared exactly, because the box starts at a whole position and moves by
    // whole steps.
    EXPECT_EQ(moves, expected);
    // Releasing the arrow sets the count back to 0, so the next notification moves by 1 again and
    // not by 20.
    Spin(ObjectField::kPositionX, SpinNotification::kEndScroll);
    EXPECT_EQ(m_session.SpinRepeats(), 0);
    Spin(ObjectField::kPositionX, SpinNotification::kLineDown);
    EXPECT_EQ(X() - before, -1);
    EXPECT_TRUE(m_document->IsModified());
}

TEST_F(ObjectPageTest, SpinningStepsScaleByHundredthsAndWrapsTheRotation) {
    // Twenty notifications on any arrow bring the step to 5.
    Spin(ObjectField::kPositionY, SpinNotification::kLineUp, 20);
    // The count is shared by the arrows: the twenty notifications on Y make this first one on the
    // scale use step 5. A scale step counts hundredths, so 1.00 becomes 1.05, and the Y scale
    // stays untouched.
    Spin(ObjectField::kScaleX, SpinNotification::kLineUp);
    double sx = 0, sy = 0;
    m_box->GetScale(sx, sy);
    EXPECT_NEAR(sx, 1.05, 1e-12);
    EXPECT_NEAR(sy, 1.0, 1e-12);
    EXPECT_EQ(Field(ObjectField::kScaleX), CString("1.05"));

    // Needed to start the count again; the rotation below would otherwise go on with step 5.
    Spin(ObjectField::kScaleX, SpinNotification::kEndScroll);
    // The object is turned behind the session's back, so ShowValues has to bring the fields up to
    // date before the next spin.
    m_box->SetRotation(350 * kDegree);
    m_session.ShowValues();
    // Ten notifications bring the step to 2 without touching the rotation, so the next one goes
    // from 350 to 352.
    Spin(ObjectField::kPositionY, SpinNotification::kLineUp, 10);
    Spin(ObjectField::kRotation, SpinNotification::kLineUp);
    EXPECT_NEAR(RotationDegrees(), 352, 1e-9);
    // Four steps of 2 reach a whole turn, which shows as 0.
    Spin(ObjectField::kRotation, SpinNotification::kLineUp, 4);
    EXPECT_NEAR(RotationDegrees(), 0, 1e-9);
    EXPECT_EQ(Field(ObjectField::kRotation), CString("0.00"));
}

TEST_F(ObjectPageTest, NoSpinForAnObjectInThePageFlowOrWithoutAView) {
    // An object placed in the flow refuses the spin of its X position. With the X percent flag
    // added, the same spin is accepted.
    m_box->SetPlacementFlags(CQELObject::kPlaceInFlow);
    EXPECT_FALSE(m_session.OnSpin(ObjectField::kPositionX, SpinNotification::kLineUp));
    m_box->SetPlacementFlags(CQELObject::kPlaceInFlow | CQELObject::kPlaceXPercent);
    EXPECT_TRUE(m_session.OnSpin(ObjectField::kPositionX, SpinNotification::kLineUp));
    // Without a view the spin is refused even with the flags that were accepted a moment ago.
    m_host.view = false;
    EXPECT_FALSE(m_session.OnSpin(ObjectField::kPositionX, SpinNotification::kLineUp));
    // Of the three spins one was accepted, so the box moved from 100 to 101.
    EXPECT_EQ(X(), 101);
}

TEST_F(ObjectPageTest, TypedFieldsApplyAtEveryChange) {
    // Both fields of a pair are passed whichever of them changed, and both are applied: an X
    // change with "" and "70" stores 0 and 70. An empty text counts as 0, "12abc" as 12, and of
    // "1234567890" the first nine digits are used. A typed rotation is not wrapped: 400 stays 400
    // degrees, unlike a spun one.
    const struct {
        ObjectField field;
        const char* first;
        const char* second;
        // Checks the object itself rather than the fields. The angles allow a tiny difference
        // because they pass through a conversion to radians.
        std::function<bool(CQELObject*)> holds;
    } cases[] = {
        {ObjectField::kRotation, "4", "",
         [](CQELObject* o) { return std::abs(o->GetRotation() - 4 * kDegree) < 1e-12; }},
        {ObjectField::kRotation, "45", "",
         [](CQELObject* o) { return std::abs(o->GetRotation() - 45 * kDegree) < 1e-12; }},
        {ObjectField::kRotation, "400", "",
         [](CQELObject* o) { return std::abs(o->GetRotation() - 400 * kDegree) < 1e-12; }},
        {ObjectField::kPositionX, "", "70",
         [](CQELObject* o) {
             return o->GetLayoutTransform().pox == 0 && o->GetLayoutTransform().poy == 70;
         }},
        {ObjectField::kPositionY, "12abc", "1234567890",
         [](CQELObject* o) {
             return o->GetLayoutTransform().pox == 12 && o->GetLayoutTransform().poy == 123456789;
         }},
        {ObjectField::kScaleY, "1.5", "0.25",
         [](CQELObject* o) {
             return o->GetLayoutTransform().scx == 1.5 && o->GetLayoutTransform().scy == 0.25;
         }},
        {ObjectField::kSkewX, "45", "-10",
         [](CQELObject* o) {
             return std::abs(o->GetLayoutTransform().skx - 45 * kDegree) < 1e-12 &&
                    std::abs(o->GetLayoutTransform().sky + 10 * kDegree) < 1e-12;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " / " + c.second);
        // Rows share one host and one document, so both records are cleared before each change.
        m_host.invalidated.clear();
        m_document->SetModifiedFlag(FALSE);
        EXPECT_TRUE(m_session.OnFieldChanged(c.field, c.first, c.second));
        EXPECT_TRUE(c.holds(m_box));
        EXPECT_TRUE(m_document->IsModified());
        // One change to the pair asks for two repaints of the box.
        EXPECT_EQ(m_host.invalidated, (std::vector<CQELObject*>{m_box, m_box}));
        // Handling the change must leave the edits enabled again, or the next typed character
        // would be ignored.
        EXPECT_EQ(m_sheet.EditsEnabled(), 1);
    }
    // At 0 the edits are being filled by the program. Without this test a page showing its values
    // would write them back to the object.
    m_sheet.SetEditsEnabled(0);
    EXPECT_FALSE(m_session.OnFieldChanged(ObjectField::kPositionX, "5", "5"))
        << "text the program writes is not taken for typing";
}

// The document's commands ask for a refresh: typing holds it back, so the
// text being typed stays; a spin lets it rebuild the page.
TEST_F(ObjectPageTest, TypingHoldsBackTheRefreshThatSpinningLetsThrough) {
    RefreshingFrame frame;
    frame.sheet = &m_sheet;
    // The document now asks this frame for refreshes, and the frame passes them to the sheet,
    // which would refill the recording page.
    m_document->SetFrame(&frame);
    std::vector<std::string> log;
    RecordingPage page(log, "object");
    m_sheet.SetPage(0, &page);
    m_window.active = 0;
    m_session.OnFieldChanged(ObjectField::kPositionX, "150", "100");
    // The request did reach the frame and the sheet; the empty log shows that the sheet held it
    // back while the typing was handled.
    EXPECT_GE(frame.quickEditRefreshes, 1);
    EXPECT_TRUE(log.empty());
    m_session.OnSpin(ObjectField::kPositionX, SpinNotification::kLineUp);
    // The spin rebuilds the page once, and its field then shows the moved position, 150 + 1.
    EXPECT_EQ(log, (std::vector<std::string>{"object refill"}));
    EXPECT_EQ(X(), 151);
    // The local frame ends with this test, so the document must get the fixture's frame back
    // before TearDown runs.
    m_document->SetFrame(&m_frame);
}

TEST_F(ObjectPageTest, FieldsShowTheTransformInTheirFormats) {
    // A reference into the object, so the assignments below change the box itself and the session
    // learns of them only at ShowValues.
    CTransformBlock& block = m_box->GetLayoutTransform();
    // Positions are shown rounded to whole numbers: 120.6 gives 121 and -3.2 gives -3.
    block.pox = 120.6;
    block.poy = -3.2;
    block.scx = 1.005;
    // Angles are shown in degrees with two decimals: 0.785398 radians are just under 45 degrees
    // and give "45.00", and a rotation of 0.5 gives "28.65".
    block.skx = 0.785398;
    m_box->SetRotation(0.5);
    m_session.ShowValues();
    EXPECT_EQ(Field(ObjectField::kPositionX), CString("121"));
    EXPECT_EQ(Field(ObjectField::kPositionY), CString("-3"));
    EXPECT_EQ(Field(ObjectField::kScaleY), CString("1.00"));
    EXPECT_EQ(Field(ObjectField::kSkewX), CString("45.00"));
    EXPECT_EQ(Field(ObjectField::kSkewY), CString("0.00"));
    EXPECT_EQ(Field(ObjectField::kRotation), CString("28.65"));

    // Without an object the fields fall back to the values of an unchanged transform, 0 for the
    // position and 1.00 for the scale, instead of keeping those of the last object.
    m_sheet.SetCurrent(nullptr);
    m_session.ShowValues();
    EXPECT_EQ(Field(ObjectField::kPositionX), CString("0"));
    EXPECT_EQ(Field(ObjectField::kScaleX), CString("1.00"));
    EXPECT_EQ(m_session.Values().lockIcon, 0);
}

TEST_F(ObjectPageTest, EnablingFollowsTheObjectAndTheLayoutVariant) {
    // A layout restricted to one variant switches off skew and rotation but leaves the scale.
    // Without an object everything is off, even in the layout for both.
    const struct {
        int layout;
        bool withObject;
        bool scale, skew, rotation, object;
    } cases[] = {
        {kLayoutBoth, true, true, true, true, true},
        {kLayoutDesktopOnly, true, true, false, false, true},
        {kLayoutMobileOnly, true, true, false, false, true},
        {kLayoutBoth, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        // The variant sits in the low three bits of a word shared by the program; the other bits
        // are kept.
        CQELMain::SetLayoutWord((CQELMain::GetLayoutWord() & ~DWORD(0x7)) | DWORD(c.layout));
        m_sheet.SetCurrent(c.withObject ? m_box : nullptr);
        m_session.ShowValues();
        const ObjectPageValues& values = m_session.Values();
        EXPECT_EQ(values.scaleEnabled, c.scale);
        EXPECT_EQ(values.skewEnabled, c.skew);
        EXPECT_EQ(values.rotationEnabled, c.rotation);
        EXPECT_EQ(values.objectEnabled, c.object);
    }
}

TEST_F(ObjectPageTest, TheNameListLeavesOutDeletedObjectsAndItsFirstEntryDeselects) {
    CQELObject* gone = Box("gone", 300, 300);
    // Marked as deleted while still on the page, and before Refill builds the list.
    gone->SetDeleted(1);
    Box("kept", 200, 200);
    ASSERT_TRUE(m_session.Refill());
    std::vector<std::string> names;
    for (const ObjectNameEntry& entry : m_session.Names())
        names.push_back(entry.text.GetString());
    EXPECT_EQ(names, (std::vector<std::string>{"[no object]", "box", "kept"}));
    // Entry 0 is "[no object]", so the selected box stands at 1.
    EXPECT_EQ(m_session.NameSelection(), 1);
    // Deselecting has to clear both the document's current object and the sheet's, which are
    // checked separately.
    m_session.ChooseName(0);
    EXPECT_EQ(CQELDoc::CurrentObject(), nullptr);
    EXPECT_EQ(m_sheet.Current(), nullptr);
    // The deleted object takes up no entry, so 2 means "kept" even though "gone" was created
    // before it. A position in the list is not a position on the page.
    m_session.ChooseName(2);
    EXPECT_EQ(CQELDoc::CurrentObject()->GetName(), CString("kept"));
}

TEST_F(ObjectPageTest, ARenameIsReportedAndAppliedOnlyAfterTyping) {
    Box("taken", 200, 200);
    // No NameTyped came before, so the commit is dropped without a report.
    m_session.CommitName("ignored");
    EXPECT_TRUE(m_host.reports.empty()) << "nothing typed, nothing renamed";
    const struct {
        const char* typed;
        // Compared below only as zero or not zero: 0 means the rename was done.
        int result;
        const char* stored;
        bool modified;
    } cases[] = {
        {"harbour", 0, "harbour", true},
        {"taken", 2, "harbour", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        m_host.reports.clear();
        m_document->SetModifiedFlag(FALSE);
        // Has to be repeated for each commit, because CommitName clears the edited flag, after a
        // refusal too.
        m_session.NameTyped();
        m_session.CommitName(c.typed);
        ASSERT_EQ(m_host.reports.size(), 1u);
        EXPECT_EQ(m_host.reports[0].typed, c.typed);
        EXPECT_EQ(m_host.reports[0].result != 0, c.result != 0);
        EXPECT_EQ(m_host.reports[0].stored, c.stored);
        EXPECT_EQ(m_box->GetName(), CString(c.stored));
        EXPECT_EQ(m_document->IsModified() != FALSE, c.modified);
        EXPECT_FALSE(m_session.NameEdited());
    }
    EXPECT_EQ(m_host.refreshes, 2);
}

TEST_F(ObjectPageTest, ResetAsksAndKeepsThePosition) {
    // The fraction shows what happens to the position: the reset cuts 150.7 to 150, where the
    // field would have shown 151.
    m_box->GetLayoutTransform().pox = 150.7;
    m_box->SetRotation(1.0);
    m_box->SetScale(2, 3);
    // The answer is queued before the call, because Reset asks its question while it runs.
    m_ui->QueueAnswer(IDNO);
    EXPECT_FALSE(m_session.Reset());
    EXPECT_EQ(m_box->GetRotation(), 1.0);
    EXPECT_FALSE(m_document->IsModified());
    ASSERT_EQ(m_ui->Questions().size(), 1u);
    EXPECT_EQ(m_ui->Questions()[0].text, CString(kResetQuestion));
    // Declining must leave the edits enabled as well, or the page would stop taking typed text.
    EXPECT_EQ(m_sheet.EditsEnabled(), 1);

    // Yes undoes rotation and scale and fills the fields again; the position keeps its whole part.
    m_ui->QueueAnswer(IDYES);
    EXPECT_TRUE(m_session.Reset());
    EXPECT_EQ(m_box->GetRotation(), 0.0);
    EXPECT_EQ(m_box->GetLayoutTransform().scx, 1.0);
    EXPECT_EQ(m_box->GetLayoutTransform().pox, 150.0);
    EXPECT_EQ(Field(ObjectField::kRotation), CString("0.00"));
    EXPECT_TRUE(m_document->IsModified());
}

TEST_F(ObjectPageTest, TheSwitchesActOnTheObjectAndTheView) {
    // With both tip flags cleared the switches act at once, which the last check confirms by
    // finding no question.
    m_document->SetFlags(m_document->GetFlags() & ~(kFlagLockTip | kFlagRenderTip));
    // The value is read first and compared for a change, so the test does not depend on how a new
    // box starts out.
    const DWORD antiAlias = m_box->GetAntiAliasing();
    m_session.ToggleAntiAlias();
    EXPECT_NE(m_box->GetAntiAliasing(), antiAlias);
    EXPECT_EQ(m_session.Values().antiAlias, m_box->GetAntiAliasing() != 0);
    const DWORD render = m_box->GetReRender();
    m_session.ToggleReRender();
    EXPECT_NE(m_box->GetReRender(), render);
    m_session.ToggleLock();
    EXPECT_NE(m_box->GetLock(), 0u);
    EXPECT_EQ(m_session.Values().lockIcon, kIconLocked);
    EXPECT_TRUE(m_document->IsModified());
    const bool high = m_session.Values().highRender;
    // This switch belongs to the view: the session passes it to the host and then shows the
    // flipped state.
    m_session.ToggleHighRender();
    EXPECT_EQ(m_host.highRenderToggles, 1);
    EXPECT_NE(m_session.Values().highRender, high);
    EXPECT_TRUE(m_ui->Questions().empty()) << "no tip once they were seen";
}

TEST_F(ObjectPageTest, TheLockAndRenderTipsComeFirstWhileTheyArePending) {
    // The flags mark tips that are still pending, so each of the two switches shows its own
    // message, in the order of the calls.
    m_document->SetFlags(m_document->GetFlags() | kFlagLockTip | kFlagRenderTip);
    m_session.ToggleLock();
    m_session.ToggleReRender();
    ASSERT_EQ(m_ui->Questions().size(), 2u);
    EXPECT_NE(m_ui->Questions()[0].text.Find("Lock"), -1);
    EXPECT_NE(m_ui->Questions()[1].text.Find("Render"), -1);
    // The tip does not replace the action: the object is locked after it.
    EXPECT_NE(m_box->GetLock(), 0u);
}

TEST(ObjectPageTips, TipsNameTheirControlsAsTheyAlwaysDid) {
    EXPECT_EQ(ObjectPageTip(kIdPositionX), CString("Postion Object (Horizontal)"));
    EXPECT_EQ(ObjectPageTip(kIdSpinPositionY), CString("Postion Object (Vertical)"));
    EXPECT_EQ(ObjectPageTip(kIdSpinRotation), CString("Rotate Object"));
    EXPECT_EQ(ObjectPageTip(kCmdHelp), CString("Quick Editor (Object) Help"));
    // A control without a tip gives an empty text.
    EXPECT_EQ(ObjectPageTip(kIdLabelX), CString());
}

} // namespace
} // namespace quick_test
