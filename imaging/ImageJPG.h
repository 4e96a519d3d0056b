// JPEG files through the IJG library: greyscale and colour pictures are read;
// every picture is written as a baseline colour JPEG.
#pragma once

#include "imaging/ImageImpl.h"

#include <cstdio>

inline constexpr int kDefaultJpegQuality = 75;

class CImageJPG : public CFileImageImpl {
public:
    explicit CImageJPG(const char* path = "") : CFileImageImpl(path) {}

    BOOL ReadFile(const char* path, int& alphaMode) override;
    BOOL WriteFile(const char* path, const ImageSaveOptions& options) override;
    BOOL WriteStream(FILE* file, const ImageSaveOptions& options) override;

    int GetDefaultQuality() const { return m_quality; }

private:
    BOOL Decompress(FILE* file);
    BOOL Compress(FILE* file, int quality);
    // Picture row y (top first) as red, green, blue triplets.
    void RowToRGB(int y, const BYTE* paletteColors, BYTE* out) const;

    int m_quality = kDefaultJpegQuality;
};
