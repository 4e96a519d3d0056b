// Where a page object shows: the desktop and mobile visibility bits, the
// editing view's layout filter, the exclusion from the page being written,
// placement in the flow, and whether a rectangle can be published as a
// plain CSS box.
#include "model/object/QELObject.h"

#include "model/components/QELAttribute.h"
#include "model/core/OutputFlags.h"
#include "model/geometry/QELGeometry.h"
#include "model/output/PublishContext.h"

namespace {

// Answers whether an object shows by testing bits stored on it against the current layout mode,
// the project's output flags and two file-level words. The deep setters write the hidden bits into
// an object and, through groups, into the members below it; the queries then read just the
// object's own bits, so a member is not looked up through its group. The filter and the page type
// word start at 0, which excludes nothing, and have to be set before the queries that depend on
// them. The rectangle test at the end reads geometry, link, transform and shading instead, and
// rejects on the first thing that does not fit.
constexpr DWORD kLayoutHiddenBits = CQELObject::kHiddenDesktop | CQELObject::kHiddenMobile;
// Layout filter bits.
constexpr DWORD kFilterHiddenDesktopOnly = 0x1;
constexpr DWORD kFilterHiddenMobileOnly = 0x2;
constexpr DWORD kFilterHiddenInBoth = 0x4;
constexpr DWORD kFilterUsedInBoth = 0x8;
constexpr DWORD kFilterSameInBoth = 0x10;
// Group members nest no deeper than this; a deeper chain is a loop.
constexpr int kMaxMemberDepth = 64;

// One filter for the whole process, whereas the page type word below is kept per thread: a word
// set on one thread has no effect on another, which still sees 0.
DWORD s_layoutFilter = 0;
thread_local DWORD s_pageTypeWord = 0;

// The starting object is depth 0, so depths 0 to 64 are changed and the walk stops at 65. Bits
// outside the given set keep their value.
void ChangeFlagsDeep(CQELObject* object, DWORD bits, bool set, int depth) {
    if (!object || depth > kMaxMemberDepth)
        return;
    DWORD flags = object->GetOutputFlags();
    object->SetOutputFlags(set ? (flags | bits) : (flags & ~bits));
    // Only a group's members take the bits; a table's cells keep their own.
    CQELGeometry* geometry = object->GetGeometry();
    if (!IsGroup(geometry))
        return;
    geometry->ForEachMember([&](CQELObject* member) {
        // A group that lists itself is skipped here; a longer loop ends at the depth limit.
        if (member != object)
            ChangeFlagsDeep(member, bits, set, depth + 1);
    });
}

// Members are handled before the object itself. The bit is only ever added, so reaching an object
// twice gives the same result.
void HideDeep(CQELObject* object, DWORD bit, int depth) {
    if (!object || depth > kMaxMemberDepth)
        return;
    // As with the flags above, a table's cells keep their own.
    if (CQELGeometry* geometry = object->GetGeometry(); IsGroup(geometry)) {
        geometry->ForEachMember([&](CQELObject* member) {
            if (member != object)
                HideDeep(member, bit, depth + 1);
        });
    }
    object->SetOutputFlags(object->GetOutputFlags() | bit);
}

// No context counts as no document type, which makes IsShownForOutput test the opposite layout's
// bit.
bool HasDocTypeSet(const CPublishContext* context) {
    return context && (context->GetOutputFlags() & kDocTypeSet);
}

} // namespace

DWORD CQELObject::GetLayoutFilter() {
    return s_layoutFilter;
}

void CQELObject::SetLayoutFilter(DWORD bits) {
    s_layoutFilter = bits;
}

DWORD GetPageTypeWord() {
    return s_pageTypeWord;
}

void SetPageTypeWord(DWORD word) {
    s_pageTypeWord = word;
}

bool CQELObject::IsInFlow() const {
    auto isInTableWriting = GetObjectShapeServices().isInTableWriting;
    // The service is optional, so the pointer is tested before the call. While it answers true,
    // every object counts as in the flow, whatever its own placement bit says.
    if (isInTableWriting && isInTableWriting())
        return true;
    return (m_placementFlags & kPlaceInFlow) != 0;
}

bool CQELObject::IsRelativeWidth() const {
    if (m_placementFlags & kPlaceWidthPercent)
        return true;
    constexpr DWORD kTableWidthPercent = 0x1000;
    // This tests the stored placement bit and not IsInFlow(), so table writing does not change the
    // answer. IsTable() must come before the table flags are read, since it is what rules out a
    // null geometry.
    return !(m_placementFlags & kPlaceInFlow) && IsTable() &&
           (m_geometry->GetTableFlags() & kTableWidthPercent);
}

bool CQELObject::IsRelativeHeight() const {
    if (m_placementFlags & kPlaceHeightPercent)
        return true;
    constexpr DWORD kTableHeightPercent = 0x2000;
    return !(m_placementFlags & kPlaceInFlow) && IsTable() &&
           (m_geometry->GetTableFlags() & kTableHeightPercent);
}

bool CQELObject::IsTable() const {
    return m_geometry && m_geometry->GetKind() == CQELGeometry::kKindTable;
}

bool CQELObject::IsOpenGroup() const {
    return m_geometry && m_geometry->IsGroupOpen();
}

int CQELObject::IsShownInLayout() const {
    int mode = GetLayoutMode();
    if (mode == kLayoutDesktopOnly)
        return IsShownInVariant2();
    if (mode == kLayoutMobileOnly)
        return IsShownInVariant4();
    // Each filter bit removes one class of objects, and several bits can be combined. With 0x1 |
    // 0x4, an object hidden on the desktop goes whether or not it is hidden on mobile, while one
    // hidden only on mobile stays.
    DWORD filter = s_layoutFilter;
    bool hiddenDesktop = (m_outputFlags & kHiddenDesktop) != 0;
    bool hiddenMobile = (m_outputFlags & kHiddenMobile) != 0;
    bool usedInBoth = !hiddenDesktop && !hiddenMobile;
    if ((filter & kFilterUsedInBoth) && usedInBoth)
        return 0;
    if ((filter & kFilterSameInBoth) && usedInBoth && CompareLayoutBlocks() != 0)
        return 0;
    if ((filter & kFilterHiddenInBoth) && hiddenDesktop && hiddenMobile)
        return 0;
    if ((filter & kFilterHiddenMobileOnly) && hiddenMobile && !hiddenDesktop)
        return 0;
    if ((filter & kFilterHiddenDesktopOnly) && hiddenDesktop && !hiddenMobile)
        return 0;
    return 1;
}

int CQELObject::PassesViewFilter() const {
    DWORD projectFlags = CQELMain::GetOutputFlags();
    DWORD selection = (projectFlags & kOutputHtml) ? (projectFlags & kPageKindHtmlMask)
                                                   : (projectFlags & kPageKindSvgMask);
    if (m_outputFlags & selection)
        return 0;
    // An automatic HTML selection is stricter than a matching bit: an object carrying any of the
    // HTML page kind bits is left out.
    if ((m_outputFlags & kPageKindHtmlAny) && (selection & kPageKindAutomaticHtml))
        return 0;
    return 1;
}

int CQELObject::IsDisplayed() const {
    // A bit excludes only when it is in the object's flags, the thread's page type word and the
    // mask all at once.
    if (m_outputFlags & s_pageTypeWord & kExcludedFromPageType)
        return 0;
    return IsShownInLayout() ? 1 : 0;
}

// Returns 0 when the mode names neither single layout, even for an object with no hidden bits;
// callers need a single-layout mode for a useful answer.
int CQELObject::IsShownForOutput(const CPublishContext* context) const {
    int mode = GetLayoutMode();
    if (mode != kLayoutDesktopOnly && mode != kLayoutMobileOnly)
        return 0;
    bool desktop = mode == kLayoutDesktopOnly;
    // Without the document-type bit (never the case in a run) the two bits
    // change places.
    if (!HasDocTypeSet(context))
        desktop = !desktop;
    return (m_outputFlags & (desktop ? kHiddenDesktop : kHiddenMobile)) ? 0 : 1;
}

// Not the plain opposite of IsShownForOutput: with the document type set, or outside the
// single-layout modes, this answers 0 regardless of the bits. Otherwise it tests the same
// exchanged bit, so desktop mode looks at kHiddenMobile.
int CQELObject::IsHiddenForOutput(const CPublishContext* context) const {
    if (HasDocTypeSet(context))
        return 0;
    int mode = GetLayoutMode();
    if (mode == kLayoutMobileOnly)
        return (m_outputFlags & kHiddenDesktop) ? 1 : 0;
    if (mode == kLayoutDesktopOnly)
        return (m_outputFlags & kHiddenMobile) ? 1 : 0;
    return 0;
}

void CQELObject::SetFlagsDeep(DWORD bits) {
    ChangeFlagsDeep(this, bits, true, 0);
}

void CQELObject::ClearFlagsDeep(DWORD bits) {
    ChangeFlagsDeep(this, bits, false, 0);
}

void CQELObject::ShowOnlyInCurrentLayout() {
    // Both bits are set first so that earlier settings cannot survive. Desktop mode then ends with
    // only kHiddenMobile set, and a mode that is neither single layout ends with both clear,
    // showing the object in both.
    SetFlagsDeep(kLayoutHiddenBits);
    int mode = GetLayoutMode();
    if (mode == kLayoutDesktopOnly)
        ClearFlagsDeep(kHiddenDesktop);
    else if (mode == kLayoutMobileOnly)
        ClearFlagsDeep(kHiddenMobile);
    else
        ClearFlagsDeep(kLayoutHiddenBits);
}

// Leaves the other layout's bit alone, and does nothing when no single layout is current.
void CQELObject::HideInCurrentLayoutDeep() {
    int mode = GetLayoutMode();
    if (mode == kLayoutDesktopOnly)
        HideDeep(this, kHiddenDesktop, 0);
    else if (mode == kLayoutMobileOnly)
        HideDeep(this, kHiddenMobile, 0);
}

bool CQELObject::IsCSSBoxRect(bool thickBorderAllowed, int width, int height) const {
    if (!m_geometry || m_geometry->GetKind() != CQELGeometry::kKindRect)
        return false;
    if (m_linkFlags & kLinkOn)
        return false;
    if (IsTransformSkewed())
        return false;
    int lineWidth = m_geometry->GetStrokeWidth();
    const CQELAttribute* shading = m_shading;
    // The cast is needed because GetTopGroupObject() is not const: it purges invalid members and
    // can clear stale group links, so this query may alter group state.
    bool smoothed = m_antiAliasing || m_reRender ||
                    const_cast<CQELObject*>(this)->GetTopGroupObject()->m_reRender;
    if (Thread().antiAliasing && smoothed && (lineWidth > 0 || shading))
        return false;
    if (shading && !shading->IsBasicFill())
        return false;
    if (lineWidth > 0) {
        // Room must remain inside the border: with a line width of 2, a side of 8 leaves 8 - 6 = 2
        // and passes, while 7 leaves 1 and fails. Without a line, width 0 needs a side of at least
        // 5.
        if (width - 3 * lineWidth <= 1 || height - 3 * lineWidth <= 1)
            return false;
    } else if (width - 2 * lineWidth - 2 <= 2 || height - 2 * lineWidth - 2 <= 2) {
        return false;
    }
    // With neither fill nor line there is nothing for a box to draw.
    if (!shading) {
        if (lineWidth <= 0)
            return false;
    } else {
        int32_t kind = shading->GetKind();
        bool boxFill = kind == CQELAttribute::kFillFlat || kind == CQELAttribute::kFillImageTiled ||
                       kind == CQELAttribute::kFillImageScaled ||
                       kind == CQELAttribute::kFillImageStretched;
        if (!boxFill)
            return false;
    }
    // Line widths of 1 and 2 pass regardless; from 3 up the caller decides.
    return lineWidth < 3 || thickBorderAllowed;
}
