#include "model/project/ModelSetup.h"

#include "imaging/Image.h"
#include "model/components/QELAction.h"
#include "model/components/QELAnchor.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/content/form/Form.h"
#include "model/content/navigation/Navigation.h"
#include "model/content/table/Table.h"
#include "model/content/text/Text.h"
#include "model/core/QELMain.h"
#include "model/core/ScreenBitmap.h"
#include "model/geometry/GeometryKinds.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/group/Group.h"
#include "model/object/QELObject.h"
#include "model/output/PublishContext.h"
#include "model/page/QELScene.h"
#include "model/project/PagePublish.h"

namespace {

// The page writers the publish driver runs, one per page kind and step.
void InstallScenePageWriters() {
    PageWriterHooks hooks;
    hooks.isExcludedFromPublish = [](CQELScene* page, CPublishContext* context) {
        return page->IsExcludedFromPublish(context);
    };
    hooks.writeExclusionPage = [](CQELScene* page, CPublishContext* context) {
        return page->WriteExclusionPage(context);
    };
    hooks.writeHTMLPage = [](CQELScene* page, CPublishContext* context) {
        return page->WriteHTMLPage(context);
    };
    hooks.writeObjects = [](CQELScene* page, CPublishContext* context) {
        return page->WriteObjects(context);
    };
    hooks.writeScripts = [](CQELScene* page, CPublishContext* context) {
        return page->WriteScripts(context);
    };
    hooks.writeSVGPage = [](CQELScene* page, CPublishContext* context) {
        return page->WriteSVGPage(context);
    };
    hooks.writeSVGContent = [](CQELScene* page, CPublishContext* context) {
        return page->WriteSVGContent(context);
    };
    hooks.writeSVGAnimationScript = [](CQELScene* page, CPublishContext* context) {
        return page->WriteSVGAnimationScript(context);
    };
    hooks.isPasswordProtected = [](CQELScene* page) {
        return (page->GetPageFlags() & CQELScene::kPagePassword) ? 1 : 0;
    };
    hooks.writePasswordPage = [](CQELScene* page, CPublishContext* context,
                                 const char* writtenPath) {
        return page->WritePasswordPage(context, writtenPath);
    };
    InstallPageWriterHooks(hooks);
}

} // namespace

void InitializeModel() {
    CQELScene::InstallModelHooks();
    CQELObject::InstallModelHooks();
    CQELGeometry::InstallModelHooks();
    CQELAction::InstallModelHooks();
    CQELAttribute::InstallModelHooks();
    CQELEvent::InstallModelHooks();
    CQELSound::InstallModelHooks();
    CImage::InstallModelHooks();
    CQELAnchor::InstallModelHooks();
    InstallScreenBitmapMaker();
    RegisterGeometryKinds();
    InstallGroupObjectServices();
    InstallObjectSvgWriters();
    InstallObjectHtmlWriters();
    InstallScenePageWriters();
    InstallTextContentHooks();
    // Form controls and form elements.
    InstallFormContentHooks();
    // Navigation bars.
    InstallNavigationHooks();
    // Texts draw and fit their boxes through the object's shape services.
    InstallTextDrawServices();
    // Tables: removal of deleted objects from cells, grid drawing.
    InstallTableObjectServices();
    // Tables: cells written in the document flow while a table publishes.
    InstallTablePublishServices();
    // Program-wide publishing state put back by the model's test reset.
    CQELMain::InstallStateReset(&CPublishContext::ResetClassNameCounter);
}
