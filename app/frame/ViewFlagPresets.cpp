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
    m_target = kViewPresetCombined;
    m_a = m_b = m_c = m_d = m_e = false;
    m_none = true;
}

bool* CViewFlagPresets::OptionOf(UINT command) {
    return const_cast<bool*>(static_cast<const CViewFlagPresets*>(this)->OptionOf(command));
}

const bool* CViewFlagPresets::OptionOf(UINT command) const {
    switch (command) {
    case kViewPresetA:
        return &m_a;
    case kViewPresetB:
        return &m_b;
    case kViewPresetC:
        return &m_c;
    case kViewPresetD:
        return &m_d;
    case kViewPresetE:
        return &m_e;
    default:
        return nullptr;
    }
}

BOOL CViewFlagPresets::SetViewFlagPreset(UINT command) {
    switch (command) {
    case kViewPresetCombined:
    case kViewPresetDesktop:
    case kViewPresetMobile:
        m_target = command;
        return FALSE;
    case kViewPresetNone:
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
    if (command == kViewPresetC)
        m_d = false;
    if (command == kViewPresetD)
        m_c = m_e = false;
    m_none = !(m_a || m_b || m_c || m_d || m_e);
    return *option && command != kViewPresetA;
}

BOOL CViewFlagPresets::IsChecked(UINT command) const {
    if (command == kViewPresetCombined || command == kViewPresetDesktop ||
        command == kViewPresetMobile)
        return m_target == command;
    if (command == kViewPresetNone)
        return m_none;
    const bool* option = OptionOf(command);
    return option && *option;
}

DWORD CViewFlagPresets::GetOptionBits() const {
    return (m_a ? kBitA : 0) | (m_b ? kBitB : 0) | (m_c ? kBitC : 0) | (m_d ? kBitD : 0) |
           (m_e ? kBitE : 0);
}

DWORD CViewFlagPresets::GetViewFlagsWord() const {
    const DWORD target = m_target == kViewPresetDesktop  ? kBitDesktop
                         : m_target == kViewPresetMobile ? kBitMobile
                                                         : kBitCombined;
    return target | GetOptionBits();
}
