/*
 * Moves the view's settings between a ViewSettings struct and the profile store. Reading starts
 * from a copy of the caller's struct, so a missing key falls back to its value, and targetWindow
 * comes through as it was. Writing does not clamp, so a bad spacing or zoom is caught only on the
 * next read.
 */
#include "app/view/ViewSettings.h"

#include "platform/system/Profile.h"

namespace {

constexpr const char* kSection = "ViewWindow";
constexpr const char* kDocumentSection = "Document";
constexpr double kMaximumZoom = 100.0;
constexpr double kMinimumZoom = 0.001;

} // namespace

int ClampFreehandSpacing(int spacing) {
    return spacing < 1 ? 1 : spacing;
}

int ClampGridSpacing(int spacing) {
    return spacing < 1 ? 1 : spacing;
}

// A negative number arrives as a huge unsigned one, so the upper bound catches it: -1 is
// 4294967295 here and gives 1.0.
double ClampStoredZoom(UINT stored) {
    const double zoom = double(stored);
    return zoom > kMaximumZoom || zoom < kMinimumZoom ? 1.0 : zoom;
}

ViewSettings ReadViewSettings(const ViewSettings& current, bool firstRunAfterInstall) {
    ViewSettings settings = current;
    settings.flags = GetProfileInt(kSection, "FLAGS", int(current.flags));
    if (firstRunAfterInstall)
        settings.flags |= kViewHighRender;
    settings.freehandSpacing =
        ClampFreehandSpacing(int(GetProfileInt(kSection, "FREEH", current.freehandSpacing)));
    settings.gridSpacing =
        ClampGridSpacing(int(GetProfileInt(kSection, "SNAPR", current.gridSpacing)));
    settings.zoom = ClampStoredZoom(GetProfileInt(kSection, "Zoom", int(current.zoom)));
    settings.outlineStyle =
        GetProfileInt(kDocumentSection, "SelBorders", int(current.outlineStyle)) & kOutlineMask;
    return settings;
}

void WriteViewSettings(const ViewSettings& settings) {
    WriteProfileInt(kSection, "WL", settings.targetWindow.left);
    WriteProfileInt(kSection, "WT", settings.targetWindow.top);
    WriteProfileInt(kSection, "WR", settings.targetWindow.right);
    WriteProfileInt(kSection, "WB", settings.targetWindow.bottom);
    WriteProfileInt(kSection, "FREEH", settings.freehandSpacing);
    WriteProfileInt(kSection, "SNAPR", settings.gridSpacing);
    WriteProfileInt(kSection, "FLAGS", int(settings.flags));
    // The cast drops the fraction: 1.5 is stored as 1, and 0.5 as 0, which ClampStoredZoom turns
    // into 1.0.
    WriteProfileInt(kSection, "Zoom", int(settings.zoom));
    WriteProfileInt(kDocumentSection, "SelBorders", int(settings.outlineStyle & kOutlineMask));
}
