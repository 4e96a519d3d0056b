// The install step: loads XuSetup.so from this program's folder and runs its
// custom action with the key path the package gives it, in place of the
// installer's deferred custom action.
//
//   xusetup-run [KEY]
//
// KEY (the custom-action data) defaults to $XU_CUSTOM_ACTION_DATA, then to
// the machine-wide "Setup" key of the product. The exit status is the
// action's result: 0 written, 5 failed; 1 when the library cannot be used.

#include "platform/base/CString.h"
#include "platform/system/DynamicLibrary.h"
#include "platform/system/Profile.h"
#include "setup/XuSetup.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: xusetup-run [KEY]\n");
        return 1;
    }
    std::string key;
    if (argc == 2)
        key = argv[1];
    else if (const char* data = std::getenv("XU_CUSTOM_ACTION_DATA"))
        key = data;
    else
        key = GetMachineSectionKeyPath("Setup").GetString();

    const std::string library = GetExecutableFolder() + "XuSetup.so";
    HMODULE module = LoadLibrary(library.c_str());
    auto action = module
                      ? reinterpret_cast<decltype(&fnXuSetup)>(GetProcAddress(module, "fnXuSetup"))
                      : nullptr;
    if (!action) {
        std::fprintf(stderr, "xusetup-run: cannot use %s\n", library.c_str());
        return 1;
    }
    XuInstallSession session{key.c_str()};
    const uint32_t result = action(&session);
    FreeLibrary(module);
    if (result != 0)
        std::fprintf(stderr, "xusetup-run: the installation time could not be recorded\n");
    return int(result);
}
