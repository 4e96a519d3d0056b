// Pens. A cosmetic pen one device pixel wide draws its style with GDI's
// dash patterns (dash 18 on 6 off, dot 3-3, dash-dot 9-6-3-6, dash-dot-dot
// 9-3-3-3-3-3), its gaps in the background colour when the mode is OPAQUE.
// Wider pens are drawn solid with round ends and joins; geometric pens from
// ExtCreatePen take their end caps and joins from the style.
#pragma once

#include "platform/gdi/GdiTypes.h"

HPEN CreatePen(int style, int width, COLORREF colour);
HPEN CreatePenIndirect(const LOGPEN* pen);
// Only solid brushes give geometric pens their colour; user styles are not
// kept.
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount,
                  const DWORD* styles);
