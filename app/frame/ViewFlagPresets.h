// The frame's view-flag presets without windows: one exclusive target
// (combined, desktop, mobile) and five option flags a to e, with the
// display-flag word the model reads made from them.
#pragma once

#include "document/EditCommands.h"
#include "platform/base/WinTypes.h"

class CViewFlagPresets {
public:
    // Combined on, a to e off, the none flag on.
    CViewFlagPresets() { InitViewFlags(); }
    void InitViewFlags();

    // Applies a preset command. TRUE when it switched b, c, d or e on, which
    // makes the frame drop the current object; FALSE otherwise and for
    // commands outside 23897 to 23905.
    BOOL SetViewFlagPreset(UINT command);
    // The check state of a preset command's menu entry.
    BOOL IsChecked(UINT command) const;

    // The targets 0x80, 0x20, 0x40 and the options a 0x2, b 0x1, c 0x8,
    // d 0x10, e 0x4.
    DWORD GetViewFlagsWord() const;
    // The option bits alone, as the model's layout filter takes them.
    DWORD GetOptionBits() const;

private:
    bool* OptionOf(UINT command);
    const bool* OptionOf(UINT command) const;

    UINT m_target = kCmdViewPresetCombined;
    bool m_a = false, m_b = false, m_c = false, m_d = false, m_e = false;
    bool m_none = true;
};
