/*
 * Loads and saves the three bar bit masks, cutting each to the bits that stand for a bar when
 * loading, so that a later save drops the other bits from the store too.
 */
#include "app/BarOptions.h"

#include "platform/system/Profile.h"

namespace {

constexpr const char* kSection = "ToolBars";
constexpr unsigned kShownBits = kBarFile | kBarTools | kBarPage | kBarArrange | kBarObject |
                                kBarPublish | kBarRulersOrEdit | kBarEditShown | kBarDisplay;
constexpr unsigned kSizeAndLabelBits = kBarFile | kBarTools | kBarPage | kBarArrange | kBarObject |
                                       kBarPublish | kBarRulersOrEdit | kBarDisplay;

} // namespace

BarOptions LoadBarOptions(bool reset) {
    // Masking turns the default 2543 (0x9EF) into 0x8EF: every bit in kShownBits except
    // kBarObject.
    int flags = kDefaultBarFlags;
    int size = kDefaultBarSize;
    int label = kDefaultBarLabel;
    // A reset does not touch the stored values; they change when SaveBarOptions runs.
    if (!reset) {
        flags = int(GetProfileInt(kSection, "Flags", flags));
        size = int(GetProfileInt(kSection, "Size", size));
        label = int(GetProfileInt(kSection, "Label", label));
    }
    BarOptions options;
    options.shown = unsigned(flags) & kShownBits;
    options.large = unsigned(size) & kSizeAndLabelBits;
    options.labels = unsigned(label) & kSizeAndLabelBits;
    return options;
}

void SaveBarOptions(const BarOptions& options) {
    WriteProfileInt(kSection, "Flags", int(options.shown));
    WriteProfileInt(kSection, "Size", int(options.large));
    WriteProfileInt(kSection, "Label", int(options.labels));
}
