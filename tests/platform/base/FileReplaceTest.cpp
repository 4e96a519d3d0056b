// A replace that does not wait for the disk leaves the same files behind as
// the durable one: the text in place, the mode kept, a symbolic link written
// through, no temporary left, and a failure that changes nothing.
#include "platform/base/FileReplace.h"

#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every entry of the folder: a link as its text, a file as its mode and
// bytes, a folder as such.
std::map<std::string, std::string> FolderState(const std::string& folder) {
    std::map<std::string, std::string> state;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string path = entry.path().string();
        if (entry.is_symlink()) {
            state[entry.path().filename()] = "link to " + fs::read_symlink(path).string();
            continue;
        }
        if (entry.is_directory()) {
            state[entry.path().filename()] = "folder";
            continue;
        }
        struct stat info {};
        ::stat(path.c_str(), &info);
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", unsigned(info.st_mode & 07777));
        state[entry.path().filename()] = std::string(mode) + " " + ReadBytes(path);
    }
    return state;
}

} // namespace

TEST(FileReplace, AnUnsyncedReplaceLeavesWhatTheDurableOneLeaves) {
    struct Case {
        const char* label;
        const char* target; // the name written, in the case's folder
        bool ownerOnly;
        bool expected;
        const char* holder; // the entry that then holds the text
        const char* mode;   // its mode, where the case decides it
        void (*prepare)(const std::string& folder);
    } cases[] = {
        {"a new file", "out.png", false, true, "out.png", "", [](const std::string&) {}},
        {"a file replaced keeps its mode", "out.png", false, true, "out.png", "0640",
         [](const std::string& folder) {
             std::ofstream(folder + "out.png") << "earlier";
             ::chmod((folder + "out.png").c_str(), 0640);
         }},
        {"owner only", "out.png", true, true, "out.png", "0600",
         [](const std::string& folder) { std::ofstream(folder + "out.png") << "earlier"; }},
        {"through a relative link", "link.png", false, true, "real.png", "",
         [](const std::string& folder) {
             std::ofstream(folder + "real.png") << "earlier";
             fs::create_symlink("real.png", folder + "link.png");
         }},
        {"a missing folder", "missing/out.png", false, false, "", "", [](const std::string&) {}},
        {"a folder in the way", "out.png", false, false, "", "",
         [](const std::string& folder) { fs::create_directory(folder + "out.png"); }},
    };
    const std::string text = "the new picture's bytes";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::map<std::string, std::string> left[2];
        const ReplaceSync roads[2] = {ReplaceSync::durable, ReplaceSync::unsynced};
        for (int road = 0; road < 2; ++road) {
            TemporaryFolder folder;
            c.prepare(folder.Path());
            EXPECT_EQ(WriteFileAtomically(folder.Path(c.target), text, c.ownerOnly, roads[road]),
                      c.expected);
            left[road] = FolderState(folder.Path());
        }
        EXPECT_EQ(left[1], left[0]);
        if (c.expected) {
            const std::string held = left[0][c.holder];
            EXPECT_EQ(held.substr(held.find(' ') + 1), text);
            if (*c.mode)
                EXPECT_EQ(held.substr(0, 4), c.mode);
        }
    }
}
