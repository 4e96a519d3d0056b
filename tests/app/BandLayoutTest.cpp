// The rebars' band tables: the saved "rebar%d" text read and written, the
// check of the saved counts at start-up, and the table's growth and removal.
#include "app/BandLayout.h"
#include "app/SystemInfo.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

namespace {

class BandLayoutTest : public AppTest {
protected:
    void TearDown() override {
        LayoutResetSwitch = 0;
        SetBandLayoutMismatch(false);
        AppTest::TearDown();
    }
    static void Save(int layout, const char* text) {
        WriteProfileString("Settings", BandLayoutKey(layout), text);
    }
};

TEST_F(BandLayoutTest, TheBuiltInLayoutsAsText) {
    EXPECT_EQ(DefaultBandLayoutText(0),
              "4:0x5978,0x0,0x6f,0x280:0x590d,0x1,0xb2,0x280:0x5d41,0x4,0x12a,0x280:"
              "0x598f,0x5,0x96,0x280:");
    EXPECT_EQ(DefaultBandLayoutText(1), "1:0x164,0x0,0xffffffff,0x280:");
    EXPECT_EQ(DefaultBandLayoutText(2), "2:0x5d53,0x3,0xaf,0x280:0x162,0x1,0x2bf,0x280:");
    EXPECT_EQ(DefaultBandLayoutText(3), "0:");
}

TEST_F(BandLayoutTest, WritingAndReadingRoundTrips) {
    const std::vector<BandEntry> bands = {{kFileBarId, 0, 111, 0x280},
                                          {kPageBarId, 1, 178, 0x280},
                                          {kEditBarId, 2, 298, 0x281},
                                          {kPublishBarId, 3, -1, 0x280}};
    const CString text = FormatBandLayout(4, bands);
    // The position goes without "0x".
    EXPECT_EQ(text, "4:0x5978,0,0x6f,0x280:0x590d,1,0xb2,0x280:0x5d41,2,0x12a,0x281:"
                    "0x598f,3,0xffffffff,0x280:");
    CBandTable table;
    table.Parse(text, nullptr);
    EXPECT_EQ(table.Entries(), bands);
    // Read either way: every field with or without "0x".
    CBandTable plain;
    plain.Parse("4:5978,0x0,6f,280:590d,1,b2,280:5d41,0x2,12a,281:598f,3,ffffffff,0x280:", nullptr);
    EXPECT_EQ(plain.Entries(), bands);
    // The example of a top rebar that kept its default widths and styles.
    CBandTable example;
    example.Parse("4:0x5978,0,0x6f,0x280:0x590d,1,0xb2,0x280:0x5d41,2,0x12a,0x280:"
                  "0x598f,3,0x96,0x280:",
                  nullptr);
    ASSERT_EQ(example.Count(), 4);
    EXPECT_EQ(example.Entry(3), (BandEntry{22927, 3, 150, 0x280}));
}

TEST_F(BandLayoutTest, ParsingKeepsToItsBounds) {
    struct Case {
        const char* text;
        int count;      // -1: the built-in layout of layout 0
        int firstBarId; // of entry 0 when there is one
    } cases[] = {
        {"", 0, 0},                                 // unparsable count: empty table
        {"zz:0x5978,0,0x6f,0x280:", 0, 0},          // likewise
        {"b:0x5978,0,0x6f,0x280:", -1, 0},          // 11 is above 10: the built-in layout
        {"-1:0x5978,0,0x6f,0x280:", -1, 0},         // below 0 likewise
        {"a:0x5978,0,0x6f,0x280:", 10, kFileBarId}, // 10 entries, nine of them zero
        {"2:0x162,0,1,0x280", 2, kArrangeBarId},    // the last colon may be missing
        {"2::0x162,0,1,0x280:", 2, 0},              // stops at the first empty token
        {"1:0x1ffffffff,0,1,0x280:", 1, 0},         // more than 32 bits: no number
        {"1:0x162,zz,1,0x280:", 1, kArrangeBarId},  // a field that does not read ends it
        {"0:0x162,0,1,0x280:", 0, 0},               // tokens beyond the count are ignored
    };
    const CString defaults = DefaultBandLayoutText(0);
    for (const Case& c : cases) {
        CBandTable table;
        table.Parse(c.text, defaults);
        if (c.count < 0) {
            EXPECT_EQ(table.Count(), 4) << c.text;
            EXPECT_EQ(table.Entry(0).barId, kFileBarId) << c.text;
            continue;
        }
        ASSERT_EQ(table.Count(), c.count) << c.text;
        if (c.count > 0) {
            EXPECT_EQ(table.Entry(0).barId, c.firstBarId) << c.text;
        }
        for (int i = 1; i < table.Count(); ++i) {
            if (c.count == 10) {
                EXPECT_EQ(table.Entry(i), BandEntry{}) << c.text << " entry " << i;
            }
        }
    }
    CBandTable partial;
    partial.Parse("1:0x162,zz,1,0x280:", nullptr);
    EXPECT_EQ(partial.Entry(0), (BandEntry{kArrangeBarId, 0, 0, 0}));
}

TEST_F(BandLayoutTest, TheSavedCountsMustAddUpToTheBuiltInTotal) {
    struct Case {
        const char* saved[4];
        bool mismatch;
    } cases[] = {
        {{nullptr, nullptr, nullptr, nullptr}, true}, // first start: nothing saved
        {{"4:", "1:", "2:", "0:"}, false},
        {{"7:", "0", "0", "0"}, false}, // the sum counts, not the spread
        {{"b:", "0:", "0:", "0:"}, true},
        {{"4:", "1:", "2:", "1:"}, true},
        {{"x:", "4:", "1:", "2:"}, false}, // unparsable reads as 0
    };
    for (const Case& c : cases) {
        for (int layout = 0; layout < kRebarCount; ++layout) {
            if (c.saved[layout])
                Save(layout, c.saved[layout]);
            else
                WriteProfileString("Settings", BandLayoutKey(layout), nullptr);
        }
        EXPECT_EQ(CheckSavedBandLayouts(), c.mismatch) << c.saved[0];
        EXPECT_EQ(BandLayoutMismatch(), c.mismatch);
    }
}

TEST_F(BandLayoutTest, LoadingTakesTheBuiltInLayoutOnResetOrMismatch) {
    Save(0, "1:0x162,0,0x20,0x281:");
    Save(1, "2:0x5978,0,0x6f,0x280:0x164,1,0xffffffff,0x280:");
    Save(2, "4:0x5d53,0,0xaf,0x280:0x590d,1,0xb2,0x280:0x5d41,2,0x12a,0x280:0x598f,3,0x96,0x280:");
    Save(3, "0:");
    ASSERT_FALSE(CheckSavedBandLayouts());
    CBandTable table;
    LoadBandLayout(table, 0);
    ASSERT_EQ(table.Count(), 1);
    EXPECT_EQ(table.Entry(0), (BandEntry{kArrangeBarId, 0, 0x20, 0x281}));
    LayoutResetSwitch = 1;
    LoadBandLayout(table, 0);
    EXPECT_EQ(table.Count(), 4);
    LayoutResetSwitch = 0;
    Save(3, "1:0x162,0,0x20,0x281:");
    ASSERT_TRUE(CheckSavedBandLayouts());
    LoadBandLayout(table, 3);
    EXPECT_EQ(table.Count(), 0) << "the right rebar's built-in layout is empty";
    LoadBandLayout(table, 1);
    ASSERT_EQ(table.Count(), 1);
    EXPECT_EQ(table.Entry(0).barId, kToolsBarId);
    // Saving writes what the rebar holds under its own key.
    SaveBandLayout(3, 2, {{kFileBarId, 0, 111, 0x280}});
    EXPECT_EQ(GetProfileString("Settings", "rebar3", ""), "2:0x5978,0,0x6f,0x280:");
}

TEST_F(BandLayoutTest, AFullTableGrowsBySixAndRemovalRenumbers) {
    CBandTable table;
    table.Parse(DefaultBandLayoutText(0), nullptr);
    EXPECT_EQ(table.Capacity(), 4);
    table.Append(kToolsBarId, -1, 0x281);
    EXPECT_EQ(table.Count(), 5);
    EXPECT_EQ(table.Capacity(), 10);
    EXPECT_EQ(table.Entry(4), (BandEntry{kToolsBarId, 4, -1, 0x281}));
    for (int i = 0; i < 5; ++i)
        table.Append(1000 + i, 10, 0);
    EXPECT_EQ(table.Capacity(), 10);
    table.Append(2000, 10, 0);
    EXPECT_EQ(table.Capacity(), 16);

    ASSERT_TRUE(table.Remove(1));
    EXPECT_EQ(table.Count(), 10);
    EXPECT_EQ(table.Entry(1), (BandEntry{kEditBarId, 1, 298, 0x280}));
    EXPECT_EQ(table.Entry(3), (BandEntry{kToolsBarId, 3, -1, 0x281}));
    EXPECT_EQ(table.Entry(10), BandEntry{}) << "the freed last entry is cleared";
    EXPECT_FALSE(table.Remove(10));
    EXPECT_FALSE(table.Remove(-1));
    table.Clear();
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(table.Capacity(), 16);
}

TEST_F(BandLayoutTest, LayoutIndexesAndKinds) {
    const int kinds[] = {kRebarTop, kRebarLeft, kRebarBottom, kRebarRight};
    for (int layout = 0; layout < kRebarCount; ++layout) {
        EXPECT_EQ(RebarKindOfLayoutIndex(layout), kinds[layout]);
        EXPECT_EQ(LayoutIndexOfRebarKind(kinds[layout]), layout);
    }
    EXPECT_EQ(RebarKindOfLayoutIndex(4), -1);
    EXPECT_EQ(LayoutIndexOfRebarKind(-1), -1);
}

} // namespace
