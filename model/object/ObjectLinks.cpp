// The page object's links and trigger relations: the trigger mark, the
// behaviour summaries, the target geometry named by the link attributes and
// the addresses of local files in published output.
#include "model/object/QELObject.h"

#include "model/core/PathHelpers.h"
#include "model/core/TextHelpers.h"
#include "model/geometry/QELGeometry.h"
#include "model/output/PublishContext.h"
#include "model/output/PublishPath.h"
#include "model/page/QELScene.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

constexpr DWORD kTriggerEventBits = 0x200 | 0x400;
constexpr DWORD kHiddenLoadingBits =
    CQELObject::kHiddenWhileLoading | CQELObject::kHiddenAfterLoading;
constexpr DWORD kHiddenMouseBits = CQELObject::kHiddenOnMouseOver | CQELObject::kHiddenOnMouseLeave;
// The longest target value the attribute reader keeps.
constexpr int kTargetValueSize = 261;
constexpr const char* kParentTarget = "_parent";
constexpr const char* kFileScheme = "file://";

// Without a current page, or for a null object, the answer is false, so a true result also tells
// callers that the pointer can be dereferenced.
bool IsOnCurrentPage(CQELObject* object) {
    CQELScene* page = GetCurrentScene();
    return object && page && page->ContainsObject(object, 0);
}

// The recomputed flags of UpdateTriggerFlags and GetEffectiveFlags.
DWORD RecomputeFlags(DWORD flags, bool triggerOnPage) {
    // The two trigger event bits mean something only beside kTriggerOnPage, so a trigger that is
    // null or on another page drops all three: 0x600 is cleared together with the mark.
    if (triggerOnPage)
        flags |= CQELObject::kTriggerOnPage;
    else
        flags &= ~(CQELObject::kTriggerOnPage | kTriggerEventBits);
    // Each summary bit is derived from its pair of source bits, so a value set by hand does not
    // last. With kHiddenAfterLoading alone the summary is set; once both source bits are gone it
    // is cleared.
    if (flags & kHiddenLoadingBits)
        flags |= CQELObject::kHiddenSummary;
    else
        flags &= ~CQELObject::kHiddenSummary;
    if (flags & kHiddenMouseBits)
        flags |= CQELObject::kMouseSummary;
    else
        flags &= ~CQELObject::kMouseSummary;
    return flags;
}

} // namespace

void CQELObject::SetReferencedObject(CQELObject* trigger) {
    // This runs while m_trigger still names the old trigger, so this object has to be excluded
    // from the search or it would keep the old mark alive. Setting the same trigger again may
    // clear its mark here, and the last step restores it.
    if (m_trigger)
        UpdateTriggerMark(m_trigger, this, false);
    m_trigger = trigger;
    if (trigger)
        trigger->m_behaviourFlags |= kIsTrigger;
}

// Stores the recomputed flags and marks the trigger when it is on the current page. The trigger's
// mark is only ever set here; clearing it is left to UpdateTriggerMark.
void CQELObject::UpdateTriggerFlags() {
    bool onPage = IsOnCurrentPage(m_trigger);
    m_behaviourFlags = RecomputeFlags(m_behaviourFlags, onPage);
    if (onPage)
        m_trigger->m_behaviourFlags |= kIsTrigger;
}

// Gives the flags UpdateTriggerFlags would store, but changes neither this object nor its trigger.
DWORD CQELObject::GetEffectiveFlags() const {
    return RecomputeFlags(m_behaviourFlags, IsOnCurrentPage(m_trigger));
}

void UpdateTriggerMark(CQELObject* trigger, const CQELObject* excluding, bool set) {
    if (!trigger)
        return;
    DWORD flags = trigger->GetBehaviourFlags();
    if (set) {
        trigger->SetBehaviourFlags(flags | CQELObject::kIsTrigger);
        return;
    }
    // The mark is shared by all objects that name this trigger, so one remaining user found here
    // is enough to keep it.
    for (int i = 1; i < CQELObject::GetCount(); ++i) {
        const CQELObject* object = CQELObject::GetAt(i);
        if (object && object != excluding && object->GetReferencedObject() == trigger)
            return;
    }
    trigger->SetBehaviourFlags(flags & ~CQELObject::kIsTrigger);
}

void ClearPageLinks(const CQELScene* page) {
    if (!page)
        return;
    for (int i = 0; i < CQELObject::GetCount(); ++i) {
        CQELObject* object = CQELObject::GetAt(i);
        if (!object || object->GetLinkPage() != page)
            continue;
        // The flag, the page pointer and the kind are reset together, so no object is left holding
        // a pointer to this page and the plain link is no longer written.
        object->ClearLinkFlags(CQELObject::kLinkOn);
        object->SetLinkPage(nullptr);
        object->SetLinkKind(0);
    }
}

// The result may be the marker value 1, which is not an object: compare it before dereferencing. A
// geometry of the target's name is looked up first, so it wins over the "_parent" keyword.
CQELGeometry* CQELObject::FindTargetGeometry() const {
    if (!m_linkAttributes)
        return nullptr;
    char target[kTargetValueSize] = {};
    if (!GetQuotedAttribute(m_linkAttributes, "target", target, kTargetValueSize))
        return nullptr;
    if (CQELGeometry* geometry = CQELGeometry::FindByName(target))
        return geometry;
    // The link writers take 1 for "the parent window" without a frame geometry.
    if (strcasecmp(target, kParentTarget) == 0)
        return reinterpret_cast<CQELGeometry*>(1);
    return nullptr;
}

// Looks at the keyword alone, in any letter case, so "_PARENT" gives 1 even where
// FindTargetGeometry would return a geometry of that name.
int CQELObject::GetTargetWindow() const {
    if (!m_linkAttributes)
        return 0;
    char target[kTargetValueSize] = {};
    if (!GetQuotedAttribute(m_linkAttributes, "target", target, kTargetValueSize))
        return 0;
    return strcasecmp(target, kParentTarget) == 0 ? 1 : 0;
}

// `out` holds MAX_PATH bytes.
bool MakePublishedFileAddress(const CPublishContext* context, const char* path, char* out, int kind,
                              int flags) {
    // A false result from this test leaves `out` untouched, so callers must not read it unless
    // they filled it beforehand.
    if (!path || !context || !context->GetOutputFolder() || !out)
        return false;
    out[0] = '\0';
    DWORD outputFlags = context->GetOutputFlags();
    // Copy mode is tested first and wins when both output flags are set; the absolute file address
    // is the fallback when neither is.
    if (outputFlags & kOutputGatherFiles) {
        const char* fileName = GetLastPathComponent(path);
        // A path without a file name counts as success with an empty address.
        if (!fileName || !fileName[0])
            return true;
        const CQELGeometry* base = CQELGeometry::GetAt(0);
        if (!base)
            return false;
        CPublishPath record(nullptr, DWORD(kind), DWORD(flags), context->GetOutputFolder(),
                            const_cast<CPublishContext*>(context), nullptr);
        // The name has to be in the record before MakeImagePaths runs, and the address is read
        // from the same record afterwards.
        std::snprintf(record.m_fileName, sizeof record.m_fileName, "%s", fileName);
        base->MakeImagePaths(record);
        std::snprintf(out, MAX_PATH, "%s", record.m_relativeAddress);
        return true;
    }
    if (outputFlags & kOutputRelativeAddresses) {
        MakeRelativePath(context->GetOutputFolder(), path, out, TRUE, FALSE);
        return true;
    }
    std::snprintf(out, MAX_PATH, "%s%s", kFileScheme, BackslashesToSlashes(path));
    return true;
}

bool MakePublishedImageAddress(const CPublishContext* context, const char* path, char* out) {
    return MakePublishedFileAddress(context, path, out, int(CQELGeometry::kKindImage), 0);
}
