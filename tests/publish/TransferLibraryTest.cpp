// The transfer library is opened on the first call instead of being linked;
// each call must reach it with its argument intact, whatever the type the
// option's number gives it.
#include <curl/curl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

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
