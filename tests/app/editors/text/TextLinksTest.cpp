// Links in rich text without the editor's window: anchor markup read and
// written, the RTF fragment's escapes, the Link Editor's address rules and
// the status text; then, over a session, links found, made, edited,
// removed, refreshed and converted from bare addresses, and what the stored
// text and the published page hold.
#include "app/editors/text/TextLinks.h"

#include "app/editors/spelling/SpellingSetup.h"
#include "app/editors/text/TextEditorCommands.h"
#include "model/page/QELScene.h"
#include "tests/app/editors/text/TextEditorTestSupport.h"

#include "app/frame/LinkTargets.h"
#include "support/ProjectFiles.h"
#include "support/ProjectPages.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using texttest::TextEditSessionTest;

// The text is a std::string because two cases build theirs at run time. The other fields are plain
// pointers, so a string they point into has to outlive the table. The colour defaults to the one
// expected of a link that sets none of its own.
struct ParseCase {
    const char* what;
    std::string text;
    bool link;
    const char* url;
    const char* title;
    const char* visible;
    const char* bookmark;
    const char* code;
    int flags;
    const char* color = "0000ff";
};

TEST(TextLinkMarkup, AnchorsAndBareAddressesReadAsTheirFields) {
    // The tag without a title takes 21 characters, so the title gets 1280 - 21 = 1259 and the
    // whole opening tag comes to exactly 1280. One more "t" takes it over the limit, and the
    // markup is then no link.
    const std::string longTitle(1280 - std::string("<a href=\"x\" title=\"\">").size(), 't');
    const std::string tooLongTitle = longTitle + "t";
    const std::vector<ParseCase> cases = {
        {"href and text", "<a href=\"http://x.org/\">Go</a>", true, "http://x.org/", "", "Go", "",
         "", 0},
        {"name only", "<a name=\"top\">Top</a>", true, "", "", "Top", "top", "", 0},
        {"title only", "<a title=\"t\">T</a>", false, "", "t", "T", "", "", 0},
        {"> inside a quoted title", "<a href=\"u\" title=\"a>b\">V</a>", true, "u", "a>b", "V", "",
         "", 0},
        {"target _blank", "<a href=\"u\" target=\"_blank\">V</a>", true, "u", "", "V", "", "",
         kTextLinkNewWindow},
        {"target resource window", "<a href=\"u\" target=\"resource window\">V</a>", true, "u", "",
         "V", "", "", kTextLinkNewWindow},
        {"another target", "<a href=\"u\" target=\"_top\">V</a>", true, "u", "", "V", "", "", 0},
        {"code after the last attribute", "<a href=\"u\" onclick=\"go()\">V</a>", true, "u", "",
         "V", "", "onclick=\"go()\"", 0},
        {"code alone", "<a onclick=\"go()\">V</a>", true, "", "", "V", "", "onclick=\"go()\"", 0},
        {"span: no underline and a colour",
         "<a href=\"u\"><span style=\"text-decoration:none;color:#ff8000;\">V</span></a>", true,
         "u", "", "V", "", "", kTextLinkNoUnderline | kTextLinkOwnColor, "ff8000"},
        {"keeps the letter case of values", "<A HREF=\"HTTP://X/\">V</A>", true, "HTTP://X/", "",
         "V", "", "", 0},
        {"tag of 1280 characters", "<a href=\"x\" title=\"" + longTitle + "\">V</a>", true, "x",
         longTitle.c_str(), "V", "", "", 0},
        {"tag of 1281 characters", "<a href=\"x\" title=\"" + tooLongTitle + "\">V</a>", false, "",
         "", "", "", "", 0},
        {"no closing tag", "<a href=\"u\">V", false, "", "", "", "", "", 0},
        {"bare www address", "www.example.com", true, "http://www.example.com", "",
         "www.example.com", "", "", 0},
        {"bare https address", "https://example.com/a", true, "https://example.com/a", "",
         "https://example.com/a", "", "", 0},
        {"two characters", "ww", false, "", "", "", "", "", 0},
        {"plain words", "hello world", false, "", "", "", "", "", 0},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.what);
        CTextLink link;
        // Emptied first, so that the address and the visible text compared below can only come
        // from the parse.
        link.url.clear();
        link.visible.clear();
        const bool isLink = ParseLinkMarkup(c.text, link);
        EXPECT_EQ(isLink, c.link);
        // The fields count only for a link. The "title only" case lists a title and a text, but
        // with neither an address, a name nor code it is refused, and its fields are not compared.
        if (!c.link)
            continue;
        EXPECT_EQ(link.url, c.url);
        EXPECT_EQ(link.title, c.title);
        EXPECT_EQ(link.visible, c.visible);
        EXPECT_EQ(link.bookmark, c.bookmark);
        EXPECT_EQ(link.code, c.code);
        EXPECT_EQ(link.flags, c.flags);
        EXPECT_EQ(link.color, c.color);
    }
}

// The editor's order puts the name before the title, and the rebuild order puts the title first.
// With all fields set, the order is href, name, title, access key, target and then the free code,
// with the style in a span inside the anchor.
TEST(TextLinkMarkup, BuildWritesTheAttributesInEachOrderAndReadsBackTheSame) {
    CTextLink link;
    link.url = "http://x/";
    link.title = "T";
    link.bookmark = "b";
    link.key = "k";
    link.code = "onclick=\"f()\"";
    link.visible = "Go";
    link.flags = kTextLinkNewWindow | kTextLinkNoUnderline | kTextLinkOwnColor;
    link.color = "102030";
    BuildLinkMarkup(link, LinkAttributeOrder::Editor);
    const std::string editor = "<a href=\"http://x/\" name=\"b\" title=\"T\" accesskey=\"k\" "
                               "target=\"_blank\" onclick=\"f()\"><span "
                               "style=\"text-decoration:none;color:#102030;\">Go</span></a>";
    EXPECT_EQ(link.markup, editor);
    // visibleStart and visibleEnd are offsets into the markup, the end being the one after the
    // last visible character, and markupEnd is the length of the markup. Code that formats the
    // tags and the text apart depends on these three.
    EXPECT_EQ(link.markup.substr(size_t(link.visibleStart), 2), "Go");
    EXPECT_EQ(link.visibleEnd, link.visibleStart + 2);
    EXPECT_EQ(link.markupEnd, int(link.markup.size()));
    BuildLinkMarkup(link, LinkAttributeOrder::Rebuild);
    EXPECT_NE(link.markup.find("title=\"T\" name=\"b\""), std::string::npos) << link.markup;
    // Parsing the rebuilt markup and building it again in the default order must give the same
    // characters. Were it not so, a refresh pass would find a change in a link each time it ran.
    CTextLink again;
    ASSERT_TRUE(ParseLinkMarkup(link.markup, again));
    BuildLinkMarkup(again);
    EXPECT_EQ(again.markup, link.markup) << "a rebuilt link reads the same again";
}

TEST(TextLinkMarkup, TheFragmentEscapesItsTextAndHidesTheTagsOnlyWhenAsked) {
    CTextLink link;
    link.url = "u";
    link.title = "a{b}";
    // Covers the characters RTF treats specially. Braces and the backslash get a backslash in
    // front, byte E9 becomes \'e9, and a carriage return becomes \par. The code page argument goes
    // into the fragment's header as given.
    link.visible = "caf\xE9\rnext\\";
    BuildLinkMarkup(link);
    // With hiding on, each tag is wrapped by itself: protection and hidden text are switched on
    // before it and off after it, so that the visible text between the tags stays plain and
    // editable.
    const std::string hidden = BuildLinkFragment(link, "1252", true);
    EXPECT_EQ(hidden, "{\\rtf1\\ansi\\ansicpg1252\\protect\\v <a href=\"u\" title=\"a\\{b\\}\">"
                      "\\protect0\\v0 caf\\'e9\\par\r\nnext\\\\\\protect\\v </a>\\protect0\\v0 }");
    const std::string shown = BuildLinkFragment(link, "1250", false);
    EXPECT_EQ(shown, "{\\rtf1\\ansi\\ansicpg1250<a href=\"u\" title=\"a\\{b\\}\">caf\\'e9\\par\r\n"
                     "next\\\\</a>}");
}

// shown is the address as the Link Editor displays it, without the prefix that its kind already
// stands for.
struct KindCase {
    const char* address;
    int kind;
    const char* shown;
};

TEST(LinkEditorRules, TheKindComesFromThePrefixAndOkWritesItsForm) {
    const std::vector<KindCase> cases = {
        {"http://x.org", 2, "x.org"},
        {"HTTP://x.org", 2, "x.org"},
        {"www.x.org", 2, "www.x.org"},
        {"www.", 0, "www."},
        {"https://x.org", 0, "https://x.org"},
        {"ftp://a", 4, "a"},
        {"ftp://", 0, "ftp://"},
        {"mailto:me@x", 3, "me@x"},
        {"telnet:host", 5, "host"},
        {"file:///tmp/a", 6, "/tmp/a"},
        {"page://   5:Two", 1, "page://   5:Two"},
        {"plain words", 0, "plain words"},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.address);
        const LinkAddressKind kind = LinkKindOfAddress(c.address);
        EXPECT_EQ(kind.kind, c.kind);
        EXPECT_EQ(kind.shown, c.shown);
    }
    // The way back: each kind puts its prefix in front of the text, kind 0 adds nothing, and a
    // kind outside the list gives an empty address.
    EXPECT_EQ(LinkAddressForKind(0, "words", 0), "words");
    EXPECT_EQ(LinkAddressForKind(2, "x.org", 0), "http://x.org");
    EXPECT_EQ(LinkAddressForKind(3, "me@x", 0), "mailto:me@x");
    EXPECT_EQ(LinkAddressForKind(4, "a", 0), "ftp://a");
    EXPECT_EQ(LinkAddressForKind(5, "h", 0), "telnet:h");
    EXPECT_EQ(LinkAddressForKind(6, "/a", 0), "file:///a");
    EXPECT_EQ(LinkAddressForKind(7, "x", 0), "");
    // For kind 1 the address comes from the page id and not from the text. The id is padded with
    // blanks to four places, so -1 reads "  -1" and stands for the home page. No page has the id
    // 999 here, and the result is the error form.
    EXPECT_EQ(LinkAddressForKind(1, "", -1), "page://  -1:[home]");
    EXPECT_EQ(LinkAddressForKind(1, "", 999), "page://0000:error");
    EXPECT_EQ(PageIdOfPageLink("page://   5:Two"), 5);
    EXPECT_EQ(PageIdOfPageLink("page://  -1:[home]"), -1);
    EXPECT_EQ(PageNameOfPageLink("page://   5:Two"), "Two");
    EXPECT_EQ(QuoteToEntity("say \"hi\""), "say &quot;hi&quot;");
    EXPECT_EQ(EntityToQuote("say &quot;hi&quot;"), "say \"hi\"");
}

// An empty field is left out together with its label. A quote stored as an entity is shown as a
// quote, and the parts are set apart by two blanks.
TEST(LinkEditorRules, TheStatusTextNamesTheAddressAndEachField) {
    CTextLink link;
    link.url = "http://x/";
    link.title = "A &quot;t&quot;";
    link.flags = kTextLinkNewWindow;
    EXPECT_EQ(LinkStatusText(link), "http://x/  title: 'A \"t\"'  [opens in new window]");
    // A new link replaces the old one, so that the title and the window flag of the first check
    // can't show up in the second.
    link = CTextLink();
    link.url = "http://x/";
    link.bookmark = "b";
    link.key = "k";
    link.code = "c";
    EXPECT_EQ(LinkStatusText(link), "http://x/  bookmark: 'b'  key: 'k'  other: 'c'");
}

// What the Link Editor gives back on OK when the user changes nothing: the
// kind read from the address and the address without its prefix.
void OkUnchanged(LinkEditorFields& fields) {
    const LinkAddressKind kind = LinkKindOfAddress(fields.address);
    fields.kind = kind.kind;
    fields.address = kind.shown;
}

// Adds helpers for links over an open session. The tags are part of the engine's text, hidden or
// not, so the offsets in these tests count them as well.
class TextLinksTest : public TextEditSessionTest {
protected:
    std::string All() { return m_engine->GetTextRange(0, -1); }
    // Create Link over [start, end), the Link Editor changed by `edit`.
    void CreateLink(int start, int end,
                    const std::function<void(LinkEditorFields&)>& edit = OkUnchanged) {
        // The script stays in the host after the call, so a later EditLink() runs it again unless
        // the test sets another.
        m_host.linkEditor = edit;
        m_engine->SetSel(start, end);
        m_session->CreateLink();
    }
    // Gives the first place only, and -1 when the text is absent.
    int Find(const std::string& text) { return int(All().find(text)); }
    // Only the three effects that matter to a link are kept, so that bold, colour and the like
    // can't upset a comparison.
    DWORD EffectsAt(int position) {
        return m_engine->Story().FormatAt(position).effects &
               (CFE_HIDDEN | CFE_PROTECTED | CFE_LINK);
    }
};

} // namespace

TEST_F(TextLinksTest, CreateLinkWritesTheAddressByItsKindWithHiddenTagsAndTheLinkEffect) {
    struct Case {
        const char* words;
        int kind;
        const char* markup;
    } const cases[] = {
        {"plain words", 0, "<a href=\"plain words\">plain words</a>"},
        {"www.x.org", 2, "<a href=\"http://www.x.org\">www.x.org</a>"},
        {"https://x.org", 0, "<a href=\"https://x.org\">https://x.org</a>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        Open(CQELText::kKindRichText, (std::string("see ") + c.words + " here").c_str());
        // "see " takes offsets 0 to 3, so the words start at 4.
        const int end = 4 + int(std::strlen(c.words));
        CreateLink(4, end);
        ASSERT_EQ(m_host.shownLinks.size(), 1u);
        // The Link Editor opens on the words, with the kind their prefix gives.
        const LinkAddressKind opened = LinkKindOfAddress(m_host.shownLinks[0].address);
        EXPECT_EQ(opened.shown, c.words);
        EXPECT_EQ(opened.kind, c.kind);
        EXPECT_EQ(m_host.shownLinks[0].visible, c.words);
        EXPECT_EQ(All(), std::string("see ") + c.markup + " here");
        // The first ">" in the text closes the opening tag, so the visible text starts right after
        // it.
        const int visible = Find(">") + 1;
        // The tags are hidden and protected, and they carry the link effect as well, so the effect
        // covers the markup from end to end. The visible text has only the link effect and can be
        // edited.
        EXPECT_EQ(EffectsAt(4), CFE_HIDDEN | CFE_PROTECTED | CFE_LINK) << "the opening tag";
        EXPECT_EQ(EffectsAt(visible), DWORD(CFE_LINK)) << "the visible text";
        EXPECT_EQ(EffectsAt(Find("</a>")), CFE_HIDDEN | CFE_PROTECTED | CFE_LINK);
        EXPECT_EQ(EffectsAt(Find(" here") + 1), 0u);
        EXPECT_EQ(m_engine->GetSel().cpMin, Find(" here")) << "the caret after the link";
        // Open() cleared the flag, so it was the new link that set it.
        EXPECT_TRUE(m_engine->GetModify());
        // The host is shared by the cases, and each expects to find just one link shown.
        m_host.shownLinks.clear();
    }
}

TEST_F(TextLinksTest, EditLinkShowsTheFieldsAndWritesQuotesAsEntitiesInTheEditorsOrder) {
    Open(CQELText::kKindRichText, "a link");
    CreateLink(2, 6);
    // The selection has to take in the whole markup; adding 4 covers the closing tag itself.
    m_engine->SetSel(2, Find("</a>") + 4);
    m_host.linkEditor = [](LinkEditorFields& fields) {
        OkUnchanged(fields);
        fields.title = "say \"hi\"";
        fields.bookmark = "b";
        fields.flags = kTextLinkNewWindow;
    };
    m_session->EditLink();
    ASSERT_EQ(m_host.shownLinks.size(), 2u);
    EXPECT_TRUE(m_host.shownLinks[1].focusOnText);
    EXPECT_EQ(m_host.shownLinks[1].address, "link");
    // The title's quotes are written as entities, as a plain quote would end the attribute early.
    // The name stands before the title, which is the editor's order.
    EXPECT_EQ(All(), "a <a href=\"link\" name=\"b\" title=\"say &quot;hi&quot;\" "
                     "target=\"_blank\">link</a>");
    // Opened again: the quote is shown; the refresh pass rebuilds the
    // title first, which changes the markup.
    m_engine->SetSel(2, -1);
    // Without a script the dialog is cancelled. The fields shown are still recorded, and the text
    // stays unchanged.
    m_host.linkEditor = nullptr;
    m_session->EditLink();
    EXPECT_EQ(m_host.shownLinks[2].title, "say \"hi\"");
    std::unique_ptr<CRichEditRange> range = m_engine->Range(2, m_engine->GetTextLength());
    // The result 2 says that the markup was rewritten, here because the title moved in front of
    // the name. The second call finds the markup already in that order and gives 1.
    EXPECT_EQ(m_session->RefreshLink(*range, 2, range->Text()), 2);
    EXPECT_EQ(All(), "a <a href=\"link\" title=\"say &quot;hi&quot;\" name=\"b\" "
                     "target=\"_blank\">link</a>");
    EXPECT_EQ(m_session->RefreshLink(*range, 2, range->Text()), 1) << "now the same";
}

// An anchor needs an address or a bookmark to stay. With only a bookmark it is written without an
// href; with both cleared, the tags go and the visible text is left without link effects.
TEST_F(TextLinksTest, ABookmarkAloneWritesANameAndEmptyFieldsTakeTheLinkAway) {
    Open(CQELText::kKindRichText, "top of page");
    CreateLink(0, 3, [](LinkEditorFields& fields) {
        fields.address.clear();
        fields.bookmark = "top";
    });
    EXPECT_EQ(All(), "<a name=\"top\">top</a> of page");
    m_engine->SetSel(0, Find("</a>") + 4);
    m_host.linkEditor = [](LinkEditorFields& fields) {
        fields.address.clear();
        fields.bookmark.clear();
    };
    m_session->EditLink();
    EXPECT_EQ(All(), "top of page");
    EXPECT_EQ(EffectsAt(0), 0u) << "neither hidden nor a link";
}

TEST_F(TextLinksTest, RemoveLinkAndTestUrlActOnTheSelectedLink) {
    Open(CQELText::kKindRichText, "go javascript:alert(1) now");
    // Offsets 3 to 22 hold the 19 characters of the address.
    CreateLink(3, 22);
    const int end = Find("</a>") + 4;
    m_engine->SetSel(3, end);
    m_session->TestUrl();
    EXPECT_EQ(m_host.opened, std::vector<std::string>{"javascript:alert(1)"})
        << "the opener is handed the stored address";
    m_engine->SetSel(3, end);
    m_session->RemoveLinkCommand();
    EXPECT_EQ(All(), "go javascript:alert(1) now");
    // The tags are gone and the selection lies in plain words, so TestUrl() has nothing to open
    // and the count stays at 1.
    m_engine->SetSel(3, 5);
    m_session->TestUrl();
    EXPECT_EQ(m_host.opened.size(), 1u) << "no link, nothing opened";
}

// The first question offers to edit the first link found, "one"; No declines that. The second is
// the warning that existing links will be deleted, and OK goes on. Then the Link Editor opens on
// the visible words of both links, and a single new link takes their place.
TEST_F(TextLinksTest, ASelectionOverTwoLinksAsksOnceAndNoThenOkRemovesBoth) {
    Open(CQELText::kKindRichText, "one two three");
    CreateLink(0, 3);
    CreateLink(Find("two"), Find("two") + 3);
    ASSERT_EQ(All(), "<a href=\"one\">one</a> <a href=\"two\">two</a> three");
    m_host.answer = IDNO;
    m_host.okCancelAnswer = IDOK;
    m_host.shownLinks.clear();
    m_host.questions.clear();
    // Adding 7 covers "two</a>", so the selection ends after the second link's closing tag.
    CreateLink(0, Find("two</a>") + 7, [](LinkEditorFields& fields) {
        OkUnchanged(fields);
        // Set after OkUnchanged(), which read kind 0 from the words. The address is therefore
        // written as it is, without a second prefix.
        fields.address = "http://x/";
    });
    ASSERT_EQ(m_host.questions.size(), 2u);
    EXPECT_NE(m_host.questions[0].find("existing link at 'one'"), std::string::npos);
    EXPECT_EQ(m_host.questions[1], kLinkDeleteWarning);
    ASSERT_EQ(m_host.shownLinks.size(), 1u);
    EXPECT_EQ(m_host.shownLinks[0].visible, "one two");
    EXPECT_EQ(All(), "<a href=\"http://x/\">one two</a> three");

    // Yes selects the link and posts Edit Link; Cancel changes nothing.
    m_host.answer = IDYES;
    m_host.questions.clear();
    // Offsets 2 to 4 lie inside the first link's opening tag. A selection that only touches a link
    // is enough for the question, and Yes widens it to start at the link's own start, 0.
    CreateLink(2, 4);
    EXPECT_EQ(m_host.posted, std::vector<int>{textcmd::kEditLink});
    EXPECT_EQ(m_engine->GetSel().cpMin, 0);
    m_host.answer = IDCANCEL;
    // Taken before the call, so that the comparison shows Cancel leaving both the markup and the
    // words alone.
    const std::string before = All();
    CreateLink(2, 4);
    EXPECT_EQ(All(), before);
}

TEST_F(TextLinksTest, TooLongALinkIsRefusedWithTheObjectsLimit) {
    Open(CQELText::kKindRichText, "word");
    // The word alone fits, but "<a href=\"word\">word</a>" takes 23 characters. The limit is thus
    // checked against the markup and not against the visible text, and a refused link leaves the
    // text untouched.
    m_engine->LimitText(20);
    CreateLink(0, 4);
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_NE(m_host.messages[0].find("maximum text object length of 20 characters"),
              std::string::npos);
    EXPECT_EQ(All(), "word");
}

TEST_F(TextLinksTest, FindLinkAtTellsAnchorsAddressesAndWords) {
    Open(CQELText::kKindRichText, "");
    // The anchor covers 2 to 22, the bare address 23 to 32, the bracketed one 34 to 46 and the
    // word 48 to 52. Its closing bracket and the blanks are not part of what is found.
    m_engine->SetText("x <a href=\"u\">link</a> www.y.org [http://z.org] word  ");
    struct Case {
        const char* what;
        int position;
        int kind;
        const char* text;
    } const cases[] = {
        {"inside the visible text", 16, kFoundAnchor, "<a href=\"u\">link</a>"},
        {"inside the opening tag", 5, kFoundAnchor, "<a href=\"u\">link</a>"},
        {"in the closing tag", 21, kFoundAnchor, "<a href=\"u\">link</a>"},
        {"a bare address", 28, kFoundAddress, "www.y.org"},
        {"a bracketed address", 40, kFoundAddress, "http://z.org"},
        {"a word", 50, kFoundWord, "word"},
        {"the blanks after a word", 53, kFoundWord, "word"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The range goes in empty and comes back covering what was found; the checks below compare
        // it with the start and length returned.
        std::unique_ptr<CRichEditRange> range = m_engine->Range(0, 0);
        const FoundLink found = m_session->FindLinkAt(*range, c.position);
        EXPECT_EQ(found.kind, c.kind);
        EXPECT_EQ(found.text, c.text);
        EXPECT_EQ(found.start, range->Start());
        EXPECT_EQ(found.length, range->Length());
    }
}

TEST_F(TextLinksTest, TheBlockScanTurnsAddressesIntoLinksOnlyWithItsBit) {
    const char* text = "go http://x.org/a now, mail MAILTO:me@x.org or www.y.com today";
    Open(CQELText::kKindRichText, text);
    ASSERT_TRUE(Text()->GetFlags() & kTextConvertUrlsBit);
    m_session->ScanRange(nullptr, 0, -1);
    EXPECT_EQ(All(), "go <a href=\"http://x.org/a\">http://x.org/a</a> now, mail "
                     "<a href=\"MAILTO:me@x.org\">MAILTO:me@x.org</a> or "
                     "<a href=\"http://www.y.com\">www.y.com</a> today");
    // The converted text now holds each address twice, in the href and as visible text. A second
    // scan must take neither for a bare address, or tags would be nested.
    m_session->ScanRange(nullptr, 0, -1);
    EXPECT_EQ(All().find("<a href=\"<a"), std::string::npos) << "links are not linked again";
    EXPECT_EQ(All().find("</a></a>"), std::string::npos);

    Text()->SetFlags(Text()->GetFlags() & ~kTextConvertUrlsBit);
    Open(CQELText::kKindRichText, text);
    // Open() made a new text with flags of its own, so the bit is cleared on that one. LoadText()
    // then runs again, so that the session works with the bit off.
    Text()->SetFlags(Text()->GetFlags() & ~kTextConvertUrlsBit);
    m_session->LoadText(false);
    m_session->ScanRange(nullptr, 0, -1);
    EXPECT_EQ(All(), text);
}

TEST_F(TextLinksTest, ABlankTypedAfterAnAddressConvertsIt) {
    Open(CQELText::kKindRichText, "");
    // Typed without AfterTyped(), so the address is still plain when the blank arrives. It is the
    // blank that ends the address and starts the conversion.
    Type("see http://x.org");
    Type(" ");
    m_session->AfterTyped(' ');
    EXPECT_EQ(All(), "see <a href=\"http://x.org\">http://x.org</a> ");
    // The conversion put tags in front of the caret, so the caret has to move with the text and
    // not stay at its old offset.
    EXPECT_EQ(m_engine->GetSel().cpMin, m_engine->GetTextLength()) << "the caret after the blank";
    Type("more ");
    m_session->AfterTyped(' ');
    // A blank after an ordinary word changes nothing, and the link made before is not converted
    // again.
    EXPECT_EQ(All(), "see <a href=\"http://x.org\">http://x.org</a> more ");
}

TEST_F(TextLinksTest, TheFormattingPassShowsOrHidesTagsAndMendsAnchorsThatLeadNowhere) {
    Open(CQELText::kKindRichText, "");
    m_engine->SetText("a <a href=\"\">kept</a> b <a href=\"u\"></a>c <a href=\"v\">V</a>");
    // The text was put straight into the engine, so its tags had no effects yet. This pass both
    // mends the anchors and sets the effects.
    m_session->RefreshLinks(0, -1, true);
    EXPECT_EQ(All(), "a kept b c <a href=\"v\">V</a>")
        << "an empty href keeps its text; an empty text goes whole";
    EXPECT_EQ(EffectsAt(Find("kept")), 0u);
    EXPECT_EQ(EffectsAt(Find("<a")), CFE_HIDDEN | CFE_PROTECTED | CFE_LINK);
    // Expand Hyperlinks: the tags become ordinary text; twice gives the
    // hidden form back.
    m_session->ExpandHyperlinks();
    EXPECT_FALSE(m_session->HidesAnchorTags());
    // With the tags shown, the hidden and protected effects are off, but the link effect stays on
    // the tags as well as on the visible text.
    EXPECT_EQ(EffectsAt(Find("<a")), DWORD(CFE_LINK));
    m_session->ExpandHyperlinks();
    EXPECT_EQ(EffectsAt(Find("<a")), CFE_HIDDEN | CFE_PROTECTED | CFE_LINK);
}

// The dialog's choices reach three places at different times: the session's conversion flags and
// the code page setting as soon as the dialog ends with OK, and the text object's own flags only
// when the session closes with saving.
TEST_F(TextLinksTest, OptionsAndFiltersSetTheNineBitsAndWriteTheCodePageAtOnce) {
    Open(CQELText::kKindRichText, "<a href=\"u\">V</a>");
    m_session->RefreshLinks(0, -1, true);
    EXPECT_EQ(m_session->ConversionFlags() & kTextFilterBits, CQELText::kDefaultTextFlags);
    // The script changes three bits and leaves the others as shown, so the checks below can tell a
    // changed bit from one that was overwritten.
    m_host.filters = [](TextFilterChoices& choices) {
        choices.flags &= ~(kTextHideAnchorTagsBit | kTextConvertQuotesBit);
        choices.flags |= kTextNoFiltersBit;
        choices.autoSpelling = true;
        choices.useLocalCodePage = false;
    };
    m_session->OptionsAndFilters();
    // Whether a spelling engine can be loaded depends on the machine, so the expected values are
    // taken from this result and the test holds either way.
    const bool engine = LoadSpellingEngine() == kSpellingAvailable;
    EXPECT_EQ(m_host.shownFilters.spellingAvailable, engine);
    EXPECT_TRUE(m_host.shownFilters.useLocalCodePage);
    EXPECT_EQ(m_session->ConversionFlags() & kTextFilterBits,
              (CQELText::kDefaultTextFlags | kTextNoFiltersBit) &
                  ~(kTextHideAnchorTagsBit | kTextConvertQuotesBit));
    EXPECT_EQ(m_session->AsYouTypeSpelling(), engine) << "on only with an engine";
    // Read before the session closes, which shows that the setting does not wait for the text to
    // be saved.
    EXPECT_EQ(SettingNumber(kUseLocalCodePageKey), 0);
    EXPECT_EQ(EffectsAt(0), DWORD(CFE_LINK)) << "tags shown once bit 25 is off";
    m_session->Close(TextClosePath::SaveAndClose);
    // The text object now has the same bits that the session had after the dialog.
    EXPECT_EQ(Text()->GetFlags() & kTextFilterBits,
              (CQELText::kDefaultTextFlags | kTextNoFiltersBit) &
                  ~(kTextHideAnchorTagsBit | kTextConvertQuotesBit));
}

// The return value tells whether the session took the event: a move gives false and only sets the
// status text, while presses and the release of the left button give true.
TEST_F(TextLinksTest, TheMouseEditsOnAPressShowsTheMenuOnARightPressAndTheStatusOnAMove) {
    Open(CQELText::kKindRichText, "a b");
    CreateLink(0, 1, [](LinkEditorFields& fields) {
        OkUnchanged(fields);
        fields.address = "http://x/";
        fields.title = "T";
        fields.flags = kTextLinkNewWindow;
    });
    // Adding 2 steps over the quote and the bracket that end the opening tag, which gives the
    // offset of the visible "a".
    const int visible = Find("\">a<") + 2;
    // The link's whole extent, tags included, as the engine would report it. A left press selects
    // exactly this run before Edit Link is posted.
    const CHARRANGE run{0, Find("</a>") + 4};
    m_engine->SetClientSize(500, 300);
    const POINT at = m_engine->PosFromChar(visible);
    RichMouseEvent move;
    move.message = RichMouseMessage::Move;
    // A little inside the character's box, so that the point falls on the visible letter and not
    // on its edge.
    move.point = POINT{at.x + 1, at.y + 2};
    EXPECT_FALSE(m_session->OnLinkNotify(move, run));
    EXPECT_EQ(m_host.status, "http://x/  title: 'T'  [opens in new window]");
    RichMouseEvent press = move;
    press.message = RichMouseMessage::LeftDown;
    EXPECT_TRUE(m_session->OnLinkNotify(press, run));
    EXPECT_EQ(m_host.posted, std::vector<int>{textcmd::kEditLink});
    EXPECT_EQ(m_engine->GetSel().cpMin, 0);
    EXPECT_EQ(m_engine->GetSel().cpMax, run.cpMax);
    press.message = RichMouseMessage::RightDown;
    EXPECT_TRUE(m_session->OnLinkNotify(press, run));
    EXPECT_EQ(m_host.linkMenus, 1);
    // The menu's command comes after the right press, so the session has to remember which link
    // was pressed.
    m_session->TestUrl();
    EXPECT_EQ(m_host.opened, std::vector<std::string>{"http://x/"}) << "the held link";
    RichMouseEvent up = move;
    up.message = RichMouseMessage::LeftUp;
    EXPECT_TRUE(m_session->OnLinkNotify(up, run)) << "swallowed";
}

TEST_F(TextLinksTest, APageLinksStatusNamesThePageAndItsBlankPaddedIdFindsIt) {
    m_page->SetName("home", -1);
    auto* second = AddProjectPage("Second");
    const int id = GetPageId(second);
    const std::string address = LinkAddressForKind(1, "", id);
    char expected[32];
    std::snprintf(expected, sizeof expected, "page://%4d:Second", id);
    EXPECT_EQ(address, expected);
    std::string link = address;
    // The lookup takes a pointer to writable characters, so it is handed a copy and address stays
    // as it was for the status check below.
    EXPECT_EQ(FindSceneByPageLink(link.data(), true), second) << "blank padded";
    // The id may also be padded with zeros; both forms must lead to the same page.
    std::string padded = "page://000" + std::to_string(id) + ":Second";
    EXPECT_EQ(FindSceneByPageLink(padded.data(), true), second) << "zero padded";
    CTextLink parsed;
    parsed.url = address;
    // The status shows the page's name and not the address with its padded id.
    EXPECT_EQ(LinkStatusText(parsed), "page: Second");
}

// Follows one link through each form it takes: fields in the Link Editor, RTF in the text object,
// a saved project, and HTML on the published page.
TEST_F(TextLinksTest, TheStoredTextAndThePublishedPageCarryTheLink) {
    Open(CQELText::kKindRichText, "visit caf\xE9 now");
    // "visit " takes offsets 0 to 5, and the four characters of the word end at 10.
    CreateLink(6, 10, [](LinkEditorFields& fields) {
        fields.kind = 2;
        fields.address = "x.org/";
        fields.title = "A {title}";
    });
    // The text object gets the edited text here; the session's engine holds it until then.
    m_session->Close(TextClosePath::SaveAndClose);
    const std::string stored = Text()->GetText();
    // The stored text is RTF, so the title's braces have a backslash in front of them.
    EXPECT_NE(stored.find("\\protect <a href=\"http://x.org/\" title=\"A \\{title\\}\">"),
              std::string::npos)
        << stored;
    const std::string project = m_folder->Path() + "/links.qel";
    // The publishing tool is given the project's path, so the project has to be on disk first.
    ASSERT_TRUE(m_document->OnSaveDocument(project.c_str()));
    const std::string out = m_folder->Path() + "/site/";
    ASSERT_EQ(RunQelTool("publish '" + project + "' '" + out + "'").status, 0);
    std::ifstream stream(out + "index.html");
    std::stringstream html;
    html << stream.rdbuf();
    // On the page the RTF escapes are gone and the braces are plain again. The accented letter,
    // byte E9, is written as the numeric entity for 233.
    EXPECT_NE(html.str().find("<a href=\"http://x.org/\" title=\"A {title}\">caf&#0233;</a> now"),
              std::string::npos)
        << html.str();
}
