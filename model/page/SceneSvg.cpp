// The SVG page writer: one page as a whole SVG file, and its content and
// animation script for fragments.
#include "model/page/QELScene.h"
#include "model/publish/PublishContext.h"

int CQELScene::WriteSVGPage(CPublishContext*) {
    return 1;
}

int CQELScene::WriteSVGContent(CPublishContext*) {
    return 1;
}

int CQELScene::WriteSVGAnimationScript(CPublishContext*) {
    return 1;
}
