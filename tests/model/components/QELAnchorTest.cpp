/*
 * Checks link targets that register themselves in a dense static list when constructed. Tests
 * build them with new, reach them again through GetAt and GetCount, and expect an empty list at
 * the start. Page names come through a static hook, which a test installs before it constructs a
 * page target, because the constructor asks for the name. The last tests feed hand-built bytes to
 * SerializeList: version 221 data is read past without creating targets, version 220 has none, and
 * damaged data ends in an exception.
 */
#include "model/components/QELAnchor.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/Exceptions.h"
#include "support/ModelTestSupport.h"
#include "support/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

// Stand-ins for pages: the hook below is the only thing that looks at them.
char g_pageStorage[2];
// Two elements of one array give two distinct, non-null addresses. They are fit for comparison
// alone: calling a scene method through them would treat a single byte as a whole object.
CQELScene* const kHomePage = reinterpret_cast<CQELScene*>(&g_pageStorage[0]);
CQELScene* const kNewsPage = reinterpret_cast<CQELScene*>(&g_pageStorage[1]);

// Returns null for an unknown page, null included, so a target built without a page ends up
// without a name.
const char* TestPageName(const CQELScene* page) {
    if (page == kHomePage)
        return "Home";
    if (page == kNewsPage)
        return "News";
    return nullptr;
}

class AnchorTest : public ModelTest {
protected:
    void TearDown() override {
        // The hook is static and would outlive the test, so it is taken out here before the base
        // class cleans up.
        CQELAnchor::InstallPageNameOf(nullptr);
        ModelTest::TearDown();
    }
};

// Placed right behind a section's data. Reading it back intact proves that the reader stopped at
// exactly the right byte.
constexpr int32_t kSentinel = 0x51E7C0DE;

} // namespace

TEST_F(AnchorTest, NewTargetIsAPlainTargetWithTheWwwAddress) {
    auto* anchor = new CQELAnchor;
    EXPECT_EQ(anchor->GetKind(), CQELAnchor::kPlainTarget);
    EXPECT_STREQ(anchor->GetURL(), "www.");
    EXPECT_EQ(anchor->GetText(), nullptr);
    EXPECT_EQ(anchor->GetPage(), nullptr);
    EXPECT_EQ(anchor->GetPageName(), nullptr);
    EXPECT_EQ(anchor->GetTypeWord(), 0x200u);
    EXPECT_TRUE(anchor->IsKindOf(RUNTIME_CLASS(CQELMain)));
    // Construction alone registers the target: nothing here adds it to the list, yet it is found
    // at position 0.
    EXPECT_EQ(CQELAnchor::GetAt(0), anchor);
    EXPECT_EQ(CQELAnchor::GetCount(), 1);
}

TEST_F(AnchorTest, PageTargetTakesThePageAndACopyOfItsName) {
    CQELAnchor::InstallPageNameOf(&TestPageName);
    auto* anchor = new CQELAnchor(kHomePage);
    EXPECT_EQ(anchor->GetKind(), CQELAnchor::kPageTarget);
    EXPECT_EQ(anchor->GetPage(), kHomePage);
    EXPECT_STREQ(anchor->GetText(), "Home");
    EXPECT_STREQ(anchor->GetPageName(), "Home");
    EXPECT_STREQ(anchor->GetURL(), "www.");
}

TEST_F(AnchorTest, PageTargetWithoutThePageModelHasNoName) {
    CQELAnchor::InstallPageNameOf(nullptr);
    auto* anchor = new CQELAnchor(kHomePage);
    EXPECT_EQ(anchor->GetPage(), kHomePage);
    // Without a hook the page pointer is still stored; just the text, which the hook would have
    // supplied, stays null.
    EXPECT_EQ(anchor->GetText(), nullptr);
    EXPECT_EQ(anchor->GetPageName(), nullptr);
    auto* withoutPage = new CQELAnchor(nullptr);
    EXPECT_EQ(withoutPage->GetPageName(), nullptr);
}

TEST_F(AnchorTest, OnlyPageTargetsReportTheirPage) {
    CQELAnchor::InstallPageNameOf(&TestPageName);
    auto* anchor = new CQELAnchor(kHomePage);
    // Changing the kind hides the page but does not drop it. The copy test below relies on this,
    // since a page copied into a plain target shows up once the kind is switched.
    anchor->SetKind(CQELAnchor::kExternalTarget);
    EXPECT_EQ(anchor->GetPage(), nullptr);
    EXPECT_EQ(anchor->GetPageName(), nullptr);
}

TEST_F(AnchorTest, NullTextAndAddressLeaveNone) {
    auto* anchor = new CQELAnchor;
    anchor->SetText("Contact");
    anchor->SetURL("mailto:someone@example.com");
    EXPECT_STREQ(anchor->GetText(), "Contact");
    EXPECT_STREQ(anchor->GetURL(), "mailto:someone@example.com");
    anchor->SetText(nullptr);
    anchor->SetURL(nullptr);
    EXPECT_EQ(anchor->GetText(), nullptr);
    EXPECT_EQ(anchor->GetURL(), nullptr);
}

TEST_F(AnchorTest, CopyTakesAddressPageAndTextButNotTheKind) {
    CQELAnchor::InstallPageNameOf(&TestPageName);
    auto* source = new CQELAnchor(kNewsPage);
    source->SetURL("http://news.example/");
    auto* target = new CQELAnchor;
    target->Copy(*source);
    // The page came across but the kind stayed plain, so GetPage would still give null here.
    // Switching the kind below makes the copied page visible.
    EXPECT_EQ(target->GetKind(), CQELAnchor::kPlainTarget);
    EXPECT_STREQ(target->GetURL(), "http://news.example/");
    EXPECT_STREQ(target->GetText(), "News");
    target->SetKind(CQELAnchor::kPageTarget);
    EXPECT_EQ(target->GetPage(), kNewsPage);

    // The target now holds an address and a text. Copying a source that has neither must replace
    // both with null, not keep the old values.
    auto* empty = new CQELAnchor;
    empty->SetURL(nullptr);
    target->Copy(*empty);
    EXPECT_EQ(target->GetURL(), nullptr);
    EXPECT_EQ(target->GetText(), nullptr);
}

TEST_F(AnchorTest, DeletionMovesLaterTargetsDownAndRenumbersThem) {
    std::vector<CQELAnchor*> anchors;
    for (int i = 0; i < 5; ++i)
        anchors.push_back(new CQELAnchor);
    // With five targets at 0 to 4, removing number 2 moves number 3 to position 2 and number 4 to
    // position 3. The stored index of a moved target has to follow, or it would no longer match
    // GetAt.
    delete anchors[2];
    ASSERT_EQ(CQELAnchor::GetCount(), 4);
    EXPECT_EQ(CQELAnchor::GetAt(1), anchors[1]);
    EXPECT_EQ(CQELAnchor::GetAt(2), anchors[3]);
    EXPECT_EQ(CQELAnchor::GetAt(3), anchors[4]);
    EXPECT_EQ(anchors[3]->GetRegistryIndex(), 2);
    EXPECT_EQ(anchors[4]->GetRegistryIndex(), 3);
    // Position 4 was valid before the deletion and is now one past the end. Lookups out of range,
    // negative ones included, give null.
    EXPECT_EQ(CQELAnchor::GetAt(4), nullptr);
    EXPECT_EQ(CQELAnchor::GetAt(-1), nullptr);

    // The next target goes to the end of the dense list.
    auto* added = new CQELAnchor;
    EXPECT_EQ(added->GetRegistryIndex(), 4);
    EXPECT_EQ(CQELAnchor::GetAt(4), added);
}

TEST_F(AnchorTest, ProjectResetDeletesEveryTarget) {
    for (int i = 0; i < 3; ++i)
        new CQELAnchor;
    // The reset goes through the base class, yet it empties the target list as well, and numbering
    // restarts at 0.
    CQELMain::ResetProject(1);
    EXPECT_EQ(CQELAnchor::GetCount(), 0);
    EXPECT_EQ(CQELAnchor::GetAt(0), nullptr);
    auto* first = new CQELAnchor;
    EXPECT_EQ(first->GetRegistryIndex(), 0);
}

TEST_F(AnchorTest, WritingStoresAnEmptySection) {
    CMemFile file;
    {
        CArchive archive(&file, CArchive::store);
        new CQELAnchor; // targets are never stored
        // One target is registered at this point, so the zero count in the output cannot come from
        // an empty list. A return value of 0 means success.
        EXPECT_EQ(CQELAnchor::SerializeList(archive, TRUE, 230, 0), 0);
        // CArchive buffers what it stores, so the archive is closed before the file's bytes are
        // compared.
        archive.Close();
    }
    EXPECT_EQ(file.Data(), (std::vector<BYTE>{0, 0, 0, 0}));
}

TEST_F(AnchorTest, Version221SectionIsSkippedWithoutCreatingTargets) {
    RecordBytes section;
    // The count 2 is followed by two strings for each entry, four in total. One of them is empty,
    // which checks that a zero length is stepped over like any other.
    section.Int32(2)
        .LengthText("anchor one")
        .LengthText("http://one.example/")
        .LengthText("")
        .LengthText("www.");
    section.Int32(kSentinel);
    CMemFile file(section.Bytes().data(), UINT(section.Bytes().size()));
    CArchive archive(&file, CArchive::load);
    // The entries are read and dropped: the position moves past the four strings, while the target
    // list stays empty.
    EXPECT_EQ(CQELAnchor::SerializeList(archive, FALSE, 221, 0), 0);
    int32_t next = 0;
    archive >> next;
    EXPECT_EQ(next, kSentinel);
    EXPECT_EQ(CQELAnchor::GetCount(), 0);
}

TEST_F(AnchorTest, Version220HasNoSectionData) {
    RecordBytes section;
    section.Int32(kSentinel);
    CMemFile file(section.Bytes().data(), UINT(section.Bytes().size()));
    CArchive archive(&file, CArchive::load);
    // Nothing may be consumed for this version. If a count were read here, the sentinel itself
    // would be taken for it.
    EXPECT_EQ(CQELAnchor::SerializeList(archive, FALSE, 220, 0), 0);
    int32_t next = 0;
    archive >> next;
    EXPECT_EQ(next, kSentinel);
}

TEST_F(AnchorTest, DamagedSectionIsRefusedAsTheEndOfTheFile) {
    struct Case {
        const char* name;
        RecordBytes bytes;
    };
    std::vector<Case> cases;
    // The count promises over two billion entries, but a single one-letter string follows, so the
    // reader runs out of data.
    cases.push_back({"count far beyond the data", RecordBytes().Int32(0x7FFFFFFF).LengthText("a")});
    // Two well-formed strings follow the count, so the refusal must come from the negative count
    // and not from missing data.
    cases.push_back({"negative count", RecordBytes().Int32(-1).LengthText("a").LengthText("b")});
    // The length claims 1000 bytes while four are left.
    cases.push_back({"length beyond the data", RecordBytes().Int32(1).Int32(1000).Int32(0)});
    cases.push_back({"negative length", RecordBytes().Int32(1).Int32(-4).Int32(0)});
    // The first string is complete; the second announces two bytes and the data ends right there.
    cases.push_back({"second string cut short", RecordBytes().Int32(1).LengthText("abc").Int32(2)});
    cases.push_back({"count missing", RecordBytes()});
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CMemFile file(test.bytes.Bytes().data(), UINT(test.bytes.Bytes().size()));
        CArchive archive(&file, CArchive::load);
        try {
            CQELAnchor::SerializeList(archive, FALSE, 221, 0);
            // Reached when the damaged section was accepted. An exception of another type is not
            // caught here and fails the test on its own.
            ADD_FAILURE() << "no exception";
        } catch (const CArchiveException& error) {
            EXPECT_EQ(error.m_cause, CArchiveException::endOfFile);
        }
        EXPECT_EQ(CQELAnchor::GetCount(), 0);
    }
}
