// Link-target choices: the pseudo pages, the combo fillers and selectors,
// the names of targets, and opening a link through the desktop's opener with
// a question for anything but web, mail and FTP addresses.
#include "app/frame/LinkTargets.h"

#include "model/page/QELScene.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/ModelTestSupport.h"
#include "support/ProjectPages.h"
#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

// Page targets are tested on a small project: negative ids stand for pseudo pages, real pages have
// their own ids, and the combo carries these ids as item data so that a selection can be turned
// back into a target. Link types follow a similar path through a second combo. The address tests
// then build a full address from text and type and check its scheme, and OpenLinkTest follows that
// address to a real child process, with scripted answers to the question asked on the way.
class LinkTargetsTest : public ModelTest {
protected:
    // Page number n is named "p" plus n and stored at index n - 1.
    void AddPages(int count) {
        for (int i = 0; i < count; ++i)
            m_pages.push_back(AddProjectPage(("p" + std::to_string(i + 1)).c_str()));
    }
    std::vector<CQELScene*> m_pages;
};

TEST_F(LinkTargetsTest, PseudoPagesResolveFromThePosition) {
    AddPages(4);
    struct Case {
        int position, id, expected; // expected: index into m_pages, -1 none
    };
    // Positions count from 1: from position 2, previous is index 0 and next is index 2. At the
    // ends the target stays put, so previous from 1 gives the first page and next from 4 the
    // fourth. Ids that are not one of the four pseudo pages give null here, even a positive one.
    const Case cases[] = {
        {2, -1, 0}, {2, -2, 0}, {2, -3, 2},  {2, -4, 3}, {1, -2, 0},
        {4, -3, 3}, {2, 0, -1}, {2, -5, -1}, {2, 3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("position " + std::to_string(c.position) + " id " + std::to_string(c.id));
        EXPECT_EQ(ResolvePageTarget(c.position, c.id),
                  c.expected < 0 ? nullptr : m_pages[size_t(c.expected)]);
    }
}

TEST_F(LinkTargetsTest, LastPageOfAOnePageProjectIsThatPage) {
    AddPages(1);
    EXPECT_EQ(ResolvePageTarget(1, -4), m_pages[0]);
    EXPECT_EQ(ResolvePageTarget(1, -1), m_pages[0]);
}

TEST_F(LinkTargetsTest, PageComboFillsSelectsAndNamesTargets) {
    AddPages(3);
    LinkCombo combo;
    FillPageTargetCombo(combo);
    // The loop below indexes a fixed array of seven texts, so a different count has to stop the
    // test here.
    ASSERT_EQ(combo.items.size(), 7u);
    const char* texts[] = {"[home]", "[previous]", "[next]", "[last]", "p1", "p2", "p3"};
    for (size_t i = 0; i < combo.items.size(); ++i)
        EXPECT_EQ(combo.items[i].text, texts[i]);

    struct Case {
        int id, selected, idBack;
    };
    // A pseudo page with id n sits at item -n - 1, so -4 is item 3, and real pages start at item
    // 4. Ids that match no entry, 0 and 99, fall back to item 4, so reading the id back gives the
    // first page and not the id asked for.
    const Case cases[] = {
        {-1, 0, -1},
        {-4, 3, -4},
        {GetPageId(m_pages[1]), 5, GetPageId(m_pages[1])},
        {GetPageId(m_pages[2]), 6, GetPageId(m_pages[2])},
        {0, 4, GetPageId(m_pages[0])},
        {99, 4, GetPageId(m_pages[0])},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("id " + std::to_string(c.id));
        EXPECT_EQ(SelectPageIdInCombo(combo, c.id), c.selected);
        EXPECT_EQ(combo.selection, c.selected);
        EXPECT_EQ(GetPageIdOfComboItem(combo, combo.selection), c.idBack);
    }
    SelectPageIdInCombo(combo, -3);
    EXPECT_EQ(GetComboSelDataOrZero(combo), -3);
    // With nothing selected the result is 0, which is no valid target id.
    combo.selection = -1;
    EXPECT_EQ(GetComboSelDataOrZero(combo), 0);

    CString text = "kept";
    EXPECT_TRUE(GetLinkTargetName(-2, text));
    EXPECT_EQ(text, "[previous]");
    text = "";
    EXPECT_TRUE(GetLinkTargetDisplayName(GetPageId(m_pages[2]), text));
    EXPECT_EQ(text, "p3");
    // A failed lookup must leave the caller's text as it was.
    text = "kept";
    EXPECT_FALSE(GetLinkTargetName(0, text));
    EXPECT_FALSE(GetLinkTargetName(-7, text));
    EXPECT_EQ(text, "kept");
}

TEST_F(LinkTargetsTest, LinkTypeComboAndSelection) {
    LinkCombo combo;
    FillLinkTypeCombo(combo);
    ASSERT_EQ(combo.items.size(), 3u);
    EXPECT_EQ(combo.items[0].text, "    ");
    EXPECT_EQ(combo.items[1].text, "http://");
    EXPECT_EQ(combo.items[2].text, "mailto://");
    EXPECT_EQ(combo.items[2].data, kLinkMail);
    EXPECT_EQ(GetLinkTypeTable().back().type, kLinkTableEnd);

    struct Case {
        int type, result, selection;
        const char* editText;
    };
    // Only web and mail have a combo entry of their own. File and telnet still succeed, but with
    // selection -1 and their prefix in the edit text. An unknown type, like the marker that ends
    // the table, returns 0 and selects the blank first entry.
    const Case cases[] = {
        {kLinkWeb, 1, 1, ""},
        {kLinkMail, 1, 2, ""},
        {kLinkFile, 1, -1, "[   file   ] "},
        {kLinkTelnet, 1, -1, "telnet://"},
        {9, 0, 0, ""},
        {kLinkTableEnd, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        LinkCombo filled;
        FillLinkTypeCombo(filled);
        EXPECT_EQ(SelectLinkTypeInCombo(filled, c.type), c.result);
        EXPECT_EQ(filled.selection, c.selection);
        EXPECT_EQ(filled.editText, c.editText);
    }
}

TEST(LinkAddresses, PrefixesAndTrustedSchemes) {
    struct Case {
        const char* text;
        int type;
        const char* address;
        bool trusted;
    };
    const Case cases[] = {
        {"example.com/a", kLinkWeb, "http://example.com/a", true},
        {"me@example.com", kLinkMail, "mailto:me@example.com", true},
        {"files.example.com", kLinkFtp, "ftp://files.example.com", true},
        {"host", kLinkTelnet, "telnet:host", false},
        {"/etc/passwd", kLinkFile, "file:///etc/passwd", false},
        {"http://x", kLinkWeb, "http://http://x", true},
        {"HTTPS://example.com", kLinkNone, "HTTPS://example.com", true},
        {"https://example.com", kLinkPage, "https://example.com", true},
        {"javascript:alert(1)", kLinkNone, "javascript:alert(1)", false},
        {"--help", kLinkNone, "--help", false},
        {"index.html", kLinkNone, "index.html", false},
        {"httpx://a", kLinkNone, "httpx://a", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CString address = MakeLinkAddress(c.text, c.type);
        EXPECT_EQ(address, c.address);
        EXPECT_EQ(IsTrustedLinkScheme(address.GetString()), c.trusted);
    }
}

// An opener that records its arguments, one a line.
class OpenLinkTest : public ::testing::Test {
protected:
    OpenLinkTest() {
        // The script writes the argument count and then the arguments to a ".part" file and
        // renames it at the end. Recorded waits for the final name, so it cannot read a
        // half-written record.
        WriteTextFile(m_script, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + m_record +
                                    ".part'\nmv '" + m_record + ".part' '" + m_record + "'\n");
        std::filesystem::permissions(m_script, std::filesystem::perms::owner_all);
    }
    // The opener runs as a separate process, so this polls for up to 2000 x 5 ms, or 10 seconds.
    // Removing the record afterwards makes the next call wait for a new one and lets the tests
    // take a missing file as "nothing opened".
    std::string Recorded() {
        for (int i = 0; i < 2000 && !std::filesystem::exists(m_record); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::string text = ReadTextFile(m_record);
        std::filesystem::remove(m_record);
        return text;
    }
    // Members are initialised in the order declared: both paths need the folder, and the
    // environment entry needs the script path.
    TemporaryFolder m_folder;
    std::string m_script = m_folder.Path("opener.sh");
    std::string m_record = m_folder.Path("record");
    ScopedEnvironment m_opener{"QEL_OPENER", m_script};
    CScriptedUserInterface m_ui;
};

TEST_F(OpenLinkTest, MailOpensAtOnceOtherSchemesOnlyAfterAYes) {
    ASSERT_TRUE(OpenLinkTarget(nullptr, "me@example.com", kLinkMail));
    EXPECT_EQ(Recorded(), "1\nmailto:me@example.com\n");
    EXPECT_TRUE(m_ui.Questions().empty());

    m_ui.QueueAnswer(IDNO);
    EXPECT_FALSE(OpenLinkTarget(nullptr, "/etc/passwd", kLinkFile));
    ASSERT_EQ(m_ui.Questions().size(), 1u);
    EXPECT_NE(std::string(m_ui.Questions()[0].text.GetString()).find("file:///etc/passwd"),
              std::string::npos);

    m_ui.QueueAnswer(IDYES);
    // The space, semicolon and "$(id)" must arrive unchanged in a single argument, which the
    // leading "1" in the record shows. A shell in between would split or expand them.
    ASSERT_TRUE(OpenLinkTarget(nullptr, "a b; $(id)", kLinkFile));
    EXPECT_EQ(Recorded(), "1\nfile://a b; $(id)\n");
    EXPECT_FALSE(std::filesystem::exists(m_record));

    // A text link's Test Url hands the stored address with no kind.
    m_ui.QueueAnswer(IDNO);
    EXPECT_FALSE(OpenLinkTarget(nullptr, "javascript:alert(1)", kLinkNone));
    // Questions add up over the whole test: the two file links asked one each, mail asked none, so
    // this one is at index 2.
    ASSERT_EQ(m_ui.Questions().size(), 3u);
    EXPECT_NE(std::string(m_ui.Questions()[2].text.GetString()).find("javascript:alert(1)"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(m_record));
}

} // namespace
