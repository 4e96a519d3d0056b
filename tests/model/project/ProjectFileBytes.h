// Project files laid out by hand from the file layout: the header, the
// settings block of any version and the sections of a project without
// content, so that a mistake shared by the writer and the reader cannot
// hide.
#pragma once

#include "model/core/ProjectFormat.h"
#include "model/geometry/GeometryList.h"
#include "model/page/SceneRecordBytes.h"
#include "platform/base/WinTypes.h"
#include "support/RecordBytes.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace project_fixture {

using Bytes = std::vector<BYTE>;

// File bytes with the 35-byte header in front.
class ProjectBytes : public BasicRecordBytes<ProjectBytes> {
public:
    ProjectBytes& Header(int version) {
        char header[36];
        std::snprintf(header, sizeof header, "QEL10V%8d%10s%10s", version, "QELStudio", "b17");
        return Raw(header, 35);
    }
};

struct SettingsValues {
    double page[4] = {640, 480, 10, 20};
    int32_t view[6] = {0, 800, 0, 600, 800, 600}; // left, right, top, bottom, width, height
    double mapping[4] = {1, 1, 0, 0};
    int32_t targetWidths = 800 | (240 << 16);
    int32_t targetHeights = 600 | (320 << 16);
    int32_t outputFlags = 0x400018;
    int32_t compressions = 60 | (70 << 16);
};

// Items 1 to 6 of the settings block; floats before version 215.
inline void WriteFirstItems(ProjectBytes& out, int version, const SettingsValues& values) {
    for (double value : values.page)
        version >= 215 ? out.Double(value) : out.Float(float(value));
    for (int32_t value : values.view)
        out.Int32(value);
    for (double value : values.mapping)
        version >= 215 ? out.Double(value) : out.Float(float(value));
    if (version >= 194)
        out.Int32(values.targetWidths).Int32(values.targetHeights).Int32(values.outputFlags);
}

// Items 8 to 17 (without item 7) for versions 210 to 224.
inline void WriteMiddleItems(ProjectBytes& out, int version, const SettingsValues& values) {
    out.Int32(0x30006); // file flags: relative paths, anti-aliasing
    if (version >= 210)
        out.Int32(7).Int32(4).Raw("TAG", 4); // project number, tag length with terminator
    if (version >= 202)
        out.Int32(0x60000002)
            .Int32(5)
            .Int32(1)
            .Int32(values.compressions)
            .Int32(1280 | (1024 << 16))
            .Int32(480 | (208 << 16))
            .Int32(int32_t(0xC0000002));
}

inline void WriteEnd(ProjectBytes& out, int version) {
    if (version >= 210)
        out.Int32(0).Int32(0).Int32(0).Int32(0);
    out.Raw("EndHeader\0 ", 11);
}

// What the sections hold besides element 0 of each table: pages, and the
// sound, geometry and page-object sections laid out by the test.
struct SectionContents {
    std::vector<scene_fixture::StoredPage> pages;
    Bytes soundSection;
    Bytes geometrySection;
    Bytes objectSection;
};

// The sections in file order: images, shadings, behaviours, animation paths,
// geometries, sounds, page objects, pages and link targets (sounds last
// before version 106). Files up to version 200 store element 0 and the
// scratch page in front, so their lists count nothing and the page section
// carries the scratch page's record.
inline void WriteSections(ProjectBytes& out, int version, const SectionContents& contents = {}) {
    const bool old = version <= 200;
    const int32_t elementZero = old ? 0 : 1;
    out.Int32(0x400000).Int32(0).Int32(0);            // images: marker, count, reserved
    out.Int32(0x8000).Int32(elementZero).Int32(50);   // shadings: marker, count, capacity
    out.Int32(0x100000).Int32(elementZero).Int32(10); // behaviours
    out.Int32(0x40000).Int32(elementZero).Int32(10);  // animation paths
    if (!contents.geometrySection.empty())
        out.Append(contents.geometrySection);
    else
        out.Int32(kSectionGeometries)
            .Int32(50)
            .Int32(elementZero); // geometries: marker, capacity, count
    const auto sounds = [&] {
        if (!contents.soundSection.empty())
            out.Append(contents.soundSection);
        else if (version >= 105)
            out.Int32(0x10000).Int32(elementZero).Int32(500); // marker, count, table word
    };
    if (version >= 106)
        sounds();
    if (!contents.objectSection.empty())
        out.Append(contents.objectSection);
    else
        out.Int32(0x2000000).Int32(elementZero); // page objects: marker, count
    out.Append(
        scene_fixture::BuildSection(contents.pages, version, contents.pages.empty() ? 0 : 1));
    if (version > 220)
        out.Int32(0); // link targets: none
    if (version < 106)
        sounds();
}

// A whole file.
inline Bytes ProjectFile(int version, const SettingsValues& values = {},
                         const SectionContents& contents = {}) {
    ProjectBytes out;
    out.Header(version);
    WriteFirstItems(out, version, values);
    WriteMiddleItems(out, version, values);
    WriteEnd(out, version);
    WriteSections(out, version, contents);
    return out.Bytes();
}

// A version-105 file with one page, "home", and one sound besides element
// 0, "Bell" (bell.wav, played 4 times), whose section comes last.
inline Bytes Version105File() {
    ProjectBytes sounds;
    // Marker, count 2, table word; element 0's record, then "Bell": a
    // ten-byte name field, index, a word, the path with its length, and four
    // words (the second repeat and the plays among them).
    sounds.Int32(0x10000).Int32(2).Int32(500);
    sounds.Name("snd0").Int32(0).Int32(0).Int32(0).Int32(0).Int32(1).Int32(1).Int32(0);
    sounds.Name("Bell").Int32(1).Int32(0).LengthText("bell.wav");
    sounds.Int32(0).Int32(1).Int32(4).Int32(0);
    SectionContents contents;
    contents.pages = {scene_fixture::PlainPage("home")};
    contents.soundSection = sounds.Bytes();
    return ProjectFile(105, SettingsValues{}, contents);
}

} // namespace project_fixture
