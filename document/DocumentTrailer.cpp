/*
 * Stores and restores the block of fields behind the project's last section. The stream carries no
 * field names, so the writer and the reader must keep the same order and the same version tests.
 * The reader also gates each group by the tag and sets that group's flag just before reading it,
 * so the flags mean something only once the read has returned normally.
 */
#include "document/DocumentTrailer.h"

#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"

namespace {

constexpr int32_t kSkipCountWritten = 0;

bool HasExtendedFields(int version) {
    return version > kTrailerExtendedAfterVersion;
}

// A count that the bytes left cannot hold is damage, found before anything
// is read for it.
void CheckCount(CArchive& archive, int64_t count, int64_t bytesEach) {
    // The count is widened to 64 bits before the multiplication, so a large 32-bit count cannot
    // wrap to a small product and pass.
    if (count < 0 || ULONGLONG(count * bytesEach) > archive.GetBytesLeft())
        AfxThrowArchiveException(CArchiveException::endOfFile, archive.m_strFileName);
}

// 600 bytes go as reads of 256, 256 and 88; a count of zero reads nothing.
void Skip(CArchive& archive, int64_t bytes) {
    BYTE buffer[256];
    while (bytes > 0) {
        const UINT chunk = UINT(bytes < int64_t(sizeof buffer) ? bytes : int64_t(sizeof buffer));
        if (archive.Read(buffer, chunk) != chunk)
            AfxThrowArchiveException(CArchiveException::endOfFile, archive.m_strFileName);
        bytes -= chunk;
    }
}

} // namespace

void WriteDocumentTrailer(CArchive& archive, int version, const DocumentTrailer& trailer) {
    archive << int32_t(kTrailerTag) << trailer.currentObject << trailer.currentPage
            << trailer.currentAction << trailer.currentEvent << trailer.currentShading
            << trailer.currentSound;
    archive << trailer.exportOpt << trailer.exportFlg << trailer.expImgOpt << trailer.profileIndex;
    if (HasExtendedFields(version))
        archive << trailer.exportFlgEx << trailer.profileName;
    // Both rulers go out at full width whatever tabCount says, so the count written here must stay
    // the array's width.
    archive << trailer.displayFlags << int32_t(kTrailerTabCount);
    for (const auto& ruler : trailer.tabs)
        for (int32_t position : ruler)
            archive << position;
    if (HasExtendedFields(version))
        archive << kSkipCountWritten;
}

void ReadDocumentTrailer(CArchive& archive, int version, DocumentTrailer& trailer) {
    if (archive.GetBytesLeft() == 0)
        return;
    trailer.present = true;
    archive >> trailer.tag;
    if (trailer.tag > kTrailerCurrentsAfter) {
        trailer.hasCurrents = true;
        archive >> trailer.currentObject >> trailer.currentPage >> trailer.currentAction >>
            trailer.currentEvent >> trailer.currentShading;
        // This and the next three groups are looked at only when the current components were
        // present; the rulers and the skip block are tested on their own.
        if (trailer.tag > kTrailerSoundAfter) {
            trailer.hasSound = true;
            archive >> trailer.currentSound;
        }
        if (trailer.tag > kTrailerExportSettingsAfter) {
            trailer.hasExportSettings = true;
            archive >> trailer.exportOpt >> trailer.exportFlg >> trailer.expImgOpt;
        }
        if (trailer.tag > kTrailerProfileIndexAfter) {
            trailer.hasProfileIndex = true;
            archive >> trailer.profileIndex;
        }
        if (HasExtendedFields(version)) {
            trailer.hasExtended = true;
            archive >> trailer.exportFlgEx >> trailer.profileName;
        }
    }
    if (trailer.tag > kTrailerRulersAfter) {
        trailer.hasRulers = true;
        int32_t count = 0;
        archive >> trailer.displayFlags >> count;
        // Two rulers of 4 bytes per stop: a count of 10 needs 80 bytes.
        CheckCount(archive, count, 2 * 4);
        trailer.tabCount = count < kTrailerTabCount ? count : kTrailerTabCount;
        for (auto& ruler : trailer.tabs) {
            // Runs to the stored count, not the kept one: surplus stops must be consumed, or the
            // second ruler would start inside the first one's leftovers.
            for (int32_t item = 0; item < count; ++item) {
                int32_t position = 0;
                archive >> position;
                if (item < kTrailerTabCount)
                    ruler[item] = position;
            }
        }
    }
    if (HasExtendedFields(version)) {
        int32_t skip = 0;
        archive >> skip;
        CheckCount(archive, skip, 1);
        Skip(archive, skip);
    }
}
