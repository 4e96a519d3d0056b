/*
 * Loads a real shared library through the Windows-style calls and uses it. The maths library
 * serves as the sample, since it is already in the process and its cos has a known result. One
 * loader takes absolute paths and the other bare file names, so each test feeds its loader the
 * form that the other accepts and expects null.
 */
#include "platform/system/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <dlfcn.h>
#include <string>

namespace {

// The absolute path of the maths library this test is linked with.
std::string MathLibraryPath() {
    Dl_info info{};
    // The typed pointer selects the double overload of cos, whose address dladdr then traces to
    // the library holding it.
    double (*cosine)(double) = &::cos;
    if (::dladdr(reinterpret_cast<void*>(cosine), &info) == 0 || !info.dli_fname)
        return std::string();
    return info.dli_fname;
}

TEST(DynamicLibrary, LoadsByAbsolutePathAndFindsSymbols) {
    std::string path = MathLibraryPath();
    // These must be fatal: front() needs a non-empty string, and LoadLibrary would refuse a path
    // without the leading slash.
    ASSERT_FALSE(path.empty());
    ASSERT_EQ(path.front(), '/');
    HMODULE library = LoadLibrary(path.c_str());
    ASSERT_NE(library, nullptr);
    auto cosine = reinterpret_cast<double (*)(double)>(GetProcAddress(library, "cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(GetProcAddress(library, "NoSuchSymbol"), nullptr);
    EXPECT_TRUE(FreeLibrary(library));
}

TEST(DynamicLibrary, RefusesNamesThatAreNotAbsolutePaths) {
    std::string absolute = MathLibraryPath();
    // A path such as /usr/lib/libm.so.6 gives libm.so.6. Using the name of a library that exists
    // shows that the refusal comes from the form of the name.
    std::string plain = absolute.substr(absolute.rfind('/') + 1);
    for (std::string name : {plain, "./" + plain, "lib/" + plain, std::string("C:\\lib\\x.dll"),
                             std::string("\\\\server\\x.so"), std::string()})
        EXPECT_EQ(LoadLibrary(name.c_str()), nullptr) << name;
    EXPECT_EQ(LoadLibrary(nullptr), nullptr);
    EXPECT_EQ(LoadLibrary("/no/such/library.so"), nullptr);
    EXPECT_EQ(GetProcAddress(nullptr, "cos"), nullptr);
    EXPECT_FALSE(FreeLibrary(nullptr));
}

TEST(DynamicLibrary, SystemLibrariesLoadByFileNameOnly) {
    const std::string path = MathLibraryPath();
    const std::string fileName = path.substr(path.rfind('/') + 1);
    HMODULE library = LoadSystemLibrary(fileName.c_str());
    ASSERT_NE(library, nullptr) << fileName;
    auto cosine = reinterpret_cast<double (*)(double)>(GetProcAddress(library, "cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_EQ(cosine(0.0), 1.0);
    EXPECT_TRUE(FreeLibrary(library));
    // A folder in the name would load whatever lies there.
    for (const char* name : {path.c_str(), "./libm.so.6", "lib/libm.so.6", "", "libnosuch.so.9"})
        EXPECT_EQ(LoadSystemLibrary(name), nullptr) << name;
    EXPECT_EQ(LoadSystemLibrary(nullptr), nullptr);
}

} // namespace
