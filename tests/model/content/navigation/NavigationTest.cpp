// Navigation bars: the record laid out by hand with its links, the limits
// the reader keeps, the measured layout of a new bar, entry rectangles, and
// that the bar publishes nothing.
#include "model/content/navigation/Navigation.h"
#include "model/components/QELAnchor.h"
#include "model/core/ProjectFormat.h"
#include "model/geometry/GeometryTestSupport.h"
#include "model/output/GeometryHTMLArgs.h"
#include "model/output/PublishContext.h"
#include "support/ModelTestSupport.h"
#include "support/OutputCapture.h"
#include "support/RenderGolden.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A link is stored as an index into the anchor table, so 2 stands for the third anchor made.
struct Item {
    int32_t link;
    std::string text;
};

// The record with the given entries (each a list of items).
RecordBytes BarRecord(const std::vector<std::vector<Item>>& entries, int32_t count = -1) {
    // The record has no tags or field names, so the order and the width of each value are all the
    // reader has to go by. One value too many or too few shifts all that follow.
    RecordBytes bytes;
    bytes.Int32(12).Int32(3).Int32(1).Word(0x8502).Int32(2);
    bytes.Byte(1).Byte(2).Byte(3);       // colour A
    bytes.Byte(200).Byte(201).Byte(202); // background
    bytes.Byte(9).Byte(8).Byte(7);       // border
    bytes.Int32(120).Int32(25).Int32(16).LengthText("Arial").LengthText("Verdana");
    bytes.Int32(0);
    bytes.Byte(4).Byte(5).Byte(6).Byte(210).Byte(211).Byte(212).Byte(0).Byte(0).Byte(1);
    // A count of 0 or more replaces the real number of entries, so that a record can claim more or
    // fewer than it holds.
    bytes.Int32(1).Int32(count < 0 ? int32_t(entries.size()) : count);
    for (const std::vector<Item>& items : entries) {
        bytes.Word(0x2000).Int32(17).Int32(60).Int32(40).Int32(int32_t(items.size()));
        for (const Item& item : items)
            bytes.Int32(item.link).LengthText(item.text);
    }
    return bytes;
}

class NavigationTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        new CQELGeometry; // element 0
    }
};

} // namespace

// Reading leaves the links unresolved, because the anchors they point to may not be there yet.
// GetEntryLink gives null until ResolveMemberRefs has turned the indexes into pointers. A second
// call must change nothing, a copy made afterwards carries the pointers, and writing turns them
// back into the same indexes.
TEST_F(NavigationTest, RecordReadsLinksAndTextsAndWritesBackByteForByte) {
    new CQELAnchor; // element 0
    new CQELAnchor;
    CQELAnchor* target = new CQELAnchor;
    const RecordBytes bytes =
        BarRecord({{{0, "Home"}}, {{2, "Products"}, {0, "Tools"}, {1, "Parts"}}});
    CQELNavigation bar;
    LoadArchive archive(bytes);
    ASSERT_EQ(bar.ReadRecord(*archive, kCurrentFileVersion, 0), 0);
    EXPECT_EQ(archive.BytesLeft(), 0u);
    EXPECT_EQ(bar.GetEntryCount(), 2);
    EXPECT_EQ(bar.GetEntryItemCount(1), 3);
    EXPECT_EQ(bar.GetEntryText(1, 2), "Parts");
    EXPECT_STREQ(bar.GetBarFontFace().GetString(), "Arial");
    EXPECT_EQ(bar.GetEntryLink(1, 0), nullptr);
    bar.ResolveMemberRefs();
    EXPECT_EQ(bar.GetEntryLink(1, 0), target);
    EXPECT_EQ(bar.GetEntryLink(1, 2), CQELAnchor::GetAt(1));
    bar.ResolveMemberRefs();
    EXPECT_EQ(bar.GetEntryLink(1, 0), target);
    CQELNavigation copy(&bar);
    EXPECT_EQ(copy.GetEntryLink(1, 0), target);
    EXPECT_EQ(copy.GetEntryText(0, 0), "Home");
    EXPECT_EQ(StoredBytes([&](CArchive& out) { bar.WriteRecord(out, kCurrentFileVersion, 0); }),
              bytes.Bytes());
}

TEST_F(NavigationTest, EntryCountsBeyondTheSlotsAndImpossibleItemCountsFailTheRead) {
    std::vector<std::vector<Item>> eleven(11, std::vector<Item>{{0, "x"}});
    struct Case {
        const char* name;
        RecordBytes bytes;
    };
    // The record claims one entry and holds only that entry's header, written by hand below. Its
    // item count of 0x7FFFFFFF has no bytes behind it, so the reader has to refuse it instead of
    // making room for that many items.
    RecordBytes hugeItems = BarRecord({}, 1);
    hugeItems.Word(0).Int32(15).Int32(30).Int32(15).Int32(0x7FFFFFFF);
    const Case kCases[] = {
        {"eleven entries", BarRecord(eleven)},
        {"no entry", BarRecord({}, 0)},
        {"items beyond the file", hugeItems},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CQELNavigation bar;
        LoadArchive archive(c.bytes);
        EXPECT_EQ(bar.ReadRecord(*archive, kCurrentFileVersion, 0), kResultReadFailure);
        // The limit holds after a failed read too, so that code which walks the entries of such a
        // bar stays inside its slots.
        EXPECT_LE(bar.GetEntryCount(), CQELNavigation::kMaxEntries);
    }
}

// A new bar has one entry with one empty item and none open, hence -1.
TEST_F(NavigationTest, ANewBarMeasuresItsEmptyEntry) {
    CQELNavigation bar;
    EXPECT_EQ(bar.GetOpenEntry(), -1);
    EXPECT_EQ(bar.GetEntryItemCount(0), 1);
    render_golden::RenderTarget target(80, 40);
    const SIZE size = bar.Measure(target.dc());
    EXPECT_EQ(size.cx, 48);
    EXPECT_EQ(size.cy, 19);
    EXPECT_EQ(bar.GetDropSize(0).cx, 36);
    EXPECT_EQ(bar.GetDropSize(0).cy, 6);
    const RECT box = bar.GetBoundRect();
    EXPECT_EQ(box.right, 42);
    EXPECT_EQ(box.bottom, 25);
    EXPECT_EQ(bar.Draw(target.dc()), 1);
    // Empty labels are measured as the least width.
    bar.SetEntryCount(3);
    // Each empty entry adds 42 to a fixed 6: one entry gives the 48 seen above, three give 132.
    // The bar is measured again after the count changes, before the entry rectangles are read.
    EXPECT_EQ(bar.Measure(target.dc()).cx, 6 + 3 * 42);
    // Item 0 of the last entry ends inside the bar's border; past the items
    // nothing.
    const RECT last = bar.GetEntryRect(2, 0);
    // The bar is 132 wide, so the last entry ends at 131, one short of the full width, and its own
    // width is 131 less its start.
    EXPECT_EQ(last.right - last.left, (6 + 3 * 42 - 1) - bar.GetEntryX(2));
    const RECT none = bar.GetEntryRect(2, 1);
    EXPECT_EQ(none.right - none.left, 0);
}

// The return values differ although nothing is written: WriteHTML gives 0, the other two give 1.
TEST_F(NavigationTest, TheBarPublishesNothing) {
    CQELNavigation bar;
    OutputCapture stream;
    CPublishContext context(stream.Release(), "/site/", "", "", 0, 0, 0);
    CGeometryHTMLArgs args(nullptr, RECT{0, 0, 10, 10}, 10, 10, "px", "px", 0, "", nullptr);
    EXPECT_EQ(bar.WriteHTML(&context, args), 0);
    EXPECT_EQ(bar.WriteSVG(&context, args), 1);
    EXPECT_EQ(bar.WriteGeometryInitJS(context.GetPageFile(), 0, 0), 1);
    // Output to the page file is buffered. Without the flush an empty capture could merely mean
    // that the text had not arrived yet.
    std::fflush(context.GetPageFile());
    EXPECT_EQ(stream.Text(), "");
}
