// The geometry section of the project file: the list of geometries in table
// order, each element its kind code, a form control's subtype, the shape's
// record and the record trailer. Reading builds each geometry by its kind
// through a table that every shape class fills with its own entry, so the
// list needs no knowledge of the shape classes; a kind whose class has a
// record of its own but has installed no entry cannot be read, and the list
// then fails with the read failure.
#pragma once

#include "model/core/ProjectFormat.h"
#include "platform/base/WinTypes.h"

#include <cstdint>

class CArchive;
class CQELGeometry;

// Builds an empty geometry of one kind, ready for its record reader; for a
// form control it first reads the stored subtype. Null when it cannot.
using GeometryFactory = CQELGeometry* (*)(CArchive& archive, int version);
// The value written after the kind code (a form control's subtype).
using GeometrySubtypeFunction = int32_t (*)(const CQELGeometry& geometry);
// Uses of a geometry that only its class can count (a form element counts
// the form controls that belong to it).
using GeometryUseFunction = int (*)(const CQELGeometry& geometry);

struct GeometryKindEntry {
    int32_t kind = 0;
    GeometryFactory create = nullptr;
    // Null for kinds that write nothing after the kind code.
    GeometrySubtypeFunction subtype = nullptr;
    // Null for kinds whose class adds no uses of its own.
    GeometryUseFunction countUses = nullptr;
};

// Installs (or replaces) the entry of a kind; an entry without a factory
// takes the kind out again. Each shape class installs its own from a static
// initialiser in the file that defines its record reader.
void RegisterGeometryKind(const GeometryKindEntry& entry);
// The entry of a kind, or null.
const GeometryKindEntry* FindGeometryKind(int32_t kind);

// Kinds whose classes have a record of their own; any other kind is read as
// a plain geometry with the base record alone.
inline constexpr bool HasShapeRecord(int32_t kind) {
    switch (kind) {
    case 2:
    case 4:
    case 8:
    case 16:
    case 32:
    case 64:
    case 128:
    case 256:
    case 0x800:
    case 0x1000:
    case 0x2000:
    case 0x4000:
    case 0x20000:
        return true;
    default:
        return false;
    }
}

// Writes or reads the section: 0, 4 for a wrong marker, 5 for a kind that
// cannot be read, or the first non-zero result of a record reader or writer.
int SerializeGeometryList(CArchive& archive, BOOL storing, int version, DWORD saveFlags);
// After a load or append: every geometry the load created resolves its
// stored member references.
void FixUpGeometries();
