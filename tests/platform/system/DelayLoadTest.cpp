// A function of a library opened on first use: found once in the library that
// holds it, or the process ends as the dynamic linker ends a program whose
// library is missing.
#include "platform/system/DelayLoad.h"

#include <gtest/gtest.h>

#include <openssl/rand.h>

#include <cstdlib>
#include <dlfcn.h>
#include <string>

namespace {

struct MissingCase {
    const char* library;
    const char* function;
    // What the line on standard error says after the library and function.
    const char* reason;
};

} // namespace

TEST(DelayLoad, AFunctionIsTheLibrarysOwnAndIsKept) {
    DelayLoadedLibrary library{"libcrypto.so.3"};
    std::atomic<void*> slot{nullptr};
    void* found = DelayLoadedFunction(library, slot, "RAND_bytes");
    void* handle = ::dlopen("libcrypto.so.3", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(found, ::dlsym(handle, "RAND_bytes"));
    EXPECT_EQ(slot.load(), found);
    ::dlclose(handle);
}

TEST(DelayLoadDeathTest, AMissingLibraryOrFunctionEndsTheProcessNamingBoth) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const MissingCase cases[] = {
        {"libqel-absent.so.1", "qel_absent_call", "libqel-absent.so.1: cannot open shared object"},
        {"libcrypto.so.3", "qel_absent_call", "undefined symbol: qel_absent_call"},
    };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(std::string(c.library) + " " + c.function);
        const std::string expected =
            std::string(c.library) + " \\(" + c.function + "\\) cannot be loaded: .*" + c.reason;
        EXPECT_EXIT(
            {
                DelayLoadedLibrary library{c.library};
                std::atomic<void*> slot{nullptr};
                DelayLoadedFunction(library, slot, c.function);
            },
            ::testing::ExitedWithCode(127), expected);
    }
}

TEST(DelayLoad, CallersWithAFailureRoadLearnWhyTheLibraryDoesNotOpen) {
    DelayLoadedLibrary absent{"libqel-absent.so.1"};
    std::string why;
    EXPECT_FALSE(DelayLoadedLibraryOpens(absent, &why));
    EXPECT_NE(why.find("libqel-absent.so.1"), std::string::npos) << why;
    EXPECT_TRUE(CipherLibraryOpens(&why));
}

TEST(DelayLoadDeathTest, TheCipherLibraryStillAnswersWhileTheProcessEnds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // An exit handler made before the library's first use runs after any
    // handler the library makes for itself, as a thread still working while
    // the process ends would.
    EXPECT_EXIT(
        {
            std::atexit([] {
                unsigned char bytes[16];
                RAND_bytes(bytes, sizeof bytes);
            });
            unsigned char bytes[16];
            RAND_bytes(bytes, sizeof bytes);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
