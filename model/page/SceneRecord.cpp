// The page record of the project file with every version gate, the page
// section, and the passes that turn stored page numbers back into pages
// after a load.
#include "model/page/SceneRecord.h"

#include "imaging/Image.h"
#include "model/components/QELAnchor.h"
#include "model/core/ComponentIndex.h"
#include "model/core/ProjectFormat.h"
#include "model/core/RecordIO.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Stores the pages of a project as consecutive records and rebuilds the pages from them, with the
// file version choosing which fields a record has. Writing loops over the pages after page 0,
// which serves as a scratch page; reading makes a new page per record and looks up objects, images
// and geometries on the spot, while refresh targets stay numbers until FixSceneRefreshTargets
// runs. Field order is the format, so Write and Read must change together. Pages and images that
// old records create as archive objects gather in one static list, which is emptied before the
// page order is rebuilt.
constexpr int kOldNameBytes = 10;
constexpr int kPlacementInHeader = 1;
// Bits of the refresh word in records that have no target kind of their own. The scheme bit is
// tested first, so a word of 0x3 gives kind 2.
constexpr DWORD kOldRefreshScheme = 0x2;
constexpr DWORD kOldRefreshPage = 0x1;
constexpr int32_t kTargetKindScheme = 2;
constexpr int32_t kTargetKindPage = 1;
// With a background kind outside 3 to 7 the stored image index is still read, to keep the archive
// in step, but the page gets no image.
constexpr int32_t kFirstImageKind = 3;
constexpr int32_t kLastImageKind = 7;
constexpr DWORD kHoverColourOn = CQELScene::kHoverColorOn;
// A gradient entry: colour, x and y.
constexpr ULONGLONG kGradientEntryBytes = 12;
constexpr ULONGLONG kReferenceBytes = 4;
// No page record of any version is shorter than this.
constexpr ULONGLONG kSmallestRecordBytes = 64;
// More slots than any object table fills.
constexpr int32_t kMaxObjectSlots = 1 << 20;
// A stored 0 is not shifted on loading: the page keeps the order position it had before the read.
constexpr int kUnsetOrderPosition = 0;

// Meant to run before a count from the file is used to allocate or skip, so that a damaged count
// ends in ThrowDamaged and not in a huge request.
void CheckBytesLeft(CArchive& archive, ULONGLONG bytes) {
    if (bytes > archive.GetBytesLeft())
        ThrowDamaged(archive);
}

// Null for a count of 0 or less; a count beyond the bytes left is damage.
std::unique_ptr<char[]> ReadCountedText(CArchive& archive) {
    int32_t count = ReadInt(archive);
    if (count <= 0)
        return nullptr;
    CheckBytesLeft(archive, ULONGLONG(count));
    // One byte more than the count, because the stored text need not end in a zero: a count of 3
    // allocates 4 bytes and the zero goes to index 3.
    auto text = std::make_unique<char[]>(size_t(count) + 1);
    ReadExact(archive, text.get(), UINT(count));
    text[size_t(count)] = '\0';
    return text;
}

// Gives a read text to a heap-text field through its setter.
template <typename Setter> void ReadTextInto(CArchive& archive, Setter set) {
    // The buffer dies when this function returns, so the setter must copy what it wants to keep.
    // It receives null for a count of 0 or less.
    std::unique_ptr<char[]> text = ReadCountedText(archive);
    set(text.get());
}

// Kept bytes 10 20 30 go out as 30 20 10; ReadColourTriple fills the indices in the same 2, 1, 0
// order, so the two must stay mirrored.
void WriteColourTriple(CArchive& archive, const BYTE colour[3]) {
    // Stored red, green, blue; kept blue, green, red.
    archive << colour[2] << colour[1] << colour[0];
}

void ReadColourTriple(CArchive& archive, BYTE colour[3]) {
    archive >> colour[2] >> colour[1] >> colour[0];
}

// Stored index 5 with a shift of 10 asks for entry 15. The sum is made in 64 bits, so a large
// damaged index cannot wrap round to a valid one; a sum outside the int range or below 0 gives
// null. A stored 0 is shifted like the rest, which is why FixSceneRefreshTargets tests for it
// first.
template <typename T> T* LookUpShifted(T* (*getAt)(int), int32_t stored, int shift) {
    long long index = (long long)stored + shift;
    if (index < 0 || index > INT32_MAX)
        return nullptr;
    return getAt(int(index));
}

CQELObject* LookUpObject(int32_t stored) {
    return ResolveStoredIndex<CQELObject>(stored, kRegistryObjects);
}

// The pages that the oldest files build through the archive for their
// refresh targets, and the image objects of files up to version 221: none of
// them belongs to the project. They stay alive until the section is read,
// because a later record may refer back to them.
struct LegacyObjects {
    // Plain pointers that the list itself does not delete: ResolveLegacyRefreshTargets does, and
    // just for those that the table still holds.
    std::vector<CQELScene*> pages;
    std::vector<CImage*> images;
};

// One instance for the whole process, since the records are read by separate Read calls that pass
// nothing to one another. The guard in ReadSection sees to it that nothing is carried over to the
// next section read.
LegacyObjects& Legacy() {
    static LegacyObjects objects;
    return objects;
}

// Compares addresses and does not look into the page passed in, so it may be asked about a pointer
// whose page is already deleted.
bool IsPageInTable(const CQELScene* page) {
    for (int i = 0; i < CQELScene::GetCount(); ++i)
        if (CQELScene::GetAt(i) == page)
            return true;
    return false;
}

bool IsImageInTable(const CImage* image) {
    for (int i = 0; i < CImage::GetCount(); ++i)
        if (CImage::GetAt(i) == image)
            return true;
    return false;
}

// The archive returns the same object again when a later record refers back to it. Keeping each
// pointer once spares the deleting pass a second meeting with it; null, an absent object, is not
// kept.
template <typename T> void Remember(std::vector<T*>& list, T* item) {
    if (item && std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

// Drops what the oldest records made, also when reading stops early.
class LegacyObjectsGuard {
public:
    LegacyObjectsGuard() = default;
    // Runs on an early return and when an exception leaves ReadSection. After a normal read the
    // lists are already empty and this second call does nothing.
    ~LegacyObjectsGuard() { ResolveLegacyRefreshTargets(); }
    LegacyObjectsGuard(const LegacyObjectsGuard&) = delete;
    LegacyObjectsGuard& operator=(const LegacyObjectsGuard&) = delete;
};

// Returns 0, or 6 as soon as one page fails to write; what was written up to then stays in the
// archive.
int WriteSection(CArchive& archive, int version) {
    if (CQELScene::GetCount() > 0) {
        // Emptying the clipboard page must not change the page being edited.
        const int current = GetCurrentSceneIndex();
        CQELScene::GetAt(0)->ResetContent();
        SetCurrentSceneIndex(current);
        if (CQELScene* page = CQELScene::GetAt(current))
            page->MakeCurrent();
    }
    archive << kSectionPages;
    // The count includes page 0 although it gets no record: 4 pages store the number 4 followed by
    // 3 records.
    archive << int32_t(CQELScene::GetCount());
    for (int i = 1; i < CQELScene::GetCount(); ++i)
        if (CQELScene::GetAt(i)->Write(archive, version) != 0)
            return 6;
    // Comes after the records because the reader checks it against the number of pages it has
    // kept.
    archive << int32_t(GetCurrentSceneIndex());
    return 0;
}

int ReadSection(CArchive& archive, int version) {
    if (ReadInt(archive) != kSectionPages)
        return 4;
    const int32_t stored = ReadInt(archive);
    // Files up to kLastVersionWithElementZero also hold a record for page 0, so a stored 4 means 4
    // records there and 3 in later files. The bytes left are divided by the smallest record rather
    // than the count multiplied, so the test cannot overflow.
    const long long records =
        (long long)stored - 1 + (version <= kLastVersionWithElementZero ? 1 : 0);
    if (stored < 0 ||
        (records > 0 && ULONGLONG(records) > archive.GetBytesLeft() / kSmallestRecordBytes))
        ThrowDamaged(archive);

    LegacyObjectsGuard legacyGuard;
    // The pointer is not kept: constructing a page enters it in the page table, which the next
    // line relies on.
    if (CQELScene::GetCount() == 0)
        new CQELScene;
    CQELScene* scratch = CQELScene::GetAt(0);
    if (version <= kLastVersionWithElementZero && scratch->Read(archive, version) != 0)
        return 5;

    const int shift = CQELMain::GetLoadOffset(kRegistryPages);
    // With a shift of 10 and 1000 stored, the limit becomes 989: records 1 to 988 make pages and
    // 989 to 999 are read and dropped.
    const int limit = stored + shift > kSceneReadLimit ? kSceneReadLimit - shift : stored;
    {
        // Each page read is named against every page before it.
        ScenesByNameWhileLoading names;
        for (int i = 1; i < limit; ++i) {
            if (CQELScene::GetCount() >= CQELScene::kTableSize)
                ThrowDamaged(archive);
            auto* page = new CQELScene;
            if (page->Read(archive, version) != 0)
                return 5;
            names.FileFinishedPages();
        }
    }
    // Records past the page limit are read into the clipboard page and
    // dropped; it keeps nothing of them.
    const int firstDropped = limit > 1 ? limit : 1;
    // If the shift alone reaches the read limit, limit is 0 or less and no page was made;
    // firstDropped is then 1, the first record still waiting in the archive.
    if (stored > firstDropped) {
        const char* title = scratch->GetTitle();
        // A copy, because the reads below can replace the title that the pointer refers to.
        // hadTitle keeps a missing title apart from an empty one.
        const std::string keptTitle = title ? title : "";
        const bool hadTitle = title != nullptr;
        for (int i = firstDropped; i < stored; ++i)
            if (scratch->Read(archive, version) != 0)
                return 5;
        scratch->ResetContent();
        scratch->SetTitle(hadTitle ? keptTitle.c_str() : nullptr);
    }

    // Must come before RebuildPageOrder: it can delete pages that are in the page table, and the
    // order must not end up pointing at one of them.
    ResolveLegacyRefreshTargets();
    RebuildPageOrder(shift);
    const int32_t current = ReadInt(archive);
    // With a limit of 5, index 4 is kept, while 5 or a negative index falls back to page 0.
    SetCurrentSceneIndex(current < 0 || current >= limit ? 0 : current);
    return 0;
}

} // namespace

// ---- The record -------------------------------------------------------------------

int CQELScene::Write(CArchive& archive, int version) {
    // Written with its zero byte and no count; the reader takes characters up to that zero.
    archive.Write(m_name, UINT(std::strlen(m_name) + 1));
    archive << int32_t(m_storageIndex);
    // The page rectangle goes out as left, right, top, bottom, but the reserved rectangle further
    // down as left, top, right, bottom. Read follows both orders, so neither can be tidied alone.
    archive << int32_t(m_pageRect.left) << int32_t(m_pageRect.right) << int32_t(m_pageRect.top)
            << int32_t(m_pageRect.bottom);
    archive << m_refreshWord;
    archive << m_refreshTargetKind;
    // 0 stands for no target, and FixSceneRefreshTargets leaves a page with a stored 0 alone.
    archive << int32_t(m_refreshTarget ? m_refreshTarget->GetStorageIndex() : 0);
    archive << m_refreshDelay;
    archive << int32_t(m_reservedRect.left) << int32_t(m_reservedRect.top)
            << int32_t(m_reservedRect.right) << int32_t(m_reservedRect.bottom);
    WriteCountedText(archive, m_refreshURL);
    const char* title = GetTitle();
    WriteCountedText(archive, title ? title : "");
    WriteCountedText(archive, m_description);
    WriteCountedText(archive, m_keywords);
    WriteCountedText(archive, m_metaName);
    WriteCountedText(archive, m_metaContent);
    WriteCountedText(archive, m_copyright);
    archive << m_enterTransition << m_exitTransition;

    archive << m_gradientCount << m_backgroundKind;
    if (version <= kPageLastImageObject)
        archive << WORD(0); // the class library's null object
    for (int i = 0; i < m_gradientCount; ++i) {
        // The arrays may be shorter than the count. Zeros fill the gap, since the reader takes
        // exactly as many entries as the count announces.
        const bool stored = i < m_gradientColors.GetSize() && i < m_gradientPoints.GetSize();
        archive << DWORD(stored ? m_gradientColors[i] : 0);
        archive << int32_t(stored ? m_gradientPoints[i].x : 0);
        archive << int32_t(stored ? m_gradientPoints[i].y : 0);
    }
    archive << m_backgroundSpare << m_tilingFlags;
    WriteColourTriple(archive, m_linkColor);
    WriteColourTriple(archive, m_visitedColor);
    WriteColourTriple(archive, m_activeColor);
    archive << m_linkStyleFlags;
    archive << m_musicOn;
    WriteCountedText(archive, m_musicFile);
    for (int32_t setting : m_musicSettings)
        archive << setting;
    archive << m_animationA;
    archive << m_framesPerSecond;
    if (version >= kPagePageOrderFrom) {
        archive << m_animationB << m_animationC;
        archive << DWORD(m_hoverColor);
        archive << int32_t(m_master ? 1 : 0);
        archive << m_orderPosition;
        // Read takes this word and discards it; leaving it out would shift every field behind it.
        archive << int32_t(0);
    }

    archive << m_slotCount;
    archive << m_usedCount;
    // Slot 0 is not stored but is included in the used count: a count of 4 is followed by 3
    // references.
    for (int i = 1; i < m_usedCount; ++i) {
        // A slot beyond the end of the list still writes a reference, because the reader derives
        // their number from the used count alone.
        auto* object = i < m_objects.GetSize() ? static_cast<CQELObject*>(m_objects[i]) : nullptr;
        archive << int32_t(GetObjectIndex(object));
    }
    archive << int32_t(m_backgroundImage ? m_backgroundImage->GetRegistryIndex() : 0);
    archive << int32_t(GetObjectIndex(m_scrollObject));
    archive << m_currentObject;
    const SceneContentHooks& hooks = GetSceneContentHooks();
    // The page holds its header code as a text, while the record names a geometry by index, so the
    // hook finds the geometry that belongs to the text.
    CQELGeometry* headerCode =
        m_headerCode && hooks.geometryOfText ? hooks.geometryOfText(m_headerCode) : nullptr;
    archive << int32_t(GetGeometryIndex(headerCode));
    archive << m_pageFlags;
    WriteCountedText(archive, m_password);
    WriteCountedText(archive, m_passwordFailLink);
    archive << int32_t(m_titleAnchor ? m_titleAnchor->GetRegistryIndex() : 0);
    WriteCountedText(archive, m_htmlExtension);
    WriteCountedText(archive, m_svgExtension);
    if (version >= kPageExtraValuesFrom) {
        archive << m_extraA << m_extraB;
        archive << int32_t(0); // no extra bytes
    }
    return 0;
}

// Takes the fields in the order of Write, each behind the gate of the version that introduced it.
// Most fields whose gate is not met keep the value the page already had; some get a default here.
// Damage leaves through ThrowDamaged, so the return value is 0 whenever the end is reached.
int CQELScene::Read(CArchive& archive, int version) {
    // Name: up to its terminator; a longer name keeps its first 49
    // characters.
    std::string name;
    if (version >= kPageLongNameFrom) {
        for (char c = 0;;) {
            archive >> c;
            if (c == '\0')
                break;
            if (name.size() < size_t(kMaxNameLength))
                name.push_back(c);
        }
    } else {
        // The old name field is 10 bytes wide and may be full; the extra zero byte ends such a
        // name.
        char stored[kOldNameBytes + 1] = {};
        ReadExact(archive, stored, kOldNameBytes);
        name = stored;
    }
    // The clipboard page keeps its name whatever record is read into it.
    if (m_storageIndex != 0) {
        // When pages are appended to a project, its pages may already bear the stored name, so a
        // unique one is made; otherwise the name is taken as stored.
        if (GetAppendOffset(kRegistryPages) > 1)
            MakeUniqueName(name.c_str());
        else
            SetName(name.c_str(), -1);
    }

    ReadInt(archive); // the storage index when saved
    m_pageRect.left = ReadInt(archive);
    m_pageRect.right = ReadInt(archive);
    m_pageRect.top = ReadInt(archive);
    m_pageRect.bottom = ReadInt(archive);
    // The drawing rectangle is not in the record and starts as a copy of the page rectangle.
    m_drawRect = m_pageRect;
    archive >> m_refreshWord;
    if (version >= kPageTargetKindFrom) {
        archive >> m_refreshTargetKind;
    } else {
        m_refreshTargetKind = (m_refreshWord & kOldRefreshScheme) ? kTargetKindScheme
                              : (m_refreshWord & kOldRefreshPage) ? kTargetKindPage
                                                                  : 0;
        if (m_refreshTargetKind != 0)
            m_refreshWord |= kRefreshRedirect;
    }
    m_refreshTarget = nullptr;
    if (version >= kPagePageReferenceFrom) {
        // Kept as a number because the target may be a page whose record comes later in the file.
        archive >> m_storedRefreshTarget;
    } else {
        // In these files the target is an object inside the record itself. It has to be taken from
        // the archive to reach the next field, and is remembered so that it can be dropped after
        // the section.
        auto* target = static_cast<CQELScene*>(archive.ReadObject(RUNTIME_CLASS(CQELScene)));
        Remember(Legacy().pages, target);
        m_refreshTarget = target;
        m_storedRefreshTarget = 0;
    }
    archive >> m_refreshDelay;
    m_reservedRect.left = ReadInt(archive);
    m_reservedRect.top = ReadInt(archive);
    m_reservedRect.right = ReadInt(archive);
    m_reservedRect.bottom = ReadInt(archive);
    ReadTextInto(archive, [this](const char* text) { SetRefreshURL(text); });
    if (version >= kPageMetaTextsFrom) {
        std::unique_ptr<char[]> title = ReadCountedText(archive);
        // A record without title text leaves the page's title as it is, unlike the texts below,
        // whose setters are then called with null.
        if (title)
            SetTitle(title.get());
        ReadTextInto(archive, [this](const char* text) { SetDescription(text); });
        ReadTextInto(archive, [this](const char* text) { SetKeywords(text); });
    }
    if (version >= kPageNamedMetaFrom)
        ReadTextInto(archive, [this](const char* text) { SetMetaName(text); });
    if (version >= kPageTransitionsFrom)
        ReadTextInto(archive, [this](const char* text) { SetMetaContent(text); });
    if (version >= kPageNamedMetaFrom)
        ReadTextInto(archive, [this](const char* text) { SetCopyright(text); });
    if (version >= kPageTransitionsFrom)
        archive >> m_enterTransition >> m_exitTransition;

    if (version >= kPageGradientsFrom) {
        const int32_t count = ReadInt(archive);
        archive >> m_backgroundKind;
        if (version <= kPageLastImageObject) {
            auto* image = static_cast<CImage*>(archive.ReadObject(RUNTIME_CLASS(CImage)));
            Remember(Legacy().images, image);
        }
        // Checked before the arrays are sized: with 120 bytes left, at most 10 entries of 12 bytes
        // are accepted.
        if (count < 0 || ULONGLONG(count) > archive.GetBytesLeft() / kGradientEntryBytes)
            ThrowDamaged(archive);
        m_gradientCount = count;
        m_gradientColors.SetSize(count);
        m_gradientPoints.SetSize(count);
        for (int32_t i = 0; i < count; ++i) {
            DWORD colour = 0;
            archive >> colour;
            m_gradientColors[i] = colour;
            m_gradientPoints[i].x = ReadInt(archive);
            m_gradientPoints[i].y = ReadInt(archive);
        }
        archive >> m_backgroundSpare >> m_tilingFlags;
    } else {
        BYTE red = 0;
        BYTE green = 0;
        BYTE blue = 0;
        archive >> red >> green >> blue;
        // The low byte alone is the kind: 0x103 gives 3. The single colour of these records
        // becomes a gradient of two equal entries.
        m_backgroundKind = ReadInt(archive) & 0xFF;
        m_gradientCount = 2;
        m_gradientColors.SetSize(m_gradientCount);
        m_gradientPoints.SetSize(m_gradientCount);
        m_gradientColors[0] = RGB(red, green, blue);
        m_gradientColors[1] = RGB(red, green, blue);
        m_backgroundSpare = 0;
        m_tilingFlags = 0;
    }
    if (version >= kPageLinkColoursFrom) {
        ReadColourTriple(archive, m_linkColor);
        ReadColourTriple(archive, m_visitedColor);
    }
    if (version >= kPageNamedMetaFrom)
        ReadColourTriple(archive, m_activeColor);
    if (version >= kPageLinkStyleFrom)
        archive >> m_linkStyleFlags;

    archive >> m_musicOn;
    ReadTextInto(archive, [this](const char* text) { SetMusicFile(text); });
    for (int32_t& setting : m_musicSettings)
        archive >> setting;
    // The music fields are present in these records too and had to be read past. Switch and
    // settings are then cleared, while the file name stays.
    if (version < kPageMusicSettingsFrom) {
        m_musicOn = 0;
        for (int32_t& setting : m_musicSettings)
            setting = 0;
    }
    m_animationA = version >= kPageAnimationAFrom ? ReadInt(archive) : kDefaultAnimationA;
    if (version >= kPageFramesPerSecondFrom)
        archive >> m_framesPerSecond;
    if (version >= kPagePageOrderFrom) {
        archive >> m_animationB >> m_animationC;
        DWORD hover = 0;
        archive >> hover;
        m_hoverColor = hover;
        m_master = BYTE(ReadInt(archive) & 1);
        const int32_t position = ReadInt(archive);
        if (position != kUnsetOrderPosition) {
            // Position 3 with a load offset of 10 becomes 13. The sum is made in 64 bits and
            // capped, and RebuildPageOrder finds another place for a position past the end.
            long long shifted = (long long)position + GetLoadOffset(kRegistryPages);
            m_orderPosition = shifted > INT32_MAX ? INT32_MAX : int32_t(shifted);
        }
        ReadInt(archive);
    }
    // A hover colour of 0 with the hover flag off counts as unset and takes the active colour,
    // whose red is at index 2. With the flag on, 0 stays black.
    if (m_hoverColor == 0 && !(m_linkStyleFlags & kHoverColourOn) && version >= kPagePageOrderFrom)
        m_hoverColor = RGB(m_activeColor[2], m_activeColor[1], m_activeColor[0]);

    // The object list: slot 0 the default object, then every stored object
    // that is not 0.
    const int32_t slots = ReadInt(archive);
    const int32_t used = ReadInt(archive);
    if (slots < 0 || slots > kMaxObjectSlots || used < 0 || used > slots)
        ThrowDamaged(archive);
    if (version <= kPageLastExtraUsedWord && used > 0)
        ReadInt(archive);
    // A used count of 4 means 3 references; the test for 0 keeps an empty list from giving -1.
    const int32_t references = used > 0 ? used - 1 : 0;
    if (ULONGLONG(references) > archive.GetBytesLeft() / kReferenceBytes)
        ThrowDamaged(archive);
    // Even a record with 0 slots gets some, since slot 0 is filled on the next line.
    SetSlotCount(slots > 0 ? slots : kSlotGrowth);
    m_objects[0] = CQELObject::GetAt(0);
    // Moves on for non-zero references alone, which closes gaps: stored 5, 0, 7 fill slots 1 and 2
    // and give a used count of 3.
    int next = 1;
    for (int32_t i = 0; i < references; ++i) {
        const int32_t stored = ReadInt(archive);
        if (stored != 0)
            m_objects[next++] = LookUpObject(stored);
    }
    m_usedCount = next;

    const int32_t imageIndex = ReadInt(archive);
    m_backgroundImage = nullptr;
    if (m_backgroundKind >= kFirstImageKind && m_backgroundKind <= kLastImageKind)
        m_backgroundImage =
            LookUpShifted<CImage>(&CImage::GetAt, imageIndex, GetLoadOffset(kRegistryImages));
    if (version >= kPageScrollObjectFrom)
        m_scrollObject = LookUpObject(ReadInt(archive));
    archive >> m_currentObject;
    // Tested against the count after gaps were closed, not the stored one; an index outside it
    // selects slot 0.
    if (m_currentObject < 0 || m_currentObject >= m_usedCount)
        m_currentObject = 0;

    if (version >= kPageHeaderCodeFrom) {
        const int32_t stored = ReadInt(archive);
        CQELGeometry* geometry = ResolveStoredIndex<CQELGeometry>(stored, kRegistryGeometries);
        const SceneContentHooks& hooks = GetSceneContentHooks();
        m_headerCode = geometry ? geometry->AsText() : nullptr;
        if (m_headerCode && hooks.setPlacement)
            hooks.setPlacement(m_headerCode, kPlacementInHeader);
        archive >> m_pageFlags;
        ReadTextInto(archive, [this](const char* text) { SetPassword(text); });
        ReadTextInto(archive, [this](const char* text) { SetPasswordFailLink(text); });
        ReadInt(archive); // the title anchor's index
    }
    auto readExtension = [&archive](char* extension) {
        std::unique_ptr<char[]> text = ReadCountedText(archive);
        // strncpy writes no zero when the text fills the whole length, hence the next line. The
        // array passed in needs kMaxExtensionLength + 1 bytes.
        std::strncpy(extension, text ? text.get() : "", kMaxExtensionLength);
        extension[kMaxExtensionLength] = '\0';
    };
    if (version >= kPageHtmlExtensionFrom ||
        (version >= kPageOldHtmlExtensionFrom && version < kPageHeaderCodeFrom))
        readExtension(m_htmlExtension);
    if (version >= kPageSvgExtensionFrom)
        readExtension(m_svgExtension);
    if (version >= kPageExtraValuesFrom) {
        archive >> m_extraA >> m_extraB;
        // Write stores 0 here. A record with more bytes is still accepted: they are skipped, so
        // that the next record starts at the right place.
        const int32_t extra = ReadInt(archive);
        if (extra < 0)
            ThrowDamaged(archive);
        CheckBytesLeft(archive, ULONGLONG(extra));
        SkipBytes(archive, ULONGLONG(extra));
    }
    return 0;
}

// ---- The section and the passes after a load --------------------------------------

int SerializeSceneList(CArchive& archive, BOOL storing, int version, DWORD) {
    return storing ? WriteSection(archive, version) : ReadSection(archive, version);
}

// Works in two passes. With a count of 4 and stored positions 2, 2 and 9 for pages 1 to 3, page 1
// takes position 2, page 2 is refused and gets 1, and page 3 is refused and gets 3.
void RebuildPageOrder(int) {
    const int count = CQELScene::GetCount();
    // The scratch page takes no part: the order is made of the stored
    // positions of the real pages alone.
    for (int position = 0; position < CQELScene::kTableSize; ++position)
        SetSceneOrderEntry(position, nullptr);
    // Refused pages wait until the first pass is over, so that none of them takes a position that
    // a later page rightly holds.
    std::vector<CQELScene*> refused;
    for (int i = 1; i < count; ++i) {
        CQELScene* page = CQELScene::GetAt(i);
        const int position = page->GetOrderPosition();
        if (position < 0 || position >= count || GetScene(position)) {
            refused.push_back(page);
            continue;
        }
        SetSceneOrderEntry(position, page);
    }
    // Pages past the end, those whose position was taken and those whose
    // position is negative (a damaged record) fill the free positions from 1
    // upward in storage order: no page of the file is lost, and a page whose
    // one record was damaged takes back its place among the others.
    for (CQELScene* page : refused) {
        page->SetOrderPosition(kSceneOrderRefused);
        // There are count - 1 pages and as many positions from 1 upward, so a free one is found
        // for each refused page.
        for (int free = 1; free < count; ++free) {
            if (!GetScene(free)) {
                page->SetOrderPosition(free);
                SetSceneOrderEntry(free, page);
                page->SetOrderRepaired(true);
                break;
            }
        }
    }
}

void ResolveLegacyRefreshTargets() {
    // A page object of the oldest files carries no page of the project: the
    // page the archive built for it is dropped, and whoever redirected to it
    // has no refresh target (the destructor clears it).
    std::vector<CQELScene*> pages;
    std::vector<CImage*> images;
    // Swapping empties the shared lists before anything is deleted, which makes a repeated call
    // harmless.
    pages.swap(Legacy().pages);
    images.swap(Legacy().images);
    for (CQELScene* page : pages)
        if (IsPageInTable(page))
            delete page;
    for (CImage* image : images)
        if (IsImageInTable(image))
            delete image;
}

void FixSceneRefreshTargets(int) {
    const int shift = CQELMain::GetLoadOffset(kRegistryPages);
    // Pages up to the shift were there before this load and keep their targets. For a page of this
    // load, stored target 3 with a shift of 10 becomes page 13.
    for (int i = shift + 1; i < CQELScene::GetCount(); ++i) {
        CQELScene* page = CQELScene::GetAt(i);
        const int32_t stored = page->GetStoredRefreshTarget();
        if (stored != 0)
            page->SetRefreshTarget(LookUpShifted<CQELScene>(&CQELScene::GetAt, stored, shift));
    }
}
