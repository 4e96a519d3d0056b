/*
 * Carries out the frame's help and view-flag commands and keeps the checked look of its tool
 * buttons. The two command handlers return true when the command was theirs, so a caller can offer
 * it elsewhere on false. View flags live twice, in m_viewPresets and in m_viewFlags, and a mask
 * for each command decides which bits pass from the first to the second. All button changes end in
 * SetToolChecked, which works on a single item; the current-tool and alignment methods build their
 * one-of-many behaviour on it by clearing the other buttons.
 */
#include "ui/frame/FrameCommands.h"

#include "app/BandLayout.h"
#include "app/DocumentBridge.h"
#include "app/QELApp.h"
#include "app/ToolbarButtons.h"
#include "document/EditCommands.h"
#include "document/QELDoc.h"
#include "model/core/FolderGlobals.h"
#include "platform/system/Launcher.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/Monitors.h"
#include "ui/frame/View.h"
#include "ui/frame/XuToolBar.h"

#include <wx/menu.h>
#include <wx/utils.h>

namespace {

// Both paths begin with a slash, which MakerSitePage relies on after stripping the one at the end
// of the home address.
constexpr const char* kToolbarHelpPath = "/support/toolbar.html";
constexpr const char* kSupportPagePath = "/support/zk.html";
// All of these commands open the same support page.
constexpr int kSupportCommands[] = {kCmdHelpIndex, kCmdContextHelp, kCmdHelp, kCmdDefaultHelp};

// A page of the maker's site: the home page's address up to its query,
// without its closing slash, and the path.
CString MakerSitePage(const char* path) {
    // For example "home/?x=1" is cut to "home/", then to "home", and the path is added. Without a
    // query find gives npos, and substr keeps the whole text.
    std::string home = FolderGlobals().homePageURL.GetString();
    home = home.substr(0, home.find('?'));
    while (!home.empty() && home.back() == '/')
        home.pop_back();
    return CString((home + path).c_str());
}

// Together 0xE0, which shares no bit with the option bits below, so target and option commands
// never disturb each other.
constexpr DWORD kTargetBits = 0x80 | 0x20 | 0x40;
constexpr DWORD kOptionBitA = 0x2, kOptionBitB = 0x1, kOptionBitC = 0x8, kOptionBitD = 0x10,
                kOptionBitE = 0x4;
// The same bit as kOptionBitE, set once by InitViewFlags.
constexpr DWORD kStartOptionBit = 0x4;

// The bits of the word that a preset command sets or clears: those of the
// flags it names; the others keep what they hold.
DWORD BitsOfPresetCommand(UINT command) {
    switch (command) {
    case kCmdViewPresetCombined:
    case kCmdViewPresetDesktop:
    case kCmdViewPresetMobile:
        return kTargetBits;
    case kCmdViewOptionA:
        return kOptionBitA;
    case kCmdViewOptionB:
        return kOptionBitB;
    case kCmdViewOptionC:
        // This command governs two bits, 0x8 | 0x10 = 0x18; the next one adds 0x4 and governs
        // 0x1C.
        return kOptionBitC | kOptionBitD;
    case kCmdViewOptionD:
        return kOptionBitD | kOptionBitC | kOptionBitE;
    case kCmdViewOptionE:
        return kOptionBitE;
    case kCmdViewOptionNone:
        // The mask 0x1F covers all five options and leaves the target bits alone.
        return kOptionBitA | kOptionBitB | kOptionBitC | kOptionBitD | kOptionBitE;
    default:
        return 0;
    }
}

} // namespace

// Each axis flips at most once, making the point the opposite edge. A 300 by 200 window at (1800,
// 500) in a work area ending at 1920 by 1040 would reach 2100, so it spans 1800 - 300 = 1500 to
// 1800; its bottom, 700, fits and stays. Touching the edge exactly does not flip.
RECT PlaceWindowAtPoint(SIZE size, POINT position) {
    RECT placed = {position.x, position.y, position.x + size.cx, position.y + size.cy};
    MONITORINFO info;
    if (!CallGetMonitorInfo(CallMonitorFromPoint(position, MONITOR_DEFAULTTONEAREST), &info))
        return placed;
    const RECT& work = info.rcWork;
    if (placed.right > work.right) {
        placed.left -= size.cx;
        placed.right -= size.cx;
    }
    if (placed.bottom > work.bottom) {
        placed.top -= size.cy;
        placed.bottom -= size.cy;
    }
    return placed;
}

bool CMainFrame::HandleHelpCommand(int command) {
    if (command == kCmdToolbarHelpButton) {
        // The busy cursor lasts until this block is left, so it covers the opening of the page.
        wxBusyCursor wait;
        OpenDocument(MakerSitePage(kToolbarHelpPath), "open");
        // The button loses its default-button look.
        if (auto* display = dynamic_cast<CQELComboToolbar*>(Bar(kDisplayBarId)))
            display->ResetEmbeddedButton(kCmdToolbarHelpButton);
        return true;
    }
    for (int support : kSupportCommands) {
        if (command == support) {
            wxBusyCursor wait;
            OpenDocument(MakerSitePage(kSupportPagePath), "open");
            return true;
        }
    }
    return false;
}

// ---- view-flag presets ---------------------------------------------------------------

void CMainFrame::InitViewFlags() {
    m_viewPresets.InitViewFlags();
    // The extra bit goes into m_viewFlags alone, not into the presets' own word.
    m_viewFlags = m_viewPresets.GetViewFlagsWord() | kStartOptionBit;
    // While the frame is made no object is current yet.
    for (UINT command : {kCmdViewPresetDesktop, kCmdViewOptionB}) {
        // Only the command's bits are copied, so the 0x4 set above survives both rounds: their
        // masks are 0xE0 and 0x1. HandleViewFlagCommand is not used here, as it would also touch
        // the selection and the view.
        const DWORD bits = BitsOfPresetCommand(command);
        m_viewPresets.SetViewFlagPreset(command);
        m_viewFlags = (m_viewFlags & ~bits) | (m_viewPresets.GetViewFlagsWord() & bits);
    }
}

bool CMainFrame::HandleViewFlagCommand(int command) {
    const DWORD bits = BitsOfPresetCommand(UINT(command));
    if (!bits)
        return false;
    const BOOL switchedOn = m_viewPresets.SetViewFlagPreset(UINT(command));
    // Copying the whole word instead could lose bits that only m_viewFlags holds, such as the one
    // added at the start.
    m_viewFlags = (m_viewFlags & ~bits) | (m_viewPresets.GetViewFlagsWord() & bits);
    CQELDoc* document = Document();
    // Switching a preset on drops the current object; switching it off leaves the selection as it
    // is.
    if (switchedOn && m_view && document)
        document->SelectObject(nullptr, 1);
    if (m_view)
        m_view->Refresh(false);
    return true;
}

// ---- tool buttons ----------------------------------------------------------------

void CMainFrame::SetToolChecked(int barId, int command, bool checked) {
    CXuToolBar* bar = Bar(barId);
    // Tools are stored under an id derived from the command, so the command has to be converted
    // before the search. A missing bar or button is silently ignored.
    wxAuiToolBarItem* item = bar ? bar->FindTool(CXuToolBar::ToolIdOf(command)) : nullptr;
    if (!item)
        return;
    // The bar's buttons are push buttons: their checked look is set on the
    // item itself.
    const int state = item->GetState();
    // Only the checked bit changes; the item's other state bits, such as hover or disabled, are
    // kept.
    item->SetState(checked ? state | wxAUI_BUTTON_STATE_CHECKED
                           : state & ~wxAUI_BUTTON_STATE_CHECKED);
    bar->Refresh(false);
}

bool CMainFrame::IsToolButtonChecked(int barId, int command) const {
    CXuToolBar* bar = Bar(barId);
    const wxAuiToolBarItem* item = bar ? bar->FindTool(CXuToolBar::ToolIdOf(command)) : nullptr;
    return item && (item->GetState() & wxAUI_BUTTON_STATE_CHECKED) != 0;
}

// Makes one tool current by clearing the others first. A negative command stands for the object
// edit tool; m_toolCommand stores the resolved command, never the negative one.
void CMainFrame::SetToolButton(int command) {
    if (command == m_toolCommand)
        return;
    if (command < 0)
        command = kCmdObjectEditMode;
    if (CXuToolBar* tools = Bar(kToolsBarId)) {
        const wxMenuBar* menus = GetMenuBar();
        const wxMenuItem* quick = menus ? menus->FindItem(kCmdQuickProperties) : nullptr;
        for (size_t index = 0; index < tools->GetToolCount(); ++index) {
            wxAuiToolBarItem* item = tools->FindToolByIndex(int(index));
            // Separators and items without an id of their own carry no command to convert.
            if (!item || item->GetKind() == wxITEM_SEPARATOR || item->GetId() == wxID_ANY)
                continue;
            const int itemCommand = CXuToolBar::CommandOfTool(item->GetId());
            // This button shows whether a window is open and is not a tool choice, so it follows
            // its menu item's check instead of being cleared.
            if (itemCommand == kCmdQuickProperties)
                SetToolChecked(kToolsBarId, itemCommand,
                               quick && quick->IsCheckable() && quick->IsChecked());
            else if (item->GetWindow() == nullptr)
                SetToolChecked(kToolsBarId, itemCommand, false);
        }
    }
    // Has to come after the loop, which has just cleared this button with the rest.
    SetToolChecked(kToolsBarId, command, true);
    m_toolCommand = command;
}

// ---- alignment radio groups ----------------------------------------------------------

void CMainFrame::CheckInAlignGroup(const int (&group)[3], int button, bool state) {
    for (int member : group)
        SetToolChecked(kArrangeBarId, member, member == button && state);
}

void CMainFrame::CheckAlignLeftButton(bool state) {
    CheckInAlignGroup(kAlignHorizontalButtons, kAlignHorizontalButtons[0], state);
}
void CMainFrame::CheckAlignCenterHButton(bool state) {
    CheckInAlignGroup(kAlignHorizontalButtons, kAlignHorizontalButtons[1], state);
}
void CMainFrame::CheckAlignRightButton(bool state) {
    CheckInAlignGroup(kAlignHorizontalButtons, kAlignHorizontalButtons[2], state);
}
void CMainFrame::CheckAlignTopButton(bool state) {
    CheckInAlignGroup(kAlignVerticalButtons, kAlignVerticalButtons[0], state);
}
void CMainFrame::CheckAlignCenterVButton(bool state) {
    CheckInAlignGroup(kAlignVerticalButtons, kAlignVerticalButtons[1], state);
}
void CMainFrame::CheckAlignBottomButton(bool state) {
    CheckInAlignGroup(kAlignVerticalButtons, kAlignVerticalButtons[2], state);
}

// A `pressed` of 0 clears the whole row.
void CMainFrame::CheckAlignButtonRow(const UINT (&row)[3], UINT pressed) {
    for (UINT button : row)
        SetToolChecked(kArrangeBarId, int(button), pressed != 0 && button == pressed);
}

void CMainFrame::SetArrangeButton(int command, bool pressed) {
    SetToolChecked(kArrangeBarId, command, pressed);
}

// Leaving the mode also clears its three alignment buttons, while entering it leaves them alone.
// The 0 passed for the button has no effect, since the state is false.
void CMainFrame::SetHorizontalAlignMode(bool state) {
    SetToolChecked(kArrangeBarId, kCmdRelativeHorizontalPosition, state);
    if (!state)
        CheckInAlignGroup(kAlignHorizontalButtons, 0, false);
}

// The same rule for the vertical group.
void CMainFrame::SetVerticalAlignMode(bool state) {
    SetToolChecked(kArrangeBarId, kCmdRelativeVerticalPosition, state);
    if (!state)
        CheckInAlignGroup(kAlignVerticalButtons, 0, false);
}
