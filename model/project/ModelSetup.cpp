/*
 * Connects the model's classes to the hooks and tables they work through. InitializeModel lets
 * each class install its hooks, then fills the geometry kind table and adds the writers and the
 * services for groups, text, forms and tables. ReleaseModel is the other end and clears the
 * project. ModelLifetime ties the two to a scope, so the project is gone before main returns.
 */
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
#include "model/geometry/ellipse/Ellipse.h"
#include "model/geometry/group/Group.h"
#include "model/geometry/image/Sprite.h"
#include "model/geometry/media/Import.h"
#include "model/geometry/path/Path.h"
#include "model/geometry/polygon/Polygon.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "model/output/PublishContext.h"
#include "model/page/QELScene.h"
#include "model/project/PagePublish.h"

void RegisterGeometryKinds() {
    // Emptied first, so a repeated call starts from a blank table and no entry registered
    // elsewhere survives it.
    ClearGeometryKinds();
    for (const GeometryKindEntry& entry : {
             PlainGeometryKind(),
             PathGeometryKind(),
             TextGeometryKind(),
             SpriteGeometryKind(),
             RectGeometryKind(),
             EllipseGeometryKind(),
             PolygonGeometryKind(),
             GroupGeometryKind(),
             TableGeometryKind(),
             FormGeometryKind(),
             NavigationGeometryKind(),
             ImportGeometryKind(),
             // Two old text kinds whose records the text class reads.
             KnownGeometryKind(CQELGeometry::kKindOldText1, kGeometryTraitOwnRecord,
                               CQELGeometry::kKindText),
             KnownGeometryKind(CQELGeometry::kKindOldText2, kGeometryTraitOwnRecord,
                               CQELGeometry::kKindText),
         })
        RegisterGeometryKind(entry);
}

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
    // A page set publishes through the pages' own writers.
    InstallPageWriterHooks(PageWriterHooks());
    InstallTextContentHooks();
    // Form controls and form elements.
    InstallFormContentHooks();
    // Tables: removal of deleted objects from cells.
    InstallTableObjectServices();
    // Tables: cells written in the document flow while a table publishes.
    InstallTablePublishServices();
    // Program-wide publishing state put back by the model's test reset.
    CQELMain::InstallStateReset(&CPublishContext::ResetClassNameCounter);
}

void ReleaseModel() {
    // Load passes 1 to the same function to begin a fresh project; the 0 here also takes away
    // element 0 of the registries.
    CQELMain::ResetProject(0);
}
