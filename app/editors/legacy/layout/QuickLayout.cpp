/*
 * Keeps the page's tick boxes in step with the hidden flags of the owner's current object. Refresh
 * reads the flags into the state. The setters and the copy change the object first, report it to
 * the owner, then call Refresh so the state follows.
 */
#include "app/editors/legacy/layout/QuickLayout.h"

#include "model/object/QELObject.h"
#include "publish/MediaTargets.h"

namespace {

// Shared by every page.
bool g_refreshing = false;

CString Limited(const char* text) {
    CString limited(text ? text : "");
    // The desktop tip adds 19 characters to the title, so a title over 60 loses its end.
    if (limited.GetLength() > kQuickLayoutTipLimit)
        limited = limited.Left(kQuickLayoutTipLimit);
    return limited;
}

} // namespace

void CQuickLayout::UpdateLabels() {
    const CString& title = GetMainMediaTitle();
    m_desktopText.Format("Used in %s", title.GetString());
    m_desktopTip.Format("Used in the %s layout", title.GetString());
    m_firstTime = false;
}

CString CQuickLayout::TipText(int id) const {
    switch (id) {
    case kQuickLayoutDesktop:
        return Limited(m_desktopTip);
    case kQuickLayoutSynchronize:
        return Limited("Synchronize the object in all layouts");
    case kQuickLayoutSame:
        return Limited("Object has the same size and postion in all layouts");
    default:
        // The mobile box's tip was never given a text.
        return CString();
    }
}

bool CQuickLayout::IsRefreshing() {
    return g_refreshing;
}

bool CQuickLayout::Refresh() {
    if (g_refreshing || !m_owner)
        return false;
    g_refreshing = true;
    if (m_firstTime)
        UpdateLabels();
    CQELObject* object = m_owner->CurrentObject();
    if (object) {
        m_state.desktop = !object->HasOutputFlags(CQELObject::kHiddenDesktop);
        m_state.mobile = !object->HasOutputFlags(CQELObject::kHiddenMobile);
        // The blocks are compared only when the object shows in both layouts; a result of zero or
        // below leaves the box unticked.
        m_state.same = m_state.desktop && m_state.mobile && object->CompareLayoutBlocks() > 0;
    }
    // Without an object the three ticks keep their last values and only this turns false.
    m_state.enabled = object != nullptr;
    g_refreshing = false;
    return true;
}

void CQuickLayout::CopyToOtherLayout() {
    if (!m_owner)
        return;
    if (CQELObject* object = m_owner->CurrentObject()) {
        object->CopyLayoutTransformDeep();
        m_owner->SetModified();
    }
    Refresh();
}

void CQuickLayout::SetUsedInDesktop(bool used) {
    SetUsed(CQELObject::kHiddenDesktop, used);
}

void CQuickLayout::SetUsedInMobile(bool used) {
    SetUsed(CQELObject::kHiddenMobile, used);
}

void CQuickLayout::SetUsed(unsigned long hiddenBit, bool used) {
    if (!m_owner)
        return;
    CQELObject* object = m_owner->CurrentObject();
    if (!object)
        return;
    // The bit means hidden, so ticking clears it and unticking sets it.
    if (used)
        object->ClearFlagsDeep(DWORD(hiddenBit));
    else
        object->SetFlagsDeep(DWORD(hiddenBit));
    m_owner->InvalidateObject(object);
    m_owner->SetModified();
    // Hiding the object in one layout also unticks Same here.
    Refresh();
}
