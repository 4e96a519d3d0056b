#include "model/geometry/QELGeometry.h"

#include "model/components/QELAction.h"
#include "model/components/QELEvent.h"
#include "model/core/TextHelpers.h"
#include "model/geometry/GeometryList.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/base/PointerSet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

IMPLEMENT_SERIAL(CQELGeometry, CQELMain, 0)

namespace {

// A project reset restarts the names at geo0: the first construction bumps
// the counter to 0.
constexpr int kResetNameCounter = -1;
// The base that draws its number from the name counter; a new geometry is
// named the base and the counter's number.
constexpr const char* kCounterNameBase = "geo";
// Names keep one byte of the record's 48 for the terminator.
constexpr int kMaxStoredNameLength = CQELGeometry::kMaxNameLength - 1;

int s_nameCounter = kResetNameCounter;
int s_constructionCount = 0;
bool s_loading = false;

void ResetGeometryCounters() {
    s_nameCounter = kResetNameCounter;
    s_constructionCount = 0;
    s_loading = false;
    CQELGeometry::Registry().ResetCounters();
}

// Copies at most `limit` characters of the text into a name field.
void CopyName(char* field, const char* text, int limit) {
    int length = 0;
    while (text && length < limit && text[length])
        ++length;
    std::memcpy(field, text ? text : "", size_t(length));
    field[length] = '\0';
}

// The picture settings of a new geometry come from the project's settings;
// bit 28 of a format setting switches that media's option off.
void TakeProjectPictureSettings(DWORD& mainWord, DWORD& mobileWord, int32_t& quality,
                                int32_t& mainOption, int32_t& mobileOption) {
    const DWORD mainSetting = CQELMain::GetImageFormat();
    const DWORD mobileSetting = CQELMain::GetMobileImageFormat();
    mainWord = mainSetting & ~CQELGeometry::kFormatKeep;
    mobileWord = mobileSetting & ~CQELGeometry::kFormatKeep;
    quality = CQELMain::GetCompression();
    mainOption = (mainSetting & CQELGeometry::kFormatMediaOptionOff) ? 0 : 1;
    mobileOption = (mobileSetting & CQELGeometry::kFormatMediaOptionOff) ? 0 : 1;
}

int CountMemberUses(const CQELGeometry* geometry) {
    int count = 0;
    for (int i = 0; i < CQELGeometry::GetCount(); ++i) {
        const CQELGeometry* holder = CQELGeometry::GetAt(i);
        if (holder)
            count += holder->CountGeometryUses(geometry);
    }
    return count;
}

// Larger coordinate plus twice the stroke minus the smaller one, in 64 bits
// so that damaged boxes cannot overflow.
long long StrokedExtent(LONG first, LONG second, int32_t strokeWidth) {
    const long long low = first < second ? first : second;
    const long long high = first < second ? second : first;
    return high + 2LL * strokeWidth - low;
}

} // namespace

// ---- Construction --------------------------------------------------------

CQELGeometry::CQELGeometry() {
    // Named before it joins the table, so that the table files it once.
    char name[kNameSize];
    FormatNumberedName(name, sizeof name, kCounterNameBase, BumpNameCounter());
    CopyName(m_name, name, kMaxStoredNameLength);
    // A geometry made for a record mostly takes the record's name next, and
    // is filed under that one; the records of a few kinds hold no name and
    // keep this one.
    if (s_loading) {
        Registry().InsertUnfiled(this);
    } else {
        Registry().Insert(this);
        MakeNameUnique(name);
    }
    ++s_constructionCount;
    TakeProjectPictureSettings(m_formatWordMain, m_formatWordMobile, m_mainQuality,
                               m_mediaOptionMain, m_mediaOptionMobile);
    m_motion.SetSize(0, kMotionGrowth);
}

CQELGeometry::CQELGeometry(const CQELGeometry* other) {
    Registry().Insert(this);
    ++s_constructionCount;
    m_motion.SetSize(0, kMotionGrowth);
    if (!other) {
        // Nothing to copy: a geometry with the defaults of a new one.
        char name[kNameSize];
        FormatNumberedName(name, sizeof name, kCounterNameBase, BumpNameCounter());
        MakeNameUnique(name);
        TakeProjectPictureSettings(m_formatWordMain, m_formatWordMobile, m_mainQuality,
                                   m_mediaOptionMain, m_mediaOptionMobile);
        return;
    }
    MakeNameUnique(other->GetName());
    m_kind = kKindPlain;
    m_publishedSizeGiven = 0;
    CopyBaseValues(*other);
}

CQELGeometry::~CQELGeometry() {
    if (!m_outOfTable)
        Registry().Remove(this);
    // In a reset of the whole project the actions and behaviours go next
    // without reading the shapes they name.
    if (!CQELMain::IsResetting()) {
        CQELAction::DetachGeometry(this);
        CQELEvent::DetachGeometry(this);
    }
    for (int i = 0; !m_unusedByObjects && i < CQELObject::GetCount(); ++i) {
        CQELObject* object = CQELObject::GetAt(i);
        if (!object || object->GetGeometry() != this)
            continue;
        CQELAction::DetachObject(object);
        object->SetGeometry(nullptr);
    }
    m_itemLists.reset();
    if (s_nameCounter >= 0)
        --s_nameCounter;
}

// ---- Table and names ------------------------------------------------------

void CQELGeometry::LeaveTable() {
    if (m_outOfTable || Registry().GetAt(m_index) != this)
        return;
    Registry().Remove(this);
    m_outOfTable = true;
    m_unusedByObjects = true;
    m_index = -1;
}

constinit ProcessLifetime<CQELRegistry<CQELGeometry>> CQELGeometry::s_registry{kRegistryGrowth};

int CQELGeometry::FindOtherByName(const char* name, const CQELGeometry* geometry) {
    if (!name)
        return -1;
    const CQELGeometry* other = Registry().FindOther(name, geometry);
    return other ? other->GetRegistryIndex() : -1;
}

void CQELGeometry::DeleteAll() {
    Registry().DeleteAll();
    s_constructionCount = 0;
    s_nameCounter = kResetNameCounter;
}

int CQELGeometry::GetNameCounter() {
    return s_nameCounter;
}

int CQELGeometry::BumpNameCounter() {
    ++s_nameCounter;
    if (s_nameCounter > kMaxNameCounter)
        s_nameCounter = 0;
    return s_nameCounter;
}

bool CQELGeometry::IsLoading() {
    return s_loading;
}

void CQELGeometry::SetLoading(bool loading) {
    s_loading = loading;
}

int CQELGeometry::SetName(const char* name) {
    char cleaned[kMaxNameLength + 1] = {};
    if (name && std::strcmp(name, kPlainTypeName) == 0)
        CopyName(cleaned, name, kMaxNameLength);
    else
        MakeSafeIdentifier(cleaned, name, kMaxNameLength);
    if (!cleaned[0])
        return -1;
    cleaned[kMaxSetNameLength] = '\0';
    const int other = FindOtherByName(cleaned, this);
    if (other >= 0)
        return other;
    CopyName(m_name, cleaned, kMaxSetNameLength);
    Registry().NameChanged(this);
    return 0;
}

const char* CQELGeometry::MakeNameUnique(const char* text) {
    char base[kMaxNameLength + 1];
    CopyName(base, text, kMaxNameLength);
    if (s_loading) {
        CopyName(m_name, base, kMaxStoredNameLength);
        Registry().NameChanged(this);
        return m_name;
    }
    int length = int(std::strlen(base));
    int number = 1;
    const bool hadNumber = SplitTrailingNumber(base, length, number) != FALSE;
    const bool counterBase = std::strcmp(base, kCounterNameBase) == 0;
    if (counterBase) {
        number = s_nameCounter < 0 ? 0 : s_nameCounter;
    } else if (!hadNumber && FindOtherByName(base, this) < 0) {
        // Cut to what the record keeps, so that the name survives a save.
        CopyName(m_name, base, kMaxStoredNameLength);
        Registry().NameChanged(this);
        return m_name;
    }

    // 64 bits: a stored number near the top of int may still be counted up.
    long long candidateNumber = number;
    char candidate[kNameSize] = {};
    for (int tries = 0; tries < kMaxNameNumber; ++tries) {
        char digits[24];
        const int digitLength = std::snprintf(digits, sizeof digits, "%lld", candidateNumber);
        int baseLength = int(std::strlen(base));
        if (baseLength + digitLength >= kMaxNameLength)
            baseLength = kMaxNameLength - 1 - digitLength;
        std::snprintf(candidate, sizeof candidate, "%.*s%s", baseLength, base, digits);
        if (FindOtherByName(candidate, this) < 0)
            break;
        ++candidateNumber;
        if (s_nameCounter >= kMaxNameNumber)
            s_nameCounter = 0;
    }
    if (counterBase && s_nameCounter < candidateNumber)
        s_nameCounter = int(candidateNumber + 1);
    CopyName(m_name, candidate, kMaxStoredNameLength);
    Registry().NameChanged(this);
    return m_name;
}

bool CQELGeometry::IsContainer() const {
    return GeometryKindHasTrait(m_kind, kGeometryTraitContainer);
}

bool CQELGeometry::IsGroup() const {
    return GeometryKindHasTrait(m_kind, kGeometryTraitGroup);
}

int CQELGeometry::CountReferences() const {
    int count = CQELAction::CountGeometryUsers(this) + CQELEvent::CountGeometryUsers(this) +
                ::CountGeometryUsers(this);
    if (IsPageHeaderCode(this))
        ++count;
    count += CountMemberUses(this);
    const GeometryKindEntry* entry = FindGeometryKind(m_kind);
    if (entry && entry->countUses)
        count += entry->countUses(*this);
    return count;
}

BOOL CQELGeometry::IsImageWithFlag(const CQELGeometry* geometry) {
    if (!geometry)
        return FALSE;
    return geometry->m_kind == kKindImage && (geometry->m_enhancementFlags & kEnhancementOn);
}

// ---- Copy -----------------------------------------------------------------

void CQELGeometry::CopyBaseValues(const CQELGeometry& other) {
    if (&other == this)
        return;
    m_box = other.m_box;
    m_width = other.m_width;
    m_height = other.m_height;
    m_centerX = other.m_centerX;
    m_centerY = other.m_centerY;
    m_open = other.m_open;
    m_spareWord = other.m_spareWord;
    std::memcpy(m_strokeColor, other.m_strokeColor, sizeof m_strokeColor);
    m_brightnessLevels = other.m_brightnessLevels;
    m_contrastLevels = other.m_contrastLevels;
    m_enhancementFlags = other.m_enhancementFlags;
    m_strokeStyle = other.m_strokeStyle;
    m_strokeWidth = other.m_strokeWidth;
    m_formatWordMain = other.m_formatWordMain;
    m_formatWordMobile = other.m_formatWordMobile;
    m_mainQuality = other.m_mainQuality;
    m_mediaOptionMain = other.m_mediaOptionMain;
    m_mediaOptionMobile = other.m_mediaOptionMobile;
    CopyMotionList(other);
    m_trailerWords[0] = other.m_trailerWords[0];
    m_trailerWords[1] = other.m_trailerWords[1];
    m_transformFlags = other.m_transformFlags;
    if (!other.m_itemLists)
        m_itemLists.reset();
    else if (&other != this)
        ItemsForWrite() = other.Items();
    if (!other.m_rare)
        m_rare.reset();
    else if (&other != this)
        RareForWrite() = other.Rare();
}

void CQELGeometry::CopyFrom(const CQELGeometry& other) {
    CopyBaseValues(other);
    RecalcBounds();
}

const char* CQELGeometry::GetTypeName() const {
    return kPlainTypeName;
}

// ---- Table functions --------------------------------------------------------

int GetGeometryIndex(const CQELGeometry* geometry) {
    if (!geometry)
        return 0;
    const int index = geometry->GetRegistryIndex();
    return CQELGeometry::GetAt(index) == geometry ? index : 0;
}

int DeleteUnusedGeometries() {
    int deleted = 0;
    for (int i = CQELGeometry::GetCount() - 1; i >= 1; --i) {
        CQELGeometry* geometry = CQELGeometry::GetAt(i);
        if (geometry && geometry->CountReferences() == 0) {
            delete geometry;
            ++deleted;
        }
    }
    return deleted;
}

int CountUnusedGeometries() {
    // An object's own geometry and its enclosing group each count as a use,
    // so those are in use without the full count, which walks every object,
    // geometry, action and behaviour of the project for each geometry.
    PointerSet<const CQELGeometry*> objectUsed;
    objectUsed.reserve(size_t(std::max(CQELObject::GetCount(), 0)) * 2);
    for (int i = 1; i < CQELObject::GetCount(); ++i) {
        if (const CQELObject* object = CQELObject::GetAt(i)) {
            objectUsed.insert(object->GetGeometry());
            objectUsed.insert(object->GetEnclosingGroup());
        }
    }
    int unused = 0;
    for (int i = CQELGeometry::GetCount() - 1; i >= 1; --i) {
        const CQELGeometry* geometry = CQELGeometry::GetAt(i);
        if (geometry && !objectUsed.contains(geometry) && geometry->CountReferences() == 0)
            ++unused;
    }
    return unused;
}

int FixThinGeometries(int limit) {
    int changed = 0;
    for (int i = 1; i < CQELGeometry::GetCount(); ++i) {
        CQELGeometry* geometry = CQELGeometry::GetAt(i);
        if (!geometry)
            continue;
        const RECT& box = geometry->GetBoundRect();
        const int32_t stroke = geometry->GetStrokeWidth();
        if (StrokedExtent(box.left, box.right, stroke) >= limit &&
            StrokedExtent(box.top, box.bottom, stroke) >= limit)
            continue;
        geometry->SetStrokeWidth(limit);
        ++changed;
    }
    return changed;
}

// The project reset deletes every geometry.
void CQELGeometry::InstallModelHooks() {
    CQELMain::InstallDeleteAll(kRegistryGeometries, &CQELGeometry::DeleteAll);
    CQELMain::InstallCounterReset(kRegistryGeometries, &ResetGeometryCounters);
}
