// The placement of a page object: position, scale, rotation (with its cosine
// and sine kept in step), origin (the pivot of rotation, scale and skew),
// joint point and skew. Fourteen doubles in this order, as stored.
#pragma once

struct CTransformBlock {
    double pox = 0;
    double poy = 0;
    double scx = 1;
    double scy = 1;
    double rot = 0; // radians
    double cos = 1;
    double sin = 0;
    double orx = 0;
    double ory = 0;
    double jtx = 0;
    double jty = 40;
    double skx = 0;
    double sky = 0;
    double spare = 0;
};

// The position a layout block holds while it has never been laid out.
inline constexpr double kUnsetBlockPosition = -1000.0;

// Six doubles: a point (x, y) maps to (a*x + c*y + tx, b*x + d*y + ty).
struct CQELMatrix {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;
};

// Steps of an object transform push, selected by bits of the geometry's
// transform word.
inline constexpr unsigned kTransformFromIdentity = 0x400;
inline constexpr unsigned kTransformPosition = 0x2;
inline constexpr unsigned kTransformScale = 0x4;
inline constexpr unsigned kTransformRotation = 0x8;
inline constexpr unsigned kTransformOrigin = 0x10;
inline constexpr unsigned kTransformSkew = 0x20;
