// libFuzzer entry for the BMP reader.
#include "fuzz/ReaderFuzz.h"
#include "imaging/ImageBMP.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzReader<CImageBMP>(data, size);
}
