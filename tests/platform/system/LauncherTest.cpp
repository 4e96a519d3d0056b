/*
 * Checks that addresses, files and programs are started with their arguments intact, using a shell
 * script in place of the real opener. OpenDocument finds the script through QEL_OPENER, while
 * RunProgram is given its path directly. The script writes what it received to a record file, and
 * Recorded() waits for that file and splits it, so a test must launch first and read afterwards.
 */
#include "platform/system/Launcher.h"

#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

// An opener that records its arguments, NUL-separated, and renames the record
// into place when it is whole.
class LauncherTest : public ::testing::Test {
protected:
    LauncherTest() {
        // An argument cannot contain a NUL, so spaces, quotes and empty arguments can be told
        // apart in the record. The rename makes the record appear complete, so the waiting test
        // cannot read half of it.
        WriteTextFile(
            m_script,
            "#!/bin/sh\n"
            "out='" +
                m_folder.Path("record") +
                "'\n"
                "for argument in \"$@\"; do printf '%s\\0' \"$argument\"; done > \"$out.part\"\n"
                "mv \"$out.part\" \"$out\"\n");
        // Without the execute permission the script could not be started as a program.
        std::filesystem::permissions(m_script, std::filesystem::perms::owner_all);
    }

    // The arguments the opener received; waits for the detached process.
    std::vector<std::string> Recorded() {
        std::string record = m_folder.Path("record");
        // Waits 2000 times 10 ms, about 20 seconds at most, before going on without a record.
        for (int attempt = 0; attempt < 2000 && !std::filesystem::exists(record); ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::string text = ReadTextFile(record);
        std::vector<std::string> arguments;
        for (size_t start = 0; start < text.size();) {
            // Relies on each argument, the last one too, ending in a NUL. Two NULs in a row give
            // an empty argument.
            size_t end = text.find('\0', start);
            arguments.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return arguments;
    }

    TemporaryFolder m_folder;
    // The order of the members matters: the script path needs the folder, and the variable needs
    // the script path.
    std::string m_script = m_folder.Path("opener.sh");
    ScopedEnvironment m_opener{"QEL_OPENER", m_script};
};

TEST_F(LauncherTest, UrlReachesTheOpenerAsOneUnchangedArgument) {
    // A shell would split this address at the spaces and run the commands in it, which would leave
    // a file named "pwned" in the working folder.
    const char* url = "https://example.com/a b?q=\"x\";echo 'y' $(touch pwned) `id` & | > <";
    ASSERT_TRUE(OpenDocument(url, "open"));
    EXPECT_EQ(Recorded(), std::vector<std::string>{url});
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(LauncherTest, FilePathsAreMappedToNativeNames) {
    ASSERT_TRUE(OpenDocument("-site\\Caf\xe9 page.html"));
    // The backslash becomes a slash and the single byte e9 becomes the UTF-8 pair c3 a9. The "./"
    // in front keeps a name that begins with a hyphen from being taken for an option.
    EXPECT_EQ(Recorded(), std::vector<std::string>{"./-site/Caf\xc3\xa9 page.html"});
}

TEST_F(LauncherTest, RefusesWhatCannotBeOpened) {
    EXPECT_FALSE(OpenDocument("C:\\site\\index.html"));
    EXPECT_FALSE(OpenDocument(""));
    EXPECT_FALSE(OpenDocument(nullptr));
    EXPECT_FALSE(OpenDocument("https://example.com/", "print"));
    // A program that cannot be started has to be reported to the caller, even though the opener
    // runs detached.
    ScopedEnvironment missing("QEL_OPENER", m_folder.Path("no-such-opener"));
    EXPECT_FALSE(OpenDocument("https://example.com/"));
}

TEST_F(LauncherTest, RunProgramPassesItsArgumentVector) {
    std::vector<std::string> arguments = {m_script, "--new-window", "file:///tmp/a b.html", "",
                                          "$HOME"};
    ASSERT_TRUE(RunProgram(arguments));
    // The first element is the program itself, which "$@" leaves out. The empty argument and the
    // literal "$HOME" must arrive as they are.
    EXPECT_EQ(Recorded(), std::vector<std::string>(arguments.begin() + 1, arguments.end()));
    EXPECT_FALSE(RunProgram({}));
    EXPECT_FALSE(RunProgram({m_folder.Path("no-such-program")}));
}

} // namespace
