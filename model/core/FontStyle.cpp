/*
 * Keeps a text style as plain fields and converts it to and from the platform's LOGFONTA. Set and
 * ToLogFont are the two directions, while Copy, Equals and SetFields handle the whole set of
 * fields. The end of the code holds the styles of the rich-text engine: DefaultTextStyle and
 * BaseStyle are shared by all threads, while PlainStyle, CurrentStyle and StyleStack exist once
 * per thread. ResetWriterFontStyle brings BaseStyle into line with DefaultTextStyle and writes
 * only when they differ.
 */
#include "model/core/FontStyle.h"

#include "model/core/StaticDefaults.h"
#include "platform/base/CArchive.h"
#include "platform/gdi/TextRender.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

IMPLEMENT_SERIAL(CFontStyle, CObject, 0)

namespace {

// A value of -1 in the platform-font forms leaves the field as it is (Set)
// or stands for 0 (constructor).
constexpr int kKeepValue = -1;
// The weight ToLogFont gives any style that is not bold; other weights are not kept by CFontStyle.
constexpr LONG kNormalWeight = 400;

// Suffixes of the generic families 0 to 5, bits 4 to 7 of the pitch and
// family byte.
constexpr const char* kFamilySuffixes[] = {
    "", ", serif", ", sans-serif", ", monospace", ", cursive", ", fantasy",
};
// Counted from the table, so the bound in GetFamilySuffix follows when a suffix is added. The
// position in the table is the family number.
constexpr int kFamilyCount = int(sizeof kFamilySuffixes / sizeof kFamilySuffixes[0]);

void CopyFace(char* face, const char* name) {
    // strncpy fills the rest of the array with zeros, which keeps the bytes after the name equal
    // for the memcmp in ResetWriterFontStyle. A longer name is cut, and a null one becomes empty.
    std::strncpy(face, name ? name : "", CFontStyle::kFaceSize - 1);
    face[CFontStyle::kFaceSize - 1] = '\0';
}

} // namespace

CFontStyle::CFontStyle() = default;

CFontStyle::CFontStyle(const char* faceName, int32_t charSetValue, int32_t codePageValue,
                       int32_t pitchAndFamilyValue, int32_t sizeValue, int32_t baseSizeValue,
                       int32_t boldValue, int32_t underlineValue, int32_t italicValue,
                       int32_t strikeOutValue, int32_t alignmentValue, int32_t colorValue,
                       int32_t hiddenValue, int32_t scaleWordsValue) {
    SetFields(faceName, charSetValue, codePageValue, pitchAndFamilyValue, sizeValue, baseSizeValue,
              boldValue, underlineValue, italicValue, strikeOutValue, alignmentValue, colorValue,
              hiddenValue, scaleWordsValue);
}

CFontStyle::CFontStyle(const LOGFONTA& font, int colorValue, int alignmentValue,
                       int codePageValue) {
    // Set is told to keep alignment and code page, so both are settled here, with -1 turned into
    // 0. Set does not touch `hidden` either, hence the line after it.
    alignment = alignmentValue == kKeepValue ? 0 : alignmentValue;
    codePage = codePageValue == kKeepValue ? 0 : codePageValue;
    Set(font, colorValue, kKeepValue, kKeepValue);
    hidden = 0;
}

CFontStyle::~CFontStyle() = default;

void CFontStyle::Copy(const CFontStyle& from) {
    // memcpy must not be given overlapping memory, so copying a style onto itself stops here.
    if (&from == this)
        return;
    std::memcpy(face, from.face, sizeof face);
    face[kFaceSize - 1] = '\0';
    charSet = from.charSet;
    codePage = from.codePage;
    pitchAndFamily = from.pitchAndFamily;
    size = from.size;
    baseSize = from.baseSize;
    bold = from.bold;
    underline = from.underline;
    italic = from.italic;
    strikeOut = from.strikeOut;
    alignment = from.alignment;
    color = from.color;
    hidden = from.hidden;
    scaleWords = from.scaleWords;
}

void CFontStyle::SetFields(const char* faceName, int32_t charSetValue, int32_t codePageValue,
                           int32_t pitchAndFamilyValue, int32_t sizeValue, int32_t baseSizeValue,
                           int32_t boldValue, int32_t underlineValue, int32_t italicValue,
                           int32_t strikeOutValue, int32_t alignmentValue, int32_t colorValue,
                           int32_t hiddenValue, int32_t scaleWordsValue) {
    // Values are stored as they come: -1 has no special meaning here, unlike in Set. A new field
    // has to be added here and also in Copy, Equals and ResetWriterFontStyle.
    CopyFace(face, faceName);
    charSet = charSetValue;
    codePage = codePageValue;
    pitchAndFamily = pitchAndFamilyValue;
    size = sizeValue;
    baseSize = baseSizeValue;
    bold = boldValue;
    underline = underlineValue;
    italic = italicValue;
    strikeOut = strikeOutValue;
    alignment = alignmentValue;
    color = colorValue;
    hidden = hiddenValue;
    scaleWords = scaleWordsValue;
}

void CFontStyle::Set(const LOGFONTA& font, int colorValue, int alignmentValue, int codePageValue) {
    char name[kFaceSize];
    // The platform name may fill its array without a terminator, so it is copied by size and
    // closed before it is read as a string.
    std::memcpy(name, font.lfFaceName, sizeof name);
    name[kFaceSize - 1] = '\0';
    CopyFace(face, name);
    charSet = font.lfCharSet;
    pitchAndFamily = font.lfPitchAndFamily;
    // LOGFONTA uses the sign of the height to tell character height from cell height. Only the
    // amount is kept: -16 and 16 both give 16.
    size = std::abs(int32_t(font.lfHeight));
    baseSize = size;
    // Only the exact weight kBoldWeight counts as bold; any other one comes back from ToLogFont as
    // 400.
    bold = font.lfWeight == kBoldWeight ? 1 : 0;
    underline = font.lfUnderline;
    italic = font.lfItalic;
    strikeOut = font.lfStrikeOut;
    // Colour has no keep value: -1 is stored like any other.
    color = colorValue;
    if (alignmentValue != kKeepValue)
        alignment = alignmentValue;
    if (codePageValue != kKeepValue)
        codePage = codePageValue;
    // A platform font carries no text scale: the size is taken unscaled.
    scaleWords = kDefaultScaleWords;
}

void CFontStyle::ToLogFont(LOGFONTA& font, int& colorOut, int& alignmentOut,
                           int& codePageOut) const {
    // Width, angles and precisions of the LOGFONTA are not written, so the caller must have
    // initialised the structure.
    font.lfQuality = 0;
    std::memcpy(font.lfFaceName, face, sizeof font.lfFaceName);
    font.lfFaceName[LF_FACESIZE - 1] = '\0';
    font.lfCharSet = BYTE(charSet);
    font.lfPitchAndFamily = BYTE(pitchAndFamily);
    font.lfWeight = bold ? kBoldWeight : kNormalWeight;
    font.lfItalic = BYTE(italic);
    // Taken from baseSize, not size, and positive. After ClearEffects it is 0, which leaves the
    // height to the platform.
    font.lfHeight = baseSize;
    font.lfUnderline = BYTE(underline);
    font.lfStrikeOut = BYTE(strikeOut);
    colorOut = color;
    alignmentOut = alignment;
    codePageOut = codePage;
}

bool CFontStyle::Equals(const CFontStyle& other) const {
    // The face is compared with regard to case, so two styles can differ here although IsFace
    // accepts the same name for both.
    return std::strcmp(face, other.face) == 0 && charSet == other.charSet &&
           codePage == other.codePage && pitchAndFamily == other.pitchAndFamily &&
           size == other.size && baseSize == other.baseSize && bold == other.bold &&
           underline == other.underline && italic == other.italic && strikeOut == other.strikeOut &&
           alignment == other.alignment && color == other.color && hidden == other.hidden &&
           scaleWords == other.scaleWords;
}

void CFontStyle::ClearEffects() {
    // Goes with the effects although it is a size; `size`, face and colour are kept.
    baseSize = 0;
    bold = 0;
    underline = 0;
    italic = 0;
    strikeOut = 0;
}

const char* CFontStyle::GetFamilySuffix() const {
    // The mask limits the result to 0 to 15, even for a negative value. 0x22 gives 2, ",
    // sans-serif"; 0x60 gives 6, which is past the table and falls back to 0, no suffix.
    int family = (pitchAndFamily >> 4) & 0xF;
    if (family >= kFamilyCount)
        family = 0;
    return kFamilySuffixes[family];
}

bool CFontStyle::SetFace(const char* name) {
    // A name that doesn't fit with its terminator is refused rather than cut as CopyFace would do,
    // and the old face stays.
    if (!name || std::strlen(name) >= size_t(kFaceSize))
        return false;
    CopyFace(face, name);
    return true;
}

bool CFontStyle::IsFace(const char* name) const {
    return name && strcasecmp(face, name) == 0;
}

// ---- The program-wide styles of the rich-text engine ----------------------

namespace {

CFontStyle WriterStartStyle() {
    // Arguments go by position: the 1 is the character set, and both sizes are 0.
    return CFontStyle(StaticDefaults::kTextWriterFace, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                      CFontStyle::kDefaultScaleWords);
}

CFontStyle ReaderStartStyle() {
    // Differs from WriterStartStyle only in its empty face.
    return CFontStyle("", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, CFontStyle::kDefaultScaleWords);
}

} // namespace

CFontStyle DefaultTextStyle;
CFontStyle BaseStyle = WriterStartStyle();
// Each thread starts with its own copy built from the start style, so changes made on one thread
// are not seen on another.
thread_local CFontStyle PlainStyle = WriterStartStyle();
thread_local CFontStyle CurrentStyle = ReaderStartStyle();
thread_local CStack StyleStack;

void ResetTextStylesToProgramStart() {
    DefaultTextStyle = CFontStyle();
    BaseStyle = WriterStartStyle();
    PlainStyle = WriterStartStyle();
    // PlainStyle, CurrentStyle and StyleStack are reset for the calling thread only; other threads
    // keep theirs.
    CurrentStyle = ReaderStartStyle();
    StyleStack.RemoveAll();
}

void ResetWriterFontStyle() {
    // The writers ask for this again and again while the default has no
    // base size; an unchanged style is left alone, so that pages written
    // side by side only ever read it.
    const CFontStyle& from = DefaultTextStyle;
    const CFontStyle& to = BaseStyle;
    // Has to test each field that Copy transfers, or a change in the one left out would never
    // reach BaseStyle. memcmp looks at the whole face array, so leftovers behind the name can
    // cause a needless copy but never a missed one.
    if (std::memcmp(to.face, from.face, sizeof to.face) == 0 && to.charSet == from.charSet &&
        to.codePage == from.codePage && to.pitchAndFamily == from.pitchAndFamily &&
        to.size == from.size && to.baseSize == from.baseSize && to.bold == from.bold &&
        to.underline == from.underline && to.italic == from.italic &&
        to.strikeOut == from.strikeOut && to.alignment == from.alignment &&
        to.color == from.color && to.hidden == from.hidden && to.scaleWords == from.scaleWords)
        return;
    // The only write here, and it takes no lock: a changed default has to be taken over before
    // pages are written side by side.
    BaseStyle.Copy(DefaultTextStyle);
}
