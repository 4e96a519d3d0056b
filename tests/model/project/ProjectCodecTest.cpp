/*
 * Checks that a project turns into bytes and back: what a load puts into the model, which result
 * code a damaged, too new or too old file gives, and which bytes a save writes. The bytes come
 * from a ready-made fixture file with altered settings, from a file put together item by item, or
 * from a save of the current model. They pass through the project serializer, in memory or through
 * a file on disk, and the tests then read the model's global state. Because that state outlives a
 * load, tests seed it with other values beforehand or reset it between save and load, so that a
 * match can come just from the file.
 */
#include "support/ModelTestSupport.h"

#include "imaging/Image.h"
#include "model/components/QELAction.h"
#include "model/components/QELAnchor.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/core/FontStyle.h"
#include "model/geometry/GeometryList.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/page/SceneRecord.h"
#include "model/project/ProjectCodec.h"
#include "model/project/ProjectFile.h"
#include "model/project/ProjectFileBytes.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/system/Profile.h"
#include "tools/qeltool/ProjectDump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace project_fixture;

class ProjectCodecTest : public ModelSettingsTest {
protected:
    // Reads the bytes through an in-memory archive and returns the serializer's result code. The
    // two label buffers have the size of the header's fields: 14 bytes of magic and version, 11
    // for the product and 10 for the build make the 35-byte header. The flags go in as the
    // caller's request, such as appending, and come back changed by the load, so they are kept in
    // m_flags for the test to look at.
    int Load(const Bytes& bytes, DWORD flags = 0, int* version = nullptr) {
        CMemFile file(bytes.data(), UINT(bytes.size()));
        CArchive archive(&file, CArchive::load);
        int v = kCurrentFileVersion;
        char product[11];
        char build[10];
        int result =
            CQELMain::SerializeProject("/tmp/fixture.qel", archive, &v, product, build, &flags);
        m_flags = flags;
        if (version)
            *version = v;
        return result;
    }

    // Writes the current model as a file of the given version and hands back the bytes. The check
    // inside is an EXPECT because a gtest ASSERT returns without a value and so cannot stand in a
    // function that returns one.
    Bytes Save(int version, const char* productLabel = "QELStudio") {
        CMemFile file;
        CArchive archive(&file, CArchive::store);
        int v = version;
        CString product(productLabel);
        char build[] = "b17";
        DWORD flags = 0;
        // The serializer takes the product label as a writable char pointer, hence the CString
        // buffer and the char array for the build instead of literals.
        EXPECT_EQ(
            CQELMain::SerializeProject(nullptr, archive, &v, product.GetBuffer(), build, &flags),
            0);
        // Closing flushes what the archive still holds in its buffer; taking the data before this
        // could miss the end of the file.
        archive.Close();
        return file.Data();
    }

    // A complete fixture file of that version; a test changes just the settings it is about and
    // leaves the rest at the fixture's values.
    Bytes File(int version, const SettingsValues& values = {}) {
        return ProjectFile(version, values);
    }

    // The document flags as the latest Load left them.
    DWORD m_flags = 0;
};

} // namespace

// The magic is the six characters QEL10V. Flipping bit 0x20 damages one of them per round, for
// example Q (0x51) becomes q (0x71), so a comparison that skips a byte or ignores case would let a
// round through.
TEST_F(ProjectCodecTest, WrongMagicGivesTwoAndLeavesTheModelReset) {
    new CQELAttribute;
    Bytes bytes = File(224);
    for (int i = 0; i < 6; ++i) {
        Bytes damaged = bytes;
        damaged[size_t(i)] ^= 0x20;
        // A new attribute enters the project's table by itself. Adding one before each load makes
        // the count of 0 below proof that this load emptied the model, not the one before.
        new CQELAttribute;
        EXPECT_EQ(Load(damaged), kResultWrongFormat) << "byte " << i;
        EXPECT_EQ(CQELAttribute::GetCount(), 0);
    }
}

// The result carries the file's version in its high half and the code 3 in its low half: 226 *
// 65536 + 3 = 14811139.
TEST_F(ProjectCodecTest, NewerVersionGivesItsNumberTimes65536Plus3) {
    ProjectBytes out;
    out.Header(226);
    EXPECT_EQ(Load(out.Bytes()), 14811139);
    // A version too large for the result's high half is given as 0x7FFF.
    ProjectBytes damaged;
    // 222222 * 65536 does not fit in 32 bits. With 0x7FFF in its place the result is 2147418115,
    // which is still a positive int.
    damaged.Header(222222);
    EXPECT_EQ(Load(damaged.Bytes()), 0x7FFF * 65536 + 3);
}

// Version 201 is the first that may be appended, so 200 and 201 test both sides of the limit.
// Unlike a file with a wrong magic, the refused one must leave the two attributes in place, since
// the user's open project is what it would have been added to.
TEST_F(ProjectCodecTest, AppendingAnOldFileIsRefusedAndKeepsTheProject) {
    new CQELAttribute;
    new CQELAttribute;
    Bytes old = File(200);
    CQELMain::SetTargetWidth(1024);
    EXPECT_EQ(Load(old, kDocumentAppend), kResultAppendOldFile);
    EXPECT_EQ(CQELAttribute::GetCount(), 2);
    EXPECT_EQ(Load(File(201), kDocumentAppend), kResultOk);
}

// The four page values take 16 bytes as floats and 32 as doubles. Checking the first and the last
// of them shows that the reader used the right width for all four, as a wrong one would shift the
// last. 640.5 has an exact float form, so both versions can be compared for equality.
TEST_F(ProjectCodecTest, PageSizeIsFloatBefore215AndDoubleFrom215) {
    for (int version : {214, 215}) {
        SettingsValues values;
        values.page[0] = 640.5;
        ASSERT_EQ(Load(File(version, values)), kResultOk) << version;
        EXPECT_EQ(CQELMain::Thread().pageWidth, 640.5);
        EXPECT_EQ(CQELMain::Thread().pageOriginY, 20);
    }
}

TEST_F(ProjectCodecTest, SettingsItemsAreClampedAsLoaded) {
    // One altered setting and the check of what the load made of it. The lambdas capture nothing,
    // which lets them convert to plain function pointers; they reach the model through its static
    // getters.
    struct Case {
        const char* what;
        void (*edit)(SettingsValues&);
        void (*check)();
    } cases[] = {
        {"narrow view gets the large default", [](SettingsValues& v) { v.view[1] = 150; },
         [] {
             const RECT& view = CQELMain::GetViewRect();
             EXPECT_EQ(view.left, 0);
             EXPECT_EQ(view.right, 2047);
             EXPECT_EQ(view.top, 0);
             EXPECT_EQ(view.bottom, 6143);
         }},
        {"view whose corners lie too far apart for a side gets the large default",
         [](SettingsValues& v) {
             // The corners are 4147483585 apart, more than the 2147483647 an int can hold. A width
             // worked out in 32 bits would wrap to a negative number, so the load has to notice
             // the distance itself.
             v.view[0] = -2147483585;
             v.view[1] = 2000000000;
         },
         [] {
             const RECT& view = CQELMain::GetViewRect();
             EXPECT_EQ(view.left, 0);
             EXPECT_EQ(view.right, 2047);
         }},
        {"target widths in range stay",
         [](SettingsValues& v) { v.targetWidths = 800 | (240 << 16); },
         [] {
             // Both widths share one 32-bit item: the desktop width is in the low 16 bits, the
             // mobile width in the high 16.
             EXPECT_EQ(CQELMain::GetDesktopTargetWidth(), 800);
             EXPECT_EQ(CQELMain::GetMobileTargetWidth(), 240);
         }},
        {"target widths out of range take defaults",
         [](SettingsValues& v) { v.targetWidths = 32 | (48 << 16); },
         [] {
             EXPECT_EQ(CQELMain::GetDesktopTargetWidth(), 800);
             EXPECT_EQ(CQELMain::GetMobileTargetWidth(), 240);
         }},
        {"compression 0 gives 75 twice", [](SettingsValues& v) { v.compressions = 0; },
         [] {
             // One item holds both compressions, so a zero item leaves both without a value and
             // both take 75.
             EXPECT_EQ(CQELMain::GetCompression(), 75);
             EXPECT_EQ(CQELMain::GetMobileCompression(), 75);
         }},
        {"output flags without a mode get HTML", [](SettingsValues& v) { v.outputFlags = 0x8; },
         [] { EXPECT_EQ(CQELMain::GetOutputFlags(), 0x400008u); }},
        {"output flags with SVG kinds get SVG", [](SettingsValues& v) { v.outputFlags = 0x20; },
         [] { EXPECT_EQ(CQELMain::GetOutputFlags(), 0x800020u); }},
    };
    // Each case starts from fresh settings, so one case's edit cannot reach the next. The load is
    // an ASSERT because the check would otherwise read a model that was not filled.
    for (const auto& c : cases) {
        SettingsValues values;
        c.edit(values);
        ASSERT_EQ(Load(File(224, values)), kResultOk) << c.what;
        SCOPED_TRACE(c.what);
        c.check();
    }
}

TEST_F(ProjectCodecTest, OlderFilesGetDesktopTargetModeDefaultMediaAndRenderingFactorTwo) {
    // Values a version 224 file must override: the low three bits of 0x2D are 5 and have to become
    // 2, and the rendering factor has to go from 4 to 2.
    CQELMain::SetGlobalFlagsWord(0x2D);
    CQELMain::SetRenderingFactor(4);
    ASSERT_EQ(Load(File(224)), kResultOk);
    EXPECT_EQ(CQELMain::GetGlobalFlags() & 0x7, 2u);
    EXPECT_EQ(CQELMain::GetMediaString(CQELMain::kMainMediaType), "screen, print");
    EXPECT_EQ(CQELMain::GetRenderingFactor(), 2);
    EXPECT_STREQ(CQELMain::GetProjectTagText(), "TAG");
    EXPECT_EQ(CQELMain::GetProjectNumber(), 7);
    EXPECT_TRUE(m_flags & kDocumentRelativePaths); // bit 1 of the file flags word
}

// The extended block of a version 225 file states its own length. Here it is 4 bytes, just enough
// for the global flags, so the settings that would follow take their defaults; the default font
// face is one of them and comes from the profile entry written first.
TEST_F(ProjectCodecTest, ShortExtendedBlockFillsDefaultsFromTheSettings) {
    WriteProfileString("Settings", "GlobalFontFace", "Verdana");
    SettingsValues values;
    ProjectBytes out;
    out.Header(225);
    WriteFirstItems(out, 225, values);
    // Version 225 has this item ahead of the file flags; a version 224 file goes straight from the
    // first items to the flags. Item 9 is the project number and item 10 the length of the project
    // tag.
    out.Int32(0);          // item 7
    out.Int32(0x30000);    // item 8
    out.Int32(1).Int32(0); // items 9, 10
    // Items 11 to 17, seven words that follow the empty tag. The last constant is above the
    // largest int32, hence its cast.
    out.Int32(0x60000002)
        .Int32(2)
        .Int32(0)
        .Int32(values.compressions)
        .Int32(1280 | (1024 << 16))
        .Int32(480 | (208 << 16))
        .Int32(int32_t(0xC0000002));
    out.Int32(1).ArchiveText("iso-8859-1"); // items 18, 19
    out.ArchiveText("screen").ArchiveText("desk").ArchiveText("").ArchiveText("phone"); // item 20
    out.ArchiveText("r1").ArchiveText("r2");                                            // item 21
    out.Int32(4); // item 22: L = 4
    // Flags 0x1A9 as bits 0-7, 4-11, 8-15, 16-23.
    out.Byte(0xA9).Byte(0x1A).Byte(0x01).Byte(0x00);
    // The end of the header and the sections still have to follow, as the load reads on past the
    // settings and must succeed as a whole.
    WriteEnd(out, 225);
    WriteSections(out, 225);
    // Set to 1 so that the 0 expected after the load shows that the short block resets the switch
    // instead of leaving the old value.
    CQELMain::SetViewportTagSwitch(1);

    ASSERT_EQ(Load(out.Bytes()), kResultOk);
    EXPECT_EQ(CQELMain::GetGlobalFlags(), 0x1A9u);
    EXPECT_EQ(CQELMain::GetMediaString(CQELMain::kSecondAltMediaQuery), "print, all");
    EXPECT_EQ(CQELMain::GetMediaString(CQELMain::kMobileMediaQuery),
              "handheld, only screen and (max-device-width: [%MOBILE_TARGET_WIDTH+1%]px)");
    EXPECT_EQ(CQELMain::GetMediaString(CQELMain::kMobileMediaLabel), "phone");
    EXPECT_STREQ(DefaultTextStyle.GetFace(), "Verdana");
    EXPECT_EQ(CQELMain::GetViewportTagSwitch(), 0);
    EXPECT_EQ(CQELMain::GetViewportTagText(), "width=[%MOBILE_TARGET_WIDTH%]");
    EXPECT_EQ(CQELMain::GetCharsetText(), "iso-8859-1");
    EXPECT_EQ(CQELMain::GetReservedText(1), "r2");
    EXPECT_EQ(CQELMain::GetProjectTagText(), nullptr); // tag length 0: none
}

// Lengths read from a file must be checked before they are used to read or allocate. A negative
// length and one of 1 GiB both have to end as a read failure.
TEST_F(ProjectCodecTest, DamagedSettingsBlockIsAReadFailure) {
    SettingsValues values;
    for (int32_t length : {-1, 1 << 30}) {
        ProjectBytes out;
        out.Header(225);
        WriteFirstItems(out, 225, values);
        out.Int32(0).Int32(0x30000).Int32(1).Int32(0);
        out.Int32(0).Int32(2).Int32(0).Int32(0).Int32(0).Int32(0).Int32(0);
        out.Int32(1)
            .ArchiveText("utf-8")
            .ArchiveText("")
            .ArchiveText("")
            .ArchiveText("")
            .ArchiveText("")
            .ArchiveText("")
            .ArchiveText("");
        // The file stops right after the length of the extended block, so no byte of the block
        // itself is there.
        out.Int32(length);
        EXPECT_EQ(Load(out.Bytes()), kResultReadFailure) << length;
    }
    // The same for the project tag. At version 224 the three words are the file flags, the project
    // number and the tag's length.
    ProjectBytes tag;
    tag.Header(224);
    WriteFirstItems(tag, 224, values);
    tag.Int32(0x30000).Int32(1).Int32(0x7FFFFFFF); // a tag longer than the file
    EXPECT_EQ(Load(tag.Bytes()), kResultReadFailure);
}

TEST_F(ProjectCodecTest, Version224WritesNoExtendedItemsButTheClosingOnes) {
    CQELMain::SetProjectTagText("QEL");
    Bytes bytes = Save(224);
    // 35 header + 32 page + 24 view + 32 mapping + 12 (items 4-6) + 4 file
    // flags + 4 project number + 4 + 4 tag ("QEL" and its terminator) + 28
    // (items 11-17) + 16 (item 29): "EndHeader" starts there.
    size_t expected = 35 + 32 + 24 + 32 + 12 + 4 + 4 + 4 + 4 + 28 + 16;
    // The sum is 195. The size is asserted first because the comparison below reads 11 bytes from
    // there, and it uses memcmp because the marker has a zero byte inside.
    ASSERT_GT(bytes.size(), expected + 11);
    EXPECT_EQ(std::memcmp(bytes.data() + expected, "EndHeader\0 ", 11), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), 14), "QEL10V     224");
}

// The product field holds 10 characters and a terminator, so the label is cut to AProductLa. Byte
// 34 is the last of the build field and must be its terminator; a label that ran over would move
// everything after the header.
TEST_F(ProjectCodecTest, LongLabelsAreCutToTheirFieldsSoTheHeaderStays35Bytes) {
    Bytes bytes = Save(225, "AProductLabelFarTooLong");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), 24),
              "QEL10V     225AProductLa");
    EXPECT_EQ(bytes[34], 0);
    EXPECT_EQ(Load(bytes), kResultOk);
}

TEST_F(ProjectCodecTest, SettingsSurviveARoundTrip) {
    new CQELAttribute; // element 0, as every project has it
    CQELMain::SetPageRect(RECT{0, 0, 1200, 900});
    CQELMain::SetTargetWidth(1024);
    CQELMain::SetMobileTargetHeight(480);
    CQELMain::SetMobileUserWidth(400);
    CQELMain::SetCompression(33);
    CQELMain::SetImageFormat(0x12345678);
    CQELMain::SetPositionMode(1);
    CQELMain::SetCharsetFlag(0);
    CQELMain::SetCharsetText("windows-1252");
    CQELMain::ResetMediaStrings();
    CQELMain::SetMediaString(CQELMain::kMobileAltMediaQuery, "handheld");
    // The stored flags are 24 bits wide, so the top byte set here must be gone after the load:
    // 0xFF00012D comes back as 0x12D.
    CQELMain::SetGlobalFlagsWord(0xFF00012D);
    CQELMain::SetViewportTagSwitch(1);
    CQELMain::SetViewportTagText("width=device-width");
    CQELMain::SetPreservedSettings({1, 2, 3});
    CQELMain::SetReservedProjectWord(9);
    CQELMain::SetRenderingFactor(5);
    DefaultTextStyle.SetFace("Georgia");
    Bytes bytes = Save(225);

    // Without the reset, the values set above would still be in the model and the checks would
    // pass even if the load restored nothing.
    CQELMain::ResetModelForTests();
    ASSERT_EQ(Load(bytes), kResultOk);
    EXPECT_EQ(CQELMain::Thread().pageWidth, 1200);
    EXPECT_EQ(CQELMain::GetDesktopTargetWidth(), 1024);
    EXPECT_EQ(CQELMain::GetMobileTargetHeight(), 480);
    EXPECT_EQ(CQELMain::GetMobileUserWidth(), 400);
    EXPECT_EQ(CQELMain::GetCompression(), 33);
    EXPECT_EQ(CQELMain::GetImageFormat(), 0x12345678u);
    EXPECT_EQ(CQELMain::GetPositionMode(), 1);
    EXPECT_EQ(CQELMain::GetCharsetFlag(), 0);
    EXPECT_EQ(CQELMain::GetCharsetText(), "windows-1252");
    EXPECT_EQ(CQELMain::GetMediaString(CQELMain::kMobileAltMediaQuery), "handheld");
    EXPECT_EQ(CQELMain::GetGlobalFlags(), 0x12Du); // bits 24-31 are not stored
    EXPECT_EQ(CQELMain::GetViewportTagText(), "width=device-width");
    EXPECT_EQ(CQELMain::GetPreservedSettings(), (Bytes{1, 2, 3}));
    EXPECT_EQ(CQELMain::GetReservedProjectWord(), 9u);
    EXPECT_EQ(CQELMain::GetRenderingFactor(), 2);
    EXPECT_STREQ(DefaultTextStyle.GetFace(), "Georgia");
    // Saving what was loaded, then loading and saving that again, gives the
    // same bytes (the first save differs only in the rendering factor).
    Bytes again = Save(225);
    // Just the sizes are compared here, since the rendering factor was 5 in the first save and is
    // 2 after the load. From the second save on, the bytes themselves must match.
    ASSERT_EQ(again.size(), bytes.size());
    CQELMain::ResetModelForTests();
    ASSERT_EQ(Load(again), kResultOk);
    EXPECT_EQ(Save(225), again);
}

TEST_F(ProjectCodecTest, FailedFileLoadLeavesAnEmptyProjectAndFailedSaveKeepsTheFile) {
    std::string folder = m_folder->Path();
    std::string path = folder + "site.qel";
    new CQELAttribute;
    ASSERT_EQ(SaveProjectFile(path.c_str()), kResultOk);
    std::ifstream saved(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    Bytes original((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(original.empty());

    std::string cut = folder + "cut.qel";
    {
        // The block closes the stream, so the half file is fully written before it is loaded.
        std::ofstream out(cut, std::ios::binary);
        out.write(reinterpret_cast<const char*>(original.data()),
                  std::streamsize(original.size() / 2));
    }
    // Gives the failing load something to clear: the cut file is noticed part-way, and neither
    // this attribute nor what was read by then may remain.
    new CQELAttribute;
    EXPECT_EQ(LoadProjectFile(cut.c_str()), kResultReadFailure);
    EXPECT_EQ(CQELAttribute::GetCount(), 0);

    // The folder does not exist, so the save cannot open its file. The project saved earlier must
    // still load afterwards.
    EXPECT_EQ(SaveProjectFile((folder + "missing/site.qel").c_str()), kResultWriteFailure);
    EXPECT_EQ(LoadProjectFile(path.c_str()), kResultOk);
    EXPECT_GE(CQELAttribute::GetCount(), 1);
}

// Before version 106 the sounds came last, after the pages and the link
// targets (which such files do not hold).
TEST_F(ProjectCodecTest, Version105ReadsTheSoundSectionAfterThePages) {
    // Load starts its own version variable at the current version, so 105 here can come just from
    // the file's header.
    int version = 0;
    ASSERT_EQ(Load(Version105File(), 0, &version), kResultOk);
    EXPECT_EQ(version, 105);
    // The count includes element 0, so the file's first real sound is at index 1; the same goes
    // for the pages below.
    ASSERT_EQ(CQELSound::GetCount(), 2);
    EXPECT_STREQ(CQELSound::GetAt(1)->GetName(), "Bell");
    EXPECT_EQ(CQELSound::GetAt(1)->GetRepeatPlays(), 4);
    ASSERT_EQ(CQELScene::GetCount(), 2);
    EXPECT_STREQ(CQELScene::GetAt(1)->GetName(), "home");
    EXPECT_EQ(CQELMain::Thread().pageWidth, 640);
    // Every other table gets its element 0 after the load.
    EXPECT_EQ(CQELObject::GetCount(), 1);
    EXPECT_EQ(CQELGeometry::GetCount(), 1);
    EXPECT_EQ(CQELAttribute::GetCount(), 1);
    EXPECT_EQ(CQELAction::GetCount(), 1);
}

// NaN and infinity in the settings block take the fields' defaults, so that
// they reach neither the model nor a save.
TEST_F(ProjectCodecTest, NonFinitePageAndMappingValuesTakeTheirDefaults) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Version 214 stores the page as floats and 224 as doubles, so non-finite values are tried in
    // both widths.
    for (int version : {214, 224}) {
        SCOPED_TRACE(version);
        SettingsValues values;
        values.page[0] = nan;
        values.page[1] = infinity;
        values.page[2] = -infinity;
        // A finite value among the others must survive, which shows that fields are replaced one
        // by one and not as a whole block.
        values.page[3] = 7;
        values.mapping[0] = infinity;
        values.mapping[1] = 2;
        values.mapping[2] = nan;
        values.mapping[3] = -infinity;
        ASSERT_EQ(Load(File(version, values)), kResultOk);
        EXPECT_EQ(CQELMain::Thread().pageWidth, 1000);
        EXPECT_EQ(CQELMain::Thread().pageHeight, 800);
        EXPECT_EQ(CQELMain::Thread().pageOriginX, 0);
        EXPECT_EQ(CQELMain::Thread().pageOriginY, 7);
        // The view mapping is worked out again from the page once loaded.
        for (double mapping : {CQELMain::Thread().viewScaleX, CQELMain::Thread().viewScaleY,
                               CQELMain::Thread().viewOffsetX, CQELMain::Thread().viewOffsetY})
            EXPECT_TRUE(std::isfinite(mapping)) << mapping;

        // A save writes the defaults, which load again as they are.
        ASSERT_EQ(Load(Save(225)), kResultOk);
        EXPECT_EQ(CQELMain::Thread().pageWidth, 1000);
        EXPECT_EQ(CQELMain::Thread().pageHeight, 800);
        EXPECT_EQ(CQELMain::Thread().pageOriginX, 0);
        EXPECT_EQ(CQELMain::Thread().pageOriginY, 7);
    }
}

// The dump prints JSON, which has no NaN or infinity, whatever the model holds.
TEST_F(ProjectCodecTest, DumpStaysJsonWhenTheModelHoldsNonFiniteNumbers) {
    ASSERT_EQ(Load(File(224)), kResultOk);
    // Put straight into the model, since a load would replace such values with defaults before the
    // dump could see them.
    CQELMain::Thread().pageWidth = std::numeric_limits<double>::quiet_NaN();
    CQELMain::Thread().pageHeight = std::numeric_limits<double>::infinity();
    CQELMain::Thread().pageOriginX = -std::numeric_limits<double>::infinity();
    const std::string dump = DumpProjectJson(0, 224);
    EXPECT_NE(dump.find("\"pageWidth\":\"NaN\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"pageHeight\":\"Infinity\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"pageOriginX\":\"-Infinity\""), std::string::npos) << dump;
    // The values must appear as quoted strings. These are the unquoted spellings that number
    // formatting could leave after a colon, where a JSON parser would reject them.
    for (const char* bare : {":nan", ":-nan", ":inf", ":-inf", ":NaN", ":Infinity"})
        EXPECT_EQ(dump.find(bare), std::string::npos) << bare;
}
