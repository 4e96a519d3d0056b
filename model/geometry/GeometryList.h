// The geometry section of the project file: the list of geometries in table
// order, each element its kind code, a form control's subtype, the shape's
// record and the record trailer. Reading builds each geometry by its kind
// through the kind table, so the list needs no knowledge of the shape
// classes; a kind with a record of its own whose class is not built cannot
// be read, and the list then fails with the read failure.
#pragma once

#include "model/core/ProjectFormat.h"
#include "model/geometry/GeometryKinds.h"
#include "platform/base/WinTypes.h"

#include <cstdint>

class CArchive;
class CQELGeometry;

// Writes or reads the section: 0, 4 for a wrong marker, 5 for a kind that
// cannot be read, or the first non-zero result of a record reader or writer.
int SerializeGeometryList(CArchive& archive, BOOL storing, int version, DWORD saveFlags);
// After a load or append: every geometry the load created resolves its
// stored member references, then rings of containers are broken.
void FixUpGeometries();
// The same for the containers alone, while a load is still reading: the
// pages list group members through their groups, whereas other stored
// references (a navigation bar's link targets) name things that only the
// pages make, and wait for FixUpGeometries once the whole file is read.
void FixUpContainers();
// Containers that hold each other in a ring, however long (a damaged file),
// would make every walk through members endless: each member that closes a
// ring is taken out of the container that lists it. Returns how many were.
int BreakMemberCycles();
