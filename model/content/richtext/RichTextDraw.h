// The drawing pass of rich text: the runs the reader collects are cut into
// words, laid into lines with word wrap, drawn into two off-screen line
// bitmaps and moved line by line onto the target with a transparent
// background. One drawing at a time, like the rest of the engine.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/gdi/Mfc.h"

#include <memory>

struct RichTextDrawState {
    // The device the text ends on, and the two line bitmaps: the mask gets
    // the text white on black, the colour bitmap the text in its colour on
    // white.
    CDC* TargetDC = nullptr;
    std::unique_ptr<CDC> MaskDC;
    std::unique_ptr<CDC> ColorDC;
    std::unique_ptr<CBitmap> MaskBitmap;
    std::unique_ptr<CBitmap> ColorBitmap;
    CBitmap* OldMaskBitmap = nullptr;
    CBitmap* OldColorBitmap = nullptr;
    // The font of the current run, selected into both bitmaps.
    std::unique_ptr<CFont> RunFont;
    CFont* OldMaskFont = nullptr;
    CFont* OldColorFont = nullptr;
    RECT LayoutBox = {};
    int LayoutWidth = 0;
    int BitmapHeight = 0;
    int PenX = 0;
    int LineTop = 0;
    int Baseline = 0;
    int LineHeight = 0;
    int LineDescent = 0;
    int LineMaxMetric = 0;
    RECT ClipRect = {};
    bool CanvasCleared = false;
    bool Printing = false;
};

RichTextDrawState& RichTextDrawing();
// Pixels per inch that turn point sizes into pixels while drawing.
extern thread_local int LayoutDPI;
