// Published tables: the HTML table's tags for grids of every kind of cell,
// the style-sheet pass, the SVG group, the page script's lines, and the
// committed fixture page (a nested table, merged cells, text and a form
// control in cells) against golden HTML and SVG, well-formed as XHTML and
// as SVG, under a comma-decimal locale.
#include "model/content/table/TableTestSupport.h"

#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/content/form/FormButton.h"
#include "model/content/form/FormHolder.h"
#include "model/content/text/Text.h"
#include "model/core/OutputFlags.h"
#include "model/core/QELMain.h"
#include "model/output/GeometryHTMLArgs.h"
#include "model/output/OutputText.h"
#include "model/output/PublishContext.h"
#include "model/page/QELScene.h"
#include "model/project/ModelSetup.h"
#include "model/project/ProjectFile.h"
#include "support/CommaLocale.h"
#include "support/EveryKindPage.h"
#include "support/FakePublisher.h"
#include "support/GoldenText.h"
#include "support/ModelTestSupport.h"
#include "support/OutputCapture.h"
#include "support/ProjectFiles.h"
#include "support/SystemTestSupport.h"
#include "support/XmlCheck.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

namespace {

using table_test::TableObject;
using table_test::TableOf;

constexpr DWORD kNoExport = 0x80000000;
constexpr RECT kPageBox = {0, 0, 800, 600};

// The geometry's name is the object's with a "G" added, which keeps the two apart in published
// ids: for "Near" the object is written as ONear and the geometry as GNearG.
CQELObject* Put(CQELGeometry* geometry, const char* name) {
    geometry->SetName((std::string(name) + "G").c_str());
    auto* object = new CQELObject;
    object->SetName(name);
    object->SetGeometry(geometry);
    return object;
}

// The fixture page: a 2 x 3 table whose first cell holds rich text, whose
// second covers two columns and holds a 1 x 2 table, whose fourth holds a
// text box of a form and whose last has a colour of its own; every cell
// has a fixed size so that browsers lay the grid out as the editor does.
void BuildTablePage() {
    CQELMain::ResetMediaStrings();
    AddFirstElements();
    auto* page = new CQELScene;
    page->SetName("index", -1);

    // The first element takes id 0, which new controls never name.
    page->AddObject(Put(new CQELFormHolder, "Unused"));
    // The form must exist before the text box is made, because the box takes the form's element id
    // in its constructor. Being the second holder, it does not have the id 0 that controls never
    // name.
    auto* holder = new CQELFormHolder;
    holder->SetAction("/cgi-bin/find");
    page->AddObject(Put(holder, "Finder"));

    CQELTable* outer = nullptr;
    CQELObject* outerObject = TableObject("Outer", 2, 3, &outer);
    CQELTable* inner = nullptr;
    CQELObject* innerObject = TableObject("Inner", 1, 2, &inner);
    inner->SetTableFlags(inner->GetTableFlags() | CQELTable::kFixedSize);
    inner->SetCellColour(1, RGB(255, 200, 0));
    // The colour and the flag go together: a cell's background is written only while kNoBackground
    // is off, so the colour alone would leave the cell plain. Cell 5 of the outer table is treated
    // in the same way.
    inner->SetCellFlags(1, inner->GetCellFlags(1) & ~CQELTable::kNoBackground);

    auto* text = new CQELText(CQELText::kKindRichText);
    // The stream format is set before the text so that the string is taken as RTF and not as plain
    // characters. The ampersand has to be escaped in the markup, and \'e9 is the RTF escape for an
    // accented e, so the golden files cover both.
    text->SetStreamFormat(CQELText::kStreamRTF);
    text->AppendText(0, "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 Tea & "
                        "\\'e9clair\\par}");
    outer->SetCell(0, Put(text, "Menu"), true);
    outer->SetCell(1, innerObject, true);
    // One extra column and no extra row: cell 1 also covers cell 2. Indices run along the rows, so
    // the first row is 0 to 2 and the second 3 to 5, which makes 5 the last cell.
    outer->SetCellSpan(1, 1, 0);
    auto* box = new CQELFormButton(CQELFormButton::kTextBox, holder->GetElementId());
    // Label 0 of a text control is written as its name attribute, as the "deep" text area in the
    // nested-table test shows, so this field is submitted as q.
    box->SetItemLabel(0, "q");
    outer->SetCell(3, Put(box, "Query"), true);
    outer->SetCellColour(5, RGB(0, 128, 255));
    outer->SetCellFlags(5, outer->GetCellFlags(5) & ~CQELTable::kNoBackground);
    outer->SetTableFlags(outer->GetTableFlags() | CQELTable::kFixedSize);
    outer->SetBorderColour(RGB(10, 20, 30));
    outer->SetCellPadding(0);
    inner->SetCellPadding(0);
    outer->SetSize(540, 120);
    outerObject->SetPositionPoint(DoublePoint{300, 100});
    page->AddObject(outerObject);
}

std::string FixturePath() {
    return FixtureFile("pages/table.qel");
}

// The writers depend on settings shared by the whole program, such as the layout word, the page
// type word and the switches of the thread. SetUp gives the switches known values and TearDown
// puts back what the tests and WriteObject change, so no test depends on the order in which they
// run.
class TablePublishTest : public ModelSettingsTest {
protected:
    void SetUp() override {
        ModelSettingsTest::SetUp();
        InitializeModel();
        m_publisher.Install();
        // Read after InitializeModel, so TearDown restores the word of a set-up model. WriteObject
        // overwrites it and leaves it changed.
        m_layoutWord = CQELMain::GetLayoutWord();
        CQELMain::Thread().antiAliasing = 0;
        CQELMain::Thread().xhtmlSwitch = 0;
        CQELMain::Thread().mobileMarkupSwitch = 0;
        m_outputFolder = m_folder->Path() + "site/";
        std::filesystem::create_directories(m_outputFolder);
    }
    void TearDown() override {
        // Some tests turn XHTML output on and do not turn it off again, so it is cleared here even
        // when an assertion ended the test early.
        CQELMain::Thread().xhtmlSwitch = 0;
        CQELMain::SetLayoutWord(m_layoutWord);
        SetPageTypeWord(0);
        ModelSettingsTest::TearDown();
    }

    // A page of its own for the tables the test makes, current.
    CQELScene* MakePage() {
        // Index 0 is filled with a bare object and geometry before a test makes its own. The
        // constructors enter the new elements in the model, so the pointers are not kept, and a
        // second call finds the counts above zero and adds nothing.
        if (CQELObject::GetCount() == 0) {
            new CQELObject;
            new CQELGeometry;
        }
        if (CQELScene::GetCount() == 0)
            new CQELScene;
        auto* page = new CQELScene;
        page->SetName("grid", -1);
        // The page must be the current one, since WriteObject passes GetCurrentScene() to the
        // writer.
        SetCurrentSceneIndex(page->GetStorageIndex());
        return page;
    }

    // The table geometry's own writer, as the object writer calls it.
    std::string WriteTable(CQELTable& table, CQELObject* object, DWORD optionWord = 0,
                           bool svg = false) {
        // The capture is declared outside the block so that it outlives the context, which writes
        // to its file. The text is read only after the context is gone, when whatever its
        // destructor does is over.
        OutputCapture capture;
        {
            CPublishContext context(capture.File(), m_outputFolder.c_str(), "", "", optionWord,
                                    kNoExport, 0);
            CGeometryHTMLArgs args(object, RECT{0, 0, 100, 50}, 100, 50, "px", "px", 3, "",
                                   nullptr);
            EXPECT_EQ(svg ? table.WriteSVG(&context, args) : table.WriteHTML(&context, args), 1);
            // The file belongs to the capture, so the context lets go of it before it is
            // destroyed.
            context.SetPageFile(nullptr);
        }
        return capture.Text();
    }

    // A whole object of the page, in one pass of the HTML writer or in SVG.
    std::string WriteObject(CQELObject* object, DWORD pageKind, DWORD optionBits) {
        CQELMain::SetLayoutWord(DWORD(kLayoutDesktopOnly));
        // The page type word and the context describe the same page in two places, so both are
        // built from pageKind. The output bit follows the SVG mask, the same test that picks the
        // writer below; if they disagreed, HTML code could run with SVG settings.
        SetPageTypeWord(pageKind | ((pageKind & kPageKindSvgMask) ? kOutputSvg : kOutputHtml));
        OutputCapture capture;
        {
            CPublishContext context(capture.File(), m_outputFolder.c_str(), "", "",
                                    pageKind | optionBits, pageKind | kNoExport | kDocTypeHtmlGroup,
                                    0);
            // The comma locale is in force only while the object is written. A number formatted
            // through the locale would come out as 1,5 instead of 1.5 and break the comparison
            // with the golden text.
            CommaLocale comma;
            if (pageKind & kPageKindSvgMask) {
                EXPECT_EQ(object->WriteSVG(&context, 0), 1);
            } else {
                // WriteObjectCSS serves both passes in spite of its name: with optionBits 0 it
                // gives the body's markup, and with kOptionStyleSheetPass the style sheet. The
                // z-index is passed by address and so needs a variable that lives through the
                // call.
                const int zIndex = 5;
                EXPECT_EQ(object->WriteObjectCSS(&context, &zIndex, kPageBox, GetCurrentScene()),
                          1);
            }
            context.SetPageFile(nullptr);
        }
        // Cleared so that a later WriteTable in the same test does not run with this page's type.
        SetPageTypeWord(0);
        return capture.Text();
    }

    // Loads the committed fixture (writing it first when `write` and asked)
    // and makes its page current.
    void LoadFixture(bool write = false) {
        // The project file keeps the current page: a fresh program's.
        SetCurrentSceneIndex(0);
        // Both conditions are needed. Only the resave test passes true, so the golden tests read
        // the fixture and do not rewrite it, even when the environment asks for fixtures. The
        // model is reset after writing so that the load below starts from an empty one.
        if (write && WritingFixtures()) {
            BuildTablePage();
            ASSERT_NO_FATAL_FAILURE(SaveLoadedCopy(m_folder->Path(), FixturePath()));
            CQELMain::ResetModelForTests();
        }
        ASSERT_EQ(LoadProjectFile(FixturePath().c_str()), kResultOk) << FixturePath();
        CQELScene* page = FindSceneByName("index");
        ASSERT_NE(page, nullptr);
        SetCurrentSceneIndex(page->GetStorageIndex());
    }

    FakePublisher m_publisher;
    DWORD m_layoutWord = 0;
    std::string m_outputFolder;
};

} // namespace

TEST_F(TablePublishTest, GridsWriteTheirRowsCellsAndAttributes) {
    // A null expected text means that the case is checked by the two searches in the loop and not
    // compared as a whole. The arrange functions are lambdas without captures, as a plain function
    // pointer requires.
    struct Case {
        const char* what;
        void (*arrange)(CQELTable&);
        const char* expected;
    };
    const Case cases[] = {
        {"a default 2 x 2 table", [](CQELTable&) {},
         "<Table Width=\"101\" Height=\"51\" Border=\"1\" Cellspacing=\"1\" Cellpadding=\"1\"  "
         "Bordercolor = \"#000000\">\n"
         "<TR>\n<TD Align=\"Center\" Valign=\"Middle\">\n&nbsp;</TD>\n"
         "<TD Align=\"Center\" Valign=\"Middle\">\n&nbsp;</TD>\n</TR>"
         "<TR>\n<TD Align=\"Center\" Valign=\"Middle\">\n&nbsp;</TD>\n"
         "<TD Align=\"Center\" Valign=\"Middle\">\n&nbsp;</TD>\n</TR></Table>\n"},
        {"a merged cell, a background, own alignment and no border colour",
         [](CQELTable& table) {
             // One extra column makes colspan 2, and the covered cell 1 gets no TD at all, so the
             // first row has a single cell.
             table.SetCellSpan(0, 1, 0);
             table.SetTableFlags((table.GetTableFlags() & ~CQELTable::kNoBackground) |
                                 CQELTable::kNoBorderColour);
             // The flags are replaced, not added to. This drops kCellUseTableAlign, so the cell's
             // own Right and Bottom are written, and kNoBackground, so its colour is. RGB keeps
             // red in the lowest byte but the tag puts red first: 1, 2, 255 becomes #0102ff.
             table.SetCellFlags(2, CQELTable::kAlignRight | CQELTable::kAlignBottom);
             table.SetCellColour(2, RGB(1, 2, 255));
         },
         "<Table Width=\"101\" Height=\"51\" Border=\"1\" Cellspacing=\"1\" Cellpadding=\"1\" "
         "bgcolor = \"#ffffff\" >\n"
         "<TR>\n<TD Align=\"Center\" Valign=\"Middle\" colspan=\"2\">\n&nbsp;</TD>\n</TR>"
         "<TR>\n<TD Align=\"Right\" Valign=\"Bottom\" bgcolor=\"#0102ff\">\n&nbsp;</TD>\n"
         "<TD Align=\"Center\" Valign=\"Middle\">\n&nbsp;</TD>\n</TR></Table>\n"},
        {"a fixed cell in percent beside a cell of a fixed table",
         [](CQELTable& table) {
             table.SetGridSize(1, 2, false);
             table.SetSize(200, 40);
             table.SetTableFlags(table.GetTableFlags() | CQELTable::kFixedSize);
             // Only the width is marked as a percentage; the height of 20 has no such flag, so the
             // search below expects a percent sign in the width alone.
             table.SetCellSize(0, SIZE{50, 20});
             table.SetCellFlags(0, table.GetCellFlags(0) | CQELTable::kFixedSize |
                                       CQELTable::kCellWidthPercent);
         },
         nullptr},
    };
    MakePage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQELTable* table = nullptr;
        CQELObject* object = TableObject("T", 2, 2, &table);
        c.arrange(*table);
        const std::string html = WriteTable(*table, object);
        if (c.expected) {
            EXPECT_PRED_FORMAT2(golden_text::TextEquals, html, c.expected);
        } else {
            // 50 * 100 / (200 + 1 - 2) = 25.1; the fixed table's other cell
            // gives its laid-out size.
            EXPECT_NE(html.find("<TD Align=\"Center\" Valign=\"Middle\" width=\"25%\" height=\""),
                      std::string::npos)
                << html;
            EXPECT_NE(html.find("<TD Align=\"Center\" Valign=\"Middle\" width=\""),
                      std::string::npos)
                << html;
        }
        EXPECT_EQ(XhtmlFragmentError(html), "") << html;
        // The style-sheet pass writes nothing for cells without objects.
        EXPECT_EQ(WriteTable(*table, object, kOptionStyleSheetPass), "");
        // The flow setting is static and shared by all tables. A writer that left it on would
        // change how objects outside a table are written afterwards.
        EXPECT_FALSE(CQELTable::IsFlowLayout());
        delete object;
    }
}

TEST_F(TablePublishTest, CaptionsTakeTheirAlignment) {
    struct Case {
        DWORD captionFlags;
        const char* tag;
    };
    // A direction that is not set gives an empty value, so kAlignBottom alone writes Align=""
    // beside Valign="Bottom". With kCellUseTableAlign the caption's own flags are ignored and both
    // attributes are left out, although kAlignBottom is set in that case too.
    const Case cases[] = {
        {CQELTable::kAlignMiddle | CQELTable::kAlignCentre,
         "<CAPTION Align=\"Center\" Valign=\"Middle\">"},
        {CQELTable::kAlignBottom, "<CAPTION Align=\"\" Valign=\"Bottom\">"},
        {CQELTable::kCellUseTableAlign | CQELTable::kAlignBottom, "<CAPTION>"},
    };
    MakePage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        CQELTable* table = nullptr;
        CQELObject* object = TableObject("T", 1, 1, &table);
        table->SetCaptionObject(table_test::Shape("Title", 40, 10));
        table->SetCaptionFlags(c.captionFlags);
        const std::string html = WriteTable(*table, object);
        // The two searches also fix the caption's place: straight after the table's start tag and
        // before the first row, the only position HTML allows it.
        EXPECT_NE(html.find(std::string(">\n") + c.tag), std::string::npos) << html;
        EXPECT_NE(html.find("</CAPTION>\n<TR>"), std::string::npos) << html;
        delete object;
    }
}

// A control in a table's cell is wrapped in a positioned element of its own;
// in a nested table's cell it stands in the flow bare.
TEST_F(TablePublishTest, ControlsInNestedTablesAreWrittenBare) {
    MakePage();
    CQELTable* outer = nullptr;
    CQELObject* outerObject = TableObject("Outer", 1, 2, &outer);
    CQELTable* inner = nullptr;
    CQELObject* innerObject = TableObject("Inner", 1, 1, &inner);
    // The 1 stands where BuildTablePage passes a form's element id; no form is made here, since
    // only the markup around the controls is checked.
    auto* nested = new CQELFormButton(CQELFormButton::kTextArea, 1);
    nested->SetItemLabel(0, "deep");
    inner->SetCell(0, Put(nested, "Deep"), true);
    auto* direct = new CQELFormButton(CQELFormButton::kTextBox, 1);
    direct->SetItemLabel(0, "near");
    outer->SetCell(0, Put(direct, "Near"), true);
    outer->SetCell(1, innerObject, true);
    const std::string html = WriteTable(*outer, outerObject);
    // The direct control has its object's element around it, with the id ONear. For the nested one
    // the text area must be there while the id ODeep is nowhere in the output, which together show
    // that only the wrapper was left out.
    EXPECT_NE(html.find("<div id=\"ONear\"><input type=\"text\" id=\"GNearG\""), std::string::npos)
        << html;
    EXPECT_NE(html.find("<textarea name=\"deep\">"), std::string::npos) << html;
    EXPECT_EQ(html.find("ODeep"), std::string::npos) << html;
    EXPECT_FALSE(CQELTable::IsFlowLayout());
    delete outerObject;
}

TEST_F(TablePublishTest, SvgWritesTheFrameAndEachCellWithPaddedColours) {
    MakePage();
    CQELTable* table = nullptr;
    CQELObject* object = TableObject("T", 1, 2, &table);
    table->SetSize(40, 20);
    // The table's flags are replaced as a whole, which leaves kNoBackground off and gives the
    // frame its white fill. With kNoBorderColour set, the strokes are the grey 192,192,192. Cell 0
    // keeps its default flags and is written with fill:none; cell 1 loses its kNoBackground and
    // shows its colour.
    table->SetTableFlags(CQELTable::kNoBorderColour | CQELTable::kAlignCentre);
    table->SetCellFlags(1, CQELTable::kCellUseTableAlign);
    table->SetCellColour(1, RGB(0, 5, 255));
    const RECT box = table->GetBoundRect();
    const std::string svg = WriteTable(*table, object, 0, true);
    const std::vector<CQELTable::CellRect> cells = table->GetCellRects();
    ASSERT_EQ(cells.size(), 2u);
    // The numbers come from the table's own rectangles, so this test fixes the markup and the
    // order, not the layout. The frame has to come first: SVG paints in document order, and a
    // filled frame written later would hide the cells. Colour parts are padded to three places, so
    // 0, 5, 255 reads "  0,  5,255".
    const std::string expected =
        std::string("<g id=\"GTGrid\">\n") +
        FormatC("<rect style=\"fill:rgb(255,255,255);stroke-width:1;"
                "stroke:rgb(192,192,192);\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" />\n",
                int(box.left), int(box.top), int(box.right - box.left), int(box.bottom - box.top))
            .GetString() +
        FormatC("<rect style=\"fill:none;stroke-width:1;stroke:rgb(192,192,192);\" x=\"%d\" "
                "y=\"%d\" width=\"%d\" height=\"%d\" />\n",
                int(cells[0].rect.left), int(cells[0].rect.top),
                int(cells[0].rect.right - cells[0].rect.left),
                int(cells[0].rect.bottom - cells[0].rect.top))
            .GetString() +
        FormatC("<rect style=\"fill:rgb(  0,  5,255);stroke-width:1;stroke:rgb(192,192,192);\" "
                "x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" />\n",
                int(cells[1].rect.left), int(cells[1].rect.top),
                int(cells[1].rect.right - cells[1].rect.left),
                int(cells[1].rect.bottom - cells[1].rect.top))
            .GetString() +
        "</g>\n";
    EXPECT_PRED_FORMAT2(golden_text::TextEquals, svg, expected);
    EXPECT_EQ(SvgFragmentError(svg), "");
    delete object;
}

TEST_F(TablePublishTest, ScriptDataListsTheCellObjects) {
    MakePage();
    CQELTable* table = nullptr;
    CQELObject* object = TableObject("T", 2, 2, &table);
    // A table with no objects in its cells returns 0 and writes nothing, so the script gets no
    // empty array.
    OutputCapture empty;
    EXPECT_EQ(table->WriteGroupJS(empty.File(), 3), 0);
    EXPECT_EQ(empty.Text(), "");

    CQELObject* first = table_test::Shape("A", 5, 5);
    CQELObject* second = table_test::Shape("B", 5, 5);
    table->SetCell(0, first, true);
    // Cells 1 and 3 stay empty, so gsz is 2, the number of objects and not of the four cells. The
    // array lists registry indices in cell order, with no gaps for the empty cells.
    table->SetCell(2, second, true);
    OutputCapture group;
    EXPECT_EQ(table->WriteGroupJS(group.File(), 3), 1);
    EXPECT_EQ(group.Text(), FormatC(" ob[3].gsz=2; ob[3].grp = new Array(%d,%d);\n",
                                    first->GetRegistryIndex(), second->GetRegistryIndex())
                                .GetString());

    table->SetBorderWidth(0);
    // The box is read after the border is changed, so that it matches what the writer sees. Even
    // with a border of 0 the size in initGeo is 2 more than the box in each direction, while the
    // corner points are given unchanged.
    const RECT box = table->GetBoundRect();
    OutputCapture init;
    EXPECT_EQ(table->WriteGeometryInitJS(init.File(), 0, 0), 1);
    EXPECT_EQ(init.Text(),
              FormatC("var pts =new  Array(%d,%d,%d,%d);\ninitGeo(%d,2,%d,%d,%d,%d,%d,%d);\n",
                      int(box.left), int(box.top), int(box.right), int(box.bottom),
                      table->GetRegistryIndex(), int(box.right - box.left) + 2,
                      int(box.bottom - box.top) + 2, int(box.left), int(box.top), int(box.right),
                      int(box.bottom))
                  .GetString());
    delete object;
}

// A damaged file's border, spacing and padding may lie at the ends of the
// int range: the table's HTML, style sheet, SVG and script data are still
// written, well-formed, and the start tag gives the sizes as they stand.
TEST_F(TablePublishTest, BordersSpacingAndPaddingAtTheEndsOfTheRangeAreWritten) {
    for (const table_test::FrameSizes& sizes : table_test::kDamagedFrameSizes) {
        for (const table_test::CaptionPlace& place : table_test::kCaptionPlaces) {
            SCOPED_TRACE(std::string(sizes.what) + ", " + place.what);
            // Each combination starts from an empty model. The reset also drops what SetUp and the
            // last round created, so the model is initialized and the page made again before a
            // table is built.
            CQELMain::ResetModelForTests();
            InitializeModel();
            MakePage();
            CQELTable* table = nullptr;
            CQELObject* object = TableObject("T", 2, 2, &table);
            auto* text = new CQELText(CQELText::kKindRichText);
            text->SetStreamFormat(CQELText::kStreamRTF);
            text->AppendText(0, "{\\rtf1\\ansi\\f0\\fs20 Cell\\par}");
            table->SetCell(0, Put(text, "Story"), true);
            table->SetCell(3, table_test::Shape("Box", 20, 10), true);
            // The percentage cell brings in the division by the table's width, 200 + 1 - 2 in the
            // grid test, so the extreme frame sizes are tried there as well as in the layout of
            // the text and the shape.
            table->SetCellFlags(1, table->GetCellFlags(1) | CQELTable::kFixedSize |
                                       CQELTable::kCellWidthPercent |
                                       CQELTable::kCellHeightPercent);
            table->SetCellSize(1, SIZE{30, 20});
            table->SetTableFlags(table->GetTableFlags() | CQELTable::kFixedSize);
            table_test::ApplyDamagedFrame(*table, sizes, place);
            // The object is placed on the page and not deleted at the end of the round, unlike the
            // loose tables of the other tests; the reset at the top of the next round clears the
            // model.
            GetCurrentScene()->AddObject(object);

            CQELMain::Thread().xhtmlSwitch = 1;
            const std::string html = WriteTable(*table, object);
            EXPECT_NE(html.find(FormatC("Border=\"%d\" Cellspacing=\"%d\" Cellpadding=\"%d\"",
                                        sizes.border, sizes.spacing, sizes.padding)
                                    .GetString()),
                      std::string::npos)
                << html;
            EXPECT_EQ(XhtmlFragmentError(html), "") << html;
            // The text is not looked at: for the style-sheet pass it is enough that the writer
            // returns 1, which WriteTable checks, and comes to an end with these sizes.
            WriteTable(*table, object, kOptionStyleSheetPass);
            const std::string svg = WriteTable(*table, object, 0, true);
            EXPECT_EQ(SvgFragmentError(svg), "") << svg;
            EXPECT_EQ(XhtmlFragmentError(WriteObject(object, kPageKindHtmlScripted, 0)), "");
            EXPECT_EQ(SvgFragmentError(WriteObject(object, kPageKindSvgScripted, 0)), "");

            // The script's box and the border around it stay in the range.
            OutputCapture init;
            EXPECT_EQ(table->WriteGeometryInitJS(init.File(), 0, 0), 1);
            int index = 0;
            unsigned style = 0;
            int width = 0;
            int height = 0;
            // The four box corners are skipped with %*d and do not count in sscanf's result, so 4
            // means that index, style, width and height were all read.
            ASSERT_EQ(std::sscanf(init.Text().c_str(),
                                  "var pts =new  Array(%*d,%*d,%*d,%*d);\n"
                                  "initGeo(%d,%u,%d,%d,",
                                  &index, &style, &width, &height),
                      4)
                << init.Text();
            // The writer adds to the box's size, so a box close to the largest int would wrap
            // round to a negative number; a positive width and height rule that out.
            EXPECT_GT(width, 0);
            EXPECT_GT(height, 0);
            EXPECT_FALSE(CQELTable::IsFlowLayout());
        }
    }
}

// The committed fixture is written with QEL_WRITE_FIXTURES=1 in the
// environment; the test tool, which starts as the program does, resaves it
// to its own bytes.
TEST_F(TablePublishTest, TheFixturePageResavesToItsBytes) {
    LoadFixture(true);
    const CQELTable* outer = TableOf(CQELObject::FindByName("Outer"));
    ASSERT_NE(outer, nullptr);
    // The nested table is compared by pointer, so cell 1 must hold the very table that the name
    // Inner leads to, not a copy with equal contents.
    EXPECT_EQ(TableOf(outer->GetCellObjectAt(1)), TableOf(CQELObject::FindByName("Inner")));
    EXPECT_TRUE(outer->IsMergedCell(2));
    const std::string resaved = m_folder->Path() + "resaved.qel";
    // The resave runs in a process of its own, so nothing left in this test's model can affect the
    // bytes. The single quotes keep paths with spaces together in the shell.
    const std::string command =
        std::string("'") + QELTOOL_PATH + "' resave '" + FixturePath() + "' '" + resaved + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(ReadTextFile(resaved), ReadTextFile(FixturePath()));
}

// The test tool prints the cell rectangles that the browser check compares.
TEST_F(TablePublishTest, TheTestToolPrintsTheCellsOfEveryTable) {
    const std::string command =
        std::string("'") + QELTOOL_PATH + "' cells '" + FixturePath() + "' ";
    std::string output;
    FILE* pipe = popen((command + "index").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[4096];
    // The pipe is read to its end before pclose. Closing it earlier could cut the tool off while
    // it is still writing and turn its exit status into a failure.
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, got);
    EXPECT_EQ(pclose(pipe), 0);
    const size_t inner = output.find("{\"table\":\"Inner\",\"cells\":[{\"index\":0,");
    // rfind with position 0 can match only at the start, so this checks that the output begins
    // with Outer's line, while Inner may be anywhere.
    EXPECT_EQ(output.rfind("{\"table\":\"Outer\",\"cells\":[{\"index\":0,", 0), 0u) << output;
    EXPECT_NE(inner, std::string::npos) << output;
    // Five cells of six: the merged block covers one.
    EXPECT_NE(output.find("{\"index\":5,"), std::string::npos) << output;
    // Index 2 must be missing from the whole output. Inner has only cells 0 and 1, so neither this
    // search nor the one for index 5 can be answered by the wrong table.
    EXPECT_EQ(output.find("{\"index\":2,"), std::string::npos) << output;
    // A page name that does not exist must end the tool with status 65. system returns a wait
    // status, from which WEXITSTATUS takes the exit code; the output is discarded to keep the test
    // log readable.
    EXPECT_EQ(WEXITSTATUS(std::system((command + "nowhere >/dev/null 2>&1").c_str())), 65);
}

TEST_F(TablePublishTest, TheFixtureTableMatchesItsGoldenHtml) {
    LoadFixture();
    CQELObject* outer = CQELObject::FindByName("Outer");
    ASSERT_NE(outer, nullptr);
    const CQELTable* table = TableOf(outer);
    // The colour is noted before the write because the page's background must be the same
    // afterwards, whatever the writer does with it on the way.
    const COLORREF pageColour = GetCurrentScene()->GetBackgroundColorValue();
    const std::string body = WriteObject(outer, kPageKindHtmlScripted, 0);
    EXPECT_EQ(GetCurrentScene()->GetBackgroundColorValue(), pageColour);
    EXPECT_TEXT_MATCHES_GOLDEN(body, FixtureFile("publish/table-body.html"));
    // The cells' objects are written in the flow, and the model is as it was.
    EXPECT_FALSE(CQELTable::IsFlowLayout());
    EXPECT_EQ(CQELObject::FindByName("Query")->GetCssLayoutFlags(), 0u);
    EXPECT_EQ(TableOf(outer), table);
    // Writing the same object again must give the same text; a difference would mean that the
    // first pass left something changed in the model or in the shared settings.
    const std::string again = WriteObject(outer, kPageKindHtmlScripted, 0);
    EXPECT_EQ(again, body);

    const std::string css = WriteObject(outer, kPageKindHtmlScripted, kOptionStyleSheetPass);
    EXPECT_TEXT_MATCHES_GOLDEN(css, FixtureFile("publish/table-style.css"));

    // XHTML comes last because the switch stays on until TearDown, and the golden body and style
    // sheet above are compared with it off.
    CQELMain::Thread().xhtmlSwitch = 1;
    const std::string xhtml = WriteObject(outer, kPageKindHtmlScripted, 0);
    EXPECT_EQ(XhtmlFragmentError(xhtml), "") << xhtml;
}

TEST_F(TablePublishTest, TheFixtureTableMatchesItsGoldenSvg) {
    LoadFixture();
    CQELObject* outer = CQELObject::FindByName("Outer");
    ASSERT_NE(outer, nullptr);
    // The page kind sends WriteObject to the SVG writer, under the comma locale as for HTML, so
    // coordinates with a decimal comma would show up against the golden file.
    const std::string svg = WriteObject(outer, kPageKindSvgScripted, 0);
    EXPECT_TEXT_MATCHES_GOLDEN(svg, FixtureFile("publish/table.svg"));
    EXPECT_EQ(SvgFragmentError(svg), "");
}
