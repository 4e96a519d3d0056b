// The page object's record in the project file, the object section and the
// fix-up pass that turns the stored page and object indices into pointers
// once every section of a load has been read.
#include "model/object/ObjectRecord.h"

#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/core/ComponentIndex.h"
#include "model/core/ModelRecords.h"
#include "model/core/PathHelpers.h"
#include "model/core/ProjectFormat.h"
#include "model/core/RecordIO.h"
#include "model/geometry/GeometryList.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>

namespace {

constexpr int kShortNameBytes = 10;
constexpr int kLongNameBytes = 24;
constexpr char kBlank = ' ';
constexpr int kTrailerWords = 3;
constexpr int kReservedWords = 5;
// The smallest record of any version: a one-byte name, the index and the
// initial value, three blocks of nine floats and five component indices.
constexpr ULONGLONG kSmallestRecordBytes = 1 + 4 + 4 + 3 * 9 * 4 + 5 * 4;

constexpr int32_t kNoReference = -1;
// Document flag: local file links also go in relative to the project.
constexpr DWORD kRelativeLocalLinks = 0x1000000;

// Results of the section and the record.
constexpr int kBadSection = 4;
constexpr int kReadFailure = 5;
constexpr int kWriteFailure = 6;
constexpr int kNoMemory = 8;

// Bits of the older behaviour word that, when clear, set behaviour flags.
constexpr struct {
    DWORD oldBit;
    DWORD flag;
} kOldBehaviourBits[] = {
    {0x2, CQELObject::kHiddenWhileLoading},
    {0x4, CQELObject::kHiddenAfterLoading},
    {0x8, CQELObject::kHiddenOnMouseOver},
    {0x10, CQELObject::kHiddenOnMouseLeave},
};

// Packed flags and the link flags they carry, from version 209.
constexpr struct {
    DWORD packed;
    DWORD link;
} kPackedLinkBits[] = {
    {kPackedLinkTitle, CQELObject::kLinkWriteTitle},
    {kPackedLinkOn, CQELObject::kLinkOn},
    {kPackedNewWindow, CQELObject::kLinkNewWindow},
    {kPackedLinkOption8, CQELObject::kLinkOption8},
    {kPackedPopup, CQELObject::kLinkPopup},
    {kPackedLinkOption1000, CQELObject::kLinkOption1000},
};

constexpr double CTransformBlock::*kBlockFields[kBlockValues] = {
    &CTransformBlock::pox, &CTransformBlock::poy,  &CTransformBlock::scx, &CTransformBlock::scy,
    &CTransformBlock::rot, &CTransformBlock::cos,  &CTransformBlock::sin, &CTransformBlock::orx,
    &CTransformBlock::ory, &CTransformBlock::jtx,  &CTransformBlock::jty, &CTransformBlock::skx,
    &CTransformBlock::sky, &CTransformBlock::spare};

// A stored count or length: not negative and no more than the bytes left.
void CheckLength(const CArchive& archive, long long length, ULONGLONG unitBytes = 1) {
    if (length < 0 || ULONGLONG(length) > archive.GetBytesLeft() / unitBytes)
        ThrowDamaged(archive);
}

// The stored bytes, always terminated; a stored length of 0 gives "".
char* ReadText(CArchive& archive) {
    int32_t length = ReadInt(archive);
    CheckLength(archive, length);
    char* text = new char[size_t(length) + 1];
    try {
        ReadExact(archive, text, ULONGLONG(length));
    } catch (...) {
        delete[] text;
        throw;
    }
    text[length] = '\0';
    return text;
}

int BlockValueCount(int version) {
    if (version < kObjectJointFrom)
        return kBlockValuesBefore207;
    if (version < kObjectWholeBlockFrom)
        return kBlockValuesBefore212;
    return kBlockValues;
}

// The block's doubles lie in memory in their stored order, so that a whole
// block moves as one run of bytes; kBlockFields lists them in the same order.
static_assert(std::is_standard_layout_v<CTransformBlock> &&
              sizeof(CTransformBlock) == kBlockValues * sizeof(double) &&
              offsetof(CTransformBlock, pox) == 0 &&
              offsetof(CTransformBlock, spare) == (kBlockValues - 1) * sizeof(double));

void WriteBlock(CArchive& archive, const CTransformBlock& block) {
    archive.Write(&block, UINT(sizeof block));
}

// The defaults of a block's values in their stored order.
struct BlockDefaults {
    double values[kBlockValues];
};
constexpr BlockDefaults MakeBlockDefaults() {
    constexpr CTransformBlock defaults;
    BlockDefaults result{};
    for (int i = 0; i < kBlockValues; ++i)
        result.values[i] = defaults.*kBlockFields[i];
    return result;
}
constexpr BlockDefaults kBlockDefaults = MakeBlockDefaults();

// True when none of a whole block's values at `values` is NaN or infinite.
// A value's 11 exponent bits plus one reach 0x800 only when they are all
// set; or-ing those sums tests the block without a branch for each value,
// two values at a time.
bool AllFinite(const void* values) {
    using Pair = uint64_t __attribute__((vector_size(16)));
    static_assert(kBlockValues % 2 == 0);
    const char* bytes = static_cast<const char*>(values);
    Pair sums = {0, 0};
#pragma GCC unroll 7
    for (int i = 0; i < kBlockValues; i += 2) {
        Pair pair;
        std::memcpy(&pair, bytes + size_t(i) * sizeof(double), sizeof pair);
        sums |= ((pair >> 52) & 0x7FF) + 1;
    }
    return ((sums[0] | sums[1]) & 0x800) == 0;
}

void ReadBlock(CArchive& archive, CTransformBlock& block, int version) {
    int count = BlockValueCount(version);
    if (count == kBlockValues && version >= kFirstVersionWithDoubles &&
        archive.GetBytesLeft() >= sizeof block) {
        // The whole block is there: it is read straight into place, and the
        // rare value that is not finite gets its default there. Only a file
        // cut short while it is read gives less.
        if (archive.Read(&block, UINT(sizeof block)) != sizeof block)
            ThrowDamaged(archive);
        if (!AllFinite(&block))
            for (int i = 0; i < kBlockValues; ++i)
                if (!std::isfinite(block.*kBlockFields[i]))
                    block.*kBlockFields[i] = kBlockDefaults.values[i];
        return;
    }
    if (version >= kFirstVersionWithDoubles) {
        double stored[kBlockValues];
        const UINT wanted = UINT(count) * UINT(sizeof(double));
        const UINT got = archive.Read(stored, wanted);
        // The values read whole are kept even when the record ends early,
        // as field-by-field reading would have left them.
        const int complete = int(got / sizeof(double));
        if (complete != kBlockValues || !AllFinite(stored))
            for (int i = 0; i < complete; ++i)
                if (!std::isfinite(stored[i]))
                    stored[i] = kBlockDefaults.values[i];
        // The block's doubles lie in memory in their stored order.
        if (complete == kBlockValues)
            std::memcpy(&block, stored, sizeof block);
        else
            std::memcpy(&block, stored, size_t(complete) * sizeof(double));
        if (got != wanted)
            ThrowDamaged(archive);
        return;
    }
    for (int i = 0; i < count; ++i)
        block.*kBlockFields[i] = ReadFiniteFloat(archive, float(kBlockDefaults.values[i]));
}

// Read beside the object, so that a block that keeps the values every object
// starts from stays shared; a record cut short leaves the values read whole
// in the object's block, as ReadBlock leaves them.
void ReadSharedBlock(CArchive& archive, CSharedBlock& shared, int version) {
    CTransformBlock block = shared.Get();
    try {
        ReadBlock(archive, block, version);
    } catch (...) {
        shared.Assign(block);
        throw;
    }
    shared.Assign(block);
}

int32_t ShiftStoredIndex(int32_t stored, ModelRegistry registry) {
    if (stored <= 0)
        return stored;
    long long position = (long long)stored + CQELMain::GetLoadOffset(registry);
    return position > INT_MAX ? 0 : int32_t(position);
}

// Blanks are dropped and the last byte kept becomes the terminator.
void ReadName(CArchive& archive, int version, char* name, int nameSize) {
    char stored[kLongNameBytes];
    int count = 0;
    if (version >= kFirstVersionWithLongNames) {
        while (count < kLongNameBytes) {
            archive >> stored[count];
            if (stored[count++] == '\0')
                break;
        }
    } else {
        ReadExact(archive, stored, kShortNameBytes);
        count = kShortNameBytes;
    }
    char kept[kLongNameBytes];
    int keptCount = 0;
    for (int i = 0; i < count; ++i)
        if (stored[i] != kBlank)
            kept[keptCount++] = stored[i];
    if (keptCount > 0)
        kept[keptCount - 1] = '\0';
    else
        kept[0] = '\0';
    const size_t length = std::min(std::strlen(kept), size_t(nameSize) - 1);
    std::memcpy(name, kept, length);
    name[length] = '\0';
}

DWORD PackFlags(const CQELObject& object) {
    DWORD packed = 0;
    DWORD link = object.GetLinkFlags();
    if (object.GetLock())
        packed |= kPackedLock;
    if (object.GetLinkTitle())
        packed |= kPackedHasTitle;
    if (object.GetLink())
        packed |= kPackedHasAddress;
    if (object.GetLinkPage())
        packed |= kPackedHasLinkPage;
    for (const auto& bit : kPackedLinkBits)
        if (link & bit.link)
            packed |= bit.packed;
    if (object.GetPlacementFlags() & CQELObject::kPlaceInFlow)
        packed |= kPackedInFlow;
    if (object.GetAntiAliasing())
        packed |= kPackedAntiAliasing;
    if (object.GetReRender())
        packed |= kPackedReRender;
    return packed;
}

template <typename T> int32_t ComponentIndex(const T* component, bool objectListed) {
    return component && objectListed ? component->GetRegistryIndex() : kNoReference;
}

int32_t GeometryIndexOf(const CQELGeometry* geometry, bool objectListed) {
    return geometry && objectListed ? GetGeometryIndex(geometry) : kNoReference;
}

} // namespace

// ---- Record -------------------------------------------------------------------

int CQELObject::WriteRecord(CArchive& archive, int version, DWORD flags) {
    // Names are stored with at most 22 characters; the object is cut to match.
    if (m_name[kObjectRecordNameBytes - 1] != '\0') {
        m_name[kObjectRecordNameBytes - 1] = '\0';
        Registry().NameChanged(this);
    }
    archive.Write(m_name, UINT(std::strlen(m_name) + 1));
    archive << m_index << m_initialValue << m_placementFlags << m_behaviourFlags
            << PackFlags(*this);
    if (m_linkAddress)
        WriteCountedText(archive, m_linkAddress);
    archive << int32_t(m_linkPage ? m_linkPage->GetStorageIndex() : 0);
    if (m_linkTitle)
        WriteCountedText(archive, m_linkTitle);
    if (m_linkAttributes)
        WriteCountedText(archive, m_linkAttributes);
    else
        archive << int32_t(0);
    archive << int32_t(0); // reserved bytes
    WriteBlock(archive, m_outputBlock.Get());
    WriteBlock(archive, m_desktopBlock);
    WriteBlock(archive, m_mobileBlock.Get());
    if (version >= kObjectExtensionFrom)
        archive << int32_t(0); // reserved double arrays

    bool listed = m_index > 0;
    archive << GeometryIndexOf(m_geometry, listed) << ComponentIndex(m_shading, listed)
            << ComponentIndex(m_behaviour, listed) << ComponentIndex(m_action, listed)
            << GeometryIndexOf(m_enclosingGroup, listed) << ComponentIndex(m_sound, true);
    archive << int32_t(GetObjectIndex(m_attachedTo)) << int32_t(GetObjectIndex(m_follower));
    m_storedTrigger = GetObjectIndex(m_trigger);
    archive << m_outputFlags << m_storedTrigger << int32_t(0) << m_imageNamingFlags << m_linkKind
            << m_cssLayoutFlags << m_reservedWordB << m_textScales;

    if (version >= kObjectExtensionFrom) {
        const RareFields& rare = Rare();
        for (DWORD word : rare.reservedWords)
            archive << word;
        // A local file link also goes in relative to the project, so that a
        // moved project still finds its files.
        CString fileLink;
        if (m_linkAddress && (flags & kRelativeLocalLinks) && m_linkKind == kLinkKindFile) {
            char relative[kMaxFileLinkLength + 1] = {};
            MakeProjectRelativePath(m_linkAddress, relative, FALSE);
            fileLink = relative;
        }
        long long length = (long long)GetArchivedStringSize(rare.code) +
                           GetArchivedStringSize(rare.accessKey) + GetArchivedStringSize(fileLink) +
                           (long long)rare.extraData.size();
        if (length > INT32_MAX)
            AfxThrowArchiveException(CArchiveException::genericException, archive.m_strFileName);
        archive << int32_t(length) << rare.code << rare.accessKey << fileLink;
        if (!rare.extraData.empty())
            archive.Write(rare.extraData.data(), UINT(rare.extraData.size()));
    }
    for (int i = 0; i < kTrailerWords; ++i)
        archive << int32_t(0);
    return 0;
}

int CQELObject::ReadRecord(CArchive& archive, int version) {
    // Records before whole blocks leave some values of the blocks unread.
    if (version < kObjectWholeBlockFrom)
        InitTransforms(true);
    ReadName(archive, version, m_name, kNameSize);
    Registry().NameChanged(this);
    if (CQELMain::GetAppendOffset(kRegistryObjects) > 1) {
        char base[kNameSize];
        std::snprintf(base, sizeof base, "%s", m_name);
        MakeUniqueName(base);
    }
    ReadInt(archive); // the index it had; its place in the table counts
    archive >> m_initialValue;
    if (version >= kObjectPlacementFrom)
        archive >> m_placementFlags;

    if (version >= kObjectBehaviourFlagsFrom) {
        archive >> m_behaviourFlags;
    } else if (version >= kObjectBehaviourWordFrom) {
        DWORD old = ReadWord(archive);
        for (const auto& bit : kOldBehaviourBits) {
            if (old & bit.oldBit)
                m_behaviourFlags &= ~bit.flag;
            else
                m_behaviourFlags |= bit.flag;
        }
    } else {
        m_behaviourFlags = 0;
    }
    DWORD packed = version >= kObjectBehaviourWordFrom ? ReadWord(archive) : 0;
    m_lock = (packed & kPackedLock) ? 1 : 0;
    if (version >= kObjectPackedLinkFlagsFrom) {
        m_linkFlags = 0;
        for (const auto& bit : kPackedLinkBits)
            if (packed & bit.packed)
                m_linkFlags |= bit.link;
        m_antiAliasing = (packed & kPackedAntiAliasing) ? 1 : 0;
        m_reRender = (packed & kPackedReRender) ? 1 : 0;
    } else {
        m_linkFlags = 0;
        if (packed & kPackedLinkTitle)
            m_linkFlags |= kLinkWriteTitle;
        if (packed & (kPackedLinkOn | kPackedNewWindow))
            m_linkFlags |= kLinkOn;
        m_linkKind = (packed & kPackedNewWindow) ? 1 : 0;
        m_antiAliasing = 1;
        m_reRender = 0;
    }

    SetLinkTitle(nullptr);
    SetLinkAttributes(nullptr);
    m_storedLinkPage = 0;
    if (packed & kPackedHasAddress) {
        SetLink(nullptr);
        TakeLink(ReadText(archive));
    } else if (!m_linkAddress || std::strcmp(m_linkAddress, kDefaultLinkAddress) != 0) {
        // A new object holds the default already; most records keep it.
        SetLink(kDefaultLinkAddress);
    }
    if (version >= kObjectLinkPageFrom)
        m_storedLinkPage = ShiftStoredIndex(ReadInt(archive), kRegistryPages);
    if (packed & kPackedHasTitle)
        m_linkTitle = ReadText(archive);
    if (version >= kObjectAttributesFrom) {
        int32_t length = ReadInt(archive);
        CheckLength(archive, length);
        if (length > 0) {
            m_linkAttributes = new char[size_t(length) + 1];
            ReadExact(archive, m_linkAttributes, ULONGLONG(length));
            m_linkAttributes[length] = '\0';
        }
        int32_t reserved = ReadInt(archive);
        CheckLength(archive, reserved);
        SkipBytes(archive, ULONGLONG(reserved));
    }

    ReadSharedBlock(archive, m_outputBlock, version);
    ReadBlock(archive, m_desktopBlock, version);
    ReadSharedBlock(archive, m_mobileBlock, version);
    if (version >= kObjectExtensionFrom) {
        int32_t arrays = ReadInt(archive);
        CheckLength(archive, arrays, sizeof(int32_t));
        for (int32_t i = 0; i < arrays; ++i) {
            int32_t values = ReadInt(archive);
            CheckLength(archive, values, sizeof(double));
            SkipBytes(archive, ULONGLONG(values) * sizeof(double));
        }
    }

    m_geometry = ResolveStoredIndex<CQELGeometry>(ReadInt(archive), kRegistryGeometries);
    NoteGeometryChange();
    if (m_geometry)
        m_geometry->SetOwnerObject(this);
    m_shading = ResolveStoredIndex<CQELAttribute>(ReadInt(archive), kRegistryAttributes);
    m_behaviour = ResolveStoredIndex<CQELEvent>(ReadInt(archive), kRegistryEvents);
    m_action = ResolveStoredIndex<CQELAction>(ReadInt(archive), kRegistryActions);
    m_enclosingGroup = ResolveStoredIndex<CQELGeometry>(ReadInt(archive), kRegistryGeometries);
    if (version >= kObjectSoundFrom)
        m_sound = ResolveStoredIndex<CQELSound>(ReadInt(archive), kRegistrySounds);
    if (version >= kObjectJointFrom) {
        archive >> m_storedAttachedTo >> m_storedFollower;
    } else {
        m_storedAttachedTo = 0;
        m_storedFollower = 0;
    }
    if (version < kObjectOutputFlagsFrom)
        return 0;

    archive >> m_outputFlags >> m_storedTrigger;
    ReadInt(archive); // reserved
    archive >> m_imageNamingFlags >> m_linkKind >> m_cssLayoutFlags >> m_reservedWordB >>
        m_textScales;
    if (m_textScales == 0)
        m_textScales = kDefaultTextScales;

    if (version >= kObjectExtensionFrom) {
        DWORD reservedWords[kReservedWords];
        bool anyReserved = false;
        for (DWORD& word : reservedWords) {
            archive >> word;
            anyReserved = anyReserved || word != 0;
        }
        if (m_rare || anyReserved)
            std::copy(std::begin(reservedWords), std::end(reservedWords),
                      std::begin(RareForWrite().reservedWords));
        // The strings and the extra data share one length, which each string
        // must fit in.
        int32_t length = ReadInt(archive);
        CheckLength(archive, length);
        long long remaining = length;
        CString fileLink;
        auto readString = [&](CString& text) {
            if (remaining == 0)
                return;
            archive >> text;
            remaining -= GetArchivedStringSize(text);
            if (remaining < 0)
                ThrowDamaged(archive);
        };
        CString code;
        CString accessKey;
        readString(code);
        readString(accessKey);
        readString(fileLink);
        CheckLength(archive, remaining);
        // Most records hold none of these: their object makes no room.
        if (m_rare || !code.IsEmpty() || !accessKey.IsEmpty() || remaining > 0) {
            RareFields& rare = RareForWrite();
            rare.code = std::move(code);
            rare.accessKey = std::move(accessKey);
            try {
                rare.extraData.assign(size_t(remaining), 0);
            } catch (const std::bad_alloc&) {
                rare.extraData.clear();
                return kNoMemory;
            }
            ReadExact(archive, rare.extraData.data(), ULONGLONG(remaining));
        }
        if (!fileLink.IsEmpty()) {
            char absolute[MAX_PATH] = {};
            MakeProjectAbsolutePath(fileLink, absolute);
            if (fileLink != absolute)
                SetLink(absolute);
        }
    }
    for (int i = 0; i < kTrailerWords; ++i)
        ReadInt(archive);
    return 0;
}

// ---- Section ------------------------------------------------------------------

int SerializeObjectSection(CArchive& archive, BOOL storing, int version, DWORD documentFlags) {
    if (storing) {
        int count = CQELObject::GetCount();
        archive << kSectionObjects << int32_t(count);
        for (int i = 1; i < count; ++i) {
            CQELObject* object = CQELObject::GetAt(i);
            if (!object || object->WriteRecord(archive, version, documentFlags) != 0)
                return kWriteFailure;
        }
        return 0;
    }

    if (ReadInt(archive) != kSectionObjects)
        return kBadSection;
    int32_t count = ReadInt(archive);
    long long records = version <= kLastVersionWithElementZero ? count : (long long)count - 1;
    if (count < 0 ||
        (records > 0 && ULONGLONG(records) > archive.GetBytesLeft() / kSmallestRecordBytes))
        return kReadFailure;
    // Room for 50 more objects than the load brings; appended objects come
    // after the ones already there.
    const int offset = CQELMain::GetAppendOffset(kRegistryObjects);
    const long long capacity = offset > 0 ? (long long)count + offset + 49 : (long long)count + 50;
    CQELObject::Registry().SetCapacity(int(std::min<long long>(capacity, INT_MAX)));
    ReserveModelRecords(records, sizeof(CQELObject));
    CQELObject::Registry().Reserve(records + 1);
    if (CQELObject::GetCount() == 0)
        new CQELObject();
    if (version <= kLastVersionWithElementZero && count > 0 &&
        CQELObject::GetAt(0)->ReadRecord(archive, version) != 0)
        return kReadFailure;
    ObjectNamesWhileLoading names(records);
    for (int32_t i = 1; i < count; ++i) {
        CQELObject* object = new CQELObject(CQELObject::FromRecord{});
        if (object->ReadRecord(archive, version) != 0)
            return kReadFailure;
        names.Note(*object);
    }
    // The pages that follow list group members through their groups.
    FixUpContainers();
    return 0;
}

void FixUpObjectReferences(int version) {
    int first = std::max(CQELMain::GetAppendOffset(kRegistryObjects), 1);
    for (int i = first; i < CQELObject::GetCount(); ++i) {
        CQELObject* object = CQELObject::GetAt(i);
        if (!object)
            continue;
        // The page offset was applied when the record was read.
        int32_t page = object->m_storedLinkPage;
        object->m_linkPage = page > 0 ? CQELScene::GetAt(page) : nullptr;

        if (version < kObjectImageShadingFrom && object->m_geometry) {
            if (!object->m_shading)
                object->m_geometry->SetStrokeWidth(0);
            CQELAttribute* shading = object->m_shading;
            if (object->m_geometry->GetKind() == CQELGeometry::kKindImage && shading &&
                shading->GetRegistryIndex() > 0) {
                object->m_shading = nullptr;
                if (CountAttributeUsers(shading) == 0)
                    delete shading;
            }
        }

        object->m_follower =
            ResolveStoredIndex<CQELObject>(object->m_storedFollower, kRegistryObjects);
        object->m_attachedTo =
            ResolveStoredIndex<CQELObject>(object->m_storedAttachedTo, kRegistryObjects);
        object->m_trigger =
            ResolveStoredIndex<CQELObject>(object->m_storedTrigger, kRegistryObjects);
    }
}
