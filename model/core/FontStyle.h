// The character and paragraph format of the rich-text engine: a face name
// and thirteen integers that tell a writer everything about a run of text.
// The project's default text style is one of them (stored in the project
// header); pages keep one, and the rich-text converters keep their writer
// styles and a stack of the styles of open elements.
#pragma once

#include "platform/base/CObject.h"
#include "platform/base/Collections.h"
#include "platform/base/WinTypes.h"

#include <cstdint>

class CArchive;
struct LOGFONTA;

class CFontStyle : public CObject {
    // Run-time class "CFontStyle", schema 0, created by the archive.
    DECLARE_SERIAL(CFontStyle)

public:
    static constexpr int kFaceSize = 32;
    // Bytes of the archive form besides the face and its terminator.
    static constexpr int kRecordFixedBytes = 56;
    static constexpr int32_t kDefaultScaleWords = 0x00010001;
    // Alignments of the writer.
    static constexpr int32_t kAlignLeft = 0;
    static constexpr int32_t kAlignRight = 1;
    static constexpr int32_t kAlignCentre = 2;
    static constexpr int32_t kAlignJustify = 3;
    static constexpr int32_t kBoldWeight = 700;

    // Empty face, the integers 0, scale words 0x00010001.
    CFontStyle();
    CFontStyle(const char* face, int32_t charSet, int32_t codePage, int32_t pitchAndFamily,
               int32_t size, int32_t baseSize, int32_t bold, int32_t underline, int32_t italic,
               int32_t strikeOut, int32_t alignment, int32_t color, int32_t hidden,
               int32_t scaleWords);
    // From a platform font; -1 for alignment or code page means 0.
    CFontStyle(const LOGFONTA& font, int color, int alignment, int codePage);
    ~CFontStyle() override;
    CFontStyle(const CFontStyle& other) : CObject() { Copy(other); }
    CFontStyle& operator=(const CFontStyle& other) {
        Copy(other);
        return *this;
    }

    void Copy(const CFontStyle& from);
    void SetFields(const char* face, int32_t charSet, int32_t codePage, int32_t pitchAndFamily,
                   int32_t size, int32_t baseSize, int32_t bold, int32_t underline, int32_t italic,
                   int32_t strikeOut, int32_t alignment, int32_t color, int32_t hidden,
                   int32_t scaleWords);
    // As the platform-font constructor (scale words back to 0x00010001); -1
    // leaves alignment or code page, and the hidden flag stays.
    void Set(const LOGFONTA& font, int color, int alignment, int codePage);
    void ToLogFont(LOGFONTA& font, int& color, int& alignment, int& codePage) const;
    bool Equals(const CFontStyle& other) const;
    bool Differs(const CFontStyle& other) const { return !Equals(other); }
    // baseSize, bold, underline, italic and strike-out to 0.
    void ClearEffects();
    // ", serif", ", sans-serif" ... by bits 4 to 7 of the pitch and family.
    const char* GetFamilySuffix() const;
    // Size of the archive form: the face length + 57.
    int GetRecordSize() const;
    // Writes or reads the archive form by the archive's direction; `bytes`
    // receives the bytes written or read. Returns 1.
    int Exchange(CArchive& archive, int version, int& bytes);

    const char* GetFace() const { return face; }
    // Names of 32 characters or more do not fit the face field.
    bool SetFace(const char* name);
    bool IsFace(const char* name) const; // without regard to case
    bool HasEqualScaleHalves() const {
        return (scaleWords & 0xFFFF) == ((uint32_t(scaleWords) >> 16) & 0xFFFF);
    }
    int GetRed() const { return color & 0xFF; }
    int GetGreen() const { return (color >> 8) & 0xFF; }
    int GetBlue() const { return (color >> 16) & 0xFF; }

    // The fields, in the order of the archive form.
    char face[kFaceSize] = {};
    int32_t charSet = 0;
    int32_t codePage = 0;       // decodes escaped bytes of the text
    int32_t pitchAndFamily = 0; // bits 4 to 7: the generic family
    int32_t size = 0;           // pixels, after the object's text scale
    int32_t baseSize = 0;       // before the text scale
    int32_t bold = 0;
    int32_t underline = 0;
    int32_t italic = 0;
    int32_t strikeOut = 0;
    int32_t alignment = kAlignLeft;
    int32_t color = 0; // 0x00BBGGRR
    int32_t hidden = 0;
    int32_t scaleWords = kDefaultScaleWords; // two 8.8 text scales when the size was taken
};

// The styles of open elements; owns the styles it holds.
class CStack : public CList<CFontStyle*, CFontStyle*> {
public:
    CStack() = default;
    ~CStack() override { RemoveAll(); }
    // Deletes every style and empties the stack.
    void RemoveAll();
};

// Copies the style onto the head; a failed allocation pushes a null entry
// so that pushes and pops still pair.
void PushFontStyle(CStack& stack, const CFontStyle& style);
// Takes the head into `into`; an empty stack leaves it unchanged.
CFontStyle& PopFontStyle(CStack& stack, CFontStyle& into);
// BaseStyle := DefaultTextStyle; after every change of the default style.
void ResetWriterFontStyle();
// The styles below and the stack as the program starts with them.
void ResetTextStylesToProgramStart();

// The project's default text style, read from the project header or the
// settings.
extern CFontStyle DefaultTextStyle;
// The writers' copy of the default; the default text class is made from it.
extern CFontStyle BaseStyle;
// The style a plain-text reset returns to during a conversion.
extern thread_local CFontStyle PlainStyle;
// The style of the run being read.
extern thread_local CFontStyle CurrentStyle;
extern thread_local CStack StyleStack;
