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

#include <typeinfo>
#include <utility>
#include <vector>

namespace {

// The classes with fields of their own, in the order their fields are
// written; a geometry's bits say which of them it is.
enum FieldClass : unsigned {
    kPathFields = 1u << 0,
    kSpriteFields = 1u << 1,
    kImportFields = 1u << 2,
    kRectFields = 1u << 3,
    kEllipseFields = 1u << 4,
    kPolygonFields = 1u << 5,
    kGroupFields = 1u << 6,
    kTextFields = 1u << 7,
    kFormFields = 1u << 8,
    kTableFields = 1u << 9,
    kNavigationFields = 1u << 10,
};

template <typename Class> unsigned BitIf(const CQELGeometry& geometry, unsigned bit) {
    return dynamic_cast<const Class*>(&geometry) ? bit : 0;
}

// The casts are asked once for each class that the dump meets, not for
// every geometry of the project: each miss compares the classes' names.
unsigned FieldClasses(const CQELGeometry& geometry) {
    static thread_local std::vector<std::pair<const std::type_info*, unsigned>> known;
    const std::type_info* type = &typeid(geometry);
    for (const auto& [knownType, bits] : known)
        if (knownType == type)
            return bits;
    const unsigned bits =
        BitIf<CQELPath>(geometry, kPathFields) | BitIf<CQELSprite>(geometry, kSpriteFields) |
        BitIf<CQELImport>(geometry, kImportFields) | BitIf<CQELRect>(geometry, kRectFields) |
        BitIf<CQELEllipse>(geometry, kEllipseFields) |
        BitIf<CQELPolygon>(geometry, kPolygonFields) | BitIf<CQELGroup>(geometry, kGroupFields) |
        BitIf<CQELText>(geometry, kTextFields) | BitIf<CQELForm>(geometry, kFormFields) |
        BitIf<CQELTable>(geometry, kTableFields) |
        BitIf<CQELNavigation>(geometry, kNavigationFields);
    known.emplace_back(type, bits);
    return bits;
}

} // namespace

void DumpGeometryFields(JsonWriter& json, const CQELGeometry& geometry) {
    // Each bit stands for a cast that held for this very class.
    const unsigned bits = FieldClasses(geometry);
    if (bits & kPathFields)
        DumpPathFields(json, static_cast<const CQELPath&>(geometry));
    if (bits & kSpriteFields)
        DumpSpriteFields(json, static_cast<const CQELSprite&>(geometry));
    if (bits & kImportFields)
        DumpImportFields(json, static_cast<const CQELImport&>(geometry));
    if (bits & kRectFields)
        DumpRectFields(json, static_cast<const CQELRect&>(geometry));
    if (bits & kEllipseFields)
        DumpEllipseFields(json, static_cast<const CQELEllipse&>(geometry));
    if (bits & kPolygonFields)
        DumpPolygonFields(json, static_cast<const CQELPolygon&>(geometry));
    if (bits & kGroupFields)
        DumpGroupFields(json, static_cast<const CQELGroup&>(geometry));
    if (bits & kTextFields)
        DumpTextFields(json, static_cast<const CQELText&>(geometry));
    if (bits & kFormFields)
        DumpFormFields(json, static_cast<const CQELForm&>(geometry));
    if (bits & kTableFields)
        DumpTableFields(json, static_cast<const CQELTable&>(geometry));
    if (bits & kNavigationFields)
        DumpNavigationFields(json, static_cast<const CQELNavigation&>(geometry));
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
