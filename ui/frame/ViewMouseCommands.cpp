// The editing view's commands beyond zoom and the outline styles: display
// toggles, the path drawing commands, the editors the mouse opens, the web
// and help pages, the drawing tools that go to the document, and the
// commands that do nothing.
#include "app/view/ViewCommands.h"
#include "app/view/ViewSettings.h"
#include "document/EditCommands.h"
#include "document/QELDoc.h"
#include "model/core/FolderGlobals.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "platform/system/Launcher.h"
#include "platform/ui/UserInterface.h"
#include "ui/dialogs/TipsDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/Ruler.h"
#include "ui/frame/View.h"
#include "ui/frame/ViewMouse.h"

#include <wx/event.h>
#include <wx/utils.h>

namespace {

inline constexpr int kDisplayCommands[] = {22908, 22909, 22947, 23200, 23210, 23311};
inline constexpr int kPathCommands[] = {23636, 23637, 23638, 23562, 23563, 23564,
                                        23630, 23631, 23632, 23633, 23634, 23635};
inline constexpr int kWebCommands[] = {23082, 22955, 23098, 22963, 22971, 22954, 23863};
// The drawing tools and the vertex deletion the document carries out.
inline constexpr int kDocumentCommands[] = {
    kCmdRectangle,      kCmdEllipse,        kCmdPolygon,      kCmdCurve,
    kCmdPageLayoutMode, kCmdObjectEditMode, kCmdEditVertices, kCmdDeleteVertexOrObject};
inline constexpr int kInertCommands[] = {22973, 22784, 22785, 22786, 22791, 22794,
                                         22809, 23061, 57856, 23839, 23864};
inline constexpr int kLinksCommand = 23083;
inline constexpr int kObjectEditorCommand = 23628;
inline constexpr int kObjectEditorFirstPage = 22883;
inline constexpr int kPageEditorCommand = 22902;
inline constexpr int kPageBackgroundCommand = 22796;
inline constexpr int kReadMeCommand = 23441;
inline constexpr int kStartupScreenCommand = 22998;

template <size_t N> bool IsOneOf(int command, const int (&list)[N]) {
    for (int entry : list)
        if (entry == command)
            return true;
    return false;
}

} // namespace

void CViewMouse::BindViewCommands() {
    auto bind = [this](const auto& list) {
        for (int command : list)
            m_view.Bind(wxEVT_MENU, &CViewMouse::OnViewCommand, this, command);
    };
    bind(kDisplayCommands);
    bind(kPathCommands);
    bind(kWebCommands);
    bind(kDocumentCommands);
    bind(kInertCommands);
    for (int command :
         {kLinksCommand, kObjectEditorCommand, kObjectEditorFirstPage, kPageEditorCommand,
          kPageBackgroundCommand, kReadMeCommand, kStartupScreenCommand, ID_VIEW_CLEAR_TABS})
        m_view.Bind(wxEVT_MENU, &CViewMouse::OnViewCommand, this, command);
}

void CViewMouse::SendCommand(int command) {
    wxCommandEvent event(wxEVT_MENU, command);
    event.SetEventObject(&m_view);
    m_view.GetEventHandler()->ProcessEvent(event);
}

bool CViewMouse::OnUpdatePathCommand(wxUpdateUIEvent& event) {
    const int command = event.GetId();
    if (IsOneOf(command, kPathCommands)) {
        event.Enable(m_modes->IsPathCommandEnabled(command));
        if (event.IsCheckable())
            event.Check(m_modes->IsPathCommandChecked(command));
        return true;
    }
    if (IsOneOf(command, kDocumentCommands)) {
        CQELDoc* document = m_view.GetDocument();
        if (!document)
            return false;
        const CQELDoc::CommandState state = document->GetCommandState(UINT(command));
        event.Enable(state.enabled != FALSE);
        if (event.IsCheckable())
            event.Check(state.checked != FALSE);
        return true;
    }
    return false;
}

void CViewMouse::OnViewCommand(wxCommandEvent& event) {
    const int command = event.GetId();
    CViewCore& core = m_view.Core();
    CQELDoc* document = m_view.GetDocument();
    if (IsOneOf(command, kDisplayCommands)) {
        DWORD flags = core.GetDisplayFlags();
        ApplyDisplayCommand(command, flags);
        core.SetDisplayFlags(flags);
        if (m_frame)
            m_frame->SyncDisplayButtons();
        core.RepaintAll();
        return;
    }
    if (IsOneOf(command, kPathCommands)) {
        if (!m_modes->OnPathCommand(command))
            event.Skip();
        return;
    }
    if (IsOneOf(command, kWebCommands)) {
        { wxBusyCursor wait; }
        OpenWebAddress(WebCommandAddress(command), [](const CString& address) {
            CString question;
            question.Format("Open %s?", static_cast<const char*>(address));
            return AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES;
        });
        if (command == 22954) {
            m_modes->SetEditMode(kModeBaseTool);
        }
        return;
    }
    if (IsOneOf(command, kDocumentCommands)) {
        if (!document || !document->OnEditCommand(UINT(command)))
            event.Skip();
        return;
    }
    if (IsOneOf(command, kInertCommands))
        return;
    switch (command) {
    case kReadMeCommand:
        OpenDocument(GetReadMePath(), "open");
        break;
    case ID_VIEW_CLEAR_TABS:
        // The rulers clear the tabs of both, store them and repaint.
        if (CRulerBar* ruler = m_view.GetRuler(0))
            ruler->HandleMenuCommand(ID_RULER_CLEAR_TABS, POINT{0, 0}, -1);
        break;
    case kStartupScreenCommand:
        if (m_frame) {
            COBJTipsDialog startScreen(m_frame, m_frame->App());
            startScreen.ShowModal();
        }
        break;
    case kLinksCommand: {
        if (!document)
            break;
        CQELObject* current = CQELDoc::CurrentObject();
        if (!current || GetObjectIndex(current) <= 0)
            AfxMessageBox("You must select an Object first.");
        m_modes->SetEditMode(kModeBaseTool);
        break;
    }
    case kObjectEditorCommand: {
        CQELObject* current = CQELDoc::CurrentObject();
        if (document && current && current->GetGeometry() &&
            current->GetGeometry()->GetKind() == CQELGeometry::kKindText)
            document->OnEditCommand(kCmdTextEditor);
        break;
    }
    case kPageEditorCommand:
    case kPageBackgroundCommand:
        if (document)
            document->CancelNewObject();
        m_modes->SetEditMode(kModeBaseTool);
        core.RepaintAll();
        break;
    default:
        event.Skip();
        break;
    }
}
