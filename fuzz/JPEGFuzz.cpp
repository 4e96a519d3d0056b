// libFuzzer entry for the JPEG reader.
#include "fuzz/ReaderFuzz.h"
#include "imaging/ImageJPG.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzReader<CImageJPG>(data, size);
}
