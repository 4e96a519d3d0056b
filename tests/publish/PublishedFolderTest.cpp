// `qeltool publish` through the gathering disk destination leaves a folder
// that stands on its own: every relative src and href of its pages names a
// file inside it, except the sources the project lacks, which the run's
// summary lists as not found. On a file system too small for the site the
// run fails, naming the file, and lists nothing that is not whole.
#include "support/PublishedReferences.h"
#include "support/SystemTestSupport.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Published {
    // Stays -1 when the tool could not be started or did not exit normally, which no real exit
    // code can be mistaken for.
    int status = -1;
    std::vector<std::string> listed;
    std::string errors;
};

// Runs the tool through the shell and waits for its end. Standard output, one written file per
// line, comes back through the pipe, while the error text goes to a file in the scratch folder, so
// the two never mix. The scratch path is joined as it stands and needs its closing slash.
Published Publish(const std::string& project, const std::string& out, const char* options,
                  const std::string& scratch) {
    const std::string errorsPath = scratch + "errors.txt";
    // The paths are in single quotes and so must not contain one. The options stay unquoted, so an
    // empty text adds no argument.
    const std::string command = std::string("'") + QELTOOL_PATH + "' publish '" + project + "' '" +
                                out + "' " + options + " 2>'" + errorsPath + "'";
    Published published;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return published;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        published.listed.push_back(text);
    }
    const int status = pclose(pipe);
    published.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Read only after pclose has waited for the process, when the error text is complete.
    published.errors = ReadTextFile(errorsPath);
    return published;
}

// Cuts at the last separator of either kind: "movies/banner.swf" gives "banner.swf", and a path
// without a separator is returned whole.
std::string FileName(const std::string& path) {
    const size_t at = path.find_last_of("/\\");
    return at == std::string::npos ? path : path.substr(at + 1);
}

// The file names of the summary's "not found" paths.
std::set<std::string> NotFoundNames(const std::string& errors) {
    std::set<std::string> names;
    std::istringstream in(errors);
    bool inList = false;
    for (std::string line; std::getline(in, line);) {
        // getline leaves the carriage return of a CRLF line in place, and "photo.jpg" with one
        // attached would match no expected name.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find("not found:") != std::string::npos) {
            inList = true;
            continue;
        }
        // A dashed line ends the list only once the heading has been seen; earlier ones are passed
        // over.
        if (inList && line.find("-----") != std::string::npos)
            break;
        if (inList && !line.empty())
            names.insert(FileName(line));
    }
    return names;
}

std::string SampleProject() {
    return FixtureFolder() + "/../../samples/site/site.qel";
}

} // namespace

TEST(PublishedFolderTest, EveryRelativeReferenceNamesAFileInsideTheFolder) {
    struct Case {
        std::string project;
        const char* options;
        // Files the project lacks, which the summary must name.
        std::set<std::string> missing;
        // Addresses the project forces as they stand (not files to gather).
        std::set<std::string> forced;
    };
    const Case cases[] = {
        {SampleProject(), "", {}, {}},
        {SampleProject(), "--svg", {}, {}},
        {FixtureFile("shapes/every-kind.qel"),
         "",
         {"photo.jpg", "report.pdf"},
         {"movies/banner.swf"}},
        {FixtureFile("shapes/every-kind.qel"), "--svg", {}, {"movies/banner.swf"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.project + " " + c.options);
        TemporaryFolder folder;
        const std::string out = folder.Path("site");
        const Published run = Publish(c.project, out, c.options, folder.Path());
        // Must stop the test here, since fs::canonical below throws when the folder does not
        // exist.
        ASSERT_EQ(run.status, 0) << run.errors;
        const fs::path root = fs::canonical(out);
        for (const std::string& listed : run.listed) {
            EXPECT_TRUE(fs::is_regular_file(listed)) << listed;
            // Listed files have to lie directly in the folder, not in a subfolder.
            EXPECT_EQ(fs::canonical(listed).parent_path(), root) << listed;
        }
        const std::set<std::string> notFound = NotFoundNames(run.errors);
        // The sets must be equal, so an unexpected missing file fails as much as an unreported
        // one.
        EXPECT_EQ(notFound, c.missing) << run.errors;
        int pages = 0;
        for (const auto& entry : fs::directory_iterator(out)) {
            const std::string extension = entry.path().extension().string();
            if (extension != ".html" && extension != ".svg")
                continue;
            ++pages;
            for (const std::string& reference :
                 RelativeReferences(ReadTextFile(entry.path().string()))) {
                SCOPED_TRACE(entry.path().filename().string() + ": " + reference);
                EXPECT_NE(reference[0], '/');
                // weakly_canonical also accepts a target that does not exist, so a missing file is
                // reported by the checks below instead of by an exception.
                const fs::path target = fs::weakly_canonical(root / reference);
                const std::string relative = fs::relative(target, root).string();
                // A reference such as "../a.gif" stays "../a.gif" relative to the root and fails.
                // This comes before the exceptions below, so even a missing or forced file has to
                // point inside the folder.
                EXPECT_FALSE(relative.empty() || relative.rfind("..", 0) == 0);
                // Forced addresses are compared whole, but missing files by name only, because
                // NotFoundNames has already cut the summary's paths down to names.
                if (c.forced.count(reference) || notFound.count(FileName(reference)))
                    continue;
                EXPECT_TRUE(fs::exists(target));
            }
        }
        // Without this, a folder with no pages would pass, as the loop would have nothing to
        // check.
        EXPECT_GE(pages, 3);
    }
}

TEST(PublishedFolderTest, ASiteTooLargeForItsFileSystemFailsAndListsOnlyWholeFiles) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting the 64 KB tmpfs needs root";
    TemporaryFolder folder;
    const std::string mount = folder.Path("small");
    fs::create_directories(mount);
    ASSERT_EQ(std::system(("mount -t tmpfs -o size=64k tmpfs '" + mount + "'").c_str()), 0);
    // Declared after the temporary folder and so destroyed before it: the mount is released before
    // the folder is removed, also when an ASSERT leaves the test early.
    struct Unmount {
        std::string path;
        ~Unmount() { std::system(("umount '" + path + "'").c_str()); }
    } unmount{mount};
    const std::string out = mount + "/site";
    const Published run = Publish(SampleProject(), out, "", folder.Path());
    EXPECT_EQ(run.status, 6);
    EXPECT_NE(run.errors.find("qeltool: cannot write " + out + "/"), std::string::npos)
        << run.errors;
    const fs::path sampleFolder = fs::path(SampleProject()).parent_path();
    for (const std::string& listed : run.listed) {
        SCOPED_TRACE(listed);
        ASSERT_TRUE(fs::is_regular_file(listed));
        const std::string text = ReadTextFile(listed);
        const std::string extension = fs::path(listed).extension().string();
        if (extension == ".html") {
            EXPECT_NE(text.find("</html>"), std::string::npos);
        } else if (extension == ".png") {
            // Every PNG ends with its IEND chunk and that chunk's check value.
            EXPECT_GE(text.size(), 12u);
            // The chunk's length, name and check value take four bytes each, hence at least 12,
            // and the name starts 8 bytes before the end: at offset 92 in a file of 100 bytes.
            EXPECT_EQ(text.substr(text.size() - 8, 4), "IEND");
        }
        const fs::path source = sampleFolder / fs::path(listed).filename();
        // A file with a namesake in the sample's folder must have its full size, which exposes a
        // copy cut short. Generated files without a namesake skip this check.
        if (fs::exists(source)) {
            EXPECT_EQ(fs::file_size(listed), fs::file_size(source));
        }
    }
}
