// Loading a settings hive whose keys are many siblings: the load should grow
// with the file's size, not with the square of the number of keys.
#include "platform/system/Registry.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

void BM_LoadHiveWithSiblingKeys(benchmark::State& state) {
    const int keyCount = int(state.range(0));
    std::string folder = std::filesystem::temp_directory_path().string() + "/qel-hive-bench-XXXXXX";
    if (!::mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::string text = "; QELTobbinV2 settings\n";
    char line[64];
    for (int key = 0; key < keyCount; ++key) {
        std::snprintf(line, sizeof line, "\n[HKEY_CURRENT_USER\\k%06d]\n", key);
        text += line;
    }
    std::ofstream(folder + "/user.reg", std::ios::binary) << text;
    ::setenv("QEL_SETTINGS_DIR", folder.c_str(), 1);
    for (auto _ : state) {
        ResetRegistryCache();
        HKEY key = nullptr;
        // The first call loads the hive; the last key proves it all arrived.
        std::snprintf(line, sizeof line, "k%06d", keyCount - 1);
        if (RegOpenKeyEx(HKEY_CURRENT_USER, line, 0, KEY_READ, &key) != ERROR_SUCCESS) {
            state.SkipWithError("the last key did not load");
            break;
        }
        RegCloseKey(key);
    }
    state.counters["file_bytes"] = double(text.size());
    ResetRegistryCache();
    ::unsetenv("QEL_SETTINGS_DIR");
    std::filesystem::remove_all(folder);
}

} // namespace

BENCHMARK(BM_LoadHiveWithSiblingKeys)->Arg(80000)->Unit(benchmark::kMillisecond);
