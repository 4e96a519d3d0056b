#include "tools/qeltool/GeometryDump.h"

#include "model/content/form/Form.h"
#include "model/content/navigation/Navigation.h"
#include "model/content/table/Table.h"
#include "model/content/text/Text.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/ellipse/Ellipse.h"
#include "model/geometry/group/Group.h"
#include "model/geometry/image/Sprite.h"
#include "model/geometry/media/Import.h"
#include "model/geometry/path/Path.h"
#include "model/geometry/polygon/Polygon.h"
#include "model/geometry/rectangle/Rect.h"
#include "tools/qeltool/JsonWriter.h"
#include "tools/qeltool/dump/ImageDump.h"
#include "tools/qeltool/dump/MediaDump.h"
#include "tools/qeltool/dump/PathDump.h"

void DumpGeometryFields(JsonWriter& json, const CQELGeometry& geometry) {
    if (const auto* path = dynamic_cast<const CQELPath*>(&geometry))
        DumpPathFields(json, *path);
    if (const auto* sprite = dynamic_cast<const CQELSprite*>(&geometry))
        DumpSpriteFields(json, *sprite);
    if (const auto* media = dynamic_cast<const CQELImport*>(&geometry))
        DumpImportFields(json, *media);
    if (const auto* rect = dynamic_cast<const CQELRect*>(&geometry))
        DumpRectFields(json, *rect);
    if (const auto* ellipse = dynamic_cast<const CQELEllipse*>(&geometry))
        DumpEllipseFields(json, *ellipse);
    if (const auto* polygon = dynamic_cast<const CQELPolygon*>(&geometry))
        DumpPolygonFields(json, *polygon);
    if (const auto* group = dynamic_cast<const CQELGroup*>(&geometry))
        DumpGroupFields(json, *group);
    if (const auto* text = dynamic_cast<const CQELText*>(&geometry))
        DumpTextFields(json, *text);
    if (const auto* form = dynamic_cast<const CQELForm*>(&geometry))
        DumpFormFields(json, *form);
    if (const auto* table = dynamic_cast<const CQELTable*>(&geometry))
        DumpTableFields(json, *table);
    if (const auto* bar = dynamic_cast<const CQELNavigation*>(&geometry))
        DumpNavigationFields(json, *bar);
    // The motion list belongs to every kind that has an outline.
    if (geometry.IsMotionOn()) {
        CQELGeometry& motion = const_cast<CQELGeometry&>(geometry);
        json.Open("motion", '[');
        for (int i = 0; i < motion.GetMotionCount(); ++i) {
            const MotionCtrl* ctrl = motion.GetMotionCtrl(i);
            json.Open(nullptr, '{');
            json.Number("x", ctrl->x);
            json.Number("y", ctrl->y);
            json.Real("scaleX", ctrl->scaleX);
            json.Real("scaleY", ctrl->scaleY);
            json.Real("rotation", ctrl->rotation);
            json.Number("frame", ctrl->frame);
            json.Number("distance", ctrl->distance);
            json.Close('}');
        }
        json.Close(']');
    }
}
