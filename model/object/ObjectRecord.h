// The page-object section of the project file (the records themselves are
// CQELObject::WriteRecord and ReadRecord) and the pass that turns the stored
// page and object indices of a load into pointers once every section is read.
#pragma once

#include "model/core/ProjectFormat.h"
#include "platform/base/WinTypes.h"

#include <cstdint>

class CArchive;

// A record stores at most this many name bytes, its terminator included.
inline constexpr int kObjectRecordNameBytes = 23;
// The file link (a local link's project-relative path) holds at most this.
inline constexpr int kMaxFileLinkLength = 780;

// Packed flags of the record.
inline constexpr DWORD kPackedLock = 0x1;
inline constexpr DWORD kPackedHasTitle = 0x2;
inline constexpr DWORD kPackedHasAddress = 0x4;
inline constexpr DWORD kPackedHasLinkPage = 0x8;
inline constexpr DWORD kPackedLinkTitle = 0x10;
inline constexpr DWORD kPackedLinkOn = 0x20;
inline constexpr DWORD kPackedNewWindow = 0x40;
inline constexpr DWORD kPackedInFlow = 0x80;
inline constexpr DWORD kPackedAntiAliasing = 0x100;
inline constexpr DWORD kPackedReRender = 0x200;
inline constexpr DWORD kPackedLinkOption8 = 0x400;
inline constexpr DWORD kPackedPopup = 0x800;
inline constexpr DWORD kPackedLinkOption1000 = 0x1000;

// Writes or reads the section by `storing`: 0, 4 for a wrong section word,
// 5 for a failed record read, 6 for a failed record write. Flag 0x1000000 of
// the document flags stores local links relative to the project folder.
int SerializeObjectSection(CArchive& archive, BOOL storing, int version, DWORD documentFlags);
// After every section is read: link pages, attachment and trigger links of
// the objects this load added.
void FixUpObjectReferences(int version);
