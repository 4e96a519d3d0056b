/*
 * Saves a text geometry to an archive and loads it back, in one field order that Write and Read
 * must share. The base geometry's record comes first, then counts, kind, colour, font and flags,
 * with some fields present only from a certain version on, and the text itself last. Read checks
 * stored lengths before allocating, fills in what older records lack, rebuilds the buffer and its
 * pointers, and then sees to texts stored without a usable size.
 */
#include "model/content/text/Text.h"

#include "model/content/richtext/RichTextSeams.h"
#include "model/core/ProjectFormat.h"
#include "model/core/RecordIO.h"
#include "platform/base/CArchive.h"
#include "platform/base/MulDiv.h"

#include <algorithm>
#include <cstring>

namespace {

// A stored capacity may run ahead of the stored text (the editor sizes the
// buffer before it fills it), but never by this much; more is damage.
constexpr int64_t kMaxSpareCapacity = 16 << 20;

struct OldCodeName {
    const char* prefix;
    int placement;
};
// Generic code of older files kept its placement in its name.
constexpr OldCodeName kOldCodeNames[] = {
    {"TOPMOST", CQELText::kPlaceAboveAll},
    {"BOTTOMMOST", CQELText::kPlaceBelowAll},
    {"BELOWBODY", CQELText::kPlaceBelowBody},
};

} // namespace

int CQELText::Write(CArchive& archive, int version) {
    ResetCursor();
    if (CQELGeometry::Write(archive, version))
        return 1;
    // Counts the terminator, so 0 means no face name at all.
    const int32_t faceLength = m_faceName ? int32_t(std::strlen(m_faceName)) + 1 : 0;
    archive << m_capacity << m_length << m_textKind << DWORD(m_textColor) << m_effects
            << m_alignWord << faceLength;
    if (version >= kTextFaceFrom && faceLength > 0)
        archive.Write(m_faceName, UINT(faceLength));
    archive << m_fontSize << m_storedWord;
    if (version >= kTextFlagsFrom)
        archive << m_flags;
    if (version >= kTextStreamFormatFrom)
        archive << m_streamFormat << m_reserved1;
    // The two zeros hold places that Read reads and drops; leaving them out would shift the text
    // after them.
    if (version >= kTextPlacementFrom)
        archive << m_placement << m_reserved2 << int32_t(0) << int32_t(0);
    if (m_length > 0)
        archive.Write(m_text, UINT(m_length) + 1);
    return 0;
}

// The first matching prefix decides, with case respected; a name that matches none leaves the
// placement as it was.
void CQELText::PlacementFromName() {
    const char* name = GetName();
    for (const OldCodeName& old : kOldCodeNames) {
        if (std::strncmp(name, old.prefix, std::strlen(old.prefix)) == 0) {
            m_placement = old.placement;
            return;
        }
    }
}

int CQELText::Read(CArchive& archive, int version) {
    if (CQELGeometry::Read(archive, version))
        return 1;
    FreeText();
    const int32_t capacity = ReadInt(archive);
    const int32_t length = ReadInt(archive);
    // Older records hold the terminator even for an empty text, so one byte must still be read
    // there.
    const bool textStored = length > 0 || version < kTextAlwaysStoredBefore;
    // Counts are checked against what the file can hold before anything is
    // allocated.
    if (length < 0 || capacity < 0 || int64_t(capacity) > int64_t(length) + kMaxSpareCapacity ||
        (textStored && ULONGLONG(length) + 1 > archive.GetBytesLeft()))
        ThrowDamaged(archive);
    m_capacity = capacity;
    m_length = length;
    InitKind(ReadInt(archive) & 0xFFFF);
    m_textColor = ReadWord(archive);
    m_effects = ReadWord(archive);
    m_alignWord = ReadWord(archive);
    const int32_t faceLength = ReadInt(archive);
    delete[] m_faceName;
    m_faceName = nullptr;
    if (faceLength > 0) {
        // These records give the name's length but not the name, so no bytes may be read for it.
        if (version < kTextFaceFrom) {
            SetFontFace(kOldRecordFace);
        } else {
            if (ULONGLONG(faceLength) > archive.GetBytesLeft())
                ThrowDamaged(archive);
            // The extra byte ends the name even if the stored bytes lack a terminator.
            m_faceName = new char[size_t(faceLength) + 1];
            ReadExact(archive, m_faceName, ULONGLONG(faceLength));
            m_faceName[faceLength] = '\0';
        }
    }
    m_fontSize = ReadInt(archive);
    m_storedWord = ReadInt(archive);
    m_flags = version >= kTextFlagsFrom ? ReadWord(archive) : kOldRecordFlags;
    if (version >= kTextStreamFormatFrom) {
        m_streamFormat = ReadInt(archive);
        m_reserved1 = ReadInt(archive);
    }
    if (version >= kTextPlacementFrom) {
        m_placement = ReadInt(archive);
        m_reserved2 = ReadInt(archive);
        ReadInt(archive);
        ReadInt(archive);
    } else if (m_textKind == kKindGenericCode) {
        PlacementFromName();
    }

    // The capacity must exceed the length: 10 and 10 become a capacity of 11 and a buffer of 12
    // bytes, enough for the text and its stored terminator.
    if (m_length >= m_capacity)
        m_capacity = m_length + 1;
    // One byte beyond the capacity, as AllocText keeps.
    m_text = new char[size_t(m_capacity) + 1];
    m_text[m_capacity - 1] = '\0';
    m_text[m_capacity] = '\0';
    m_textEnd = m_text + m_length;
    if (textStored) {
        // Checked again because the fields read since the first check have used up part of the
        // remaining bytes.
        if (ULONGLONG(m_length) + 1 > archive.GetBytesLeft())
            ThrowDamaged(archive);
        ReadExact(archive, m_text, ULONGLONG(m_length) + 1);
    }
    *m_textEnd = '\0';
    m_cursor = m_text;
    m_readPos = 0;

    // Old titles stored points, now taken as pixels at 96 per inch.
    if (m_textKind == kKindTitle && version >= kTextFlagsFrom && version < kTextTitlePixelsFrom) {
        // 12 points become 12 * 96 / 72 = 16 pixels; the font metrics then have to follow the new
        // size.
        m_fontSize = MulDiv(m_fontSize, 96, 72);
        UpdateTextFontMetrics(*this, 0);
    }
    // A stored size of at least 1 by 1 is kept; otherwise rich text is laid out, a title measured,
    // and other kinds raised to 1.
    if (m_width >= 1 && m_height >= 1)
        return 0;
    if (m_textKind == kKindRichText) {
        RECT box = m_box;
        box.right = std::max(box.right, box.left + 1);
        box.bottom = std::max(box.bottom, box.top + 1);
        LayoutText(nullptr, box, 1);
    } else if (m_textKind == kKindTitle) {
        UpdateTextFontMetrics(*this, 0);
    } else {
        m_width = std::max(m_width, 1);
        m_height = std::max(m_height, 1);
    }
    return 0;
}

int CQELText::WriteRecord(CArchive& archive, int version, DWORD) {
    return Write(archive, version);
}

int CQELText::ReadRecord(CArchive& archive, int version, DWORD) {
    return Read(archive, version);
}
