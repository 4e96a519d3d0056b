// The HTML page writer: one page as a whole HTML/XHTML file, its object and
// script parts for fragments, and the stub of an excluded page.
#include "model/page/QELScene.h"
#include "model/publish/PublishContext.h"

int CQELScene::IsExcludedFromPublish(CPublishContext*) {
    return 0;
}

int CQELScene::WriteExclusionPage(CPublishContext*) {
    return 1;
}

int CQELScene::WriteHTMLPage(CPublishContext*) {
    return 1;
}

int CQELScene::WriteObjects(CPublishContext*) {
    return 1;
}

int CQELScene::WriteScripts(CPublishContext*) {
    return 1;
}
