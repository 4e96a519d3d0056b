// Drawing laid-out lines into a device context: the runs' back colours,
// the selection, the text in its fonts and colours, and the list labels.
#pragma once

#include "app/editors/richtext/RichEditLayout.h"
#include "platform/gdi/Mfc.h"

struct RichDrawStyle {
    RECT clip{0, 0, 0, 0};      // device pixels
    CHARRANGE selection{0, 0};  // drawn highlighted when not empty
    COLORREF text = 0;          // the automatic colour
    COLORREF highlight = 0;     // selection back
    COLORREF highlightText = 0; // selection text
    // Link text in the automatic colour shows in this colour.
    COLORREF link = RGB(0, 0, 255);
};

// Lines `firstLine` to `lastLine` (not included) of the paragraph, with the
// paragraph's top-left corner at `origin`.
void DrawRichParagraph(CDC* dc, const CRichEditStory& story, const CRichEditLayout& layout,
                       int paragraph, const RichParagraphLayout& lines, int firstLine, int lastLine,
                       POINT origin, const RichDrawStyle& style);
