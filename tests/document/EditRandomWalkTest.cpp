/*
 * Drives the document through 3000 pseudo-random steps of selecting, dragging, transforming,
 * vertex editing, dropping into a table and running edit commands. After each step it checks that
 * the pages list only live objects, and stops at the first failure. The walk ends by saving the
 * project, opening it again and checking the pages once more.
 */
#include "document/EditTestSupport.h"
#include "document/VertexEditor.h"

#include "model/content/table/Table.h"
#include "platform/system/Profile.h"

#include <random>

namespace {

struct RandomWalkTest : EditTest {
    // Every page lists only registered objects, none of them held for undo.
    void ExpectPagesHold(int step) {
        // Starts at 1 because page 0 is the page clipboard. Positions start at 1 as well, since
        // slot 0 holds the "[no object]" entry.
        for (int i = 1; i < CQELScene::GetCount(); ++i) {
            CQELScene* page = CQELScene::GetAt(i);
            for (int position = 1; position < page->GetUsedCount(); ++position) {
                // A copy is passed, so the loop's own counter stays as it is whatever the call
                // does with its argument.
                int at = position;
                CQELObject* object = page->GetObjectAt(at);
                ASSERT_NE(object, nullptr) << "step " << step;
                // Checked before the object is read: a pointer left behind by a destroyed object
                // must fail here, not be followed by IsDeleted below.
                ASSERT_TRUE(IsRegisteredObject(object)) << "step " << step;
                ASSERT_FALSE(object->IsDeleted())
                    << "step " << step << " page " << i << " object " << object->GetName();
            }
        }
    }
};

// Commands are drawn evenly by position, so listing undo and redo twice gives each 2 chances in 39
// and the others 1.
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
    kCmdRectangle,
    kCmdEllipse,
    kCmdPolygon,
    kCmdCurve,
    kCmdToggleHiddenDesktop,
    kCmdToggleHiddenMobile,
    kCmdCopyLayoutTransform,
    kCmdRelativeHorizontalPosition,
    kCmdRelativeVerticalSize,
};

} // namespace

TEST_F(RandomWalkTest, ThousandsOfCommandsKeepTheProjectSound) {
    WriteProfileInt("Settings", "ShowDeleteMsg", 1);
    CQELScene* second = new CQELScene;
    second->SetSlot(0, CQELObject::GetAt(0));
    second->SetUsedCount(1);
    m_document->SetCurrentScene(m_page);
    // The fixed seed makes the same build repeat the same walk, so a step number in a failure
    // message can be reached again.
    std::mt19937 random(36);
    int made = 0;
    // Gives 0 to count - 1. The count must be above zero, because it is the divisor.
    auto pick = [&](int count) { return int(random() % unsigned(count)); };
    // Boxes 3, 7 and 11 go on the second page and the other nine on the first. Boxes 0, 5 and 10
    // are then added to the second page too, and none of them is there already.
    for (int i = 0; i < 12; ++i) {
        const std::string name = "box" + std::to_string(made++);
        CQELObject* box = Box(name.c_str(), 40 + pick(600), 40 + pick(400), 10 + pick(60),
                              10 + pick(60), i % 4 == 3 ? second : m_page);
        if (i % 5 == 0)
            second->AddObject(box); // included on both pages
    }

    {
        // A table to drop objects into.
        auto* grid = new CQELTable;
        grid->SetGridSize(2, 3, false);
        auto* table = new CQELObject();
        table->SetGeometry(grid);
        table->SetName("table");
        for (CTransformBlock* block : {&table->GetDesktopBlock(), &table->GetMobileBlock()}) {
            block->pox = 350;
            block->poy = 250;
        }
        grid->RecalcBounds();
        m_page->AddObject(table);
    }

    constexpr int kSteps = 3000;
    for (int step = 0; step < kSteps; ++step) {
        const POINT point = {pick(700), pick(500)};
        // Of the 13 values, 5 to 9 have no case of their own and fall to the default, so commands
        // make up about five steps in thirteen.
        switch (pick(13)) {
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
                // Recorded before the move, as undo needs the old position. Each offset below runs
                // from -10 to 10.
                m_document->RecordUndoCurrentObject();
                current->MoveBy(pick(21) - 10, pick(21) - 10);
            }
            break;
        case 4:
            // About one time in three a new box is made, until 100 names are used up. Otherwise an
            // object already on the current page is selected.
            if (pick(3) == 0 && made < 100) {
                const std::string name = "box" + std::to_string(made++);
                m_document->SelectObject(Box(name.c_str(), point.x, point.y), 5);
            } else if (CQELScene* page = GetCurrentScene(); page->GetUsedCount() > 1) {
                // What the frame's object list offers: the page's objects.
                int position = 1 + pick(page->GetUsedCount() - 1);
                m_document->SelectObject(page->GetObjectAt(position), pick(6));
            }
            break;
        case 10: {
            // The transforms and vertex commands the view and the quick-edit
            // window use, each recorded as a drag is.
            m_document->RecordUndoCurrentObject();
            // Runs from 0.00 to 1.99. The added constants keep the scales away from zero: 0.2 to
            // 2.19 across in case 1, and 0.5 to 2.49 in case 2.
            const double a = pick(200) / 100.0;
            switch (pick(12)) {
            case 0:
                m_document->SetCurrentObjectPosition(point.x, point.y);
                break;
            case 1:
                m_document->SetCurrentObjectScale(0.2 + a, 0.2 + a / 2);
                break;
            case 2:
                m_document->ScaleCurrentObjectBy(DoublePoint{0.5 + a, 0.5 + a});
                break;
            case 3:
                m_document->SetCurrentObjectRotation(a * 3);
                break;
            case 4:
                m_document->SetCurrentObjectSkew(a / 4, -a / 4);
                break;
            case 5:
                m_document->SetCurrentObjectOrigin(point);
                break;
            case 6:
                m_document->SetCurrentObjectJoint(point);
                break;
            case 7:
                m_document->RecenterCurrentObject();
                break;
            case 8:
                // The index runs from -1 to 4, so the walk also tries -1 and numbers that a shape
                // with few vertices does not have.
                m_document->MoveVertex(pick(6) - 1, point, 0);
                break;
            case 9:
                m_document->AppendVertex(Current(), point);
                break;
            case 10:
                // The deletion works on the current vertex, so one is picked at the point first.
                m_document->PickCurrentVertex(point);
                m_document->DeleteCurrentVertex();
                break;
            default:
                m_document->InsertCurveSegment(point, POINT{point.x + 9, point.y},
                                               POINT{point.x, point.y + 9});
                break;
            }
            break;
        }
        case 11: {
            // The vertex editor on the current shape, applied or thrown away.
            CVertexEditor editor(*m_document);
            // The editor need not open for the current selection; the step then ends without
            // queueing an answer.
            if (!editor.IsOpen())
                break;
            editor.SelectExtrudeMode(pick(3));
            editor.MoveFirstSlider(pick(200) - 100);
            editor.OnCopiesEdited(std::to_string(pick(4)).c_str());
            if (pick(2))
                editor.Insert();
            // Queued before the close, which may ask whether to apply the changes; either answer
            // is equally likely.
            m_ui->QueueAnswer(pick(2) ? IDYES : IDNO);
            editor.OnCloseCommand();
            break;
        }
        case 12:
            if (CQELObject* current = Current()) {
                // Into the table when it is still on the page, else anywhere.
                POINT drop = point;
                // Earlier steps may have deleted the table or put it into a group, so it is looked
                // up by name and must still be listed.
                if (CQELObject* table = FindObjectByName("table"); table && Listed(table)) {
                    const RECT box = table->GetBoundRect();
                    // For a box 50 wide the offset is 1 to 49, which keeps the drop off the edges.
                    // The lower limit of 1 protects pick when the box has no width or height.
                    drop = POINT{box.left + 1 + pick(std::max(1, int(box.right - box.left) - 1)),
                                 box.top + 1 + pick(std::max(1, int(box.bottom - box.top) - 1))};
                }
                m_document->TrackTableUnderPoint(drop, 0, current);
                m_document->DropObjectIntoTableCell(drop, 0, current, nullptr);
            }
            break;
        default: {
            m_ui->SetKeyDown(VK_CONTROL, pick(6) == 0);
            m_document->OnEditCommand(kWalkCommands[pick(int(std::size(kWalkCommands)))]);
            // Released at once, so a Control key held for this command does not affect the steps
            // that follow.
            m_ui->SetKeyDown(VK_CONTROL, false);
            break;
        }
        }
        ExpectPagesHold(step);
        // A failed ASSERT inside the helper leaves only the helper, so the walk has to be stopped
        // here.
        if (HasFatalFailure())
            return;
    }

    // Clears the selection, so the project is saved with no object selected.
    m_document->SelectObject(nullptr, 1);
    const std::string path = File("walked.qel");
    ASSERT_EQ(m_document->SaveToFile(path.c_str()), 0);
    ASSERT_TRUE(m_document->OpenProject(path.c_str(), kOpenProject));
    // The steps ended at 2999, so a failure reported for step 3000 comes from the reopened
    // project.
    ExpectPagesHold(kSteps);
}
