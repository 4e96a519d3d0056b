/*
 * Keeps every live link target in one registry and handles the targets' section of the project
 * file. Constructors insert and the destructor removes, so lookup, count and bulk deletion go
 * straight to that registry. Page names come through one installed function pointer; until it is
 * set, page targets get no name. Targets themselves are not stored: saving writes a zero count,
 * and loading steps over the entries it finds.
 */
#include "model/components/QELAnchor.h"

#include "model/core/ProjectFormat.h"
#include "model/core/RecordIO.h"
#include "model/core/Registry.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CQELAnchor, CQELMain)

namespace {

// The target array grows and shrinks by one entry per target.
constexpr int kRegistryGrowth = 1;
constexpr const char* kNewTargetAddress = "www.";
// Files of this version and earlier have no link-target section data.

CQELRegistry<CQELAnchor>& Registry() {
    // A target's name is its text, which is never looked up.
    static CQELRegistry<CQELAnchor> registry(kRegistryGrowth,
                                             CQELRegistry<CQELAnchor>::kScannedNames);
    return registry;
}

CQELAnchor::PageNameFunction& PageNameOf() {
    static CQELAnchor::PageNameFunction function = nullptr;
    return function;
}

const char* NameOfPage(const CQELScene* page) {
    CQELAnchor::PageNameFunction function = PageNameOf();
    if (!page || !function)
        return nullptr;
    return function(page);
}

void SkipString(CArchive& archive) {
    int32_t length = 0;
    archive >> length;
    // The sign is tested before the cast, because -1 would become a huge unsigned length.
    if (length < 0 || ULONGLONG(length) > archive.GetBytesLeft())
        ThrowDamaged(archive);
    SkipBytes(archive, ULONGLONG(length));
}

} // namespace

CQELAnchor::CQELAnchor() : m_url(kNewTargetAddress), m_hasURL(true) {
    Registry().Insert(this);
}

// The delegated constructor has already registered the target with the starting address, which
// stays. The text takes the page's name once, while GetPageName asks again on each call.
CQELAnchor::CQELAnchor(CQELScene* page) : CQELAnchor() {
    m_kind = kPageTarget;
    m_page = page;
    SetText(NameOfPage(page));
}

CQELAnchor::~CQELAnchor() {
    SetText(nullptr);
    SetURL(nullptr);
    Registry().Remove(this);
    m_typeWord = 0;
}

CQELAnchor* CQELAnchor::GetAt(int index) {
    return Registry().GetAt(index);
}

int CQELAnchor::GetCount() {
    return Registry().GetCount();
}

void CQELAnchor::DeleteAll() {
    Registry().DeleteAll();
}

void CQELAnchor::ResetForTests() {
    Registry().ResetCounters();
    ResetURLHistoryForTests();
}

void CQELAnchor::SetText(const char* text) {
    // The flag keeps null apart from an empty text: GetText returns null for the first and "" for
    // the second.
    m_hasText = text != nullptr;
    m_text = text;
}

void CQELAnchor::SetURL(const char* text) {
    m_hasURL = text != nullptr;
    m_url = text;
}

CQELScene* CQELAnchor::GetPage() const {
    return m_kind == kPageTarget ? m_page : nullptr;
}

const char* CQELAnchor::GetPageName() const {
    if (m_kind != kPageTarget)
        return nullptr;
    return NameOfPage(m_page);
}

void CQELAnchor::Copy(const CQELAnchor& other) {
    if (&other == this)
        return;
    SetURL(other.GetURL());
    // Taken whatever the kinds are; GetPage shows it only while this target's own kind is
    // kPageTarget.
    m_page = other.m_page;
    m_spareWord = other.m_spareWord;
    SetText(other.GetText());
}

bool CQELAnchor::IsPageNameOfInstalled() {
    return PageNameOf() != nullptr;
}

void CQELAnchor::InstallPageNameOf(PageNameFunction function) {
    PageNameOf() = function;
}

int CQELAnchor::SerializeList(CArchive& archive, BOOL storing, int version, DWORD) {
    if (storing) {
        archive << int32_t(0);
        return 0;
    }
    if (version <= kLinkTargetLastVersionWithoutTargets)
        return 0;
    int32_t count = 0;
    archive >> count;
    // Each entry holds at least its two length words.
    constexpr ULONGLONG kSmallestEntry = 2 * sizeof(int32_t);
    // Dividing avoids an overflowing product: with 20 bytes left, 20 / 8 allows 2 entries, so a
    // count of 3 is damage.
    if (count < 0 || ULONGLONG(count) > archive.GetBytesLeft() / kSmallestEntry)
        ThrowDamaged(archive);
    for (int32_t i = 0; i < count; ++i) {
        SkipString(archive);
        SkipString(archive);
    }
    return 0;
}

// The project reset deletes every target.
void CQELAnchor::InstallModelHooks() {
    InstallDeleteAll(kRegistryAnchors, &CQELAnchor::DeleteAll);
    InstallCounterReset(kRegistryAnchors, &CQELAnchor::ResetForTests);
}
