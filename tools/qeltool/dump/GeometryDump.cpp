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

#include <iterator>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

// A class with fields of its own: whether a geometry is one, and its fields.
struct FieldDumper {
    bool (*is)(const CQELGeometry&);
    void (*dump)(JsonWriter&, const CQELGeometry&);
};

template <typename Class, void (*Dump)(JsonWriter&, const Class&)>
constexpr FieldDumper MakeDumper() {
    return {[](const CQELGeometry& geometry) {
                return dynamic_cast<const Class*>(&geometry) != nullptr;
            },
            [](JsonWriter& json, const CQELGeometry& geometry) {
                Dump(json, static_cast<const Class&>(geometry));
            }};
}

// In the order their fields are written.
constexpr FieldDumper kFieldDumpers[] = {
    MakeDumper<CQELPath, DumpPathFields>(),
    MakeDumper<CQELSprite, DumpSpriteFields>(),
    MakeDumper<CQELImport, DumpImportFields>(),
    MakeDumper<CQELRect, DumpRectFields>(),
    MakeDumper<CQELEllipse, DumpEllipseFields>(),
    MakeDumper<CQELPolygon, DumpPolygonFields>(),
    MakeDumper<CQELGroup, DumpGroupFields>(),
    MakeDumper<CQELText, DumpTextFields>(),
    MakeDumper<CQELForm, DumpFormFields>(),
    MakeDumper<CQELTable, DumpTableFields>(),
    MakeDumper<CQELNavigation, DumpNavigationFields>(),
};

// Which dumpers a geometry's class takes, one bit each. The casts are asked
// once for each class the dump meets, not for every geometry of the
// project: each miss compares the classes' names.
unsigned FieldClasses(const CQELGeometry& geometry) {
    static thread_local std::vector<std::pair<const std::type_info*, unsigned>> known;
    const std::type_info* type = &typeid(geometry);
    for (const auto& [knownType, bits] : known)
        if (knownType == type)
            return bits;
    unsigned bits = 0;
    for (size_t k = 0; k < std::size(kFieldDumpers); ++k)
        if (kFieldDumpers[k].is(geometry))
            bits |= 1u << k;
    known.emplace_back(type, bits);
    return bits;
}

} // namespace

void DumpGeometryFields(JsonWriter& json, const CQELGeometry& geometry) {
    // Each bit stands for a cast that held for this very class.
    const unsigned bits = FieldClasses(geometry);
    for (size_t k = 0; k < std::size(kFieldDumpers); ++k)
        if (bits & (1u << k))
            kFieldDumpers[k].dump(json, geometry);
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
