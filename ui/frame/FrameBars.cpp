// The main window's bars: the seven toolbars created and set up, the four
// rebars filled from their band tables, the bar options applied, and the
// band placement that the toolbar options dialog asks for.
#include "app/BandLayout.h"
#include "app/SystemInfo.h"
#include "ui/dialogs/ToolbarOptionsDialog.h"
#include "ui/frame/FrameMenus.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/XuToolBar.h"

#include <wx/menu.h>
#include <wx/wupdlock.h>

#include <algorithm>

namespace {

// The order in which UpdateCheckStates goes through the bars.
constexpr int kCheckOrder[] = {kFileBarId, kDisplayBarId, kEditBarId,   kArrangeBarId,
                               kPageBarId, kToolsBarId,   kPublishBarId};

// Ties a menu command to the bar option bit that its check mark shows.
struct MenuCheck {
    int command;
    unsigned bit;
};
// The menu commands that carry the bars' check marks.
constexpr MenuCheck kMenuChecks[] = {
    {22880, kBarArrange}, {22797, kBarPage},    {22906, kBarTools},     {22904, kBarFile},
    {23891, kBarDisplay}, {22927, kBarPublish}, {23873, kBarEditShown}, {23185, kBarRulersOrEdit},
};

// The bars without a class of their own get a plain CXuToolBar. The parent window owns the result,
// as with other wxWidgets children.
CXuToolBar* NewBar(wxWindow* parent, int barId) {
    switch (barId) {
    case kDisplayBarId:
        return new CQELDisplayStatus(parent);
    case kEditBarId:
        return new CQELEditStatus(parent);
    case kPageBarId:
        return new CQELSceneStatus(parent);
    case kPublishBarId:
        return new CQELPreviewStatus(parent);
    case kToolsBarId:
        return new CQELToolBigButtonsBar(parent);
    default:
        return new CXuToolBar(parent);
    }
}

// A band keeps its bar's size; in a row too short for it the bar hides the
// buttons that do not fit behind its chevron.
void SizeBandPane(wxAuiPaneInfo& pane, const CXuToolBar& bar) {
    const wxSize best = bar.BandSize();
    pane.BestSize(best).MinSize(best);
}

} // namespace

// Creates the rebars first, then each bar with its hidden dock pane, and applies the band layouts
// once the bars exist for the bands to refer to. The panes stay hidden until UpdateCheckStates
// shows the wanted ones.
void CMainFrame::CreateBars() {
    m_rebars[kRebarTop].Create(0, kRebarTop, &m_docks);
    m_rebars[kRebarLeft].Create(1, kRebarLeft, &m_docks);
    m_rebars[kRebarBottom].Create(2, kRebarBottom, &m_docks);
    m_rebars[kRebarRight].Create(3, kRebarRight, &m_docks);

    // The global switch is borrowed for the loop below: it tells whether each bar resets or
    // restores its state. It is set when a reset was already asked for or CheckSavedBandLayouts
    // calls for one, and gets its old value back after the loop.
    const int remembered = LayoutResetSwitch;
    if (LayoutResetSwitch || CheckSavedBandLayouts()) {
        LayoutResetSwitch = 1;
        m_barOptions = LoadBarOptions(true);
    } else {
        LayoutResetSwitch = 0;
    }
    int count = 0;
    const ToolbarDefinition* definitions = MainToolbars(count);
    for (int i = 0; i < count; ++i) {
        const ToolbarDefinition& definition = definitions[i];
        CXuToolBar* bar = NewBar(this, definition.barId);
        const CToolbarWnd record(bar, definition.barId, definition.title, 0, true,
                                 definition.largeButtons);
        bar->SetStripImages(definition.stripImages);
        // Combo toolbars are set up through SetupButtons, the others through SetupToolbarButtons.
        if (auto* combos = dynamic_cast<CQELComboToolbar*>(bar))
            combos->SetupButtons(definition.smallBitmapId, definition.largeBitmapId,
                                 definition.imageCount, definition.buttons, record);
        else
            bar->SetupToolbarButtons(definition.smallBitmapId, definition.largeBitmapId,
                                     definition.imageCount, definition.buttons, record);
        if (LayoutResetSwitch)
            bar->ResetBarState();
        else
            bar->RestoreBarState();
        bar->onStatusPrompt = [this](const CString& text) { SetStatusText(kStatusMessage, text); };
        // Reports that come while the bars are being built are ignored; m_barsBuilt turns true
        // after the band layouts are applied.
        bar->onLayoutChanged = [this](CXuToolBar& changed) {
            if (m_barsBuilt)
                UpdateBandPane(changed);
        };
        // Bands stay in the docks: a rebar has no floating bands.
        m_docks.AddPane(bar, wxAuiPaneInfo()
                                 .Name(BandPaneName(definition.barId))
                                 .ToolbarPane()
                                 .Floatable(false)
                                 .CloseButton(false)
                                 .Caption(definition.title)
                                 .Hide());
        m_bars.push_back(bar);
    }
    LayoutResetSwitch = remembered;
    ApplyAllBandLayouts();
    m_barsBuilt = true;
    // A right click on a rebar's free space opens the toolbar options too.
    Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& event) {
        event.Skip();
        OpenToolbarOptions();
    });
}

void CMainFrame::ApplyAllBandLayouts() {
    for (CQELReBar& rebar : m_rebars) {
        rebar.LoadBandLayout();
        rebar.ApplyAllBands();
    }
}

// Gives null for an id that has no bar, so callers have to test the result.
CXuToolBar* CMainFrame::Bar(int barId) const {
    for (CXuToolBar* bar : m_bars) {
        if (bar->GetId() == barId)
            return bar;
    }
    return nullptr;
}

// An out-of-range kind is clamped, not refused: -1 gives the first rebar and a kind past the end
// the last one.
CQELReBar& CMainFrame::Rebar(int kind) {
    return m_rebars[size_t(std::clamp(kind, 0, kRebarCount - 1))];
}

// Takes over a bar's new size and label state into its pane. The docks are laid out at once only
// when the window is already shown.
void CMainFrame::UpdateBandPane(CXuToolBar& bar) {
    wxAuiPaneInfo& pane = m_docks.GetPane(&bar);
    if (!pane.IsOk())
        return;
    CToolbarWnd record;
    const bool labelled = GetToolbarWndById(bar.GetId(), record) && record.showLabel;
    SizeBandPane(pane, bar);
    pane.CaptionVisible(labelled);
    if (m_shown)
        m_docks.Update();
}

void CMainFrame::UpdateCheckStates(int mode) {
    // Mode 0 hides the bars, other modes show those the options ask for, and 2 repeats the last
    // mode. After a call with 0, a call with 2 therefore keeps the bars hidden.
    if (mode == 2)
        mode = m_lastCheckMode;
    m_lastCheckMode = mode;
    const bool showBars = mode != 0;
    for (int barId : kCheckOrder) {
        const ToolbarDefinition* definition = FindMainToolbar(barId);
        CXuToolBar* bar = Bar(barId);
        if (!definition || !bar)
            continue;
        bar->SetButtonSize(m_barOptions.Large(definition->optionBit));
        // A bar needs its option bit and also a band in one of the rebars; the menu check marks
        // below follow the option alone.
        const bool show =
            showBars && m_barOptions.Shown(definition->shownBit) && RebarIndexOfBar(barId) >= 0;
        m_docks.GetPane(bar).Show(show);
    }
    if (wxMenuBar* menus = GetMenuBar()) {
        for (const MenuCheck& check : kMenuChecks) {
            // Check() expects the item to exist, so commands absent from the menu bar are passed
            // over.
            if (menus->FindItem(check.command))
                menus->Check(check.command, showBars && m_barOptions.Shown(check.bit));
        }
    }
    // Has to come after the menu checks, because it copies them to the display bar: 23185, for
    // one, is in both lists.
    SyncDisplayButtons();
    ApplyBarLabels();
    // The sizes are read after the button size and labels have been set, and one Update then lays
    // out the bars together.
    for (CXuToolBar* bar : m_bars) {
        wxAuiPaneInfo& pane = m_docks.GetPane(bar);
        SizeBandPane(pane, *bar);
    }
    m_docks.Update();
}

// The menu is the source and the buttons follow it. A command is passed over when its menu item is
// missing or not checkable, or when the bar has no such tool.
void CMainFrame::SyncDisplayButtons() {
    CXuToolBar* display = Bar(kDisplayBarId);
    wxMenuBar* menus = GetMenuBar();
    if (!display || !menus)
        return;
    for (int command : {22909, 22908, 22947, 23200, 23185}) {
        wxMenuItem* item = menus->FindItem(command);
        const int tool = CXuToolBar::ToolIdOf(command);
        if (item && item->IsCheckable() && display->FindTool(tool))
            display->ToggleTool(tool, item->IsChecked());
    }
    display->Refresh();
}

void CMainFrame::ApplyBarLabels() {
    for (int barId : kCheckOrder) {
        const ToolbarDefinition* definition = FindMainToolbar(barId);
        if (CXuToolBar* bar = Bar(barId); bar && definition)
            bar->ShowButtonLabels(m_barOptions.Labelled(definition->optionBit));
    }
}

// Sizes the panes afresh from their bars; the argument makes no difference. Before the window is
// shown there is nothing to lay out.
void CMainFrame::RelayoutRebars(bool) {
    if (!m_shown)
        return;
    for (CXuToolBar* bar : m_bars) {
        wxAuiPaneInfo& pane = m_docks.GetPane(bar);
        SizeBandPane(pane, *bar);
    }
    m_docks.Update();
}

void CMainFrame::ReadBandLayouts() {
    for (CQELReBar& rebar : m_rebars)
        rebar.ReadBandsFromDock();
}

// Gives the first rebar that has a band for the bar, or -1 when none has, which UpdateCheckStates
// takes as a reason to hide it.
int CMainFrame::RebarIndexOfBar(int barId) {
    for (int kind : {kRebarTop, kRebarBottom, kRebarLeft, kRebarRight}) {
        if (m_rebars[size_t(kind)].FindBand(barId) >= 0)
            return kind;
    }
    return -1;
}

BOOL CMainFrame::MoveBarToRebar(int kind, int barId) {
    if (kind < 0 || kind >= kRebarCount)
        return FALSE;
    // The tables are brought up to date from the docks first; otherwise applying them below would
    // undo moves the user has made by dragging.
    ReadBandLayouts();
    const int from = RebarIndexOfBar(barId);
    if (from == kind)
        return FALSE;
    // These defaults serve a bar that has no band in any rebar. Otherwise its old style and width
    // go along with it.
    int style = RBBS_GRIPPERALWAYS | RBBS_BREAK;
    int width = kBarOwnWidth;
    if (from >= 0) {
        CQELReBar& source = m_rebars[size_t(from)];
        const int index = source.FindBand(barId);
        // Both values are copied before RemoveBandEntry, after which the index no longer stands
        // for this bar.
        style = source.Table().Entry(index).style;
        width = source.Table().Entry(index).width;
        source.RemoveBandEntry(index);
    }
    CQELReBar& target = m_rebars[size_t(kind)];
    target.AddBand(barId, width, style | RBBS_BREAK);
    // In the top and left rebars the moved bar comes first, on a row of
    // its own.
    if ((kind == kRebarTop || kind == kRebarLeft) && target.Table().Count() > 1) {
        // The added band is last in the table and is rotated to the front: A, B, C becomes C, A,
        // B. A gets RBBS_BREAK first, or it would join C's row. The table is then rebuilt in the
        // new order.
        std::vector<BandEntry> entries = target.Table().Entries();
        entries[0].style |= RBBS_BREAK;
        std::rotate(entries.begin(), entries.end() - 1, entries.end());
        target.Table().Clear();
        for (const BandEntry& entry : entries)
            target.Table().Append(entry.barId, entry.width, entry.style);
    }
    // Size reports are held back while the rebars are applied, so that no pane is updated halfway.
    // The moved bar's pane is brought up to date afterwards.
    m_barsBuilt = false;
    for (CQELReBar& rebar : m_rebars)
        rebar.ApplyAllBands();
    m_barsBuilt = true;
    if (CXuToolBar* bar = FindToolbarById(barId))
        UpdateBandPane(*bar);
    // Mode 2 keeps the present visibility mode, while a bar that had no band until now can appear.
    UpdateCheckStates(2);
    return TRUE;
}

// Goes back to the default options and bar layouts, with window updates locked until the end. The
// closing mode 1 brings the bars back even if mode 0 had hidden them.
void CMainFrame::ResetBarLayouts() {
    wxWindowUpdateLocker lock(this);
    for (int kind : {kRebarLeft, kRebarRight, kRebarBottom, kRebarTop})
        m_rebars[size_t(kind)].DeleteAllBands();
    m_barOptions = LoadBarOptions(true);
    for (CXuToolBar* bar : m_bars)
        bar->ResetBarLayout();
    // Unlike in CreateBars, the switch stays set while the band layouts are loaded and applied,
    // and is put back afterwards.
    const int remembered = LayoutResetSwitch;
    LayoutResetSwitch = 1;
    // A bar that turns from vertical to horizontal reports a new size;
    // laying the docks out then would turn the positions applied so far
    // into pixels and put the later bands before them.
    m_barsBuilt = false;
    ApplyAllBandLayouts();
    m_barsBuilt = true;
    LayoutResetSwitch = remembered;
    UpdateCheckStates(1);
}

void CMainFrame::SaveBandLayouts() {
    // While the bars are being built or rearranged the docks do not hold the final layout, and
    // saving would replace the stored one with it.
    if (!m_barsBuilt)
        return;
    ReadBandLayouts();
    for (const CQELReBar& rebar : m_rebars)
        rebar.SaveBandLayout();
}

// The dialog is modal and works on this frame through SetFrame; the window is redrawn once it
// closes.
void CMainFrame::OpenToolbarOptions() {
    COBJToolbarDialog dialog(nullptr);
    dialog.SetFrame(this);
    dialog.ShowModal();
    Refresh();
}
