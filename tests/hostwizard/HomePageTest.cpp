/*
 * Checks how the wizard turns a page chosen by the user into the site's home page. The page is
 * copied to index.htm or index.svg under a three-line header, and the marker in that header later
 * tells a generated home page, which may be replaced, from the user's own, which may not. The
 * tests work on real files in a temporary site folder and compare the copies byte for byte, with
 * the header reduced to a fixed word because its time stamp changes. The last test goes through
 * the file dialog, with its answers queued beforehand.
 */
#include "hostwizard/HomePage.h"

#include "hostwizard/WizardTestSupport.h"

#include <regex>

namespace {

class HomePageTest : public WizardTest {
protected:
    HomePageTest() { std::filesystem::create_directories(Site()); }
    // Without a name this gives the folder itself with a slash at the end, the form in which the
    // tests pass it to the functions.
    std::string Site(const std::string& name = "") const { return m_folder.Path("Site/") + name; }

    // The header's three lines, the time stamp in its place.
    static const std::regex& Header() {
        // The stamp is matched by its shape, not its value. The line ends are part of the pattern,
        // so a header written with a bare "\n" would not match.
        static const std::regex header("<!-- ~~Darvent~~ -->\r\n<!-- ~~Version: 1.0~~ -->\r\n"
                                       "<!--  \\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2} -->\r\n");
        return header;
    }
    // Each match is replaced, so a header written twice would show as "[header][header]", and a
    // malformed one would stay in the text; both fail the comparison.
    static std::string WithoutHeader(const std::string& text) {
        return std::regex_replace(text, Header(), "[header]");
    }
};

// Case is ignored and the name may have something in front of it, as "myindex.svg" does, but the
// extension must be complete.
TEST_F(HomePageTest, NamesAndMarkers) {
    EXPECT_TRUE(IsHomePageName("INDEX.HTML"));
    EXPECT_TRUE(IsHomePageName("myindex.svg"));
    EXPECT_FALSE(IsHomePageName("index.ht"));
    EXPECT_FALSE(IsHomePageName("page.htm"));

    const struct {
        const char* what;
        std::string text;
        BOOL generated;
    } cases[] = {
        {"ten bytes", "0123456789", TRUE},
        {"own page", "<html>my own home page</html>\n", FALSE},
        {"marker", "<html>\n<!-- ~~Darvent~~ -->\nbody\n", TRUE},
        {"older marker", "<!-- ~~Quenlet~~ -->\n<html></html>\n", TRUE},
        {"marker past line 1000", std::string(1000, '\n') + "~~Darvent~~\n", FALSE},
        {"marker on line 1000", std::string(999, '\n') + "~~Darvent~~\n", TRUE},
    };
    for (const auto& c : cases) {
        WriteTextFile(Site("x.htm"), c.text);
        EXPECT_EQ(HasHomePageMarker(Site("x.htm").c_str()), c.generated) << c.what;
    }
    EXPECT_FALSE(HasHomePageMarker(Site("missing.htm").c_str()));
}

TEST_F(HomePageTest, FindsTheFirstHomePageName) {
    CString path;
    EXPECT_FALSE(FindHomePage(Site().c_str(), path));
    EXPECT_FALSE(FindHomePage(m_folder.Path("nowhere").c_str(), path));
    // The SVG page is written first, yet the HTML one is found, and its path keeps the case used
    // on disk.
    WriteTextFile(Site("index.svg"), "svg");
    WriteTextFile(Site("INDEX.HTML"), "html");
    ASSERT_TRUE(FindHomePage(Site().c_str(), path));
    EXPECT_STREQ(path, Site("INDEX.HTML").c_str());
}

TEST_F(HomePageTest, CopiesAPageUnderTheHeader) {
    // The source mixes "\n" and "\r\n"; both come out as "\r\n", while a last line without a break
    // does not gain one.
    WriteTextFile(Site("page.htm"), "<html>\nline two\r\nlast");
    CString path;
    ASSERT_TRUE(CreateHomePage(Site().c_str(), "page.htm", path));
    EXPECT_STREQ(path, Site("index.htm").c_str());
    EXPECT_EQ(WithoutHeader(ReadTextFile(Site("index.htm"))), "[header]<html>\r\nline two\r\nlast");
    // The copy is generated: the next choice replaces it.
    WriteTextFile(Site("other.html"), "other\n");
    ASSERT_TRUE(CreateHomePage(Site().c_str(), "other.html", path));
    EXPECT_EQ(WithoutHeader(ReadTextFile(Site("index.htm"))), "[header]other\r\n");
}

TEST_F(HomePageTest, NeverReplacesTheUsersOwnHomePage) {
    WriteTextFile(Site("index.htm"), "<html>the user's own home page</html>\n");
    WriteTextFile(Site("page.htm"), "page\n");
    // The preset value shows that a refusal leaves the output path alone.
    CString path = "untouched";
    EXPECT_FALSE(CreateHomePage(Site().c_str(), "page.htm", path));
    EXPECT_EQ(ReadTextFile(Site("index.htm")), "<html>the user's own home page</html>\n");
    EXPECT_STREQ(path, "untouched");
    // Choosing a home page itself writes nothing.
    std::filesystem::remove(Site("index.htm"));
    WriteTextFile(Site("index.html"), "mine\n");
    EXPECT_FALSE(CreateHomePage(Site().c_str(), "index.html", path));
    EXPECT_FALSE(CreateHomePage(m_folder.Path("nowhere").c_str(), "page.htm", path));
}

TEST_F(HomePageTest, SvgPagesKeepTheirDeclarationFirstAndEndAsSvg) {
    // Four bytes without a marker count as generated, which is why this index.htm may be removed
    // when index.svg takes its place.
    WriteTextFile(Site("index.htm"), "tiny");
    WriteTextFile(Site("drawing.svg"), "<?xml version=\"1.0\"?>\n<svg>\n</svg>\n");
    CString path;
    ASSERT_TRUE(CreateHomePage(Site().c_str(), "drawing.svg", path));
    EXPECT_STREQ(path, Site("index.svg").c_str());
    EXPECT_FALSE(std::filesystem::exists(Site("index.htm")));
    // XML allows nothing, not even a comment, before its declaration, so the header goes in after
    // that line.
    EXPECT_EQ(WithoutHeader(ReadTextFile(Site("index.svg"))),
              "<?xml version=\"1.0\"?>\r\n[header]<svg>\r\n</svg>\r\n");

    // Without a declaration the header follows the last line.
    WriteTextFile(Site("plain.svg"), "<svg>\n</svg>\n");
    // The index.svg from the step above carries the marker, so it can be replaced.
    ASSERT_TRUE(CreateHomePage(Site().c_str(), "plain.svg", path));
    EXPECT_EQ(WithoutHeader(ReadTextFile(Site("index.svg"))), "<svg>\r\n</svg>\r\n[header]");

    // A page that cannot be read leaves only the header (or nothing, for SVG).
    ASSERT_TRUE(CreateHomePage(Site().c_str(), "gone.htm", path));
    EXPECT_STREQ(path, Site("index.htm").c_str());
    EXPECT_EQ(WithoutHeader(ReadTextFile(Site("index.htm"))), "[header]");
}

TEST_F(HomePageTest, OnlyTheFileNameIsLowered) {
    // The old page differs from the new name only in case. Where file names are case-sensitive
    // both could exist side by side, so the old one has to be removed and not just written over.
    WriteTextFile(Site("INDEX.HTM"), "<!-- ~~Darvent~~ -->\nold generated page\n");
    WriteTextFile(Site("Page.htm"), "new\n");
    CString path;
    ASSERT_TRUE(CreateHomePage(Site().c_str(), "Page.htm", path));
    EXPECT_STREQ(path, Site("index.htm").c_str()); // "Site" keeps its capital
    EXPECT_FALSE(std::filesystem::exists(Site("INDEX.HTM")));
    EXPECT_EQ(WithoutHeader(ReadTextFile(Site("index.htm"))), "[header]new\r\n");
}

TEST_F(HomePageTest, ChoosingThePageAsksForAFileAndMayCreate) {
    WriteTextFile(Site("start.htm"), "start\n");
    // The dialog's answer is queued before the call that opens it.
    m_ui.QueueFile(CString(Site("start.htm").c_str()));
    CString pagePath;
    CString name;
    ASSERT_TRUE(ChooseHomePage(pagePath, Site().c_str(), name, TRUE));
    EXPECT_STREQ(name, "start.htm");
    // The path returned is that of the chosen page, not of the index.htm that the TRUE argument
    // caused to be made.
    EXPECT_STREQ(pagePath, Site("start.htm").c_str());
    EXPECT_TRUE(std::filesystem::exists(Site("index.htm")));
    ASSERT_EQ(m_ui.FileRequests().size(), 1u);
    // The dialog is asked for the site folder followed by the patterns; the folder stands only
    // before the first of them.
    EXPECT_STREQ(m_ui.FileRequests()[0].fileName, Site("*.htm;*.html;*.svg").c_str());

    // An empty answer plays a dialog closed without a choice, which makes the call return FALSE.
    m_ui.QueueFile(std::nullopt);
    EXPECT_FALSE(ChooseHomePage(pagePath, Site().c_str(), name, FALSE));
}

} // namespace
