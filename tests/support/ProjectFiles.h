// Support of the tests that build, save, load and compare whole projects:
// the elements every project starts with, a file's bytes, the committed
// fixture files, and the test tool run on them.
#pragma once

#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "support/ToolRun.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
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

inline void WriteFileBytes(const std::string& path, const FileBytes& bytes) {
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A committed fixture file, `relative` to the fixture folder that ctest names
// in QEL_TEST_FIXTURES (the source tree's when run by hand from its root).
inline std::string FixtureFile(const std::string& relative) {
    const char* fixtures = std::getenv("QEL_TEST_FIXTURES");
    return std::string(fixtures ? fixtures : "tests/fixtures") + "/" + relative;
}

// Whether this run writes the fixtures instead of only reading them.
inline bool WritingFixtures() {
    const char* writeFixtures = std::getenv("QEL_WRITE_FIXTURES");
    return writeFixtures && std::string(writeFixtures) == "1";
}

#ifdef QELTOOL_PATH
// The test tool of this build, `arguments` as typed after its name.
inline ToolRun RunQelTool(const std::string& arguments) {
    return RunTool(QELTOOL_PATH, arguments);
}
#endif
