// The tip of the day from tips.ini in the program folder: the count in
// [Count] QEL, the tips as "tip N" in [QEL], one line each with "\n" for a
// line break and "\\" for a backslash.
#pragma once

#include "platform/base/CString.h"

inline constexpr const char* kTipNotFound = "Could not find the tip.";
// A tip is read into this many characters, its terminator included.
inline constexpr int kTipBufferSize = 1280;

// The path of tips.ini in the program folder.
CString TipsFilePath();
int ReadTipCount(const char* tipsPath);
// 0 or less wraps to the last tip, past the last to the first.
int WrapTipNumber(int number, int count);
// The tip's text with its escapes resolved (line breaks as "\r\n"), or
// kTipNotFound.
CString ReadTipText(const char* tipsPath, int number);
// "\n" becomes a carriage return and line feed, "\\" one backslash; any
// other backslash stays.
CString UnescapeTip(const char* text);
