// Page records and page sections laid out row by row from the record
// table, so that tests pin the byte form independently of the writer.
#pragma once

#include "model/core/ProjectFormat.h"
#include "model/page/QELScene.h"
#include "model/page/SceneRecord.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/WinTypes.h"
#include "support/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace scene_fixture {

using Bytes = std::vector<BYTE>;

struct GradientEntry {
    uint32_t colour;
    int32_t x;
    int32_t y;
};

// One value per row of the page record; the names follow the rows.
struct StoredPage {
    std::string name = "news";
    int32_t savedIndex = 4;
    int32_t left = 10, right = 810, top = 20, bottom = 620;
    uint32_t refreshWord = 0x4;
    int32_t targetKind = 3;
    int32_t targetPage = 2;
    int32_t delay = 25;
    int32_t reserved[4] = {1, 2, 3, 4};
    const char* refreshURL = "example.com";
    std::string title = "News title"; // never absent: a title is always stored
    const char* description = "desc";
    const char* keywords = "k1";
    const char* metaName = "author";
    const char* metaContent = "me";
    const char* copyright = "(c) me";
    int32_t enterTransition = 0x503;
    int32_t exitTransition = 0x204;
    int32_t backgroundKind = 10;
    std::vector<GradientEntry> gradients = {{0x112233, 5, 6}, {0x445566, 7, 8}};
    // Written in place of the entry count when set (damaged files).
    std::optional<int32_t> gradientCount;
    int32_t spare = 9;
    uint32_t tiling = 4;
    BYTE oldBackground[3] = {0x12, 0x34, 0x56}; // red, green, blue
    int32_t oldKindWord = 0x7702;
    BYTE link[3] = {0x10, 0x20, 0x30}; // red, green, blue
    BYTE visited[3] = {0x40, 0x50, 0x60};
    BYTE active[3] = {0x70, 0x80, 0x90};
    uint32_t linkStyle = 1;
    int32_t musicOn = 1;
    const char* musicFile = "tune.mid";
    int32_t music[4] = {3, 4, 5, 6};
    int32_t animationA = 41;
    int32_t framesPerSecond = 24;
    int32_t animationB = 1600;
    int32_t animationC = 7;
    uint32_t hover = 0x00ABCDEF;
    int32_t master = 1;
    int32_t orderPosition = 3;
    int32_t slots = 60;
    std::vector<int32_t> objects = {7, 0, 9, 12};
    int32_t backgroundImage = 0;
    int32_t scrollObject = 3;
    int32_t currentObject = 1;
    int32_t headerCode = 0;
    uint32_t pageFlags = 0x44;
    const char* password = "pw";
    const char* failLink = "fail.html";
    int32_t anchorIndex = 9;
    const char* htmlExtension = ".htm";
    const char* svgExtension = ".svgz";
    int32_t extraA = 5;
    int32_t extraB = 6;
    std::string extraBytes;
    // Files up to version 101 hold an archive object for the refresh target,
    // files of versions 199 to 221 one for an image.
    Bytes legacyTarget = {0, 0};
    Bytes imageObject = {0, 0};
};

// The record of a file of version v, row by row as the record table gives
// them.
inline Bytes BuildRecord(const StoredPage& p, int v) {
    RecordBytes r;
    if (v >= 109) {
        r.NulText(p.name);
    } else {
        std::string name = p.name.substr(0, 10);
        name.resize(10, '\0');
        r.Chars(name);
    }
    r.Int32(p.savedIndex).Int32(p.left).Int32(p.right).Int32(p.top).Int32(p.bottom);
    r.Int32(p.refreshWord);
    if (v >= 210)
        r.Int32(p.targetKind);
    if (v >= 102)
        r.Int32(p.targetPage);
    else
        r.Append(p.legacyTarget);
    r.Int32(p.delay);
    for (int32_t value : p.reserved)
        r.Int32(value);
    r.Counted(p.refreshURL);
    if (v >= 16)
        r.Counted(p.title.c_str()).Counted(p.description).Counted(p.keywords);
    if (v >= 112)
        r.Counted(p.metaName);
    if (v >= 114)
        r.Counted(p.metaContent);
    if (v >= 112)
        r.Counted(p.copyright);
    if (v >= 114)
        r.Int32(p.enterTransition).Int32(p.exitTransition);
    if (v >= 199) {
        r.Int32(p.gradientCount.value_or(int32_t(p.gradients.size()))).Int32(p.backgroundKind);
        if (v <= 221)
            r.Append(p.imageObject);
        for (const GradientEntry& entry : p.gradients)
            r.Int32(entry.colour).Int32(entry.x).Int32(entry.y);
        r.Int32(p.spare).Int32(p.tiling);
    } else {
        r.Byte(p.oldBackground[0]).Byte(p.oldBackground[1]).Byte(p.oldBackground[2]);
        r.Int32(p.oldKindWord);
    }
    if (v >= 107) {
        for (BYTE b : p.link)
            r.Byte(b);
        for (BYTE b : p.visited)
            r.Byte(b);
    }
    if (v >= 112)
        for (BYTE b : p.active)
            r.Byte(b);
    if (v >= 211)
        r.Int32(p.linkStyle);
    r.Int32(p.musicOn).Counted(p.musicFile);
    for (int32_t value : p.music)
        r.Int32(value);
    if (v >= 110)
        r.Int32(p.animationA);
    if (v >= 206)
        r.Int32(p.framesPerSecond);
    if (v >= 207) {
        r.Int32(p.animationB).Int32(p.animationC).Int32(p.hover).Int32(p.master);
        r.Int32(p.orderPosition).Int32(0);
    }
    const int32_t used = int32_t(p.objects.size()) + 1;
    r.Int32(p.slots).Int32(used);
    if (v <= 200 && used > 0)
        r.Int32(0x5EED);
    for (int32_t object : p.objects)
        r.Int32(object);
    r.Int32(p.backgroundImage);
    if (v >= 115)
        r.Int32(p.scrollObject);
    r.Int32(p.currentObject);
    if (v >= 191) {
        r.Int32(p.headerCode).Int32(p.pageFlags).Counted(p.password).Counted(p.failLink);
        r.Int32(p.anchorIndex);
    }
    if (v >= 192 || (v >= 120 && v < 191))
        r.Counted(p.htmlExtension);
    if (v >= 209)
        r.Counted(p.svgExtension);
    if (v >= 225) {
        r.Int32(p.extraA).Int32(p.extraB).Int32(int32_t(p.extraBytes.size()));
        r.Chars(p.extraBytes);
    }
    return r.Bytes();
}

inline StoredPage PlainPage(const std::string& name) {
    StoredPage page;
    page.name = name;
    page.title = name;
    page.objects = {};
    page.scrollObject = 0;
    page.currentObject = 0;
    page.targetPage = 0;
    page.orderPosition = 0;
    page.master = 0;
    return page;
}

// A section of hand-built records: marker, count, records (after the
// scratch page's in files up to version 200), current index.
inline Bytes BuildSection(const std::vector<StoredPage>& pages, int version, int32_t current) {
    RecordBytes r;
    r.Int32(kSectionPages).Int32(int32_t(pages.size()) + 1);
    if (version <= 200)
        r.Append(BuildRecord(PlainPage("<temp>"), version));
    for (const StoredPage& page : pages)
        r.Append(BuildRecord(page, version));
    r.Int32(current);
    return r.Bytes();
}

// A new page read from the current-version record of `stored`.
inline CQELScene* ReadPage(const StoredPage& stored) {
    const Bytes bytes = BuildRecord(stored, 225);
    auto* page = new CQELScene;
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive archive(&file, CArchive::load);
    EXPECT_EQ(page->Read(archive, 225), 0);
    return page;
}

// ReadPage, the page then put into the page order at its own position, as
// a loaded project orders its pages.
inline CQELScene* ReadPageIntoOrder(const StoredPage& stored) {
    CQELScene* page = ReadPage(stored);
    page->SetOrderPosition(page->GetStorageIndex());
    SetSceneOrderEntry(page->GetStorageIndex(), page);
    return page;
}

} // namespace scene_fixture
