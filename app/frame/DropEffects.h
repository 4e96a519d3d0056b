// How the editing view answers a drag, without windows: which offered data
// is welcome and with which effect, and where a drop point lies on the page.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

#include <string>
#include <vector>

inline constexpr int kDropEffectNone = 0;
inline constexpr int kDropEffectCopy = 1;
inline constexpr int kDropEffectLink = 4;

// What a drag offers.
struct DragOffer {
    bool hasFiles = false;
    std::vector<std::string> files; // 8-bit paths, shortcuts already resolved
    bool text = false;
    bool bitmap = false;
    bool url = false;
};

// The view's drop state from drag enter until drag leave.
struct DragState {
    bool accept = false;
    bool copy = false;
    bool urlOnly = false;
    int effect = kDropEffectNone;
};

// A project file: the extension "qel", in any case.
bool IsProjectFilePath(const char* path);
// A file the view imports as an image (BMP, JPEG, GIF, XPM, PNG).
bool IsDroppedImagePath(const char* path);

// Drag enter: files welcome when one of them is a project or image, text
// copied, a bitmap copied only with something else to accept, a URL alone
// linked onto an object.
DragState EvaluateDragEnter(const DragOffer& offer);
// Drag over: a URL alone shows no drop while no object is under the point
// of a current page.
int EvaluateDragOver(const DragState& state, bool hasCurrentPage, bool objectUnderPoint);

// Page coordinates of a client point: the scroll position and the point,
// each divided by the zoom (at least 0.001), summed and truncated.
POINT ClientToPage(POINT client, POINT scroll, double zoom);
