// The object editor's Options page without its window: the outputs the
// object is left out of, its visibility and activity bits, its initial
// value, anti-aliasing and re-render, and its container's extra code, all
// written into the working copy's own fields at once; the sheet's apply
// carries them (the exclusions into every group member) to the object.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CObjectSheet;

inline constexpr int kIdOptionsStaticHtml = 1974;
inline constexpr int kIdOptionsEffectsHtml = 1975;
inline constexpr int kIdOptionsDynamicHtml = 1976;
inline constexpr int kIdOptionsSvg = 1977;
inline constexpr int kIdOptionsHiddenLoading = 1486;
inline constexpr int kIdOptionsHiddenAfter = 1487;
inline constexpr int kIdOptionsHiddenOver = 1488;
inline constexpr int kIdOptionsHiddenLeave = 1489;
inline constexpr int kIdOptionsInitialValue = 1572;
inline constexpr int kIdOptionsInitialSpin = 1573;
inline constexpr int kIdOptionsInitialLabel = 2532;
inline constexpr int kIdOptionsInitialActive = 1485;
inline constexpr int kIdOptionsReRender = 2293;
inline constexpr int kIdOptionsAntiAlias = 2292;
inline constexpr int kIdOptionsCodeLabel = 2517;
inline constexpr int kIdOptionsCode = 2688;

// A check box and the bits it reads and writes.
struct OptionBit {
    int id;
    bool behaviour; // else an output flag
    DWORD read;
    DWORD written;
};
inline constexpr OptionBit kOptionBits[] = {
    {kIdOptionsInitialActive, true, 0x1, 0x1},        {kIdOptionsHiddenLoading, true, 0x8, 0x8},
    {kIdOptionsHiddenAfter, true, 0x10, 0x10},        {kIdOptionsHiddenOver, true, 0x40, 0x40},
    {kIdOptionsHiddenLeave, true, 0x80, 0x80},        {kIdOptionsStaticHtml, false, 0x2, 0x2},
    {kIdOptionsEffectsHtml, false, 0x1, 0x1},         {kIdOptionsDynamicHtml, false, 0x4, 0x4},
    {kIdOptionsSvg, false, 0x10, 0x10 | 0x20 | 0x80},
};
// Every output bit a box writes: the ones the apply carries into members.
inline constexpr DWORD kExclusionBits = 0x1 | 0x2 | 0x4 | 0x10 | 0x20 | 0x80;

struct OptionValues {
    bool ticked[sizeof kOptionBits / sizeof kOptionBits[0]] = {};
    long initialValue = 0;
    bool antiAliasing = false;
    bool reRender = false;
    CString code;
};

class CObjectOptions {
public:
    explicit CObjectOptions(CObjectSheet& sheet) : m_sheet(sheet) {}

    // The page shown: the values from the working copy.
    void Show();
    const OptionValues& Values() const { return m_values; }
    bool Ticked(int id) const;

    void Toggle(int id);
    // The initial value's text: its leading number, 0 without one.
    void TypeInitialValue(const char* text);
    // +1 for line up, -1 for line down; no bound either way.
    void StepInitialValue(int delta);
    void ToggleAntiAliasing();
    void ToggleReRender();
    void ChangeCode(const char* text);

private:
    CObjectSheet& m_sheet;
    OptionValues m_values;
};
