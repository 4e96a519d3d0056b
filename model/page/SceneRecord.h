// The page section of the project file (the records themselves are
// CQELScene::Write and Read) and the passes that turn stored page numbers
// back into pages after a load.
#pragma once

#include "model/core/ProjectFormat.h"
#include "platform/base/WinTypes.h"

#include <cstdint>

class CArchive;

// Position given to a page whose stored order position is taken.
inline constexpr int kSceneOrderRefused = 1001;
// Reading stops adding pages at this page count; later records are dropped.
inline constexpr int kSceneReadLimit = 999;

// Writes or reads the section: 0, 4 for a wrong section word, 5 when a
// record cannot be read, 6 when one cannot be written. The document flags
// are not used.
int SerializeSceneList(CArchive& archive, BOOL storing, int version, DWORD documentFlags);
// Rebuilds the page-order table from the order positions of the pages after
// the scratch page; pages whose position is taken or past the end get the
// first free position from 1 upward.
void RebuildPageOrder(int shift);
// Drops what the oldest records hold as archive objects: the pages built for
// refresh targets (files up to version 101; the pages that named them keep
// no refresh target) and the image objects (up to version 221).
void ResolveLegacyRefreshTargets();
// After every section is read: each page of this load gets its refresh
// target page from the stored index.
void FixSceneRefreshTargets(int version);
