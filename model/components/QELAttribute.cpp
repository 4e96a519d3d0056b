#include "model/components/QELAttribute.h"

#include "imaging/Image.h"
#include "model/components/QELAction.h"
#include "model/components/QELEvent.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/page/SceneCandidates.h"
#include "model/page/SceneImages.h"
#include "platform/base/CString.h"
#include "platform/base/PointerSet.h"

#include <algorithm>
#include <cmath>
#include <cstring>

IMPLEMENT_DYNCREATE(CQELAttribute, CQELMain)

namespace {

constexpr const char* kNamePattern = "shd%d";
// Room the unique-name rule writes into: the longest name ever copied in,
// with its terminator.
constexpr size_t kUniqueNameWidth = CQELAttribute::kMaxNameLength + 1;

// The top byte of a colour word holds the transparency: 0x80DEDEDE >> 24 gives 128.
constexpr int kTransparencyShift = 24;

} // namespace

CQELRegistry<CQELAttribute>& CQELAttribute::Registry() {
    static CQELRegistry<CQELAttribute> registry(kRegistryGrowth);
    return registry;
}

// The shading joins the registry first, then gets its number and name; Init leaves the name alone,
// so it can run last.
CQELAttribute::CQELAttribute() {
    Registry().Insert(this);
    CString name;
    name.Format(kNamePattern, Registry().TakeCreationNumber());
    MakeUniqueName(name);
    Init();
}

// Copy does not take the name, so the new shading keeps its own generated one. A null source
// leaves the defaults.
CQELAttribute::CQELAttribute(const CQELAttribute* source) : CQELAttribute() {
    if (source)
        Copy(*source);
}

// The flag makes the destructor return at once and keeps SetName from notifying the registry,
// which does not know this object.
CQELAttribute::CQELAttribute(Unlisted) : m_unlisted(true) {
    Init();
}

thread_local const CQELAttribute* CQELAttribute::t_standInFor = nullptr;
thread_local CQELAttribute* CQELAttribute::t_standIn = nullptr;

std::unique_ptr<CQELAttribute> CQELAttribute::MakeStandIn(const CQELAttribute& source) {
    std::unique_ptr<CQELAttribute> standIn(new CQELAttribute(Unlisted{}));
    standIn->Copy(source);
    std::copy(std::begin(source.m_name), std::end(source.m_name), std::begin(standIn->m_name));
    standIn->m_index = source.m_index;
    standIn->m_typeWord = source.m_typeWord;
    return standIn;
}

void CQELAttribute::SetStandIn(const CQELAttribute* original, CQELAttribute* standIn) {
    t_standInFor = standIn ? original : nullptr;
    t_standIn = original ? standIn : nullptr;
}

CQELAttribute::~CQELAttribute() {
    if (m_unlisted)
        return;
    // In a reset of the whole project the actions are gone already and the
    // behaviours go next without reading the shadings they name.
    if (!CQELMain::IsResetting()) {
        CQELEvent::DetachAttribute(this);
        CQELAction::DetachAttribute(this);
    }
    Registry().Remove(this);
    for (int i = 0; i < CQELObject::GetCount(); ++i) {
        CQELObject* object = CQELObject::GetAt(i);
        if (object && object->GetAttribute() == this)
            object->SetAttribute(nullptr);
    }
    // The pointer goes first so that the clean-up no longer sees this
    // shading as a user of the image.
    CImage* image = m_image;
    m_image = nullptr;
    if (image)
        DeleteImageIfUnused(image);
    m_typeWord = 0;
}

// ---- Registry ---------------------------------------------------------------

void CQELAttribute::DeleteAll() {
    Registry().DeleteAll();
}

int CQELAttribute::DeleteUnused() {
    int deleted = 0;
    // Walking down means a deletion cannot shift an entry still to be visited. Stopping at 1
    // spares element 0, the page background, even when nothing uses it.
    for (int i = GetCount() - 1; i >= 1; --i) {
        CQELAttribute* shading = GetAt(i);
        if (!shading || shading->CountUsers() != 0)
            continue;
        delete shading;
        ++deleted;
    }
    return deleted;
}

int CQELAttribute::CountUnused() {
    // A shading an object carries is in use; only the others need the full
    // count, which walks every object and action for each shading.
    PointerSet<const CQELAttribute*> objectUsed;
    // Objects without a shading put null into the set, which is harmless because only non-null
    // shadings are looked up.
    for (int i = 1; i < CQELObject::GetCount(); ++i) {
        if (const CQELObject* object = CQELObject::GetAt(i))
            objectUsed.insert(object->GetAttribute());
    }
    int unused = 0;
    for (int i = 1; i < GetCount(); ++i) {
        CQELAttribute* shading = GetAt(i);
        if (shading && !objectUsed.contains(shading) && shading->CountUsers() == 0)
            ++unused;
    }
    return unused;
}

// The result is one count or the other, not their sum: actions are asked only when no object uses
// the shading. Rely on it for zero or non-zero, not as a total.
int CQELAttribute::CountUsers() const {
    int users = CountAttributeUsers(this);
    if (users != 0)
        return users;
    return CQELAction::CountAttributeUsers(this);
}

char* CQELAttribute::MakeUniqueName(const char* candidate) {
    // The candidate may be this shading's own name, which the rule overwrites.
    CString copy(candidate ? candidate : "");
    // The width is 14 bytes, terminator included, so the result fits the 16-byte name field. The
    // returned pointer is that field itself and changes with the next rename.
    Registry().MakeUniqueName(this, m_name, kUniqueNameWidth, copy.GetString());
    return m_name;
}

// ---- Fields -----------------------------------------------------------------

void CQELAttribute::Init() {
    m_kind = kDefaultKind;
    // Must come before the element writes below, which need both arrays to hold two entries.
    SetColorCount(kDefaultStopCount);
    m_colors.ElementAt(0) = kDefaultColor0;
    m_colors.ElementAt(1) = kDefaultColor1;
    m_points.ElementAt(0) = kDefaultPoint0;
    m_points.ElementAt(1) = kDefaultPoint1;
    // The pointer is dropped without offering the image for clean-up, which suits a new shading
    // that has none yet.
    m_image = nullptr;
    m_flags = 0;
    m_reservedWord = 0;
    std::fill(std::begin(m_reservedBytes), std::end(m_reservedBytes), kDefaultReservedByte);
}

const char* CQELAttribute::GetNameAt(int index) {
    const CQELAttribute* item = index >= 0 && index < GetCount() ? GetAt(index) : nullptr;
    return item ? item->GetName() : " ";
}

const char* CQELAttribute::SetName(const char* name) {
    if (!name)
        return nullptr;
    size_t length = std::strlen(name);
    size_t copied = std::min(length, size_t(kMaxNameLength));
    std::memcpy(m_name, name, copied);
    // Zeroing the whole tail ends the name and removes leftovers of a longer one. A 20-character
    // name gives 13 characters and 3 zeros.
    std::fill(m_name + copied, m_name + kNameSize, '\0');
    if (!m_unlisted)
        Registry().NameChanged(this);
    // Steps past the full given text, not just the part copied: 21 bytes on for a 20-character
    // name.
    return name + length + 1;
}

namespace {

void ReplaceImage(CImage*& current, CImage* image) {
    CImage* previous = current;
    // The new pointer is stored before the clean-up so that this shading no longer counts as a
    // user of the old image. Setting the same image again skips the clean-up.
    current = image;
    if (previous && previous != image)
        DeleteImageIfUnused(previous);
}

} // namespace

void CQELAttribute::SetImageFill(CImage* image) {
    ReplaceImage(m_image, image);
    m_kind = kFillImageOnce;
}

void CQELAttribute::SetImageFill6(CImage* image) {
    ReplaceImage(m_image, image);
    m_kind = kFillImageStretched;
}

void CQELAttribute::SetImageFill7(CImage* image) {
    ReplaceImage(m_image, image);
    m_kind = kFillImageOther;
}

void CQELAttribute::SetColorCount(int count) {
    // Counts of 0 or 1, and negative ones, become 2, so code that reads stops 0 and 1 finds them.
    // Both arrays follow the count and must keep doing so.
    m_stopCount = std::max(count, int(kDefaultStopCount));
    m_colors.SetSize(m_stopCount);
    m_points.SetSize(m_stopCount);
}

void CQELAttribute::Copy(const CQELAttribute& source) {
    if (&source == this)
        return;
    m_image = source.m_image;
    m_kind = source.m_kind;
    m_reservedWord = source.m_reservedWord;
    m_flags = source.m_flags;
    // The count travels with both arrays below, which keeps the three in step.
    m_stopCount = source.m_stopCount;
    std::copy(std::begin(source.m_reservedBytes), std::end(source.m_reservedBytes),
              std::begin(m_reservedBytes));
    m_spareWord = source.m_spareWord;
    m_colors.Copy(source.m_colors);
    m_points.Copy(source.m_points);
}

void CQELAttribute::SetFirstColor(COLORREF colour) {
    DWORD& first = m_colors.ElementAt(0);
    // With 0x80DEDEDE stored and 0x0000FF given, the result is 0x800000FF.
    first = (first & 0xFF000000u) | (colour & 0x00FFFFFFu);
}

BOOL CQELAttribute::SetGradientPoint(int index, POINT point) {
    if (index < 0 || index >= m_stopCount)
        return FALSE;
    m_points.SetAt(index, point);
    return TRUE;
}

int CQELAttribute::SetColorAlpha(int index, int alpha) {
    if (index < 0 || index >= m_stopCount)
        return 0;
    DWORD& colour = m_colors.ElementAt(index);
    // Only the low byte of alpha survives the cast: 255 stays 255, but 256 becomes 0, so callers
    // should pass 0 to 255.
    colour = (colour & 0x00FFFFFFu) | (DWORD(BYTE(alpha)) << kTransparencyShift);
    return 1;
}

int CQELAttribute::SetColorRGB(int index, COLORREF colour) {
    if (index < 0 || index >= m_stopCount)
        return 0;
    DWORD& word = m_colors.ElementAt(index);
    word = (word & 0xFF000000u) | (DWORD(colour) & 0x00FFFFFFu);
    return 1;
}

// ---- Queries ----------------------------------------------------------------

int CQELAttribute::GetTransparencyAt(int index) const {
    if (m_colors.IsEmpty())
        return 0;
    // A bad index falls back to colour 0 instead of failing; the array size is tested too, so the
    // read stays inside it.
    if (index < 0 || index >= m_stopCount || index >= m_colors.GetSize())
        index = 0;
    return int(m_colors.GetAt(index) >> kTransparencyShift);
}

BOOL CQELAttribute::NeedsEffects() const {
    if (m_kind != kFillFlat)
        return TRUE;
    return ((GetColor(0) >> 24) != 0 || IsTransparencyMapped()) ? TRUE : FALSE;
}

BOOL CQELAttribute::IsOpaque() const {
    if (m_kind == kFillNone || m_kind == kFillNoneAlt)
        return FALSE;
    if (IsTransparencyMapped())
        return FALSE;
    // A flat fill is judged by colour 0 alone, so a transparent colour 1 does not matter. Other
    // kinds, image fills included, need zero transparency in every stop; the image's own pixels
    // are not looked at.
    int first = m_kind == kFillFlat ? 0 : m_stopCount - 1;
    for (int stop = first; stop >= 0; --stop) {
        if (GetTransparencyAt(stop) != 0)
            return FALSE;
    }
    return TRUE;
}

double CQELAttribute::GetGradientAngle() const {
    // Quarter and three-quarter turns as the drawing code has always used them.
    constexpr double kHalfTurn = 3.14159;
    constexpr double kQuarterTurn = 1.570795;
    constexpr double kThreeQuarterTurn = 4.712385;
    if (m_stopCount < 2 || m_points.GetSize() < 2)
        return 0.0;
    POINT start = m_points.GetAt(0);
    POINT end = m_points.GetAt(1);
    double dx = double(end.x) - double(start.x);
    double dy = double(end.y) - double(start.y);
    // atan covers only the right half plane, so leftward lines get half a turn added: dx = -10, dy
    // = 10 gives -0.785 + 3.14159, about 2.356. The result thus runs from about -1.57 to 4.71.
    if (dx > 0)
        return std::atan(dy / dx);
    if (dx < 0)
        return std::atan(dy / dx) + kHalfTurn;
    if (dy > 0)
        return kQuarterTurn;
    // Reached for dx = 0 with dy negative, and also when both points coincide.
    return kThreeQuarterTurn;
}

// The project reset deletes every shading; the test reset also restarts the
// name counters.
void CQELAttribute::InstallModelHooks() {
    CQELMain::InstallDeleteAll(kRegistryAttributes, &CQELAttribute::DeleteAll);
    CQELMain::InstallCounterReset(kRegistryAttributes,
                                  [] { CQELAttribute::Registry().ResetCounters(); });
}

std::vector<CQELAttribute*> CQELAttribute::TakenForPage(CQELScene* page, bool withBackground) {
    std::vector<CQELAttribute*> taken;
    std::vector<int> indices;
    // On success the helper has filled the candidate indices; otherwise the full scan below
    // decides.
    if (page && ListTakenShadingIndices(*page, indices)) {
        // The few candidates in registry order instead of every shading of
        // the project asked about in turn.
        if (withBackground && GetCount() > 0 && (indices.empty() || indices.front() != 0))
            indices.insert(indices.begin(), 0);
        for (int index : indices) {
            if (CQELAttribute* shading = GetAt(index))
                taken.push_back(shading);
        }
        return taken;
    }
    for (int i = 0; i < GetCount(); ++i) {
        CQELAttribute* shading = GetAt(i);
        if (!shading)
            continue;
        // The null test must stay first because it guards the call through page. A shading used by
        // any behaviour is taken for every page.
        if (!page || (withBackground && i == 0) || page->UsesAttribute(shading) ||
            CQELEvent::CountAttributeUsers(shading) > 0)
            taken.push_back(shading);
    }
    return taken;
}
