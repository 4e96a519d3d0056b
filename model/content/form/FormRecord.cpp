// The form records of the project file: the form part after the base
// geometry record, then the control's or the form element's own part. Each
// part ends with a marker that the reader looks for, so that later versions
// can add fields.
#include "imaging/Image.h"
#include "model/content/form/Form.h"
#include "model/content/form/FormButton.h"
#include "model/content/form/FormHolder.h"
#include "model/core/ProjectFormat.h"
#include "model/core/RecordIO.h"
#include "platform/base/CArchive.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kFormRecordMark = 29;
constexpr DWORD kEndMarker = 0xFEFEFEFE;
constexpr DWORD kFlagDisabled = 0x1;
constexpr DWORD kFlagChecked = 0x100;
constexpr DWORD kFlagReadOnly = 0x10000;
constexpr DWORD kFlagNoConversion = 0x100000;

// Advances in whole words and drops what it reads, which is how fields added before the marker are
// passed over. It meets the marker only if it starts a whole number of words before it, so a
// reader must first have consumed its strings and raw bytes completely.
void SkipToEndMarker(CArchive& archive) {
    while (ReadWord(archive) != kEndMarker) {
    }
}

} // namespace

// ---- The form part ----------------------------------------------------------------

int CQELForm::WriteForm(CArchive& archive, int version) {
    if (CQELGeometry::Write(archive, version) != 0)
        return 1;
    // The last flag is stored inverted, so a zero word means that characters are converted.
    // Disabled, read-only and without conversion gives 0x110001.
    const DWORD flags = (m_disabled ? kFlagDisabled : 0) | (m_checked ? kFlagChecked : 0) |
                        (m_readOnly ? kFlagReadOnly : 0) | (m_convertChars ? 0 : kFlagNoConversion);
    const int32_t imageIndex = m_image ? m_image->GetRegistryIndex() : 0;
    // Counts the terminating zero: abc is stored as 4 bytes, an empty text as 1, and a null one as
    // 0 with no bytes following.
    const int32_t spareLength = m_spareText ? int32_t(std::strlen(m_spareText)) + 1 : 0;
    // ReadForm takes these fields in exactly this order, so a change here needs the same change
    // there.
    archive << kFormRecordMark << int32_t(m_corners[0].x) << int32_t(m_corners[0].y)
            << int32_t(m_corners[1].x) << int32_t(m_corners[1].y) << m_formType << m_formNumber
            << m_formElementId << m_borderPlacement << m_borderStyle << flags << m_fontSize
            << GetFontFlagWord() << m_alignWord << m_colorWord << m_face << m_pitchCharset
            << imageIndex << spareLength;
    if (spareLength > 0)
        archive.Write(m_spareText, UINT(spareLength));
    if (version < kFormListsInTrailerFrom) {
        SerializeItems(archive);
        archive << GetControlText();
    }
    archive << int32_t(0);
    // The length of an extension, here none; ReadForm skips as many bytes as it says.
    if (version >= kFormExtensionFrom)
        archive << int32_t(0);
    archive << kEndMarker;
    return 0;
}

int CQELForm::ReadForm(CArchive& archive, int version) {
    if (CQELGeometry::Read(archive, version) != 0)
        return 1;
    ReadInt(archive); // the record mark
    for (POINT& corner : m_corners) {
        corner.x = ReadInt(archive);
        corner.y = ReadInt(archive);
    }
    m_formType = ReadInt(archive);
    m_formNumber = ReadInt(archive);
    m_formElementId = ReadInt(archive);
    m_borderPlacement = ReadInt(archive);
    m_borderStyle = ReadInt(archive);
    const DWORD flags = ReadWord(archive);
    m_disabled = (flags & kFlagDisabled) ? 1 : 0;
    m_checked = (flags & kFlagChecked) ? 1 : 0;
    m_readOnly = (flags & kFlagReadOnly) ? 1 : 0;
    m_convertChars = (flags & kFlagNoConversion) ? 0 : 1;
    m_fontSize = ReadInt(archive);
    // One byte per style, bold on top, then underline, italic and strike-out: 0x01000100 is bold
    // and italic. GetFontFlagWord has to pack them the same way.
    const DWORD fontFlags = ReadWord(archive);
    m_bold = BYTE(fontFlags >> 24);
    m_underline = BYTE(fontFlags >> 16);
    m_italic = BYTE(fontFlags >> 8);
    m_strikeOut = BYTE(fontFlags);
    m_alignWord = ReadWord(archive);
    m_colorWord = ReadWord(archive);
    archive >> m_face;
    m_pitchCharset = ReadWord(archive);
    const int32_t imageIndex = ReadInt(archive);
    m_image = nullptr;
    if (imageIndex >= 0) {
        // After an append the stored index is shifted past the images that were there before:
        // index 3 with an offset of 10 means image 13. The sum is taken in 64 bits so that a large
        // stored index cannot wrap, and one past the end leaves the image null.
        const int64_t position =
            int64_t(imageIndex) + std::max(GetAppendOffset(kRegistryImages), 0);
        if (position < CImage::GetCount())
            m_image = CImage::GetAt(int(position));
    }
    const int32_t spareLength = ReadInt(archive);
    if (spareLength > kMaxSpareText)
        return 1;
    delete[] m_spareText;
    // Cleared at once, so that an exception below leaves no pointer to freed memory.
    m_spareText = nullptr;
    if (spareLength > 0) {
        // Checked before the allocation, so a damaged length cannot ask for more memory than the
        // archive has bytes left.
        if (ULONGLONG(spareLength) > archive.GetBytesLeft())
            ThrowDamaged(archive);
        // One byte more than stored, so the text ends in a zero even if the stored bytes do not.
        m_spareText = new char[size_t(spareLength) + 1];
        ReadExact(archive, m_spareText, ULONGLONG(spareLength));
        m_spareText[spareLength] = '\0';
    }
    if (version < kFormListsInTrailerFrom) {
        SerializeItems(archive);
        CString controlText;
        archive >> controlText;
        TakeReadText(&RareFields::controlText, std::move(controlText));
    }
    ReadInt(archive); // reserved
    if (version >= kFormExtensionFrom) {
        const int32_t extension = ReadInt(archive);
        if (extension < 0 || ULONGLONG(extension) > archive.GetBytesLeft())
            ThrowDamaged(archive);
        SkipBytes(archive, ULONGLONG(extension));
    }
    SkipToEndMarker(archive);
    return 0;
}

int CQELForm::WriteRecord(CArchive& archive, int version, DWORD) {
    // WriteForm is virtual, so a control or a form element appends its own part here without a
    // record function of its own.
    return WriteForm(archive, version) == 0 ? kResultOk : kResultWriteFailure;
}

int CQELForm::ReadRecord(CArchive& archive, int version, DWORD) {
    return ReadForm(archive, version) == 0 ? kResultOk : kResultReadFailure;
}

// ---- The control part -----------------------------------------------------------------

int CQELFormButton::WriteForm(CArchive& archive, int version) {
    if (CQELForm::WriteForm(archive, version) != 0)
        return 1;
    // A control's record thus holds two end markers, the form part's and this one, and each reader
    // stops at its own.
    archive << m_controlKind << int32_t(0) << kEndMarker;
    return 0;
}

int CQELFormButton::ReadForm(CArchive& archive, int version) {
    if (CQELForm::ReadForm(archive, version) != 0)
        return kResultReadFailure;
    // The stored border placement stays as it was stored.
    m_controlKind = ReadInt(archive);
    ReadInt(archive); // reserved
    SkipToEndMarker(archive);
    return 0;
}

// ---- The form element's part -----------------------------------------------------------

int CQELFormHolder::WriteForm(CArchive& archive, int version) {
    if (CQELForm::WriteForm(archive, version) != 0)
        return 1;
    archive << m_elementId << m_action << m_method << m_enctype << m_submitHandler << m_resetHandler
            << int32_t(0) << kEndMarker;
    return 0;
}

int CQELFormHolder::ReadForm(CArchive& archive, int version) {
    // A failed form part leaves the element's own fields unread.
    if (CQELForm::ReadForm(archive, version) != 0)
        return 0;
    m_elementId = ReadInt(archive);
    // The stored id replaces the one given at construction, and raising the counter keeps later
    // elements from getting it again.
    NoteStoredId(m_elementId);
    archive >> m_action >> m_method >> m_enctype >> m_submitHandler >> m_resetHandler;
    ReadInt(archive); // reserved
    SkipToEndMarker(archive);
    return 0;
}
