// The opening pages' decisions: the welcome page's offers line, the
// site-folder page's verdict on the folder, and the first contact's result.
#include "hostwizard/pages/OpeningPageRules.h"

#include "platform/base/NativePath.h"
#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace OpeningRules;

// The setting is trimmed first. "1" shows the line and "0" hides it whatever the application; "2",
// an empty or a missing setting leaves it to the application id, where 3 and 12 show it and 19, 20
// and 29 do not. Other text such as "yes" hides it even for 12.
TEST(OpeningRules, TheOffersLineFollowsTheSettingThenTheApplication) {
    const struct {
        const char* setting;
        int applicationId;
        bool shown;
    } cases[] = {
        {" 1 ", 19, true},   {"1", 12, true}, {"0", 12, false}, {"\t0 ", 3, false},
        {"yes", 12, false},  {"2", 12, true}, {"2", 19, false}, {"2", 20, false},
        {"2", 29, false},    {"", 29, false}, {"", 3, true},    {" 2 ", 20, false},
        {nullptr, 12, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShowsOffers(c.setting, c.applicationId), c.shown)
            << (c.setting ? c.setting : "(none)") << " / " << c.applicationId;
}

// Works on real folders and files, since the verdict depends on what is on the disk.
class SiteFolderVerdict : public ::testing::Test {
protected:
    // Creates the folder below the temporary root with the named files in it and returns its path,
    // which the cases also use to build the expected home page.
    std::string Make(const std::string& folder, std::initializer_list<const char*> files) {
        const std::filesystem::path path = m_root / folder;
        std::filesystem::create_directories(path);
        // Each stream is a temporary that is closed at the end of its statement, so the files are
        // complete before the folder is tested.
        for (const char* file : files)
            std::ofstream(path / file) << "<html></html>";
        return path.string();
    }
    TemporaryFolder m_folder;
    // Initialised from m_folder, so it must stay declared after it.
    std::filesystem::path m_root{m_folder.Path("")};
};

TEST_F(SiteFolderVerdict, TheVerdictNamesWhatTheFolderHolds) {
    const std::string both = Make("both", {"index.svg", "index.htm", "other.html"});
    const std::string html = Make("html", {"index.html"});
    const std::string none = Make("none", {"page.htm"});
    const std::string file = Make("files", {"a.htm"}) + "/a.htm";
    const struct {
        std::string folder;
        bool passes;
        const char* starts;
        std::string homePage;
    } cases[] = {
        {both, true, "Click the Next button below", both + "/index.htm"},
        {html, true, "Click the Next button below", html + "/index.html"},
        {none, true, "Warning! This folder does not contain", ""},
        {file, false, "You entered a file name\n\nPlease enter the folder name", ""},
        {(m_root / "missing").string(), false, "This folder doesn't exist\n\nPlease", ""},
    };
    for (const auto& c : cases) {
        const FolderVerdict verdict = TestSiteFolder(c.folder.c_str());
        EXPECT_EQ(verdict.passes, c.passes) << c.folder;
        // rfind from position 0 can match only at the start, so this compares the beginning of the
        // text and leaves the rest open.
        EXPECT_EQ(std::string(verdict.description).rfind(c.starts, 0), 0u)
            << c.folder << ": " << verdict.description;
        // The path is the wizard's own form; the disk's form is what counts.
        const std::string found = verdict.homePage.IsEmpty() ? "" : ToNativePath(verdict.homePage);
        // Normalising removes doubled separators and the like without touching the disk, so only
        // real differences count. Two empty paths compare equal, which covers the rows without a
        // home page.
        EXPECT_EQ(std::filesystem::path(found).lexically_normal(),
                  std::filesystem::path(c.homePage).lexically_normal())
            << c.folder;
    }
}

// Only 1, 10 and 11 have a meaning of their own; 0 and 7 stand for the remaining results, which
// keep the page and move the focus to Next.
TEST(OpeningRules, TheFirstContactsResultSaysWhereThePageGoes) {
    const struct {
        int result;
        Contact contact;
    } cases[] = {{1, Contact::moveOn},
                 {10, Contact::stay},
                 {11, Contact::endWizard},
                 {0, Contact::stayFocusNext},
                 {7, Contact::stayFocusNext}};
    for (const auto& c : cases)
        EXPECT_EQ(AfterFirstContact(c.result), c.contact) << c.result;
    // The Next button of the folder page connects in modes 1, 4 and 6 and not in 2, 3 and 5.
    const struct {
        int mode;
        bool connects;
    } modes[] = {{1, true}, {2, false}, {3, false}, {4, true}, {5, false}, {6, true}};
    for (const auto& m : modes)
        EXPECT_EQ(FolderNextConnects(m.mode), m.connects) << m.mode;
}

} // namespace
