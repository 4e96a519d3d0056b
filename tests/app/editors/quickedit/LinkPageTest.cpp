// The Link page's rules over the program's document: what a typed address
// becomes (kind, stored text, the link's on flag, the URL history), page
// links, the access key, the commit of typed text before another object is
// shown, the quiet rewrite of a refresh, the check boxes, Find File and
// Test Link.
#include "app/editors/quickedit/LinkPage.h"
#include "tests/app/editors/quickedit/QuickEditTestSupport.h"

#include "document/UrlHistorySetting.h"
#include "model/components/QELAnchor.h"
#include "support/ProjectPages.h"

namespace quick_test {
namespace {

// Gives each test one selected box on a page named Home and a link session over the fixture's
// sheet and host. The session starts hidden and drops commits until it is shown, so most tests
// call Show before they type anything.
class LinkPageTest : public QuickEditTest {
protected:
    void SetUp() override {
        QuickEditTest::SetUp();
        m_page->SetName("Home", -1);
        m_box = Box("box", 100, 100);
        Select(m_box);
        // The history and its setting are reached through static and free functions, not through
        // the session, so they outlive a test. Both are put into a known state here and again in
        // TearDown; otherwise an address recorded by one test could satisfy or break a check in
        // the next.
        CQELAnchor::ClearURLHistory();
        SetAddURLsToHistory(TRUE);
    }
    void TearDown() override {
        CQELAnchor::ClearURLHistory();
        SetAddURLsToHistory(TRUE);
        QuickEditTest::TearDown();
    }
    // The page shown for the object as it stands now.
    void Show() {
        // SetVisible(true) leaves the session refreshing, a state in which commits are dropped,
        // and EndRefresh opens it to typing. A commit made after the first call alone would have
        // no effect. The four texts are what the fields hold, and they matter when the page is
        // hidden.
        m_session.SetVisible(true, "", "", "", "");
        m_session.EndRefresh();
    }
    // Compares the whole text exactly, so callers pass the address as stored, without the prefix
    // that was cut off.
    static bool InHistory(const char* address) {
        for (int index = 0; index < CQELAnchor::GetURLHistoryCount(); ++index)
            if (CString(CQELAnchor::GetURLAt(index)) == address)
                return true;
        return false;
    }
    bool LinkOn() const { return (m_box->GetLinkFlags() & CQELObject::kLinkOn) != 0; }

    CQuickLinkSession m_session{m_sheet, m_host};
    CQELObject* m_box = nullptr;
};

TEST_F(LinkPageTest, ATypedAddressGivesItsKindTextAndHistory) {
    const struct {
        const char* what;
        // Text without a prefix depends on the kind the link had: a bare host turns kLinkNone into
        // kLinkWeb but leaves kLinkMail as it is.
        int kindBefore;
        const char* linkBefore;
        const char* typed;
        int kind;
        const char* stored;
        bool on;
        bool history;
    } cases[] = {
        {"http in capitals", kLinkNone, "www.", "HTTP://Harbour.Example/Menu", kLinkWeb,
         "Harbour.Example/Menu", true, true},
        {"ftp and one character", kLinkNone, "www.", "ftp://x", kLinkFtp, "x", true, true},
        {"the ftp prefix alone", kLinkWeb, "www.", "ftp://", kLinkWeb, "ftp://", true, true},
        {"telnet keeps its slashes", kLinkNone, "www.", "telnet://host.example", kLinkTelnet,
         "//host.example", true, true},
        {"a host while none", kLinkNone, "www.", "www.harbour.example", kLinkWeb,
         "www.harbour.example", true, true},
        {"a host while mailto", kLinkMail, "www.", "www.harbour.example", kLinkMail,
         "www.harbour.example", true, true},
        {"cleared", kLinkWeb, "harbour.example", "", kLinkWeb, "", false, false},
        {"the placeholder", kLinkNone, "harbour.example", "www.", kLinkNone, "www.", false, false},
        {"a page by name", kLinkNone, "www.", "page://Home", kLinkPage, "Home", true, true},
        {"no such page", kLinkNone, "www.", "page://Nowhere", kLinkNone, "Nowhere", true, true},
        {"a scheme of its own", kLinkWeb, "www.", "https://harbour.example", kLinkNone,
         "https://harbour.example", true, true},
        {"script kept as typed", kLinkNone, "www.", "  javascript:go()  ", kLinkNone,
         "javascript:go()", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQELAnchor::ClearURLHistory();
        // The whole link state is reset before Show, because the refresh reads it from the object
        // and rows would otherwise inherit the kind, flags or page of the row before.
        m_box->SetLinkKind(c.kindBefore);
        m_box->SetLink(c.linkBefore);
        m_box->SetLinkFlags(0);
        m_box->SetLinkPage(nullptr);
        Show();
        // Cleared after Show, so that the modified flag checked below can come only from the
        // commit.
        m_document->SetModifiedFlag(FALSE);
        m_session.CommitAddress(c.typed);
        EXPECT_EQ(m_box->GetLinkKind(), c.kind);
        EXPECT_EQ(CString(m_box->GetLink()), CString(c.stored));
        EXPECT_EQ(LinkOn(), c.on);
        EXPECT_EQ(InHistory(c.stored), c.history);
        // The address box takes over the stored text, so a cut prefix or trimmed blanks vanish
        // from the field as well.
        EXPECT_EQ(m_session.Address(), CString(c.stored));
        EXPECT_TRUE(m_document->IsModified());
        if (c.kind == kLinkPage)
            EXPECT_EQ(m_box->GetLinkPage(), m_page);
    }
}

TEST_F(LinkPageTest, TheHistoryWaitsForTheSetting) {
    // The setting governs the recording alone; the link is still switched on.
    SetAddURLsToHistory(FALSE);
    Show();
    m_session.CommitAddress("harbour.example");
    EXPECT_TRUE(LinkOn());
    EXPECT_FALSE(InHistory("harbour.example"));
    // The setting takes effect at the next commit, without the page being shown again.
    SetAddURLsToHistory(TRUE);
    m_session.CommitAddress("quay.example");
    EXPECT_TRUE(InHistory("quay.example"));
    // The address box lists the history under the link's own text.
    bool listed = false;
    for (const LinkComboItem& item : m_session.Addresses().items)
        listed = listed || item.text == "quay.example";
    EXPECT_TRUE(listed);
}

TEST_F(LinkPageTest, APageLinkListsThePagesAndAlwaysPointsAtOne) {
    CQELScene* menu = AddProjectPage("Menu");
    m_box->SetLinkKind(kLinkPage);
    // A page link without a page is what the refresh has to mend: it settles on Home, the first
    // page.
    m_box->SetLinkPage(nullptr);
    Show();
    std::vector<std::string> listed;
    for (const LinkComboItem& item : m_session.Addresses().items)
        listed.push_back(item.text.GetString());
    EXPECT_EQ(listed, (std::vector<std::string>{"Home", "Menu"}));
    // Home and Menu would come out in this order sorted or not, so the flag is what tells that the
    // box keeps the order of the pages.
    EXPECT_FALSE(m_session.AddressesSorted());
    EXPECT_EQ(m_box->GetLinkPage(), m_page);
    EXPECT_EQ(m_session.Address(), CString("Home"));
    EXPECT_EQ(m_session.Kinds().editText, CString("[ page ] "));

    // The page is passed along with its name, and the link ends up pointing at that page object.
    m_session.ChooseAddress("Menu", menu);
    EXPECT_EQ(m_box->GetLinkPage(), menu);
    EXPECT_TRUE(LinkOn());
    EXPECT_TRUE(m_document->IsModified());
}

TEST_F(LinkPageTest, ChoosingAKindRefillsTheAddressesForIt) {
    m_box->SetLink("harbour.example");
    // Sorts ahead of harbour.example, so taking the first entry of the sorted list as the address
    // would give the wrong text.
    CQELAnchor::AddToURLHistory("aardvark.example", "", 1);
    Show();
    // The kind box holds types 0, 2 and 3.
    ASSERT_EQ(m_session.Kinds().items.size(), 3u);
    // The argument is a position in the kind box, not a kind: position 1 gives kLinkWeb.
    m_session.ChooseKind(1);
    EXPECT_EQ(m_box->GetLinkKind(), kLinkWeb);
    EXPECT_TRUE(m_session.AddressesSorted());
    // The link's own text stays the address, wherever sorting puts it.
    EXPECT_EQ(m_session.Address(), CString("harbour.example"));
    // One entry is the link's own text, the other comes from the history.
    EXPECT_EQ(m_session.Addresses().items.size(), 2u);
    EXPECT_TRUE(m_document->IsModified());
}

TEST_F(LinkPageTest, AnAccessKeyKeepsItsFirstCharacterUnlessCtrlIsHeld) {
    // Set on the object directly, past the rule for typed keys, so that the page meets a key of
    // two characters.
    m_box->SetAccessKey("ab");
    Show();
    EXPECT_EQ(m_session.Key(), CString("ab"));
    m_host.controlDown = true;
    // With Ctrl held the text is kept whole. It equals the stored key, so the document stays
    // unmodified.
    m_session.CommitKey("ab");
    EXPECT_EQ(m_box->GetAccessKey(), CString("ab"));
    EXPECT_FALSE(m_document->IsModified());
    m_host.controlDown = false;
    // Blanks are trimmed before the first character is taken: " ab " becomes "ab" and then "a".
    // The other way round the key would be a blank.
    m_session.CommitKey(" ab ");
    EXPECT_EQ(m_box->GetAccessKey(), CString("a"));
    EXPECT_TRUE(m_document->IsModified());
}

TEST_F(LinkPageTest, TitleAndCodeAreStoredWithTheirFlag) {
    Show();
    // The trailing blank survives, so a title is not trimmed. A title of blanks alone is stored as
    // empty and clears the write flag.
    m_session.CommitTitle("Our menu ");
    EXPECT_EQ(CString(m_box->GetLinkTitle()), CString("Our menu "));
    EXPECT_NE(m_box->GetLinkFlags() & CQELObject::kLinkWriteTitle, 0u);
    m_session.CommitTitle("   ");
    EXPECT_EQ(CString(m_box->GetLinkTitle()), CString(""));
    EXPECT_EQ(m_box->GetLinkFlags() & CQELObject::kLinkWriteTitle, 0u);
    m_session.CommitAttributes("class=\"menu\"");
    EXPECT_EQ(CString(m_box->GetLinkAttributes()), CString("class=\"menu\""));
    // Blanks alone empty the attributes too, as they do the title.
    m_session.CommitAttributes(" ");
    EXPECT_EQ(CString(m_box->GetLinkAttributes()), CString(""));
}

// The window's part: what is typed goes in when the page commits.
class TypedLinkPage : public CQuickEditPage {
public:
    explicit TypedLinkPage(CQuickLinkSession& session) : m_session(session) {}
    void Refill() override { ShowSelection(); }
    void ShowSelection() override {
        // The page copies its title between Refresh and EndRefresh, while the session still
        // ignores commits, so filling a field is not taken for typing.
        m_session.Refresh();
        title = m_session.Title().GetString();
        m_session.EndRefresh();
    }
    void CommitPending() override {
        // Address, attributes and key go back as the session holds them; the title is the one
        // field this page can hold typed text for.
        m_session.Commit(m_session.Address(), title.c_str(), m_session.Attributes(),
                         m_session.Key());
    }
    bool QueryCancel() override { return true; }
    std::string title;

private:
    CQuickLinkSession& m_session;
};

TEST_F(LinkPageTest, TextTypedForOneObjectGoesToItWhenTheSelectionChanges) {
    CQELObject* other = Box("other", 300, 300);
    TypedLinkPage page(m_session);
    // The page constant is one above the slot the sheet uses, so the same subtraction is needed
    // for the slot and for the active page.
    m_sheet.SetPage(kQuickPageLink - 1, &page);
    m_window.active = kQuickPageLink - 1;
    Show();
    page.title = "Harbour menu";
    // The pending title must be committed while the box is still the sheet's object. If the sheet
    // moved on first, "Harbour menu" would land on the other object.
    m_sheet.SetSelection(other);
    EXPECT_EQ(CString(m_box->GetLinkTitle()), CString("Harbour menu"));
    EXPECT_EQ(CString(other->GetLinkTitle()), CString(""));
    EXPECT_EQ(page.title, "") << "the new object's own title shows";
}

TEST_F(LinkPageTest, ARefreshRewritesAStoredPrefixQuietly) {
    m_box->SetLinkKind(kLinkNone);
    // The prefix is written straight into the object, as a document might carry it. The refresh
    // splits it into kind and text like a typed address, but leaves the document unmodified, since
    // the user changed nothing.
    m_box->SetLink("http://harbour.example");
    Show();
    EXPECT_EQ(m_box->GetLinkKind(), kLinkWeb);
    EXPECT_EQ(CString(m_box->GetLink()), CString("harbour.example"));
    EXPECT_FALSE(m_document->IsModified());
    EXPECT_TRUE(m_session.IsVisible());
}

TEST_F(LinkPageTest, CommitsWaitWhileThePageIsHiddenOrRefreshing) {
    m_session.CommitAddress("harbour.example");
    EXPECT_EQ(CString(m_box->GetLink()), CString("www.")) << "hidden";
    m_session.SetVisible(true, "", "", "", "");
    // Falls between SetVisible and EndRefresh, where a changed field counts as the program's own
    // writing.
    m_session.CommitTitle("written by the program");
    EXPECT_EQ(CString(m_box->GetLinkTitle()), CString("")) << "refreshing";
    m_session.EndRefresh();
    // Hiding commits what the fields hold.
    m_session.SetVisible(false, "quay.example", "Quay", "", "q");
    EXPECT_EQ(CString(m_box->GetLink()), CString("quay.example"));
    EXPECT_EQ(CString(m_box->GetLinkTitle()), CString("Quay"));
    EXPECT_EQ(m_box->GetAccessKey(), CString("q"));
    EXPECT_FALSE(m_session.IsVisible());
}

TEST_F(LinkPageTest, TheCheckBoxesFlipTheirFlagsAndAlwaysAddShowsOffAfterARefresh) {
    Show();
    m_session.ToggleNewWindow();
    m_session.TogglePopup();
    EXPECT_NE(m_box->GetLinkFlags() & CQELObject::kLinkNewWindow, 0u);
    EXPECT_NE(m_box->GetLinkFlags() & CQELObject::kLinkPopup, 0u);
    EXPECT_TRUE(m_session.NewWindow());
    EXPECT_TRUE(m_document->IsModified());
    // Switched off first, so that the TRUE found below can come only from the toggle.
    SetAddURLsToHistory(FALSE);
    m_session.ToggleAlwaysAdd();
    EXPECT_TRUE(m_session.AlwaysAdd());
    EXPECT_TRUE(GetAddURLsToHistory());
    Show();
    // The box is not a picture of the setting: a refresh shows it off while the setting stays on.
    EXPECT_FALSE(m_session.AlwaysAdd());
    EXPECT_TRUE(GetAddURLsToHistory());
    // The flag was set by the first toggle and has survived the refresh, so this one clears it.
    m_session.ToggleNewWindow();
    EXPECT_EQ(m_box->GetLinkFlags() & CQELObject::kLinkNewWindow, 0u);
}

TEST_F(LinkPageTest, FindFileMakesAFileLinkAndTestLinkHandsOverTheKind) {
    m_box->SetLinkKind(kLinkWeb);
    m_box->SetLink("harbour.example");
    Show();
    // The host has no picked file yet, which counts as a cancelled dialog: the current address is
    // offered, and the link stays as it was.
    m_session.FindFile("harbour.example");
    EXPECT_EQ(m_host.offered, (std::vector<std::string>{"harbour.example"}));
    EXPECT_EQ(m_box->GetLinkKind(), kLinkWeb) << "cancelled";
    // A picked path replaces the address, makes the link a file link and switches it on, whatever
    // kind it had.
    m_host.picked = "/home/cook/menu.pdf";
    m_session.FindFile("harbour.example");
    EXPECT_EQ(m_box->GetLinkKind(), kLinkFile);
    EXPECT_EQ(CString(m_box->GetLink()), CString("/home/cook/menu.pdf"));
    EXPECT_TRUE(LinkOn());
    EXPECT_EQ(m_session.Kinds().editText, CString("[   file   ] "));
    // The host receives the address together with the link's current kind, which by now is
    // kLinkFile.
    m_session.TestLink(m_session.Address());
    ASSERT_EQ(m_host.tested.size(), 1u);
    EXPECT_EQ(m_host.tested[0].first, "/home/cook/menu.pdf");
    EXPECT_EQ(m_host.tested[0].second, kLinkFile);
}

TEST_F(LinkPageTest, WithoutAnObjectTheFieldsAreEmptyAndOff) {
    // Showing the page has to work with no object at all: the fields come out empty and the
    // controls disabled.
    m_sheet.SetCurrent(nullptr);
    Show();
    EXPECT_FALSE(m_session.LinkControlsEnabled());
    EXPECT_FALSE(m_session.OtherControlsEnabled());
    EXPECT_EQ(m_session.Address(), CString(""));
    // Nothing reaches the host although an address is passed, because there is no object whose
    // link could be tested.
    m_session.TestLink("harbour.example");
    EXPECT_TRUE(m_host.tested.empty());
    m_sheet.SetCurrent(m_box);
    Show();
    EXPECT_TRUE(m_session.LinkControlsEnabled());
    EXPECT_TRUE(m_session.OtherControlsEnabled());
}

TEST(LinkPageTips, TheAddressTipShowsTheEndOfALongAddress) {
    // 16 characters and 90 more make 106. The tip is three dots and the last 76 characters, from
    // position 30 on, which gives the 79 checked below.
    const std::string longAddress = "harbour.example/" + std::string(90, 'm');
    const CString tip = LinkPageTip(kIdLinkAddress, longAddress.c_str());
    EXPECT_EQ(tip.GetLength(), 79);
    EXPECT_EQ(tip, CString(("..." + longAddress.substr(longAddress.size() - 76)).c_str()));
    // A short address is shown whole, without dots.
    EXPECT_EQ(LinkPageTip(kIdLinkAddress, "harbour.example"), CString("harbour.example"));
    EXPECT_EQ(LinkPageTip(kIdLinkTest, ""), CString("View this Link with your Browser"));
}

} // namespace
} // namespace quick_test
