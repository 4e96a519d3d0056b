// Support of the tests that build, save, load and compare whole projects:
// the elements every project starts with, a file's bytes, the committed
// fixture files, the save-load-compare steps, and the test tool run on them.
#pragma once

#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/core/ProjectFormat.h"
#include "model/core/QELMain.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/project/ProjectFile.h"
#include "support/TestPaths.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

// Element 0 of the object, geometry, attribute, sound, event and action
// tables and the scratch page, as a loaded project has them; a project that
// has them already is left as it is.
inline void AddFirstElements() {
    if (CQELObject::GetCount() == 0) {
        new CQELObject;
        new CQELGeometry;
        new CQELAttribute;
        new CQELSound;
        new CQELEvent;
        new CQELAction;
    }
    if (CQELScene::GetCount() == 0)
        new CQELScene; // the scratch page
}

using FileBytes = std::vector<unsigned char>;

// Empty when the file cannot be read.
inline FileBytes ReadFileBytes(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    return FileBytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// Every file under `root` by its path below it, with its bytes: a published
// site to compare with another.
inline std::map<std::string, std::string> ReadFolderTree(const std::filesystem::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[std::filesystem::relative(entry.path(), root).string()] =
            std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    return files;
}

inline void WriteFileBytes(const std::string& path, const FileBytes& bytes) {
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Whether this run writes the fixtures instead of only reading them.
inline bool WritingFixtures() {
    const char* writeFixtures = std::getenv("QEL_WRITE_FIXTURES");
    return writeFixtures && std::string(writeFixtures) == "1";
}

// The bytes of the project built in the model once saved and loaded (a load
// sets words that a built project leaves unset), and the committed fixture's.
struct SettledProject {
    FileBytes fresh;
    FileBytes fixture;
};

// Saves the project built in the model into `folder` as built.qel, loads it
// into an emptied model and saves it again as `path`: the bytes a committed
// fixture holds (a load sets words that a built project leaves unset). Call
// it under ASSERT_NO_FATAL_FAILURE.
inline void SaveLoadedCopy(const std::string& folder, const std::string& path) {
    const std::string built = folder + "built.qel";
    ASSERT_EQ(SaveProjectFile(built.c_str(), kCurrentFileVersion), kResultOk) << built;
    CQELMain::ResetModelForTests();
    ASSERT_EQ(LoadProjectFile(built.c_str()), kResultOk) << built;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_EQ(SaveProjectFile(path.c_str(), kCurrentFileVersion), kResultOk) << path;
}

// SaveLoadedCopy into `folder` as fresh.qel; writes those bytes over
// `fixture` when this run writes the fixtures, and reads the fixture. A
// failed step, or a fixture that cannot be read, fails the test: call it
// under ASSERT_NO_FATAL_FAILURE.
inline void SettleBuiltProject(const std::string& folder, const std::string& fixture,
                               SettledProject* settled) {
    const std::string fresh = folder + "fresh.qel";
    ASSERT_NO_FATAL_FAILURE(SaveLoadedCopy(folder, fresh));
    settled->fresh = ReadFileBytes(fresh);
    if (WritingFixtures()) {
        std::filesystem::create_directories(std::filesystem::path(fixture).parent_path());
        WriteFileBytes(fixture, settled->fresh);
    }
    settled->fixture = ReadFileBytes(fixture);
    ASSERT_FALSE(settled->fixture.empty()) << fixture;
}

// Empties the model and loads `path` into it.
inline void LoadIntoEmptyModel(const std::string& path) {
    CQELMain::ResetModelForTests();
    ASSERT_EQ(LoadProjectFile(path.c_str()), kResultOk) << path;
}

// Saves the model's project as `path`, which must then hold `expected`.
inline void ExpectResavesTo(const std::string& path, const FileBytes& expected) {
    ASSERT_EQ(SaveProjectFile(path.c_str(), kCurrentFileVersion), kResultOk) << path;
    EXPECT_EQ(ReadFileBytes(path), expected) << path;
}

#ifdef QELTOOL_PATH
// The test tool of this build, `arguments` as typed after its name.
inline ToolRun RunQelTool(const std::string& arguments) {
    return RunTool(QELTOOL_PATH, arguments);
}

// The test tool's resave of `source` as `copy`, which must then hold
// `expected`.
inline void ExpectToolResavesTo(const std::string& source, const std::string& copy,
                                const FileBytes& expected) {
    EXPECT_EQ(RunQelTool("resave '" + source + "' '" + copy + "'").status, 0);
    EXPECT_EQ(ReadFileBytes(copy), expected) << copy;
}
#endif

// Makes the page named `page` of the project file at `path` a protected page
// with `password`, and saves the file (without a document trailer).
inline void ProtectProjectPage(const std::string& path, const char* page, const char* password) {
    CQELMain::ResetModelForTests();
    ASSERT_EQ(LoadProjectFile(path.c_str()), kResultOk) << path;
    CQELScene* scene = FindSceneByName(page);
    ASSERT_NE(scene, nullptr) << page;
    scene->SetPageFlags(scene->GetPageFlags() | CQELScene::kPagePassword);
    scene->SetPassword(password);
    ASSERT_EQ(SaveProjectFile(path.c_str()), kResultOk) << path;
    CQELMain::ResetModelForTests();
}

// The files below `folder` whose bytes hold `text`, relative to it.
inline std::vector<std::string> FilesHolding(const std::string& folder, const std::string& text) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(file), {}};
        if (bytes.find(text) != std::string::npos)
            found.push_back(std::filesystem::relative(entry.path(), folder).generic_string());
    }
    return found;
}
