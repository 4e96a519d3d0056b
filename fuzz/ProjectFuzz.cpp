// libFuzzer entry for the project-file loader: the input is opened as a
// project file through the program's own load; a project that loads is saved
// again, so that the writers see every state a damaged file can leave.
#include "fuzz/ReaderFuzz.h"
#include "model/core/QELMain.h"
#include "model/project/ModelSetup.h"
#include "model/project/ProjectCodec.h"
#include "model/project/ProjectFile.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/Exceptions.h"

#include <new>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    InitializeModel();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first model object sets the project-wide defaults, as at start-up.
    static CQELMain first;
    static FuzzInputFile input;
    if (LoadProjectFile(input.Hold(data, size)) == kResultOk) {
        CMemFile file;
        try {
            CArchive archive(&file, CArchive::store);
            int version = kCurrentFileVersion;
            char product[] = "QELStudio";
            char build[] = "fuzz";
            DWORD flags = 0;
            CQELMain::SerializeProject(nullptr, archive, &version, product, build, &flags);
            archive.Close();
        } catch (const CException&) {
        } catch (const std::bad_alloc&) {
        }
    }
    CQELMain::ResetProject(1);
    return 0;
}
