// Project files laid out by hand from the file layout: the header, the
// settings block of any version and the sections of a project without
// content, so that a mistake shared by the writer and the reader cannot
// hide.
#pragma once

#include "model/geometry/GeometryList.h"
#include "model/page/SceneRecordBytes.h"
#include "platform/base/WinTypes.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace project_fixture {

using Bytes = std::vector<BYTE>;

// Builds file bytes by hand from the file layout, so that a mistake shared by
// the writer and the reader cannot hide.
class Builder {
public:
    Builder& Raw(const void* data, size_t size) {
        const BYTE* bytes = static_cast<const BYTE*>(data);
        m_bytes.insert(m_bytes.end(), bytes, bytes + size);
        return *this;
    }
    Builder& Int(int32_t value) { return Raw(&value, 4); }
    Builder& Float(float value) { return Raw(&value, 4); }
    Builder& Double(double value) { return Raw(&value, 8); }
    // The archive's string form for texts below 255 bytes.
    Builder& Text(const char* text) {
        BYTE length = BYTE(std::strlen(text));
        Raw(&length, 1);
        return Raw(text, length);
    }
    Builder& Header(int version) {
        char header[36];
        std::snprintf(header, sizeof header, "QEL10V%8d%10s%10s", version, "QELStudio", "b17");
        return Raw(header, 35);
    }
    Builder& Bytes4(BYTE a, BYTE b, BYTE c, BYTE d) {
        BYTE bytes[4] = {a, b, c, d};
        return Raw(bytes, 4);
    }
    Builder& Append(const Bytes& bytes) { return Raw(bytes.data(), bytes.size()); }
    const Bytes& Get() const { return m_bytes; }
    size_t Size() const { return m_bytes.size(); }

private:
    Bytes m_bytes;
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
inline void WriteFirstItems(Builder& out, int version, const SettingsValues& values) {
    for (double value : values.page)
        version >= 215 ? out.Double(value) : out.Float(float(value));
    for (int32_t value : values.view)
        out.Int(value);
    for (double value : values.mapping)
        version >= 215 ? out.Double(value) : out.Float(float(value));
    if (version >= 194)
        out.Int(values.targetWidths).Int(values.targetHeights).Int(values.outputFlags);
}

// Items 8 to 17 (without item 7) for versions 210 to 224.
inline void WriteMiddleItems(Builder& out, int version, const SettingsValues& values) {
    out.Int(0x30006); // file flags: relative paths, anti-aliasing
    if (version >= 210)
        out.Int(7).Int(4).Raw("TAG", 4); // project number, tag length with terminator
    if (version >= 202)
        out.Int(0x60000002).Int(5).Int(1).Int(values.compressions).Int(1280 | (1024 << 16))
            .Int(480 | (208 << 16)).Int(int32_t(0xC0000002));
}

inline void WriteEnd(Builder& out, int version) {
    if (version >= 210)
        out.Int(0).Int(0).Int(0).Int(0);
    out.Raw("EndHeader\0 ", 11);
}

// What the sections hold besides element 0 of each table: pages, and a
// sound section laid out by the test.
struct SectionContents {
    std::vector<scene_fixture::StoredPage> pages;
    Bytes soundSection;
};

// The sections in file order: images, shadings, behaviours, animation paths,
// geometries, sounds, page objects, pages and link targets (sounds last
// before version 106). Files up to version 200 store element 0 and the
// scratch page in front, so their lists count nothing and the page section
// carries the scratch page's record.
inline void WriteSections(Builder& out, int version, const SectionContents& contents = {}) {
    const bool old = version <= 200;
    const int32_t elementZero = old ? 0 : 1;
    out.Int(0x400000).Int(0).Int(0);              // images: marker, count, reserved
    out.Int(0x8000).Int(elementZero).Int(50);     // shadings: marker, count, capacity
    out.Int(0x100000).Int(elementZero).Int(10);   // behaviours
    out.Int(0x40000).Int(elementZero).Int(10);    // animation paths
    out.Int(kGeometryListMarker).Int(50).Int(elementZero); // geometries: marker, capacity, count
    const auto sounds = [&] {
        if (!contents.soundSection.empty())
            out.Append(contents.soundSection);
        else if (version >= 105)
            out.Int(0x10000).Int(elementZero).Int(500); // marker, count, table word
    };
    if (version >= 106)
        sounds();
    out.Int(0x2000000).Int(elementZero); // page objects: marker, count
    out.Append(scene_fixture::BuildSection(contents.pages, version, contents.pages.empty() ? 0 : 1));
    if (version > 220)
        out.Int(0); // link targets: none
    if (version < 106)
        sounds();
}

// A whole file.
inline Bytes ProjectFile(int version, const SettingsValues& values = {},
                         const SectionContents& contents = {}) {
    Builder out;
    out.Header(version);
    WriteFirstItems(out, version, values);
    WriteMiddleItems(out, version, values);
    WriteEnd(out, version);
    WriteSections(out, version, contents);
    return out.Get();
}

// A version-105 file with one page, "home", and one sound besides element
// 0, "Bell" (bell.wav, played 4 times), whose section comes last.
inline Bytes Version105File() {
    Builder sounds;
    // Marker, count 2, table word; element 0's record, then "Bell": a
    // ten-byte name field, index, a word, the path with its length, and four
    // words (the second repeat and the plays among them).
    sounds.Int(0x10000).Int(2).Int(500);
    sounds.Raw("snd0\0\0\0\0\0\0", 10).Int(0).Int(0).Int(0).Int(0).Int(1).Int(1).Int(0);
    sounds.Raw("Bell\0\0\0\0\0\0", 10).Int(1).Int(0).Int(8).Raw("bell.wav", 8);
    sounds.Int(0).Int(1).Int(4).Int(0);
    SectionContents contents;
    contents.pages = {scene_fixture::PlainPage("home")};
    contents.soundSection = sounds.Get();
    return ProjectFile(105, SettingsValues{}, contents);
}

} // namespace project_fixture

