// libFuzzer entry for the site file map (`_a_c_c_t.fin`, `_a_c_c_t.tin`):
// whatever the file holds, it loads as a map or as none, and a map that
// loaded is saved and loads again with the same keys and marks.
#include "fuzz/WizardFuzz.h"
#include "hostwizard/SitePackaging.h"

#include <fstream>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    PrepareWizardFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = WizardFuzzRoot() + "/map.fin";
    const std::string again = WizardFuzzRoot() + "/again.fin";
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    CSiteFileMap map;
    map.Load(path.c_str());
    if (map.m_map.GetCount() == 0)
        return 0;
    if (map.Save(again.c_str()) != 0)
        std::abort();
    CSiteFileMap reloaded;
    reloaded.Load(again.c_str());
    if (reloaded.m_map.GetCount() != map.m_map.GetCount())
        std::abort();
    for (POSITION at = map.m_map.GetStartPosition(); at;) {
        CString key;
        CObject* mark = nullptr;
        map.m_map.GetNextAssoc(at, key, mark);
        CObject* other = nullptr;
        if (!reloaded.m_map.Lookup(key, other) ||
            static_cast<CFileMark*>(other)->m_size != static_cast<CFileMark*>(mark)->m_size ||
            static_cast<CFileMark*>(other)->m_checksum != static_cast<CFileMark*>(mark)->m_checksum)
            std::abort();
    }
    return 0;
}
