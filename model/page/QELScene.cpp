// The page class and its two tables: construction into the page table,
// destruction out of both tables, the lookups by storage index, order
// position, name and page link, the master page, the page texts and the
// header code.
#include "model/page/QELScene.h"

#include "model/components/QELAnchor.h"
#include "model/components/QELEvent.h"
#include "model/core/FontStyle.h"
#include "model/core/TextHelpers.h"
#include "model/object/QELObject.h"
#include "model/page/SceneImages.h"
#include "model/page/SceneRecord.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/UserInterface.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

IMPLEMENT_SERIAL(CQELScene, CQELMain, 0)

namespace {

// Pages 1 .. filedThrough by name, each name under the first page in
// storage order that holds it; the pages after them are compared one by one.
struct LoadedPageNames {
    // The transparent hash, together with equal_to<>, lets the map be searched with a string_view
    // without building a std::string for each lookup.
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>()(name);
        }
    };
    // The key is a copy of the name the page had when it was filed, and the pages are not owned.
    std::unordered_map<std::string, CQELScene*, Hash, std::equal_to<>> first;
    // The highest storage index filed so far. 0 means none, because page 0 is left out of the
    // index.
    int filedThrough = 0;
};

// The first `count` entries of `pages` are in storage order, and a page's m_storageIndex is its
// place there. `order` is a separate sequence with m_orderPosition as its counterpart; it may hold
// gaps, since entries can be set one by one. Slot 0 holds the scratch page, which is why many
// loops start at 1.
struct PageTables {
    CQELScene* pages[CQELScene::kTableSize] = {};
    CQELScene* order[CQELScene::kTableSize] = {};
    int count = 0;
    int currentIndex = 0;
    // Goes up with each listed page that is constructed and does not go down when a page is
    // destroyed.
    int nextPageNumber = 0;
    bool useAnchorNames = false;
    // Set only while an owning ScenesByNameWhileLoading exists; null means lookups compare the
    // pages one by one.
    LoadedPageNames* loadedNames = nullptr;
};

// Function-local so that pages built from static initialisers elsewhere find
// the tables constructed.
PageTables& Tables() {
    static PageTables tables;
    return tables;
}

// A thread that publishes pages beside the main one keeps a current page of
// its own; every other thread shares the table's.
thread_local bool t_ownCurrentPage = false;
thread_local int t_currentPage = 0;

// Returns a reference, so reads and writes alike go to the calling thread's own index or to the
// shared one.
int& CurrentIndex() {
    return t_ownCurrentPage ? t_currentPage : Tables().currentIndex;
}

SceneContentHooks& ContentHooks() {
    static SceneContentHooks hooks;
    return hooks;
}

const char* NameOfPage(const CQELScene* page) {
    return page->GetName();
}

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr POINT kDefaultGradientPoints[2] = {{0, 0}, {40, 0}};
constexpr RECT kDefaultReservedRect = {0, 0, 100, 100};
constexpr const char* kEmptyText = "";
// Page links: "page://" then four digits, a colon and the name.
constexpr size_t kPageLinkPrefixLength = 7;
constexpr size_t kPageLinkNumberLength = 4;
constexpr size_t kPageLinkNameOffset = kPageLinkPrefixLength + kPageLinkNumberLength + 1;
constexpr size_t kPageLinkNameLength = 51;
// Pseudo page indices relative to the current page.
constexpr int kPseudoFirst = -1;
constexpr int kPseudoPrevious = -2;
constexpr int kPseudoNext = -3;
constexpr int kPseudoLast = -4;

void FreeText(char*& field) {
    delete[] field;
    field = nullptr;
}

void InstallPageHooks() {
    CQELMain::InstallLayoutPasses(&PrepareCurrentSceneLayoutA, &PrepareCurrentSceneLayoutB);
    CQELAnchor::InstallPageNameOf(&NameOfPage);
}

// Program-start state, hooks included: a test may have replaced them.
void ResetCountersForTests() {
    // The pages, their order and the count stay as they are; this resets just the numbers and
    // switches around them.
    PageTables& tables = Tables();
    tables.nextPageNumber = 0;
    tables.currentIndex = 0;
    tables.useAnchorNames = false;
    SetDrawScratchPage(FALSE);
    InstallPageHooks();
}

// The pseudo pages of links: first, previous, next and last page of the page
// order, relative to an order position.
} // namespace

// ---- Construction and destruction -------------------------------------------

CQELScene::CQELScene() : m_characterStyle(std::make_unique<CFontStyle>()) {
    PageTables& tables = Tables();
    // Checked before the page enters a table: the destructor does not run for a constructor that
    // throws, so nothing would take the entry out again.
    if (tables.count >= kTableSize)
        AfxThrowMemoryException();
    m_objects.SetSize(kInitialSlots);
    m_gradientColors.SetSize(m_gradientCount);
    m_gradientPoints.SetSize(m_gradientCount);
    // kDefaultGradientPoints has two entries, so the gradient count must not exceed 2 when this
    // loop runs.
    for (int i = 0; i < m_gradientCount; ++i) {
        m_gradientColors[i] = kWhite;
        m_gradientPoints[i] = kDefaultGradientPoints[i];
    }

    m_storageIndex = tables.count;
    tables.pages[tables.count++] = this;
    // The count already includes this page: 1 is the scratch page in slot 0, 2 the first real
    // page, and from 3 on the base name is used. Names from the second page on then go through
    // MakeUniqueName.
    const char* name = tables.count == 1   ? kScratchName
                       : tables.count == 2 ? kFirstPageName
                                           : kNameBase;
    std::strcpy(m_name, name);
    if (tables.count >= 2)
        MakeUniqueName(name);
    ++tables.nextPageNumber;

    std::strcpy(m_htmlExtension, kDefaultHtmlExtension);
    std::strcpy(m_svgExtension, kDefaultSvgExtension);
    ResetFrameset();
    m_refreshURL = CopyText(kDefaultRefreshURL);
    m_keywords = CopyText(kEmptyText);
    m_copyright = CopyText(kEmptyText);
    m_pageRect = GetViewRect();
    m_drawRect = m_pageRect;
    // MakeCurrent hands m_pageRect to the mapping, so the rectangle has to be set before it.
    MakeCurrent();

    m_titleAnchor = new CQELAnchor(this);
    m_pageFlags = kDefaultPageFlags;
    m_password = CopyText(kEmptyText);
    m_passwordFailLink = CopyText(kEmptyText);
    // A new page takes the same number in both tables, which puts it at the end of the order as
    // long as that table has no gaps.
    m_orderPosition = m_storageIndex;
    tables.order[m_storageIndex] = this;
    m_extraA = -1;
    m_extraB = 0;
}

// Builds a page outside both tables: it takes no page number, does not become current and gets the
// scratch name without a check for duplicates. Storage index 0 is only nominal here, so m_unlisted
// is what keeps the destructor from touching the tables or the current index. Defaults added to
// the ordinary constructor usually belong here as well.
CQELScene::CQELScene(Unlisted) : m_characterStyle(std::make_unique<CFontStyle>()) {
    m_unlisted = true;
    m_objects.SetSize(kInitialSlots);
    m_gradientColors.SetSize(m_gradientCount);
    m_gradientPoints.SetSize(m_gradientCount);
    for (int i = 0; i < m_gradientCount; ++i) {
        m_gradientColors[i] = kWhite;
        m_gradientPoints[i] = kDefaultGradientPoints[i];
    }
    m_storageIndex = 0;
    m_orderPosition = -1;
    std::strcpy(m_name, kScratchName);
    std::strcpy(m_htmlExtension, kDefaultHtmlExtension);
    std::strcpy(m_svgExtension, kDefaultSvgExtension);
    ResetFrameset();
    m_refreshURL = CopyText(kDefaultRefreshURL);
    m_keywords = CopyText(kEmptyText);
    m_copyright = CopyText(kEmptyText);
    m_pageRect = GetViewRect();
    m_drawRect = m_pageRect;
    m_titleAnchor = new CQELAnchor(this);
    m_pageFlags = kDefaultPageFlags;
    m_password = CopyText(kEmptyText);
    m_passwordFailLink = CopyText(kEmptyText);
    m_extraA = -1;
    m_extraB = 0;
}

// The base is built by its default constructor, so nothing of the source's base part is copied by
// it. The copy enters the tables as a new page at the end, under a name derived from the source's,
// and becomes the current page.
CQELScene::CQELScene(const CQELScene& source)
    : CQELMain(), m_characterStyle(std::make_unique<CFontStyle>()) {
    PageTables& tables = Tables();
    if (tables.count >= kTableSize)
        AfxThrowMemoryException();
    m_objects.SetSize(kInitialSlots);
    m_storageIndex = tables.count;
    tables.pages[tables.count++] = this;
    MakeUniqueName(source.m_name);
    ++tables.nextPageNumber;

    std::strcpy(m_htmlExtension, kDefaultHtmlExtension);
    std::strcpy(m_svgExtension, kDefaultSvgExtension);
    ResetFrameset();
    // Copies the pointer, not the text behind it; the destructor just clears this field and
    // deletes nothing through it.
    m_headerCode = source.m_headerCode;
    m_titleAnchor = new CQELAnchor(this);
    m_pageFlags = kDefaultPageFlags;
    m_password = CopyText(kEmptyText);
    m_passwordFailLink = CopyText(kEmptyText);
    m_styleOpen = 0;
    m_writeState = 0;
    // Runs after the defaults above are in place, and before MakeCurrent reads the page rectangle.
    CopyContentFrom(source, false, false);

    MakeCurrent();
    m_orderPosition = m_storageIndex;
    tables.order[m_storageIndex] = this;
    // Cleared after the content copy, so that copying the master page does not make a second
    // master.
    m_master = 0;
    m_layoutBlockA = RECT{0, 0, 0, 0};
    m_layoutBlockB = RECT{0, 0, 0, 0};
}

CQELScene::~CQELScene() {
    PageTables& tables = Tables();
    // True only when the table really holds this page in its recorded slot. An unlisted page has
    // index 0 and would otherwise be mistaken for a table entry.
    const bool registered = !m_unlisted && m_storageIndex >= 0 && m_storageIndex < tables.count &&
                            tables.pages[m_storageIndex] == this;
    // Lowered at once, so from here on the count is the number of pages that remain, while the
    // slots have not moved yet. With five pages and this one at 1, the count is now 4; the loop
    // over the other pages adds 1 back to reach slot 4, and the shift below moves slots 2 to 4
    // down and clears slot 4.
    if (registered)
        --tables.count;

    // In a reset of the whole project the pages go first, and the other
    // pages, the objects and the behaviours that name this one go after it
    // without reading the pages they name.
    const bool wholeProjectGoes = CQELMain::IsResetting();
    if (!wholeProjectGoes) {
        CQELEvent::DetachPage(this);
        ClearPageLinks(this);
    }
    for (int i = 0; !wholeProjectGoes && i < tables.count + (registered ? 1 : 0); ++i) {
        CQELScene* page = tables.pages[i];
        if (!page || page == this)
            continue;
        if (page->m_refreshTarget == this)
            page->m_refreshTarget = nullptr;
        // A frame must not keep showing a page that is gone.
        SceneFrameset& frameset = page->m_frameset;
        for (INT_PTR frame = 0; frame < frameset.framePages.GetSize(); ++frame)
            if (frameset.framePages[frame] == this)
                frameset.framePages[frame] = nullptr;
    }

    if (registered) {
        for (int j = m_storageIndex; j < tables.count; ++j) {
            tables.pages[j] = tables.pages[j + 1];
            tables.pages[j]->m_storageIndex = j;
        }
        tables.pages[tables.count] = nullptr;
        // The page leaves the order table wherever it stands there: a load
        // that failed half-way can leave a page's recorded position apart
        // from its entry, and the entry must not outlive the page. A page
        // that the order table does not hold leaves it alone.
        int position = m_orderPosition;
        if (position < 0 || position >= kTableSize || tables.order[position] != this)
            position = int(std::find(tables.order, tables.order + kTableSize, this) - tables.order);
        if (position < kTableSize) {
            // The whole table is shifted and not just `count` entries, because SetSceneOrderEntry
            // can fill positions beyond the count. Gaps move along with the pages.
            for (int p = position; p < kTableSize - 1; ++p) {
                tables.order[p] = tables.order[p + 1];
                if (tables.order[p])
                    tables.order[p]->m_orderPosition = p;
            }
            tables.order[kTableSize - 1] = nullptr;
        }
    }

    CImage* image = m_backgroundImage;
    // Cleared before the call, so that this page no longer names the image when
    // DeleteImageIfUnused runs.
    m_backgroundImage = nullptr;
    DeleteImageIfUnused(image);
    m_headerCode = nullptr;
    for (char** text : {&m_refreshURL, &m_description, &m_keywords, &m_metaName, &m_metaContent,
                        &m_copyright, &m_passwordFailLink, &m_password, &m_musicFile})
        FreeText(*text);

    // Steps back one place but not below 0: 3 becomes 2, while 1 and 0 both give 0. An unlisted
    // page did not become current when it was built, so it leaves the index alone.
    if (!m_unlisted)
        CurrentIndex() = CurrentIndex() - 1 > 0 ? CurrentIndex() - 1 : 0;
    m_usedCount = 0;
    delete m_titleAnchor;
    m_titleAnchor = nullptr;
}

// Puts the page's settings back to defaults while its name, title, frameset, master mark and
// places in both tables stay. It also makes the page current, and the result is 1 in every case.
int CQELScene::ResetContent() {
    m_headerCode = nullptr;
    m_usedCount = 0;
    m_currentObject = 0;
    m_scrollObject = nullptr;
    m_pageFlags = kDefaultPageFlags;
    m_refreshWord = 0;
    m_refreshTargetKind = 0;
    m_refreshTarget = nullptr;
    ReplaceText(m_refreshURL, kDefaultRefreshURL);
    ReplaceText(m_description, kEmptyText);
    ReplaceText(m_keywords, kEmptyText);
    // These three become null and not "", unlike the texts around them, so their readers must cope
    // with both.
    FreeText(m_metaName);
    FreeText(m_metaContent);
    FreeText(m_copyright);
    ReplaceText(m_passwordFailLink, kEmptyText);
    ReplaceText(m_password, kEmptyText);
    m_enterTransition = 0;
    m_exitTransition = 0;
    m_refreshDelay = kResetRefreshDelay;
    const BYTE link[3] = {0xFF, 0, 0};
    const BYTE visited[3] = {0x80, 0, 0x80};
    const BYTE active[3] = {0, 0, 0xFF};
    // The size comes from the target field, so the colour fields must not be larger than the three
    // bytes of the source arrays.
    std::memcpy(m_linkColor, link, sizeof m_linkColor);
    std::memcpy(m_visitedColor, visited, sizeof m_visitedColor);
    std::memcpy(m_activeColor, active, sizeof m_activeColor);
    m_hoverColor = kDefaultHoverColor;
    m_linkStyleFlags = 0;
    m_pageRect = GetViewRect();
    m_drawRect = m_pageRect;
    m_reservedRect = kDefaultReservedRect;
    m_backgroundKind = 2;
    // Set before the arrays are sized, since the page may have had another number of gradient
    // steps; the loop below relies on it being 2.
    m_gradientCount = 2;
    m_backgroundImage = nullptr;
    m_gradientColors.SetSize(m_gradientCount);
    m_gradientPoints.SetSize(m_gradientCount);
    for (int i = 0; i < m_gradientCount; ++i) {
        m_gradientColors[i] = kWhite;
        m_gradientPoints[i] = kDefaultGradientPoints[i];
    }
    m_backgroundSpare = 0;
    m_tilingFlags = 0;
    m_musicOn = 0;
    FreeText(m_musicFile);
    for (int32_t& setting : m_musicSettings)
        setting = 0;
    m_framesPerSecond = kResetFramesPerSecond;
    m_animationA = kDefaultAnimationA;
    m_animationB = kResetAnimationB;
    m_animationC = 0;
    MakeCurrent();
    return 1;
}

void CQELScene::MakeCurrent() {
    CurrentIndex() = m_storageIndex;
    SetMappingWindow(m_pageRect);
}

// Moves `page` into this page's slot and shifts the pages between up by one. With A B C D, this
// page B at 1 and `page` D at 3, the result is A D B C. Returns 1 when it moved the page and 0
// when it did nothing. The order table is not changed.
int CQELScene::MoveInPageTable(CQELScene* page) {
    PageTables& tables = Tables();
    if (!page || page == this)
        return 0;
    int from = page->m_storageIndex;
    // Kept in a local because the loop also moves this page and so changes its own m_storageIndex.
    int to = m_storageIndex;
    // Only a newer page moves in front of this one.
    if (from <= to || from >= tables.count || tables.pages[from] != page)
        return 0;
    for (int j = from; j > to; --j) {
        tables.pages[j] = tables.pages[j - 1];
        tables.pages[j]->m_storageIndex = j;
    }
    tables.pages[to] = page;
    page->m_storageIndex = to;
    return 1;
}

// ---- Page table ---------------------------------------------------------------

CQELScene* CQELScene::GetAt(int index) {
    const PageTables& tables = Tables();
    if (index < 0 || index >= tables.count)
        return nullptr;
    return tables.pages[index];
}

int CQELScene::GetCount() {
    return Tables().count;
}

// The pseudo indices are negative, so they cannot be confused with a storage index. First and last
// start at order position 1, past the scratch page: with the scratch page alone, both ask for
// position 1 and get null. An index outside the four gives null as well.
CQELScene* ResolvePageTarget(int position, int pseudoIndex) {
    switch (pseudoIndex) {
    case kPseudoFirst:
        return GetScene(1);
    case kPseudoPrevious:
        return GetPrevScene(position);
    case kPseudoNext:
        return GetNextScene(position);
    case kPseudoLast:
        return GetScene(CQELScene::GetCount() - 1 > 1 ? CQELScene::GetCount() - 1 : 1);
    default:
        return nullptr;
    }
}

CQELScene* GetScene(int position) {
    const PageTables& tables = Tables();
    if (position < 0 || position >= tables.count)
        return nullptr;
    // May be null even for a position in range, when that entry of the order table is empty.
    return tables.order[position];
}

CQELScene* GetNextScene(int position) {
    // Clamped to 1 and the last position: with four pages, position 3 stays at 3. When the scratch
    // page is the only one, last is 0 and the scratch page itself comes back.
    int next = position + 1 > 1 ? position + 1 : 1;
    int last = CQELScene::GetCount() - 1;
    return GetScene(next > last ? last : next);
}

CQELScene* GetPrevScene(int position) {
    // Position 1 stays at 1, so the scratch page is not reached from the first real page. A
    // position past the end, such as 9 with four pages, gives the last page.
    int previous = position - 1 > 1 ? position - 1 : 1;
    int last = CQELScene::GetCount() - 1;
    return GetScene(previous > last ? last : previous);
}

CQELScene* GetCurrentScene() {
    return CQELScene::GetAt(CurrentIndex());
}

int GetCurrentSceneIndex() {
    return CurrentIndex();
}

void SetCurrentSceneIndex(int index) {
    // The index is stored unchecked; GetCurrentScene gives null while it is out of range.
    CurrentIndex() = index;
}

void UseThreadCurrentScene(int index) {
    // Nothing sets this back, so the thread keeps its own index until it ends.
    t_ownCurrentPage = true;
    t_currentPage = index;
}

// Writes the entry alone: the page's m_orderPosition is not updated, so the caller must keep the
// two in step. The limit is the table's size and not the count, and null is allowed to leave a
// gap.
void SetSceneOrderEntry(int position, CQELScene* page) {
    if (position < 0 || position >= CQELScene::kTableSize)
        AfxThrowInvalidArgException();
    Tables().order[position] = page;
}

int GetNextPageNumber() {
    return Tables().nextPageNumber;
}

void SetNextPageNumber(int number) {
    Tables().nextPageNumber = number;
}

// Finds the first page in storage order with exactly this name, without the scratch page. Pages in
// the loading index have lower storage numbers than the ones compared afterwards, so a hit in the
// index is the first holder.
CQELScene* FindSceneByName(const char* name) {
    if (!name)
        return nullptr;
    const PageTables& tables = Tables();
    int first = 1;
    if (const LoadedPageNames* names = tables.loadedNames) {
        auto filed = names->first.find(std::string_view(name));
        if (filed != names->first.end())
            return filed->second;
        // With pages filed through 5, the comparison goes on at 6.
        first = std::max(first, names->filedThrough + 1);
    }
    for (int i = first; i < tables.count; ++i)
        if (std::strcmp(tables.pages[i]->GetName(), name) == 0)
            return tables.pages[i];
    return nullptr;
}

ScenesByNameWhileLoading::ScenesByNameWhileLoading() {
    PageTables& tables = Tables();
    // When such an object exists already, a nested one does not become the owner: its filing and
    // its destructor then do nothing, and the outer object's index stays in use.
    if (tables.loadedNames)
        return;
    tables.loadedNames = new LoadedPageNames;
    m_owner = true;
    FileFinishedPages();
}

ScenesByNameWhileLoading::~ScenesByNameWhileLoading() {
    if (!m_owner)
        return;
    PageTables& tables = Tables();
    delete tables.loadedNames;
    tables.loadedNames = nullptr;
}

// To be called again as more pages are finished. With 2 filed and a count of 6 it adds pages 3, 4
// and 5. A page should have its final name by then, because a filed page is not looked at again.
void ScenesByNameWhileLoading::FileFinishedPages() {
    PageTables& tables = Tables();
    if (!m_owner)
        return;
    LoadedPageNames& names = *tables.loadedNames;
    for (int i = std::max(names.filedThrough + 1, 1); i < tables.count; ++i)
        names.first.try_emplace(std::string(tables.pages[i]->GetName()), tables.pages[i]);
    names.filedThrough = std::max(names.filedThrough, tables.count - 1);
}

// Gives the lowest storage index of a page with this name other than the two passed over, or -1.
// The scratch page counts here, unlike in FindSceneByName. `name` must not be null.
int FindOtherSceneNamed(const char* name, int skipIndex, int selfIndex) {
    const PageTables& tables = Tables();
    auto other = [&](int i) { return i != skipIndex && i != selfIndex; };
    auto holds = [&](int i) { return std::strcmp(tables.pages[i]->GetName(), name) == 0; };
    const LoadedPageNames* names = tables.loadedNames;
    // The index answers for the filed pages only when neither page to pass
    // over is among them.
    const bool indexed = names && !(skipIndex >= 1 && skipIndex <= names->filedThrough) &&
                         !(selfIndex >= 1 && selfIndex <= names->filedThrough);
    // The index knows one holder per name. If pages 2 and 5 share a name and 2 is to be passed
    // over, it would hide page 5, so this case compares every page.
    if (!indexed) {
        for (int i = 0; i < tables.count; ++i)
            if (other(i) && holds(i))
                return i;
        return -1;
    }
    // The scratch page is not in the index, so it is compared by hand, and first, to keep the
    // lowest number winning.
    if (tables.count > 0 && other(0) && holds(0))
        return 0;
    auto filed = names->first.find(std::string_view(name));
    if (filed != names->first.end())
        return filed->second->GetRegistryIndex();
    for (int i = std::max(names->filedThrough + 1, 1); i < tables.count; ++i)
        if (other(i) && holds(i))
            return i;
    return -1;
}

// A negative index is a pseudo page relative to the current one. Otherwise the name outranks the
// number: for index 3 and "Shop", with "Shop" now at 5, page 5 comes back and `index` becomes 5.
// When no page has the name, page 3 is returned under whatever name it has and `index` stays. A
// null name means the number alone decides.
CQELScene* FindScene(int& index, const char* name) {
    const PageTables& tables = Tables();
    if (index < 0) {
        CQELScene* current = GetCurrentScene();
        if (!current)
            return nullptr;
        return ResolvePageTarget(current->GetOrderPosition(), index);
    }
    CQELScene* byIndex = index >= 1 && index < tables.count ? tables.pages[index] : nullptr;
    if (!name)
        return byIndex;
    if (byIndex && std::strcmp(byIndex->GetName(), name) == 0)
        return byIndex;
    for (int i = 0; i < tables.count; ++i) {
        if (std::strcmp(tables.pages[i]->GetName(), name) == 0) {
            index = i;
            return tables.pages[i];
        }
    }
    return byIndex;
}

CQELScene* FindSceneByPageLink(char* link, bool keepLink) {
    if (!link || std::strncmp(link, CQELScene::kPageLinkPrefix, kPageLinkPrefixLength) != 0)
        return nullptr;
    // atoi stops at the colon, and text without digits gives 0, which the range check refuses.
    int number = std::atoi(link + kPageLinkPrefixLength);
    if (number < 1 || number > CQELScene::kMaxPageLinkNumber)
        return nullptr;
    // A link cut short has no name; never read past its end.
    const size_t length = std::strlen(link);
    // Zeroed and one longer than the copy, so the name is terminated even when it is cut at 51
    // characters. A link without a name gives "" here and not null, so FindScene still looks for a
    // match before it falls back to the number.
    char name[kPageLinkNameLength + 1] = {};
    if (length > kPageLinkNameOffset)
        std::strncpy(name, link + kPageLinkNameOffset, kPageLinkNameLength);
    // A copy, so that a number changed by FindScene can be told from the one in the link.
    int index = number;
    CQELScene* page = FindScene(index, name);
    if (page && !keepLink && index != number && length >= kPageLinkNameOffset) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%04d",
                      index < CQELScene::kMaxPageLinkNumber ? index
                                                            : CQELScene::kMaxPageLinkNumber);
        std::memcpy(link + kPageLinkPrefixLength, digits, kPageLinkNumberLength);
        link[kPageLinkPrefixLength + kPageLinkNumberLength] = ':';
    }
    return page;
}

BOOL IsPageHeaderCode(const CQELGeometry* geometry) {
    const SceneContentHooks& hooks = ContentHooks();
    if (!geometry || !hooks.geometryOfText)
        return FALSE;
    const PageTables& tables = Tables();
    for (int i = 1; i < tables.count; ++i) {
        CQELText* text = tables.pages[i]->GetHeaderCode();
        if (text && hooks.geometryOfText(text) == geometry)
            return TRUE;
    }
    return FALSE;
}

void DeleteAllScenes() {
    // Runs while the pages still exist, since nothing is left to resolve a target to after the
    // loop.
    ResolveLegacyRefreshTargets();
    PageTables& tables = Tables();
    // From the back, so no later pages have to be shifted in the page table. The loop ends because
    // the destructor of a listed page lowers the count.
    while (tables.count > 0)
        delete tables.pages[tables.count - 1];
    tables.nextPageNumber = 0;
    tables.currentIndex = 0;
}

// A null `page` means that there shall be no master. Nothing is asked when no page is master yet,
// or when the request changes nothing; a refused question leaves the old master in place.
void SetMasterScene(CQELScene* page) {
    const PageTables& tables = Tables();
    CQELScene* master = nullptr;
    for (int i = 1; i < tables.count; ++i)
        if (tables.pages[i]->IsMaster())
            master = tables.pages[i];
    if (master == page)
        return;
    if (master) {
        CString question;
        if (page)
            question.Format("'%s' is currently the master page. Would you like to make '%s' the "
                            "master now?",
                            master->GetName(), page->GetName());
        else
            question.Format("'%s' is currently the master page. Would you like to have no master "
                            "page now?",
                            master->GetName());
        if (AfxMessageBox(question, MB_OKCANCEL) != IDOK)
            return;
        // The old mark goes before the new one is set, so there are not two masters in between.
        master->SetMaster(0);
    }
    if (page)
        page->SetMaster(1);
}

bool GetUseAnchorNames() {
    return Tables().useAnchorNames;
}

void SetUseAnchorNames(bool on) {
    Tables().useAnchorNames = on;
}

void InstallSceneContentHooks(const SceneContentHooks& hooks) {
    // Replaces the whole set at once. A pointer left null turns off what needs it: the header code
    // functions test a hook before they call it.
    ContentHooks() = hooks;
}

const SceneContentHooks& GetSceneContentHooks() {
    return ContentHooks();
}

// ---- Texts ------------------------------------------------------------------

void CQELScene::SetRefreshURL(const char* text) {
    ReplaceText(m_refreshURL, text);
}

void CQELScene::SetDescription(const char* text) {
    ReplaceText(m_description, text);
}

void CQELScene::SetKeywords(const char* text) {
    ReplaceText(m_keywords, text);
}

void CQELScene::SetCopyright(const char* text) {
    ReplaceText(m_copyright, text);
}

void CQELScene::SetMetaName(const char* text) {
    ReplaceText(m_metaName, text);
}

void CQELScene::SetMetaContent(const char* text) {
    ReplaceText(m_metaContent, text);
}

void CQELScene::SetPassword(const char* text) {
    ReplaceText(m_password, text);
}

void CQELScene::SetMusicFile(const char* text) {
    ReplaceText(m_musicFile, text);
}

void CQELScene::SetPasswordFailLink(const char* text) {
    // Null keeps the present link, whereas the setters above hand null on to ReplaceText.
    if (text)
        ReplaceText(m_passwordFailLink, text);
}

void CQELScene::SetTitle(const char* text) {
    if (m_titleAnchor)
        m_titleAnchor->SetText(text);
}

const char* CQELScene::GetTitle() const {
    return m_titleAnchor ? m_titleAnchor->GetText() : nullptr;
}

// ---- Header code --------------------------------------------------------------

CQELText* CQELScene::CreateHeaderCode(const char* text) {
    const SceneContentHooks& hooks = ContentHooks();
    if (!hooks.createHeaderCode)
        return nullptr;
    // Overwrites the field without looking at what it held; AppendHeaderCode therefore calls this
    // only for a page that has no header code yet.
    m_headerCode = hooks.createHeaderCode();
    if (m_headerCode && text && hooks.appendText)
        hooks.appendText(m_headerCode, text);
    return m_headerCode;
}

void CQELScene::AppendHeaderCode(const char* text) {
    if (!m_headerCode)
        CreateHeaderCode(nullptr);
    const SceneContentHooks& hooks = ContentHooks();
    if (m_headerCode && text && hooks.appendText)
        hooks.appendText(m_headerCode, text);
}

void CQELScene::SetHeaderCodeText(const char* text) {
    const SceneContentHooks& hooks = ContentHooks();
    if (!m_headerCode) {
        // For a page without header code, appending to a new one equals setting it. A null text
        // still creates an empty header code here.
        AppendHeaderCode(text);
        return;
    }
    if (hooks.setText)
        hooks.setText(m_headerCode, text);
}

const char* CQELScene::GetHeaderCodeText() const {
    const SceneContentHooks& hooks = ContentHooks();
    // Null can mean either that the page has no header code or that no hook can read it.
    if (!m_headerCode || !hooks.getText)
        return nullptr;
    return hooks.getText(m_headerCode);
}

void CQELScene::InstallModelHooks() {
    // CQELMain reaches the page functions through these pointers, so they have to be installed
    // before it is asked to delete or reset the pages.
    CQELMain::InstallDeleteAll(kRegistryPages, &DeleteAllScenes);
    CQELMain::InstallCounterReset(kRegistryPages, &ResetCountersForTests);
    InstallPageHooks();
}
