#include "model/output/PublishContext.h"
#include "publish/MediaTargets.h"
#include "publish/PublishTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The style-sheet paths of a run with the publisher's profiles and media
// targets installed: the profile's folder during a run, the built-in "css"
// outside one, the stems of the "all" and the main media.
class StyleSheetPathsTest : public PublishTest {
protected:
    void SetUp() override {
        PublishTest::SetUp();
        InstallProfileServices();
        InstallMediaTargets();
        CQELMain::ResetMediaStrings();
        m_output = m_folder->Path("site/");
        std::filesystem::create_directories(m_output);
    }
    void TearDown() override {
        CQELMain::InstallMediaRefresh(nullptr);
        PublishTest::TearDown();
    }
    std::string m_output;
};

TEST_F(StyleSheetPathsTest, PathsOfTheMediaSectionsStyleSheets) {
    auto* profile = new CQELExportProfiles();
    profile->subDirectories[kSubDirCSSFile] = "";
    auto* nested = new CQELExportProfiles();
    nested->subDirectories[kSubDirCSSFile] = "look\\styles";
    struct Case {
        CQELExportProfiles* publishing;
        const char* mainType; // the project's main media text
        bool (CPublishContext::*make)(const char*);
        int part;
        const char* pageName;
        const char* expected; // below the output folder; null: no path
    } cases[] = {
        {nullptr, "", &CPublishContext::MakeMainMediaCSSPath, 1, "index", "css/index-all.css"},
        {nullptr, "", &CPublishContext::MakeAltMediaCSSPath, 2, "index", "css/index-main.css"},
        {nullptr, "screen, print", &CPublishContext::MakeAltMediaCSSPath, 2, "index",
         "css/index-screenprint.css"},
        {profile, "", &CPublishContext::MakeMainMediaCSSPath, 1, "index", "index-all.css"},
        {profile, "", &CPublishContext::MakeAltMediaCSSPath, 2, "about", "about-main.css"},
        {nested, "", &CPublishContext::MakeMainMediaCSSPath, 1, "p", "look/styles/p-all.css"},
        {nullptr, "", &CPublishContext::MakeMainMediaCSSPath, 1, nullptr, nullptr},
        {profile, "", &CPublishContext::MakeAltMediaCSSPath, 2, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        CQELExportProfiles::SetPublishing(c.publishing);
        // An empty text stores the default; the main stem's default shows
        // only when the stored text gives no stem.
        CQELMain::SetMediaString(CQELMain::kMainMediaType, c.mainType);
        if (!*c.mainType)
            CQELMain::SetMediaString(CQELMain::kMainMediaType, "/");
        CPublishContext context(nullptr, m_output.c_str(), "", "site", 0, 0, 0);
        EXPECT_EQ((context.*c.make)(c.pageName), c.expected != nullptr) << c.expected;
        const CString expected(c.expected ? (m_output + c.expected).c_str() : "");
        CString got = context.GetPartName(c.part);
        got.Replace('\\', '/');
        EXPECT_EQ(got, expected);
        if (c.expected) {
            EXPECT_TRUE(std::filesystem::is_directory(
                std::filesystem::path(m_output + c.expected).parent_path()));
        }
    }
    CQELExportProfiles::SetPublishing(nullptr);
}

TEST_F(StyleSheetPathsTest, FolderThatCannotBeMadeGivesNoPath) {
    WriteTextFile(m_output + "css", "a file where the folder would go");
    CPublishContext context(nullptr, m_output.c_str(), "", "site", 0, 0, 0);
    context.SetPartName(1, "kept");
    CString target = "kept";
    EXPECT_FALSE(context.MakeCSSFilePath("index", "-all.css", target));
    EXPECT_EQ(target, "kept");
    EXPECT_FALSE(context.MakeMainMediaCSSPath("index"));
    EXPECT_EQ(context.GetPartName(1), "kept");
}

} // namespace
