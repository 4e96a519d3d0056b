// The navigation bar's record: no base record, the bar's values, then each
// entry's flag word, sizes and items (a link-target index and a text).
#include "model/components/QELAnchor.h"
#include "model/content/navigation/Navigation.h"
#include "model/core/ProjectFormat.h"
#include "model/core/RecordIO.h"
#include "platform/base/CArchive.h"

#include <string>

namespace {

// An item takes at least its link and its text length.
constexpr ULONGLONG kSmallestItemSize = 8;

void WriteColour(CArchive& archive, const BYTE rgb[3]) {
    archive << rgb[0] << rgb[1] << rgb[2];
}

// Reads into the member in the order WriteColour puts the bytes: red, green, blue.
void ReadColour(CArchive& archive, BYTE rgb[3]) {
    archive >> rgb[0] >> rgb[1] >> rgb[2];
}

// The count goes first, in bytes and without a terminator, so "Arial" takes 4 + 5 bytes and an
// empty text is just a count of 0.
void WriteLengthText(CArchive& archive, const CString& text) {
    archive << int32_t(text.GetLength());
    if (text.GetLength() > 0)
        archive.Write(text.GetString(), UINT(text.GetLength()));
}

CString ReadLengthText(CArchive& archive) {
    const int32_t length = ReadInt(archive);
    // A length is checked against the bytes left before it sizes the buffer, so a damaged count
    // can't ask for a huge allocation.
    if (length < 0 || ULONGLONG(length) > archive.GetBytesLeft())
        ThrowDamaged(archive);
    std::string text(size_t(length), '\0');
    if (length > 0)
        ReadExact(archive, text.data(), ULONGLONG(length));
    // Building from c_str() ends the text at its first zero byte, even when the stored length runs
    // further.
    return CString(text.c_str());
}

} // namespace

// The record carries no field tags, so the order here is the format: Read must take the same
// values in the same order and widths.
int CQELNavigation::Write(CArchive& archive) {
    archive << m_entryGap << m_entryMargin << m_linksNeedResolve << m_barFlags << m_barBorderWidth;
    WriteColour(archive, m_barColorA);
    WriteColour(archive, m_barBackground);
    WriteColour(archive, m_barBorderColor);
    archive << m_barWidth << m_barHeight << m_barFontSize;
    WriteLengthText(archive, m_barFontFace);
    WriteLengthText(archive, m_dropFontFace);
    archive << m_openEntry;
    WriteColour(archive, m_dropColorA);
    WriteColour(archive, m_dropBackground);
    WriteColour(archive, m_dropBorderColor);
    archive << m_dropBorderWidth << m_entryCount;
    for (int i = 0; i < m_entryCount; ++i) {
        const Entry& entry = m_entries[size_t(i)];
        archive << entry.flags << entry.lineHeight << int32_t(entry.drop.cx)
                << int32_t(entry.drop.cy) << int32_t(entry.texts.size());
        for (size_t item = 0; item < entry.texts.size(); ++item) {
            // Until the stored indices are resolved the link pointers are still null, so the index
            // from the file is written back; going by the pointers would turn it into 0.
            int32_t link = entry.storedLinks[item];
            if (!m_linksNeedResolve || m_linksResolved)
                link = entry.links[item] ? entry.links[item]->GetRegistryIndex() : 0;
            archive << link;
            WriteLengthText(archive, entry.texts[item]);
        }
    }
    return 0;
}

// Values go straight into the members, so a failure return leaves the bar partly overwritten.
int CQELNavigation::Read(CArchive& archive) {
    archive >> m_entryGap >> m_entryMargin >> m_linksNeedResolve >> m_barFlags >> m_barBorderWidth;
    ReadColour(archive, m_barColorA);
    ReadColour(archive, m_barBackground);
    ReadColour(archive, m_barBorderColor);
    archive >> m_barWidth >> m_barHeight >> m_barFontSize;
    m_barFontFace = ReadLengthText(archive);
    m_dropFontFace = ReadLengthText(archive);
    archive >> m_openEntry;
    ReadColour(archive, m_dropColorA);
    ReadColour(archive, m_dropBackground);
    ReadColour(archive, m_dropBorderColor);
    archive >> m_dropBorderWidth;
    const int32_t count = ReadInt(archive);
    // The bar has ten entry slots.
    if (count < 1 || count > kMaxEntries)
        return kResultReadFailure;
    SetEntryCount(count);
    // The indices read below are new, so Write must keep using them until they are resolved.
    m_linksResolved = false;
    for (int i = 0; i < count; ++i) {
        Entry& entry = m_entries[size_t(i)];
        int32_t width = 0;
        int32_t height = 0;
        int32_t items = 0;
        archive >> entry.flags >> entry.lineHeight >> width >> height >> items;
        entry.drop = SIZE{width, height};
        // Dividing the bytes left avoids overflow in a product: with 80 bytes left, 10 items pass
        // and 11 fail.
        if (items < 1 || ULONGLONG(items) > archive.GetBytesLeft() / kSmallestItemSize)
            return kResultReadFailure;
        // The three lists keep one length, since Write indexes them all by the size of texts.
        entry.links.assign(size_t(items), nullptr);
        entry.storedLinks.assign(size_t(items), 0);
        entry.texts.assign(size_t(items), CString());
        for (int item = 0; item < items; ++item) {
            entry.storedLinks[size_t(item)] = ReadInt(archive);
            entry.texts[size_t(item)] = ReadLengthText(archive);
        }
    }
    // The open entry comes before the count in the record, so its range is checked here: with 3
    // entries, 2 stays and 3 becomes -1, none open.
    if (m_openEntry < -1 || m_openEntry >= count)
        m_openEntry = -1;
    return 0;
}

int CQELNavigation::WriteRecord(CArchive& archive, int, DWORD) {
    return Write(archive);
}

int CQELNavigation::ReadRecord(CArchive& archive, int, DWORD) {
    return Read(archive);
}
