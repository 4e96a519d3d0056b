// The completion messages the final page shows, by the id the send or the
// verification step chose, and the text the final page ends up with.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CPellamData;

// The message of a completion id; empty for an id that has none.
CString CompletionMessage(UINT id);
// The chosen completion message, else the core's completion text, else the
// final message.
CString FinalPageText(const CPellamData& data);
