// Version-224 project files holding groups, laid out by hand from the record
// tables: plain geometries, group geometries with their member indices, the
// page objects that carry them, and a page. Used by the group tests and as
// seeds of the project-file fuzzer.
#pragma once

#include "model/project/ProjectFileBytes.h"
#include "support/RecordBytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace group_fixture {

using Bytes = std::vector<BYTE>;

constexpr int kVersion = 224;
constexpr int32_t kKindGroup = 128;
constexpr int32_t kKindPlain = 1024;

struct StoredGeometry {
    std::string name;
    int32_t kind = kKindPlain;
    int32_t left = -10, top = -5, right = 10, bottom = 5;
    std::vector<int32_t> members; // object indices, groups only
};

struct StoredObject {
    std::string name;
    int32_t geometry = 0;
    int32_t enclosingGroup = 0;
    double x = 0;
    double y = 0;
};

// The base geometry record: no motion list; files of this version have no
// data block and no record trailer.
inline void AppendGeometry(RecordBytes& out, const StoredGeometry& g, int32_t index) {
    out.Int32(g.kind);
    out.NulText(g.name).Int32(index);
    out.Int32(g.left).Int32(g.right).Int32(g.top).Int32(g.bottom);
    out.Int32(g.right - g.left).Int32(g.bottom - g.top);
    out.Double(0).Double(0);                                  // centre
    out.Int32(0).Int32(1);                                    // open, spare word
    out.Byte(180).Byte(180).Byte(180);                        // stroke red, green, blue
    out.Int32(1).Int32(0);                                    // stroke style, width
    out.Word(0x7F7F7F7F).Word(0x7F7F7F7F);                    // brightness, contrast
    out.Word(0);                                              // enhancement flags
    out.Int32(0).Int32(0);                                    // motion switch, reserved
    out.Word(2).Word(0x10001).Word(75 | (75u << 16)).Word(2); // formats, options, qualities
    for (int i = 0; i < 7; ++i)
        out.Int32(0);
    if (g.kind == kKindGroup) {
        out.Int32(int32_t(g.members.size())).Int32(int32_t(g.members.size()));
        for (int32_t member : g.members)
            out.Int32(member);
    }
}

inline void AppendBlock(RecordBytes& out, double x, double y) {
    const double block[14] = {x, y, 1, 1, 0, 1, 0, 0, 0, 0, 40, 0, 0, 0};
    for (double value : block)
        out.Double(value);
}

// The object record with no link and no components but the geometry.
inline void AppendObject(RecordBytes& out, const StoredObject& o, int32_t index) {
    out.NulText(o.name).Int32(index);
    out.Int32(0).Int32(0).Int32(0); // initial value, placement, behaviour flags
    out.Int32(0);                   // packed flags: no link texts
    out.Int32(0);                   // link page
    out.Int32(0).Int32(0);          // link attributes, reserved bytes
    for (int block = 0; block < 3; ++block)
        AppendBlock(out, o.x, o.y);
    out.Int32(o.geometry).Int32(0).Int32(0).Int32(0).Int32(o.enclosingGroup).Int32(0);
    out.Int32(0).Int32(0); // attached to, follower
    out.Int32(0).Int32(0).Int32(0).Int32(0).Int32(0).Int32(0).Int32(7).Word(0x1000100);
    out.Int32(0).Int32(0).Int32(0); // trailer
}

// A whole file: the geometries and objects after element 0 of each table,
// and one page listing the given objects.
inline Bytes ProjectFile(const std::vector<StoredGeometry>& geometries,
                         const std::vector<StoredObject>& objects,
                         const std::vector<int32_t>& pageObjects) {
    RecordBytes geometrySection;
    geometrySection.Int32(1024).Int32(50).Int32(int32_t(geometries.size()) + 1);
    for (size_t i = 0; i < geometries.size(); ++i)
        AppendGeometry(geometrySection, geometries[i], int32_t(i) + 1);
    RecordBytes objectSection;
    objectSection.Int32(0x2000000).Int32(int32_t(objects.size()) + 1);
    for (size_t i = 0; i < objects.size(); ++i)
        AppendObject(objectSection, objects[i], int32_t(i) + 1);
    project_fixture::SectionContents contents;
    contents.geometrySection = geometrySection.Bytes();
    contents.objectSection = objectSection.Bytes();
    scene_fixture::StoredPage page = scene_fixture::PlainPage("home");
    page.objects = pageObjects;
    contents.pages = {page};
    return project_fixture::ProjectFile(kVersion, project_fixture::SettingsValues{}, contents);
}

// Groups nested `depth` deep: object k carries group k, whose one member is
// object k + 1; the innermost group holds a plain shape. The page lists the
// outermost group object.
inline Bytes NestedGroupsFile(int depth) {
    std::vector<StoredGeometry> geometries;
    std::vector<StoredObject> objects;
    for (int k = 1; k <= depth; ++k) {
        geometries.push_back({"Nest" + std::to_string(k), kKindGroup, -12, -7, 12, 7, {k + 1}});
        objects.push_back({"Level" + std::to_string(k), k, k - 1, double(k), double(k)});
    }
    geometries.push_back({"Leaf", kKindPlain, -10, -5, 10, 5, {}});
    objects.push_back({"LeafShape", depth + 1, depth, 5, 5});
    return ProjectFile(geometries, objects, {1});
}

// Three groups that hold each other in a ring, A in B in C in A, the last
// one also holding a plain shape: a damaged file.
inline Bytes GroupRingFile() {
    const std::vector<StoredGeometry> geometries = {
        {"RingA", kKindGroup, -20, -20, 20, 20, {2}},
        {"RingB", kKindGroup, -20, -20, 20, 20, {3}},
        {"RingC", kKindGroup, -20, -20, 20, 20, {1, 4}},
        {"Plain", kKindPlain, -10, -5, 10, 5, {}},
    };
    const std::vector<StoredObject> objects = {
        {"HoldsA", 1, 3, 0, 0},
        {"HoldsB", 2, 1, 0, 0},
        {"HoldsC", 3, 2, 0, 0},
        {"Shape", 4, 3, 3, 4},
    };
    return ProjectFile(geometries, objects, {1});
}

} // namespace group_fixture
