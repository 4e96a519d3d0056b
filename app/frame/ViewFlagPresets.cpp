/*
 * Turns menu commands into view state, and that state into a display-flag word. SetViewFlagPreset
 * changes the one exclusive target or toggles an option and then works out the none flag again, so
 * that IsChecked can answer from the stored members. OptionOf maps a command to its option for
 * both, and GetViewFlagsWord joins the target bit to the option bits.
 */
#include "app/frame/ViewFlagPresets.h"

namespace {

constexpr DWORD kBitCombined = 0x80;
constexpr DWORD kBitDesktop = 0x20;
constexpr DWORD kBitMobile = 0x40;
constexpr DWORD kBitA = 0x2;
constexpr DWORD kBitB = 0x1;
constexpr DWORD kBitC = 0x8;
constexpr DWORD kBitD = 0x10;
constexpr DWORD kBitE = 0x4;

} // namespace

void CViewFlagPresets::InitViewFlags() {
    m_target = kCmdViewPresetCombined;
    m_a = m_b = m_c = m_d = m_e = false;
    m_none = true;
}

// Shares the switch of the const overload; dropping const is allowed because this overload is
// reached only through a non-const object.
bool* CViewFlagPresets::OptionOf(UINT command) {
    return const_cast<bool*>(static_cast<const CViewFlagPresets*>(this)->OptionOf(command));
}

const bool* CViewFlagPresets::OptionOf(UINT command) const {
    switch (command) {
    case kCmdViewOptionA:
        return &m_a;
    case kCmdViewOptionB:
        return &m_b;
    case kCmdViewOptionC:
        return &m_c;
    case kCmdViewOptionD:
        return &m_d;
    case kCmdViewOptionE:
        return &m_e;
    default:
        return nullptr;
    }
}

BOOL CViewFlagPresets::SetViewFlagPreset(UINT command) {
    switch (command) {
    case kCmdViewPresetCombined:
    case kCmdViewPresetDesktop:
    case kCmdViewPresetMobile:
        m_target = command;
        return FALSE;
    case kCmdViewOptionNone:
        m_a = m_b = m_c = m_d = m_e = false;
        m_none = true;
        return FALSE;
    default:
        break;
    }
    bool* option = OptionOf(command);
    if (!option)
        return FALSE;
    *option = !*option;
    // c and d exclude each other, and d also clears e. The clearing runs whether the toggle went
    // on or off, and it has to come before m_none is worked out.
    if (command == kCmdViewOptionC)
        m_d = false;
    if (command == kCmdViewOptionD)
        m_c = m_e = false;
    m_none = !(m_a || m_b || m_c || m_d || m_e);
    return *option && command != kCmdViewOptionA;
}

BOOL CViewFlagPresets::IsChecked(UINT command) const {
    if (command == kCmdViewPresetCombined || command == kCmdViewPresetDesktop ||
        command == kCmdViewPresetMobile)
        return m_target == command;
    if (command == kCmdViewOptionNone)
        return m_none;
    const bool* option = OptionOf(command);
    return option && *option;
}

DWORD CViewFlagPresets::GetOptionBits() const {
    return (m_a ? kBitA : 0) | (m_b ? kBitB : 0) | (m_c ? kBitC : 0) | (m_d ? kBitD : 0) |
           (m_e ? kBitE : 0);
}

DWORD CViewFlagPresets::GetViewFlagsWord() const {
    const DWORD target = m_target == kCmdViewPresetDesktop  ? kBitDesktop
                         : m_target == kCmdViewPresetMobile ? kBitMobile
                                                            : kBitCombined;
    // Desktop with a and c on gives 0x20 | 0x2 | 0x8 = 0x2A.
    return target | GetOptionBits();
}
