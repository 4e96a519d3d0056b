// The combo box helpers over a fake combo box: filling, selection by item
// data, the output-mode mapping and the browser list.
#include "app/ComboFill.h"
#include "app/PreviewBrowsers.h"
#include "model/geometry/QELGeometry.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Keeps a combo box in memory, so the helpers run without a real window. An entry is a text with
// its 32-bit data, and the public fields let a test set a starting state or read what a helper did
// to the box.
class FakeCombo : public ComboBoxAccess {
public:
    bool HasWindow() const override { return window; }
    int GetCount() const override { return int(items.size()); }
    // A new entry starts with data 0, and the returned index is what a caller passes on to
    // SetItemData.
    int AddString(const char* text) override {
        items.emplace_back(text, 0);
        return int(items.size()) - 1;
    }
    int InsertString(int index, const char* text) override {
        items.insert(items.begin() + index, {text, 0});
        return index;
    }
    // An index outside the list gives an empty text here, while SetItemData and GetItemData index
    // the vector unchecked. A helper must therefore not hand those two the -1 of an empty
    // selection.
    CString GetText(int index) const override {
        return index >= 0 && index < GetCount() ? CString(items[size_t(index)].first.c_str())
                                                : CString();
    }
    void SetItemData(int index, uint32_t data) override { items[size_t(index)].second = data; }
    uint32_t GetItemData(int index) const override { return items[size_t(index)].second; }
    int GetCurSel() const override { return selected; }
    // An index past the end deselects: with two entries, 2 becomes -1.
    void SetCurSel(int index) override { selected = index < GetCount() ? index : -1; }
    // The selection goes with the entries, or it would point at an entry that no longer exists.
    void ResetContent() override {
        items.clear();
        selected = -1;
    }
    int GetWidth() const override { return width; }
    // Four less than the full width, so a result of 116 or 120 tells which of the two a helper
    // returned.
    int GetClientWidth() const override { return width - 4; }
    void SetWidth(int value) override { width = value; }
    void Show(bool show) override { shown = show; }
    bool HasUiFont() const override { return uiFontExists; }
    void ApplyUiFont() override { ++fontApplied; }
    // Seven units a character, so expected widths can be worked out by hand: "mid" measures 21.
    int TextWidth(const char* text) const override { return 7 * int(std::string(text).size()); }
    void SetDroppedWidth(int value) override { droppedWidth = value; }
    int EdgeWidth() const override { return 2; }

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& item : items)
            texts.push_back(item.first);
        return texts;
    }

    bool window = true;
    bool shown = false;
    bool uiFontExists = true;
    int fontApplied = 0;
    int width = 120;
    int droppedWidth = 0;
    int selected = -1;
    std::vector<std::pair<std::string, uint32_t>> items;
};

class ComboFillTest : public AppTest {};

TEST_F(ComboFillTest, FillComboWithDataStopsAtTheEndMarkOrAnEmptyText) {
    FakeCombo combo;
    combo.AddString("kept");
    const char* texts[] = {"one", "two", "", "four"};
    const uint32_t data[] = {1, 2, 3, 4};
    // The data holds no end mark, so the empty third text is what ends the fill, and "four" is not
    // reached. Width 0 leaves the box at 120, and the old entry stays because this fill appends.
    EXPECT_EQ(FillComboWithData(combo, texts, data, 0, 0), 116) << "the client width";
    EXPECT_EQ(combo.Texts(), (std::vector<std::string>{"kept", "one", "two"}));
    EXPECT_EQ(combo.fontApplied, 0);
    const char* more[] = {"five", "six"};
    const uint32_t moreData[] = {5, kListEndData};
    // The entry that carries kListEndData is not added itself: three entries plus "five" make
    // four. A width other than 0 is set on the box and returned.
    EXPECT_EQ(FillComboWithData(combo, more, moreData, 80, 1), 80);
    EXPECT_EQ(combo.GetCount(), 4);
    EXPECT_EQ(combo.width, 80);
    EXPECT_EQ(combo.fontApplied, 1);
    // -1 applies the font only when there is one.
    combo.uiFontExists = false;
    ApplyComboFont(combo, -1);
    EXPECT_EQ(combo.fontApplied, 1);
    ApplyComboFont(combo, 5);
    EXPECT_EQ(combo.fontApplied, 2);
}

TEST_F(ComboFillTest, SelectionByItemData) {
    FakeCombo combo;
    const char* texts[] = {"a", "b", "c", "d"};
    // There are five data values for four texts, so the fill has to test the mark before it reads
    // the text at the same index.
    const uint32_t data[] = {0x12, 0x30, 0x30, 0xB0, kListEndData};
    FillComboWithData(combo, texts, data, 50, 0);
    // With nothing selected the two getters differ: one answers -1, the other 0, which could also
    // be the data of a real entry.
    EXPECT_EQ(GetComboSelDataOrMinus1(combo), -1);
    EXPECT_EQ(GetComboItemDataOrZero(combo), 0u);
    struct Case {
        int (*select)(ComboBoxAccess&, uint32_t);
        uint32_t value;
        int index;
    } cases[] = {
        {SelectComboByItemData, 0x30, 1}, // the first match
        {SelectComboByItemData, 0x99, 0}, // none: entry 0
        {SelectComboByLowNibble, 0xF2, 0}, {SelectComboByMaskB0, 0x1FF, 3},
        {SelectComboByMaskB0, 0x30, 1},
    };
    // 0xF2 has the low nibble 2, as has 0x12 in entry 0. Under the mask 0xB0, 0x1FF becomes 0xB0,
    // which is entry 3, and 0x30 stays 0x30, which is first found in entry 1.
    for (const Case& c : cases) {
        EXPECT_EQ(c.select(combo, c.value), c.index) << c.value;
        EXPECT_EQ(GetComboSelDataOrMinus1(combo), int64_t(data[c.index]));
    }
}

TEST_F(ComboFillTest, TheOutputModeMapping) {
    FakeCombo format;
    // Filling also shows the box and selects HTML; the fake starts hidden with no selection, so
    // both are the helper's doing.
    EXPECT_EQ(FillOutputFormatCombo(format, 0), 65);
    EXPECT_EQ(format.Texts(), (std::vector<std::string>{"HTML", "SVG"}));
    EXPECT_TRUE(format.shown);
    EXPECT_EQ(format.selected, 0);
    struct Case {
        uint32_t flags;
        int selected;
    } flagsCases[] = {
        {0x40, 0}, // neither mode bit: HTML
        {kModeHtml, 0},
        {kModeSvg, 1},
        {kModeHtml | kModeSvg, 0}, // HTML wins
        {kModeSvg | 0x40, 1},
    };
    for (const Case& c : flagsCases) {
        // The expected index doubles as the expected mode, 1 for SVG and 0 for HTML, which holds
        // the flag mapping and the list order together.
        EXPECT_EQ(OutputModeFromFlags(c.flags), c.selected ? kModeSvg : kModeHtml) << c.flags;
        EXPECT_EQ(SelectOutputModeInCombo(format, c.flags), c.selected) << c.flags;
    }
    // The selected entry's data to the output mode, the script modes of SVG
    // included.
    struct DataCase {
        uint32_t data;
        uint32_t mode;
    } dataCases[] = {{16, kModeSvg}, {32, kModeSvg}, {128, kModeSvg},       {kModeSvg, kModeSvg},
                     {8, kModeHtml}, {1, kModeHtml}, {kModeHtml, kModeHtml}};
    for (const DataCase& c : dataCases) {
        FakeCombo combo;
        combo.AddString("x");
        combo.SetItemData(0, c.data);
        combo.SetCurSel(0);
        EXPECT_EQ(GetOutputModeFromCombo(combo), c.mode) << c.data;
    }
    // The box has no entries, so its selection is still -1.
    FakeCombo none;
    EXPECT_EQ(GetOutputModeFromCombo(none), kModeHtml) << "no selection: HTML";
    // Without a window the fills report -1 instead of a width.
    none.window = false;
    EXPECT_EQ(FillOutputFormatCombo(none, 0), -1);
    EXPECT_EQ(FillHtmlScriptCombo(none, true), -1);
}

TEST_F(ComboFillTest, ScriptModeAndGeometryLists) {
    FakeCombo html;
    html.AddString("old");
    // The reset drops "old" before it fills, where FillComboWithData would have kept it.
    EXPECT_EQ(ResetHtmlScriptCombo(html, true, 0), 120);
    EXPECT_EQ(html.Texts(),
              (std::vector<std::string>{"Automatic", "No Script", "with Effects", "Animated"}));
    FakeCombo svg;
    ResetSvgScriptCombo(svg, false, 0);
    EXPECT_EQ(svg.Texts(), (std::vector<std::string>{"Automatic", "No Script", "Animated"}));
    // "Animated" carries 128, one of the values that GetOutputModeFromCombo turns into SVG.
    EXPECT_EQ(svg.GetItemData(2), 128u);
    FakeCombo single;
    FillSvgScriptCombo(single, false);
    EXPECT_EQ(single.items, (std::vector<std::pair<std::string, uint32_t>>{{"SVG", 8}}));

    // Only the table's entry 0: the single "[no geometry]".
    FakeCombo geometry;
    // The expected list below has a single text, so a longer geometry table ends the test here.
    ASSERT_LE(CQELGeometry::GetCount(), 1);
    EXPECT_EQ(FillGeometryCombo(geometry, 0), 100);
    EXPECT_EQ(geometry.Texts(), (std::vector<std::string>{"[no geometry]"}));
    geometry.SetCurSel(0);
    // The item data is an index into the geometry table, and the result is the table's own object,
    // compared by address.
    EXPECT_EQ(GetSelectedGeometry(geometry), CQELGeometry::GetAt(0));
    EXPECT_EQ(SelectComboByGeometry(geometry, nullptr), 0);
    geometry.SetItemData(0, 0xFFFFFFFF);
    EXPECT_EQ(GetSelectedGeometry(geometry), nullptr) << "index -1";
}

TEST_F(ComboFillTest, TheEmbeddedFillFollowsTheCommand) {
    struct Case {
        int command;
        int result;
        std::vector<std::string> texts;
        bool shown;
    } cases[] = {
        {23266, 65, {"old", "HTML", "SVG"}, true}, // appended
        {23894, 65, {"old", "HTML", "SVG"}, true},
        {23869, 0, {"old"}, false},
        {23895, 0, {"old"}, false},
        {22913, 120, {}, true}, // emptied, size kept
    };
    for (const Case& c : cases) {
        FakeCombo combo;
        // The box starts visible, so a false afterwards proves that the command hid it. The two
        // commands that hide it leave "old" in place and return 0.
        combo.shown = true;
        combo.AddString("old");
        EXPECT_EQ(FillEmbeddedCombo(combo, c.command, 0, 0), c.result) << c.command;
        EXPECT_EQ(combo.Texts(), c.texts) << c.command;
        EXPECT_EQ(combo.shown, c.shown) << c.command;
    }
}

TEST_F(ComboFillTest, TheDroppedWidthIsTheGivenOneOrTheWidestEntryWithItsEdges) {
    struct Case {
        std::vector<std::string> entries;
        int width;
        int expected;
    } cases[] = {
        {{"a", "widest entry", "mid"}, 80, 80}, // given: nothing measured
        {{"a", "widest entry", "mid"}, 0, 7 * 12 + 2 * 2},
        {{}, 0, 2 * 2}, // no entries: the edges alone
    };
    for (const Case& c : cases) {
        FakeCombo combo;
        for (const std::string& entry : c.entries)
            combo.AddString(entry.c_str());
        // With width 0 the longest text decides: "widest entry" has 12 characters, so 84 plus an
        // edge of 2 on both sides gives 88.
        EXPECT_EQ(SetComboDroppedWidth(combo, c.width), c.expected) << c.width;
        EXPECT_EQ(combo.droppedWidth, c.expected);
    }
}

TEST_F(ComboFillTest, TheBrowserComboListsTheTableAndChoosesTheCurrentBrowser) {
    // The browser table outlives a single test, so it is emptied before use and again at the end.
    ResetPreviewBrowsers();
    AddOrUpdatePreviewBrowser("Preview - default browser", "", false);
    AddOrUpdatePreviewBrowser("Firefox", "/usr/bin/firefox", false);
    AddOrUpdatePreviewBrowser("Opera", "/usr/bin/opera", false);
    ASSERT_EQ(GetPreviewBrowserCount(), 3);
    FakeCombo combo;
    combo.AddString("stale");
    // This fill replaces the old content, and each entry's data is its index in the browser table.
    EXPECT_EQ(FillBrowserCombo(&combo, 0), 116);
    EXPECT_EQ(combo.Texts(),
              (std::vector<std::string>{"Preview - default browser", "Firefox", "Opera"}));
    EXPECT_EQ(combo.GetItemData(2), 2u);
    // The default entry's name has 25 characters, so the list drops 175 + 4 = 179 wide.
    const int widest = 7 * int(std::string("Preview - default browser").size()) + 4;
    EXPECT_EQ(combo.droppedWidth, widest);
    EXPECT_EQ(GetBrowserComboDropWidth(), widest);

    combo.SetCurSel(1);
    SelectBrowserFromCombo(combo);
    EXPECT_EQ(GetCurrentPreviewBrowser().name, "Firefox");
    EXPECT_EQ(GetCurrentPreviewBrowser().index, 1);
    combo.SetCurSel(-1);
    // The selection was cleared first, so entry 1 can only come from the current browser's record.
    SelectCurrentBrowserInCombo(combo);
    EXPECT_EQ(combo.selected, 1);
    // Data outside the table's slots falls back to record 0.
    combo.SetItemData(1, 77);
    SelectBrowserFromCombo(combo);
    EXPECT_EQ(GetCurrentPreviewBrowser().index, 0);

    // A null combo is allowed and answers -1, just like one without a window.
    EXPECT_EQ(FillBrowserCombo(nullptr, 0), -1);
    combo.window = false;
    EXPECT_EQ(FillBrowserCombo(&combo, 0), -1);
    ResetPreviewBrowsers();
}

} // namespace
