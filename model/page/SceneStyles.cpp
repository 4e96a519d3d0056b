// The style part of an HTML page.
#include "model/page/QELScene.h"
#include "model/publish/PublishContext.h"

void CQELScene::WriteStyles(CPublishContext*) {}
