/*
 * Saves, opens and appends project files and checks what happens when one is damaged, too new or
 * cannot be written. Most tests save a good project first, spoil a copy of its bytes or the
 * objects behind it, and then compare the load result, the last message shown, the page count and
 * the bytes on disk. Two kinds of damage are kept apart: a spoiled trailer still loads with result
 * 0 and a warning, while the other damaged files give a result that ResultMessage turns into text.
 */
#include "document/DocumentTestSupport.h"

#include "model/geometry/QELGeometry.h"
#include "model/page/QELScene.h"
#include "model/project/ProjectFile.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "support/TestPaths.h"

#include <filesystem>
#include <fstream>

namespace {

// A geometry whose record cannot be written, as a full disk would fail it.
class UnwritableGeometry : public CQELGeometry {
public:
    // Throws before anything of this object is written. Constructing the object is enough to make
    // it part of the next save.
    int WriteRecord(CArchive& archive, int, DWORD) override {
        AfxThrowArchiveException(CArchiveException::genericException, archive.m_strFileName);
    }
};

void WriteBytes(const std::string& path, const std::string& bytes) {
    // Writes the full length of the string, zero bytes included, and replaces what the file held.
    // The temporary stream is closed when the statement ends, so the file can be opened right
    // after.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace

TEST(DocumentMessages, EveryCodecResultHasItsMessage) {
    // A result can carry the required version above its low 16 bits: 14811139 is 226 * 65536 + 3,
    // so it is result 3 with version 226. A plain 3 has no version and gets the shorter text.
    const struct {
        int result;
        const char* message;
    } cases[] = {
        {0, ""},
        {2, "This file does not appear to be in the correct QEL format: 2"},
        {14811139,
         "The file that you are trying to load was created with a newer version of this "
         "program.\n\nYou will need to use a more recent version of this program to successfully "
         "read this file.\n\nFile version support required: 226 or greater\nThis program version "
         "supports up to: 225"},
        {3,
         "The file that you are trying to load was created with a newer version of this "
         "program.\n\nYou will need to use a more recent version of this program to successfully "
         "read this file."},
        {4, "An invalid Object was found: The project file may be damaged.4"},
        {5, "An unspecified error occured while reading this file: 5"},
        {6, "An unspecified error occured while writing to this file: 6"},
        {7, "You cannot APPEND version 1 files. Load it as a separate \nproject and re-save to "
            "convert it to a version 2 file: 7"},
        {8, "Unable to allocate memory while reading this file: 8"},
        {9, "An unspecified error has occured: The project file may be damaged.9"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(CQELDoc::ResultMessage(test.result), test.message) << test.result;
}

TEST_F(DocumentTest, AppendOfAVersionOneFileKeepsTheProject) {
    const std::string path = SaveAs("site.qel");
    // Added after the save, so this page exists in memory alone. Reloading the saved file instead
    // of keeping the open project would change the count.
    new CQELScene;
    const int pages = CQELScene::GetCount();
    const std::string old = File("old.qel");
    // The zeros are added by count, because a literal would end at its first zero byte.
    WriteBytes(old, "QEL10V     200  QELStudio      100o" + std::string(64, '\0'));
    m_ui->QueueFile(CString(old.c_str()));
    m_document->OnFileAppend();
    EXPECT_EQ(m_ui->Questions().back().text, CQELDoc::ResultMessage(7));
    EXPECT_EQ(CQELScene::GetCount(), pages);
    // The project keeps its own path and does not take that of the file to append.
    EXPECT_EQ(m_document->GetPathName(), path.c_str());
}

// The trailer comes after every page: a tail cut short or spoiled costs
// the settings it holds, never the pages.
TEST_F(DocumentTest, ADamagedTrailerKeepsThePagesAndSaysSo) {
    new CQELScene;
    new CQELScene;
    const std::string path = SaveAs("site.qel");
    // Each case is cut from this untouched copy, so damage does not add up over the passes.
    const FileBytes whole = ReadFileBytes(path);
    const int pages = CQELScene::GetCount();
    // The trailer of a version-225 file: eleven words, the extended flags,
    // an empty profile name, the display flags, the tab count, 2 x 32 tab
    // stops and the skip count.
    const size_t trailer = 11 * 4 + 4 + 1 + 4 + 4 + 64 * 4 + 4;
    // A tail written as a literal must not hold a zero byte, since the string would end there.
    const struct {
        const char* what;
        size_t cut;       // bytes taken off the end
        std::string tail; // and what stands there instead
    } cases[] = {
        {"one byte short", 1, ""},
        {"inside the skip count", 3, ""},
        {"inside the tab stops", 100, ""},
        {"before the tab count", 260, ""},
        {"inside the profile fields", 300, ""},
        {"all but the tag", trailer - 4, ""},
        {"spoiled tab count", 260, std::string(8, '\xFF')},
        {"spoiled skip count", 4, "\xFF\xFF\xFF\x7F"},
        {"garbage for a trailer", trailer, std::string(40, '\xEE')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FileBytes bytes(whole.begin(), whole.end() - std::ptrdiff_t(c.cut));
        bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
        WriteFileBytes(path, bytes);
        // Counted before the opening, so that the check below proves exactly one message per
        // damaged file.
        const size_t questions = m_ui->Questions().size();
        ASSERT_TRUE(m_document->OpenProject(path.c_str(), kOpenProject));
        // Damage in the trailer still counts as a successful load; the message is the only sign of
        // it.
        EXPECT_EQ(m_document->LastLoadResult(), 0);
        ASSERT_EQ(m_ui->Questions().size(), questions + 1);
        EXPECT_NE(std::string(m_ui->Questions().back().text)
                      .find("end of this project file is "
                            "damaged"),
                  std::string::npos)
            << m_ui->Questions().back().text;
        EXPECT_EQ(CQELScene::GetCount(), pages);
        EXPECT_EQ(m_document->GetCurrentFilePath(), path.c_str());
    }
    // A save writes the trailer whole again.
    m_document->SetModifiedFlag(TRUE);
    m_document->OnFileSave();
    // The last case left the file 317 - 40 = 277 bytes short, so the old size shows that the
    // trailer was written in full.
    EXPECT_EQ(ReadFileBytes(path).size(), whole.size());
    const size_t questions = m_ui->Questions().size();
    ASSERT_TRUE(m_document->OpenProject(path.c_str(), kOpenProject));
    // The repaired file opens without another message.
    EXPECT_EQ(m_ui->Questions().size(), questions);
}

TEST_F(DocumentTest, FailedSaveLeavesTheFileAsItWas) {
    const std::string path = SaveAs("site.qel");
    const FileBytes before = ReadFileBytes(path);
    // Joins the project on construction and makes the following save fail partway.
    new UnwritableGeometry;
    m_document->SetModifiedFlag(TRUE);
    m_document->OnFileSave();
    EXPECT_EQ(m_ui->Questions().back().text, CQELDoc::ResultMessage(6));
    EXPECT_EQ(ReadFileBytes(path), before);
    // The project still counts as modified, so the unsaved changes are not taken for saved ones.
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_files.Path()),
                            std::filesystem::directory_iterator()),
              2); // the file and its backup, no temporary left
}

TEST_F(DocumentTest, DamagedFilesGiveTheirMessageAndNeverTouchTheOpenFile) {
    new CQELScene;
    const std::string path = SaveAs("site.qel");
    const FileBytes saved = ReadFileBytes(path);
    std::vector<std::pair<std::string, std::string>> files = {
        {"notes.qel", "not a project at all"},
        {"newer.qel", "QEL10V     300  QELStudio      100o"},
        {"empty.qel", ""},
    };
    // The fixture fuzzers start from, cut at several places.
    const FileBytes shapes = ReadFileBytes(FixtureFile("shapes/every-kind.qel"));
    // With an empty fixture, size() - 3 below would wrap round to a huge number.
    ASSERT_FALSE(shapes.empty());
    for (size_t cut : {size_t(40), size_t(200), shapes.size() / 2, shapes.size() - 3})
        files.emplace_back("cut" + std::to_string(cut) + ".qel",
                           std::string(shapes.begin(), shapes.begin() + long(cut)));
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        WriteBytes(File(name), bytes);
        // The good project is opened again before each damaged file, so every case starts from the
        // same open project.
        ASSERT_TRUE(m_document->OpenProject(path.c_str(), kOpenProject));
        m_document->OpenProject(File(name).c_str(), kOpenProject);
        EXPECT_NE(m_document->LastLoadResult(), 0);
        // The text is compared with the message for whatever result came back, as the cuts are not
        // tied to particular codes.
        EXPECT_EQ(m_ui->Questions().back().text,
                  CQELDoc::ResultMessage(m_document->LastLoadResult()));
        // One page from the fixture and the one added above: the failed load must not change the
        // count.
        EXPECT_EQ(CQELScene::GetCount(), 2);
        EXPECT_EQ(ReadFileBytes(path), saved);
    }
}
