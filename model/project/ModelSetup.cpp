#include "model/project/ModelSetup.h"

#include "imaging/Image.h"
#include "model/components/QELAction.h"
#include "model/components/QELAnchor.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/core/ScreenBitmap.h"
#include "model/geometry/GeometryKinds.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/group/Group.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"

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
}
