// The Link Manager options over the URL history: the list in alphabetical
// order with each entry's own title, the entry being edited through Add,
// Replace and the two deletes (the edge cases of a single entry, an
// emptied Replace, an address that differs only in case, Add after a
// Delete), import and export as a bookmark file with characters that need
// escaping, and what Apply and Cancel keep.
#include "app/editors/legacy/options/LinkManagerOptions.h"

#include "document/UrlHistorySetting.h"
#include "model/components/QELAnchor.h"
#include "model/core/FolderGlobals.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The URL history is global, reached through static calls on CQELAnchor, while an options object
// holds its own list. Tests fill the history, let Initialise read it, edit the list, and then
// compare either the list or the history. Keeping the two apart matters when reading the checks:
// ListOf shows the edited copy and History shows what is stored in memory.
class LinkManagerOptionsTest : public ModelSettingsTest {
protected:
    void SetUp() override {
        ModelSettingsTest::SetUp();
        // The folder is set before anything is saved or loaded, so the history file stays inside
        // the temporary folder. The clearing removes entries an earlier test left in memory.
        CQELAnchor::SetURLHistoryFolder(m_folder->Path("").c_str());
        CQELAnchor::ClearURLHistory();
    }
    // Turns the entries into plain string pairs, so one comparison covers address, title, order
    // and count.
    static Pairs ListOf(const CLinkManagerOptions& options) {
        Pairs pairs;
        for (const CLinkManagerOptions::Entry& entry : options.List())
            pairs.emplace_back(entry.url.GetString(), entry.title.GetString());
        return pairs;
    }
    // Reads the global history, not an options object, and so shows what StoreList, Apply or
    // Cancel did to it.
    static Pairs History() {
        Pairs pairs;
        for (int i = 0; i < CQELAnchor::GetURLHistoryCount(); ++i)
            pairs.emplace_back(CQELAnchor::GetURLAt(i), CQELAnchor::GetTitleAt(i));
        return pairs;
    }
    // Fills the two boxes as typing would. Nothing in the list changes until Add or Replace is
    // called.
    static void Type(CLinkManagerOptions& options, const char* url, const char* title) {
        options.m_url = url;
        options.m_title = title;
    }
    // Fixed answers to the question that Add and DeleteAll may ask. They ignore its text, so these
    // tests do not check the wording.
    static bool Yes(const CString&) { return true; }
    static bool No(const CString&) { return false; }
};

TEST_F(LinkManagerOptionsTest, TheHistoryFillsTheListAlphabeticallyWithTheLastLinkInTheBoxes) {
    // Added out of order on purpose: zeta, Alpha, beta must come out as Alpha, beta, zeta.
    CQELAnchor::AddToURLHistory("http://zeta.example", "Zeta", 0);
    CQELAnchor::AddToURLHistory("http://Alpha.example", "Alpha", 0);
    CQELAnchor::AddToURLHistory("http://beta.example", "Beta", 0);
    // The last link is not one of the three entries, so it fills the boxes while no entry becomes
    // current, and Current stays at -1.
    CQELAnchor::SetLastLink("http://typed.example", "Typed");
    SetAddURLsToHistory(TRUE);
    CLinkManagerOptions options;
    options.Initialise();
    EXPECT_EQ(ListOf(options), (Pairs{{"http://Alpha.example", "Alpha"},
                                      {"http://beta.example", "Beta"},
                                      {"http://zeta.example", "Zeta"}}));
    EXPECT_EQ(options.Current(), -1);
    EXPECT_EQ(std::string(options.m_url), "http://typed.example");
    EXPECT_EQ(std::string(options.m_title), "Typed");
    EXPECT_EQ(options.m_autoAdd, 1);
    EXPECT_FALSE(options.IsModified());
}

TEST_F(LinkManagerOptionsTest, EditingRulesOfTheCurrentEntry) {
    // A row gives the history to start from, the action, and the list, current index and modified
    // flag expected after it. An index of -1 means that no entry is current.
    struct Case {
        const char* name;
        Pairs start;
        void (*act)(CLinkManagerOptions&);
        Pairs list;
        int current;
        bool modified;
    } cases[] = {
        {"deleting the only entry leaves none current",
         {{"http://a", "A"}},
         [](CLinkManagerOptions& o) {
             // With one entry there is no neighbour to move to, so the index goes from 0 to -1.
             o.Select(0);
             o.Delete();
         },
         {},
         -1,
         true},
        {"delete without a current entry does nothing",
         {{"http://a", "A"}},
         [](CLinkManagerOptions& o) { o.Delete(); },
         {{"http://a", "A"}},
         -1,
         false},
        {"deleting the first makes the next first current",
         {{"http://a", "A"}, {"http://b", "B"}},
         [](CLinkManagerOptions& o) {
             o.Select(0);
             o.Delete();
         },
         {{"http://b", "B"}},
         0,
         true},
        {"deleting a later one makes the one before current",
         {{"http://a", "A"}, {"http://b", "B"}, {"http://c", "C"}},
         [](CLinkManagerOptions& o) {
             // Deleting index 2 of three leaves indices 0 and 1, and the one before, 1, becomes
             // current.
             o.Select(2);
             o.Delete();
         },
         {{"http://a", "A"}, {"http://b", "B"}},
         1,
         true},
        {"an emptied Replace deletes and keeps the index",
         {{"http://a", "A"}, {"http://b", "B"}},
         [](CLinkManagerOptions& o) {
             o.Select(0);
             Type(o, "", "");
             o.Replace();
         },
         {{"http://b", "B"}},
         0,
         true},
        {"Replace moves the entry to its new place",
         {{"http://a", "A"}, {"http://b", "B"}},
         [](CLinkManagerOptions& o) {
             o.Select(0);
             Type(o, "http://c", "C");
             o.Replace();
         },
         {{"http://b", "B"}, {"http://c", "C"}},
         1,
         true},
        {"Replace without a current entry does nothing",
         {{"http://a", "A"}},
         [](CLinkManagerOptions& o) {
             // Typing alone selects nothing, so Replace has no entry to work on and the typed text
             // is not added either.
             Type(o, "http://x", "X");
             o.Replace();
         },
         {{"http://a", "A"}},
         -1,
         false},
        {"an address differing in case asks, and yes replaces it",
         {{"http://a.example", "Old"}},
         [](CLinkManagerOptions& o) {
             // The two addresses count as the same entry although their case differs. After a yes
             // the list still has one entry, now with the typed spelling and the new title.
             Type(o, "HTTP://A.example", "New");
             o.Add(Yes);
         },
         {{"HTTP://A.example", "New"}},
         0,
         true},
        {"and no keeps the list",
         {{"http://a.example", "Old"}},
         [](CLinkManagerOptions& o) {
             // After a no the old spelling and title stay, no entry becomes current and the
             // options remain unmodified.
             Type(o, "HTTP://A.example", "New");
             o.Add(No);
         },
         {{"http://a.example", "Old"}},
         -1,
         false},
        {"Add with both boxes empty does nothing",
         {{"http://a", "A"}},
         [](CLinkManagerOptions& o) {
             // The callback would say yes, so it is the empty boxes that stop the entry from being
             // added.
             Type(o, "", "");
             o.Add(Yes);
         },
         {{"http://a", "A"}},
         -1,
         false},
        // Each entry keeps its own title, however the list changed before.
        {"Add after a Delete keeps every title",
         {{"http://a", "A"}, {"http://b", "B"}, {"http://c", "C"}},
         [](CLinkManagerOptions& o) {
             // The deletion shifts b and c down by one. Then d goes to the end at index 2 and aa
             // to the front at index 0, which becomes current. A title looked up by its old
             // position would show up beside the wrong address here.
             o.Select(0);
             o.Delete();
             Type(o, "http://d", "D");
             o.Add(Yes);
             Type(o, "http://aa", "AA");
             o.Add(Yes);
         },
         {{"http://aa", "AA"}, {"http://b", "B"}, {"http://c", "C"}, {"http://d", "D"}},
         0,
         true},
        {"Delete All asked yes",
         {{"http://a", "A"}, {"http://b", "B"}},
         [](CLinkManagerOptions& o) {
             // An entry is selected first, so the -1 expected afterwards shows that deleting all
             // also resets the current index.
             o.Select(1);
             o.DeleteAll(Yes);
         },
         {},
         -1,
         true},
        {"Delete All asked no",
         {{"http://a", "A"}},
         [](CLinkManagerOptions& o) { o.DeleteAll(No); },
         {{"http://a", "A"}},
         -1,
         false},
        {"a selection past the list does nothing",
         {{"http://a", "A"}},
         [](CLinkManagerOptions& o) { o.Select(5); },
         {{"http://a", "A"}},
         -1,
         false},
    };
    // The history and the last link outlive a case, so both are reset before the next one.
    // Initialise has to come after the filling, since it takes the list from the history at that
    // moment.
    for (const Case& c : cases) {
        CQELAnchor::ClearURLHistory();
        for (const auto& [url, title] : c.start)
            CQELAnchor::AddToURLHistory(url.c_str(), title.c_str(), 0);
        CQELAnchor::SetLastLink("", "");
        CLinkManagerOptions options;
        options.Initialise();
        c.act(options);
        EXPECT_EQ(ListOf(options), c.list) << c.name;
        EXPECT_EQ(options.Current(), c.current) << c.name;
        EXPECT_EQ(options.IsModified(), c.modified) << c.name;
    }
}

TEST_F(LinkManagerOptionsTest, ExportThenImportKeepsTextsThatNeedEscaping) {
    // The texts hold ampersands, both kinds of quotes and angle brackets, which have a meaning of
    // their own in HTML. They are written here in alphabetical order, so the imported list can be
    // compared with them directly.
    const Pairs texts{{"http://a.example/?x=1&y=\"2\"", "Tom & \"Jerry\" <b>"},
                      {"http://b.example/<path>", "it's > that"}};
    for (const auto& [url, title] : texts)
        CQELAnchor::AddToURLHistory(url.c_str(), title.c_str(), 0);
    CLinkManagerOptions options;
    options.Initialise();
    const std::string file = m_folder->Path("bookmarks.htm");
    EXPECT_TRUE(options.Export(file.c_str()));
    // Export changes nothing to apply.
    EXPECT_FALSE(options.IsModified());
    // DeleteAll empties only the list of this object; StoreList carries the empty list into the
    // global history. Without both steps the second object would start with the old entries, and
    // the import would prove nothing.
    options.DeleteAll(Yes);
    options.StoreList();
    CLinkManagerOptions reading;
    reading.Initialise();
    // An assertion, because the comparison after the import means something only if the list was
    // empty before it.
    ASSERT_TRUE(reading.List().empty());
    EXPECT_TRUE(reading.Import(file.c_str()));
    EXPECT_TRUE(reading.IsModified());
    EXPECT_EQ(ListOf(reading), texts);
}

TEST_F(LinkManagerOptionsTest, ApplySavesAChangedListAndCancelReadsTheSavedOneBack) {
    CQELAnchor::AddToURLHistory("http://kept.example", "Kept", 0);
    // Saved to the file now, so that the later loads have a known list to return to.
    ASSERT_EQ(CQELAnchor::SaveURLHistory(), 1);
    // Starts as off, so that finding it on after Apply shows that the switch was written.
    SetAddURLsToHistory(FALSE);

    CLinkManagerOptions options;
    options.Initialise();
    Type(options, "http://new.example", "New");
    options.Add(Yes);
    options.m_autoAdd = 1;
    options.Apply();
    EXPECT_FALSE(options.IsModified());
    CString url, title;
    // Apply also keeps the contents of the boxes as the last link.
    CQELAnchor::GetLastLink(url, title);
    EXPECT_EQ(std::string(url), "http://new.example");
    EXPECT_TRUE(GetAddURLsToHistory());
    // What Apply saved is what the file holds.
    CQELAnchor::ClearURLHistory();
    // The memory was cleared just before, so both entries must come from the history file.
    ASSERT_EQ(CQELAnchor::LoadURLHistory(), 1);
    EXPECT_EQ(History(), (Pairs{{"http://kept.example", "Kept"}, {"http://new.example", "New"}}));

    // An import dropped by Cancel.
    const std::string file = m_folder->Path("other.htm");
    // The bookmark file is written from the history in memory, so that is emptied and given just
    // the entry to import. The load afterwards brings the saved pair back; otherwise the next
    // object would start from the imported entry alone.
    CQELAnchor::ClearURLHistory();
    CQELAnchor::AddToURLHistory("http://imported.example", "Imported", 0);
    ASSERT_EQ(CQELAnchor::WriteBookmarkFile(file.c_str()), 1);
    ASSERT_EQ(CQELAnchor::LoadURLHistory(), 1);
    CLinkManagerOptions cancelled;
    cancelled.Initialise();
    cancelled.Import(file.c_str());
    // Two saved entries and one imported make three.
    ASSERT_EQ(cancelled.List().size(), 3u);
    // The import went into the history in memory; Cancel drops it.
    cancelled.StoreList();
    ASSERT_EQ(CQELAnchor::GetURLHistoryCount(), 3);
    // Cancel reads the saved file again, so the history goes from three entries back to two,
    // although the import had already been stored in memory.
    cancelled.Cancel();
    EXPECT_EQ(History(), (Pairs{{"http://kept.example", "Kept"}, {"http://new.example", "New"}}));
}

TEST_F(LinkManagerOptionsTest, OpenTakesTheTypedWebAddressOrTheHomePageAndNothingElse) {
    // The home page is a global setting, kept here and put back at the end so that later tests see
    // the value they expect.
    const CString kept = FolderGlobals().homePageURL;
    FolderGlobals().homePageURL = "https://home.example/start";
    struct Case {
        const char* typed;
        const char* opened;
    } cases[] = {
        {"http://typed.example/a?b=1", "http://typed.example/a?b=1"},
        {"HTTPS://typed.example/", "HTTPS://typed.example/"},
        {"www.typed.example", "http://www.typed.example"},
        {"", "https://home.example/start"},
        {"about the page", "https://home.example/start"},
        // Only web addresses reach the browser, as one word.
        {"mailto:me@example.net", ""},
        {"ftp://files.example/", ""},
        {"telnet:host", ""},
        {"http://typed.example/ --new-window", ""},
        {"www.x.example\t-x", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // No Initialise is needed: the result depends on the typed address and the home page
        // setting.
        CLinkManagerOptions options;
        options.m_url = c.typed;
        EXPECT_EQ(std::string(options.AddressToOpen()), c.opened);
    }
    // The home page has to be a web address too. The new object's box is empty, so the fallback is
    // chosen, and a file address there gives an empty result.
    FolderGlobals().homePageURL = "file:///etc/passwd";
    CLinkManagerOptions options;
    EXPECT_EQ(std::string(options.AddressToOpen()), "");
    FolderGlobals().homePageURL = kept;
}

} // namespace
