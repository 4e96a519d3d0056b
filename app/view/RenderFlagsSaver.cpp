/*
 * Copies the drawing state on construction and writes the copies back on destruction, with m_keep
 * steering the same optional parts in both; apart from suspending the edit mode it changes nothing
 * itself.
 */
#include "app/view/RenderFlagsSaver.h"

#include "model/core/QELMain.h"
#include "model/object/QELObject.h"

CRenderFlagsSaver::CRenderFlagsSaver(unsigned keep)
    : m_keep(keep), m_antiAliasing(CQELMain::Thread().antiAliasing),
      m_editingAids(GetObjectDrawState().editingAids) {
    if (m_keep & kViewMapping) {
        m_viewRect = CQELMain::GetViewRect();
        m_mappingWindow = CQELMain::GetMappingWindow();
    }
    if (m_keep & kEditModeSuspended)
        CQELMain::SuspendEditMode(1);
}

CRenderFlagsSaver::~CRenderFlagsSaver() {
    // Undone by a plain call with 0, as no earlier mode was saved.
    if (m_keep & kEditModeSuspended)
        CQELMain::SuspendEditMode(0);
    if (m_keep & kViewMapping) {
        CQELMain::SetViewRect(m_viewRect);
        CQELMain::SetMappingWindow(m_mappingWindow);
    }
    CQELMain::Thread().antiAliasing = m_antiAliasing;
    GetObjectDrawState().editingAids = m_editingAids;
}
