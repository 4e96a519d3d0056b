// What the RTF reader asks of the parts of the rich-text engine that build
// on it: the HTML converter (elements and links), the SVG converter (tspans
// and links) and the drawing pass (fonts, colours and runs). Each group has
// its own file of definitions; until a group is built there, its functions
// answer neutrally (nothing opened, no link read, nothing drawn).
#pragma once

#include "platform/base/Color.h"
#include "platform/base/Geometry.h"

class CDC;
class CPublishContext;
class CQELText;

// ---- HTML converter (RichTextHtmlStub.cpp) -------------------------------------

// Opens the elements that the change bits ask for; a negative code fails.
int OpenPendingElements(CQELText& text, CPublishContext* context);
// With the cursor on "<": 1 when a link tag was read and written, 0 when the
// text there is no link tag, a negative code on failure.
int WriteLinkTag(CQELText& text, CPublishContext* context);
// Closes an open link (reading on to its end tag when `readToEnd`).
int CloseRichTextLink(CQELText& text, CPublishContext* context, bool readToEnd);
// Closes every element a conversion left open.
int CloseRichTextElements(CQELText& text, CPublishContext* context);

// ---- SVG converter (RichTextSvgStub.cpp) -----------------------------------------

int OpenPendingTSpan(CQELText& text, CPublishContext* context);
int WriteSvgLinkTag(CQELText& text, CPublishContext* context);
int CloseSvgLink(CQELText& text, CPublishContext* context);

// ---- Drawing pass (RichTextDrawStub.cpp) --------------------------------------------

// Makes the drawing surfaces for a text of the box; false when they cannot
// be made.
bool BeginRichTextDrawing(CQELText& text, CDC* dc, const RECT& box, const RECT& clipBox);
// Gives the surfaces and the font back.
void EndRichTextDrawing(CQELText& text);
// Draws the collected run and empties the line; 1 when the bottom of the
// clip box was reached.
int DrawRichTextRun(CQELText& text, bool endsLine, bool counted);
// Makes the font of the current font row and selects it.
void SelectRichTextFont(CQELText& text);
void SetRichTextDrawColor(COLORREF color);
// The size in device units of a size given in half points, after the
// object's text scale.
int ScaleRichTextSize(const CQELText& text, int halfPoints);
// Measures the text's font for its box (titles).
void UpdateTextFontMetrics(CQELText& text, int minWidth);
