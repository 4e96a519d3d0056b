// Code objects that the page writers place themselves: each placement has
// a fixed spot in the page (above everything, the head, the style block,
// below the body ...), and the objects' text goes there as it stands.
#include "model/core/OutputFlags.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/output/PublishContext.h"
#include "model/page/QELScene.h"

#include <cstdio>

bool CQELScene::WriteCodeObjects(CPublishContext* context, int placement) {
    FILE* file = context ? context->GetPageFile() : nullptr;
    const SceneContentHooks& hooks = GetSceneContentHooks();
    if (!file || !hooks.writeRawText)
        return false;
    const bool wrapInStyle =
        placement == kPlaceInCSS && (context->GetOutputFlags() & kOutputSplit) != 0;
    bool written = false;
    for (int i = 1; i < m_usedCount && i < m_objects.GetSize(); ++i) {
        auto* object = static_cast<CQELObject*>(m_objects[i]);
        CQELGeometry* geometry = object ? object->GetGeometry() : nullptr;
        if (!geometry || !IsPlacedCode(geometry) || geometry->GetSubKind() != placement)
            continue;
        CQELText* text = geometry->AsText();
        if (!text)
            continue;
        if (wrapInStyle && !written)
            std::fputs("\n<style type=\"text/css\">\n<!--\n", file);
        hooks.writeRawText(text, context);
        written = true;
    }
    if (!written)
        return false;
    if (wrapInStyle)
        std::fputs("\n-->\n</style>\n", file);
    std::fputs("\n", file);
    return true;
}
