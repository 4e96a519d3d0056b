// Moving the images of the project to another folder: the question, the
// summaries for none, one and two images, and a folder that differs only
// in letter case left alone.
#include "document/ImageDirectory.h"
#include "imaging/Image.h"
#include "model/geometry/image/Sprite.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A 1 x 1 24-bit BMP.
void WritePixel(const std::string& path) {
    const unsigned char bytes[58] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0,   54, 0, 0, 0,  40,
                                     0,   0,   0,  1, 0, 0, 0, 1, 0, 0,   0,  1, 0, 24, 0,
                                     0,   0,   0,  0, 4, 0, 0, 0, 0, 0,   0,  0, 0, 0,  0,
                                     0,   0,   0,  0, 0, 0, 0, 0, 0, 255, 0,  0, 0};
    // The write passes the same count as the array size, 58, so the two must change together. The
    // temporary stream closes at the end of the statement, so the file is complete before a
    // picture is made from it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), 58);
}

class ImageDirectoryTest : public ModelSettingsTest {
protected:
    // Makes the folder and its missing parents below the test's own folder. The result has no
    // trailing separator; callers add one before a file name.
    std::string Folder(const char* name) {
        const std::string folder = m_folder->Path() + "/" + name;
        std::filesystem::create_directories(folder);
        return folder;
    }
    // The file is written before the image is made from its path. Tests keep the raw sprite
    // pointer to read the path back and do not delete it.
    CQELSprite* Picture(const std::string& path) {
        WritePixel(path);
        auto* sprite = new CQELSprite();
        sprite->SetImage(new CImage(path.c_str(), -1, FALSE, FALSE));
        return sprite;
    }
    // Copies the texts in the order they were asked. The list grows through a test, so a caller
    // compares it with an earlier size.
    std::vector<std::string> Asked() const {
        std::vector<std::string> texts;
        for (const auto& question : m_ui.Questions())
            texts.emplace_back(question.text.GetString());
        return texts;
    }
    CScriptedUserInterface m_ui;
};

TEST_F(ImageDirectoryTest, EachImageOfTheOldFolderMovesAndTheSummarySaysHowMany) {
    struct Case {
        int inOld;
        int inOtherCase;
        const char* summary;
    };
    const Case cases[] = {
        {0, 1, "No matches were found. No image directories were replaced."},
        {1, 1, "1 image directory was replaced."},
        {2, 0, "2 image directories were replaced."},
    };
    int run = 0;
    for (const Case& c : cases) {
        // Sprites of earlier cases are not removed here, so a root of its own keeps each case's
        // count free of pictures from the case before.
        const std::string root = "run" + std::to_string(run++);
        const std::string old = Folder((root + "/pics").c_str());
        const std::string other = Folder((root + "/PICS").c_str());
        const std::string moved = Folder((root + "/new").c_str());
        std::vector<CQELSprite*> inOld, inOther;
        for (int i = 0; i < c.inOld; ++i) {
            const std::string name = "a" + std::to_string(i) + ".bmp";
            inOld.push_back(Picture(old + "/" + name));
            // The new folder gets a file of the same name, so the moved path leads to a picture
            // that exists.
            WritePixel(moved + "/" + name);
        }
        for (int i = 0; i < c.inOtherCase; ++i)
            inOther.push_back(Picture(other + "/b" + std::to_string(i) + ".bmp"));
        const size_t before = Asked().size();
        // Queued before the call, because the call itself asks the question.
        m_ui.QueueAnswer(IDYES);
        // Typed without the trailing separator.
        EXPECT_EQ(ReplaceImageDirectory(old.c_str(), moved.c_str()), c.inOld);
        const std::vector<std::string> asked = Asked();
        // Two entries are added per run: the warning that takes the answer, then the summary.
        ASSERT_EQ(asked.size(), before + 2);
        EXPECT_EQ(asked[before].rfind("Warning. This operation", 0), 0u);
        EXPECT_NE(asked[before].find("Old:\t" + old + "/\nNew:\t" + moved + "/\n"),
                  std::string::npos);
        EXPECT_EQ(asked.back(), c.summary);
        for (CQELSprite* sprite : inOld)
            EXPECT_EQ(std::string(sprite->GetImagePath()).rfind(moved + "/", 0), 0u);
        for (CQELSprite* sprite : inOther)
            EXPECT_EQ(std::string(sprite->GetImagePath()).rfind(other + "/", 0), 0u);
    }
}

TEST_F(ImageDirectoryTest, ShortFoldersDoNothingAndNoAtTheQuestionMovesNothing) {
    const std::string old = Folder("pics");
    CQELSprite* sprite = Picture(old + "/a.bmp");
    // A first folder of two characters is refused before the question is asked. The result is -1,
    // whereas a confirmed run without matches gives 0.
    EXPECT_EQ(ReplaceImageDirectory("ab", "/tmp/x"), -1);
    EXPECT_TRUE(Asked().empty());
    m_ui.QueueAnswer(IDNO);
    EXPECT_EQ(ReplaceImageDirectory(old.c_str(), "/tmp/elsewhere"), -1);
    // Answering no leaves the warning as the sole entry, with no summary after it.
    EXPECT_EQ(Asked().size(), 1u);
    EXPECT_EQ(std::string(sprite->GetImagePath()), old + "/a.bmp");
}

} // namespace
