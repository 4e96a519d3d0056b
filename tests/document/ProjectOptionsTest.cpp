/*
 * Checks the values behind the project options sheet without showing the sheet. LoadProjectOptions
 * fills a plain set of values from the document and the CQELMain settings, ChooseImageFormat
 * changes them as a click on a format would, and SaveProjectOptions writes them back unless
 * FindRangeError objects. The image format travels as one word that holds the format together with
 * option bits, so several tests compare whole words. The last test applies the image settings to
 * the geometries.
 */
#include "document/ProjectOptions.h"

#include "document/DocumentTestSupport.h"
#include "model/core/QELMain.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/rectangle/Rect.h"

#include <gtest/gtest.h>

using ProjectOptionsTest = DocumentTest;

TEST_F(ProjectOptionsTest, FormatWordsAndRadiosMapBothWays) {
    // The saved word may differ from the one read. 0xA0000002 carries both 0x80000000 and
    // 0x20000000; Png8 wins and the save drops the second bit. 7 matches no single format, is
    // taken as Png and is saved as 2.
    struct Case {
        DWORD word;
        ProjectImageFormat format;
        DWORD saved;
    } cases[] = {
        {2, ProjectImageFormat::Png, 2},
        {0x80000002, ProjectImageFormat::Png8, 0x80000002},
        {0x20000002, ProjectImageFormat::Png32, 0x20000002},
        {0xA0000002, ProjectImageFormat::Png8, 0x80000002},
        {16, ProjectImageFormat::Gif, 16},
        {4, ProjectImageFormat::Jpg, 4},
        {8, ProjectImageFormat::Bmp, 8},
        {7, ProjectImageFormat::Png, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(ImageFormatFromWord(c.word), c.format);
        ProjectOptionsValues values;
        values.imageFormat = c.format;
        EXPECT_EQ(ImageFormatWord(values), c.saved);
        values.usePicturesFormat = TRUE;
        values.includeBackground = FALSE;
        // Using the picture's own format adds 0x40000000. The bit 0x10000000 works the other way
        // round: it is set when the background is not included. For Png8 the result is 0xD0000002.
        EXPECT_EQ(ImageFormatWord(values), c.saved | 0x40000000 | 0x10000000);
    }
}

TEST_F(ProjectOptionsTest, GifAfterJpgClearsAndLocksTheBackgroundAndJpgBringsItBack) {
    ProjectOptionsValues values;
    values.includeBackground = TRUE;
    // The call changes the values in place and returns which controls may be used, so both have to
    // be checked after each step.
    ProjectOptionsEnabled enabled = ChooseImageFormat(values, ProjectImageFormat::Jpg);
    EXPECT_TRUE(enabled.jpegQuality);
    EXPECT_TRUE(enabled.includeBackground);
    EXPECT_FALSE(enabled.blendEdges);
    // Gif clears the check but keeps its old state in rememberedBackground, from which a later Jpg
    // restores it.
    enabled = ChooseImageFormat(values, ProjectImageFormat::Gif);
    EXPECT_FALSE(values.includeBackground);
    EXPECT_FALSE(enabled.includeBackground);
    EXPECT_FALSE(enabled.jpegQuality);
    EXPECT_TRUE(enabled.blendEdges);
    // PNG 32 after GIF keeps the first remembered check.
    enabled = ChooseImageFormat(values, ProjectImageFormat::Png32);
    EXPECT_FALSE(enabled.blendEdges);
    enabled = ChooseImageFormat(values, ProjectImageFormat::Jpg);
    EXPECT_TRUE(values.includeBackground);
    EXPECT_TRUE(enabled.includeBackground);
    // -1 means that no check is being remembered; it was used up by the restore.
    EXPECT_EQ(values.rememberedBackground, -1);
}

TEST_F(ProjectOptionsTest, OutOfRangeEntriesAreRefusedAndNothingIsStored) {
    struct Case {
        const char* name;
        void (*change)(ProjectOptionsValues&);
        // The number FindRangeError returns for the refused entry. Width and height have different
        // ones, 2317 and 2318, and 0 means that no entry is out of range.
        int id;
    } cases[] = {
        {"project number 2^27", [](ProjectOptionsValues& v) { v.projectNumber = 134217728; }, 2312},
        {"negative number", [](ProjectOptionsValues& v) { v.projectNumber = -1; }, 2312},
        {"20 x 20", [](ProjectOptionsValues& v) { v.targetSize = 3, v.customWidth = 20; }, 2317},
        {"height 10001", [](ProjectOptionsValues& v) { v.customHeight = 10001; }, 2318},
        {"quality 0", [](ProjectOptionsValues& v) { v.jpegQuality = 0; }, 2523},
        {"quality 101", [](ProjectOptionsValues& v) { v.jpegQuality = 101; }, 2523},
    };
    // Known values to compare with after each refused save, which must not store even the entries
    // that were in range.
    CQELMain::SetProjectNumber(5);
    const int width = CQELMain::GetDesktopTargetWidth();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loaded anew for each case, so that one bad entry does not carry over into the next.
        ProjectOptionsValues values = LoadProjectOptions(*m_document);
        c.change(values);
        CString message;
        EXPECT_EQ(FindRangeError(values, message), c.id);
        EXPECT_FALSE(message.IsEmpty());
        EXPECT_FALSE(SaveProjectOptions(*m_document, values));
        EXPECT_EQ(CQELMain::GetProjectNumber(), 5);
        EXPECT_EQ(CQELMain::GetDesktopTargetWidth(), width);
    }
    ProjectOptionsValues edge = LoadProjectOptions(*m_document);
    // The limit itself is still accepted.
    edge.projectNumber = kProjectNumberMaximum;
    CString message;
    EXPECT_EQ(FindRangeError(edge, message), 0);
}

TEST_F(ProjectOptionsTest, SavedValuesComeBackWhenTheSheetOpensAgain) {
    ProjectOptionsValues values = LoadProjectOptions(*m_document);
    values.publishFormat = 1;
    values.separateCss = TRUE;
    values.separateScripts = TRUE;
    ChooseImageFormat(values, ProjectImageFormat::Jpg);
    values.jpegQuality = 42;
    values.usePicturesFormat = TRUE;
    values.projectNumber = 123456;
    values.targetSize = 3;
    values.customWidth = 900;
    values.customHeight = 700;
    ASSERT_TRUE(SaveProjectOptions(*m_document, values));
    // The bit 0x10000000 is absent because the background is still included after choosing Jpg.
    EXPECT_EQ(CQELMain::GetImageFormat(), 4u | 0x40000000);
    EXPECT_EQ(CQELMain::GetCompression(), 42);
    EXPECT_EQ(CQELMain::GetDesktopTargetWidth(), 900);
    EXPECT_EQ(CQELMain::GetDesktopTargetHeight(), 700);
    // A save writes to two places, the settings in CQELMain and the export flags of the document,
    // so both are checked.
    EXPECT_NE(m_document->GetExportFlg() & 0x800000, 0u);
    EXPECT_NE(m_document->GetExportFlg() & 0x2000000, 0u);
    EXPECT_NE(m_document->GetExportFlg() & 0x4000000, 0u);

    const ProjectOptionsValues again = LoadProjectOptions(*m_document);
    EXPECT_EQ(again.publishFormat, 1);
    EXPECT_EQ(again.imageFormat, ProjectImageFormat::Jpg);
    EXPECT_EQ(again.jpegQuality, 42);
    EXPECT_TRUE(again.usePicturesFormat);
    EXPECT_TRUE(again.includeBackground);
    EXPECT_EQ(again.projectNumber, 123456);
    EXPECT_EQ(again.targetSize, 3);
    EXPECT_EQ(again.customWidth, 900);
    EXPECT_TRUE(again.separateCss);
    EXPECT_TRUE(again.separateScripts);

    // A preset size; a stored quality out of range shows as 75.
    values.targetSize = 0;
    // Target size 0 stores 640 x 480 although the values still hold the custom 900 x 700; those
    // count with target size 3.
    ASSERT_TRUE(SaveProjectOptions(*m_document, values));
    EXPECT_EQ(CQELMain::GetDesktopTargetWidth(), 640);
    EXPECT_EQ(CQELMain::GetDesktopTargetHeight(), 480);
    CQELMain::SetCompression(0);
    // The fallback to 75 can be tested only if the setter really kept the 0.
    if (CQELMain::GetCompression() == 0) {
        EXPECT_EQ(LoadProjectOptions(*m_document).jpegQuality, 75);
    }
}

TEST_F(ProjectOptionsTest, ApplyToAllObjectsSetsEveryGeometryButTheFirstEntry) {
    // Constructing a rectangle is enough to add it to the list of geometries, so the pointers are
    // not kept.
    for (int i = 0; i < 3; ++i)
        new CQELRect(40 + i, 30);
    ASSERT_GE(CQELGeometry::GetCount(), 3);
    CQELGeometry* first = CQELGeometry::GetAt(0);
    // Taken before the settings are applied, to show afterwards that entry 0 was skipped.
    const DWORD firstWord = first->GetFormatWord(false);
    const int firstQuality = first->GetMainQuality();
    ProjectOptionsValues values;
    ChooseImageFormat(values, ProjectImageFormat::Gif);
    values.usePicturesFormat = TRUE;
    values.jpegQuality = 33;
    ApplyImageSettingsToAllGeometries(values);
    for (int index = 1; index < CQELGeometry::GetCount(); ++index) {
        SCOPED_TRACE(index);
        // 16 is Gif, 0x40000000 comes from usePicturesFormat, and 0x10000000 is there because
        // choosing Gif cleared the background check.
        EXPECT_EQ(CQELGeometry::GetAt(index)->GetFormatWord(false), 16u | 0x40000000 | 0x10000000);
        EXPECT_EQ(CQELGeometry::GetAt(index)->GetMainQuality(), 33);
    }
    EXPECT_EQ(first->GetFormatWord(false), firstWord);
    EXPECT_EQ(first->GetMainQuality(), firstQuality);
    EXPECT_NE(ApplyToAllObjectsQuestion("Desktop").Find("in the 'Desktop' view"), -1);
}
