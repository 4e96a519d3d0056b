// The transfer library is opened on the first call instead of being linked;
// each call must reach it with its argument intact, whatever the type the
// option's number gives it.
#include "publish/TransferLibrary.h"

#include "support/SystemTestSupport.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

namespace {

size_t IgnoreBody(char*, size_t size, size_t count, void*) {
    return size * count;
}

bool TransferLibraryMapped() {
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str().find("libcurl") != std::string::npos;
}

} // namespace

TEST(TransferLibrary, CallsReachTheLibraryWithTheirArguments) {
    const char* version = curl_version();
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::strncmp(version, "libcurl/", 8), 0) << version;
    EXPECT_TRUE(TransferLibraryMapped());

    CURL* handle = curl_easy_init();
    ASSERT_NE(handle, nullptr);
    // One option of each argument type: a long, a text, a callback, a size.
    EXPECT_EQ(curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L), CURLE_OK);
    EXPECT_EQ(curl_easy_setopt(handle, CURLOPT_URL, "ftp://127.0.0.1:1/some%20folder/"), CURLE_OK);
    EXPECT_EQ(curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &IgnoreBody), CURLE_OK);
    EXPECT_EQ(curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, curl_off_t(1) << 33), CURLE_OK);
    // A long out of the option's range is refused by the library itself.
    EXPECT_EQ(curl_easy_setopt(handle, CURLOPT_SSLVERSION, 1000L), CURLE_BAD_FUNCTION_ARGUMENT);

    char* url = nullptr;
    ASSERT_EQ(curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &url), CURLE_OK);
    ASSERT_NE(url, nullptr);
    EXPECT_STREQ(url, "ftp://127.0.0.1:1/some%20folder/");
    long code = -1;
    EXPECT_EQ(curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &code), CURLE_OK);
    EXPECT_EQ(code, 0);

    int length = 0;
    char* unescaped = curl_easy_unescape(handle, "some%20folder", 0, &length);
    ASSERT_NE(unescaped, nullptr);
    EXPECT_EQ(std::string(unescaped, size_t(length)), "some folder");
    curl_free(unescaped);

    EXPECT_STREQ(curl_easy_strerror(CURLE_OK), "No error");
    curl_easy_cleanup(handle);
}

// A run that only names the library's version has the line read by a child
// process: the line is the library's own, the library is not mapped here
// until a transfer needs it, and no child is left behind. Where a thread
// already runs, the library opens here as before; where it cannot be
// opened at all, the line says so as before. Each case runs in a process of
// its own, since an opened library stays.
TEST(TransferLibraryDeathTest, AVersionLineAskedOfAChildIsTheLibrarysOwn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TemporaryFolder folder;
    std::ofstream(folder.Path() + "libcurl.so.4") << "not a library\n";
    const struct Case {
        const char* name;
        bool threadRunning; // another thread runs while the line is asked
        bool lineAsked;     // the header asks for the line
        bool brokenLibrary; // a non-library comes first on the search path
        bool mappedAfterLine;
    } cases[] = {
        {"asked of a child", false, true, false, false},
        {"a thread runs", true, true, false, true},
        {"the run ends before its header", false, false, false, false},
        {"the library cannot be opened", false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnvironment path("LD_LIBRARY_PATH",
                                     c.brokenLibrary ? folder.Path().c_str() : nullptr);
        EXPECT_EXIT(
            {
                std::string problems;
                std::mutex mutex;
                std::condition_variable changed;
                bool stop = false;
                std::thread other;
                if (c.threadRunning)
                    other = std::thread([&] {
                        std::unique_lock<std::mutex> lock(mutex);
                        changed.wait(lock, [&] { return stop; });
                    });
                std::string line;
                {
                    const TransferLibraryPreload preload(
                        TransferLibraryPreload::Use::kVersionLineOnly);
                    if (c.lineAsked) {
                        line = curl_version();
                        if (TransferLibraryMapped() != c.mappedAfterLine)
                            problems += "mapped or not as not expected; ";
                    }
                }
                if (!c.lineAsked && TransferLibraryMapped())
                    problems += "mapped without the line asked; ";
                if (::waitpid(-1, nullptr, WNOHANG) != -1 || errno != ECHILD)
                    problems += "a child is left; ";
                if (!c.brokenLibrary) {
                    // A transfer opens the library here, whatever asked the line.
                    CURL* handle = curl_easy_init();
                    if (!handle || !TransferLibraryMapped())
                        problems += "no transfer; ";
                    curl_easy_cleanup(handle);
                }
                // The library's own answer in this process.
                std::string own = "libcurl/none";
                if (void* library = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL))
                    own = reinterpret_cast<char* (*)()>(::dlsym(library, "curl_version"))();
                if (c.lineAsked && line != own)
                    problems += "line \"" + line + "\", the library's \"" + own + "\"; ";
                if (curl_version() != own)
                    problems += "another line afterwards; ";
                if (c.threadRunning) {
                    {
                        std::lock_guard<std::mutex> lock(mutex);
                        stop = true;
                    }
                    changed.notify_all();
                    other.join();
                }
                std::fputs(problems.c_str(), stderr);
                std::_Exit(problems.empty() ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}
