#include "model/output/PublishContext.h"
#include "support/ModelTestSupport.h"
#include "support/OutputCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using PublishContextTest = ModelSettingsTest;

TEST_F(PublishContextTest, OutputFileFollowsSplitOutputAndTheLayoutSection) {
    OutputCapture pageOutput;
    FILE* page = pageOutput.Release();
    CPublishContext context(page, m_folder->Path().c_str(), "", "site", 0, 0, 0);
    for (int32_t section : {0, 1, 2, 3}) {
        context.SetLayoutSection(section);
        EXPECT_EQ(context.GetOutputFile(), page) << "without split output, section " << section;
    }
    context.SetOutputFlags(kOutputSplit);
    context.SetLayoutSection(CPublishContext::kSectionNone);
    EXPECT_EQ(context.GetOutputFile(), nullptr);

    // Section 1 writes part 1 once it has a name; asking twice opens it once.
    context.SetLayoutSection(CPublishContext::kSectionAllMedia);
    EXPECT_EQ(context.GetOutputFile(), nullptr); // no part name yet
    ASSERT_TRUE(context.MakeMainMediaCSSPath("index"));
    EXPECT_EQ(context.GetPartName(1), CString((m_folder->Path() + "index-all.css").c_str()));
    FILE* part = context.GetOutputFile();
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(context.GetOutputFile(), part);
    // The text writers print to the part file only with option bit 0x40000.
    EXPECT_EQ(context.GetCurrentFile(), page);
    context.SetOptionWord(CPublishContext::kOptionToPartFile);
    EXPECT_EQ(context.GetCurrentFile(), part);
    // The mobile section writes part 3 once it has a name.
    context.SetLayoutSection(CPublishContext::kSectionMobile);
    EXPECT_EQ(context.GetOutputFile(), nullptr);
    ASSERT_TRUE(context.MakeMobileCSSPath("index"));
    EXPECT_NE(context.GetOutputFile(), nullptr);
    EXPECT_NE(context.GetOutputFile(), part);
}

TEST_F(PublishContextTest, GeneratedClassNamesCountPerPage) {
    CPublishContext context;
    auto* first = new CCSSTextClass("color: red;", "", "", "k1", 0);
    auto* second = new CCSSTextClass("color: blue;", "", "", "k2", 0);
    auto* named = new CCSSTextClass("margin: 0;", "", "intro", "k3", 0);
    EXPECT_EQ(first->m_className, "txt0");
    EXPECT_EQ(second->m_className, "txt1");
    EXPECT_EQ(named->m_className, "intro");
    context.GetTextClassMap().SetAt("k1", first);
    context.SetLayoutSection(CPublishContext::kSectionDesktop);
    context.GetTextClassMap().SetAt("k2", second);
    context.SetLayoutSection(CPublishContext::kSectionMobile);
    context.GetTextClassMap().SetAt("k3", named);
    context.ClearTextClasses();
    CCSSTextClass next("x: 1;", "", "", "k4", 0);
    EXPECT_EQ(next.m_className, "txt0");
}

TEST_F(PublishContextTest, RuleTextOfPlainAndLinkClasses) {
    struct Case {
        const char* selector;
        BYTE compact;
        const char* expected;
    } cases[] = {
        {"", 0, ".c {\ncolor: red;}\n"},
        {"", 1, ".c {color: red;}\n"},
        {"link", 0, ".c:link {\ncolor: red;}\n.c:visited {\ncolor: red;}\n"},
        {"link", 1, ".c:link {color: red;}\n.c:visited {color: red;}\n\n"},
    };
    for (const auto& c : cases) {
        CCSSTextClass textClass("color: red;", c.selector, "c", "key", c.compact);
        CString rule;
        EXPECT_EQ(textClass.GetRuleText(rule), c.expected) << c.selector << int(c.compact);
    }
}

TEST_F(PublishContextTest, PartFolderIsThePartsFolderOnlyWithSplitOutput) {
    std::string output = m_folder->Path();
    CPublishContext context(nullptr, output.c_str(), "", "site", 0, 0, 0);
    char buffer[CPublishContext::kFolderBufferSize];
    EXPECT_STREQ(context.GetPartFolder(buffer), output.c_str());
    context.SetOutputFlags(kOutputSplit);
    context.SetLayoutSection(CPublishContext::kSectionAllMedia);
    context.SetPartName(1, "/srv/site/css/index-all.css");
    EXPECT_STREQ(context.GetPartFolder(buffer), "/srv/site/css/");
    // Addresses of the page itself stay relative to the output folder
    // unless a style block is open.
    EXPECT_STREQ(context.GetPageFolder(buffer), output.c_str());
    context.SetStyleBlockOpen(1);
    EXPECT_STREQ(context.GetPageFolder(buffer), "/srv/site/css/");
}

// Parts 3 and 5 take their names from the mobile and the all-media stem, so
// that the mobile section and the single-layout sections have a file too.
// Names from the project make one safe file name inside the output folder.
TEST_F(PublishContextTest, PartNamesFromTheMediaStems) {
    std::string output = m_folder->Path();
    struct Case {
        bool (CPublishContext::*make)(const char*);
        int part;
        const char* pageName;
        const char* expected; // after the output folder; null: no name
    } cases[] = {
        {&CPublishContext::MakeMainMediaCSSPath, 1, "index", "index-all.css"},
        {&CPublishContext::MakeAltMediaCSSPath, 2, "index", "index-screen.css"},
        {&CPublishContext::MakeMobileCSSPath, 3, "index", "index-handheld.css"},
        {&CPublishContext::MakeMainAltCSSPath, 4, "index", "index-print.css"},
        {&CPublishContext::MakeSingleLayoutCSSPath, 5, "index", "index-all.css"},
        {&CPublishContext::MakeMobileCSSPath, 3, "../up", "_._up-handheld.css"},
        {&CPublishContext::MakeMobileCSSPath, 3, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        CPublishContext context(nullptr, output.c_str(), "", "site", 0, 0, 0);
        EXPECT_EQ((context.*c.make)(c.pageName), c.expected != nullptr) << c.part;
        EXPECT_EQ(context.GetPartName(c.part),
                  CString(c.expected ? (output + c.expected).c_str() : ""))
            << c.part;
    }
}
