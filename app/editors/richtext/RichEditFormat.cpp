/*
 * Moves character and paragraph formats between the engine's own structures and the masked records
 * that callers exchange, and holds incoming values within range. The Record functions fill in all
 * fields, the Apply functions change just those the mask names, and the Equal functions answer
 * with a mask of the fields two formats share. A table stores each distinct character format once
 * and hands out its number, which text runs keep instead of the format. The last part builds the
 * text of list labels.
 */
#include "app/editors/richtext/RichEditFormat.h"

#include <algorithm>
#include <cstring>

namespace {

// Effects that are switched by their own mask bit. The automatic colours are missing because they
// are handled together with their colour fields.
constexpr DWORD kKnownEffects =
    CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT | CFE_PROTECTED | CFE_LINK | CFE_HIDDEN;

LONG Clamp(LONG value, LONG low, LONG high) {
    return std::min(std::max(value, low), high);
}

// The comparison stops at the terminator, so bytes after it do not count; upper and lower case
// differ.
bool SameFace(const char* a, const char* b) {
    return std::strncmp(a, b, LF_FACESIZE) == 0;
}

// The fields in a fixed byte form, the table's key.
std::string KeyOf(const RichCharFormat& format) {
    // Numbers take four bytes each, lowest first, and the face, the one part of varying length,
    // comes last, so different formats cannot give the same key. The key covers the same fields as
    // operator==; a new field has to go into both, or Intern would merge formats that differ in
    // it.
    std::string key;
    key.reserve(24 + LF_FACESIZE);
    auto put = [&key](DWORD value) {
        for (int shift = 0; shift < 32; shift += 8)
            key.push_back(char((value >> shift) & 0xFF));
    };
    put(format.effects);
    put(DWORD(format.height));
    put(format.color);
    put(format.backColor);
    key.push_back(char(format.charSet));
    key.push_back(char(format.pitchAndFamily));
    key.append(format.face, strnlen(format.face, LF_FACESIZE));
    return key;
}

} // namespace

RichCharFormat::RichCharFormat() {
    SetFace(kRichEditDefaultFace);
}

void RichCharFormat::SetFace(const char* name) {
    // Clearing the whole array and copying one character less than it holds keeps the name
    // terminated. A longer name is cut, and null leaves an empty one.
    std::memset(face, 0, sizeof face);
    if (name)
        std::strncpy(face, name, LF_FACESIZE - 1);
}

bool RichCharFormat::operator==(const RichCharFormat& other) const {
    return effects == other.effects && height == other.height && color == other.color &&
           backColor == other.backColor && charSet == other.charSet &&
           pitchAndFamily == other.pitchAndFamily && SameFace(face, other.face);
}

bool RichParaFormat::operator==(const RichParaFormat& other) const {
    return numbering == other.numbering && numberingStart == other.numberingStart &&
           numberingStyle == other.numberingStyle && startIndent == other.startIndent &&
           offset == other.offset && alignment == other.alignment &&
           spaceAfter == other.spaceAfter && lineSpacing == other.lineSpacing &&
           lineSpacingRule == other.lineSpacingRule;
}

CHARFORMAT2 CharFormatRecord(const RichCharFormat& format) {
    CHARFORMAT2 record;
    record.dwMask = CFM_ALL_FIELDS;
    // The two unstated flags are the engine's own and are left out of the record.
    record.dwEffects = format.effects & ~(kRichFaceUnstated | kRichSizeUnstated);
    record.yHeight = format.height;
    record.crTextColor = format.color;
    record.crBackColor = format.backColor;
    record.bCharSet = format.charSet;
    record.bPitchAndFamily = format.pitchAndFamily;
    std::memcpy(record.szFaceName, format.face, LF_FACESIZE);
    return record;
}

void ApplyCharFormatRecord(const CHARFORMAT2& record, RichCharFormat& format) {
    // Mask and effect bits have the same values, so one mask both clears the old effects and lets
    // the new ones in. On a bold format, a record naming bold and italic with only italic set
    // leaves it italic and not bold.
    const DWORD effectMask = record.dwMask & kKnownEffects;
    format.effects = (format.effects & ~effectMask) | (record.dwEffects & effectMask);
    if (record.dwMask & CFM_SIZE) {
        format.height = Clamp(record.yHeight, kRichEditMinHeight, kRichEditMaxHeight);
        // A size given here is a stated one from now on, as is a face further down.
        format.effects &= ~kRichSizeUnstated;
    }
    if (record.dwMask & CFM_COLOR) {
        // Switching to automatic keeps the stored colour and only sets the flag; a real colour
        // clears the flag and loses its top byte.
        if (record.dwEffects & CFE_AUTOCOLOR) {
            format.effects |= CFE_AUTOCOLOR;
        } else {
            format.effects &= ~CFE_AUTOCOLOR;
            format.color = record.crTextColor & 0xFFFFFF;
        }
    }
    if (record.dwMask & CFM_BACKCOLOR) {
        if (record.dwEffects & CFE_AUTOBACKCOLOR) {
            format.effects |= CFE_AUTOBACKCOLOR;
        } else {
            format.effects &= ~CFE_AUTOBACKCOLOR;
            format.backColor = record.crBackColor & 0xFFFFFF;
        }
    }
    if (record.dwMask & CFM_CHARSET)
        format.charSet = record.bCharSet;
    if (record.dwMask & CFM_FACE) {
        // The last byte of the zeroed buffer is never written, so a record whose name fills its
        // whole array is still terminated. The pitch comes with the face, while the character set
        // has its own mask bit.
        char face[LF_FACESIZE] = {};
        std::memcpy(face, record.szFaceName, LF_FACESIZE - 1);
        format.SetFace(face);
        format.pitchAndFamily = record.bPitchAndFamily;
        format.effects &= ~kRichFaceUnstated;
    }
}

DWORD EqualCharFields(const RichCharFormat& a, const RichCharFormat& b) {
    // The exclusive or finds the effects that differ, and their bits drop out of the mask: bold
    // against bold italic loses only the italic bit.
    DWORD mask = CFM_EFFECTS & ~((a.effects ^ b.effects) & kKnownEffects);
    if (a.height == b.height)
        mask |= CFM_SIZE;
    // Two automatic colours count as equal whatever colours are stored behind them; an automatic
    // and a fixed one never do. operator== is stricter and compares the stored colours too.
    const bool aAuto = a.Has(CFE_AUTOCOLOR);
    if (aAuto == b.Has(CFE_AUTOCOLOR) && (aAuto || a.color == b.color))
        mask |= CFM_COLOR;
    const bool aAutoBack = a.Has(CFE_AUTOBACKCOLOR);
    if (aAutoBack == b.Has(CFE_AUTOBACKCOLOR) && (aAutoBack || a.backColor == b.backColor))
        mask |= CFM_BACKCOLOR;
    if (a.charSet == b.charSet)
        mask |= CFM_CHARSET;
    if (SameFace(a.face, b.face) && a.pitchAndFamily == b.pitchAndFamily)
        mask |= CFM_FACE;
    return mask;
}

PARAFORMAT2 ParaFormatRecord(const RichParaFormat& format) {
    PARAFORMAT2 record;
    record.dwMask = PFM_ALL_FIELDS;
    record.wNumbering = format.numbering;
    record.dxStartIndent = format.startIndent;
    record.dxOffset = format.offset;
    record.wAlignment = format.alignment;
    record.dySpaceAfter = format.spaceAfter;
    record.dyLineSpacing = format.lineSpacing;
    record.bLineSpacingRule = format.lineSpacingRule;
    record.wNumberingStart = format.numberingStart;
    record.wNumberingStyle = format.numberingStyle;
    return record;
}

void ApplyParaFormatRecord(const PARAFORMAT2& record, RichParaFormat& format) {
    if (record.dwMask & PFM_STARTINDENT) {
        // With PFM_OFFSETINDENT the value is added to the present indent. The inner clamp bounds
        // the record's value before the addition so that the sum cannot overflow; the outer one
        // keeps the result from going negative: 300 with -500 added ends at 0.
        const LONG base = (record.dwMask & PFM_OFFSETINDENT) ? format.startIndent : 0;
        format.startIndent =
            Clamp(base + Clamp(record.dxStartIndent, -kRichEditMaxTwips, kRichEditMaxTwips), 0,
                  kRichEditMaxTwips);
    }
    // Unlike the start indent, the offset may be negative.
    if (record.dwMask & PFM_OFFSET)
        format.offset = Clamp(record.dxOffset, -kRichEditMaxTwips, kRichEditMaxTwips);
    // Unknown alignments become left, and unknown numberings below mean no list.
    if (record.dwMask & PFM_ALIGNMENT)
        format.alignment = record.wAlignment >= PFA_LEFT && record.wAlignment <= PFA_JUSTIFY
                               ? record.wAlignment
                               : PFA_LEFT;
    if (record.dwMask & PFM_NUMBERING)
        format.numbering = record.wNumbering <= PFN_UCROMAN ? record.wNumbering : 0;
    if (record.dwMask & PFM_SPACEAFTER)
        format.spaceAfter = Clamp(record.dySpaceAfter, 0, kRichEditMaxTwips);
    // Rule and value share one mask bit and are set together, as EqualParaFields also compares
    // them together.
    if (record.dwMask & PFM_LINESPACING) {
        format.lineSpacingRule =
            record.bLineSpacingRule <= kLineSpacingMultiple ? record.bLineSpacingRule : 0;
        format.lineSpacing = Clamp(record.dyLineSpacing, 0, kRichEditMaxTwips);
    }
    // Numbering starts at 1 at the lowest, since letters and Roman numerals have no text for 0.
    if (record.dwMask & PFM_NUMBERINGSTART)
        format.numberingStart = std::max<WORD>(record.wNumberingStart, 1);
    if (record.dwMask & PFM_NUMBERINGSTYLE)
        format.numberingStyle = record.wNumberingStyle <= PFNS_NONUMBER
                                    ? WORD(record.wNumberingStyle & 0x700)
                                    : PFNS_PAREN;
}

DWORD EqualParaFields(const RichParaFormat& a, const RichParaFormat& b) {
    DWORD mask = 0;
    if (a.startIndent == b.startIndent)
        mask |= PFM_STARTINDENT;
    if (a.offset == b.offset)
        mask |= PFM_OFFSET;
    if (a.alignment == b.alignment)
        mask |= PFM_ALIGNMENT;
    if (a.numbering == b.numbering)
        mask |= PFM_NUMBERING;
    if (a.spaceAfter == b.spaceAfter)
        mask |= PFM_SPACEAFTER;
    if (a.lineSpacing == b.lineSpacing && a.lineSpacingRule == b.lineSpacingRule)
        mask |= PFM_LINESPACING;
    if (a.numberingStart == b.numberingStart)
        mask |= PFM_NUMBERINGSTART;
    if (a.numberingStyle == b.numberingStyle)
        mask |= PFM_NUMBERINGSTYLE;
    return mask;
}

RichFormatTable::RichFormatTable() {
    // Number 0 is thus the default format, valid before any other is added.
    Intern(RichCharFormat());
}

int RichFormatTable::Intern(const RichCharFormat& format) {
    std::string key = KeyOf(format);
    const auto found = m_index.find(key);
    if (found != m_index.end())
        return found->second;
    // The number is the format's index, so it has to be taken before the format is appended.
    const int id = int(m_formats.size());
    m_formats.push_back(format);
    m_index.emplace(std::move(key), id);
    return id;
}

namespace {

std::string Roman(int number, bool upper) {
    static constexpr struct {
        int value;
        const char* digits;
    } kDigits[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"},
                   {90, "xc"},  {50, "l"},   {40, "xl"}, {10, "x"},   {9, "ix"},
                   {5, "v"},    {4, "iv"},   {1, "i"}};
    std::string text;
    // Takes the largest value that still fits, as often as it fits. Pairs such as "cm" are entries
    // of their own, so 1994 gives m, cm, xc, iv. Zero gives an empty text.
    for (const auto& digit : kDigits)
        for (; number >= digit.value; number -= digit.value)
            text += digit.digits;
    if (upper)
        for (char& c : text)
            c = char(c - 32);
    return text;
}

std::string Letters(int number, bool upper) {
    std::string text;
    // Counts in 26 letters without a zero, which is why 1 is subtracted before each division: 26
    // is "z", 27 is "aa" and 52 is "az". The last letter is found first, so each one goes in at
    // the front.
    for (; number > 0; number = (number - 1) / 26)
        text.insert(text.begin(), char((upper ? 'A' : 'a') + (number - 1) % 26));
    return text;
}

} // namespace

std::string RichListLabel(const RichParaFormat& format, int number, char bullet) {
    if (format.numbering == 0)
        return std::string();
    // A bullet stands alone; the numbering style is not applied to it.
    if (format.numbering == PFN_BULLET)
        return std::string(1, bullet);
    std::string digits;
    switch (format.numbering) {
    case PFN_LCLETTER:
    case PFN_UCLETTER:
        digits = Letters(number, format.numbering == PFN_UCLETTER);
        break;
    case PFN_LCROMAN:
    case PFN_UCROMAN:
        digits = Roman(number, format.numbering == PFN_UCROMAN);
        break;
    default:
        digits = std::to_string(number);
        break;
    }
    // Adds the punctuation: 4 in upper-case Roman with PFNS_PARENS gives "(IV)". PFNS_NONUMBER
    // gives an empty label although the paragraph is in a list, and other styles show the bare
    // number.
    switch (format.numberingStyle) {
    case PFNS_PERIOD:
        return digits + ".";
    case PFNS_PARENS:
        return "(" + digits + ")";
    case PFNS_PAREN:
        return digits + ")";
    case PFNS_NONUMBER:
        return std::string();
    default:
        return digits;
    }
}
