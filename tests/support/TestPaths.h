// Where the tests find their committed fixtures, and where a failed
// comparison leaves what it got for review.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// The fixture folder that ctest names in QEL_TEST_FIXTURES (the source
// tree's when run by hand from its root).
inline std::string FixtureFolder() {
    const char* fixtures = std::getenv("QEL_TEST_FIXTURES");
    return fixtures ? fixtures : "tests/fixtures";
}

// A committed fixture file, `relative` to the fixture folder.
inline std::string FixtureFile(const std::string& relative) {
    return FixtureFolder() + "/" + relative;
}

// The file that receives the actual output of a comparison with the golden
// file `golden` that failed: `golden`'s path below the fixture folder (its
// name alone when it lies elsewhere) with `suffix` added, in the folder that
// ctest names in QEL_TEST_OUTPUT, which lies in the build tree (a folder of
// the system's temporary folder when run by hand). Never beside the golden
// file, so that a failed run leaves the source tree as it was. Makes the
// folders on the way.
inline std::string MismatchOutputFile(const std::string& golden, const std::string& suffix) {
    namespace fs = std::filesystem;
    const char* output = std::getenv("QEL_TEST_OUTPUT");
    const fs::path folder =
        output && *output ? fs::path(output) : fs::temp_directory_path() / "qel-test-output";
    const fs::path fixtures = fs::path(FixtureFolder()).lexically_normal();
    const fs::path below = fs::path(golden).lexically_normal().lexically_relative(fixtures);
    const bool inFixtures = !below.empty() && *below.begin() != "..";
    fs::path file = folder / (inFixtures ? below : fs::path(golden).filename());
    file += suffix;
    std::error_code ignored;
    fs::create_directories(file.parent_path(), ignored);
    return file.string();
}
