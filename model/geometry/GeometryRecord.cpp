/*
 * Writes and reads the base record of a geometry and the trailer that follows the complete shape
 * record. The record has no field tags: the version alone decides which parts are present, so
 * Write and Read must pass through the same fields in the same order under the same version tests.
 * Read checks stored counts and sizes against the bytes left before it allocates, and reports
 * damage by throwing; running out of memory for the data block comes back as a result code
 * instead. SerializeItems, called by both trailer methods, handles the three item lists in either
 * direction.
 */
#include "model/geometry/QELGeometry.h"

#include "model/core/ProjectFormat.h"
#include "model/core/RecordIO.h"
#include "model/geometry/GeometryList.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace {

constexpr int kShortNameSize = 10;
constexpr int kStoredNameSize = 48;
constexpr int kSpareInts = 2;
constexpr int kReservedTailInts = 7;
constexpr int kReservedMotionInts = 8;
constexpr int kFallbackQuality = 75;
constexpr int kMinQuality = 1;
constexpr int kMaxQuality = 100;
constexpr DWORD kLowHalf = 0xFFFF;

// Stored bytes of one motion entry: 18 ints and three reals.
constexpr ULONGLONG kMotionIntsSize = 18 * sizeof(int32_t);

// The values are read and dropped, which keeps the archive at the right position for the next
// field.
void SkipInts(CArchive& archive, int count) {
    int32_t ignored = 0;
    for (int i = 0; i < count; ++i)
        archive >> ignored;
}

void WriteZeroInts(CArchive& archive, int count) {
    for (int i = 0; i < count; ++i)
        archive << int32_t(0);
}

// Reals are doubles from version 215, floats before.
void WriteReal(CArchive& archive, int version, double value) {
    if (version >= kFirstVersionWithDoubles)
        archive << value;
    else
        archive << float(value);
}

// The default is handed to the finite-value readers; before doubles it is narrowed to float first,
// as the stored value is.
double ReadReal(CArchive& archive, int version, double fieldDefault) {
    return version >= kFirstVersionWithDoubles ? ReadFiniteDouble(archive, fieldDefault)
                                               : ReadFiniteFloat(archive, float(fieldDefault));
}

// 72 bytes of ints plus three reals: 96 bytes an entry with doubles, 84 with floats. Read divides
// the bytes left by this, so it must change together with WriteMotionEntry.
ULONGLONG MotionEntrySize(int version) {
    const ULONGLONG realSize = version >= kFirstVersionWithDoubles ? sizeof(double) : sizeof(float);
    return kMotionIntsSize + 3 * realSize;
}

void WriteMotionEntry(CArchive& archive, int version, const MotionCtrl& entry) {
    archive << entry.x << entry.y;
    WriteReal(archive, version, entry.scaleX);
    WriteReal(archive, version, entry.scaleY);
    WriteReal(archive, version, entry.rotation);
    archive << entry.frame << entry.distance << entry.firstColor << entry.secondColor;
    archive << int32_t(0) << entry.strokeColor << int32_t(0) << entry.strokeWidth;
    WriteZeroInts(archive, kReservedMotionInts);
}

// Mirrors WriteMotionEntry field by field, including the two single zeros around the stroke colour
// and the eight at the end.
void ReadMotionEntry(CArchive& archive, int version, MotionCtrl& entry) {
    archive >> entry.x >> entry.y;
    const MotionCtrl defaults;
    entry.scaleX = ReadReal(archive, version, defaults.scaleX);
    entry.scaleY = ReadReal(archive, version, defaults.scaleY);
    entry.rotation = ReadReal(archive, version, defaults.rotation);
    archive >> entry.frame >> entry.distance >> entry.firstColor >> entry.secondColor;
    SkipInts(archive, 1);
    archive >> entry.strokeColor;
    SkipInts(archive, 1);
    archive >> entry.strokeWidth;
    SkipInts(archive, kReservedMotionInts);
}

// Extents of a stored box in 64 bits, so that damaged corners cannot wrap.
int32_t AbsoluteExtent(LONG first, LONG second) {
    // Corners at the two ends of the range are 4294967295 apart, which does not fit; the result is
    // then held at INT32_MAX.
    long long extent = (long long)first - second;
    if (extent < 0)
        extent = -extent;
    return int32_t(std::min<long long>(extent, INT32_MAX));
}

// 1 to 100 pass unchanged; 0, 101 or anything larger becomes 75.
int32_t QualityOrFallback(DWORD value) {
    return value >= kMinQuality && value <= kMaxQuality ? int32_t(value) : kFallbackQuality;
}

// Space characters are dropped; the last byte taken becomes the terminator.
void ReadStoredName(CArchive& archive, int version, char* name) {
    // Short names always take up 10 bytes in the file, so all of them are consumed even after a
    // zero. Long names end at their terminator, or after 48 bytes. The caller's buffer must have
    // room for 48.
    const int size = version < kFirstVersionWithLongNames ? kShortNameSize : kStoredNameSize;
    const bool stopsAtTerminator = version >= kFirstVersionWithLongNames;
    int taken = 0;
    for (int i = 0; i < size; ++i) {
        BYTE byte = 0;
        archive >> byte;
        if (byte != ' ')
            name[taken++] = char(byte);
        if (stopsAtTerminator && byte == 0)
            break;
    }
    // The bytes A, B, space, C, zero leave four taken, and the zero at position 3 is overwritten
    // by itself, giving "ABC". Ten letters without a zero lose the tenth. If nothing but spaces
    // was stored, the name is empty.
    name[taken > 0 ? taken - 1 : 0] = '\0';
}

// The loading flag is off while an appended name is made unique.
class LoadingPause {
public:
    // Remembers the flag instead of assuming it was set, so the destructor restores the caller's
    // state on every way out of the scope.
    LoadingPause() : m_was(CQELGeometry::IsLoading()) { CQELGeometry::SetLoading(false); }
    ~LoadingPause() { CQELGeometry::SetLoading(m_was); }
    LoadingPause(const LoadingPause&) = delete;
    LoadingPause& operator=(const LoadingPause&) = delete;

private:
    bool m_was;
};

} // namespace

// Any change to the order or width of a field here needs the same change in Read, under the same
// version test, or everything after it is read from the wrong position.
int CQELGeometry::Write(CArchive& archive, int version) {
    // At most 47 characters and the terminator.
    const size_t length = strnlen(m_name, kStoredNameSize - 1);
    archive.Write(m_name, UINT(length));
    archive << BYTE(0);

    // The box goes out as left, right, top, bottom, which is not the member order of a RECT, so
    // the structure cannot be written in one piece.
    archive << m_index << m_box.left << m_box.right << m_box.top << m_box.bottom;
    archive << m_width << m_height;
    WriteReal(archive, version, m_centerX);
    WriteReal(archive, version, m_centerY);
    if (version == kGeometrySpareIntsVersion)
        WriteZeroInts(archive, kSpareInts);
    archive << m_open << m_spareWord;
    // The colour bytes go out from element 2 down to element 0; Read puts the first byte back into
    // element 2.
    archive << m_strokeColor[2] << m_strokeColor[1] << m_strokeColor[0];
    archive << m_strokeStyle << m_strokeWidth;
    if (version >= kGeometryEnhancementFrom)
        archive << m_brightnessLevels << m_contrastLevels << m_enhancementFlags;
    if (version >= kGeometryMotionFrom) {
        archive << m_motionOn << int32_t(0);
        if (m_motionOn) {
            // The count is present just when the switch is non-zero; Read tests the same switch
            // before it expects one.
            archive << int32_t(GetMotionCount());
            for (const MotionCtrl& entry : m_motion)
                WriteMotionEntry(archive, version, entry);
        }
    }
    if (version < kGeometryPictureSettingsFrom)
        return 0;

    // Two 16-bit values share each word, main in the low half and mobile in the high half: main 3
    // and mobile 2 give 0x00020003. The mask stops a negative or large main value from spilling
    // into the mobile half.
    const DWORD mediaOptions =
        (DWORD(m_mediaOptionMain) & kLowHalf) | (DWORD(m_mediaOptionMobile) << 16);
    const DWORD qualities =
        (DWORD(m_mainQuality) & kLowHalf) | (DWORD(GetMobileCompression()) << 16);
    archive << m_formatWordMain << mediaOptions << qualities << m_formatWordMobile;
    if (version >= kGeometryDataBlockFrom) {
        const RareFields& rare = Rare();
        // The size covers the text as the archive stores it plus the raw data. The data has no
        // length of its own; Read gets it by subtracting what the text took.
        const size_t blockSize =
            rare.data.size() + size_t(GetArchivedStringSize(rare.extraImageAttributes));
        archive << int32_t(blockSize) << rare.extraImageAttributes;
        if (!rare.data.empty())
            archive.Write(rare.data.data(), UINT(rare.data.size()));
    }
    WriteZeroInts(archive, kReservedTailInts);
    return 0;
}

int CQELGeometry::Read(CArchive& archive, int version) {
    char name[kNameSize] = {};
    ReadStoredName(archive, version, name);
    // An offset above 1 marks an append to a loaded project. Otherwise the stored name is taken as
    // it is.
    if (GetAppendOffset(kRegistryGeometries) > 1) {
        // An appended geometry must not take a name the project has already.
        LoadingPause pause;
        MakeNameUnique(name);
    } else {
        std::memcpy(m_name, name, sizeof m_name);
        // The name was copied straight into the member, so the registry has to be told of the
        // change here.
        Registry().NameChanged(this);
    }

    int32_t storedIndex = 0; // positions come from the table, not the file
    archive >> storedIndex;
    archive >> m_box.left >> m_box.right >> m_box.top >> m_box.bottom;
    archive >> m_width >> m_height;
    // The stored sizes are read to move past them and then replaced by the distance between the
    // corners. A box with left 300 and right 100 gets a width of 200, whatever the file said.
    m_width = AbsoluteExtent(m_box.right, m_box.left);
    m_height = AbsoluteExtent(m_box.bottom, m_box.top);
    m_centerX = ReadReal(archive, version, 0);
    m_centerY = ReadReal(archive, version, 0);
    if (version == kGeometrySpareIntsVersion)
        SkipInts(archive, kSpareInts);
    archive >> m_open >> m_spareWord;
    BYTE red = 0;
    BYTE green = 0;
    BYTE blue = 0;
    archive >> red >> green >> blue;
    m_strokeColor[0] = blue;
    m_strokeColor[1] = green;
    m_strokeColor[2] = red;
    int32_t strokeWidth = 0;
    archive >> m_strokeStyle >> strokeWidth;
    SetStrokeWidth(strokeWidth);
    if (version >= kGeometryEnhancementFrom)
        archive >> m_brightnessLevels >> m_contrastLevels >> m_enhancementFlags;
    if (version >= kGeometryMotionFrom) {
        int32_t motionOn = 0;
        archive >> motionOn;
        SkipInts(archive, 1);
        // Emptied before the switch is looked at, so a record without motion leaves no entries
        // from an earlier state.
        m_motion.RemoveAll();
        m_motionOn = motionOn;
        if (motionOn) {
            int32_t count = 0;
            archive >> count;
            // Tested before the list is sized, so that a damaged count cannot ask for a huge
            // allocation. With 960 bytes left and doubles, 10 entries pass and 11 are refused.
            if (count < 0 || ULONGLONG(count) > archive.GetBytesLeft() / MotionEntrySize(version))
                ThrowDamaged(archive);
            m_motion.SetSize(count, kMotionGrowth);
            for (MotionCtrl& entry : m_motion)
                ReadMotionEntry(archive, version, entry);
        }
    }
    if (version < kGeometryPictureSettingsFrom)
        return 0;

    DWORD mediaOptions = 0;
    DWORD qualities = 0;
    archive >> m_formatWordMain >> mediaOptions >> qualities >> m_formatWordMobile;
    // Undoes the packing of Write. A quality word of 0x005A0050 gives 80 for main and 90 for
    // mobile; each half is checked on its own, so one bad value does not discard the other.
    m_mediaOptionMain = int32_t(mediaOptions & kLowHalf);
    m_mediaOptionMobile = int32_t(mediaOptions >> 16);
    m_mainQuality = QualityOrFallback(qualities & kLowHalf);
    SetMobileCompression(QualityOrFallback(qualities >> 16));
    if (version >= kGeometryDataBlockFrom) {
        int32_t blockSize = 0;
        archive >> blockSize;
        if (blockSize < 0 || ULONGLONG(blockSize) > archive.GetBytesLeft())
            ThrowDamaged(archive);
        // Tested first, so that a geometry without rare fields is not asked for writable ones
        // merely to clear data it does not have.
        if (m_rare)
            RareForWrite().data.clear();
        if (blockSize > 0) {
            // The text's stored size is what it took from the archive.
            const ULONGLONG before = archive.GetBytesLeft();
            CString extraImageAttributes;
            archive >> extraImageAttributes;
            TakeReadText(&RareFields::extraImageAttributes, std::move(extraImageAttributes));
            const ULONGLONG textSize = before - archive.GetBytesLeft();
            // Must come before the subtraction, which is unsigned and would wrap to an enormous
            // size. A block of 20 bytes whose text took 8 leaves 12 bytes of data.
            if (textSize > ULONGLONG(blockSize))
                ThrowDamaged(archive);
            const size_t dataSize = size_t(ULONGLONG(blockSize) - textSize);
            if (dataSize > 0) {
                std::vector<BYTE>& data = RareForWrite().data;
                try {
                    data.resize(dataSize);
                } catch (const std::bad_alloc&) {
                    // The archive now stands in the middle of the record. ReadList stops at a
                    // non-zero result and does not go on to the trailer.
                    return kResultNoMemory;
                }
                // A short read means the archive ended inside the block, which counts as damage
                // even though the size was plausible.
                if (archive.Read(data.data(), UINT(dataSize)) != dataSize)
                    ThrowDamaged(archive);
            }
        }
    }
    SkipInts(archive, kReservedTailInts);
    return 0;
}

void CQELGeometry::SerializeItems(CArchive& archive) {
    if (archive.IsStoring()) {
        // A geometry without item lists still writes three empty ones, since the reader expects
        // three in every trailer.
        if (!m_itemLists) {
            CStringArray empty;
            for (int list = 0; list < 3; ++list)
                empty.Serialize(archive);
            return;
        }
        ItemLists& items = ItemsForWrite();
        items.labels.Serialize(archive);
        items.values.Serialize(archive);
        items.texts.Serialize(archive);
        return;
    }
    // Read beside the geometry; a damaged record leaves what it let through,
    // as reading into place did.
    ItemLists read = Items();
    // Runs once, on either the normal or the failing path, because it moves the lists away. Three
    // empty lists are stored as no lists at all, the state the storing branch tests for.
    auto keep = [&] {
        if (read.labels.IsEmpty() && read.values.IsEmpty() && read.texts.IsEmpty())
            m_itemLists.reset();
        else
            ItemsForWrite() = std::move(read);
    };
    try {
        read.labels.Serialize(archive);
        read.values.Serialize(archive);
        read.texts.Serialize(archive);
    } catch (...) {
        keep();
        throw;
    }
    keep();
}

// Uses the same version test as the data block in the base record; before that version there is no
// trailer, and both trailer methods leave the archive untouched.
int CQELGeometry::WriteTrailer(CArchive& archive, int version) {
    if (version < kGeometryDataBlockFrom)
        return 0;
    archive << m_trailerWords[0] << m_trailerWords[1];
    SerializeItems(archive);
    archive << GetControlText();
    return 0;
}

// The order is words, item lists, control text, as in WriteTrailer. Failures arrive as exceptions,
// not through the result, which is 0 on each return.
int CQELGeometry::ReadTrailer(CArchive& archive, int version) {
    if (version < kGeometryDataBlockFrom)
        return 0;
    // The first read refuses an archive that is storing, before the lists
    // could write into it.
    archive >> m_trailerWords[0] >> m_trailerWords[1];
    SerializeItems(archive);
    CString controlText;
    archive >> controlText;
    TakeReadText(&RareFields::controlText, std::move(controlText));
    return 0;
}

// The base class has nothing beyond the base record, and the save flags do not affect it; the
// trailer is left to the caller.
int CQELGeometry::WriteRecord(CArchive& archive, int version, DWORD) {
    return Write(archive, version);
}

int CQELGeometry::ReadRecord(CArchive& archive, int version, DWORD) {
    return Read(archive, version);
}
