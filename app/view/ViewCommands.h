// The editing view's own commands without a window: the selection outline
// styles, the menu state (enabled and checked) of the view's commands, and
// which addresses the help and link commands may hand to the opener.
#pragma once

#include "document/EditCommands.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <functional>

// The outline style after one of the five outline commands; other
// commands leave it.
DWORD ApplyOutlineCommand(int command, DWORD style);

// What the menu state of the view's commands reads.
struct ViewCommandContext {
    DWORD displayFlags = 0;
    DWORD outlineStyle = 0;
    int editMode = 3;
    bool zoomed = false;
    bool showVertexEditor = false;
};

struct ViewCommandState {
    // False for a command the view does not answer for.
    bool known = false;
    bool enabled = true;
    bool checked = false;
};

ViewCommandState GetViewCommandState(int command, const ViewCommandContext& context);

// Hands `address` to the desktop's opener as one argument when its scheme
// is http, https, mailto or ftp; a `file:` address only when `confirmFile`
// agrees; anything else is refused. False when nothing was opened.
bool OpenWebAddress(const CString& address, const std::function<bool(const CString&)>& confirmFile);
// Whether the scheme lets the address go to the opener unasked.
bool IsWebAddress(const CString& address);

// The display toggles (guide border, grid, snap, alignment guides, guides
// on top, high rendering): the flags with the command's bit switched.
// False for any other command.
bool ApplyDisplayCommand(int command, DWORD& flags);

// The address a help or web command opens (the program's own pages); an
// empty text for any other command.
CString WebCommandAddress(int command);
