// The table of geometry kinds: for every kind code a project file can hold,
// the class that implements it, how a stored record of it is read, what a
// copied object's geometry becomes, and the traits the rest of the model asks
// about (does it hold members, does it have a record of its own). The table
// is filled by the model's initialisation from its one list of the shape
// classes (RegisterGeometryKinds in model/project); no class registers itself.
#pragma once

#include "platform/base/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CArchive;
class CObject;
class CQELGeometry;
class CQELObject;
struct CRuntimeClass;

// Builds an empty geometry of one kind, ready for its record reader; for a
// form control it first reads the stored subtype. Null when it cannot.
using GeometryFactory = CQELGeometry* (*)(CArchive& archive, int version);
// The value written after the kind code (a form control's subtype).
using GeometrySubtypeFunction = int32_t (*)(const CQELGeometry& geometry);
// Uses of a geometry that only its class can count (a form element counts
// the form controls that belong to it).
using GeometryUseFunction = int (*)(const CQELGeometry& geometry);
// The geometry a copied object gets (a group copy owned by `owner`, a table
// copy with its cells, a form control by its subtype); null for none.
using GeometryCopyFunction = CQELGeometry* (*)(const CQELGeometry& source, CQELObject* owner);

// Traits of a kind.
// The kind's record follows the base record; a kind without the trait is
// read and written with the base record alone.
inline constexpr DWORD kGeometryTraitOwnRecord = 0x1;
// Holds member objects that are drawn, walked and copied with their owner
// (groups and tables).
inline constexpr DWORD kGeometryTraitContainer = 0x2;
// Its members belong to the owner: they move, lock, hide and release with it
// (groups).
inline constexpr DWORD kGeometryTraitGroup = 0x4;
// Its objects draw nothing of their own (the plain box): no picture of it
// is published.
inline constexpr DWORD kGeometryTraitDrawsNothing = 0x8;

struct GeometryKindEntry {
    int32_t kind = 0;
    DWORD traits = 0;
    // The class of the kind; null while the class is not built.
    const CRuntimeClass* runtimeClass = nullptr;
    // The kind whose reader reads a stored record of this one (two old text
    // kinds are read as text); 0 for the kind itself.
    int32_t readAs = 0;
    // Null while no class can read the kind's record.
    GeometryFactory create = nullptr;
    // Null for kinds that write nothing after the kind code.
    GeometrySubtypeFunction subtype = nullptr;
    // Null for kinds whose class adds no uses of its own.
    GeometryUseFunction countUses = nullptr;
    // Null for kinds whose copied objects get no geometry of their own.
    GeometryCopyFunction copy = nullptr;
};

// Empties the table.
void ClearGeometryKinds();
// Installs (or replaces) the entry of one kind, or takes it out.
void RegisterGeometryKind(const GeometryKindEntry& entry);
void UnregisterGeometryKind(int32_t kind);
// An entry that only knows a kind code and its traits (readAs: the kind that
// reads its records), for a kind whose class is not built: a file holding one
// fails cleanly instead of being read with the wrong record.
GeometryKindEntry KnownGeometryKind(int32_t kind, DWORD traits, int32_t readAs = 0);
// The entry of the plain box (kind 1024), the base class itself.
GeometryKindEntry PlainGeometryKind();
// Every entry, in the order of the kind codes.
std::vector<const GeometryKindEntry*> GeometryKindEntries();
// The bytes of the largest geometry that a stored record can make, so that a
// load reserves enough for records of any kind.
size_t LargestGeometryRecordBytes();
// The entry of a kind code, or null for a code no project file holds.
const GeometryKindEntry* FindGeometryKind(int32_t kind);
// The entry that reads a stored record of the kind (old text kinds: text).
const GeometryKindEntry* FindGeometryReader(int32_t kind);
bool GeometryKindHasTrait(int32_t kind, DWORD trait);
