// The one guard for what a drawing outside the view's own paint changes in
// the model's drawing state: the high-render switch (anti-aliasing) and the
// editing aids always, and on request the view rectangle with the mapping
// window, and the edit mode (suspended for the guard's life, so that the
// drawing is not the view's drag feedback). Everything is put back when the
// guard goes.
#pragma once

#include "platform/base/Geometry.h"

class CRenderFlagsSaver {
public:
    enum Keep : unsigned {
        kFlagsOnly = 0,
        kViewMapping = 0x1,
        kEditModeSuspended = 0x2,
    };
    explicit CRenderFlagsSaver(unsigned keep = kFlagsOnly);
    ~CRenderFlagsSaver();
    CRenderFlagsSaver(const CRenderFlagsSaver&) = delete;
    CRenderFlagsSaver& operator=(const CRenderFlagsSaver&) = delete;

private:
    unsigned m_keep;
    int m_antiAliasing;
    int m_editingAids;
    RECT m_viewRect = {0, 0, 0, 0};
    RECT m_mappingWindow = {0, 0, 0, 0};
};
