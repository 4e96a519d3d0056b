// libFuzzer entry for the PNG reader.
#include "fuzz/ReaderFuzz.h"
#include "imaging/ImagePNG.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzReader<CImagePNG>(data, size);
}
