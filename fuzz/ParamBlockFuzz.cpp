// libFuzzer entry for the parameter block: any text parses within the
// block's limits, encodes to a text of the length it reports, and that text
// parses again. (An exact round trip is not a property of the format: a
// value ending in '%' hides the '&' after it.)
#include "fuzz/WizardFuzz.h"
#include "hostwizard/ParamBlock.h"

#include <cstring>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    PrepareWizardFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CParamBlock block;
    block.Parse(text.c_str());
    const char* encoded = block.GetText();
    if (!encoded)
        return 0;
    if (block.GetTextLength() != std::strlen(encoded) + 1)
        std::abort();
    CParamBlock again;
    again.Parse(encoded);
    for (int n = 0; n < 3; ++n)
        again.GetValueAt(CParamBlock::errorSection, "", n);
    again.GetText();
    return 0;
}
