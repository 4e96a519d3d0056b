// The windows' tests read wxWidgets besides what every test reads; X11's
// headers stay out, as their macros (None, Status, Bool) must not reach a
// file that does not ask for them.
#pragma once

#include "support/TestPrecompiled.h"

#include <wx/uiaction.h>
#include <wx/wx.h>
