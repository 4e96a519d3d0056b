/*
 * Turns window placements into ten comma-separated numbers and back, keeps them in the profile
 * under one section, and fits rectangles to the screen. LoadWindowPlacement reads a placement by
 * name and pulls it back within reach of the screen. ReadFramePlacement reads the frame's own,
 * leaves its position as stored and records a failure in LayoutResetSwitch. Both parse into a
 * local copy and hand it over only when all fields were read, so a damaged text leaves the
 * caller's placement as it was. DefaultFramePlacement works without the profile and enlarges a
 * rectangle that is too small.
 */
#include "ui/frame/WindowPlacement.h"

#include "app/SystemInfo.h"
#include "platform/system/Profile.h"
#include "platform/ui/UserInterface.h"
#include "ui/frame/Monitors.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

constexpr const char* kSettingsSection = "Settings";
// How much of a window stays on the screen at the least.
constexpr int kReachableMargin = 40;
constexpr int kFrameDefaultWidth = 830;
constexpr int kFrameDefaultHeight = 660;

// One number of the text; false when there is none or it does not fit.
bool ReadField(const char*& cursor, bool isUnsigned, long long& value) {
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a stale ERANGE would
    // reject a good number.
    errno = 0;
    value = std::strtoll(cursor, &end, 10);
    if (end == cursor || errno == ERANGE)
        return false;
    // The two ranges differ: 4294967295 is accepted for an unsigned field and refused for a signed
    // one, while -1 is the other way round.
    if (isUnsigned ? (value < 0 || value > (long long)UINT_MAX)
                   : (value < INT_MIN || value > INT_MAX))
        return false;
    // The cursor moves only on success and stops right after the digits, where the caller expects
    // the comma.
    cursor = end;
    return true;
}

} // namespace

CString FormatWindowPlacement(const WINDOWPLACEMENT& placement) {
    CString text;
    // The order of the fields has to match the two arrays in ParseWindowPlacement, or stored
    // values would land in the wrong members.
    text.Format("%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", placement.flags, placement.showCmd,
                int(placement.ptMinPosition.x), int(placement.ptMinPosition.y),
                int(placement.ptMaxPosition.x), int(placement.ptMaxPosition.y),
                int(placement.rcNormalPosition.left), int(placement.rcNormalPosition.top),
                int(placement.rcNormalPosition.right), int(placement.rcNormalPosition.bottom));
    return text;
}

// Returns how many fields were read before the first bad one, and those are already stored:
// "1,3,x" returns 2 with flags 1 and showCmd 3. Text after the last field is ignored, and null
// text gives 0.
int ParseWindowPlacement(const char* text, WINDOWPLACEMENT& placement) {
    if (!text)
        return 0;
    UINT* unsignedFields[] = {&placement.flags, &placement.showCmd};
    LONG* signedFields[] = {&placement.ptMinPosition.x,        &placement.ptMinPosition.y,
                            &placement.ptMaxPosition.x,        &placement.ptMaxPosition.y,
                            &placement.rcNormalPosition.left,  &placement.rcNormalPosition.top,
                            &placement.rcNormalPosition.right, &placement.rcNormalPosition.bottom};
    const char* cursor = text;
    for (int field = 0; field < kPlacementFieldCount; ++field) {
        if (field > 0) {
            if (*cursor != ',')
                return field;
            ++cursor;
        }
        long long value = 0;
        if (!ReadField(cursor, field < 2, value))
            return field;
        if (field < 2)
            *unsignedFields[field] = UINT(value);
        else
            *signedFields[field - 2] = LONG(value);
    }
    return kPlacementFieldCount;
}

void SaveWindowPlacement(const char* valueName, const WINDOWPLACEMENT& placement) {
    WriteProfileString(kSettingsSection, valueName, FormatWindowPlacement(placement));
}

void KeepPlacementReachable(RECT& normal, SIZE fullScreen) {
    // The differences are taken in long long because edges read from the text can be far enough
    // apart to overflow a LONG.
    const long long width = (long long)normal.right - normal.left;
    const long long height = (long long)normal.bottom - normal.top;
    long long left = normal.left;
    long long top = normal.top;
    // At least kReachableMargin pixels stay visible on each axis. A window 300 wide at left -500
    // moves to 40 - 300 = -260, so its right edge is at 40; at left 2000 on a screen 1024 wide it
    // moves to 984.
    left = std::max(left, kReachableMargin - width);
    left = std::min(left, (long long)fullScreen.cx - kReachableMargin);
    top = std::max(top, kReachableMargin - height);
    top = std::min(top, (long long)fullScreen.cy - kReachableMargin);
    // Both edges move together: a window brought back keeps its size.
    normal = RECT{LONG(left), LONG(top), LONG(left + width), LONG(top + height)};
}

BOOL LoadWindowPlacement(const char* valueName, WINDOWPLACEMENT& placement) {
    // Holding Ctrl skips the stored placement, and the caller keeps the one it passed in.
    if (GetKeyState(VK_CONTROL) & 0x8000)
        return FALSE;
    const CString text = GetProfileString(kSettingsSection, valueName, "");
    if (text.IsEmpty())
        return FALSE;
    WINDOWPLACEMENT parsed = placement;
    if (ParseWindowPlacement(text, parsed) != kPlacementFieldCount)
        return FALSE;
    // The text holds no length, so it is set here.
    parsed.length = 44;
    KeepPlacementReachable(parsed.rcNormalPosition, FullScreenSize());
    placement = parsed;
    return TRUE;
}

BOOL ReadFramePlacement(WINDOWPLACEMENT& placement) {
    const CString text = GetProfileString(kSettingsSection, kFramePlacementValue, "");
    WINDOWPLACEMENT parsed;
    if (text.IsEmpty() || LayoutResetSwitch ||
        ParseWindowPlacement(text, parsed) != kPlacementFieldCount) {
        // A missing or damaged text sets the switch as well, so later calls also return FALSE
        // while it stays set, even if a good placement has been written since.
        LayoutResetSwitch = 1;
        return FALSE;
    }
    parsed.length = 44;
    placement = parsed;
    return TRUE;
}

void WriteFramePlacement(const WINDOWPLACEMENT& placement) {
    WriteProfileString(kSettingsSection, kFramePlacementValue, FormatWindowPlacement(placement));
}

// Each axis is handled alone, and one that is already large enough keeps its position. On a 1920 ×
// 1080 screen a small rectangle gets top (1080 - 660) / 2 = 210 and left (1920 - 830) / 2 = 545.
// On 800 × 600 it fills the screen instead.
int DefaultFramePlacement(RECT& normal, SIZE fullScreen, int showCommand) {
    if (normal.bottom - normal.top < kFrameDefaultHeight) {
        if (fullScreen.cy > kFrameDefaultHeight) {
            normal.top = (fullScreen.cy - kFrameDefaultHeight) / 2;
            normal.bottom = normal.top + kFrameDefaultHeight;
        } else {
            normal.top = 0;
            normal.bottom = fullScreen.cy;
        }
    }
    if (normal.right - normal.left < kFrameDefaultWidth) {
        if (fullScreen.cx > kFrameDefaultWidth) {
            normal.left = (fullScreen.cx - kFrameDefaultWidth) / 2;
            normal.right = normal.left + kFrameDefaultWidth;
        } else {
            normal.left = 0;
            normal.right = fullScreen.cx;
            // Only a screen too narrow for the default width turns a normal show into a maximized
            // one; other show commands, such as minimized, are returned unchanged.
            if (showCommand == SW_SHOWNORMAL)
                showCommand = SW_SHOWMAXIMIZED;
        }
    }
    return showCommand;
}
