// The web aid sheet's addresses: each Select button's page on the service's
// host, and hosts that are not a bare host name refused (the address goes
// to the desktop's opener, so nothing but plain http on a named host may
// reach it).
#include "app/editors/legacy/webaid/WebAid.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WebAid, EachButtonOpensItsPageOnTheHost) {
    struct Case {
        int button;
        const char* address;
    } cases[] = {
        {1693, "http://stats.example.org/free/xu/1"},
        {1782, "http://stats.example.org/free/xu/2"},
        {1856, "http://stats.example.org/free/xu/3"},
        {1692, "http://stats.example.org/free/xu/4"},
        {1858, "http://stats.example.org/free/xu/5"},
        {1857, "http://stats.example.org/free/xu/6"},
        {1859, ""},
        {0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(WebAidAddress(c.button, "stats.example.org")), c.address) << c.button;
}

TEST(WebAid, OnlyABareHostNameIsTaken) {
    struct Case {
        const char* host;
        bool bare;
    } cases[] = {
        {"stats.example.org", true},
        {"localhost", true},
        {"a-b.c9", true},
        {"", false},
        {"evil.org/path", false},
        {"user@host", false},
        {"host:8080", false},
        {"-lead.org", false},
        {"trail-.org", false},
        {"double..dot", false},
        {".start", false},
        {"end.", false},
        {"sp ace", false},
        {"file:///etc/passwd", false},
        {"--help", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsBareHostName(c.host), c.bare) << c.host;
        EXPECT_EQ(WebAidAddress(1693, c.host).IsEmpty(), !c.bare) << c.host;
    }
    EXPECT_FALSE(IsBareHostName(nullptr));
    EXPECT_TRUE(IsBareHostName(std::string(63, 'a').c_str()));
    EXPECT_FALSE(IsBareHostName(std::string(64, 'a').c_str()));
}

TEST(WebAid, TheIntroductionKeepsItsWording) {
    const std::string text = kWebAidIntroduction;
    EXPECT_EQ(text.rfind("The Web Aid Wizard provides links", 0), 0u);
    EXPECT_NE(text.find("Follow their instrctions"), std::string::npos);
    EXPECT_NE(text.find("close the the browser"), std::string::npos);
    EXPECT_NE(text.find("\n\nWhen you are finished"), std::string::npos);
}

} // namespace
