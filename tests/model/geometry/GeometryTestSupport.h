// Byte fixtures of the geometry records, laid out field by field from the
// record tables (not by the record writer), and the archives that read and
// write them in memory.
#pragma once

#include "model/geometry/GeometryList.h"
#include "model/geometry/QELGeometry.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "support/RecordBytes.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// One motion entry's values as a fixture states them.
struct MotionFields {
    int32_t x = 0;
    int32_t y = 0;
    double scaleX = 1;
    double scaleY = 1;
    double rotation = 0;
    int32_t frame = 0;
    int32_t distance = 0;
    uint32_t firstColor = 0;
    uint32_t secondColor = 0;
    uint32_t strokeColor = 0;
    int32_t strokeWidth = 0;
};

// Every field of the base record, with values that differ from the defaults.
struct BaseFields {
    std::string name = "Shape7"; // the stored bytes before the terminator
    int32_t index = 9;
    int32_t left = -10;
    int32_t right = 30;
    int32_t top = -20;
    int32_t bottom = 40;
    int32_t width = 1; // stale on purpose: the reader recomputes both
    int32_t height = 2;
    double centreX = 1.5;
    double centreY = -2.25;
    int32_t open = 1;
    int32_t spare = 7;
    uint8_t red = 0x11;
    uint8_t green = 0x22;
    uint8_t blue = 0x33;
    int32_t strokeStyle = 3;
    int32_t strokeWidth = 4;
    uint32_t brightness = 0x10203040;
    uint32_t contrast = 0x50607080;
    uint32_t enhancement = 1;
    int32_t motionOn = 1;
    std::vector<MotionFields> motion = {
        {1, 2, 1.25, 0.5, 0.75, 3, 4, 0x0A0B0C, 0x0D0E0F, 0x102030, 5},
        {-6, -7, 2.0, 3.0, -1.5, 8, 9, 0x111111, 0x222222, 0x333333, 10}};
    uint32_t formatMain = 0x10;            // GIF
    uint32_t mediaOptions = 0x00010000;    // main 0, mobile 1
    uint32_t qualities = 50 | (60u << 16); // main 50, mobile setting 60
    uint32_t formatMobile = 0x20000004;    // 32-bit JPEG
    std::string extraAttributes = "class=\"pic\"";
    std::vector<uint8_t> data = {0xDE, 0xAD, 0xBE};
};

// Reals are doubles from version 215 and floats before.
inline void AppendReal(RecordBytes& bytes, int version, double value) {
    if (version >= 215)
        bytes.Double(value);
    else
        bytes.Float(float(value));
}

// The base record of one file version, from the record table.
inline RecordBytes BaseRecord(int version, const BaseFields& f) {
    RecordBytes bytes;
    if (version < 204) {
        std::string field = f.name;
        field.resize(10, '\0');
        bytes.Chars(field);
    } else {
        bytes.Chars(f.name).Byte(0);
    }
    bytes.Int32(f.index)
        .Int32(f.left)
        .Int32(f.right)
        .Int32(f.top)
        .Int32(f.bottom)
        .Int32(f.width)
        .Int32(f.height);
    AppendReal(bytes, version, f.centreX);
    AppendReal(bytes, version, f.centreY);
    if (version == 207)
        bytes.Int32(0x5A5A5A5A).Int32(0x6B6B6B6B); // ignored by the reader
    bytes.Int32(f.open).Int32(f.spare).Byte(f.red).Byte(f.green).Byte(f.blue);
    bytes.Int32(f.strokeStyle).Int32(f.strokeWidth);
    if (version >= 214)
        bytes.Word(f.brightness).Word(f.contrast).Word(f.enhancement);
    if (version >= 207) {
        bytes.Int32(f.motionOn).Int32(0);
        if (f.motionOn) {
            bytes.Int32(int32_t(f.motion.size()));
            for (const MotionFields& entry : f.motion) {
                bytes.Int32(entry.x).Int32(entry.y);
                AppendReal(bytes, version, entry.scaleX);
                AppendReal(bytes, version, entry.scaleY);
                AppendReal(bytes, version, entry.rotation);
                bytes.Int32(entry.frame).Int32(entry.distance).Word(entry.firstColor);
                bytes.Word(entry.secondColor).Int32(0).Word(entry.strokeColor).Int32(0);
                bytes.Int32(entry.strokeWidth);
                for (int i = 0; i < 8; ++i)
                    bytes.Int32(0);
            }
        }
    }
    if (version < 203)
        return bytes;
    bytes.Word(f.formatMain).Word(f.mediaOptions).Word(f.qualities).Word(f.formatMobile);
    if (version >= 225) {
        bytes.Int32(int32_t(f.data.size() + 1 + f.extraAttributes.size()));
        bytes.ArchiveText(f.extraAttributes).Raw(f.data.data(), f.data.size());
    }
    for (int i = 0; i < 7; ++i)
        bytes.Int32(0);
    return bytes;
}

// The record trailer's values.
struct TrailerFields {
    int32_t word1 = 0x01020304;
    int32_t word2 = -5;
    std::vector<std::string> labels = {"", "One", "Two"};
    std::vector<std::string> values = {"", "1", "2"};
    std::vector<std::string> texts = {"", "first", "second"};
    std::string controlText = "name=\"choice\"";
};

inline RecordBytes Trailer(int version, const TrailerFields& f) {
    RecordBytes bytes;
    if (version < 225)
        return bytes;
    bytes.Int32(f.word1)
        .Int32(f.word2)
        .ArchiveTextList(f.labels)
        .ArchiveTextList(f.values)
        .ArchiveTextList(f.texts);
    bytes.ArchiveText(f.controlText);
    return bytes;
}

// An archive writing into memory.
class StoreArchive {
public:
    StoreArchive() : m_archive(&m_file, CArchive::store) {}
    CArchive& Get() { return m_archive; }
    std::vector<uint8_t> Bytes() {
        m_archive.Flush();
        return m_file.Data();
    }

private:
    CMemFile m_file;
    CArchive m_archive;
};

// Installs a kind entry for one test and puts the previous one back.
class ScopedGeometryKind {
public:
    explicit ScopedGeometryKind(const GeometryKindEntry& entry) : m_kind(entry.kind) {
        if (const GeometryKindEntry* previous = FindGeometryKind(m_kind))
            m_previous = std::make_unique<GeometryKindEntry>(*previous);
        RegisterGeometryKind(entry);
    }
    ~ScopedGeometryKind() {
        if (m_previous)
            RegisterGeometryKind(*m_previous);
        else
            UnregisterGeometryKind(m_kind);
    }
    ScopedGeometryKind(const ScopedGeometryKind&) = delete;
    ScopedGeometryKind& operator=(const ScopedGeometryKind&) = delete;

private:
    int32_t m_kind;
    std::unique_ptr<GeometryKindEntry> m_previous;
};
