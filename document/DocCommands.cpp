// The enabling of the document's editing commands, as menus and toolbars
// ask for it, and the dispatch of an editing command by its id.
#include "document/DocClipboard.h"
#include "document/DocUndo.h"
#include "document/EditCommands.h"
#include "document/QELDoc.h"

#include "model/core/QELMain.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/group/Group.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/ui/UserInterface.h"

namespace {

bool IsLive(const CQELObject* object) {
    return IsRegisteredObject(object);
}

// The scene count includes scene 0, which is not one of the user's pages, so a count of 4 means 3
// pages.
int RealPageCount() {
    return CQELScene::GetCount() - 1;
}

// Also false for a null or deleted object and for one without geometry, so callers need no tests
// of their own. The order matters: the object must be live before its geometry is asked for.
bool HasKind(const CQELObject* object, int32_t kind) {
    return IsLive(object) && object->GetGeometry() && object->GetGeometry()->GetKind() == kind;
}

// The relative selections and their criteria.
struct RelativeSelection {
    UINT command;
    int criterion;
};
// OnEditCommand looks up the command here and passes the criterion to SelectObjectsRelative. A new
// direction needs a row here and a case in GetCommandState.
constexpr RelativeSelection kRelativeSelections[] = {
    {kCmdSelectAll, kCriterionAll},
    {kCmdSelectAbove, kCriterionAbove},
    {kCmdSelectBelow, kCriterionBelow},
    {kCmdSelectLeft, kCriterionLeft},
    {kCmdSelectRight, kCriterionRight},
    {kCmdSelectAboveRight, kCriterionAboveRight},
    {kCmdSelectAboveLeft, kCriterionAboveLeft},
    {kCmdSelectBelowRight, kCriterionBelowRight},
    {kCmdSelectBelowLeft, kCriterionBelowLeft},
};

// Pairs a command id with the code that ChangeCurrentObjectOrder expects, which keeps menu ids out
// of the scene's ordering code.
struct OrderCommand {
    UINT command;
    int code;
};
constexpr OrderCommand kOrderCommands[] = {
    {kCmdToFront, CQELScene::kOrderTop},
    {kCmdForward, CQELScene::kOrderUp},
    {kCmdBack, CQELScene::kOrderDown},
    {kCmdToBack, CQELScene::kOrderBottom},
};

// Pairs a command with one behaviour bit of the object. GetCommandState reads the table for the
// check mark and OnEditCommand for the toggle, so both work on the same bit.
struct EventFlagCommand {
    UINT command;
    DWORD flag;
};
constexpr EventFlagCommand kEventFlagCommands[] = {
    {kCmdHideOnMouseOver, CQELObject::kHiddenOnMouseOver},
    {kCmdHideOnMouseLeave, CQELObject::kHiddenOnMouseLeave},
    {kCmdHideWhileLoading, CQELObject::kHiddenWhileLoading},
    {kCmdHideAfterLoading, CQELObject::kHiddenAfterLoading},
};

} // namespace

// Works out how a menu or toolbar should show a command, without running it. The answer is advice:
// OnEditCommand does not ask for it, so the handlers keep their own checks.
CQELDoc::CommandState CQELDoc::GetCommandState(UINT command) {
    CommandState state;
    // A current object that has been deleted is treated like no current object, so the cases below
    // can use the pointer after one null test.
    CQELObject* current = IsLive(CurrentObject()) ? CurrentObject() : nullptr;
    const CQELGeometry* geometry = current ? current->GetGeometry() : nullptr;
    const bool hasCurrent = current != nullptr;
    switch (command) {
    case kCmdAlignRight:
    case kCmdAlignLeft:
    case kCmdAlignCentreVertical:
    case kCmdAlignTop:
    case kCmdAlignCentreHorizontal:
    case kCmdAlignBottom:
    case kCmdToFront:
    case kCmdForward:
    case kCmdBack:
    case kCmdToBack:
    case kCmdGroup:
    case kCmdDelete:
    case kCmdCopy:
    case kCmdCut:
    case kCmdAttach:
        state.enabled = hasCurrent;
        break;
    case kCmdPaste: {
        const CDocumentClipboard& clipboard = GetClipboard();
        // Any one of the clipboard's formats is enough, because OnEditPaste can also take pictures
        // and text that other programs put there.
        state.enabled = IsLive(m_clipboardObject) ||
                        clipboard.HasFormat(ClipboardFormat::kObjects) ||
                        clipboard.HasFormat(ClipboardFormat::kDib) ||
                        clipboard.HasFormat(ClipboardFormat::kText) ||
                        clipboard.HasFormat(ClipboardFormat::kBitmap);
        break;
    }
    case kCmdPasteClone:
        // Asking for the state also drops a pointer to a deleted object, so the member can change
        // during a menu update.
        if (!IsLive(m_clipboardObject))
            m_clipboardObject = nullptr;
        // Whether the block is really ours is tested later, when OnEditPasteClone runs. A menu
        // entry can therefore be enabled and the command still do nothing.
        state.enabled = m_clipboardObject && GetClipboard().HasFormat(ClipboardFormat::kObjects) &&
                        !HasKind(m_clipboardObject, CQELGeometry::kKindTable);
        break;
    case kCmdUngroup:
        state.enabled = IsContainer(geometry);
        break;
    case kCmdMergeIntoPath:
        // A temporary group is enough even when the current object is not a group itself.
        state.enabled = IsGroup(geometry) || m_temporaryGroup != nullptr;
        break;
    case kCmdEditVertices:
    case kCmdObjectEditMode:
        // Vertices and object editing are offered while both layouts are edited together, not in a
        // view of one layout.
        state.enabled = CQELMain::GetLayoutMode() == kLayoutBoth;
        break;
    case kCmdIncludeObject: {
        CQELScene* page = GetCurrentScene();
        // Offered for the last selected object, not the current one, and just while the page shown
        // does not contain it yet.
        state.enabled = IsLive(m_lastSelected) && page && !page->ContainsObject(m_lastSelected, 0);
        break;
    }
    case kCmdIncludeOnAllPages:
    case kCmdIncludeOnSelectedPages:
        // With a single page there is no other page to include the object on.
        state.enabled = IsLive(m_lastSelected) && RealPageCount() >= 2;
        break;
    case kCmdPageListOrder:
        state.enabled = RealPageCount() >= 1;
        break;
    case kCmdUnattach:
        state.enabled = hasCurrent && current->GetFollower() != nullptr;
        break;
    case kCmdHideOnMouseOver:
    case kCmdHideOnMouseLeave:
    case kCmdHideWhileLoading:
    case kCmdHideAfterLoading:
        state.enabled = hasCurrent;
        // Marks the entry as one that carries a check mark, even while no object is current and
        // the entry is disabled.
        state.checks = TRUE;
        // Finds the bit that belongs to the command. It is read from the object's flags each time,
        // so the mark follows undo or a new selection without being stored.
        for (const EventFlagCommand& entry : kEventFlagCommands)
            if (entry.command == command && hasCurrent)
                state.checked = (current->GetBehaviourFlags() & entry.flag) != 0;
        break;
    case kCmdColorEnhance:
        state.enabled = HasKind(current, CQELGeometry::kKindImage);
        break;
    case kCmdRelativeHorizontalPosition:
    case kCmdRelativeVerticalPosition:
    case kCmdRelativeHorizontalSize:
    case kCmdRelativeVerticalSize:
        state.enabled = FALSE;
        break;
    case kCmdSpaceEvenlyHorizontally:
    case kCmdSpaceEvenlyVertically:
        // Three members are needed because the outer two set the span and at least one must lie
        // between them. SpaceMembersEvenly makes the same test.
        state.enabled = CanArrangeGroupMembers(3);
        break;
    case kCmdSameWidth:
    case kCmdSameHeight:
    case kCmdSameSize:
        // Two are enough here: the first member gives the size and the second takes it.
        state.enabled = CanArrangeGroupMembers(2);
        break;
    case kCmdNextPage:
    case kCmdPreviousPage:
        state.enabled = GetCurrentScene() != nullptr;
        break;
    case kCmdLockUnlock:
        state.enabled = TRUE;
        break;
    case kCmdRectangle:
    case kCmdEllipse:
    case kCmdPolygon:
    case kCmdCurve:
    case kCmdInsertText:
    case kCmdInsertCode:
    case kCmdEnterHtml:
    case kCmdInsertTitle:
    case kCmdImportHtml:
    case kCmdEmbedMedia:
    case kCmdInsertImage:
    case kCmdPageLayoutMode:
    case kCmdDefineSound:
        state.enabled = GetCurrentScene() != nullptr;
        break;
    case kCmdTextEditor:
        // A table is accepted as well as a text object. The media command below does the same, so
        // a table enables both.
        state.enabled =
            HasKind(current, CQELGeometry::kKindText) || HasKind(current, CQELGeometry::kKindTable);
        break;
    case kCmdEditMedia:
        state.enabled = HasKind(current, CQELGeometry::kKindMedia) ||
                        HasKind(current, CQELGeometry::kKindTable);
        break;
    case kCmdUndo: {
        const UndoRingState& ring = GetUndoRingState();
        // Undo needs a ring with entries. When the current entry is also the oldest one, it is
        // offered only if atCurrent is set.
        state.enabled = !ring.empty && !(ring.current == ring.oldest && !ring.atCurrent);
        // A blocked frame overrides the state of the ring. Redo below follows the same rule.
        if (m_frame && m_frame->IsCommandBlocked())
            state.enabled = FALSE;
        break;
    }
    case kCmdRedo:
        state.enabled = CanRedo() && !(m_frame && m_frame->IsCommandBlocked());
        break;
    case kCmdUpgradeAccount:
        state.enabled = CanRunHostingAccountCommand() ? TRUE : FALSE;
        break;
    case kCmdSaveLinksListOnExit:
        // Sets the check mark alone; whether the entry is enabled is left at the default of
        // CommandState.
        state.checks = TRUE;
        state.checked = (m_flags & kFlagSaveLinksList) ? TRUE : FALSE;
        break;
    // Always enabled: they ask what they need themselves.
    case kCmdFileNew:
    case kCmdFileSave:
    case kCmdFileSaveAs:
    case kCmdAppendProject:
    case kCmdOpenTemplate:
    case kCmdRestoreLast:
    case kCmdRecoverPrevious:
    case kCmdCleanComponents:
    case kCmdLoadIntroduction:
    case kCmdLoadTutorials:
    case kCmdLoadTutorialProject:
    case kCmdPreviewHtmlPage:
    case kCmdPreviewHtmlProject:
    case kCmdPreviewSvgPage:
    case kCmdPreviewSvgProject:
    case kCmdPreviewAllInBrowser:
    case kCmdPreviewPageInBrowser:
    case kCmdPublishToWeb:
    case kCmdViewYourWebsite:
    case kCmdEnableAllPopupTips:
    case kCmdSelectAll:
    case kCmdSelectAbove:
    case kCmdSelectBelow:
    case kCmdSelectLeft:
    case kCmdSelectRight:
    case kCmdSelectAboveRight:
    case kCmdSelectAboveLeft:
    case kCmdSelectBelowRight:
    case kCmdSelectBelowLeft:
    case kCmdDeleteVertexOrObject:
    case kCmdToggleHiddenDesktop:
    case kCmdToggleHiddenMobile:
    case kCmdCopyLayoutTransform:
    case kCmdTextToPath:
    case kCmdPageAdd:
    case kCmdPageInsert:
    case kCmdPageCopy:
    case kCmdPagePaste:
    case kCmdPageCut:
    case kCmdPageDelete:
    case kCmdNextObject:
    case kCmdPreviousObject:
        state.enabled = TRUE;
        break;
    default:
        // Tells the caller that the command is not answered for here, which is different from a
        // known command that is disabled.
        state.known = FALSE;
        break;
    }
    return state;
}

// Runs a command by its id. TRUE means that the id was recognised, not that something changed: a
// handler may find nothing to do or the user may cancel. Ids that are not found here go on to
// OnFileCommand.
BOOL CQELDoc::OnEditCommand(UINT command) {
    // The three tables are searched before the switch. Their ids have no case below, so a row
    // removed from a table would leave its command unhandled.
    for (const RelativeSelection& entry : kRelativeSelections) {
        if (entry.command == command) {
            SelectObjectsRelative(entry.criterion);
            return TRUE;
        }
    }
    for (const OrderCommand& entry : kOrderCommands) {
        if (entry.command == command) {
            ChangeCurrentObjectOrder(entry.code);
            return TRUE;
        }
    }
    for (const EventFlagCommand& entry : kEventFlagCommands) {
        if (entry.command == command) {
            ToggleCurrentObjectEventFlag(entry.flag);
            return TRUE;
        }
    }
    switch (command) {
    case kCmdAlignRight:
    case kCmdAlignLeft:
    case kCmdAlignCentreVertical:
    case kCmdAlignTop:
    case kCmdAlignCentreHorizontal:
    case kCmdAlignBottom:
        // The six alignments share one handler, which gets the id to tell them apart.
        AlignCurrentObject(command);
        return TRUE;
    case kCmdCopy:
        OnEditCopy();
        return TRUE;
    case kCmdCut:
        OnEditCut();
        return TRUE;
    case kCmdPaste:
        OnEditPaste();
        return TRUE;
    case kCmdPasteClone:
        OnEditPasteClone();
        return TRUE;
    case kCmdDuplicate:
        OnEditDuplicate();
        return TRUE;
    case kCmdGroup:
        OnArrangeGroup();
        return TRUE;
    case kCmdUngroup:
        OnArrangeUngroup();
        return TRUE;
    case kCmdMergeIntoPath:
        OnArrangeMergePath();
        return TRUE;
    case kCmdDelete:
        DeleteCurrentObject(FALSE);
        return TRUE;
    case kCmdDeleteVertexOrObject:
        OnDeleteVertexOrObject();
        return TRUE;
    case kCmdUndo:
        OnEditUndo();
        return TRUE;
    case kCmdRedo:
        OnEditRedo();
        return TRUE;
    case kCmdLockUnlock:
        OnLockUnlock();
        return TRUE;
    case kCmdLockAll:
        OnLockAllObjects();
        return TRUE;
    case kCmdUnlockAll:
        OnUnlockAllObjects();
        return TRUE;
    case kCmdNextObject:
        // Without a page there is nothing to step through, but the command still counts as
        // handled.
        if (GetCurrentScene())
            SelectNextObject(TRUE, 1, TRUE);
        return TRUE;
    case kCmdPreviousObject:
        if (GetCurrentScene())
            SelectNextObject(FALSE, 1, TRUE);
        return TRUE;
    case kCmdNextPage:
        // The beep tells the user that there was no next page to go to.
        if (!SelectNextPage() && m_frame)
            m_frame->Beep();
        return TRUE;
    case kCmdPreviousPage:
        SelectPreviousPage();
        return TRUE;
    case kCmdSameWidth:
        // The argument is the mode of MatchMemberSize: -1 changes widths, 1 heights and 0 both.
        MatchMemberSize(-1);
        return TRUE;
    case kCmdSameHeight:
        MatchMemberSize(1);
        return TRUE;
    case kCmdSameSize:
        MatchMemberSize(0);
        return TRUE;
    case kCmdSpaceEvenlyHorizontally:
        SpaceMembersEvenly(TRUE);
        return TRUE;
    case kCmdSpaceEvenlyVertically:
        SpaceMembersEvenly(FALSE);
        return TRUE;
    case kCmdAttach:
        OnAttach();
        return TRUE;
    case kCmdColorEnhance:
        // The kind is tested again because the command can arrive without its menu state having
        // been asked for. Anything but a live image is ignored.
        if (m_view && HasKind(CurrentObject(), CQELGeometry::kKindImage))
            m_view->OpenImageEnhance();
        return TRUE;
    case kCmdRelativeHorizontalPosition:
    case kCmdRelativeVerticalPosition:
    case kCmdRelativeHorizontalSize:
    case kCmdRelativeVerticalSize:
        // The id is passed on, since one handler serves position and size in both directions.
        OnToggleRelativePlacement(command);
        return TRUE;
    case kCmdToggleHiddenDesktop:
        OnToggleHiddenInLayout(CQELObject::kHiddenDesktop);
        return TRUE;
    case kCmdToggleHiddenMobile:
        OnToggleHiddenInLayout(CQELObject::kHiddenMobile);
        return TRUE;
    case kCmdCopyLayoutTransform:
        OnCopyLayoutTransform();
        return TRUE;
    case kCmdUnattach:
        // An attachment is held as the object's follower, so clearing that pointer is all that
        // detaching takes. Without a follower nothing happens.
        if (CQELObject* current = CurrentObject(); current && current->GetFollower())
            current->SetFollower(nullptr);
        return TRUE;
    case kCmdPageListOrder:
        OnPageListOrder();
        return TRUE;
    case kCmdTextToPath:
        OnTextToPath();
        return TRUE;
    case kCmdPageAdd:
        OnPageAdd();
        return TRUE;
    case kCmdPageInsert:
        OnPageInsert();
        return TRUE;
    case kCmdPageCopy:
        OnPageCopy();
        return TRUE;
    case kCmdPagePaste:
        OnPagePaste();
        return TRUE;
    case kCmdPageCut:
        OnPageCut();
        return TRUE;
    case kCmdPageDelete:
        OnPageDelete();
        return TRUE;
    case kCmdIncludeObject:
        OnIncludeObject();
        return TRUE;
    case kCmdRectangle:
    case kCmdEllipse:
    case kCmdPolygon:
    case kCmdCurve: {
        // A creation already under way and the temporary group are given up first, so that the new
        // shape starts from a clean state and the tool button set next is the one that stays.
        CancelNewObjectAndGroup();
        if (m_frame)
            m_frame->SetToolButton(int(command));
        // Translates the command into the type number that CreateShapeObject takes. Only the four
        // ids above reach this line, so the last value, 19, belongs to the curve.
        const int type = command == kCmdRectangle ? 15
                         : command == kCmdEllipse ? 16
                         : command == kCmdPolygon ? 17
                                                  : 19;
        CreateShapeObject(type);
        return TRUE;
    }
    case kCmdPageLayoutMode:
    case kCmdObjectEditMode:
    case kCmdEditVertices:
        SelectDrawingTool(command);
        return TRUE;
    case kCmdDefineSound:
        // This command does no more here than show its tool button as chosen.
        if (m_frame)
            m_frame->SetToolButton(int(command));
        return TRUE;
    case kCmdInsertText:
    case kCmdInsertCode:
    case kCmdEnterHtml:
    case kCmdInsertTitle:
    case kCmdTextEditor:
        OnInsertTextCommand(command);
        return TRUE;
    case kCmdImportHtml:
        OnImportHtml();
        return TRUE;
    case kCmdEmbedMedia:
        // One handler serves both media commands: FALSE comes from the embed command and TRUE from
        // the edit command below.
        OnEmbedCommand(FALSE);
        return TRUE;
    case kCmdEditMedia:
        OnEmbedCommand(TRUE);
        return TRUE;
    case kCmdInsertImage:
        // The button is shown as chosen while the image files are opened, and -1 clears the choice
        // afterwards, whatever the outcome was.
        if (m_frame)
            m_frame->SetToolButton(int(command));
        OpenImageFiles(GetCurrentScene());
        if (m_frame)
            m_frame->SetToolButton(-1);
        return TRUE;
    case kCmdIncludeOnAllPages:
        OnIncludeOnAllPages();
        return TRUE;
    case kCmdPublishToWeb:
        OnPublishToWeb();
        return TRUE;
    case kCmdUpgradeAccount:
        RunHostingAccountCommand();
        return TRUE;
    case kCmdViewYourWebsite:
        OnViewSiteCommand();
        return TRUE;
    case kCmdIncludeOnSelectedPages:
        OnIncludeOnSelectedPages();
        return TRUE;
    case kCmdEnableAllPopupTips:
        OnEnableAllTips();
        return TRUE;
    case kCmdSaveLinksListOnExit:
        OnToggleSaveLinksList();
        return TRUE;
    default:
        // The result is passed through, so an id that neither switch knows gives FALSE to the
        // caller.
        return OnFileCommand(command);
    }
}

// The second half of the dispatch, for project files, tutorials and previews. It comes last, so
// its FALSE means that the document does not handle the id at all.
BOOL CQELDoc::OnFileCommand(UINT command) {
    switch (command) {
    case kCmdFileNew:
        OnFileNew();
        return TRUE;
    case kCmdFileSave:
        OnFileSave();
        return TRUE;
    case kCmdFileSaveAs:
        OnFileSaveAs();
        return TRUE;
    case kCmdAppendProject:
        OnFileAppend();
        return TRUE;
    case kCmdOpenTemplate:
        OnFileOpenTemplate();
        return TRUE;
    case kCmdRestoreLast:
        OnRestoreLast();
        return TRUE;
    case kCmdRecoverPrevious:
        OnRecoverPrevious();
        return TRUE;
    case kCmdCleanComponents:
        OnCleanComponents();
        return TRUE;
    case kCmdLoadIntroduction:
        OnLoadIntroduction();
        return TRUE;
    case kCmdLoadTutorials:
        OnLoadTutorials();
        return TRUE;
    case kCmdLoadTutorialProject:
        OnLoadTutorialPage();
        return TRUE;
    case kCmdPreviewHtmlPage:
        OnPreviewHtmlPage();
        return TRUE;
    case kCmdPreviewHtmlProject:
        OnPreviewHtmlProject();
        return TRUE;
    case kCmdPreviewSvgPage:
        OnPreviewSvgPage();
        return TRUE;
    case kCmdPreviewSvgProject:
        OnPreviewSvgProject();
        return TRUE;
    case kCmdPreviewAllInBrowser:
        OnPreviewAllInBrowser();
        return TRUE;
    case kCmdPreviewPageInBrowser:
        OnPreviewPageInBrowser();
        return TRUE;
    default:
        return FALSE;
    }
}

// Flips one bit and leaves the other flags alone, so running the command twice restores the first
// state.
void CQELDoc::OnToggleSaveLinksList() {
    // The switch is the flag bit itself: closing saves the links list
    // while it is set.
    m_flags ^= kFlagSaveLinksList;
    // The frame is told the new state at once. GetCommandState reads the same bit, so the frame's
    // mark and the menu's agree.
    if (m_frame)
        m_frame->SetLinksListCheck((m_flags & kFlagSaveLinksList) ? TRUE : FALSE);
}
