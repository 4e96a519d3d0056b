/*
 * Checks that a page sealed with a password opens again with it and not with a near miss, and that
 * the text helpers beside it escape and filter correctly. ProtectPageText fills a ProtectedPage,
 * whose salt, IV, cipher text and iteration count Open passes to the separate decryptor, so the
 * writer is not tested against its own code. Base64 is checked in both directions for the same
 * reason.
 */
#include "model/output/PageProtection.h"
#include "model/output/PageDecrypt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The bytes include zero, so code that treats a page as a C string would cut it short at the first
// one. The counter is an int because a char could not reach 256 to end the loop.
std::string AllByteValues() {
    std::string bytes;
    for (int value = 0; value < 256; ++value)
        bytes += char(value);
    return bytes;
}

std::optional<std::string> Open(const ProtectedPage& page, std::string_view password) {
    return page_decrypt::Decrypt(page.salt, page.iv, page.cipherText, page.iterations, password);
}

} // namespace

TEST(PageProtection, RightPasswordGivesBackEveryByteAndAWrongOneNothing) {
    struct Case {
        const char* what;
        std::string page;
        std::string password;
        std::string wrong;
    };
    const std::string longPage = "<p>" + std::string(3000, 'x') + "\t\r\n</p>\n";
    // The wrong passwords are near misses: another case, a trailing space, plain letters for the
    // umlaut and sharp s. The UTF-8 literal is split before its last "e" because a hex escape
    // takes every hex digit that follows and would swallow it.
    const std::vector<Case> cases = {
        {"tabs and line breaks kept", "<html>\n\t<body>\r\n</body></html>\n", "secret", "Secret"},
        {"every byte value", AllByteValues(), "pw", "pw "},
        {"longer than a read block", longPage,
         "gr\xc3\xbc\xc3\x9f"
         "e",
         "grusse"},
        {"empty page", "", "x", "y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProtectedPage page;
        std::string error;
        ASSERT_TRUE(ProtectPageText(c.page, c.password, "windows-1252", page, error)) << error;
        EXPECT_EQ(page.iterations, kPageKeyIterations);
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
        // The fuzz build (which also builds the sanitized suites) derives
        // keys with few rounds so that one input stays quick.
        EXPECT_GE(page.iterations, 600000);
#endif
        EXPECT_EQ(page.salt.size(), 16u);
        EXPECT_EQ(page.iv.size(), 12u);
        // GCM does not pad, so the cipher text is as long as the page plus the tag; for the empty
        // page it is the tag alone.
        EXPECT_EQ(page.cipherText.size(), c.page.size() + kPageTagSize);
        EXPECT_EQ(page.charset, "windows-1252");
        // For the empty page this must be an empty string, which differs from the nullopt of a
        // failed opening. A wrong password gives nullopt and not garbage because the tag does not
        // match.
        EXPECT_EQ(Open(page, c.password), c.page);
        EXPECT_EQ(Open(page, c.wrong), std::nullopt);
    }
}

TEST(PageProtection, TwoProtectionsOfOnePageDiffer) {
    const std::string text = "<html><body>same page</body></html>\n";
    ProtectedPage first;
    ProtectedPage second;
    std::string error;
    ASSERT_TRUE(ProtectPageText(text, "pw", "utf-8", first, error));
    ASSERT_TRUE(ProtectPageText(text, "pw", "utf-8", second, error));
    // Salt and IV must be fresh for each call: GCM loses its protection when a key and IV pair is
    // used for two texts.
    EXPECT_NE(first.salt, second.salt);
    EXPECT_NE(first.iv, second.iv);
    EXPECT_NE(first.cipherText, second.cipherText);
    EXPECT_EQ(Open(second, "pw"), text);
}

TEST(PageProtection, EmptyPasswordIsRefused) {
    ProtectedPage page;
    std::string error;
    EXPECT_FALSE(ProtectPageText("<html></html>", "", "utf-8", page, error));
    EXPECT_EQ(error, "the password is empty");
    // A refusal leaves the page unfilled, so no half-made result can be mistaken for a protected
    // one.
    EXPECT_TRUE(page.cipherText.empty());
    EXPECT_TRUE(page.salt.empty());
}

TEST(PageProtection, Base64IsTheStandardForm) {
    // RFC 4648's test vectors.
    const std::vector<std::pair<std::string, std::string>> cases = {{"", ""},
                                                                    {"f", "Zg=="},
                                                                    {"fo", "Zm8="},
                                                                    {"foo", "Zm9v"},
                                                                    {"foob", "Zm9vYg=="},
                                                                    {"fooba", "Zm9vYmE="},
                                                                    {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(EncodeBase64(std::vector<unsigned char>(plain.begin(), plain.end())), encoded);
        const auto decoded = page_decrypt::DecodeBase64(encoded);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(std::string(decoded->begin(), decoded->end()), plain);
    }
    const std::string bytes = AllByteValues();
    // 256 bytes are 85 groups of three and one byte over, so 86 groups of four characters, 344 in
    // all. Line breaks in the output would make it longer.
    EXPECT_EQ(EncodeBase64(std::vector<unsigned char>(bytes.begin(), bytes.end())).size(), 344u);
}

TEST(PageProtection, ScriptStringsAreEscaped) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Incorrect Password", "\"Incorrect Password\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"</script><script>alert(1)</script>",
         "\"\\u003c/script\\u003e\\u003cscript\\u003ealert(1)\\u003c/script\\u003e\""},
        {"a&amp;b", "\"a\\u0026amp;b\""},
        {"it's", "\"it\\'s\""},
        {"line\nbreak\r\ttab\x01", "\"line\\nbreak\\r\\ttab\\u0001\""},
        // 8-bit text as code points, whatever the page's character set.
        {"caf\xe9", "\"caf\\u00e9\""},
    };
    for (const auto& [text, quoted] : cases)
        EXPECT_EQ(JavaScriptString(text), quoted) << text;
}

TEST(PageProtection, OnlyHttpHttpsAndRelativeLinksAreOpened) {
    struct Case {
        const char* link;
        bool opened;
    };
    // A colon makes a scheme only before any slash, question mark or hash, so "page.html?next=a:b"
    // is still relative. Browsers drop leading spaces and embedded tabs and line breaks from a
    // URL, so "java\tscript:" would run as a script and must be refused like the plain spelling.
    // Schemes compare without regard to case.
    for (const Case& c :
         {Case{"http://example.com/denied.html", true}, Case{"HTTPS://example.com/", true},
          Case{"denied.html", true}, Case{"../up/denied.html", true}, Case{"/root.html", true},
          Case{"//example.com/x", true}, Case{"page.html?next=a:b", true}, Case{"#top", true},
          Case{"", true}, Case{"javascript:alert(1)", false}, Case{"JavaScript:alert(1)", false},
          Case{"  javascript:alert(1)", false}, Case{"java\tscript:alert(1)", false},
          Case{"java\nscript:alert(1)", false},
          Case{"data:text/html,<script>alert(1)</script>", false},
          Case{"vbscript:msgbox(1)", false}, Case{"mailto:a@example.com", false},
          Case{"file:///etc/passwd", false}, Case{"ftp://example.com/", false}})
        EXPECT_EQ(IsOpenableFailLink(c.link), c.opened) << c.link;
}
