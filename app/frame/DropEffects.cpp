/*
 * Decides how a drag is answered, in two steps. Entering weighs the offered data once into a drag
 * state, using the path tests for files; moving then combines that state with what lies under the
 * pointer. The coordinate conversion stands apart and keeps no state.
 */
#include "app/frame/DropEffects.h"

#include "imaging/Image.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

bool IsProjectFilePath(const char* path) {
    if (!path)
        return false;
    const char* name = path;
    for (const char* p = path; *p; ++p) {
        // Both separators count, so a dot in a folder name, as in "a.qel/notes", is not taken for
        // the extension.
        if (*p == '/' || *p == '\\')
            name = p + 1;
    }
    const char* dot = std::strrchr(name, '.');
    return dot && strcasecmp(dot + 1, "qel") == 0;
}

bool IsDroppedImagePath(const char* path) {
    return path && CImage::GetFormatFromPath(path) != CImage::kFormatNone;
}

DragState EvaluateDragEnter(const DragOffer& offer) {
    DragState state;
    if (offer.hasFiles) {
        for (const std::string& file : offer.files) {
            if (IsProjectFilePath(file.c_str()) || IsDroppedImagePath(file.c_str())) {
                state.accept = true;
                break;
            }
        }
    }
    if (offer.text)
        state.copy = state.accept = true;
    if (offer.bitmap)
        state.copy = true;
    // Judged last because it needs the earlier results: a URL with a bitmap finds copy set, so
    // urlOnly stays false and the effect is copy.
    if (offer.url) {
        if ((!state.accept && !state.copy) || state.urlOnly)
            state.urlOnly = true;
        state.accept = true;
    }
    state.effect = state.accept && state.copy ? kDropEffectCopy
                   : state.accept             ? kDropEffectLink
                                              : kDropEffectNone;
    return state;
}

int EvaluateDragOver(const DragState& state, bool hasCurrentPage, bool objectUnderPoint) {
    if (state.urlOnly && hasCurrentPage && !objectUnderPoint)
        return kDropEffectNone;
    return state.effect;
}

POINT ClientToPage(POINT client, POINT scroll, double zoom) {
    const double factor = std::max(zoom, 0.001);
    // Truncation follows the sum: scroll 3 and client 3 at zoom 2 give 3, not 2.
    return POINT{int(scroll.x / factor + client.x / factor),
                 int(scroll.y / factor + client.y / factor)};
}
