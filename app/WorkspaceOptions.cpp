/*
 * Keeps the sheet's working values beside a snapshot that Open takes, and pushes changes to the
 * target as they are made. Open has to run first, since Apply and Cancel do nothing until it has.
 * Display flags, spacings and rulers are held in members, while the outline bits have no working
 * copy and are read from and written to the target at each click. Apply checks its entries before
 * it changes anything and does not refresh the snapshot, so a Cancel after it still returns to the
 * values at Open.
 */
#include "app/WorkspaceOptions.h"

#include "app/editors/legacy/TabMemory.h"
#include "platform/base/RangeRefusal.h"
#include "platform/system/Profile.h"
#include "platform/ui/UserInterface.h"

#include <algorithm>

namespace {

constexpr const char* kSettingsSection = "Settings";
constexpr const char* kRecentLimitEntry = "MRUMax";
// The mask (0xD7) marks the display bits the sheet may change; bits outside it belong to the view
// and must survive each write.
constexpr DWORD kSheetFlags = kDisplayGrid | kDisplayTargetGuide | kDisplaySnap |
                              kDisplayTabGuides | kDisplayHighRender | kDisplayGuidesOnTop;

int StoredRecentLimit() {
    return int(GetProfileInt(kSettingsSection, kRecentLimitEntry, kDefaultRecentFileLimit));
}

} // namespace

void CWorkspaceOptions::Open() {
    m_flags = m_openFlags = m_target.GetDisplayFlags() & kSheetFlags;
    m_snap = m_openSnap = m_target.GetSnapSpacing();
    m_freehand = m_openFreehand = m_target.GetFreehandSpacing();
    m_rulers = m_openRulers = m_target.GetRulersShown() != FALSE;
    m_recentLimit = m_openRecentLimit = StoredRecentLimit();
    // Only the snapshot is stored, because the outline clicks work directly on the target's style.
    m_openOutline = m_target.GetOutlineStyle() & kOutlineBits;
    m_resetTips = false;
    m_opened = true;
}

// Merges the sheet's flags into the view's current ones: with the view at 0x109 and m_flags at
// 0x4, masking leaves 0x108 and the result is 0x10C.
void CWorkspaceOptions::Reapply() {
    m_target.SetDisplayFlags((m_target.GetDisplayFlags() & ~kSheetFlags) | m_flags);
    m_target.SyncDisplayButtons();
}

void CWorkspaceOptions::SetDisplayOption(DWORD flag, bool on) {
    m_flags = on ? (m_flags | flag) : (m_flags & ~flag);
    Reapply();
}

void CWorkspaceOptions::SetRulers(bool shown) {
    m_rulers = shown;
    // The BOOL is reduced to a bool first, so that any nonzero value counts as shown and bars
    // already in the right state are left alone.
    if (shown != (m_target.GetRulersShown() != FALSE))
        m_target.SetRulersShown(shown);
}

bool CWorkspaceOptions::OutlineAndHandlesChecked() const {
    return (m_target.GetOutlineStyle() & kOutlineAndHandles) != 0;
}

bool CWorkspaceOptions::HandlesOnlyChecked() const {
    const DWORD style = m_target.GetOutlineStyle();
    return (style & kOutlineHandles) && !(style & kOutlineAndHandles);
}

bool CWorkspaceOptions::ZeroWidthDashedChecked() const {
    return (m_target.GetOutlineStyle() & kOutlineZeroWidthDashed) != 0;
}

// Switches both handle bits together: a style of 0 becomes 0x1A0, and a second click gives 0x100,
// because the master bit stays set.
void CWorkspaceOptions::ClickOutlineAndHandles(bool wasOn) {
    DWORD style = m_target.GetOutlineStyle();
    style = wasOn ? style & ~(kOutlineAndHandles | kOutlineHandles)
                  : style | kOutlineAndHandles | kOutlineHandles | kOutlineMaster;
    m_target.SetOutlineStyle(style);
}

// Unchecking goes to outline with handles, not to nothing: 0x180 becomes 0x1A0. Checking drops the
// outline bit and keeps the handles, so 0x1A0 becomes 0x180.
void CWorkspaceOptions::ClickHandlesOnly(bool wasOn) {
    DWORD style = m_target.GetOutlineStyle();
    style = wasOn ? style | kOutlineAndHandles | kOutlineHandles
                  : (style & ~kOutlineAndHandles) | kOutlineHandles | kOutlineMaster;
    m_target.SetOutlineStyle(style);
}

void CWorkspaceOptions::ClickZeroWidthDashed() {
    DWORD style = m_target.GetOutlineStyle() ^ kOutlineZeroWidthDashed;
    // The master bit is added only when dashing was just switched on; switching it off leaves that
    // bit as it was.
    if (style & kOutlineZeroWidthDashed)
        style |= kOutlineMaster;
    m_target.SetOutlineStyle(style);
}

void CWorkspaceOptions::SetSnapSpacing(int position) {
    const int spacing = std::max(1, position);
    const bool changed = spacing != m_snap;
    m_snap = spacing;
    m_target.SetSnapSpacing(spacing);
    // The flags are sent again only for a new spacing, since doing so repaints the view.
    if (changed)
        Reapply();
}

void CWorkspaceOptions::SetFreehandSpacing(int position) {
    m_freehand = std::max(1, position);
    m_target.SetFreehandSpacing(m_freehand);
}

int CWorkspaceOptions::FindRangeError(int snap, int freehand, int recentLimit,
                                      CString& message) const {
    return FindRangeRefusal(
        {{1195, snap, 1, 100}, {1206, freehand, 1, 100}, {1207, recentLimit, 1, 16}}, message);
}

BOOL CWorkspaceOptions::Apply(int snap, int freehand, int recentLimit) {
    if (!m_opened)
        return TRUE;
    CString message;
    // The range check comes before any write, so a refused entry leaves both the target and the
    // settings untouched.
    if (FindRangeError(snap, freehand, recentLimit, message) != 0)
        return FALSE;
    if (m_resetTips) {
        m_target.EnableAllTips();
        m_resetTips = false;
    }
    m_snap = snap;
    m_freehand = freehand;
    m_target.SetSnapSpacing(snap);
    m_target.SetFreehandSpacing(freehand);
    SetRulers(m_rulers);
    m_recentLimit = recentLimit;
    // Compared with the stored value rather than the one at Open, so a second Apply with the same
    // limit neither writes nor shows the message again.
    if (recentLimit != StoredRecentLimit()) {
        WriteProfileInt(kSettingsSection, kRecentLimitEntry, recentLimit);
        AfxMessageBox(kRecentLimitMessage);
    }
    Reapply();
    return TRUE;
}

void CWorkspaceOptions::Cancel() {
    if (!m_opened)
        return;
    m_snap = m_openSnap;
    m_freehand = m_openFreehand;
    m_flags = m_openFlags;
    m_target.SetSnapSpacing(m_openSnap);
    m_target.SetFreehandSpacing(m_openFreehand);
    // The file-list limit is written only when it differs from the stored
    // one, so that an untouched limit leaves the settings as they are.
    if (StoredRecentLimit() != m_openRecentLimit)
        WriteProfileInt(kSettingsSection, kRecentLimitEntry, m_openRecentLimit);
    // If the limit was 4 at Open and Apply stored 8, the check above has just written 4 back, and
    // the member now follows.
    m_recentLimit = m_openRecentLimit;
    SetRulers(m_openRulers);
    // Only the sheet's outline bits go back to their old state; other style bits keep their
    // present values.
    const DWORD style = m_target.GetOutlineStyle();
    if ((style & kOutlineBits) != m_openOutline)
        m_target.SetOutlineStyle((style & ~kOutlineBits) | m_openOutline);
    Reapply();
}

namespace {

// The sheet writes its page on OK and Cancel, the close box included (wx
// sends it as Cancel).
constexpr TabMemoryRule kTabRule{kSettingGlobalOptionsDlgTab, TabWrittenOn::kOkAndCancel};

} // namespace

int CWorkspaceOptions::StartTab(int startTab, int pageCount) {
    return TabToOpen(kTabRule, startTab, pageCount);
}

void CWorkspaceOptions::RememberTab(int startTab, int activeTab) {
    ::RememberTab(kTabRule, startTab, activeTab, SheetClosing::kOk);
}
