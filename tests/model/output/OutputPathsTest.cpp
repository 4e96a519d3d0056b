/*
 * Checks the two guards that keep published files inside the publish folder. MakePublishFilePath
 * turns a model's name into a single path component behind the folder, and IsUnderPublishFolder
 * judges a finished path. Both run against a real temporary folder, because symbolic links count.
 */
#include "model/output/OutputPaths.h"
#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

TEST(OutputPaths, ModelNamesBecomeOneComponentInsideThePublishFolder) {
    TemporaryFolder temporary;
    const std::string folder = temporary.Path() + "/site/";
    fs::create_directory(folder);
    struct Case {
        const char* name;
        const char* file; // null: refused
    };
    // Separators and the drive colon each become an underscore, so "C:\x.html" gives "C__x.html".
    // A name of dots alone or an empty one must still yield a usable file name, hence "__" and
    // "_".
    for (const Case& c :
         {Case{"index.html", "index.html"}, Case{"../x.html", "_._x.html"},
          Case{"a/b.html", "a_b.html"}, Case{"C:\\x.html", "C__x.html"}, Case{"/etc/x", "_etc_x"},
          Case{"..", "__"}, Case{"", "_"}, Case{"über uns.html", "über uns.html"}}) {
        CString path;
        ASSERT_TRUE(MakePublishFilePath(folder.c_str(), c.name, path)) << c.name;
        EXPECT_EQ(std::string(path), folder + c.file) << c.name;
    }
}

TEST(OutputPaths, PathsOutsideTheFolderAreRefused) {
    TemporaryFolder temporary;
    const std::string folder = temporary.Path() + "/site/";
    fs::create_directory(folder);
    fs::create_directory(temporary.Path() + "/elsewhere");
    // The link's own path lies inside the folder but its target does not, so comparing text alone
    // would wrongly accept "link/a.html".
    fs::create_directory_symlink(temporary.Path() + "/elsewhere", folder + "link");
    struct Case {
        std::string path;
        bool inside;
    };
    // The files and "img" do not exist, so paths still to be written must be judged too.
    // "/sitex/a" shares the letters of "/site" but not the separator, and the folder itself does
    // not count as inside.
    for (const Case& c :
         {Case{folder + "a.html", true}, Case{folder + "img/a.png", true},
          Case{folder + "img/../a.html", true}, Case{folder + "../a.html", false},
          Case{folder, false}, Case{temporary.Path() + "/sitex/a", false},
          Case{folder + "link/a.html", false}, Case{"C:\\site\\a.html", false}, Case{"", false}}) {
        EXPECT_EQ(IsUnderPublishFolder(c.path.c_str(), folder.c_str()), c.inside) << c.path;
    }
    EXPECT_FALSE(IsUnderPublishFolder((folder + "a.html").c_str(), ""));

    // A folder without its closing separator cannot take a name behind it.
    CString path;
    EXPECT_FALSE(MakePublishFilePath((temporary.Path() + "/site").c_str(), "a.html", path));
    EXPECT_TRUE(path.IsEmpty());
}
