// libFuzzer entry for the GIF reader.
#include "fuzz/ReaderFuzz.h"
#include "imaging/ImageGIF.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzReader<CImageGIF>(data, size);
}
