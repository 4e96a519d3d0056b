// The toolkit's colour chooser as the program's colour dialog: it starts from
// the colour given and shows the document's 16 custom colours, which keep
// what the user makes of them.
#pragma once

#include "platform/base/Color.h"
#include "platform/base/WinTypes.h"

class wxWindow;

// TRUE and the chosen colour in `colour` when the user confirms; FALSE and
// `colour` untouched on cancel.
BOOL PickColor(wxWindow* owner, COLORREF& colour);
