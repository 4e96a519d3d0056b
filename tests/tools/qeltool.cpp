// Looks inside project files: `qeltool dump FILE` prints what a load gives as
// JSON, `qeltool dump FILE --append OTHER` what appending OTHER to it gives,
// `qeltool resave IN OUT [--version 224|225]` loads and saves again. The exit
// status is the codec's result, 0 on success.

#include "model/core/QELMain.h"
#include "model/project/ModelSetup.h"
#include "model/project/ProjectCodec.h"
#include "model/project/ProjectFile.h"
#include "tools/ProjectDump.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int Dump(const char* path) {
    int version = 0;
    int result = LoadProjectFile(path, 0, &version);
    std::printf("%s\n", DumpProjectJson(result, version).c_str());
    return result;
}

// The result and version are those of the append; a project that does not
// load is reported as `dump` reports it, and nothing is appended.
int DumpAppended(const char* path, const char* appended) {
    int version = 0;
    int result = LoadProjectFile(path, 0, &version);
    if (result == 0) {
        version = 0;
        result = LoadProjectFile(appended, kDocumentAppend, &version);
    }
    std::printf("%s\n", DumpProjectJson(result, version).c_str());
    return result;
}

int Resave(const char* in, const char* out, int version) {
    DWORD documentFlags = 0;
    int result = LoadProjectFile(in, 0, nullptr, &documentFlags);
    if (result != 0) {
        std::fprintf(stderr, "qeltool: loading %s gives %d\n", in, result);
        return result;
    }
    // The relative-paths option of the file goes on to the new one.
    result = SaveProjectFile(out, version, documentFlags & kDocumentRelativePaths);
    if (result != 0)
        std::fprintf(stderr, "qeltool: saving %s gives %d\n", out, result);
    return result;
}

int Usage() {
    std::fprintf(stderr, "usage: qeltool dump FILE [--append OTHER]\n"
                         "       qeltool resave IN OUT [--version 224|225]\n");
    return 64;
}

} // namespace

// Exit statuses hold one byte: a newer-version result (version * 65536 + 3)
// exits with its low byte, 3; the JSON of `dump` carries the whole value.
int ExitStatus(int result) {
    return result & 0xFF;
}

int main(int argc, char** argv) {
    InitializeModel();
    CQELMain first; // the first model object sets the project-wide defaults
    // As the program does when it starts: the preview and viewport settings
    // come from the user's settings, and a load of an older file keeps them.
    CQELMain::LoadPreviewSettings();
    if (argc == 3 && std::strcmp(argv[1], "dump") == 0)
        return ExitStatus(Dump(argv[2]));
    if (argc == 5 && std::strcmp(argv[1], "dump") == 0) {
        if (std::strcmp(argv[3], "--append") != 0)
            return Usage();
        return ExitStatus(DumpAppended(argv[2], argv[4]));
    }
    if ((argc == 4 || argc == 6) && std::strcmp(argv[1], "resave") == 0) {
        int version = kCurrentFileVersion;
        if (argc == 6) {
            if (std::strcmp(argv[4], "--version") != 0)
                return Usage();
            version = std::atoi(argv[5]);
            if (version != kCurrentFileVersion && version != kPreviousFileVersion)
                return Usage();
        }
        return ExitStatus(Resave(argv[2], argv[3], version));
    }
    return Usage();
}
