// Page objects with a shape of every kind built so far, for the writer tests.
#pragma once

#include "imaging/Image.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/ellipse/Ellipse.h"
#include "model/geometry/image/Sprite.h"
#include "model/geometry/media/Import.h"
#include "model/geometry/path/Path.h"
#include "model/geometry/polygon/Polygon.h"
#include "model/geometry/rectangle/Rect.h"
#include "platform/base/Color.h"

// A shape of the kind named "shape" with the stroke colour 0x332211: box
// -20,-10 .. 20,10 where the kind keeps a box of its own, a line across it
// for a path, a triangle in it for a polygon, the picture C:\pics\photo.png
// (not loaded) for an image.
inline CQELGeometry* MakePublishShape(int32_t kind) {
    CQELGeometry* geometry = nullptr;
    switch (kind) {
    case CQELGeometry::kKindPath: {
        auto* path = new CQELPath;
        path->AddPoint(POINT{-20, -10}, 0);
        path->AddPoint(POINT{20, 10}, 1);
        geometry = path;
        break;
    }
    case CQELGeometry::kKindImage: {
        auto* sprite = new CQELSprite;
        sprite->SetImage(new CImage("C:\\pics\\photo.png", -1, TRUE, FALSE), 0);
        geometry = sprite;
        break;
    }
    case CQELGeometry::kKindRect:
        geometry = new CQELRect(nullptr);
        break;
    case CQELGeometry::kKindEllipse:
        geometry = new CQELEllipse(nullptr);
        break;
    case CQELGeometry::kKindPolygon: {
        auto* polygon = new CQELPolygon;
        const POINT points[3] = {{-20, 10}, {0, -10}, {20, 10}};
        polygon->SetPoints(points, 3);
        geometry = polygon;
        break;
    }
    case CQELGeometry::kKindMedia:
        geometry = new CQELImport;
        break;
    default:
        geometry = new CQELGeometry;
        break;
    }
    geometry->SetName("shape");
    if (kind != CQELGeometry::kKindPath && kind != CQELGeometry::kKindPolygon)
        geometry->SetBoundRect(RECT{-20, -10, 20, 10});
    geometry->SetStrokeColor(RGB(0x11, 0x22, 0x33));
    return geometry;
}
