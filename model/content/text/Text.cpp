/*
 * Implements the text geometry: it sets up a text by its kind, owns the text and font face
 * buffers, and works out the box of simple texts. The buffer, its length, capacity, end pointer
 * and cursor belong together, so whatever replaces the buffer has to bring the others into line.
 * Text comes in through SetText, AllocText or AppendText and goes out in chunks by offset or byte
 * by byte through a cursor that ResetCursor must set first. Alignment calls and new texts also
 * touch style and engine state that lies outside the object. The last two functions connect the
 * class to the geometry kind table and to the pages.
 */
#include "model/content/text/Text.h"

#include "model/content/richtext/RichTextState.h"
#include "model/core/FontStyle.h"
#include "model/core/QELMain.h"
#include "model/geometry/GeometryKinds.h"
#include "model/page/QELScene.h"
#include "platform/base/CObject.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

// Supplies the run-time class that RUNTIME_CLASS in TextGeometryKind refers to. It brings no
// creation by class, which is why that entry has its own create function.
IMPLEMENT_DYNAMIC(CQELText, CQELGeometry)

namespace {

struct KindNames {
    const char* typeName;
    const char* namePattern;
};

// The kind code is the index, so the order is fixed. Each pattern takes one integer, the number
// put into a new object's name.
constexpr KindNames kKindNames[] = {
    {"Counter Text", "counter%d"}, {"Title", "title%d"},   {"Rich Text", "rtf%d"},
    {"Generic Code", "code%d"},    {"SVG Code", "code%d"}, {"HTML Body", "code%d"},
    {"HTML Header", "header%d"},
};
constexpr KindNames kUnknownKind = {"Unknown Text", "text%d"};

// Kinds outside the table, such as -1 or 7, get the fallback entry, so callers can use the result
// unchecked.
const KindNames& NamesOfKind(int kind) {
    if (kind < 0 || kind >= int(std::size(kKindNames)))
        return kUnknownKind;
    return kKindNames[kind];
}

constexpr const char* kPlacementNames[CQELText::kPlacementNameCount] = {
    "In Body", "In Header", "In CSS", "Above All", "Below All", "Above Body", "Below Body", "",
    "",        "",          "",       "",          ""};

// Indexed by the low 16 bits of m_alignWord; see GetAlignName.
constexpr const char* kAlignNames[] = {"", "left", "right", "center", "justify"};

// The caller owns the copy and frees it with delete[]. The text must not be null, as its length is
// taken at once.
char* CopyOf(const char* text) {
    const size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

} // namespace

// ---- Construction and copying -------------------------------------------------

CQELText::CQELText(int kind) {
    m_kind = kKindText;
    // Must come before the name is built, because it sets m_textKind, which selects the name
    // pattern.
    InitKind(kind);
    m_placement = kPlaceInBody;
    m_streamFormat = 0;
    char name[kNameSize];
    // The number is one below the name counter: a title made while the counter stands at 4 is
    // called title3.
    std::snprintf(name, sizeof name, NamesOfKind(m_textKind).namePattern, GetNameCounter() - 1);
    if (m_textKind == kKindHTMLHeader)
        m_placement = kPlaceInHeader;
    // While loading, the name is taken as it is, without the search for a free one.
    if (!IsLoading())
        MakeNameUnique(name);
    else
        SetName(name);
    SetBoundRect(kNewTextBox);
    m_strokeWidth = 0;
    m_text = new char[1]{'\0'};
    SetFontFace(kDefaultFace);
    m_lines.SetSize(1);
    m_lines[0] = ecLineCtrl{0, kNewTextBox.top, kNewTextBox.left};
    // The engine is not part of this object: creating any text resets its conversion state and
    // starts its line at this text's box.
    RichTextEngine& engine = RichText();
    engine.ConvertingText = 0;
    engine.RecordCharIndex = 0;
    engine.LineStart = ecLineCtrl{0, m_box.top, m_box.left};
}

// A null source is allowed and yields an empty text, still with a buffer of its own.
CQELText::CQELText(const CQELText* other) : CQELGeometry(other) {
    m_kind = kKindText;
    if (other)
        CopyTextValues(*other);
    else
        m_text = new char[1]{'\0'};
}

CQELText::~CQELText() {
    // A page may still hold this text as its header code; clearing that link keeps it from
    // pointing at a deleted object.
    for (int i = 0; i < CQELScene::GetCount(); ++i) {
        CQELScene* page = CQELScene::GetAt(i);
        if (page && page->GetHeaderCode() == this)
            page->SetHeaderCode(nullptr);
    }
    FreeText();
    delete[] m_faceName;
    m_faceName = nullptr;
    m_kind = 0;
}

// The end pointer and the cursor point into the buffer, so they go with it. Length, capacity and
// read position are left for the caller to set.
void CQELText::FreeText() {
    delete[] m_text;
    m_text = nullptr;
    m_textEnd = nullptr;
    m_cursor = nullptr;
}

// The source must be a different object, since this one's text and face are freed before the
// source's are read.
void CQELText::CopyTextValues(const CQELText& other) {
    RichText().ConvertingText = 0;
    m_measureOnly = 0;
    FreeText();
    delete[] m_faceName;
    m_faceName = nullptr;
    m_nextDrawHint = other.m_nextDrawHint;
    m_textKind = other.m_textKind;
    m_flags = other.m_flags;
    m_streamFormat = other.m_streamFormat;
    m_reserved1 = other.m_reserved1;
    m_reserved2 = other.m_reserved2;
    m_placement = other.m_placement;
    m_textColor = other.m_textColor;
    m_effects = other.m_effects;
    m_alignWord = other.m_alignWord;
    if (other.m_faceName)
        m_faceName = CopyOf(other.m_faceName);
    m_fontSize = other.m_fontSize;
    m_storedWord = other.m_storedWord;
    m_avgCharWidth = other.m_avgCharWidth;
    if (other.m_text) {
        // Reserves the source's capacity as well as its length, plus one byte for the NUL, so the
        // copy can grow as far as the source before it reallocates.
        m_text = new char[size_t(std::max(other.m_capacity, other.m_length)) + 1];
        std::memcpy(m_text, other.m_text, size_t(other.m_length));
        m_capacity = other.m_capacity;
        m_length = other.m_length;
        // The end is worked out afresh, as the source's pointer belongs to the source's buffer.
        // The cursor is not copied and stays null until ResetCursor.
        m_textEnd = m_text + m_length;
        *m_textEnd = '\0';
    }
    m_lines.SetSize(other.m_lines.GetSize());
    for (INT_PTR i = 0; i < other.m_lines.GetSize(); ++i)
        m_lines[i] = other.m_lines[i];
    m_lineCount = int(other.m_lines.GetSize());
}

// A source that is not a text passes on its base values alone, and this object's text stays as it
// was.
void CQELText::CopyFrom(const CQELGeometry& other) {
    CopyBaseValues(other);
    if (const auto* text = dynamic_cast<const CQELText*>(&other))
        CopyTextValues(*text);
}

// ---- Kind and placement -------------------------------------------------------

void CQELText::InitKind(int kind) {
    // The sign is dropped, so -k sets up the same text as k. A kind without a case below gets its
    // transform flags but keeps its font size and text flags.
    m_textKind = std::abs(kind);
    switch (m_textKind) {
    case kKindCounter:
    case kKindRichText:
        m_fontSize = kDefaultFontSize;
        m_flags = kDefaultTextFlags;
        m_transformFlags = kOtherTransformFlags;
        break;
    case kKindTitle:
        m_fontSize = kTitleFontSize;
        m_flags = kDefaultTextFlags;
        m_transformFlags = kTitleTransformFlags;
        break;
    case kKindGenericCode:
    case kKindSVGCode:
    case kKindHTMLBody:
    case kKindHTMLHeader:
        m_fontSize = kDefaultFontSize;
        m_flags = 0;
        m_transformFlags = kOtherTransformFlags;
        break;
    default:
        m_transformFlags = kOtherTransformFlags;
        break;
    }
}

// Unlike InitKind this leaves font size and text flags alone and stores the kind with its sign, so
// an existing text keeps its look.
void CQELText::SetKind(int kind) {
    m_textKind = kind;
    m_transformFlags = kind == kKindTitle ? kTitleTransformFlags : kOtherTransformFlags;
}

const char* CQELText::GetPlacementName(int index) {
    if (index < 0 || index >= kPlacementNameCount)
        return "";
    return kPlacementNames[index];
}

const char* CQELText::GetTypeNameOfKind(int kind) {
    return NamesOfKind(kind).typeName;
}

bool CQELText::IsCodeAt(int placement) const {
    return GetKindCode() == kKindGenericCode && GetSubKind() == placement;
}

bool CQELText::IsPlacedCode() const {
    if (GetKindCode() != kKindGenericCode)
        return false;
    const int placement = GetSubKind();
    // Placement 0, the values 10 and 11 and those above 14 do not count as placed.
    return (placement >= 1 && placement <= 9) || (placement >= 12 && placement <= 14);
}

// ---- Text buffer --------------------------------------------------------------

char* CQELText::AllocText(int n) {
    // The old text is freed first, so it is gone even when the call returns null for a negative
    // size or lack of memory.
    FreeText();
    m_length = 0;
    m_readPos = 0;
    m_capacity = 0;
    if (n < 0)
        return nullptr;
    // One byte beyond the recorded capacity: appending fills up to the
    // capacity and then writes its NUL after it.
    m_text = new (std::nothrow) char[size_t(n) + 2];
    if (!m_text)
        return nullptr;
    m_text[0] = '\0';
    m_text[n] = '\0';
    // For n = 10 there are 12 bytes and the capacity is 11: eleven appended bytes fill indices 0
    // to 10 and the NUL takes index 11.
    m_capacity = n + 1;
    m_textEnd = m_text;
    return m_text;
}

// A count of 0 or less means the whole string up to its NUL. The source must not lie in this
// text's own buffer, which may be freed before it is read. Returns the bytes taken from the
// source, or 0 if nothing was appended; a failed allocation leaves the old text whole.
int CQELText::AppendText(int count, const char* src) {
    if (!src)
        return 0;
    if (count <= 0)
        count = int(std::strlen(src));
    if (m_length < 0)
        m_length = 0;
    if (!m_text || int64_t(m_length) + count > m_capacity) {
        const int64_t needed = int64_t(m_length) + count;
        // Rounds up to a step strictly above the need, which leaves a byte for the NUL. If the
        // step were 100, a need of 250 would give 300 bytes and a need of 300 would give 400.
        const int64_t size = needed / kGrowthStep * kGrowthStep + kGrowthStep;
        if (size > INT32_MAX)
            return 0;
        char* grown = new (std::nothrow) char[size_t(size)];
        if (!grown)
            return 0;
        if (m_text)
            std::memcpy(grown, m_text, size_t(m_length));
        delete[] m_text;
        m_text = grown;
        m_capacity = int(size - 1);
        // The cursor pointed into the freed buffer. The read position is an offset and stays
        // valid.
        m_cursor = nullptr;
    }
    char* out = m_text + m_length;
    // Generic code stores CR LF as LF: the four bytes a, CR, LF, b become three, though 4 is
    // returned. A CR that ends the chunk is kept, as no byte after it is looked at.
    if (m_textKind == kKindGenericCode) {
        for (int i = 0; i < count; ++i) {
            if (src[i] == '\r' && i + 1 < count && src[i + 1] == '\n')
                continue;
            *out++ = src[i];
        }
    } else {
        std::memcpy(out, src, size_t(count));
        out += count;
    }
    // Taken from the write pointer, not from count, because dropped CRs make the two differ.
    m_length = int(out - m_text);
    *out = '\0';
    m_textEnd = out;
    return count;
}

// Null sets an empty text. The argument must not point into the current text, which is freed
// before the copy is made. The new buffer has no spare room, so the next non-empty append
// reallocates.
void CQELText::SetText(const char* s) {
    FreeText();
    const char* source = s ? s : "";
    m_text = CopyOf(source);
    m_length = m_capacity = int(std::strlen(source));
    m_textEnd = m_text + m_length;
}

// Copies without a closing NUL, so the caller must go by the returned count. A length of 10 read
// with max 4 gives 4, 4, 2 and then 0; at that point dst, if given, gets a NUL. The position moves
// on between calls until ResetCursor or AllocText returns it to 0.
int CQELText::ReadTextChunk(int max, char* dst) {
    const int remaining = m_text ? m_length - m_readPos : 0;
    const int count = std::min(max, remaining);
    if (count <= 0) {
        if (dst)
            *dst = '\0';
        return 0;
    }
    std::memcpy(dst, m_text + m_readPos, size_t(count));
    m_readPos += count;
    return count;
}

// Steps first and reads then, so the cursor rests on the byte last returned. At the end it does
// not move, and further calls keep giving 0, as does a cursor that was not set.
char CQELText::NextChar() {
    if (!m_cursor || m_cursor == m_textEnd || m_cursor[1] == '\0')
        return 0;
    return *++m_cursor;
}

void CQELText::ResetCursor() {
    // One before the text: the first NextChar yields its first byte.
    m_cursor = m_text ? m_text - 1 : nullptr;
    m_readPos = 0;
}

// Returns a byte offset, or -1 if there is no match or either text is missing. Lower-casing works
// byte by byte on copies, so offsets still fit the stored text, and an empty needle matches at 0.
int CQELText::FindText(const char* needle, bool caseSensitive) const {
    if (!m_text || !needle)
        return -1;
    const size_t needleLength = std::strlen(needle);
    if (needleLength > size_t(m_length))
        return -1;
    std::string haystack(m_text, size_t(m_length));
    std::string wanted(needle);
    if (!caseSensitive) {
        auto lower = [](std::string& text) {
            // tolower is defined for unsigned char values, so bytes above 127 must not reach it as
            // negative numbers.
            for (char& c : text)
                c = char(std::tolower(static_cast<unsigned char>(c)));
        };
        lower(haystack);
        lower(wanted);
    }
    const size_t found = haystack.find(wanted);
    return found == std::string::npos ? -1 : int(found);
}

// ---- Font and paragraph ---------------------------------------------------------

void CQELText::SetFontFace(const char* face) {
    // The old face is freed before the new one is copied, so the argument must not be this text's
    // own face name. Null leaves no face.
    delete[] m_faceName;
    m_faceName = face ? CopyOf(face) : nullptr;
}

const char* CQELText::GetAlignName() const {
    // The word also carries pitch and family in bits 16 to 23, hence the mask: 0x00220002 has
    // alignment 2, "right".
    const DWORD alignment = m_alignWord & 0xFFFF;
    return alignment < std::size(kAlignNames) ? kAlignNames[alignment] : "";
}

void CQELText::SetPitchAndFamily(int pitchAndFamily) {
    // Replaces bits 16 to 23 and keeps the rest, the alignment included.
    m_alignWord = (m_alignWord & ~DWORD(0xFF0000)) | (DWORD(pitchAndFamily & 0xFF) << 16);
}

// Changes PlainStyle, not this text's own alignment word. The previous alignment comes back in the
// same 1 to 3 code, or 0 if it was none of these, so a caller can restore it later. Other
// arguments change nothing and serve as a query.
int CQELText::SetTextAlign(int pfAlign) {
    const int previous = PlainStyle.alignment;
    switch (pfAlign) {
    case 1:
        PlainStyle.alignment = CFontStyle::kAlignLeft;
        break;
    case 2:
        PlainStyle.alignment = CFontStyle::kAlignRight;
        break;
    case 3:
        PlainStyle.alignment = CFontStyle::kAlignCentre;
        break;
    default:
        break;
    }
    switch (previous) {
    case CFontStyle::kAlignLeft:
        return 1;
    case CFontStyle::kAlignRight:
        return 2;
    case CFontStyle::kAlignCentre:
        return 3;
    default:
        return 0;
    }
}

int CQELText::GetRenderMode() const {
    return m_textKind == kKindRichText || m_textKind == kKindGenericCode ? 2 : 1;
}

// The height of a single line, however many the text has; kinds other than counter and title give
// 0. The size may be stored negative, so its absolute value is used.
int CQELText::GetTextHeight(int) const {
    if (!m_text || m_length <= 0 || *m_text == '\0')
        return 0;
    if (m_textKind != kKindCounter && m_textKind != kKindTitle)
        return 0;
    const int size = std::abs(m_fontSize);
    return (m_flags & kFlagSizeInPixels) ? size : PointsToPixels(size);
}

// ---- Box -----------------------------------------------------------------------------

void CQELText::SetBoxFromRect(const RECT& r) {
    // The box is centred on the origin and only the rectangle's size counts; swapped edges do no
    // harm. A width of 101 gives left -50 and right 51, a height of 50 gives -25 and 25.
    m_width = std::abs(r.right - r.left);
    m_height = std::abs(r.bottom - r.top);
    m_box.left = int(-m_width * 0.5);
    m_box.right = int(m_width * 0.5 + 0.5);
    m_box.top = int(-m_height * 0.5);
    m_box.bottom = int(m_height * 0.5 + 0.5);
}

void CQELText::FitToRect(CDC* dc, const RECT& r) {
    if (m_textKind == kKindCounter || m_textKind == kKindTitle) {
        SetBoxFromRect(r);
    } else if (m_textKind == kKindRichText) {
        // The layout gets a copy because the caller's rectangle is const. Code kinds reach neither
        // branch and keep their box.
        RECT box = r;
        LayoutText(dc, box, 1);
    }
}

// Estimates the box from character counts and font size, without measuring glyphs. "Hello", CR,
// "Hi" at size 12 has 2 lines and a longest count of 5: width 22 (from 22.8) and height 39 (from
// 39.12).
void CQELText::RecalcBounds() {
    if (m_textKind != kKindCounter && m_textKind != kKindTitle)
        return;
    int lines = 1;
    int longest = 0;
    int current = 0;
    for (const char* p = m_text; p && *p; ++p) {
        if (*p == '\r') {
            ++lines;
            current = 1; // a line's count starts at 1 after its CR
        } else {
            ++current;
        }
        longest = std::max(longest, current);
    }
    int width = int(longest * m_fontSize * 0.38);
    int height = int(m_fontSize * lines * 1.63);
    // An empty text would otherwise have no width; both sides are at least 10.
    width = std::max(width, 10);
    height = std::max(height, 10);
    m_width = width;
    m_height = height;
    // Dividing by -2 cuts toward zero, and right and bottom take what is left, so no unit is lost:
    // height 39 gives top -19 and bottom 20.
    m_box.left = width / -2;
    m_box.top = height / -2;
    m_box.right = width + width / -2;
    m_box.bottom = height + height / -2;
}

// ---- Kind table and page hooks -----------------------------------------------------

GeometryKindEntry TextGeometryKind() {
    GeometryKindEntry entry;
    entry.kind = CQELGeometry::kKindText;
    entry.traits = kGeometryTraitOwnRecord;
    entry.runtimeClass = RUNTIME_CLASS(CQELText);
    // The list reader fills the record into a new text of kind 0.
    entry.create = [](CArchive&, int) -> CQELGeometry* { return new CQELText(0); };
    // A source that is not a text yields null instead of a half-filled copy.
    entry.copy = [](const CQELGeometry& source, CQELObject*) -> CQELGeometry* {
        const auto* text = dynamic_cast<const CQELText*>(&source);
        return text ? new CQELText(text) : nullptr;
    };
    return entry;
}

void InstallTextContentHooks() {
    // Starts from the hooks already in place, so those not set here survive the install at the
    // end.
    SceneContentHooks hooks = GetSceneContentHooks();
    // The HTML header kind makes the constructor choose the header placement by itself.
    hooks.createHeaderCode = []() -> CQELText* { return new CQELText(CQELText::kKindHTMLHeader); };
    hooks.geometryOfText = [](CQELText* text) -> CQELGeometry* { return text; };
    hooks.getText = [](const CQELText* text) { return text->GetText(); };
    // The count 0 makes AppendText measure the string itself.
    hooks.appendText = [](CQELText* text, const char* more) { text->AppendText(0, more); };
    hooks.setText = [](CQELText* text, const char* replacement) { text->SetText(replacement); };
    hooks.setPlacement = [](CQELText* text, int placement) { text->SetPlacement(placement); };
    hooks.writeRawText = [](CQELText* text, CPublishContext* context) {
        return text->WriteRawText(context);
    };
    // The page's default text classes.
    hooks.writeDefaultTextCSS = WriteDefaultTextCSS;
    InstallSceneContentHooks(hooks);
    // The styles the writers start from and the converter's state are the
    // program's, not a project's.
    CQELMain::InstallStateReset([] {
        ResetTextStylesToProgramStart();
        ResetRichTextEngine();
    });
}
