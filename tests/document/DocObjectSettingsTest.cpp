/*
 * Runs edit commands on a prepared selection and checks what they leave on the objects, in the
 * question log and on the frame's toggle buttons. The grouping test builds form controls tied to
 * form holders and follows their holder ids through a question and its answer. The layout test
 * looks at a group together with its members, and the placement test reads the calls that the
 * document made on a logging frame. Selection comes before the command in these tests, because the
 * commands act on whatever is selected at that moment.
 */
#include "document/EditTestSupport.h"

#include "model/content/form/FormButton.h"
#include "model/content/form/FormHolder.h"

#include <vector>

namespace {

// A frame that keeps the toggle buttons' states and the align rows.
class ButtonFrame : public RecordingFrame {
public:
    void SetCommandButton(UINT command, BOOL pressed) override {
        buttons.push_back({command, pressed});
    }
    // Keeps just the first command of the row, which is enough to tell the horizontal row
    // (kCmdAlignLeft) from the vertical one (kCmdAlignTop).
    void SetAlignButtons(const UINT (&row)[3], UINT pressed) override {
        rows.push_back({row[0], pressed});
    }
    std::vector<std::pair<UINT, BOOL>> buttons;
    std::vector<std::pair<UINT, UINT>> rows;
};

struct DocObjectSettingsTest : EditTest {
    void SetUp() override {
        EditTest::SetUp();
        m_document->SetFrame(&m_buttons);
    }
    // m_buttons is a member of this fixture and is destroyed before the base's members, so the
    // document gets the base frame back first and keeps no pointer to a dead frame.
    void TearDown() override {
        m_document->SetFrame(&m_frame);
        EditTest::TearDown();
    }
    // Puts a button control on the page at (x, 100) and ties it to the holder through its element
    // id. Both layout blocks get the position, so the result does not depend on which layout is
    // current. The fixed y lets a test click a control by its x alone: {200, 100} hits the one
    // made with x = 200.
    CQELObject* Control(const char* name, int x, int holderId) {
        auto* control = new CQELFormButton(CQELFormButton::kButton, holderId);
        control->SetFormElementId(holderId);
        control->RecalcBounds();
        auto* object = new CQELObject();
        object->SetGeometry(control);
        object->SetName(name);
        for (CTransformBlock* block : {&object->GetDesktopBlock(), &object->GetMobileBlock()}) {
            block->pox = x;
            block->poy = 100;
        }
        m_page->AddObject(object);
        return object;
    }
    // The cast is unchecked, so pass only objects whose geometry is a CQELForm, such as those made
    // by Control.
    static int HolderOf(const CQELObject* object) {
        return static_cast<const CQELForm*>(object->GetGeometry())->GetFormElementId();
    }
    // ASSERT_TRUE returns from this helper only. A command that is not handled is reported as a
    // failure, but the calling test carries on.
    void Run(UINT command) { ASSERT_TRUE(m_document->OnEditCommand(command)); }

    ButtonFrame m_buttons;
};

} // namespace

TEST_F(DocObjectSettingsTest, GroupWithPartOfAFormGroupAsksAndMovesItsControlsIntoANewOne) {
    enum Layout { kWholeForm, kPartOfAForm, kTwoForms };
    struct Case {
        const char* name;
        Layout layout;
        int answer; // 0: no question expected
        // Whether the temporary group has become a permanent one; after Cancel it is still there
        // as a temporary group.
        bool permanent;
        bool newHolder;
    };
    const Case cases[] = {
        {"a whole form group", kWholeForm, 0, true, false},
        {"part of a form group, OK", kPartOfAForm, IDOK, true, true},
        {"part of a form group, Cancel", kPartOfAForm, IDCANCEL, false, false},
        {"two form groups, OK", kTwoForms, IDOK, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        auto* first = new CQELFormHolder();
        auto* second = new CQELFormHolder();
        const int firstId = first->GetElementId();
        const int secondId = second->GetElementId();
        CQELObject* a = Control("a", 100, firstId);
        CQELObject* b = Control("b", 200, c.layout == kTwoForms ? secondId : firstId);
        // A third control with the same holder id stays out of the selection, which turns a and b
        // from the whole form group into a part of it.
        if (c.layout == kPartOfAForm)
            Control("outside", 400, firstId);

        m_document->SelectObject(a, 1);
        m_document->ToggleObjectInSelection(POINT{200, 100});
        CQELObject* group = m_document->GetTemporaryGroup();
        ASSERT_NE(group, nullptr);
        // Questions are counted from here, so entries already in the log do not disturb the
        // comparison.
        const size_t asked = m_ui->Questions().size();
        if (c.answer)
            m_ui->QueueAnswer(c.answer);
        Run(kCmdGroup);

        ASSERT_EQ(m_ui->Questions().size(), asked + (c.answer ? 1 : 0));
        if (c.answer)
            EXPECT_NE(std::string(m_ui->Questions().back().text)
                          .find("only part of a form group or are from different form groups"),
                      std::string::npos);
        EXPECT_EQ(m_document->GetTemporaryGroup() == nullptr, c.permanent);
        // The two controls must end up under one shared id that differs from both old ones and can
        // be looked up as a real holder.
        if (c.newHolder) {
            EXPECT_EQ(HolderOf(a), HolderOf(b));
            EXPECT_NE(HolderOf(a), firstId);
            EXPECT_NE(HolderOf(a), secondId);
            EXPECT_NE(CQELFormHolder::FindById(HolderOf(a)), nullptr);
        } else {
            EXPECT_EQ(HolderOf(a), firstId);
        }
    }
}

TEST_F(DocObjectSettingsTest, LayoutHidingAndTheLayoutCopyReachTheMembers) {
    CQELObject* a = Box("a", 100, 100);
    CQELObject* b = Box("b", 200, 100);
    CQELObject* group = Group("g", {a, b});
    m_document->SelectObject(group, 1);
    struct Case {
        UINT command;
        DWORD flag;
    };
    for (const Case& c : {Case{kCmdToggleHiddenDesktop, CQELObject::kHiddenDesktop},
                          Case{kCmdToggleHiddenMobile, CQELObject::kHiddenMobile}}) {
        SCOPED_TRACE(c.command);
        // Cleared before the first toggle, so the modified state checked below comes from the
        // command itself.
        m_document->SetModifiedFlag(FALSE);
        Run(c.command);
        EXPECT_TRUE(group->HasOutputFlags(c.flag));
        EXPECT_TRUE(a->HasOutputFlags(c.flag));
        EXPECT_TRUE(b->HasOutputFlags(c.flag));
        EXPECT_TRUE(m_document->IsModified());
        Run(c.command);
        EXPECT_FALSE(group->HasOutputFlags(c.flag));
        EXPECT_FALSE(b->HasOutputFlags(c.flag));
    }

    // Different fields and values are used for the member and the group (123 in pox, 77 in poy),
    // so the copy has to reach both objects to pass.
    a->GetLayoutTransform().pox = 123;
    group->GetLayoutTransform().poy = 77;
    Run(kCmdCopyLayoutTransform);
    EXPECT_EQ(a->GetOtherLayoutTransform().pox, 123);
    EXPECT_EQ(group->GetOtherLayoutTransform().poy, 77);
}

TEST_F(DocObjectSettingsTest, RelativePlacementTogglesItsFlagAndTheArrangeButtons) {
    CQELObject* a = Box("a", 100, 100);
    m_document->SelectObject(a, 1);
    struct Case {
        UINT command;
        DWORD flag;
        bool positionButton;
    };
    const Case cases[] = {
        {kCmdRelativeHorizontalPosition, CQELObject::kPlaceXPercent, true},
        {kCmdRelativeVerticalPosition, CQELObject::kPlaceYPercent, true},
        {kCmdRelativeHorizontalSize, CQELObject::kPlaceWidthPercent, false},
        {kCmdRelativeVerticalSize, CQELObject::kPlaceHeightPercent, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // The state is read before the first run and is not enabled, yet Run still expects
        // OnEditCommand to handle the command.
        EXPECT_FALSE(m_document->GetCommandState(c.command).enabled);
        m_buttons.buttons.clear();
        m_buttons.rows.clear();
        Run(c.command);
        EXPECT_TRUE(a->HasPlacementFlags(c.flag));
        if (c.positionButton) {
            // Set: released, and the row's alignment buttons released too.
            ASSERT_EQ(m_buttons.buttons.size(), 1u);
            EXPECT_EQ(m_buttons.buttons[0].second, FALSE);
            ASSERT_EQ(m_buttons.rows.size(), 1u);
            EXPECT_EQ(m_buttons.rows[0].first, c.command == kCmdRelativeHorizontalPosition
                                                   ? UINT(kCmdAlignLeft)
                                                   : UINT(kCmdAlignTop));
            EXPECT_EQ(m_buttons.rows[0].second, 0u);
        } else {
            EXPECT_TRUE(m_buttons.buttons.empty());
        }
        Run(c.command);
        EXPECT_FALSE(a->HasPlacementFlags(c.flag));
        // The button shows the opposite of the flag: released (FALSE) while the flag is set,
        // pressed (TRUE) once it is cleared. The log was not emptied between the two runs, hence
        // back().
        if (c.positionButton)
            EXPECT_EQ(m_buttons.buttons.back().second, TRUE);
    }
}
