/*
 * Gives each picture its place in a global table and passes raster work to the codec it owns. The
 * other constructors first delegate to the one that takes the place, and add a codec or file only
 * if that succeeded. Without a codec the forwarding methods return a neutral value, except Create,
 * which makes a BMP codec on the spot. Pixels can be dropped and marked pending only while a path
 * remains to read them from again.
 */
#include "imaging/Image.h"

#include "imaging/ColorQuantizer.h"
#include "imaging/ImageBMP.h"
#include "imaging/ImageImpl.h"
#include "imaging/ImagePalette.h"
#include "imaging/ImageTableSlots.h"
#include "model/core/PathHelpers.h"
#include "platform/base/CArchive.h"
#include "platform/gdi/Gdi.h"

#include <cstring>
#include <memory>

// The archive creates these objects without arguments, so a loaded image runs the default
// constructor and claims a table place like any other.
IMPLEMENT_SERIAL(CImage, CQELMain, 0)
IMPLEMENT_SERIAL(CTempImage, CImage, 0)

namespace {

// The local static is set up on first use, so a loader can be installed even while other globals
// are still being constructed. It stays null until then, and resource images come out without a
// codec.
BitmapResourceLoader& ResourceLoader() {
    static BitmapResourceLoader loader = nullptr;
    return loader;
}

} // namespace

void InstallBitmapResourceLoader(BitmapResourceLoader loader) {
    ResourceLoader() = loader;
}

// ---- Construction and the table place ------------------------------------

CImage::CImage(BOOL temporary) {
    // One hold spans both the room check and the append, so the answer still applies when the
    // place is taken.
    const auto hold = ImageTableSlots::Hold();
    // During construction this virtual call runs CImage's own version, even when a derived image
    // is being built.
    if (!CheckTableRoom(temporary))
        return;
    m_index = ImageTableSlots::Append(this);
    m_registration = kRegistered;
    // The project-wide image option asks the readers to take alpha as stored.
    m_alphaMode = TestGlobalFlags(kGlobalImageOption) ? kAlphaModeAsStored : 0;
}

CImage::CImage(UINT resourceId, BOOL temporary) : CImage(temporary) {
    if (!IsRegistered())
        return;
    BitmapResourceLoader loader = ResourceLoader();
    HBITMAP bitmap = loader ? loader(resourceId) : nullptr;
    if (!bitmap)
        return;
    // The codec copies the pixels into its own block through GetDIBits, so the handle can be
    // deleted straight afterwards.
    m_codec = new CImageBMP(bitmap);
    ::DeleteObject(bitmap);
    m_formatCode = kFormatBMP;
    m_temporaryFile = 1;
}

// The caller keeps the bitmap, since its pixels are copied. A null bitmap still gives a BMP codec,
// but one without a raster.
CImage::CImage(CBitmap* bitmap, BOOL temporary) : CImage(temporary) {
    if (!IsRegistered())
        return;
    m_codec = new CImageBMP(bitmap ? HBITMAP(*bitmap) : nullptr);
    m_formatCode = kFormatBMP;
}

CImage::CImage(const char* path, int32_t formatCode, BOOL defer, BOOL temporary)
    : CImage(temporary) {
    if (!IsRegistered())
        return;
    LoadFile(path, formatCode, defer);
    // Set after LoadFile, so this value replaces whatever that call left in the flag.
    m_loadPending = defer ? 1 : 0;
}

CImage::~CImage() {
    {
        // The index is read under the hold because the removal of an earlier image can renumber
        // this one from another thread. The hold ends before the codec and path are freed.
        const auto hold = ImageTableSlots::Hold();
        if (IsRegistered())
            ImageTableSlots::Remove(m_index);
        m_index = 0;
    }
    m_registration = 0;
    // A placeless image owns nothing unless a caller gave it a raster anyway.
    delete m_codec;
    m_codec = nullptr;
    delete[] m_path;
    m_path = nullptr;
}

CTempImage::~CTempImage() = default;

BOOL CImage::CheckTableRoom(BOOL temporary) {
    // The result tells whether one more image fits, not whether this one has a place: a registered
    // image gets FALSE from a full table and keeps all its fields.
    const bool room = ImageTableSlots::HasRoom(temporary != FALSE);
    // An image that holds a place keeps it: forgetting the place would leave
    // the table pointing at an image that no longer knows where it is.
    if (room || IsRegistered())
        return room ? TRUE : FALSE;
    m_index = 0;
    m_registration = 0;
    m_path = nullptr;
    m_codec = nullptr;
    m_publishedMark = 0;
    m_temporaryFile = 0;
    m_droppedOrPasted = 0;
    m_loadPending = 0;
    m_formatCode = kFormatNone;
    return FALSE;
}

// ---- Forwarding to the codec ---------------------------------------------

int CImage::GetBytesPerLine() const {
    return m_codec ? m_codec->GetBytesPerLine() : 0;
}

BITMAPINFO* CImage::GetBitmapInfo() const {
    return m_codec ? m_codec->GetBitmapInfo() : nullptr;
}

int CImage::GetWidth() const {
    return m_codec ? m_codec->GetWidth() : 0;
}

int CImage::GetHeight() const {
    return m_codec ? m_codec->GetHeight() : 0;
}

int CImage::GetBitCount() const {
    return m_codec ? m_codec->GetBitCount() : 0;
}

int CImage::GetColorType() const {
    return m_codec ? m_codec->GetColorType() : 0;
}

BOOL CImage::IsInside(int x, int y) const {
    return m_codec ? m_codec->IsInside(x, y) : FALSE;
}

void CImage::Create(int width, int height, int bitsPerPixel, int colorType) {
    // An existing codec is reused whatever its format, and path and format code then stay as they
    // are.
    if (!m_codec) {
        m_codec = new CImageBMP("");
        m_formatCode = kFormatBMP;
        // A picture made in memory must have no path, or ReleasePixels would drop pixels that the
        // file cannot restore.
        delete[] m_path;
        m_path = nullptr;
    }
    m_codec->Create(width, height, bitsPerPixel, colorType);
}

int CImage::GetPixelIndex(int x, int y) const {
    // The fallback is -1 because 0 is a valid palette index.
    return m_codec ? m_codec->GetPixelIndex(x, y) : -1;
}

BOOL CImage::GetPixelRGB(int x, int y, BYTE* red, BYTE* green, BYTE* blue) const {
    return m_codec ? m_codec->GetPixelRGB(x, y, red, green, blue) : FALSE;
}

BOOL CImage::SetPixelIndex(int x, int y, int index) {
    return m_codec ? m_codec->SetPixelIndex(x, y, index) : FALSE;
}

BOOL CImage::SetPixelRGB(int x, int y, BYTE red, BYTE green, BYTE blue) {
    return m_codec ? m_codec->SetPixelRGB(x, y, red, green, blue) : FALSE;
}

BOOL CImage::CreatePalette(int count, const BYTE* reds, const BYTE* greens, const BYTE* blues) {
    return m_codec ? m_codec->CreatePalette(count, reds, greens, blues) : FALSE;
}

BOOL CImage::SetPaletteRGB(int count, const BYTE* triplets) {
    return m_codec ? m_codec->SetPaletteRGB(count, triplets) : FALSE;
}

BOOL CImage::SetPaletteRGB2(int count, const BYTE* triplets) {
    // Goes through the virtual SetPaletteRGB, so an override of that method serves both.
    return SetPaletteRGB(count, triplets);
}

void CImage::SetPalette(CImagePalette* palette) {
    // The palette is ours from here on, also when there is no codec to take it.
    std::unique_ptr<CImagePalette> owned(palette);
    if (m_codec)
        m_codec->SetPalette(std::move(owned));
}

CImagePalette* CImage::GetPalette() const {
    return m_codec ? m_codec->GetPalette() : nullptr;
}

CImageImpl* CImage::GetCodec() const {
    return m_codec;
}

BYTE* CImage::GetBits() const {
    return m_codec ? m_codec->GetBits() : nullptr;
}

// ---- Queries ---------------------------------------------------------------

const char* CImage::GetFileName() const {
    if (!m_path)
        return nullptr;
    // Stored paths may use either separator.
    return GetLastPathComponent(m_path);
}

// With enable set, a 32-bit picture with the alpha bit qualifies without a key. A 24-bit one needs
// a colour key of 0 or more, so key 0 counts and -1 does not. An 8-bit picture fails even with a
// key.
BOOL CImage::IsTrueColorWithAlpha(BOOL enable, int colourKey) const {
    if (!m_codec || !enable)
        return FALSE;
    const int bits = m_codec->GetBitCount();
    const bool alpha = (m_codec->GetColorType() & kColorTypeAlphaBit) != 0;
    if (bits == 32 && alpha)
        return TRUE;
    if (colourKey >= 0 && (bits == 24 || bits == 32))
        return TRUE;
    return FALSE;
}

BOOL CImage::IsAnimated() const {
    return m_codec ? m_codec->IsAnimated() : FALSE;
}

BOOL CImage::HasPixels() const {
    // Only asks the codec for its bits; a pending file is not read here.
    return m_codec && m_codec->GetBits() ? TRUE : FALSE;
}

COLORREF CImage::GetPaletteColorRef(int index) const {
    const CImagePalette* palette = GetPalette();
    // With 16 entries, indexes 0 to 15 pass and 16 gives CLR_INVALID.
    if (!palette || index < 0 || palette->GetEntryCount() <= index)
        return CLR_INVALID;
    return palette->GetEntryColor(index);
}

DWORD CImage::GetPaletteColorRGB(int index) const {
    const CImagePalette* palette = GetPalette();
    if (!palette || index < 0 || palette->GetEntryCount() <= index)
        return CLR_INVALID;
    return palette->GetEntryRGB(index);
}

int CImage::QuantizeColors(int colourOption, int transparencyThreshold, BOOL reserveSystemColours) {
    if (!m_codec)
        return -1;
    const COLORREF colour = COLORREF(colourOption);
    // Only -1 means no colour and becomes a null pointer; 0 is passed on as black.
    return QuantizeImageColors(*m_codec, colourOption == -1 ? nullptr : &colour,
                               transparencyThreshold, reserveSystemColours);
}

BOOL CImage::ReleasePixels() {
    // A pending picture is refused, so a second call in a row returns FALSE and a release is not
    // counted twice.
    if (m_loadPending || !m_codec || !m_path || !*m_path)
        return FALSE;
    m_codec->ReleasePixels();
    // The codec object, path and format code stay in place; this flag alone records that the file
    // must be read again.
    m_loadPending = 1;
    return TRUE;
}
