/*
 * Chooses the codec for a picture by format code or file extension, and moves the picture between
 * codecs when it is loaded, saved or handed over. CImage owns m_codec; m_path and m_formatCode say
 * where and how the picture can be read again. A load may be put off, in which case IsLoaded runs
 * LoadFile when first asked. SaveAs and TakeCodecForSave change format by building a codec through
 * CreateCodec and passing the picture across with MoveFrom.
 */
#include "imaging/Image.h"

#include "imaging/ImageBMP.h"
#include "imaging/ImageGIF.h"
#include "imaging/ImageJPG.h"
#include "imaging/ImagePNG.h"
#include "model/core/PathHelpers.h"
#include "model/core/TextHelpers.h"
#include "platform/base/CString.h"

#include <cstring>
#include <iterator>

namespace {

struct FormatEntry {
    const char* extension;
    int32_t formatCode;
};

// Sorted by extension for the halving search.
constexpr FormatEntry kFormatTable[] = {
    {"BMP", CImage::kFormatBMP},  {"GIF", CImage::kFormatGIF}, {"JPEG", CImage::kFormatJPEG},
    {"JPG", CImage::kFormatJPEG}, {"PNG", CImage::kFormatPNG}, {"XPM", CImage::kFormatXPM},
};

bool IsGiven(const char* path) {
    return path && *path;
}

} // namespace

// Halves the range of six entries: for JPG the probes are entry 2 (JPEG, too low), entry 4 (PNG,
// too high) and entry 3, which matches.
int32_t CImage::GetFormatFromPath(const char* path) {
    char extension[MAX_PATH];
    GetFileExt(path, extension);
    int low = 0;
    int high = int(std::size(kFormatTable)) - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int order = CompareNoCaseAscii(extension, kFormatTable[middle].extension);
        if (order == 0)
            return kFormatTable[middle].formatCode;
        if (order < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return kFormatNone;
}

// Deletes the current codec before looking at the format, so m_codec is null after FALSE. A caller
// that still needs the old codec must take it out of m_codec first.
BOOL CImage::CreateCodec(const char* path, int32_t formatCode) {
    delete m_codec;
    m_codec = nullptr;
    const char* codecPath = path ? path : "";
    switch (formatCode) {
    case kFormatBMP:
        m_codec = new CImageBMP(codecPath);
        return TRUE;
    case kFormatJPEG:
        m_codec = new CImageJPG(codecPath);
        return TRUE;
    case kFormatGIF:
        m_codec = new CImageGIF(codecPath);
        return TRUE;
    case kFormatPNG:
        m_codec = new CImagePNG(codecPath);
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CImage::LoadFile(const char* path, int32_t formatCode, BOOL codecOnly) {
    if (!IsGiven(path) && !m_path)
        return FALSE;
    // IsLoaded passes m_path itself, which compares equal and is left alone. A new path is copied
    // before the old one is freed.
    if (IsGiven(path) && (!m_path || std::strcmp(path, m_path) != 0)) {
        char* copy = CopyText(path);
        delete[] m_path;
        m_path = copy;
    }
    const int32_t previousFormat = m_formatCode;
    if (formatCode == kFormatNone)
        formatCode = GetFormatFromPath(m_path);
    m_formatCode = formatCode;
    if ((!m_codec || formatCode != previousFormat) && !CreateCodec(m_path, formatCode))
        return FALSE;
    if (codecOnly)
        return TRUE;
    int alphaMode = int(m_alphaMode);
    const BOOL read = m_codec->ReadFile(m_path, alphaMode);
    m_alphaMode = DWORD(alphaMode);
    return read;
}

BOOL CImage::IsLoaded() {
    if (m_loadPending) {
        if (!LoadFile(m_path, m_formatCode, FALSE))
            m_formatCode = kFormatNone;
        // Cleared after a failed load too, so that a bad file is tried once and not at each call.
        m_loadPending = 0;
    }
    return m_codec && m_codec->GetBitmapInfo() ? TRUE : FALSE;
}

BOOL CImage::SaveAs(const char* path, const ImageSaveOptions& options) {
    if (!m_codec || !IsGiven(path))
        return FALSE;
    const int32_t previousFormat = m_formatCode;
    int32_t formatCode = options.format;
    if (formatCode == kFormatNone)
        formatCode = GetFormatFromPath(path);

    // The old codec stays aside until the file is written, so that a failure
    // leaves the picture as it was: its raster, its format and the path it
    // can be read again from.
    CImageImpl* previousCodec = nullptr;
    if (formatCode != previousFormat) {
        previousCodec = m_codec;
        // CreateCodec deletes whatever m_codec points to, so it must be null here or the old
        // picture would be lost.
        m_codec = nullptr;
        if (!CreateCodec(path, formatCode)) {
            m_codec = previousCodec;
            return FALSE;
        }
        m_codec->MoveFrom(*previousCodec);
    }
    if (!m_codec->WriteFile(path, options)) {
        if (previousCodec) {
            previousCodec->MoveFrom(*m_codec);
            delete m_codec;
            m_codec = previousCodec;
        }
        return FALSE;
    }
    delete previousCodec;
    char* copy = CopyText(path);
    delete[] m_path;
    m_path = copy;
    m_formatCode = formatCode;
    return TRUE;
}

// Hands the codec and its picture to the caller, who then owns them; this object is left with no
// codec and kFormatNone. If a codec for the new format can't be made, the old one is put back.
std::unique_ptr<CImageImpl> CImage::TakeCodecForSave(const char* path,
                                                     const ImageSaveOptions& options) {
    if (!m_codec || !IsGiven(path))
        return nullptr;
    int32_t formatCode = options.format;
    if (formatCode == kFormatNone)
        formatCode = GetFormatFromPath(path);
    CImageImpl* current = m_codec;
    m_codec = nullptr;
    if (formatCode != m_formatCode) {
        if (!CreateCodec(path, formatCode)) {
            m_codec = current;
            return nullptr;
        }
        m_codec->MoveFrom(*current);
        delete current;
        current = m_codec;
        m_codec = nullptr;
    }
    m_formatCode = kFormatNone;
    return std::unique_ptr<CImageImpl>(current);
}
