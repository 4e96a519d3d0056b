// The main window: a frame whose AUI docks stand for the four rebars, a
// status bar of six panes, the menu bar with its accelerators, and the
// saving and restoring of its placement and bar options.
#pragma once

#include "app/BarOptions.h"
#include "app/frame/ViewFlagPresets.h"
#include "platform/base/CString.h"
#include "ui/frame/ReBar.h"
#include "ui/frame/WindowPlacement.h"

#include <wx/aui/framemanager.h>
#include <wx/frame.h>

#include <array>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class CQELApp;
class CQELScene;
class CQELSplashOffer;
class CQELView;
class CRulerBar;
class CFrameDocumentLink;
class CFrameQuickEdit;
class COBJQuickEditSheet;
class CQELDoc;
class CQELObject;
class CWxClipboard;
class wxComboBox;
class CWxDocumentDialogs;
class CXuToolBar;
class wxMenuBar;
class wxUpdateUIEvent;

// The status panes' ids, in their order.
inline constexpr int ID_SEPARATOR = 0;
inline constexpr int ID_INFO_PANE = 101;
inline constexpr int ID_OBJECT_PANE = 102;
inline constexpr int ID_PAGE_PANE = 105;
inline constexpr int ID_INDICATOR_CAPS = 0xE701;
inline constexpr int ID_INDICATOR_NUM = 0xE702;

// Kinds of CMainFrame::SetStatusText.
enum StatusTextKind {
    kStatusMessage = 0,
    kStatusPosition = 1,
    kStatusObject = 2,
    kStatusPage = 3,
    kStatusSpare1 = 4,
    kStatusSpare2 = 5,
};

class CMainFrame : public wxFrame {
public:
    static constexpr int kPaneCount = 6;
    static constexpr int kPaneWidthUnit = 90;

    // `offer` may be null (no offer at closing).
    CMainFrame(CQELApp& app, CQELSplashOffer* offer);
    // The application the frame belongs to (the start screen asks for it).
    CQELApp& App() { return m_app; }
    ~CMainFrame() override;

    // Shows the frame for the first time: the saved placement, else the
    // default size centred on the full-screen area.
    void RestorePlacement(int showCommand);
    // The placement as it stands; FALSE before the frame has been shown.
    BOOL GetWindowPlacement(WINDOWPLACEMENT& placement) const;
    void SetWindowPlacement(const WINDOWPLACEMENT& placement);

    void SetStatusText(int kind, const char* text);
    void ShowCursorPosition(int x, int y);
    void ShowPageStatus(const CQELScene* page);
    // The texts the panes show.
    CString PaneText(int pane) const;
    const CString& SpareText(int which) const { return m_spareTexts[which]; }
    // Reads Caps Lock and Num Lock into their panes.
    void UpdateIndicators();

    const BarOptions& Options() const { return m_barOptions; }
    // The menu item's position in the menu by exact text, -1 for none.
    static int FindMenuItemByText(const wxMenu* menu, const char* text);
    // Removes "&Object" > "For&ms".
    void PruneMenus();
    wxAuiManager& Docks() { return m_docks; }
    CQELApp& App() const { return m_app; }
    // The editing view in the centre pane.
    CQELView* GetView() const { return m_view; }
    bool HasBeenShown() const { return m_shown; }
    // The frame title for the document and current page.
    wxString FrameTitle() const;

    // ---- the option sheets (FrameOptions.cpp) ----
    // "Workspace Options" on the tab (-1 the remembered one), modal.
    void OpenWorkspaceOptions(int startTab);
    // "Project Options" for the open project; OK re-measures the view.
    void OpenProjectOptions();
    // The document's questions (delete, re-publish, tips) as dialogs of this window.
    CWxDocumentDialogs* DocumentDialogs() const { return m_documentDialogs.get(); }

    // ---- the bars and rebars (FrameBars.cpp) ----
    // The flags the toolbar options dialog flips; UpdateCheckStates applies them.
    BarOptions& MutableOptions() { return m_barOptions; }
    // Mode 1 shows the bars whose flag is set, 0 hides them all, 2 repeats
    // the last call.
    void UpdateCheckStates(int mode);
    void ApplyBarLabels();
    // The Display bar's check buttons follow their menu entries.
    void SyncDisplayButtons();
    // Re-measures the bands once the frame has been shown.
    void RelayoutRebars(bool reset);
    // The kind of the rebar that holds the bar (0 top, 1 bottom, 2 left,
    // 3 right), -1 for none.
    int RebarIndexOfBar(int barId);
    // Moves the bar's band into the rebar of that kind; FALSE when it is there.
    BOOL MoveBarToRebar(int kind, int barId);
    void ResetBarLayouts();
    // The band tables as the docks show them now.
    void ReadBandLayouts();
    void SaveBandLayouts();
    CXuToolBar* Bar(int barId) const;
    CQELReBar& Rebar(int kind);
    // The bars in their creation order.
    const std::vector<CXuToolBar*>& Bars() const { return m_bars; }

    // ---- the command table's handlers (FrameHandlers.cpp) ----
    // Carries out a command of the table as its menu entry, button or key
    // does; FALSE when nothing carries it out (a pending or unknown id).
    bool RunCommand(UINT command);
    // Whether a command of the table has something that carries it out.
    bool HasCommandHandler(UINT command) const { return m_handlers.count(command) != 0; }

    // ---- the Quick Properties window (FrameQuickEdit.cpp) ----
    // Shows it on the page of the kind (-1 keeps the page), at `point` when
    // one is given, or hides it; whether it was visible before.
    bool ShowQuickEdit(bool show, int kind, const POINT* point);
    bool IsQuickEditVisible() const;
    // While it is shown, its active page follows the current object; 0
    // when nothing was done.
    int RefreshQuickEdit();
    // The open document reaches the window.
    void BindQuickEdit();
    // The window, made on the first call: the frame makes it at the first
    // idle time after it has painted, so that the start shows the frame
    // without waiting for a window that starts hidden.
    COBJQuickEditSheet* QuickEdit();

    // ---- small commands (FrameCommands.cpp) ----
    // Checks the Tools bar's button of the current tool (negative: Select);
    // nothing when it is the current one already.
    void SetToolButton(int command);
    int CurrentToolCommand() const { return m_toolCommand; }
    // The Arrange bar's alignment buttons: each sets its own state and
    // unchecks the other two of its group.
    void CheckAlignLeftButton(bool state);
    void CheckAlignCenterHButton(bool state);
    void CheckAlignRightButton(bool state);
    void CheckAlignTopButton(bool state);
    void CheckAlignCenterVButton(bool state);
    void CheckAlignBottomButton(bool state);
    // A row of three alignment buttons with `pressed` down (0: none).
    void CheckAlignButtonRow(const UINT (&row)[3], UINT pressed);
    // The relative-positioning modes; off unchecks the group.
    void SetHorizontalAlignMode(bool state);
    void SetVerticalAlignMode(bool state);
    // A toggle button of the Arrange bar shown pressed or released.
    void SetArrangeButton(int command, bool pressed);
    // A tool button's check state on its bar.
    bool IsToolButtonChecked(int barId, int command) const;

    // ---- view-flag presets (FrameCommands.cpp) ----
    // Commands 23897 to 23905; FALSE for others.
    bool HandleViewFlagCommand(int command);
    const CViewFlagPresets& ViewPresets() const { return m_viewPresets; }
    // The display-flag word the presets keep.
    DWORD ViewFlags() const { return m_viewFlags; }

    // ---- the page and object combos (FrameCombos.cpp) ----
    // The open project's document, null without one.
    CQELDoc* Document() const;
    wxComboBox* PageCombo() const;
    wxComboBox* ObjectCombo() const;
    // Refills the object combo for the current page keeping its selection
    // ("[no object]" when it is gone), then the page combo and page status.
    void FillObjectList();
    void FillPageObjectCombo(wxComboBox* combo, CQELScene* page);
    void FillPageCombo();
    // The page combo's edit text as the current page's name; TRUE when the
    // page took a new name.
    BOOL CommitPageName(bool quiet);
    void RefreshObjectCombo(bool quiet);
    // Selects the object's entry and shows its text in the object pane.
    void ShowSelectionStatus(CQELObject* object);
    void RefreshAll();
    // The page combo's entry of the page, searched from the last down to
    // entry 1; entry 0 when none.
    void SelectPageInCombo(const CQELScene* page);
    // The Publish bar's browser box refilled from the browser table.
    void FillBrowserCombo();
    // TRUE: the box shows the current browser; FALSE: the box's choice
    // becomes the current browser.
    void SyncBrowserCombo(BOOL selectCurrent);

private:
    void BindComboEvents();
    void InitViewFlags();
    void OnPageComboCommit(bool quiet);
    void OnObjectComboSelChange();
    void OnObjectComboKillFocus();
    void SetToolChecked(int barId, int command, bool checked);
    friend class CFrameQuickEdit;
    void CreateQuickEdit();
    // The window is made after the frame's first paint.
    void OnFirstPaint(wxPaintEvent& event);
    void SaveQuickEditPlace();
    // Edit Object (23628) and Links (23083).
    void OnEditCurrentObject();
    void OnLinksCommand();
    void CheckInAlignGroup(const int (&group)[3], int button, bool state);
    void CreateBars();
    void ApplyAllBandLayouts();
    void UpdateBandPane(CXuToolBar& bar);
    void OpenToolbarOptions();
    void CreateStatusPanes();
    wxMenuBar* CreateMenus();
    void UpdatePanes();
    void OnClose(wxCloseEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMove(wxMoveEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnMenu(wxCommandEvent& event);
    void OnMenuOpen(wxMenuEvent& event);
    // One handler for each command the table gives the frame, the
    // application, the document and the view (FrameHandlers.cpp).
    struct CommandHandler {
        std::function<void(const wxCommandEvent*)> run;
        // Null: always enabled.
        std::function<void(wxUpdateUIEvent&)> update;
    };
    void RegisterCommandHandlers();
    void Handle(UINT command, std::function<void()> run,
                std::function<void(wxUpdateUIEvent&)> update = nullptr);
    void UpdateDocumentCommand(wxUpdateUIEvent& event, UINT command);
    bool UpdateViewCommand(wxUpdateUIEvent& event, UINT command);
    void OpenPrintSetup();
    void OnTableCommand(UINT command, const wxCommandEvent* event);
    // Hands a command the frame does not handle to the editing view; false
    // when the view did not take it.
    bool ForwardToView(const wxCommandEvent* event, int command);
    // Greys or checks a menu item or button by what the view or the
    // document says of its command.
    void OnUpdateCommand(wxUpdateUIEvent& event);
    // The Options menu's sheets; FALSE for other commands.
    bool HandleOptionsCommand(int command);
    // The help pages on the maker's site (FrameCommands.cpp); FALSE for
    // other commands.
    bool HandleHelpCommand(int command);
    void NoteNormalRect();
    void SaveLayoutOnClose(const WINDOWPLACEMENT& placement);

    CQELApp& m_app;
    CQELSplashOffer* m_offer;
    wxAuiManager m_docks;
    wxWindow* m_viewArea = nullptr;
    CQELView* m_view = nullptr;
    CRulerBar* m_horizontalRuler = nullptr;
    std::unique_ptr<CWxDocumentDialogs> m_documentDialogs;
    std::unique_ptr<CWxClipboard> m_clipboard;
    std::unique_ptr<CFrameDocumentLink> m_documentLink;
    BarOptions m_barOptions;
    CString m_objectText;
    CString m_pageText;
    CString m_positionText;
    CString m_messageText;
    CString m_spareTexts[2];
    bool m_capsOn = false;
    bool m_numOn = false;
    bool m_shown = false;
    RECT m_normalRect{};
    std::array<CQELReBar, kRebarCount> m_rebars;
    std::vector<CXuToolBar*> m_bars;
    int m_lastCheckMode = 1;
    int m_toolCommand = 0;
    CViewFlagPresets m_viewPresets;
    DWORD m_viewFlags = 0;
    bool m_barsBuilt = false;
    std::unordered_map<UINT, CommandHandler> m_handlers;
    std::unique_ptr<CFrameQuickEdit> m_quickEditLink;
    // A child of the frame, destroyed with it.
    COBJQuickEditSheet* m_quickEdit = nullptr;
};
