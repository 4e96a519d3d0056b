// The freedesktop thumbnailer of project files: draws page 1 of INPUT into
// the PNG OUTPUT through QELExtract.so, by the road a file manager's
// thumbnail handler takes (class factory, Load, GetLocation, Extract). The
// picture keeps the page's aspect, its longer side SIZE pixels, as
// freedesktop thumbnails do; a file that gives no page is SIZE x SIZE.
//
//   qel-thumbnailer -s SIZE INPUT OUTPUT
//
// Any file can come this way (a download, an attachment), so the process
// bounds its processor time and memory before reading. A file that cannot be
// read gives the picture of its message; a name the program's 8-bit text
// cannot hold is refused on standard error. Exit status 0 when a PNG was
// written, 1 otherwise, 64 for bad arguments.

#include "platform/base/CodePage.h"
#include "platform/base/NativePath.h"
#include "platform/system/DynamicLibrary.h"
#include "thumbnail/ShellExtract.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <malloc.h>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int kUsageStatus = 64;
constexpr int kLargestSize = 2048;
// Bounds of one thumbnail: a real project draws in well under these.
constexpr rlim_t kProcessorSeconds = 10;
constexpr rlim_t kAddressSpaceBytes = rlim_t(2) << 30;

int Usage() {
    std::fprintf(stderr, "usage: qel-thumbnailer -s SIZE INPUT OUTPUT\n");
    return kUsageStatus;
}

void LimitResources() {
    const rlimit processor{kProcessorSeconds, kProcessorSeconds + 1};
    ::setrlimit(RLIMIT_CPU, &processor);
    rlimit memory{};
    if (::getrlimit(RLIMIT_AS, &memory) == 0 &&
        (memory.rlim_cur == RLIM_INFINITY || memory.rlim_cur > kAddressSpaceBytes)) {
        memory.rlim_cur = kAddressSpaceBytes;
        ::setrlimit(RLIMIT_AS, &memory);
    }
}

// One run reads a whole project into memory in small pieces, draws one
// picture and exits. Taken from the heap as it comes, each piece lands on
// fresh pages that the kernel faults in four kilobytes at a time, which
// costs more than reading the pieces; so the heap grows in one large step
// that the kernel may back with huge pages, keeps what is freed instead of
// handing it back, and also holds the pieces of up to that size that would
// otherwise get mappings of their own. Untouched pages of the step cost
// nothing.
void PrepareHeap() {
#if defined(__GLIBC__)
    constexpr int kHeapStep = 32 << 20;
    constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
    if (!mallopt(M_MMAP_THRESHOLD, kHeapStep) || !mallopt(M_TOP_PAD, kHeapStep) ||
        !mallopt(M_TRIM_THRESHOLD, 2 * kHeapStep))
        return;
    const auto before = reinterpret_cast<uintptr_t>(::sbrk(0));
    // A piece larger than the heap's free rest makes it grow now, by the
    // step; written to, so that the compiler keeps it.
    void* piece = std::malloc(size_t(1) << 20);
    if (!piece)
        return;
    static_cast<volatile char*>(piece)[0] = 0;
    std::free(piece);
    const auto after = reinterpret_cast<uintptr_t>(::sbrk(0));
    const uintptr_t from = (before + kHugePage - 1) & ~(kHugePage - 1);
    if (before != uintptr_t(-1) && after != uintptr_t(-1) && after > from)
        ::madvise(reinterpret_cast<void*>(from), after - from, MADV_HUGEPAGE);
#endif
}

template <typename Function> Function Bind(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(GetProcAddress(module, name));
}

// The page's aspect with its longer side `size`; a square when the file
// gives no page.
SIZE PictureSize(decltype(&QELPageSize) pageSize, const char* input, int size) {
    int32_t width = 0;
    int32_t height = 0;
    if (!pageSize(input, &width, &height) || width <= 0 || height <= 0)
        return SIZE{size, size};
    const auto shorter = [size](int32_t side, int32_t longer) {
        return LONG(std::max(1L, std::lround(double(size) * side / longer)));
    };
    if (width >= height)
        return SIZE{size, shorter(height, width)};
    return SIZE{shorter(width, height), size};
}

// `held` is the input's name in the program's own text, as the library
// keeps it.
int Thumbnail(int size, const char* input, const char* held, const char* output) {
    const std::string libraryPath = GetExecutableFolder() + "QELExtract.so";
    HMODULE library = LoadLibrary(libraryPath.c_str());
    auto getClassObject = Bind<decltype(&DllGetClassObject)>(library, "DllGetClassObject");
    auto savePng = Bind<decltype(&QELRasterSavePng)>(library, "QELRasterSavePng");
    auto freeRaster = Bind<decltype(&QELFreeRaster)>(library, "QELFreeRaster");
    auto pageSize = Bind<decltype(&QELPageSize)>(library, "QELPageSize");
    if (!getClassObject || !savePng || !freeRaster || !pageSize) {
        std::fprintf(stderr, "qel-thumbnailer: cannot use %s\n", libraryPath.c_str());
        return 1;
    }
    IClassFactory* factory = nullptr;
    if (getClassObject(&CLSID_QELExtractExtractor, &IID_IClassFactory,
                       reinterpret_cast<void**>(&factory)) != S_OK)
        return 1;
    IPersistFile* file = nullptr;
    if (factory->CreateInstance(nullptr, IID_IPersistFile, reinterpret_cast<void**>(&file)) != S_OK)
        return 1;
    const std::u16string wide = AnsiToWide(input, CP_UTF8);
    file->Load(wide.c_str(), 0);
    IExtractImage* extract = nullptr;
    int status = 1;
    if (file->QueryInterface(IID_IExtractImage, reinterpret_cast<void**>(&extract)) == S_OK) {
        const SIZE wanted = PictureSize(pageSize, held, size);
        DWORD flags = 0;
        DWORD priority = 0;
        extract->GetLocation(nullptr, 0, &priority, &wanted, 32, &flags);
        QELRaster* raster = nullptr;
        if (extract->Extract(&raster) == S_OK && raster) {
            status = savePng(raster, output) ? 0 : 1;
            freeRaster(raster);
        }
        extract->Release();
    }
    file->Release();
    if (status != 0)
        std::fprintf(stderr, "qel-thumbnailer: cannot write %s\n", output);
    return status;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5 || std::strcmp(argv[1], "-s") != 0)
        return Usage();
    char* end = nullptr;
    const long size = std::strtol(argv[2], &end, 10);
    if (!end || *end || size < 1 || size > kLargestSize)
        return Usage();
    PrepareHeap();
    LimitResources();
    // A name the program's 8-bit text cannot hold names no project it can
    // read: refused with why, and no picture.
    CString held;
    if (!ProgramPathFromNative(argv[3], held)) {
        std::fprintf(stderr, "qel-thumbnailer: %s\n", RefusedNameMessage(argv[3]).c_str());
        return 1;
    }
    try {
        return Thumbnail(int(size), argv[3], held, argv[4]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "qel-thumbnailer: %s: %s\n", argv[3], error.what());
    } catch (...) {
        std::fprintf(stderr, "qel-thumbnailer: %s could not be drawn\n", argv[3]);
    }
    return 1;
}
