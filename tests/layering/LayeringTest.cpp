/*
 * Runs the layering check on small trees written to a temporary folder and compares the findings,
 * word for word, with the expected text. CheckWith builds the common tree, adds the one file a
 * case is about, parses kTable and returns what CheckTree finds. A second test feeds faulty tables
 * straight to ParseLayerTable and expects a single named mistake from each.
 */
#include "layering/Layering.h"

#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// The toolkit's header folder, spelled apart so that this file holds no
// toolkit include of its own, only texts of the trees it makes.
#define QEL_TOOLKIT_DIR "wx"

namespace {

// A small tree of its own: `low` at the bottom, `mid` above it whose .cpp
// files may reach sideways into `side` except its Late.h (pending), `top` with
// wx, and tests/ that may use everything.
const char kTable[] = R"(# a comment
low      :
lower    : low
side     : low
mid      : low | side
top      : low mid side wx
top/gui  : top wx
tests    : *
forbid mid side/Late.h pending
forbid mid side/Never.h
)";

// These files hold no includes and each lies in a layer of kTable, so they add no findings of
// their own. `lower` is there because its name begins with `low`, which a plain prefix comparison
// would confuse.
const char* const kTreeFiles[] = {
    "low/Low.h", "low/Local.h",   "side/Side.h", "side/Late.h",          "side/Never.h",
    "mid/Mid.h", "lower/Lower.h", "top/Top.h",   "tests/support/Help.h",
};

// Each call makes its own temporary folder, so the file of one case cannot show up in the findings
// of another.
std::vector<layering::Finding> CheckWith(const std::string& file, const std::string& text) {
    TemporaryFolder folder;
    for (const char* name : kTreeFiles) {
        std::filesystem::create_directories(std::filesystem::path(folder.Path(name)).parent_path());
        WriteTextFile(folder.Path(name), "#pragma once\n");
    }
    // The case's file may lie in a folder that the common tree does not have, such as top/gui or
    // other.
    std::filesystem::create_directories(std::filesystem::path(folder.Path(file)).parent_path());
    WriteTextFile(folder.Path(file), text);
    // A build tree inside the source tree is not looked at.
    std::filesystem::create_directories(folder.Path("build/low"));
    WriteTextFile(folder.Path("build/CMakeCache.txt"), "");
    // If the walk entered this folder, the file would be reported as lying in no layer, and every
    // case would get an extra finding.
    WriteTextFile(folder.Path("build/low/Bad.h"), "#include \"top/Top.h\"\n");

    std::vector<std::string> errors;
    const layering::LayerTable table = layering::ParseLayerTable(kTable, errors);
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty vector.
    EXPECT_TRUE(errors.empty()) << errors.front();
    return layering::CheckTree(folder.Path(), table);
}

} // namespace

TEST(LayeringCheck, IncludesAreHeldAgainstTheTable) {
    struct Case {
        const char* file;
        const char* text;
        const char* finding; // empty when the include is allowed
        bool pending;
    };
    // The expected texts also fix how paths resolve. "../top/Top.h" from low/A.cpp becomes
    // top/Top.h, "support/Help.h" is found under tests/, and "top/gui/A.h", which is not on disk,
    // is judged by its spelling from the root. <string> and <cairo.h> match no file in the tree
    // and are passed over.
    const Case cases[] = {
        {"mid/A.h", "#include \"low/Low.h\"\n", "", false},
        {"low/A.h", "#include \"mid/Mid.h\"\n",
         "low/A.h:1: includes \"mid/Mid.h\": low headers may not use mid (only nothing outside "
         "itself)",
         false},
        {"mid/A.h", "\n#include \"side/Side.h\"\n",
         "mid/A.h:2: includes \"side/Side.h\": mid headers may not use side (only low)", false},
        {"mid/A.cpp", "#include \"side/Side.h\"\n", "", false},
        {"mid/A.h", "#include \"lower/Lower.h\"\n",
         "mid/A.h:1: includes \"lower/Lower.h\": mid headers may not use lower (only low)", false},
        {"mid/A.cpp", "#include \"side/Late.h\"\n",
         "pending: mid/A.cpp:1: includes \"side/Late.h\": mid must not use side/Late.h", true},
        {"mid/A.cpp", "#include \"side/Never.h\"\n",
         "mid/A.cpp:1: includes \"side/Never.h\": mid must not use side/Never.h", false},
        {"mid/A.cpp", "  #  include <" QEL_TOOLKIT_DIR "/window.h>\n",
         "mid/A.cpp:1: includes <" QEL_TOOLKIT_DIR "/window.h>: mid may not use wx (only low side)",
         false},
        {"tests/A.cpp", "#include <" QEL_TOOLKIT_DIR "/window.h>\n",
         "tests/A.cpp:1: includes <" QEL_TOOLKIT_DIR "/window.h>: tests may not use wx (only *)",
         false},
        {"top/gui/A.cpp", "#include <" QEL_TOOLKIT_DIR "/window.h>\n#include \"top/Top.h\"\n", "",
         false},
        {"top/A.h", "#include \"top/gui/A.h\"\n",
         "top/A.h:1: includes \"top/gui/A.h\": top headers may not use top/gui (only low mid side "
         "wx)",
         false},
        {"low/A.cpp", "#include \"Local.h\"\n#include <string>\n#include <cairo.h>\n", "", false},
        {"low/A.cpp", "#include \"../top/Top.h\"\n",
         "low/A.cpp:1: includes \"../top/Top.h\": low may not use top (only nothing outside "
         "itself)",
         false},
        {"low/A.cpp", "#include <mid/Mid.h>\n",
         "low/A.cpp:1: includes <mid/Mid.h>: low may not use mid (only nothing outside itself)",
         false},
        {"low/A.cpp", "#include \"support/Help.h\"\n",
         "low/A.cpp:1: includes \"support/Help.h\": low may not use tests (only nothing outside "
         "itself)",
         false},
        {"tests/x/T.cpp", "#include \"support/Help.h\"\n#include \"top/Top.h\"\n", "", false},
        {"low/A.h", "#include \"nowhere/X.h\"\n",
         "low/A.h:1: includes \"nowhere/X.h\", which lies in no layer of the table", false},
        {"low/A.h", "// #include \"top/Top.h\"\n/* #include \"top/Top.h\" */\n", "", false},
        {"other/A.cpp", "", "other/A.cpp: lies in no layer of the table", false},
    };
    for (const Case& c : cases) {
        const std::vector<layering::Finding> findings = CheckWith(c.file, c.text);
        if (c.finding[0] == '\0') {
            EXPECT_TRUE(findings.empty())
                << c.file << " " << c.text << layering::Describe(findings[0]);
            continue;
        }
        // Fatal on purpose: the lines below read findings[0], which needs at least one element.
        ASSERT_EQ(findings.size(), 1u) << c.file << " " << c.text;
        EXPECT_EQ(layering::Describe(findings[0]), c.finding);
        EXPECT_EQ(findings[0].pending, c.pending) << c.finding;
    }
}

TEST(LayeringCheck, MistakesInTheTableAreNamed) {
    struct Case {
        const char* table;
        const char* error;
    };
    // Lines are counted from 1, and each table holds one mistake. All but the last keep a valid
    // `low` row, so that the complaint about a table without layers does not come on top.
    const Case cases[] = {
        {"low :\nmid : lwo\n", "line 2: lwo is no folder of the table"},
        {"low :\nmid : low | sid\n", "line 2: sid is no folder of the table"},
        {"low :\nmid low\n", "line 2: expected `FOLDER : USES [| SOURCE USES]`"},
        {"low :\nlow : low\n", "line 2: low has a row already"},
        {"low :\nforbid low\n", "line 2: expected `forbid FOLDER WHAT [pending]`"},
        {"low :\nforbid low low later\n", "line 2: expected `forbid FOLDER WHAT [pending]`"},
        {"low :\nforbid low mdi\n", "line 2: mdi is no folder of the table"},
        {"# nothing\n", "the table has no layers"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        layering::ParseLayerTable(c.table, errors);
        // Exactly one error also shows that a rejected line causes no follow-up message: the
        // second `low` row is dropped before its uses are noted for the name check.
        ASSERT_EQ(errors.size(), 1u) << c.table;
        EXPECT_EQ(errors[0], c.error);
    }
}
