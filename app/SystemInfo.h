// The version probes that choose dialog templates and record sizes. This
// system answers as the newest the program knows: a system of the newest
// family and version 6.0 of the common controls.
#pragma once

inline constexpr int kOSVersionCurrent = 0x2000000;
inline constexpr int kCommonControlsVersionCurrent = 0x60000;

inline int GetOSVersionCode() {
    return kOSVersionCurrent;
}
inline int GetCommonControlsVersion() {
    return kCommonControlsVersionCurrent;
}

// The operating-system code start-up stores for the dialogs.
int GetOSVersionGlobal();
void SetOSVersionGlobal(int code);
// Set while the saved window layout is to be ignored (Ctrl held at start,
// an upgrade's first run); the frame reads it while it builds its bars.
extern int LayoutResetSwitch;
