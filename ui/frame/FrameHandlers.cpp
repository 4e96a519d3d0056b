// What carries out each command of the command table in the running
// program: the frame's own commands, the application's, the document's and
// the view's. Menus, tool bar buttons and keys all arrive at OnMenu, which
// looks the command up here; a command without a handler (one whose window
// is still to come) is shown disabled and does nothing.
#include "app/Commands.h"
#include "app/QELApp.h"
#include "app/ToolbarButtons.h"
#include "app/editors/quickedit/QuickEditSheet.h"
#include "document/QELDoc.h"
#include "model/components/QELAnchor.h"
#include "ui/WxText.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/frame/FrameMenus.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/View.h"
#include "ui/frame/ViewPrint.h"

#include <wx/cmndata.h>
#include <wx/menu.h>
#include <wx/printdlg.h>

namespace {

// Asking the system clipboard what it holds waits for its owner: done
// only while a menu opens, not for a tool bar's button on every idle turn.
bool AsksClipboard(UINT command) {
    return command == kCmdPaste || command == kCmdPasteClone;
}

} // namespace

void CMainFrame::Handle(UINT command, std::function<void()> run,
                        std::function<void(wxUpdateUIEvent&)> update) {
    m_handlers[command] =
        CommandHandler{[run = std::move(run)](const wxCommandEvent*) { run(); }, std::move(update)};
}

void CMainFrame::RegisterCommandHandlers() {
    m_handlers.clear();
    for (const CommandRow& row : CommandTable()) {
        if (row.IsPending())
            continue;
        const UINT id = row.id;
        switch (row.owner) {
        case CommandOwner::kDocument:
            m_handlers[id] = CommandHandler{
                [this, id](const wxCommandEvent*) {
                    if (CQELDoc* document = Document())
                        document->OnEditCommand(id);
                },
                [this, id](wxUpdateUIEvent& event) { UpdateDocumentCommand(event, id); }};
            break;
        case CommandOwner::kView:
            // The view binds what it carries out; a row it does not take
            // has no handler, and the table's test says so.
            if (m_view && m_view->TakesCommand(int(id)))
                m_handlers[id] = CommandHandler{
                    [this, id](const wxCommandEvent* event) { ForwardToView(event, int(id)); },
                    [this, id](wxUpdateUIEvent& event) {
                        if (!UpdateViewCommand(event, id))
                            event.Enable(true);
                    }};
            break;
        case CommandOwner::kInert:
            Handle(id, [] {});
            break;
        case CommandOwner::kFrame:
        case CommandOwner::kApplication:
            break;
        }
    }

    // ---- the application's commands ----
    Handle(kCmdFileOpen, [this] { m_app.OnFileOpen(); });
    Handle(kCmdFilePrintSetup, [this] { OpenPrintSetup(); });
    for (UINT id = kCmdRecentFileFirst; id <= kCmdRecentFileLast; ++id)
        Handle(id, [this, id] { m_app.OnOpenRecentFile(id); });

    // ---- the frame's own ----
    for (UINT bar : {kCmdFileBar, kCmdPageBar, kCmdToolsBar, kCmdEditBar, kCmdArrangeBar,
                     kCmdPublishBar, kCmdDisplayBar, kCmdRulers}) {
        Handle(
            bar,
            [this, bar] {
                const unsigned bit = BarOfCommand(int(bar));
                m_barOptions.shown ^= bit;
                GetMenuBar()->Check(MenuItemId(int(bar)), m_barOptions.Shown(bit));
                UpdateCheckStates(1);
            },
            [this, bar](wxUpdateUIEvent& event) {
                event.Enable(true);
                event.Check(m_barOptions.Shown(BarOfCommand(int(bar))));
            });
    }
    Handle(kCmdToolbarOptions, [this] { OpenToolbarOptions(); });
    for (UINT sheet : {kCmdGuideDisplayOptions, kCmdProjectOptions, kCmdWorkspaceOptions,
                       kCmdPreviewFolderOptions, kCmdLinkListManager})
        Handle(sheet, [this, sheet] { HandleOptionsCommand(int(sheet)); });
    for (UINT help :
         {kCmdToolbarHelpButton, kCmdHelpIndex, kCmdContextHelp, kCmdHelp, kCmdDefaultHelp})
        Handle(help, [this, help] { HandleHelpCommand(int(help)); });
    Handle(kCmdAppAbout, [this] {
        CAboutDlg about(this);
        about.ShowModal();
    });
    Handle(kCmdAppExit, [this] { Close(); });
    // ---- the Quick Properties window ----
    Handle(
        kCmdQuickProperties,
        [this] { ShowQuickEdit(!IsQuickEditVisible(), kQuickPageKeep, nullptr); },
        [this](wxUpdateUIEvent& event) {
            event.Enable(Document() != nullptr);
            event.Check(IsQuickEditVisible());
        });
    Handle(kCmdObjectEditor, [this] { ShowQuickEdit(true, kQuickPageObject, nullptr); });
    Handle(kCmdEditCurrentObject, [this] { OnEditCurrentObject(); });
    Handle(
        kCmdLinks, [this] { OnLinksCommand(); },
        [this](wxUpdateUIEvent& event) { event.Enable(Document() != nullptr); });
    for (UINT preset = kCmdViewPresetCombined; preset <= kCmdViewOptionE; ++preset)
        Handle(
            preset, [this, preset] { HandleViewFlagCommand(int(preset)); },
            [this, preset](wxUpdateUIEvent& event) {
                event.Enable(true);
                event.Check(m_viewPresets.IsChecked(preset) != FALSE);
            });
}

bool CMainFrame::RunCommand(UINT command) {
    const auto found = m_handlers.find(command);
    if (found == m_handlers.end())
        return false;
    found->second.run(nullptr);
    return true;
}

void CMainFrame::OnTableCommand(UINT command, const wxCommandEvent* event) {
    const auto found = m_handlers.find(command);
    if (found != m_handlers.end()) {
        found->second.run(event);
        return;
    }
    // A pending command cannot be chosen from its greyed entry; a key or a
    // posted id still says what it will do.
    if (const CommandRow* row = FindCommand(command); row && row->IsPending())
        SetStatusText(kStatusMessage, StatusPromptFromPrompt(row->prompt));
}

void CMainFrame::OnMenu(wxCommandEvent& event) {
    const UINT id = UINT(CommandOfMenuItem(event.GetId()));
    // What the view sends itself and leaves has been there already.
    if (event.GetEventObject() == m_view && m_handlers.count(id) &&
        FindCommand(id)->owner == CommandOwner::kView) {
        event.Skip();
        return;
    }
    if (!FindCommand(id)) {
        event.Skip();
        return;
    }
    OnTableCommand(id, &event);
}

void CMainFrame::OnMenuOpen(wxMenuEvent& event) {
    event.Skip();
    if (wxMenuBar* bar = GetMenuBar())
        FillRecentFiles(*bar, m_app.GetRecentFileList());
}

bool CMainFrame::ForwardToView(const wxCommandEvent* event, int command) {
    // A menu item or tool bar button sends its command to the frame, and
    // events go up from a window to its parents, never down: the editing
    // view's commands (the drawing tools, the display toggles, its editors)
    // are handed to it here.
    if (!m_view)
        return false;
    wxCommandEvent forwarded(event ? *event : wxCommandEvent(wxEVT_MENU, command));
    forwarded.SetId(command);
    forwarded.SetEventObject(m_view);
    // It must not climb back to the frame when the view has no use for it.
    forwarded.StopPropagation();
    return m_view->GetEventHandler()->ProcessEvent(forwarded);
}

bool CMainFrame::UpdateViewCommand(wxUpdateUIEvent& event, UINT command) {
    if (!m_view)
        return false;
    wxUpdateUIEvent forwarded{int(command)};
    forwarded.SetEventObject(m_view);
    forwarded.SetString(event.GetString());
    if (!event.IsCheckable())
        forwarded.DisallowCheck();
    forwarded.StopPropagation();
    if (!m_view->GetEventHandler()->ProcessEvent(forwarded))
        return false;
    if (forwarded.GetSetEnabled())
        event.Enable(forwarded.GetEnabled());
    if (forwarded.GetSetChecked())
        event.Check(forwarded.GetChecked());
    return true;
}

void CMainFrame::UpdateDocumentCommand(wxUpdateUIEvent& event, UINT command) {
    CQELDoc* document = Document();
    const bool fromMenu = wxDynamicCast(event.GetEventObject(), wxMenu) != nullptr;
    if (!document) {
        event.Enable(false);
        return;
    }
    if (AsksClipboard(command) && !fromMenu)
        return;
    // The drawing tools and edit modes show the view's check of its mode.
    if (UpdateViewCommand(event, command))
        return;
    const CQELDoc::CommandState state = document->GetCommandState(command);
    if (!state.known) {
        event.Enable(true);
        return;
    }
    event.Enable(state.enabled != FALSE);
    // Where the document gives no check (the Arrange bar's alignment
    // buttons), the frame's own checks stay.
    if (event.IsCheckable() && state.checks)
        event.Check(state.checked != FALSE);
}

void CMainFrame::OnUpdateCommand(wxUpdateUIEvent& event) {
    // A menu item's or button's state is asked of the frame, like its
    // command: the table's handler answers, and a command nothing carries
    // out is shown disabled.
    if (event.GetEventObject() == m_view) {
        event.Skip();
        return;
    }
    const UINT command = UINT(CommandOfMenuItem(event.GetId()));
    const CommandRow* row = FindCommand(command);
    if (!row) {
        event.Skip();
        return;
    }
    const auto found = m_handlers.find(command);
    if (found == m_handlers.end()) {
        event.Enable(false);
        return;
    }
    if (found->second.update)
        found->second.update(event);
    else
        event.Enable(true);
}

void CMainFrame::OpenPrintSetup() {
    wxPageSetupDialogData setup(ProgramPrintData().GetPrintData());
    wxPageSetupDialog dialog(this, &setup);
    if (dialog.ShowModal() == wxID_OK)
        ProgramPrintData().SetPrintData(dialog.GetPageSetupDialogData().GetPrintData());
}
