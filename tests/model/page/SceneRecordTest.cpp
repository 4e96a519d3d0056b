/*
 * Pins how page records and whole page sections are read and written, by comparing bytes and page
 * state with records that BuildRecord lays out by hand. A typical test builds bytes from a
 * StoredPage, reads them into a page, writes the page again and compares the result with a record
 * built from ExpectedAfterReading. Section tests go through SerializeSceneList and put a sentinel
 * behind the section to see where reading stopped. Pages, objects, images, append offsets and
 * hooks live in global tables, so creation order decides each index, and cases that need a fresh
 * start reset the model first.
 */
#include "model/page/SceneRecord.h"
#include "imaging/Image.h"
#include "model/components/QELAnchor.h"
#include "model/core/ProjectFormat.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/page/SceneRecordBytes.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/Exceptions.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace scene_fixture;

// The values a new page (storage index 1, "index") holds after reading a
// record of version v that stores `p`, as a version-225 record would hold
// them: rows the file lacks keep the constructor's values.
StoredPage ExpectedAfterReading(const StoredPage& p, int v, const CQELScene& page) {
    // Starts from the stored values and overrides only what reading changes or the file lacks, so
    // a row not mentioned below is expected back unchanged. A new gate in BuildRecord needs its
    // default here as well.
    StoredPage e = p;
    // The writer stores the page's own storage index, so the 4 in the default StoredPage comes
    // back as 1 for the first page after the scratch page.
    e.savedIndex = page.GetStorageIndex();
    e.targetPage = 0; // until FixSceneRefreshTargets
    // The anchor index also comes from the live page; the stored 9 does not survive a round trip.
    e.anchorIndex = page.GetAnchor()->GetRegistryIndex();
    if (v < 109)
        e.name = p.name.substr(0, 10);
    // Before the target kind had its own row it was derived from the refresh word, bit 0x2 winning
    // over bit 0x1. The default word 0x4 has neither bit, so the stored kind 3, which such a
    // record does not hold, is expected as 0.
    if (v < 210)
        e.targetKind = (p.refreshWord & 0x2) ? 2 : (p.refreshWord & 0x1) ? 1 : 0;
    // A derived kind other than 0 also sets bit 0x4: word 0x1 becomes 0x5, while word 0x0 stays as
    // it is.
    if (v < 210 && e.targetKind != 0)
        e.refreshWord |= 0x4;
    // Missing texts do not share one default: the description is expected as null but the keywords
    // as an empty string. The two are kept apart here because Counted receives a different
    // argument for each.
    if (v < 16) {
        e.title = "index";
        e.description = nullptr;
        e.keywords = "";
    }
    if (v < 112) {
        e.metaName = nullptr;
        e.copyright = "";
    }
    if (v < 114) {
        e.metaContent = nullptr;
        e.enterTransition = 0;
        e.exitTransition = 0;
    }
    // The old block has one colour and no gradient list, so it becomes two entries of the same
    // colour at x 0 and 40. Red goes into the lowest byte: 0x12, 0x34, 0x56 give 0x563412. Only
    // the low byte of the kind word counts, so 0x7702 gives kind 2.
    if (v < 199) {
        const BYTE* rgb = p.oldBackground;
        const uint32_t colour = rgb[0] | rgb[1] << 8 | rgb[2] << 16;
        e.gradients = {{colour, 0, 0}, {colour, 40, 0}};
        e.backgroundKind = p.oldKindWord & 0xFF;
        e.spare = 0;
        e.tiling = 0;
    }
    const BYTE blue[3] = {0, 0, 0xFF};
    const BYTE purple[3] = {0x80, 0, 0x80};
    const BYTE red[3] = {0xFF, 0, 0};
    if (v < 107) {
        std::memcpy(e.link, blue, 3);
        std::memcpy(e.visited, purple, 3);
    }
    // The active colour arrived later than the other two: a record of versions 107 to 111 has its
    // own link and visited colours but still gets red here.
    if (v < 112)
        std::memcpy(e.active, red, 3);
    if (v < 211)
        e.linkStyle = 0;
    // Unlike the other gates this one is not about missing rows: BuildRecord writes the music rows
    // at every version. Below 13 the switch and the four numbers must be consumed but come back as
    // 0, while the file name is kept.
    if (v < 13) {
        e.musicOn = 0;
        for (int32_t& value : e.music)
            value = 0;
    }
    if (v < 110)
        e.animationA = 40;
    if (v < 206)
        e.framesPerSecond = 30;
    // Without a stored order position the page keeps its storage index as its position, so old
    // files show their pages in file order.
    if (v < 207) {
        e.animationB = 1500;
        e.animationC = 0;
        e.hover = 0xFF;
        e.master = 0;
        e.orderPosition = page.GetStorageIndex();
    }
    // A stored reference of 0 takes no slot: {7, 0, 9, 12} is written back as {7, 9, 12}, and the
    // used count in the record falls from 5 to 4. The slot count row stays at 60.
    std::vector<int32_t> listed;
    for (int32_t object : p.objects)
        if (object != 0)
            listed.push_back(object);
    e.objects = listed;
    if (v < 115)
        e.scrollObject = 0;
    if (v < 191) {
        e.pageFlags = 0xC0010;
        e.password = "";
        e.failLink = "";
    }
    // Version 191 is a gap: the HTML extension is stored from 120 to 190 and again from 192, so a
    // 191 record falls back to the default although older ones do not.
    if (v < 120 || (v >= 191 && v < 192))
        e.htmlExtension = ".html";
    if (v < 209)
        e.svgExtension = ".svg";
    if (v < 225) {
        e.extraA = -1;
        e.extraB = 0;
    }
    // Extra bytes are skipped on reading and not kept, so the rewritten record ends with a count
    // of 0.
    e.extraBytes.clear();
    return e;
}

// Where two byte strings first differ, for readable failures.
std::string FirstDifference(const Bytes& actual, const Bytes& expected) {
    // The scan stops at the end of the shorter string. If 3 bytes are a prefix of 5 expected ones,
    // the result is "differ at byte 3 of 3 (expected 5)".
    size_t i = 0;
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i])
        ++i;
    if (i == actual.size() && i == expected.size())
        return "equal";
    return "differ at byte " + std::to_string(i) + " of " + std::to_string(actual.size()) +
           " (expected " + std::to_string(expected.size()) + ")";
}

// Writes one bare record, without section marker or count, so the result compares directly with
// BuildRecord.
Bytes WritePage(CQELScene& page, int version) {
    CMemFile file;
    {
        // The archive buffers what it is given, so it has to be closed before the file's bytes are
        // taken below.
        CArchive archive(&file, CArchive::store);
        EXPECT_EQ(page.Write(archive, version), 0);
        archive.Close();
    }
    return file.Data();
}

// Reads into a page the caller has already made, unlike the fixture's ReadPage, which makes its
// own and reads version 225 only. Callers that pass `left` start it at a value other than 0, so
// that a 0 afterwards shows the whole record was consumed. A test that expects a read failure
// calls Read itself, because this helper expects result 0.
void ReadPage(CQELScene& page, const Bytes& bytes, int version, size_t* left = nullptr) {
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive archive(&file, CArchive::load);
    EXPECT_EQ(page.Read(archive, version), 0);
    if (left)
        *left = size_t(archive.GetBytesLeft());
}

// Stores whatever pages the global table holds at the time; there is no page argument, so a test
// has to set up the table first.
Bytes WriteSection(int version) {
    CMemFile file;
    {
        CArchive archive(&file, CArchive::store);
        EXPECT_EQ(SerializeSceneList(archive, TRUE, version, 0), 0);
        archive.Close();
    }
    return file.Data();
}

constexpr int32_t kSentinel = 0x51E7C0DE;

// Reads a section followed by a sentinel; the sentinel shows where reading
// stopped.
int ReadSection(const Bytes& section, int version, bool* atSentinel = nullptr) {
    // The section is const, so the sentinel is appended to a copy.
    Bytes bytes = section;
    RecordBytes sentinel;
    sentinel.Int32(kSentinel);
    bytes.insert(bytes.end(), sentinel.Bytes().begin(), sentinel.Bytes().end());
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive archive(&file, CArchive::load);
    int result = SerializeSceneList(archive, FALSE, version, 0);
    // Both conditions matter: the value shows that the reader stopped exactly at the section's
    // end, and the empty rest shows that nothing else follows. Calls that expect an error result
    // leave the pointer out, since the position then means nothing.
    if (atSentinel) {
        int32_t value = 0;
        archive >> value;
        *atSentinel = value == kSentinel && archive.GetBytesLeft() == 0;
    }
    return result;
}

// Gives each test thirteen objects and a scratch page at storage index 0. The first page a test
// makes is therefore index 1 and is named "index"; the next is "page2".
class SceneRecordTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // The default object and objects 1 .. 12.
        for (int i = 0; i <= 12; ++i)
            new CQELObject;
        new CQELScene;
    }
    // Hooks are installed globally and would outlive the test that set them, so empty ones replace
    // them before the model is torn down.
    void TearDown() override {
        InstallSceneContentHooks(SceneContentHooks());
        ModelTest::TearDown();
    }

    // Starts at 1 to leave out the scratch page; names come in storage order, not in page order.
    std::vector<std::string> PageNames() const {
        std::vector<std::string> names;
        for (int i = 1; i < CQELScene::GetCount(); ++i)
            names.push_back(CQELScene::GetAt(i)->GetName());
        return names;
    }
};

} // namespace

// ---- The record ----------------------------------------------------------------------

TEST_F(SceneRecordTest, RoundTripAtVersion225KeepsEveryRowAndEndsWithTheExtraTail) {
    // The four stored references include one 0, which is dropped. That leaves three entries, a
    // used count of 4, and object 9 at position 2 instead of 3.
    auto* page = new CQELScene;
    const StoredPage stored;
    ReadPage(*page, BuildRecord(stored, 225), 225);
    EXPECT_STREQ(page->GetName(), "news");
    EXPECT_STREQ(page->GetTitle(), "News title");
    EXPECT_EQ(page->GetUsedCount(), 4);
    int position = 2;
    EXPECT_EQ(page->GetObjectAt(position), CQELObject::GetAt(9));

    const Bytes written = WritePage(*page, 225);
    const Bytes expected = BuildRecord(ExpectedAfterReading(stored, 225, *page), 225);
    EXPECT_EQ(written, expected) << FirstDifference(written, expected);
    // Extra value A, extra value B and a count of 0 close the record.
    RecordBytes tail;
    tail.Int32(5).Int32(6).Int32(0);
    ASSERT_GE(written.size(), 12u);
    EXPECT_EQ(Bytes(written.end() - 12, written.end()), tail.Bytes());

    // A page read from that record writes the same record.
    delete page;
    // The first page is deleted before this one reads, which frees the name "news". On a plain
    // load a name already in use is refused, and the second page would keep its made name.
    auto* again = new CQELScene;
    ReadPage(*again, written, 225);
    Bytes rewritten = WritePage(*again, 225);
    const Bytes expectedAgain = BuildRecord(ExpectedAfterReading(stored, 225, *again), 225);
    EXPECT_EQ(rewritten, expectedAgain) << FirstDifference(rewritten, expectedAgain);
}

// The layouts of versions 224 and 225 differ only in the closing tail of two words and a zero
// count, which accounts for the 12 bytes. The first expectation is therefore taken as read from
// 225 and only laid out as 224.
TEST_F(SceneRecordTest, RoundTripAtVersion224HasNoExtraTailAndStillTheNullImageObject) {
    auto* page = new CQELScene;
    const StoredPage stored;
    ReadPage(*page, BuildRecord(stored, 225), 225);
    const Bytes written = WritePage(*page, 224);
    StoredPage expectedValues = ExpectedAfterReading(stored, 225, *page);
    const Bytes expected = BuildRecord(expectedValues, 224);
    EXPECT_EQ(written, expected) << FirstDifference(written, expected);
    EXPECT_EQ(WritePage(*page, 225).size(), written.size() + 12);

    delete page;
    auto* again = new CQELScene;
    ReadPage(*again, written, 224);
    const Bytes rewritten = WritePage(*again, 224);
    const Bytes expectedAgain = BuildRecord(ExpectedAfterReading(stored, 224, *again), 224);
    EXPECT_EQ(rewritten, expectedAgain) << FirstDifference(rewritten, expectedAgain);
}

TEST_F(SceneRecordTest, OlderRecordsReadEveryGateWithTheDefaultsOfMissingRows) {
    // The list has the versions on both sides of each gate in BuildRecord, such as 101 and 102 or
    // 221 and 222, plus 12 and 13 for the music values. When a gate is added, its two neighbours
    // belong here too.
    const int versions[] = {12,  13,  15,  16,  101, 102, 106, 107, 108, 109, 110, 111,
                            112, 113, 114, 115, 119, 120, 190, 191, 192, 198, 199, 200,
                            201, 205, 206, 207, 208, 209, 210, 211, 221, 222, 224, 225};
    const StoredPage stored;
    for (int version : versions) {
        SCOPED_TRACE(version);
        // SetUp is run again by hand because the reset empties the tables; each version then
        // starts with the same objects, and its page gets index 1 and the name "index" that the
        // expectations rely on.
        CQELMain::ResetModelForTests();
        SetUp();
        auto* page = new CQELScene;
        size_t left = 1;
        ReadPage(*page, BuildRecord(stored, version), version, &left);
        EXPECT_EQ(left, 0u);
        // Whatever version was read, the page is written as 225, the layout with the most scalar
        // rows, so that the default of each missing row shows in the bytes.
        const Bytes written = WritePage(*page, 225);
        const Bytes expected = BuildRecord(ExpectedAfterReading(stored, version, *page), 225);
        EXPECT_EQ(written, expected) << FirstDifference(written, expected);
        // The stored page index is held unresolved until FixSceneRefreshTargets runs. Up to
        // version 101 the record has an archive object in its place, which gives 0.
        EXPECT_EQ(page->GetStoredRefreshTarget(), version >= 102 ? 2 : 0);
    }
}

// Version 209 is the last without a target kind row. Word 0x3 has both bits and shows that 0x2
// wins; word 0x0 shows that bit 0x4 is not added when there is no target kind.
TEST_F(SceneRecordTest, OldRefreshWordGivesTheTargetKindAndTurnsTheRedirectOn) {
    struct Case {
        uint32_t word;
        int32_t kind;
        uint32_t wordAfter;
    };
    for (const Case& c :
         {Case{0x2, 2, 0x6}, Case{0x3, 2, 0x7}, Case{0x1, 1, 0x5}, Case{0x0, 0, 0x0}}) {
        SCOPED_TRACE(c.word);
        auto* page = new CQELScene;
        StoredPage stored;
        stored.refreshWord = c.word;
        ReadPage(*page, BuildRecord(stored, 209), 209);
        EXPECT_EQ(page->GetRefreshTargetKind(), c.kind);
        EXPECT_EQ(page->GetRefreshWord(), c.wordAfter);
        delete page;
    }
}

TEST_F(SceneRecordTest, OldBackgroundBlockGivesBothGradientColoursFromRedGreenBlue) {
    auto* page = new CQELScene;
    StoredPage stored;
    ReadPage(*page, BuildRecord(stored, 198), 198);
    BYTE colour[3] = {};
    page->GetBackgroundColor(colour);
    // Kept blue, green, red.
    EXPECT_EQ(colour[0], 0x56);
    EXPECT_EQ(colour[1], 0x34);
    EXPECT_EQ(colour[2], 0x12);
    // The low byte of the stored kind word 0x7702.
    EXPECT_EQ(page->GetBackgroundKind(), 2);
}

// A stored hover colour of 0 is ambiguous, so bit 0x2 of the link style decides: without it the
// active colour 0x70, 0x80, 0x90 is used, with it 0 stays black. Version 211 is the first to store
// the link style.
TEST_F(SceneRecordTest, HoverColourZeroReadsAsTheActiveColourUnlessHoverIsOn) {
    struct Case {
        uint32_t linkStyle;
        COLORREF hover;
    };
    for (const Case& c : {Case{0x0, RGB(0x70, 0x80, 0x90)}, Case{0x2, 0}}) {
        auto* page = new CQELScene;
        StoredPage stored;
        stored.hover = 0;
        stored.linkStyle = c.linkStyle;
        ReadPage(*page, BuildRecord(stored, 211), 211);
        EXPECT_EQ(page->GetHoverColor(), c.hover) << c.linkStyle;
        delete page;
    }
}

// A reference of 0 and one outside the table are treated differently. From {3, 0, 40, -2} the 0 is
// dropped, while 40 and -2 keep their places as empty slots, since the table ends at 12. That
// leaves three entries and a used count of 4.
TEST_F(SceneRecordTest, StoredReferencesOutsideTheObjectTableTakeEmptySlots) {
    auto* page = new CQELScene;
    StoredPage stored;
    stored.objects = {3, 0, 40, -2};
    stored.scrollObject = 41;
    stored.currentObject = 9;
    ReadPage(*page, BuildRecord(stored, 225), 225);
    EXPECT_EQ(page->GetUsedCount(), 4);
    int position = 1;
    EXPECT_EQ(page->GetObjectAt(position), CQELObject::GetAt(3));
    position = 2;
    EXPECT_EQ(page->GetObjectAt(position), nullptr);
    EXPECT_EQ(page->GetScrollObject(), nullptr);
    // A current object past the list is none.
    EXPECT_EQ(page->GetCurrentObjectIndex(), 0);
}

TEST_F(SceneRecordTest, ObjectReferencesOfAnAppendedProjectMovePastTheOldObjects) {
    // Thirteen objects before the append: stored index i is object i + 12.
    CQELMain::SetAppendOffset(kRegistryObjects, 13);
    // These take indices 13 to 24. Stored 1 becomes 1 + 13 - 1 = 13 and stored 12 becomes 24. The
    // same sum would turn -3 into 9, an object of the open project, so negative references have to
    // be sorted out before the shift.
    for (int i = 0; i < 12; ++i)
        new CQELObject;
    auto* page = new CQELScene;
    StoredPage stored;
    stored.objects = {1, 12, -3};
    stored.scrollObject = 2;
    ReadPage(*page, BuildRecord(stored, 225), 225);
    int position = 1;
    EXPECT_EQ(page->GetObjectAt(position), CQELObject::GetAt(13));
    position = 2;
    EXPECT_EQ(page->GetObjectAt(position), CQELObject::GetAt(24));
    // A negative position names nothing, not an object of the project
    // appended to.
    position = 3;
    EXPECT_EQ(page->GetObjectAt(position), nullptr);
    EXPECT_EQ(page->GetScrollObject(), CQELObject::GetAt(14));
}

// The name is cut to 49 characters and the extension to 11, dot included, yet the reader must
// consume the full stored texts or each later row would be misread; `left` checks that. A stored
// empty SVG extension stays empty and is not replaced by the ".svg" used when the row is missing.
TEST_F(SceneRecordTest, LongNamesAndExtensionsAreCutToTheirFields) {
    auto* page = new CQELScene;
    StoredPage stored;
    stored.name = std::string(130, 'n');
    const std::string longExtension = ".abcdefghijklmnop";
    stored.htmlExtension = longExtension.c_str();
    stored.svgExtension = "";
    size_t left = 1;
    ReadPage(*page, BuildRecord(stored, 225), 225, &left);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(std::string(page->GetName()), std::string(49, 'n'));
    EXPECT_STREQ(page->GetHtmlExtension(), ".abcdefghij");
    EXPECT_STREQ(page->GetSvgExtension(), "");
}

// Two reasons for refusal are tried on the same page: first a name another page has, then one with
// a slash. A refusal is no read failure; ReadPage still expects result 0.
TEST_F(SceneRecordTest, RefusedStoredNameLeavesTheConstructorsName) {
    auto* first = new CQELScene;
    first->SetName("news", -1);
    auto* page = new CQELScene;
    StoredPage stored;
    ReadPage(*page, BuildRecord(stored, 225), 225);
    EXPECT_STREQ(page->GetName(), "page2");
    stored.name = "a/b";
    ReadPage(*page, BuildRecord(stored, 225), 225);
    EXPECT_STREQ(page->GetName(), "page2");
}

TEST_F(SceneRecordTest, AppendedPagesGetUniqueNames) {
    auto* existing = new CQELScene; // "index"
    // A page append offset turns on unique naming: the clashing name gets a number instead of
    // being refused. The offset is 2, the scratch page included, but only one real page precedes
    // the new one, so position 3 moves by 1.
    CQELMain::SetAppendOffset(kRegistryPages, CQELScene::GetCount());
    auto* page = new CQELScene;
    StoredPage stored;
    stored.name = "index";
    ReadPage(*page, BuildRecord(stored, 225), 225);
    EXPECT_STREQ(existing->GetName(), "index");
    EXPECT_STREQ(page->GetName(), "index1");
    // The stored order position moves past the pages already there.
    EXPECT_EQ(page->GetOrderPosition(), 3 + 1);
}

TEST_F(SceneRecordTest, HeaderCodeIsTheGeometryAtTheShiftedIndexPlacedInTheHeader) {
    struct FakeText {
        CQELGeometry* geometry;
        int placement;
    };
    // Static because the member function of the local class below uses it, and a local class
    // cannot reach automatic variables of the enclosing function.
    static FakeText fake{nullptr, 0};
    // The geometry that is the fake text to the page.
    class FakeTextGeometry : public CQELGeometry {
    public:
        // The address only serves as an identity for the page code; the hooks below cast it back
        // to FakeText.
        CQELText* AsText() override { return reinterpret_cast<CQELText*>(&fake); }
    };
    new CQELGeometry; // element 0
    new CQELGeometry;
    fake = {new FakeTextGeometry, 0}; // index 2
    // Reading goes from the stored index to a geometry and its text. Writing has to go back from
    // the text to the geometry to store an index, which is what geometryOfText is for.
    SceneContentHooks hooks;
    hooks.geometryOfText = [](CQELText* text) {
        return reinterpret_cast<FakeText*>(text)->geometry;
    };
    hooks.setPlacement = [](CQELText* text, int placement) {
        reinterpret_cast<FakeText*>(text)->placement = placement;
    };
    InstallSceneContentHooks(hooks);
    auto* page = new CQELScene;
    StoredPage stored;
    stored.headerCode = 2;
    ReadPage(*page, BuildRecord(stored, 225), 225);
    EXPECT_EQ(page->GetHeaderCode(), reinterpret_cast<CQELText*>(&fake));
    EXPECT_EQ(fake.placement, 1);
    const Bytes written = WritePage(*page, 225);
    // The geometry is still at index 2, so the header code row needs no change in the expected
    // record.
    StoredPage expected = ExpectedAfterReading(stored, 225, *page);
    EXPECT_EQ(written, BuildRecord(expected, 225));
    // Before version 191 there is no header code.
    auto* old = new CQELScene;
    ReadPage(*old, BuildRecord(stored, 190), 190);
    EXPECT_EQ(old->GetHeaderCode(), nullptr);
}

TEST_F(SceneRecordTest, BackgroundImageIsLookedUpOnlyForImageKindsPastTheOldImages) {
    // Two images of the open project, then the two of the appended one: the
    // stored index is a table index, moved by the image count before the load.
    new CImage;
    new CImage;
    CQELMain::SetAppendOffset(kRegistryImages, 2);
    CImage* first = new CImage;
    CImage* second = new CImage;
    struct Case {
        int32_t kind;
        int32_t stored;
        CImage* image;
    };
    // With four images in the table, stored 1 becomes 1 + 2 = 3, the second appended image, and
    // stored 0 becomes 2, the first. Stored 2 becomes 4, past the table, and gives none. Kinds 2
    // and 10 ignore the stored index, although 1 + 2 would name an image.
    const Case cases[] = {
        {3, 1, second}, {7, 0, first}, {4, 2, nullptr}, {2, 1, nullptr}, {10, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto* page = new CQELScene;
        StoredPage stored;
        stored.backgroundKind = c.kind;
        stored.backgroundImage = c.stored;
        ReadPage(*page, BuildRecord(stored, 225), 225);
        EXPECT_EQ(page->GetBackgroundImage(), c.image);
        if (c.image) {
            StoredPage expected = ExpectedAfterReading(stored, 225, *page);
            // The file gets the index in the joined table, not the one that was read: stored 1 is
            // written back as 3.
            expected.backgroundImage = c.image->GetRegistryIndex();
            EXPECT_EQ(WritePage(*page, 225), BuildRecord(expected, 225));
        }
        page->SetBackgroundImage(nullptr);
        delete page;
    }
}

TEST_F(SceneRecordTest, DamagedCountsAreReadFailures) {
    struct Case {
        const char* what;
        void (*damage)(StoredPage&);
    };
    // Each case damages one value and leaves the rest of the record whole. The gradient count is
    // replaced while the two entries are still written. The four references make a used count of
    // 5, so 2 slots are too few.
    const Case cases[] = {
        {"negative gradient count", [](StoredPage& p) { p.gradientCount = -1; }},
        {"gradient count beyond the bytes left", [](StoredPage& p) { p.gradientCount = 100000; }},
        {"slot count below the used count", [](StoredPage& p) { p.slots = 2; }},
        {"negative slot count", [](StoredPage& p) { p.slots = -1; }},
        {"slot count no object table fills", [](StoredPage& p) { p.slots = 0x7FFFFFFF; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoredPage stored;
        c.damage(stored);
        const Bytes bytes = BuildRecord(stored, 225);
        auto* page = new CQELScene;
        CMemFile file(bytes.data(), UINT(bytes.size()));
        CArchive archive(&file, CArchive::load);
        EXPECT_THROW(page->Read(archive, 225), CArchiveException);
    }
}

TEST_F(SceneRecordTest, CountsBeyondTheBytesLeftAreReadFailures) {
    // A record cut inside its music file text: the count is beyond the end.
    StoredPage stored;
    stored.musicFile = "a-very-long-music-file-name.mid";
    const Bytes whole = BuildRecord(stored, 225);
    const std::string marker = stored.musicFile;
    auto found = std::search(whole.begin(), whole.end(), marker.begin(), marker.end());
    ASSERT_NE(found, whole.end());
    // Keeps 3 of the text's 31 characters, so the stored length asks for more than is left.
    const Bytes cutInText(whole.begin(), found + 3);

    // A used count whose references run past the end.
    StoredPage many;
    many.objects.assign(200, 1);
    // 400 slots stay above the used count of 201, so the slot check is not what fails. The 200
    // references take 800 bytes, and the rows behind them need far less than the 700 removed, so
    // the cut falls inside the list.
    many.slots = 400;
    Bytes manyBytes = BuildRecord(many, 225);
    const Bytes cutInList(manyBytes.begin(), manyBytes.end() - 700);

    // Extra bytes beyond the end.
    StoredPage extra;
    extra.extraBytes = "xyz";
    Bytes extraBytes = BuildRecord(extra, 225);
    // The stored count says 3 but only two bytes remain; even bytes that would merely be skipped
    // have to be there.
    extraBytes.pop_back();

    for (const Bytes* bytes : std::vector<const Bytes*>{&cutInText, &cutInList, &extraBytes}) {
        auto* page = new CQELScene;
        CMemFile file(bytes->data(), UINT(bytes->size()));
        CArchive archive(&file, CArchive::load);
        EXPECT_THROW(page->Read(archive, 225), CArchiveException);
    }
}

// The count in front of the extra bytes lets a reader step over content it does not know. Without
// the skip, the next record of a section would start in the wrong place.
TEST_F(SceneRecordTest, ExtraBytesOfANewerWriterAreSkipped) {
    auto* page = new CQELScene;
    StoredPage stored;
    stored.extraBytes = "future";
    size_t left = 1;
    ReadPage(*page, BuildRecord(stored, 225), 225, &left);
    EXPECT_EQ(left, 0u);
}

// ---- The section ------------------------------------------------------------------------

TEST_F(SceneRecordTest, SectionRoundTripKeepsPagesOrderAndEmptiesTheScratchPage) {
    auto* home = new CQELScene;
    auto* news = new CQELScene;
    news->SetName("news", -1);
    news->SetRefreshTarget(home);
    CQELScene::GetAt(0)->SetDescription("clipboard");
    // The order is kept twice, in the order table and in the page itself, so both are set
    // together. Storage order is home, news; page order becomes news, home, which lets the checks
    // below tell the two apart.
    SetSceneOrderEntry(1, news);
    news->SetOrderPosition(1);
    SetSceneOrderEntry(2, home);
    home->SetOrderPosition(2);
    home->MakeCurrent();

    // Writing clears the scratch page but must leave the current page alone.
    const Bytes section = WriteSection(225);
    EXPECT_STREQ(CQELScene::GetAt(0)->GetDescription(), "");
    EXPECT_EQ(GetCurrentScene(), home);
    RecordBytes head;
    // The count of 3 includes the scratch page, although a version 225 section holds no record for
    // it. The marker is spelled out so that a changed constant would be noticed.
    head.Int32(0x40000000).Int32(3);
    EXPECT_EQ(Bytes(section.begin(), section.begin() + 8), head.Bytes());

    // After the reset there is not even a scratch page; reading the section has to make it.
    CQELMain::ResetModelForTests();
    bool atSentinel = false;
    EXPECT_EQ(ReadSection(section, 225, &atSentinel), 0);
    EXPECT_TRUE(atSentinel);
    // Targets are resolved only after the whole section is in, because a record may name a page
    // that is stored behind it.
    FixSceneRefreshTargets(225);
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"index", "news"}));
    EXPECT_EQ(GetScene(1), CQELScene::GetAt(2));
    EXPECT_EQ(GetScene(2), CQELScene::GetAt(1));
    EXPECT_EQ(CQELScene::GetAt(2)->GetRefreshTarget(), CQELScene::GetAt(1));
    // The current page is stored as a storage index: home is 1 here although it stands second in
    // the page order.
    EXPECT_EQ(GetCurrentSceneIndex(), 1);
    EXPECT_STREQ(CQELScene::GetAt(0)->GetName(), "<temp>");
}

TEST_F(SceneRecordTest, WrongSectionWordIsResultFour) {
    RecordBytes r;
    r.Int32(0x2000000).Int32(1).Int32(0);
    EXPECT_EQ(ReadSection(r.Bytes(), 225), 4);
}

TEST_F(SceneRecordTest, NegativePageCountIsAReadFailure) {
    RecordBytes r;
    r.Int32(kSectionPages).Int32(-3).Int32(0);
    EXPECT_THROW(ReadSection(r.Bytes(), 225), CArchiveException);
}

// The table holds 999 pages, the scratch page included, so 998 of the 1199 stored pages fit. The
// other 201 must still be read to reach the sentinel. The scratch page's name and title show that
// no dropped record landed in it, and current page 1100 was not kept, which gives 0.
TEST_F(SceneRecordTest, PagesBeyondTheLimitAreReadAndDropped) {
    DeleteAllScenes();
    std::vector<StoredPage> pages;
    std::vector<std::string> names;
    for (int i = 1; i < 1200; ++i) {
        names.push_back("p" + std::to_string(i));
        pages.push_back(PlainPage(""));
    }
    for (size_t i = 0; i < pages.size(); ++i) {
        pages[i].name = names[i];
        pages[i].title = names[i];
    }
    bool atSentinel = false;
    EXPECT_EQ(ReadSection(BuildSection(pages, 225, 1100), 225, &atSentinel), 0);
    EXPECT_TRUE(atSentinel);
    EXPECT_EQ(CQELScene::GetCount(), 999);
    EXPECT_STREQ(CQELScene::GetAt(998)->GetName(), "p998");
    EXPECT_STREQ(CQELScene::GetAt(0)->GetName(), "<temp>");
    EXPECT_STREQ(CQELScene::GetAt(0)->GetTitle(), "<temp>");
    EXPECT_EQ(GetCurrentSceneIndex(), 0);
}

// With 996 entries taken there is room for three more, at 996 to 998; the remaining seven records
// are consumed and dropped.
TEST_F(SceneRecordTest, AppendingToANearlyFullProjectReadsUpToTheLimit) {
    for (int i = 1; i < 996; ++i)
        new CQELScene;
    ASSERT_EQ(CQELScene::GetCount(), 996);
    CQELMain::SetAppendOffset(kRegistryPages, CQELScene::GetCount());
    std::vector<StoredPage> pages;
    std::vector<std::string> names;
    for (int i = 1; i <= 10; ++i)
        names.push_back("extra" + std::to_string(i));
    for (const std::string& name : names)
        pages.push_back(PlainPage(name));
    bool atSentinel = false;
    EXPECT_EQ(ReadSection(BuildSection(pages, 225, 1), 225, &atSentinel), 0);
    EXPECT_TRUE(atSentinel);
    EXPECT_EQ(CQELScene::GetCount(), 999);
    EXPECT_STREQ(CQELScene::GetAt(996)->GetName(), "extra1");
    EXPECT_STREQ(CQELScene::GetAt(998)->GetName(), "extra3");
}

// With four pages and the scratch page the count is 5, so 4 is the last valid position. Pages a
// and d get the 2 and 4 they ask for; b and c share out what is left, 1 and 3.
TEST_F(SceneRecordTest, TakenOrOutOfRangeOrderPositionsGoToTheFirstFreePosition) {
    std::vector<StoredPage> pages = {PlainPage("a"), PlainPage("b"), PlainPage("c"),
                                     PlainPage("d")};
    pages[0].orderPosition = 2;
    pages[1].orderPosition = 2; // taken
    pages[2].orderPosition = 5; // the page count
    pages[3].orderPosition = 4;
    EXPECT_EQ(ReadSection(BuildSection(pages, 225, 1), 225), 0);
    EXPECT_EQ(GetScene(2)->GetName(), std::string("a"));
    EXPECT_EQ(GetScene(4)->GetName(), std::string("d"));
    EXPECT_EQ(GetScene(1)->GetName(), std::string("b"));
    EXPECT_EQ(GetScene(3)->GetName(), std::string("c"));
    for (int position = 1; position < CQELScene::GetCount(); ++position)
        EXPECT_EQ(GetScene(position)->GetOrderPosition(), position);
}

TEST_F(SceneRecordTest, RebuildPageOrderPlacesThePagesAfterTheScratchPageByTheirPositions) {
    struct Case {
        const char* what;
        std::vector<int> positions; // of storage pages 1, 2 ...
        std::vector<int> order;     // storage index at order positions 0 .. count - 1, -1 for none
        std::vector<int> after;     // the pages' positions afterwards
        // In {-7, 1} the second page gets its position 1 and the damaged first page goes to 2, so
        // valid claims are met before free positions are handed out. The search for a free one
        // starts at 1: position 0 is filled only by a page that asks for it.
        std::vector<bool> repaired; // the pages whose position had to change
    } cases[] = {
        {"in order", {1, 2, 3}, {-1, 1, 2, 3}, {1, 2, 3}, {false, false, false}},
        {"shuffled", {3, 1, 2}, {-1, 2, 3, 1}, {3, 1, 2}, {false, false, false}},
        {"taken and past the end",
         {2, 2, 5, 4},
         {-1, 2, 1, 3, 4},
         {2, 1, 3, 4},
         {false, true, true, false}},
        {"position 0 is a page's like any other", {0, 1}, {1, 2, -1}, {0, 1}, {false, false}},
        // A damaged record loses no page: it takes the first free position.
        {"a negative position takes a free one", {-7, 1}, {-1, 2, 1}, {2, 1}, {true, false}},
        {"a damaged page keeps its place among the others",
         {1, -2, 3},
         {-1, 1, 2, 3},
         {1, 2, 3},
         {false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQELMain::ResetModelForTests();
        CQELScene* scratch = new CQELScene;
        for (size_t i = 0; i < c.positions.size(); ++i)
            (new CQELScene)->SetOrderPosition(c.positions[i]);
        RebuildPageOrder(0);
        for (size_t position = 0; position < c.order.size(); ++position)
            EXPECT_EQ(GetScene(int(position)),
                      c.order[position] < 0 ? nullptr : CQELScene::GetAt(c.order[position]))
                << "position " << position;
        // The index is shifted by one to pass over the scratch page. The repaired flag must be set
        // exactly where the position differs from the one asked for.
        for (size_t i = 0; i < c.after.size(); ++i) {
            EXPECT_EQ(CQELScene::GetAt(int(i) + 1)->GetOrderPosition(), c.after[i]) << i + 1;
            EXPECT_EQ(CQELScene::GetAt(int(i) + 1)->WasOrderRepaired(), c.repaired[i]) << i + 1;
        }
        // The scratch page keeps the position it was made with.
        EXPECT_EQ(scratch->GetOrderPosition(), 0);
    }
}

TEST_F(SceneRecordTest, AfterALoadOrderPositionZeroHoldsNoPage) {
    std::vector<StoredPage> pages = {PlainPage("a"), PlainPage("b")};
    pages[0].orderPosition = 2;
    pages[1].orderPosition = 1;
    ASSERT_EQ(ReadSection(BuildSection(pages, 225, 1), 225), 0);
    EXPECT_EQ(GetScene(0), nullptr);
    EXPECT_STREQ(GetScene(1)->GetName(), "b");
    EXPECT_STREQ(GetScene(2)->GetName(), "a");
    // The scratch page is still the page table's first entry.
    EXPECT_STREQ(CQELScene::GetAt(0)->GetName(), "<temp>");
}

TEST_F(SceneRecordTest, AppendedRefreshTargetsMoveByTheAppendOffset) {
    for (int i = 1; i < 5; ++i)
        new CQELScene;
    ASSERT_EQ(CQELScene::GetCount(), 5);
    CQELMain::SetAppendOffset(kRegistryPages, 5);
    // These land at indices 5, 6 and 7. The stored target 2 of the last becomes 2 + 5 - 1 = 6, the
    // page stored second. A stored 0 means no target and must not be shifted, or it would name
    // page 4 of the open project.
    std::vector<StoredPage> pages = {PlainPage("one"), PlainPage("two"), PlainPage("three")};
    pages[2].targetPage = 2;
    EXPECT_EQ(ReadSection(BuildSection(pages, 225, 1), 225), 0);
    FixSceneRefreshTargets(225);
    CQELScene* appendedThree = CQELScene::GetAt(7);
    ASSERT_NE(appendedThree, nullptr);
    // Appended pages go through the unique-name rule.
    EXPECT_STREQ(appendedThree->GetName(), "three1");
    EXPECT_EQ(appendedThree->GetRefreshTarget(), CQELScene::GetAt(6));
    EXPECT_EQ(CQELScene::GetAt(6)->GetRefreshTarget(), nullptr);
}

TEST_F(SceneRecordTest, StoredCurrentPageOutsideTheReadPagesIsZero) {
    std::vector<StoredPage> pages = {PlainPage("a"), PlainPage("b")};
    // Two pages allow 1 and 2; 3 is the first value past them. Each load starts from an empty
    // model, so a current page left by the previous case cannot hide a failure.
    for (int32_t current : {3, -1, 7}) {
        CQELMain::ResetModelForTests();
        EXPECT_EQ(ReadSection(BuildSection(pages, 225, current), 225), 0);
        EXPECT_EQ(GetCurrentSceneIndex(), 0) << current;
    }
    CQELMain::ResetModelForTests();
    EXPECT_EQ(ReadSection(BuildSection(pages, 225, 2), 225), 0);
    EXPECT_EQ(GetCurrentSceneIndex(), 2);
}

// Version 200 is the last whose section begins with the scratch page's record. The count is still
// 2, for scratch page and home, and the scratch description must come from that record.
TEST_F(SceneRecordTest, OldFilesHoldTheScratchPageRecordFirst) {
    RecordBytes r;
    StoredPage scratch = PlainPage("<temp>");
    scratch.description = "scratch";
    StoredPage page = PlainPage("home");
    r.Int32(kSectionPages).Int32(2);
    r.Append(BuildRecord(scratch, 200)).Append(BuildRecord(page, 200)).Int32(1);
    bool atSentinel = false;
    EXPECT_EQ(ReadSection(r.Bytes(), 200, &atSentinel), 0);
    EXPECT_TRUE(atSentinel);
    EXPECT_EQ(CQELScene::GetCount(), 2);
    EXPECT_STREQ(CQELScene::GetAt(0)->GetName(), "<temp>");
    EXPECT_STREQ(CQELScene::GetAt(0)->GetDescription(), "scratch");
    EXPECT_STREQ(CQELScene::GetAt(1)->GetName(), "home");
}

TEST_F(SceneRecordTest, RefreshTargetObjectsOfTheOldestFilesBuildNoPages) {
    StoredPage page = PlainPage("home");
    page.refreshWord = 0x1;
    // A new object of class "CQELScene", schema 0; its own data is empty.
    RecordBytes target;
    target.Short(0xFFFF).Short(0).Short(9).Chars("CQELScene");
    page.legacyTarget = target.Bytes();
    StoredPage second = PlainPage("news");
    // A reference back to the same object (tag 2: the class record took 1).
    RecordBytes backReference;
    backReference.Short(2);
    second.legacyTarget = backReference.Bytes();
    bool atSentinel = false;
    // Version 101 is the last with an archive object as refresh target. The object has to be
    // consumed for the rows behind it to line up, but it must not stay in the page table, where it
    // would shift the index of each later page.
    EXPECT_EQ(ReadSection(BuildSection({page, second}, 101, 1), 101, &atSentinel), 0);
    EXPECT_TRUE(atSentinel);
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"home", "news"}));
    EXPECT_EQ(CQELScene::GetAt(1)->GetRefreshTarget(), nullptr);
    EXPECT_EQ(CQELScene::GetAt(2)->GetRefreshTarget(), nullptr);
    EXPECT_EQ(CQELScene::GetAt(1)->GetRefreshTargetKind(), 1);
    EXPECT_EQ(GetScene(0), nullptr);
    // Version 101 stores no order positions, so page order equals storage order.
    for (int i = 1; i < CQELScene::GetCount(); ++i)
        EXPECT_EQ(GetScene(i), CQELScene::GetAt(i));
}

TEST_F(SceneRecordTest, ImageObjectsOfOlderRecordsAreReadAndDiscarded) {
    new CImage;
    StoredPage page = PlainPage("home");
    RecordBytes image;
    image.Short(0xFFFF).Short(0).Short(6).Chars("CImage");
    page.imageObject = image.Bytes();
    StoredPage second = PlainPage("news");
    RecordBytes backReference;
    backReference.Short(2);
    second.imageObject = backReference.Bytes();
    bool atSentinel = false;
    // Version 215 lies in the range 199 to 221 that holds an image object. Both the new object and
    // the reference back to it must be consumed, and the image count must stay at the one image
    // made above.
    EXPECT_EQ(ReadSection(BuildSection({page, second}, 215, 1), 215, &atSentinel), 0);
    EXPECT_TRUE(atSentinel);
    EXPECT_EQ(CImage::GetCount(), 1);
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"home", "news"}));
}

// Names as the file holds them, clashing with each other, with the scratch
// page, with the names the reading pages are made with, and with the pages
// of a project appended to.
TEST_F(SceneRecordTest, LoadedPageNamesClashAsTheyDoOneByOne) {
    const std::string cut(49, 'c');
    struct Case {
        const char* what;
        std::vector<std::string> existing; // pages before an append; none: a plain load
        std::vector<std::string> stored;
        std::vector<std::string> expected; // every page after the load
    };
    // On a plain load a clashing name is refused and the page keeps the name it was made with. On
    // an append the trailing digits go and the next free number is added: with a1 and a2 present,
    // "a1" becomes "a3" and the stored "a3" then "a5". Names are compared after the cut to 49
    // characters. Pages are handled one at a time, so "index" is free for a fourth page once the
    // first has become "x".
    const Case cases[] = {
        {"all different", {}, {"a", "b", "c"}, {"a", "b", "c"}},
        {"the same name thrice", {}, {"a", "a", "a"}, {"a", "page2", "page3"}},
        {"the scratch page's name", {}, {"<temp>", "x"}, {"index", "x"}},
        {"a made name taken before it is made",
         {},
         {"page3", "x", "y", "page3"},
         {"page3", "x", "y", "page5"}},
        {"made names stored later",
         {},
         {"x", "page2", "page3", "index"},
         {"x", "page2", "page3", "index"}},
        {"names equal once cut", {}, {cut + "1", cut + "2", cut}, {cut, "page2", "page3"}},
        {"appended over the same names",
         {"index", "news"},
         {"news", "index", "news", "news1"},
         {"index", "news", "news1", "index1", "news2", "news3"}},
        {"appended names with numbers",
         {"a1", "a2"},
         {"a1", "a", "a3", "a"},
         {"a1", "a2", "a3", "a4", "a5", "a6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQELMain::ResetModelForTests();
        std::vector<StoredPage> pages;
        // For an append the scratch page and the old pages must exist before the offset is taken,
        // since the offset is their count. A plain load starts from the empty model.
        if (!c.existing.empty()) {
            new CQELScene;
            for (const std::string& name : c.existing)
                (new CQELScene)->SetName(name.c_str(), -1);
            ASSERT_EQ(PageNames(), c.existing);
            CQELMain::SetAppendOffset(kRegistryPages, CQELScene::GetCount());
        }
        for (const std::string& name : c.stored)
            pages.push_back(PlainPage(name));
        bool atSentinel = false;
        EXPECT_EQ(ReadSection(BuildSection(pages, 225, 1), 225, &atSentinel), 0);
        EXPECT_TRUE(atSentinel);
        EXPECT_EQ(PageNames(), c.expected);
        // Put back so that a following plain load is not taken for an append.
        CQELMain::SetAppendOffset(kRegistryPages, 0);
    }
}
