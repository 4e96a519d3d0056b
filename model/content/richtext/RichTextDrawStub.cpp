// The drawing pass's side of the reader; until the drawing is built here,
// runs are handed to the engine's run sink and nothing is drawn.
#include "model/content/richtext/RichTextSeams.h"
#include "model/content/richtext/RichTextState.h"
#include "model/core/QELMain.h"
#include "platform/base/MulDiv.h"

bool BeginRichTextDrawing(CQELText&, CDC*, const RECT&, const RECT&) {
    return true;
}

void EndRichTextDrawing(CQELText&) {}

int DrawRichTextRun(CQELText& text, bool, bool) {
    text.SetOutPos(0);
    return 0;
}

void SelectRichTextFont(CQELText&) {}

void SetRichTextDrawColor(COLORREF) {}

int ScaleRichTextSize(const CQELText&, int halfPoints) {
    return CQELMain::PointsToPixels(halfPoints / 2);
}

void UpdateTextFontMetrics(CQELText&, int) {}
