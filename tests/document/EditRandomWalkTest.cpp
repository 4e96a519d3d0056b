#include "document/EditTestSupport.h"

#include "platform/system/Profile.h"

#include <random>

namespace {

struct RandomWalkTest : EditTest {
    // Every page lists only registered objects, none of them held for undo.
    void ExpectPagesHold(int step) {
        for (int i = 1; i < CQELScene::GetCount(); ++i) {
            CQELScene* page = CQELScene::GetAt(i);
            for (int position = 1; position < page->GetUsedCount(); ++position) {
                int at = position;
                CQELObject* object = page->GetObjectAt(at);
                ASSERT_NE(object, nullptr) << "step " << step;
                ASSERT_TRUE(IsRegisteredObject(object)) << "step " << step;
                ASSERT_FALSE(object->IsDeleted())
                    << "step " << step << " page " << i << " object " << object->GetName();
            }
        }
    }
};

constexpr UINT kWalkCommands[] = {
    kCmdAlignLeft,
    kCmdAlignRight,
    kCmdAlignCentreHorizontal,
    kCmdAlignTop,
    kCmdAlignBottom,
    kCmdAlignCentreVertical,
    kCmdToFront,
    kCmdForward,
    kCmdBack,
    kCmdToBack,
    kCmdGroup,
    kCmdUngroup,
    kCmdDelete,
    kCmdUndo,
    kCmdRedo,
    kCmdUndo,
    kCmdRedo,
    kCmdLockUnlock,
    kCmdUnlockAll,
    kCmdHideOnMouseOver,
    kCmdHideOnMouseLeave,
    kCmdSelectAll,
    kCmdSelectAbove,
    kCmdSelectRight,
    kCmdNextObject,
    kCmdPreviousObject,
    kCmdNextPage,
    kCmdSameWidth,
    kCmdSpaceEvenlyHorizontally,
    kCmdMergeIntoPath,
};

} // namespace

TEST_F(RandomWalkTest, ThousandsOfCommandsKeepTheProjectSound) {
    WriteProfileInt("Settings", "ShowDeleteMsg", 1);
    CQELScene* second = new CQELScene;
    second->SetSlot(0, CQELObject::GetAt(0));
    second->SetUsedCount(1);
    m_document->SetCurrentScene(m_page);
    std::mt19937 random(36);
    int made = 0;
    auto pick = [&](int count) { return int(random() % unsigned(count)); };
    for (int i = 0; i < 12; ++i) {
        const std::string name = "box" + std::to_string(made++);
        CQELObject* box = Box(name.c_str(), 40 + pick(600), 40 + pick(400), 10 + pick(60),
                              10 + pick(60), i % 4 == 3 ? second : m_page);
        if (i % 5 == 0)
            second->AddObject(box); // included on both pages
    }

    constexpr int kSteps = 3000;
    for (int step = 0; step < kSteps; ++step) {
        const POINT point = {pick(700), pick(500)};
        switch (pick(10)) {
        case 0:
            m_document->SelectObjectAtPoint(point, 0, nullptr, FALSE);
            break;
        case 1:
            m_document->ToggleObjectInSelection(point);
            break;
        case 2: {
            const RECT band = {point.x - 150, point.y - 150, point.x + 150, point.y + 150};
            m_document->SelectObjects(band, 0, POINT{0, 0});
            break;
        }
        case 3:
            if (CQELObject* current = Current()) {
                m_document->RecordUndoCurrentObject();
                current->MoveBy(pick(21) - 10, pick(21) - 10);
            }
            break;
        case 4:
            if (pick(3) == 0 && made < 100) {
                const std::string name = "box" + std::to_string(made++);
                m_document->SelectObject(Box(name.c_str(), point.x, point.y), 5);
            } else if (CQELScene* page = GetCurrentScene(); page->GetUsedCount() > 1) {
                // What the frame's object list offers: the page's objects.
                int position = 1 + pick(page->GetUsedCount() - 1);
                m_document->SelectObject(page->GetObjectAt(position), pick(6));
            }
            break;
        default: {
            m_ui->SetKeyDown(VK_CONTROL, pick(6) == 0);
            m_document->OnEditCommand(kWalkCommands[pick(int(std::size(kWalkCommands)))]);
            m_ui->SetKeyDown(VK_CONTROL, false);
            break;
        }
        }
        ExpectPagesHold(step);
        if (HasFatalFailure())
            return;
    }

    m_document->SelectObject(nullptr, 1);
    const std::string path = File("walked.qel");
    ASSERT_EQ(m_document->SaveToFile(path.c_str()), 0);
    ASSERT_TRUE(m_document->OpenProject(path.c_str(), kOpenProject));
    ExpectPagesHold(kSteps);
}
