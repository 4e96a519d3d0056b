// The thumbnailer a file manager runs: registration writes its entry, the
// entry's command line writes a PNG of the asked size, and damaged input
// gives a picture too, within the process's limits.
#include "support/OutsideNames.h"
#include "support/ProcessRun.h"
#include "support/SystemTestSupport.h"
#include "thumbnail/ShellExtract.h"

#include "platform/system/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Width and height from a PNG's header; 0 x 0 when it is not one.
std::pair<uint32_t, uint32_t> PngSize(const std::string& path) {
    const std::string bytes = ReadBytes(path);
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0)
        return {0, 0};
    auto word = [&](size_t at) {
        return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
               uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
    };
    return {word(16), word(20)};
}

// The Exec line's words with the thumbnailer's fields filled in, as a file
// manager fills them.
std::vector<std::string> ExecArguments(const std::string& entry, const std::string& size,
                                       const std::string& input, const std::string& output) {
    std::istringstream lines(entry);
    std::string line;
    std::string exec;
    while (std::getline(lines, line))
        if (line.rfind("Exec=", 0) == 0)
            exec = line.substr(5);
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    for (size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (c == '\\' && quoted && i + 1 < exec.size()) {
            word += exec[++i];
        } else if (c == ' ' && !quoted) {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(word);
    for (std::string& w : words) {
        if (w == "%s")
            w = size;
        else if (w == "%i")
            w = input;
        else if (w == "%o")
            w = output;
    }
    return words;
}

std::string Sample() {
    return std::string(QEL_SOURCE_DIR) + "/samples/site/site.qel";
}

} // namespace

TEST(Thumbnailer, RegistrationWritesAnEntryWhoseCommandMakesThePicture) {
    TemporaryFolder folder;
    ScopedEnvironment dataHome("XDG_DATA_HOME", folder.Path("data"));
    HMODULE library = LoadLibrary(QEL_EXTRACT_PATH);
    ASSERT_NE(library, nullptr);
    auto registerServer = reinterpret_cast<decltype(&DllRegisterServer)>(
        GetProcAddress(library, "DllRegisterServer"));
    auto unregisterServer = reinterpret_cast<decltype(&DllUnregisterServer)>(
        GetProcAddress(library, "DllUnregisterServer"));
    ASSERT_EQ(registerServer(), S_OK);

    const std::string entryPath = folder.Path("data/thumbnailers/qeltobbin.thumbnailer");
    const std::string mimePath = folder.Path("data/mime/packages/qeltobbin.xml");
    ASSERT_TRUE(fs::exists(entryPath));
    ASSERT_TRUE(fs::exists(mimePath));
    const std::string entry = ReadBytes(entryPath);
    EXPECT_NE(entry.find("MimeType=application/x-qeltobbin-project;"), std::string::npos);
    for (const char* pattern : {"*.qel", "*.qelproj", "*.qelobj"})
        EXPECT_NE(ReadBytes(mimePath).find(pattern), std::string::npos) << pattern;

    // The sample's page is 800 x 600: the picture keeps its aspect.
    const struct {
        const char* size;
        uint32_t width;
        uint32_t height;
    } sizes[] = {{"128", 128, 96}, {"256", 256, 192}, {"5", 5, 4}};
    for (const auto& size : sizes) {
        const std::string output = folder.Path(std::string("thumb") + size.size + ".png");
        const ProcessRun run = RunProcess(ExecArguments(entry, size.size, Sample(), output));
        EXPECT_EQ(run.status, 0) << size.size;
        const auto [width, height] = PngSize(output);
        EXPECT_EQ(width, size.width) << size.size;
        EXPECT_EQ(height, size.height) << size.size;
    }

    EXPECT_EQ(unregisterServer(), S_OK);
    EXPECT_FALSE(fs::exists(entryPath));
    EXPECT_FALSE(fs::exists(mimePath));
    EXPECT_EQ(unregisterServer(), S_OK) << "always succeeds";
}

TEST(Thumbnailer, ArgumentsOutsideItsFormAreRefused) {
    TemporaryFolder folder;
    const std::string output = folder.Path("out.png");
    const std::vector<std::vector<std::string>> refused = {
        {QEL_THUMBNAILER_PATH},
        {QEL_THUMBNAILER_PATH, "-s", "0", Sample(), output},
        {QEL_THUMBNAILER_PATH, "-s", "9999", Sample(), output},
        {QEL_THUMBNAILER_PATH, "-s", "12x", Sample(), output},
        {QEL_THUMBNAILER_PATH, "-x", "128", Sample(), output},
    };
    for (const auto& arguments : refused)
        EXPECT_EQ(RunProcess(arguments).status, 64) << arguments.size();
    EXPECT_FALSE(fs::exists(output));
}

// Whatever lands in a folder gets thumbnailed: the fixture projects and
// damaged forms of them (cut short, bytes overwritten, a huge count) each
// give a picture of the asked size, never a crash.
TEST(Thumbnailer, DamagedProjectsGiveAPicture) {
    TemporaryFolder folder;
    std::vector<std::string> inputs;
    const fs::path fixtures = fs::path(QEL_SOURCE_DIR) / "tests/fixtures/shapes";
    int index = 0;
    for (const auto& entry : fs::directory_iterator(fixtures)) {
        if (entry.path().extension() != ".qel")
            continue;
        const std::string bytes = ReadBytes(entry.path().string());
        inputs.push_back(entry.path().string());
        for (size_t cut : {size_t(10), size_t(40), bytes.size() / 3, bytes.size() - 1}) {
            const std::string path = folder.Path("cut" + std::to_string(index++) + ".qel");
            WriteBytes(path, bytes.substr(0, std::min(cut, bytes.size())));
            inputs.push_back(path);
        }
        uint32_t state = 12345u + uint32_t(index);
        for (int variant = 0; variant < 4; ++variant) {
            std::string damaged = bytes;
            for (int flip = 0; flip < 8; ++flip) {
                state = state * 1103515245u + 12345u;
                const size_t at = 35 + (state >> 8) % (damaged.size() - 35);
                damaged[at] = char(variant == 3 ? 0xFF : (state >> 24));
            }
            const std::string path = folder.Path("flip" + std::to_string(index++) + ".qel");
            WriteBytes(path, damaged);
            inputs.push_back(path);
        }
    }
    ASSERT_GT(inputs.size(), 20u);
    for (const std::string& input : inputs) {
        const std::string output = folder.Path("out.png");
        fs::remove(output);
        const ProcessRun run = RunProcess({QEL_THUMBNAILER_PATH, "-s", "64", input, output});
        EXPECT_EQ(run.status, 0) << input;
        // A page read keeps its aspect; a file that gives none a square.
        const auto [width, height] = PngSize(output);
        EXPECT_EQ(std::max(width, height), 64u) << input;
        EXPECT_GE(std::min(width, height), 1u) << input;
    }
}

// A file manager hands the thumbnailer the file's own name: one the
// program's 8-bit names hold gives the page's picture whatever its letters,
// one they cannot hold is refused with why, and no picture.
TEST(Thumbnailer, ProjectNamesTheProgramsNamesHoldShowTheirPage) {
    TemporaryFolder folder;
    const std::string reference = folder.Path("reference.png");
    ASSERT_EQ(RunProcess({QEL_THUMBNAILER_PATH, "-s", "96", Sample(), reference}).status, 0);
    for (const OutsideName& name : OutsideNames()) {
        SCOPED_TRACE(name.what);
        // The sample with its pictures, under the name.
        const fs::path project = fs::path(folder.Path("names")) / name.what / name.name;
        fs::create_directories(project.parent_path());
        for (const auto& entry : fs::directory_iterator(fs::path(Sample()).parent_path()))
            fs::copy_file(entry.path(),
                          entry.path() == Sample()
                              ? project
                              : project.parent_path() / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
        const std::string output = folder.Path("out.png");
        const std::string errors = folder.Path("errors.txt");
        fs::remove(output);
        const ProcessRun run = RunProcess(
            {QEL_THUMBNAILER_PATH, "-s", "96", project.string(), output}, {}, "", errors);
        if (name.held) {
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(ReadBytes(output), ReadBytes(reference));
            continue;
        }
        EXPECT_EQ(run.status, 1);
        EXPECT_FALSE(fs::exists(output));
        EXPECT_NE(ReadBytes(errors).find(std::string(name.name) + "\" cannot be used"),
                  std::string::npos)
            << ReadBytes(errors);
    }
}

// A picture that cannot be written whole (here a file size limit stands for a
// full disk) fails the run and leaves no cut-off PNG: an earlier thumbnail
// stays as it was, and no other file is left beside it.
TEST(Thumbnailer, APictureThatCannotBeWrittenWholeLeavesNoPartOfIt) {
    struct Case {
        const char* name;
        bool earlier;
    } cases[] = {{"no earlier picture", false}, {"an earlier picture", true}};
    for (const Case& c : cases) {
        TemporaryFolder folder;
        const std::string output = folder.Path("out.png");
        if (c.earlier)
            WriteBytes(output, "earlier");
        const ProcessRun run =
            RunProcess({"/bin/sh", "-c", "ulimit -f 2; trap '' XFSZ; exec \"$0\" \"$@\"",
                        QEL_THUMBNAILER_PATH, "-s", "256", Sample(), output});
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_EQ(fs::exists(output), c.earlier) << c.name;
        if (c.earlier)
            EXPECT_EQ(ReadBytes(output), "earlier") << c.name;
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()),
                  c.earlier ? 1 : 0)
            << c.name;
    }
}
