// The editing view's commands beyond zoom and the outline styles: display
// toggles, the path drawing commands, printing, the start screen and the
// web and help pages.
#include "app/view/ViewCommands.h"
#include "app/view/ViewSettings.h"
#include "document/EditCommands.h"
#include "document/QELDoc.h"
#include "model/core/FolderGlobals.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/system/Launcher.h"
#include "platform/ui/UserInterface.h"
#include "ui/dialogs/TipsDialog.h"
#include "ui/editors/pageeditor/PageEditorSheet.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/Ruler.h"
#include "ui/frame/View.h"
#include "ui/frame/ViewMouse.h"
#include "ui/publish/PublishCommand.h"

#include <wx/event.h>
#include <wx/utils.h>

namespace {

// Each list serves twice: BindViewCommands binds its ids, and OnViewCommand uses it to pick the
// branch. An id added here is routed to ApplyDisplayCommand with no further change in this code.
inline constexpr int kDisplayCommands[] = {kCmdDisplayGuideBorder, kCmdDisplayGridGuide,
                                           kCmdEnableSnapGrid,     kCmdDisplayAlignmentGuides,
                                           kCmdGuidesOnTop,        kCmdHighRenderWorkWindow};
// Also read by OnUpdatePathCommand, so an id in this list takes its enabled and checked state from
// the edit modes.
inline constexpr int kPathCommands[] = {kCmdEndDrawing,  kCmdEndDrawingOpen, kCmdEndDrawingClosed,
                                        kCmdCloseLine,   kCmdNoCloseLine,    kCmdContinueDrawing,
                                        kCmdPathMove,    kCmdPathLines,      kCmdPathRectangle,
                                        kCmdPathEllipse, kCmdPathSpline,     kCmdPathNothing};
inline constexpr int kWebCommands[] = {kCmdNewsletter,      kCmdContact,
                                       kCmdCommunityForums, kCmdOnlineSupport,
                                       kCmdHomePage,        kCmdUpgradeInformation,
                                       kCmdHostingOptions,  kCmdCheckForUpdates};
inline constexpr int kPrintCommands[] = {kCmdFilePrint, kCmdFilePrintDirect, kCmdFilePrintPreview};

// The length is deduced from the array itself, so the lists need no end marker; a pointer would
// not match this parameter.
template <size_t N> bool IsOneOf(int command, const int (&list)[N]) {
    for (int entry : list)
        if (entry == command)
            return true;
    return false;
}

} // namespace

void CViewMouse::BindViewCommands() {
    auto bind = [this](const auto& list) {
        // Binding and m_taken are filled together, so TakesCommand agrees with what is really
        // bound.
        for (int command : list) {
            m_view.Bind(wxEVT_MENU, &CViewMouse::OnViewCommand, this, command);
            m_taken.insert(command);
        }
    };
    bind(kDisplayCommands);
    bind(kPathCommands);
    bind(kWebCommands);
    bind(kPrintCommands);
    // These ids belong to no family and need a case each in OnViewCommand's switch; without one
    // the command would be skipped there.
    const int others[] = {kCmdReadmeFile,     kCmdStartupScreen, kCmdClearAlignmentTabs,
                          kCmdPublishProject, kCmdPageEditor,    kCmdPageBackground};
    bind(others);
}

void CViewMouse::SendCommand(int command) {
    // ProcessEvent runs the handlers before it returns, unlike the queued commands set up in the
    // constructor, so a caller sees the command's result at once.
    wxCommandEvent event(wxEVT_MENU, command);
    event.SetEventObject(&m_view);
    m_view.GetEventHandler()->ProcessEvent(event);
}

bool CViewMouse::OnUpdatePathCommand(wxUpdateUIEvent& event) {
    const int command = event.GetId();
    // True ends the update handler in BindCommands, which otherwise goes on to the general view
    // command state.
    if (IsOneOf(command, kPathCommands)) {
        event.Enable(m_modes->IsPathCommandEnabled(command));
        if (event.IsCheckable())
            event.Check(m_modes->IsPathCommandChecked(command));
        return true;
    }
    return false;
}

void CViewMouse::OnViewCommand(wxCommandEvent& event) {
    const int command = event.GetId();
    CViewCore& core = m_view.Core();
    if (IsOneOf(command, kDisplayCommands)) {
        // The flags are changed in a local copy and stored before the frame's buttons are
        // synchronised, so the buttons can reflect the new state.
        DWORD flags = core.GetDisplayFlags();
        ApplyDisplayCommand(command, flags);
        core.SetDisplayFlags(flags);
        if (m_frame)
            m_frame->SyncDisplayButtons();
        core.RepaintAll();
        return;
    }
    if (IsOneOf(command, kPathCommands)) {
        // A path command the edit modes refuse is skipped, so another handler may still take it.
        if (!m_modes->OnPathCommand(command))
            event.Skip();
        return;
    }
    if (IsOneOf(command, kWebCommands)) {
        { wxBusyCursor wait; }
        // The callback puts the address to the user as a question and returns true for Yes alone.
        // The cast is needed because Format takes variable arguments and must be given a plain
        // character pointer.
        OpenWebAddress(WebCommandAddress(command), [](const CString& address) {
            CString question;
            question.Format("Open %s?", static_cast<const char*>(address));
            return AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES;
        });
        if (command == kCmdUpgradeInformation) {
            m_modes->SetEditMode(kModeBaseTool);
        }
        return;
    }
    if (IsOneOf(command, kPrintCommands)) {
        // The argument is true for the preview command and false for the other two.
        m_view.OnFilePrint(command == kCmdFilePrintPreview);
        return;
    }
    switch (command) {
    case kCmdReadmeFile:
        OpenDocument(GetReadMePath(), "open");
        break;
    case kCmdClearAlignmentTabs:
        // The rulers clear the tabs of both, store them and repaint.
        if (CRulerBar* ruler = m_view.GetRuler(0))
            ruler->HandleMenuCommand(ID_RULER_CLEAR_TABS, POINT{0, 0}, -1);
        break;
    case kCmdPublishProject:
        // Without a document the command does nothing, yet it counts as handled.
        if (CQELDoc* document = m_view.GetDocument())
            RunPublishProjectCommand(&m_view, *document, m_frame);
        break;
    case kCmdPageEditor:
        RunPageEditor(kRememberedPageTab);
        break;
    case kCmdPageBackground:
        RunPageEditor(kPageTabBackground);
        break;
    case kCmdStartupScreen:
        // The dialog needs the frame both as parent and for its App(), so nothing opens without
        // one.
        if (m_frame) {
            COBJTipsDialog startScreen(m_frame, m_frame->App());
            startScreen.ShowModal();
        }
        break;
    default:
        event.Skip();
        break;
    }
}

// Both page commands come here and differ only in the starting tab. After the dialog the base tool
// is set and the view repainted, on Cancel as well as on OK.
void CViewMouse::RunPageEditor(int startTab) {
    if (m_frame)
        m_frame->SetToolButton(kCmdPageEditor);
    CQELDoc* document = m_view.GetDocument();
    if (!document)
        return;
    // An object still being created is dropped before the dialog opens, so it cannot carry on into
    // a page that the editor may change.
    document->CancelNewObject();
    {
        // The sheet lives in its own block: its session is still needed for the current scene
        // after OK, and it is gone before the mode changes and the view repaints.
        COBJSceneEditSheet sheet(&m_view, GetCurrentScene(), startTab);
        if (sheet.ShowModal() == wxID_OK) {
            // The edits go into the scene first, then the document is marked as modified. On
            // Cancel neither step runs.
            sheet.ApplyToScene();
            document->SetModifiedFlag(TRUE);
            // Without a page the first one becomes current.
            document->SetCurrentScene(sheet.Session().Page());
        }
    }
    m_modes->SetEditMode(kModeBaseTool);
    m_view.Refresh(false);
}
