// The object editor's Components and Link pages without their windows: the
// link text's prefix, the types a shown link keeps, the page targets, the
// enabling, what typing writes; the object list, the components chosen by
// name, the page-copy and unique-image words with their tip, the switch to
// another object with pending edits; the close box that writes no page; and
// the rows of the editor's small tool bar.
#include "app/AppSettings.h"
#include "app/editors/legacy/object/ObjectBar.h"
#include "app/editors/legacy/object/ObjectComponents.h"
#include "app/editors/legacy/object/ObjectLink.h"
#include "app/editors/legacy/object/ObjectSheet.h"
#include "document/QELDoc.h"
#include "model/components/QELAnchor.h"
#include "model/geometry/group/Group.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/ModelTestSupport.h"
#include "support/RecordingWindows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Takes the place of the sheet's window. A refresh asked for by the sheet goes to the components
// page when there is one; the link page is left for the tests to show.
class NoObjectWindow : public CObjectSheetWindow {
public:
    void RefreshPages() override {
        if (components)
            components->Refresh();
    }
    // Borrowed from the fixture, which sets it again with each Open; null until the first one.
    CObjectComponents* components = nullptr;
};

// Holds a sheet and its two pages over a new document, with a scripted user interface that records
// the questions asked and gives the queued answers.
class ObjectPagesTest : public ModelSettingsTest {
protected:
    void SetUp() override {
        ModelSettingsTest::SetUp();
        m_ui = std::make_unique<CScriptedUserInterface>();
        m_document = std::make_unique<CQELDoc>();
        m_document->SetFrame(&m_frame);
        m_document->SetView(&m_view);
        ASSERT_TRUE(m_document->OnNewDocument());
        m_document->SetModifiedFlag(FALSE);
        // The URL history is static and outlives a test, so it is emptied before and after;
        // otherwise the list checked in one test could hold links added by another.
        CQELAnchor::ClearURLHistory();
    }
    // Taken down in the reverse order of use: the pages were built on the sheet, the sheet was
    // opened on the document, and the document ran with the scripted interface. The document also
    // has to go before the frame and view members.
    void TearDown() override {
        m_components.reset();
        m_link.reset();
        m_sheet.reset();
        m_document.reset();
        m_ui.reset();
        CQELAnchor::ClearURLHistory();
        ModelSettingsTest::TearDown();
    }
    // Makes a named 40 by 30 rectangle object and adds it to the current scene. The order of these
    // calls matters to the tests that pick objects by index, since the list shows them in the
    // order they were added.
    CQELObject* Box(const char* name) {
        auto* geometry = new CQELRect(40, 30);
        geometry->RecalcBounds();
        auto* object = new CQELObject();
        object->SetGeometry(geometry);
        object->SetName(name);
        GetCurrentScene()->AddObject(object);
        return object;
    }
    // The sheet over `object` with both pages, the components filled as
    // the page's first showing fills them.
    void Open(CQELObject* object) {
        // A call replaces the sheet and both pages, so a test can change the object and open again
        // to start with a new working copy and no pending edits.
        m_sheet = std::make_unique<CObjectSheet>(object);
        m_components = std::make_unique<CObjectComponents>(*m_sheet);
        m_components->Fill();
        m_link = std::make_unique<CObjectLinkPage>(*m_sheet);
        // Set before the sheet opens, so that a refresh during the opening reaches the new page
        // and not the one from an earlier call.
        m_window.components = m_components.get();
        m_sheet->Open(m_document.get(), &m_window);
    }
    // The object that the pages edit. It stays apart from the edited object until the apply, which
    // is why many tests check both.
    CQELObject* Copy() const { return m_sheet->WorkingCopy(); }
    // The texts of the questions so far, oldest first. The list grows through the whole test, so a
    // test that asks repeatedly compares its size before and after.
    std::vector<std::string> Asked() const {
        std::vector<std::string> texts;
        for (const auto& question : m_ui->Questions())
            texts.emplace_back(question.text.GetString());
        return texts;
    }
    std::vector<std::string> ObjectNames() const {
        std::vector<std::string> names;
        for (const CString& name : m_components->Objects())
            names.emplace_back(name.GetString());
        return names;
    }
    // Finds the first entry with exactly this text and returns its index, or -1 when there is
    // none. Index 0 is a real result: it is the entry for no component.
    int EntryOf(ObjectComponentKind kind, const char* text) const {
        const auto& entries = m_components->List(kind).entries;
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == CString(text))
                return int(i);
        return -1;
    }

    std::unique_ptr<CScriptedUserInterface> m_ui;
    std::unique_ptr<CQELDoc> m_document;
    RecordingFrame m_frame;
    RecordingView m_view;
    NoObjectWindow m_window;
    std::unique_ptr<CObjectSheet> m_sheet;
    std::unique_ptr<CObjectComponents> m_components;
    std::unique_ptr<CObjectLinkPage> m_link;
};

TEST(LinkPrefixTest, TheTypeComesFromThePrefixInAnyCase) {
    struct Case {
        const char* text;
        int currentType;
        bool changed;
        int type;
        const char* rest;
        bool page;
    };
    const Case cases[] = {
        {"http://a.com", kLinkNone, true, kLinkWeb, "a.com", false},
        {"HTTP://a.com", kLinkMail, true, kLinkWeb, "a.com", false},
        {"FTP://h", kLinkNone, true, kLinkFtp, "h", false},
        {"ftp://", kLinkNone, false, 0, "ftp://", false},
        {"file:///x.htm", kLinkNone, true, kLinkFile, "/x.htm", false},
        {"telnet:host", kLinkNone, true, kLinkTelnet, "host", false},
        {"mailto:a@b.c", kLinkWeb, true, kLinkMail, "a@b.c", false},
        {"page://About", kLinkWeb, true, kLinkPage, "About", true},
        // Shorter than eight: only ftp and www count.
        {"http://", kLinkNone, false, 0, "http://", false},
        {"www.", kLinkNone, false, 0, "www.", false},
        {"www.a", kLinkNone, true, kLinkWeb, "www.a", false},
        {"WWW.example.org", kLinkNone, true, kLinkWeb, "WWW.example.org", false},
        // "www." names a web link only for an untyped one.
        {"www.a", kLinkMail, false, 0, "www.a", false},
        {"example.org", kLinkNone, false, 0, "example.org", false},
        {"", kLinkNone, false, 0, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const LinkPrefixSplit split = SplitLinkText(c.text, c.currentType);
        EXPECT_EQ(split.changed, c.changed);
        // An unchanged split promises no type, so the 0 in those rows is a filler and is not
        // compared.
        if (c.changed)
            EXPECT_EQ(split.type, c.type);
        EXPECT_STREQ(split.rest, c.rest);
        EXPECT_EQ(split.page, c.page);
    }
}

TEST_F(ObjectPagesTest, AShownLinkKeepsEveryTypeAndLosesOnlyItsPrefix) {
    struct Case {
        int storedType;
        const char* storedText;
        int shownType;
        const char* shownText;
    };
    const Case cases[] = {
        {kLinkNone, "http://a.com", kLinkWeb, "a.com"},
        {kLinkWeb, "example.org", kLinkWeb, "example.org"},
        {kLinkMail, "a@b.c", kLinkMail, "a@b.c"},
        {kLinkFtp, "host/dir", kLinkFtp, "host/dir"},
        {kLinkTelnet, "host", kLinkTelnet, "host"},
        {kLinkFile, "/tmp/x.htm", kLinkFile, "/tmp/x.htm"},
        {kLinkNone, "www.", kLinkNone, "www."},
    };
    CQELObject* a = Box("a");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedText);
        a->SetLinkKind(c.storedType);
        a->SetLink(c.storedText);
        // Opened again for each row, because the sheet has to take up the link just stored in the
        // object.
        Open(a);
        m_link->Show();
        EXPECT_EQ(m_link->LinkType(), c.shownType);
        EXPECT_STREQ(m_link->URL(), c.shownText);
        EXPECT_EQ(Copy()->GetLinkKind(), c.shownType);
        EXPECT_STREQ(Copy()->GetLink(), c.shownText);
        // Showing is no edit.
        EXPECT_FALSE(m_sheet->IsModified());
        EXPECT_STREQ(a->GetLink(), c.storedText) << "the object waits for the apply";
    }
}

TEST_F(ObjectPagesTest, APageLinkKeepsAListedTargetAndDropsAnUnlistedOne) {
    CQELScene* first = GetScene(1);
    ASSERT_NE(first, nullptr);
    // Creating the scene is enough to have it listed: the target list below is expected to hold
    // two pages, with this one at index 1.
    auto* second = new CQELScene;
    CQELObject* a = Box("a");
    a->SetLinkKind(kLinkPage);
    a->SetLinkPage(second);
    Open(a);
    m_link->Show();
    EXPECT_EQ(m_link->LinkType(), kLinkPage);
    ASSERT_EQ(m_link->Targets().items.size(), 2u);
    EXPECT_EQ(m_link->Targets().selection, 1);
    EXPECT_EQ(Copy()->GetLinkPage(), second);
    EXPECT_STREQ(m_link->URL(), second->GetName());
    // Page targets keep their list order and are not sorted, unlike the link texts of the other
    // types.
    EXPECT_FALSE(m_link->TargetsSorted());
    // Picking the other page makes it the target and turns the link on.
    m_link->ChooseTarget(0);
    EXPECT_EQ(Copy()->GetLinkPage(), first);
    EXPECT_NE(Copy()->GetLinkFlags() & CQELObject::kLinkOn, 0u);
    EXPECT_TRUE(m_sheet->IsModified());

    // A target that is not in the list (the master page): no target, not
    // whatever no entry holds.
    a->SetLinkPage(GetScene(0));
    Open(a);
    m_link->Show();
    EXPECT_EQ(m_link->Targets().selection, -1);
    EXPECT_EQ(Copy()->GetLinkPage(), nullptr);
    // No target at all: the first page.
    a->SetLinkPage(nullptr);
    // A missing target and an unlisted one end differently: null falls back to the first page,
    // while the master page above leaves the copy with no page and no selection.
    Open(a);
    m_link->Show();
    EXPECT_EQ(m_link->Targets().selection, 0);
    EXPECT_EQ(Copy()->GetLinkPage(), first);
}

TEST_F(ObjectPagesTest, OtherLinksListTheirTextThenTheHistory) {
    // Added before the page is shown, since showing it is what fills the list.
    CQELAnchor::AddToURLHistory("one.org", "", 0);
    CQELAnchor::AddToURLHistory("two.org", "", 0);
    CQELObject* a = Box("a");
    a->SetLinkKind(kLinkWeb);
    a->SetLink("mine.org");
    Open(a);
    m_link->Show();
    std::vector<std::string> texts;
    for (const LinkComboItem& item : m_link->Targets().items)
        texts.emplace_back(item.text.GetString());
    EXPECT_EQ(texts, (std::vector<std::string>{"mine.org", "one.org", "two.org"}));
    EXPECT_TRUE(m_link->TargetsSorted());
    // The index counts through the items as listed above, the object's own text first, so 2 is
    // "two.org".
    m_link->ChooseTarget(2);
    EXPECT_STREQ(Copy()->GetLink(), "two.org");
}

TEST_F(ObjectPagesTest, TheEnablingFollowsThePopUpBoxAndTheType) {
    struct Case {
        int type;
        bool popup;
        bool usable, pageInWork, test;
    };
    // The pop-up box outranks the type: with it on, all three are off. Without it the link is
    // usable, the page-in-work box goes with page links, and the test button goes with the others,
    // even with an untyped link.
    const Case cases[] = {
        {kLinkWeb, false, true, false, true},   {kLinkPage, false, true, true, false},
        {kLinkNone, false, true, false, true},  {kLinkWeb, true, false, false, false},
        {kLinkPage, true, false, false, false},
    };
    CQELObject* a = Box("a");
    for (const Case& c : cases) {
        // Type and box packed into one number, so that a failure names its row.
        SCOPED_TRACE(c.type * 10 + c.popup);
        a->SetLinkKind(c.type);
        a->SetLinkFlags(c.popup ? CQELObject::kLinkPopup : 0);
        Open(a);
        m_link->Show();
        const LinkEnabling enabling = m_link->Enabling();
        EXPECT_EQ(enabling.usable, c.usable);
        EXPECT_EQ(enabling.pageInWork, c.pageInWork);
        EXPECT_EQ(enabling.test, c.test);
    }
    // The pop-up box turned on by its click turns the rest off.
    a->SetLinkKind(kLinkWeb);
    // The last row left the pop-up flag on, and the click below has to turn it on from off.
    a->SetLinkFlags(0);
    Open(a);
    m_link->Show();
    m_link->Toggle(kIdAnchorPopup);
    EXPECT_FALSE(m_link->Enabling().usable);
    EXPECT_NE(Copy()->GetLinkFlags() & CQELObject::kLinkPopup, 0u);
}

TEST_F(ObjectPagesTest, TypingWritesTheCopyAndTheSwitchesFollowTheText) {
    struct Case {
        const char* typed;
        bool linkOn;
    };
    const Case cases[] = {
        {"example.org", true}, {"   ", false}, {"www.", false},
        {" www. ", false},     {"", false},    {" a ", true},
    };
    CQELObject* a = Box("a");
    a->SetLinkKind(kLinkWeb);
    Open(a);
    m_link->Show();
    // The page is opened once, so the rows type over one another in the same copy, as a user
    // would.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        m_link->TypeTarget(c.typed);
        // The text is kept as typed, blanks and all.
        EXPECT_STREQ(Copy()->GetLink() ? Copy()->GetLink() : "", c.typed);
        EXPECT_EQ((Copy()->GetLinkFlags() & CQELObject::kLinkOn) != 0, c.linkOn);
        EXPECT_EQ(m_link->Ticked(kIdAnchorOn), c.linkOn);
    }
    EXPECT_TRUE(m_sheet->IsModified());
    m_link->TypeTitle("Home");
    EXPECT_STREQ(Copy()->GetLinkTitle(), "Home");
    EXPECT_TRUE(Copy()->IsLinkTitleOn());
    // Emptying the title turns its switch off again, just as typing one turned it on.
    m_link->TypeTitle("");
    EXPECT_FALSE(Copy()->IsLinkTitleOn());
    m_link->TypeKey("h");
    m_link->TypeCode("rel=\"next\"");
    EXPECT_STREQ(Copy()->GetAccessKey(), "h");
    EXPECT_STREQ(Copy()->GetLinkAttributes(), "rel=\"next\"");
    // Switches: each its flag, the list box the sheet's flag.
    for (const auto& [id, flag] : {std::pair{kIdAnchorNewWindow, CQELObject::kLinkNewWindow},
                                   std::pair{kIdAnchorPageInWork, CQELObject::kLinkOption8}}) {
        // Compared with its own state before the click, so the check holds whichever way the flag
        // started.
        const DWORD before = Copy()->GetLinkFlags() & flag;
        m_link->Toggle(id);
        EXPECT_NE(Copy()->GetLinkFlags() & flag, before) << id;
    }
    // This box belongs to the sheet and not to the link, so its state is read there and not from
    // the copy's flags.
    const BOOL adds = m_sheet->AddsURLsToHistory();
    m_link->Toggle(kIdAnchorAddURLs);
    EXPECT_NE(m_sheet->AddsURLsToHistory(), adds);
    EXPECT_EQ(a->GetLinkFlags(), 0u) << "nothing reaches the object before the apply";
}

TEST_F(ObjectPagesTest, AChosenFileMakesAFileLinkThatIsOn) {
    CQELObject* a = Box("a");
    Open(a);
    m_link->Show();
    // One call does three things: it sets the file type, stores the path and turns the link on,
    // though the object started without a link.
    m_link->ChooseFile("/tmp/site/page.htm");
    EXPECT_EQ(m_link->LinkType(), kLinkFile);
    EXPECT_EQ(Copy()->GetLinkKind(), kLinkFile);
    EXPECT_STREQ(Copy()->GetLink(), "/tmp/site/page.htm");
    EXPECT_NE(Copy()->GetLinkFlags() & CQELObject::kLinkOn, 0u);
    // A type picked from the list.
    // Every type has its entry in the type list; a picked one is the
    // copy's type.
    const std::vector<LinkComboItem>& types = m_link->Types().items;
    // Counts through the type constants, so it relies on them being consecutive from kLinkNone to
    // kLinkFile. The entry is found by its data and not by its position, which leaves the order of
    // the list free.
    for (int type = kLinkNone; type <= kLinkFile; ++type) {
        SCOPED_TRACE(type);
        int index = -1;
        for (size_t i = 0; i < types.size(); ++i)
            if (types[i].data == type)
                index = int(i);
        // Stops the test here, so that -1 for a missing entry is not passed on as an index.
        ASSERT_GE(index, 0);
        m_link->ChooseType(index);
        EXPECT_EQ(Copy()->GetLinkKind(), type);
        EXPECT_EQ(m_link->LinkType(), type);
    }
}

TEST_F(ObjectPagesTest, TheObjectListSkipsTheDeletedAndTheMembersOfDeletedGroups) {
    CQELObject* kept = Box("kept");
    CQELObject* gone = Box("gone");
    CQELObject* first = Box("first");
    CQELObject* second = Box("second");
    auto* group = new CQELGroup();
    auto* owner = new CQELObject();
    owner->SetGeometry(group);
    owner->SetName("owner");
    GetCurrentScene()->AddObject(owner);
    // The two members were added to the scene before they joined the group, so they have places of
    // their own in the object list, ahead of the owner.
    group->AddMember(first, true);
    group->AddMember(second, true);
    group->RecalcBounds();
    // Marked before the sheet opens, so it must be missing from the very first list.
    gone->SetDeleted(1);
    Open(kept);
    EXPECT_EQ(ObjectNames(),
              (std::vector<std::string>{kNoEditedObjectEntry, "kept", "first", "second", "owner"}));
    EXPECT_TRUE(m_components->Enabled());
    // Index 0 is the entry for no object, so the first real object stands at 1.
    EXPECT_EQ(m_components->ObjectSelection(), 1);
    // The group's owner alone is marked here. Its two members carry no mark of their own and still
    // have to leave the list with it.
    owner->SetDeleted(1);
    m_components->Refresh();
    EXPECT_EQ(ObjectNames(), (std::vector<std::string>{kNoEditedObjectEntry, "kept"}));
}

TEST_F(ObjectPagesTest, ComponentsAreChosenByNameAndElementZeroIsNone) {
    CQELObject* a = Box("a");
    CQELObject* b = Box("b");
    Open(a);
    EXPECT_STREQ(m_components->GeometryType(), a->GetGeometry()->GetTypeName());
    const int bGeometry = EntryOf(ObjectComponentKind::kGeometry, b->GetGeometry()->GetName());
    // Both misses are caught at once: -1 means the name was not found, and 0 would be the entry
    // for none.
    ASSERT_GT(bGeometry, 0);
    EXPECT_EQ(m_components->List(ObjectComponentKind::kGeometry).selection,
              EntryOf(ObjectComponentKind::kGeometry, a->GetGeometry()->GetName()));
    m_components->ChooseComponent(kIdComponentsGeometry, bGeometry);
    EXPECT_EQ(Copy()->GetGeometry(), b->GetGeometry());
    EXPECT_TRUE(m_sheet->IsModified());
    EXPECT_NE(a->GetGeometry(), b->GetGeometry()) << "the object waits for the apply";
    // The entry for none finds nothing.
    m_components->ChooseComponent(kIdComponentsGeometry, 0);
    EXPECT_EQ(Copy()->GetGeometry(), nullptr);
    // Without a geometry the type field shows four blanks, not an empty string.
    EXPECT_STREQ(m_components->GeometryType(), "    ");
    // A geometry named like the registry's element 0 is no geometry.
    CQELGeometry* zero = CQELGeometry::GetAt(0);
    ASSERT_NE(zero, nullptr);
    // The page would not offer this entry itself, so the test writes it into the list. The choice
    // is looked up by name, and this name does match a registered geometry, which makes it the
    // case where the lookup must still answer none.
    auto& list =
        const_cast<ObjectComponentList&>(m_components->List(ObjectComponentKind::kGeometry));
    list.entries.emplace_back(zero->GetName());
    // The entry was appended, so its index is the size less one.
    m_components->ChooseComponent(kIdComponentsGeometry, int(list.entries.size()) - 1);
    EXPECT_EQ(Copy()->GetGeometry(), nullptr);
    // No geometry is a valid choice to apply: the object ends up without one and does not keep its
    // old one.
    m_sheet->ApplyToObject();
    EXPECT_EQ(a->GetGeometry(), nullptr);
}

TEST_F(ObjectPagesTest, CopyOptionAndUniqueBoxesWriteTheWordAfterTheTip) {
    CQELObject* a = Box("a");
    // The low part of the word is the copy option, here 1. The two unique boxes read their bits
    // the other way round: a set bit means unticked. With 0x200 set and 0x100 clear, the
    // per-object box is off and the per-page box is on.
    a->SetImageNamingFlags(0x200 | 1);
    m_document->SetFlags(m_document->GetFlags() | kFlagUniqueImagesTip);
    Open(a);
    EXPECT_EQ(m_components->CopyOption(), 1);
    EXPECT_TRUE(m_components->Ticked(kIdComponentsUniquePerPage));
    EXPECT_FALSE(m_components->Ticked(kIdComponentsUniquePerObject));
    // Changing the option from 1 to 3 must leave the 0x200 next to it alone.
    m_components->ChooseCopyOption(3);
    EXPECT_EQ(Copy()->GetImageNamingFlags(), DWORD(0x200 | 3));
    EXPECT_TRUE(m_sheet->IsModified());
    struct Case {
        int id;
        DWORD word;
    };
    // Each click flips one bit, starting from 0x200 with option 3. Per page sets 0x100, per object
    // clears 0x200, and per page again clears 0x100, which leaves the bare option 3.
    const Case cases[] = {
        {kIdComponentsUniquePerPage, 0x100 | 0x200 | 3},
        {kIdComponentsUniquePerObject, 0x100 | 3},
        {kIdComponentsUniquePerPage, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Counted anew for each row because the recorded questions add up over the test.
        const size_t asked = Asked().size();
        m_components->ToggleUnique(c.id);
        EXPECT_EQ(Copy()->GetImageNamingFlags(), c.word);
        // No answer is queued, yet the word has changed: the tip informs and does not hold the
        // click back.
        ASSERT_EQ(Asked().size(), asked + 1) << "the tip comes first while it is on";
    }
    EXPECT_EQ(a->GetImageNamingFlags(), DWORD(0x200 | 1));
    // With the tip off, no tip.
    m_document->SetFlags(m_document->GetFlags() & ~kFlagUniqueImagesTip);
    const size_t asked = Asked().size();
    m_components->ToggleUnique(kIdComponentsUniquePerObject);
    EXPECT_EQ(Asked().size(), asked);
    m_sheet->ApplyToObject();
    // The click without a tip set 0x200 again on top of option 3, and the apply carries the whole
    // word to the object in one go.
    EXPECT_EQ(a->GetImageNamingFlags(), DWORD(0x200 | 3));
}

TEST_F(ObjectPagesTest, ASwitchAsksOnlyWithPendingEditsAndNoObjectEditsTheCopy) {
    // In the object list a is entry 1 and b is entry 2, after the entry for no object at 0.
    CQELObject* a = Box("a");
    CQELObject* b = Box("b");
    Open(a);
    // No edit yet: the switch asks nothing.
    m_components->ChooseObject(2);
    EXPECT_EQ(m_sheet->Current(), b);
    EXPECT_TRUE(Asked().empty());
    // A Link edit is pending: asked, and OK applies it to b first.
    m_link->Show();
    m_link->TypeTitle("for b");
    // Has to be queued before the choice, because the question is asked and answered inside
    // ChooseObject.
    m_ui->QueueAnswer(IDOK);
    m_components->ChooseObject(1);
    // The whole list is compared, so this also shows that just one question has been asked since
    // the test began.
    ASSERT_EQ(Asked(), (std::vector<std::string>{kConfirmObjectChanges}));
    EXPECT_STREQ(b->GetLinkTitle(), "for b");
    EXPECT_EQ(m_sheet->Current(), a);
    EXPECT_FALSE(m_sheet->IsModified());
    // Cancel drops the pending name; "[no object]" edits the copy itself
    // and the page is off.
    m_components->TypeName("renamed");
    // Cancel refuses the edits and not the switch: the new name is dropped, and the sheet still
    // moves on to the chosen entry.
    m_ui->QueueAnswer(IDCANCEL);
    m_components->ChooseObject(0);
    EXPECT_STREQ(a->GetName(), "a");
    EXPECT_TRUE(m_sheet->EditsTheCopyItself());
    EXPECT_FALSE(m_components->Enabled());
    EXPECT_EQ(m_components->ObjectSelection(), 0);
}

TEST_F(ObjectPagesTest, ATypedNameReachesTheBufferUpToItsLimitAndIsAppliedAsTheName) {
    CQELObject* a = Box("a");
    Open(a);
    // Exactly as long as the limit, so it must pass whole. The next name is three characters
    // longer and has to lose just those three.
    const std::string limit(CObjectSheet::kNameLimit, 'n');
    m_components->TypeName(limit.c_str());
    EXPECT_EQ(std::string(m_sheet->Name().GetString()), limit);
    m_components->TypeName((limit + "xyz").c_str());
    EXPECT_EQ(std::string(m_sheet->Name().GetString()), limit);
    // The typed name waits in the sheet's buffer, and the object keeps its old name until the
    // apply.
    EXPECT_STREQ(a->GetName(), "a");
    m_sheet->ApplyToObject();
    EXPECT_EQ(std::string(a->GetName()), limit);
}

TEST_F(ObjectPagesTest, TheCloseBoxWritesNeitherTheEditsNorThePage) {
    CQELObject* a = Box("a");
    struct Case {
        SheetClosing closing;
        int activePage;
        int storedTab;
        bool applied;
    };
    // Keeping the edits and remembering the page are separate decisions. Cancel drops the edits
    // but stores page 2, OK applies them and stores page 3, and the close box does neither, so the
    // stored page stays 0.
    const Case cases[] = {
        {SheetClosing::kCloseBox, 2, 0, false},
        {SheetClosing::kCancel, 2, 2, false},
        {SheetClosing::kOk, 3, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.closing));
        // The setting and the link outlive a row, so both are reset first. The 0 also differs from
        // the pages 2 and 3 used below, so a write would show.
        WriteAppNumber(kSettingObjDlgTab, 0);
        a->SetLink("");
        Open(a);
        // Written straight into the copy, since the test is about the closing and not about how a
        // page makes its edits.
        Copy()->SetLink("edited.org");
        m_sheet->Close(c.closing, c.activePage);
        EXPECT_EQ(ReadAppNumber(kSettingObjDlgTab), c.storedTab);
        EXPECT_EQ(std::string(a->GetLink() ? a->GetLink() : ""), c.applied ? "edited.org" : "");
    }
}

TEST(ObjectBarLayoutTest, ARowEndsAfterEveryMultipleOfTheColumns) {
    struct Case {
        int columns;
        int buttons;
        std::vector<bool> ends;
    };
    // An entry is true where the button's number, counted from 1, is a multiple of the columns.
    // With 2 columns and 5 buttons, rows end after the 2nd and 4th. The last button gets no mark
    // of its own: the 5th has none here, while with 1 column the 3rd of 3 does. More columns than
    // buttons gives no row end.
    const Case cases[] = {
        {CObjectBarLayout::kDefaultColumns, 5, {false, true, false, true, false}},
        {1, 3, {true, true, true}},
        {3, 7, {false, false, true, false, false, true, false}},
        {4, 2, {false, false}},
        // No columns: one row, and no division by nothing.
        {0, 3, {false, false, false}},
        {-2, 2, {false, false}},
        {2, 0, {}},
    };
    for (const Case& c : cases) {
        // Columns and buttons in one number: the row with 3 columns and 7 buttons shows as 307.
        SCOPED_TRACE(c.columns * 100 + c.buttons);
        CObjectBarLayout layout;
        // Checked before a count is set, so this is what a new layout starts with.
        EXPECT_EQ(layout.Columns(), 2);
        layout.SetColumns(c.columns);
        EXPECT_EQ(layout.RowEnds(c.buttons), c.ends);
    }
}

} // namespace
