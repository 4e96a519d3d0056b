// What the object drawing tests share: a model with a 1:1 view, shapes made
// from the plain geometry under a kind code, and a canvas to draw into.
#pragma once

#include "imaging/Image.h"
#include "model/components/QELAttribute.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "platform/gdi/GdiTestSupport.h"
#include "support/ModelTestSupport.h"

#include <cstdlib>

// An image geometry whose picture comes from the test.
class PictureGeometry : public CQELGeometry {
public:
    PictureGeometry() { SetKind(kKindImage); }
    CImage* GetImage() const override { return picture; }
    const char* GetImagePath() const override { return "pics/missing.png"; }
    BOOL IsImageControl() const override { return TRUE; }
    CImage* picture = nullptr;
};

class ObjectDrawTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // Element 0 of each table stands for "none".
        new CQELObject();
        new CQELGeometry();
        new CQELAttribute();
        CQELMain::SetLayoutWord(DWORD(kLayoutDesktopOnly));
        CQELMain::SetViewRect(RECT{0, 0, 64, 64});
    }

    // A shape of the kind whose box is centred on the object's position.
    CQELObject* NewShape(int32_t kind, const RECT& box, double x, double y) {
        CQELObject* object = new CQELObject();
        CQELGeometry* geometry = new CQELGeometry();
        geometry->SetKind(kind);
        geometry->SetBoundRect(box);
        geometry->SetStrokeWidth(0);
        object->SetGeometry(geometry);
        CTransformBlock& block = object->GetLayoutTransform();
        block.pox = x;
        block.poy = y;
        return object;
    }

    // An image object at (x, y) showing a picture of one colour (or none) as
    // large as its box, as image geometries are.
    CQELObject* NewPicture(const RECT& box, double x, double y, COLORREF colour, bool withPicture) {
        CQELObject* object = new CQELObject();
        PictureGeometry* geometry = new PictureGeometry();
        geometry->SetBoundRect(box);
        geometry->SetStrokeWidth(0);
        if (withPicture) {
            CImage* image = new CImage();
            const int width = box.right - box.left;
            const int height = box.bottom - box.top;
            image->Create(width, height, 24, 0);
            for (int py = 0; py < height; ++py)
                for (int px = 0; px < width; ++px)
                    image->SetPixelRGB(px, py, GetRValue(colour), GetGValue(colour),
                                       GetBValue(colour));
            geometry->picture = image;
        }
        object->SetGeometry(geometry);
        object->GetLayoutTransform().pox = x;
        object->GetLayoutTransform().poy = y;
        return object;
    }

    CQELAttribute* NewShading(int32_t kind, DWORD colour0, DWORD colour1 = 0) {
        CQELAttribute* shading = new CQELAttribute();
        shading->SetKind(kind);
        shading->SetColor(0, colour0);
        shading->SetColor(1, colour1);
        return shading;
    }
};

inline bool operator==(const POINT& a, const POINT& b) {
    return a.x == b.x && a.y == b.y;
}
inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Colour channels equal within a tolerance.
inline bool Near(COLORREF actual, COLORREF expected, int tolerance) {
    return std::abs(int(GetRValue(actual)) - int(GetRValue(expected))) <= tolerance &&
           std::abs(int(GetGValue(actual)) - int(GetGValue(expected))) <= tolerance &&
           std::abs(int(GetBValue(actual)) - int(GetBValue(expected))) <= tolerance;
}
