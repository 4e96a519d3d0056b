// What the "Workspace Options" sheet does, without its window: every change
// goes to the editing view and the main window at once so that its effect
// shows while the sheet is open; Cancel puts back what held when the page
// opened, OK keeps it. The view and frame are reached through the small
// interface below, which the GUI implements over its view and frame.
#pragma once

#include "app/view/ViewSettings.h"
#include "document/EditCommands.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// Display flags of the view that the sheet switches.
inline constexpr DWORD kDisplayGrid = 0x1;
inline constexpr DWORD kDisplayTargetGuide = 0x2;
inline constexpr DWORD kDisplaySnap = 0x4;
inline constexpr DWORD kDisplayTabGuides = 0x10;
inline constexpr DWORD kDisplayHighRender = 0x40;
inline constexpr DWORD kDisplayGuidesOnTop = 0x80;
// Selection outline style bits.
inline constexpr DWORD kOutlineZeroWidthDashed = 0x10;
inline constexpr DWORD kOutlineAndHandles = 0x20;
// kOutlineHandles (0x80) is the view's own bit.
inline constexpr DWORD kOutlineMaster = 0x100;
inline constexpr DWORD kOutlineBits = 0x1B0;

inline constexpr int kDefaultRecentFileLimit = 4;
inline constexpr const char* kRecentLimitMessage =
    "The change to the most recently used file limit will take effect the next time you re-start "
    "the program.";

// The view and main window as the sheet changes them.
class CWorkspaceTarget {
public:
    virtual ~CWorkspaceTarget() = default;
    virtual int GetSnapSpacing() const = 0;
    virtual void SetSnapSpacing(int spacing) = 0;
    virtual int GetFreehandSpacing() const = 0;
    virtual void SetFreehandSpacing(int spacing) = 0;
    virtual DWORD GetDisplayFlags() const = 0;
    // Applies the flags: menu checks and a repaint.
    virtual void SetDisplayFlags(DWORD flags) = 0;
    virtual DWORD GetOutlineStyle() const = 0;
    virtual void SetOutlineStyle(DWORD style) = 0;
    virtual BOOL GetRulersShown() const = 0;
    // Shows or hides the ruler bars.
    virtual void SetRulersShown(BOOL shown) = 0;
    virtual void SyncDisplayButtons() = 0;
    virtual void RunCommand(int command) = 0;
    virtual void EnableAllTips() = 0;
};

class CWorkspaceOptions {
public:
    explicit CWorkspaceOptions(CWorkspaceTarget& target) : m_target(target) {}

    // Reads the view, the frame and the settings; remembered for Cancel.
    void Open();

    // Check boxes that switch one display flag.
    void SetDisplayOption(DWORD flag, bool on);
    bool IsOnTopEnabled() const { return (m_flags & kDisplayTabGuides) != 0; }
    void SetRulers(bool shown);
    // Clicks on the outline check boxes; each says what the box showed
    // before the click.
    void ClickOutlineAndHandles(bool wasOn);
    void ClickHandlesOnly(bool wasOn);
    void ClickZeroWidthDashed();
    // Slider positions (0 counts as 1); the spacing goes to the view at once.
    void SetSnapSpacing(int position);
    void SetFreehandSpacing(int position);
    void ClearAllTabs() { m_target.RunCommand(kCmdClearAlignmentTabs); }
    void ResetTips() { m_resetTips = true; }

    // The control id of a value out of range (snap 1195, freehand 1206,
    // file-list limit 1207), 0 when all are in range.
    int FindRangeError(int snap, int freehand, int recentLimit, CString& message) const;
    // OK and Apply: keeps everything and stores the file-list limit; FALSE
    // when an entry is out of range (nothing is applied then).
    BOOL Apply(int snap, int freehand, int recentLimit);
    // Puts back everything that held at Open.
    void Cancel();

    DWORD Flags() const { return m_flags; }
    int SnapSpacing() const { return m_snap; }
    int FreehandSpacing() const { return m_freehand; }
    int RecentLimit() const { return m_recentLimit; }
    bool Rulers() const { return m_rulers; }
    bool OutlineAndHandlesChecked() const;
    bool HandlesOnlyChecked() const;
    bool ZeroWidthDashedChecked() const;

    // The tab written when the sheet closes: nothing when it opened on a
    // given tab that is still the active one.
    static void RememberTab(int startTab, int activeTab);
    static int StartTab(int startTab, int pageCount);

private:
    void Reapply();

    CWorkspaceTarget& m_target;
    bool m_opened = false;
    bool m_resetTips = false;
    DWORD m_flags = 0;
    int m_snap = 1;
    int m_freehand = 1;
    int m_recentLimit = kDefaultRecentFileLimit;
    bool m_rulers = false;
    // As at Open.
    DWORD m_openFlags = 0;
    int m_openSnap = 1;
    int m_openFreehand = 1;
    int m_openRecentLimit = kDefaultRecentFileLimit;
    bool m_openRulers = false;
    DWORD m_openOutline = 0;
};
