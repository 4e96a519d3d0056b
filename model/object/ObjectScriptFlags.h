// Bits of the flags word of an object's "InitO" call in the page script: the
// object script writer sets them and the script library (runtime/xucore.js)
// tests them, so both sides must agree bit for bit.
#pragma once

#include "platform/base/WinTypes.h"

inline constexpr DWORD kInitMirroredX = 0x1;
inline constexpr DWORD kInitMirroredY = 0x2;
inline constexpr DWORD kInitStartsActive = 0x10;
inline constexpr DWORD kInitShownWhileLoading = 0x20;
inline constexpr DWORD kInitShownAfterLoading = 0x40;
inline constexpr DWORD kInitShownOnMouseOver = 0x80;
inline constexpr DWORD kInitShownOnMouseLeave = 0x100;
inline constexpr DWORD kInitOneMouseHide = 0x200;
inline constexpr DWORD kInitTable = 0x400;
// The object's behaviour bits from 0x100 up (its trigger settings) move
// three places up in the word.
inline constexpr DWORD kInitTriggerBitsMask = ~DWORD(0xFF);
inline constexpr DWORD kInitTriggerBitsFactor = 8;
