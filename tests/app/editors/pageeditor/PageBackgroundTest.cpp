// The Page Editor's Background tab without its window: the fill-type
// buttons and the colour they select, Flip, the top byte that colour
// changes keep, the X and Y tiling checks, image choices (reused, refused,
// cancelled, the full table), No-Scroll, the handles in the preview, the
// number boxes, the screen colour pick and the preview's picture.
#include "imaging/Image.h"
#include "imaging/QELDib.h"
#include "model/components/QELAttribute.h"
#include "support/TestPaths.h"
#include "tests/app/editors/pageeditor/PageEditorTestSupport.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace page_editor_test {
namespace {

// The preview control's place: its inside, the preview area, is 100 x 80
// from (11, 21); its centre is (61, 61), so that a pixel is one step
// across and 1.25 steps down.
const RECT kPreviewControl{10, 20, 112, 102};
// The area starts at (11, 21), so its centre is 11 + 100/2 = 61 across and 21 + 80/2 = 61 down. A
// handle whose gradient point is (0, 0) sits on this pixel.
constexpr int kCentreX = 61;
constexpr int kCentreY = 61;

// Holds one Background session over one sheet session. Tests act through m_session and then check
// three places that must agree: the shading, the scratch page and the session's Values.
class PageBackgroundTest : public PageEditorTest {
protected:
    // The order matters: the base class sets up the page, the sheet loads its scratch page from
    // it, and only then is the Background session built over the loaded sheet and given its
    // rectangles.
    void SetUp() override {
        PageEditorTest::SetUp();
        m_sheet = std::make_unique<CPageEditSession>(m_page, kPageTabBackground);
        m_sheet->LoadFromScene();
        m_session = std::make_unique<CPageBackgroundSession>(*m_sheet);
        Open();
    }
    // Taken down in reverse: the Background session was built on *m_sheet, so it has to go while
    // the sheet still exists, and the sheet goes before the base class cleans up.
    void TearDown() override {
        m_session.reset();
        m_sheet.reset();
        PageEditorTest::TearDown();
    }
    // Separate from SetUp because the tests that place handles build a new session, and each new
    // session needs its rectangles again before it is used.
    void Open() {
        m_session->Initialize(kPreviewControl, RECT{120, 20, 146, 46}, RECT{120, 60, 146, 86},
                              RECT{150, 60, 176, 86});
    }
    CQELScene* Scratch() const { return m_sheet->Scratch(); }
    // The working shading: the shading table's element 0.
    CQELAttribute& Shading() const { return *CQELAttribute::GetAt(0); }
    // Asks the current m_session on every call, so a test that replaces the session reads the new
    // one's values.
    const BackgroundPageValues& Values() const { return m_session->Values(); }
    // A fill of two colours with their own top bytes.
    void Gradient(int32_t kind, DWORD first, DWORD second) {
        // Writes to the shading directly. Neither the session nor the scratch page is told, so a
        // test that checks those must follow with a session call or SetBackgroundFromShading.
        Shading().SetKind(kind);
        Shading().SetColor(0, first);
        Shading().SetColor(1, second);
    }
    std::string ImageFile() const { return FixtureFile("gui/colorpick-enabled.png"); }
    std::string NotAnImage() const {
        const std::string path = (std::filesystem::path(m_folder->Path()) / "notes.png").string();
        // The stream is a temporary, destroyed at the end of this statement, so the text is
        // written out and the file closed before the path is returned.
        std::ofstream(path) << "these are words, not pixels";
        return path;
    }

    std::unique_ptr<CPageEditSession> m_sheet;
    // Declared after m_sheet so that it is also destroyed first when the members go, the same
    // order as in TearDown.
    std::unique_ptr<CPageBackgroundSession> m_session;
};

// A gradient button moves the selection to colour 2 (index 1) and Solid moves it back to colour 1
// (index 0), so the colour boxes must show a different colour afterwards.
TEST_F(PageBackgroundTest, TheFillButtonsSetTheKindTheColourCountAndTheSelectedColour) {
    struct Case {
        const char* what;
        int32_t from;
        int button;
        int32_t kind;
        int selected;
        const char* name;
    };
    const Case cases[] = {
        {"Linear on a solid fill", CQELAttribute::kFillFlat, kIdFillLinear,
         CQELAttribute::kFillLinear, 1, "Linear"},
        {"Radial", CQELAttribute::kFillFlat, kIdFillRadial, CQELAttribute::kFillRadial, 1,
         "Radial"},
        {"Cylinder", CQELAttribute::kFillLinear, kIdFillCylinder, CQELAttribute::kFillCylinder, 1,
         "Cylinder"},
        {"Solid on a gradient", CQELAttribute::kFillRadial, kIdFillSolid, CQELAttribute::kFillFlat,
         0, "Solid Color"},
    };
    // All rows share one session, so the selection carries over: the Solid row starts with colour
    // 2 selected by the row before it and has to bring it back to 0.
    for (const Case& c : cases) {
        Gradient(c.from, 0x00112233, 0x00445566);
        m_session->ChooseFillButton(c.button);
        EXPECT_EQ(Shading().GetKind(), c.kind) << c.what;
        EXPECT_EQ(Scratch()->GetBackgroundKind(), c.kind) << c.what;
        EXPECT_EQ(Values().selectedColor, c.selected) << c.what;
        EXPECT_EQ(Values().checkedFillButton, c.button) << c.what;
        EXPECT_EQ(Values().fillTypeName, CString(c.name)) << c.what;
        // Checked as a lower limit, for the solid fill too: both colours must stay available when
        // the user goes back to a gradient.
        EXPECT_GE(Shading().GetStopCount(), 2) << c.what;
        // A COLORREF has red in its lowest byte, so 0x445566 must appear as red 0x66, green 0x55
        // and blue 0x44.
        const COLORREF shown = c.selected ? 0x445566 : 0x112233;
        EXPECT_EQ(RGB(Values().red, Values().green, Values().blue), shown) << c.what;
        EXPECT_FALSE(Values().tileChecksEnabled) << c.what;
    }
}

TEST_F(PageBackgroundTest, FlipSwapsBothColoursWithoutTheirTopBytesAndOtherChangesKeepThem) {
    struct Case {
        const char* what;
        int32_t kind;
    };
    for (const Case& c : {Case{"a gradient", CQELAttribute::kFillLinear},
                          Case{"a solid fill", CQELAttribute::kFillFlat}}) {
        // Colour 1 is red under top byte 0x7F and colour 2 is blue under 0x40. Different top bytes
        // would show whether Flip moved them along with the colours; both must come out as 0.
        Gradient(c.kind, 0x7F0000FF, 0x40FF0000);
        m_session->SelectColor1();
        m_session->Flip();
        EXPECT_EQ(Shading().GetColor(0), 0x00FF0000u) << c.what;
        EXPECT_EQ(Shading().GetColor(1), 0x000000FFu) << c.what;
        EXPECT_EQ(*Scratch()->GetGradientColor(0), 0x00FF0000u) << c.what;
        // Colour 1 stays selected through the flip, so the boxes must now show the blue that came
        // from colour 2.
        EXPECT_EQ(Values().blue, 255) << c.what;
    }
    // Flip has cleared the top bytes, so they are put back before checking the changes that have
    // to keep them.
    Gradient(CQELAttribute::kFillLinear, 0x7F0000FF, 0x40FF0000);
    m_session->SelectColor2();
    m_session->OnSliders(1, 2, 3);
    // Red 1, green 2 and blue 3 pack to 0x030201; with the old top byte 0x40 above them this gives
    // 0x40030201.
    EXPECT_EQ(Shading().GetColor(1), 0x40030201u) << "the slider keeps the top byte";
    m_session->SetSelectedColor(RGB(9, 8, 7));
    EXPECT_EQ(Shading().GetColor(1), 0x40070809u) << "the colour dialog keeps the top byte";
    EXPECT_EQ(*Scratch()->GetGradientColor(1), 0x00070809u) << "the page keeps 24 bits";
}

// On a solid fill the request for colour 2 is ignored and the selection stays at 0. On a gradient
// it is taken, and red reads 6, the low byte of 0x00040506.
TEST_F(PageBackgroundTest, ColourTwoIsSelectedOnlyOnAGradient) {
    Gradient(CQELAttribute::kFillFlat, 0x00010203, 0x00040506);
    m_session->SelectColor2();
    EXPECT_EQ(Values().selectedColor, 0);
    Gradient(CQELAttribute::kFillCylinder, 0x00010203, 0x00040506);
    m_session->SelectColor2();
    EXPECT_EQ(Values().selectedColor, 1);
    EXPECT_EQ(Values().red, 6);
}

// An unchecked box sets a bit: 0x2 when X does not tile, 0x4 when Y does not. IsRepeatX and
// IsRepeatY each mean that direction alone, so with both boxes checked all three queries are
// FALSE.
TEST_F(PageBackgroundTest, TheTilingChecksSetTheNoRepeatBitsOfTheShadingAndThePage) {
    struct Case {
        bool x;
        bool y;
        DWORD flags;
        BOOL repeatX;
        BOOL repeatY;
        BOOL noRepeat;
    };
    const Case cases[] = {
        {true, true, 0x0, FALSE, FALSE, FALSE},
        {true, false, 0x4, TRUE, FALSE, FALSE},
        {false, true, 0x2, FALSE, TRUE, FALSE},
        {false, false, 0x6, FALSE, FALSE, TRUE},
    };
    // The rows run on one session, so bits must be cleared as well as set: going from the second
    // row to the third drops 0x4 and adds 0x2.
    for (const Case& c : cases) {
        m_session->SetTileX(c.x);
        m_session->SetTileY(c.y);
        // The shading's flags are masked to the two tiling bits, since other bits may be set
        // there. The scratch page's tiling flags are compared whole.
        EXPECT_EQ(Shading().GetFlags() & 0x6, c.flags) << c.x << c.y;
        EXPECT_EQ(Scratch()->GetTilingFlags(), c.flags) << c.x << c.y;
        EXPECT_EQ(Scratch()->IsRepeatX(), c.repeatX) << c.x << c.y;
        EXPECT_EQ(Scratch()->IsRepeatY(), c.repeatY) << c.x << c.y;
        EXPECT_EQ(Scratch()->IsNoRepeat(), c.noRepeat) << c.x << c.y;
    }
}

TEST_F(PageBackgroundTest, AChosenImageTilesAsTheChecksSayAndTheSameFileReusesItsImage) {
    // The checks are set before there is an image, to show that the choice made earlier is applied
    // when the image arrives: Y off gives 0x4 on the page below.
    m_session->SetTileX(true);
    m_session->SetTileY(false);
    const int before = CImage::GetCount();
    // The queued path answers the file question that the image button asks, so it has to be queued
    // before the button is chosen.
    m_ui->QueueFile(CString(ImageFile().c_str()));
    m_session->ChooseFillButton(kIdFillTile);
    ASSERT_EQ(CImage::GetCount(), before + 1);
    CImage* image = Shading().GetImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Shading().GetKind(), CQELAttribute::kFillImageTiled);
    EXPECT_EQ(Scratch()->GetBackgroundImage(), image);
    EXPECT_EQ(Scratch()->GetTilingFlags(), 0x4u);
    EXPECT_TRUE(Values().tileChecksEnabled);
    EXPECT_EQ(Values().checkedFillButton, kIdFillTile);
    EXPECT_EQ(Values().fillTypeName, CString("Tiled Image"));

    // The same path again, now through the other image button. The kind changes to a single image,
    // but the table count and the pointer must stay as they were.
    m_ui->QueueFile(CString(ImageFile().c_str()));
    m_session->ChooseFillButton(kIdFillImage);
    EXPECT_EQ(CImage::GetCount(), before + 1) << "the same file made a second image";
    EXPECT_EQ(Shading().GetImage(), image);
    EXPECT_EQ(Shading().GetKind(), CQELAttribute::kFillImageOnce);
    EXPECT_FALSE(Values().tileChecksEnabled);
    EXPECT_TRUE(m_ui->Questions().empty());
    // Cancel: the sheet goes, the image stays in the table.
    m_session.reset();
    EXPECT_EQ(CImage::GetCount(), before + 1);
}

TEST_F(PageBackgroundTest, ACancelledOrRefusedImageChoiceLeavesTheFillAndItsButton) {
    Gradient(CQELAttribute::kFillRadial, 0x00102030, 0x00405060);
    // Gradient did not go through the session, so the button is chosen here as well; otherwise
    // checkedFillButton would not be known to be Radial before the cancel.
    m_session->ChooseFillButton(kIdFillRadial);
    // An empty optional stands for a cancelled file dialog.
    m_ui->QueueFile(std::nullopt);
    m_session->ChooseFillButton(kIdFillTile);
    EXPECT_EQ(Shading().GetKind(), CQELAttribute::kFillRadial);
    EXPECT_EQ(Values().checkedFillButton, kIdFillRadial);
    EXPECT_TRUE(m_ui->Questions().empty()) << "a cancelled choice says nothing";

    // A good image comes first, so that the refusal that follows has an image, a kind and a
    // checked button to leave alone.
    m_ui->QueueFile(CString(ImageFile().c_str()));
    m_session->ChooseFillButton(kIdFillImage);
    CImage* kept = Shading().GetImage();
    ASSERT_NE(kept, nullptr);
    // Counted after the good image is in, so any later rise could only come from the refused file.
    const int images = CImage::GetCount();
    m_ui->QueueFile(CString(NotAnImage().c_str()));
    m_session->ChooseFillButton(kIdFillTile);
    EXPECT_EQ(Shading().GetImage(), kept);
    EXPECT_EQ(Shading().GetKind(), CQELAttribute::kFillImageOnce);
    EXPECT_EQ(Values().checkedFillButton, kIdFillImage);
    EXPECT_EQ(CImage::GetCount(), images) << "the refused image stays in the table";
    ASSERT_EQ(m_ui->Questions().size(), 1u);
    // The message names the file alone, without its folder.
    EXPECT_EQ(m_ui->Questions()[0].text, CString("Could not open the image file \"notes.png\"."));
}

TEST_F(PageBackgroundTest, AFullImageTableAddsTheLimitToTheMessage) {
    std::vector<std::unique_ptr<CImage>> filler;
    // Each CImage enters the table when constructed, which is what ends this loop. The vector
    // keeps them alive so that the table is still full when the button is chosen.
    while (CImage::GetCount() < CImage::kTableCapacity)
        filler.push_back(std::make_unique<CImage>());
    m_ui->QueueFile(CString(ImageFile().c_str()));
    m_session->ChooseFillButton(kIdFillImage);
    EXPECT_EQ(Shading().GetImage(), nullptr);
    ASSERT_EQ(m_ui->Questions().size(), 1u);
    CString expected = "Could not open the image file \"colorpick-enabled.png\".\n";
    CString limit;
    limit.Format(kTooManyImagesText, 2500);
    expected += limit;
    EXPECT_EQ(m_ui->Questions()[0].text, expected);
    // The expected text is built from the same format string, so the comparison above would also
    // pass if that string had no place for the number. This checks that the limit is really shown.
    EXPECT_NE(m_ui->Questions()[0].text.Find("2500"), -1);
    m_session.reset();
    // Done by hand to fix the order: left to the end of the test body, the images would be
    // destroyed while the session still existed, since TearDown runs later.
    filler.clear();
}

TEST_F(PageBackgroundTest, NoScrollIsPageFlagEight) {
    // The bit is masked out of the starting flags, so the two comparisons below also show that
    // SetNoScroll leaves the page's other flags alone.
    const DWORD others = Scratch()->GetPageFlags() & ~CQELScene::kPageFixedBackground;
    m_session->SetNoScroll(true);
    EXPECT_EQ(Scratch()->GetPageFlags(), others | CQELScene::kPageFixedBackground);
    m_session->SetNoScroll(false);
    EXPECT_EQ(Scratch()->GetPageFlags(), others);
    EXPECT_EQ(m_page->GetPageFlags() & CQELScene::kPageFixedBackground, 0u) << "before OK";
}

TEST_F(PageBackgroundTest, APressStrictlyInsideNearAHandleDragsItOnTheFiftyScale) {
    struct Case {
        const char* what;
        POINT handle1;
        POINT handle2;
        POINT press;
        int dragged;
        POINT stored; // the dragged handle's gradient point
    };
    // Nearness is measured per axis, at most 4 pixels: (57, 65) is 4 away both ways and counts,
    // (66, 61) is 5 across and does not. Stored values are offsets from (61, 61), the vertical one
    // times 1.25: a press at (64, 57) gives 3 and -4 * 1.25 = -5. A handle at -50 lies on x = 11,
    // the area's first column, where a press is refused; x = 12 is accepted and gives -49.
    const Case cases[] = {
        {"handle 2 first where they meet", {0, 0}, {0, 0}, {62, 62}, 2, {1, 1}},
        {"handle 1 alone", {0, 0}, {40, 40}, {64, 57}, 1, {3, -5}},
        {"five pixels away is too far", {0, 0}, {40, 40}, {66, 61}, 0, {0, 0}},
        {"four pixels away is near", {0, 0}, {40, 40}, {57, 65}, 1, {-4, 5}},
        {"the preview's border does not count", {-50, 0}, {40, 40}, {11, 61}, 0, {0, 0}},
        {"just inside the border", {-50, 0}, {40, 40}, {12, 61}, 1, {-49, 0}},
    };
    for (const Case& c : cases) {
        Shading().SetPoint(0, c.handle1);
        Shading().SetPoint(1, c.handle2);
        // A new session per row, so no drag or handle position is left from the row before. The
        // points are in both the shading and the scratch page before Open is called.
        m_session = std::make_unique<CPageBackgroundSession>(*m_sheet);
        Scratch()->SetBackgroundFromShading(&Shading());
        Open();
        EXPECT_EQ(m_session->MouseDown(c.press), c.dragged != 0) << c.what;
        EXPECT_EQ(m_session->DraggedHandle(), c.dragged) << c.what;
        // Handles are numbered from 1 and gradient points from 0. A row without a drag has handle
        // 0, which would index point -1.
        if (c.dragged) {
            const POINT stored = Shading().GetPoint(c.dragged - 1);
            EXPECT_EQ(stored.x, c.stored.x) << c.what;
            EXPECT_EQ(stored.y, c.stored.y) << c.what;
            // The press alone already moves the handle onto the cursor: pressed at x = 64, a
            // handle that stood at 61 is at 64 before any mouse move.
            EXPECT_EQ(m_session->Handle(c.dragged).x, c.press.x) << c.what;
            EXPECT_EQ(Scratch()->GetGradientPoint(c.dragged - 1)->x, c.stored.x) << c.what;
        }
        m_session->MouseUp();
    }
}

TEST_F(PageBackgroundTest, AHandleDraggedOutsideStopsAndFollowsAgainWhenTheCursorIsBack) {
    // Only the second point is placed. Handle 2 is tried first, so a press on the centre takes it
    // wherever handle 1 may be.
    Shading().SetPoint(1, POINT{0, 0});
    Scratch()->SetBackgroundFromShading(&Shading());
    m_session = std::make_unique<CPageBackgroundSession>(*m_sheet);
    Open();
    ASSERT_TRUE(m_session->MouseDown(POINT{kCentreX, kCentreY}));
    EXPECT_TRUE(m_session->MouseMove(POINT{kCentreX + 25, kCentreY}));
    EXPECT_EQ(Shading().GetPoint(1).x, 25);
    // False means that the handle did not move, not that the drag is over: the point stays at 25
    // and later moves inside the area are followed again.
    EXPECT_FALSE(m_session->MouseMove(POINT{200, kCentreY}));
    EXPECT_EQ(Shading().GetPoint(1).x, 25);
    EXPECT_EQ(m_session->Handle(2).x, kCentreX + 25);
    // 50 left of the centre is x = 11, the edge column, which counts as outside while dragging
    // just as it does for a press.
    EXPECT_FALSE(m_session->MouseMove(POINT{kCentreX - 50, kCentreY + 20})) << "the border";
    EXPECT_TRUE(m_session->MouseMove(POINT{kCentreX - 49, kCentreY + 20}));
    EXPECT_EQ(Shading().GetPoint(1).x, -49);
    // 20 pixels below the centre is 20 * 1.25 = 25 on the gradient's scale.
    EXPECT_EQ(Shading().GetPoint(1).y, 25);
    m_session->MouseUp();
    EXPECT_FALSE(m_session->MouseMove(POINT{kCentreX, kCentreY}));
}

// The reverse of the drag's conversion: 50 units are 50 pixels across but 40 down, so 50 lands 40
// below the centre and -25 lands 20 above it. If the two scales differed, a handle would jump when
// first touched.
TEST_F(PageBackgroundTest, TheFirstHandlesArePlacedOnTheDragsScale) {
    Shading().SetPoint(0, POINT{-50, 50});
    Shading().SetPoint(1, POINT{25, -25});
    Scratch()->SetBackgroundFromShading(&Shading());
    m_session = std::make_unique<CPageBackgroundSession>(*m_sheet);
    Open();
    EXPECT_EQ(m_session->Handle(1).x, kCentreX - 50);
    EXPECT_EQ(m_session->Handle(1).y, kCentreY + 40);
    EXPECT_EQ(m_session->Handle(2).x, kCentreX + 25);
    EXPECT_EQ(m_session->Handle(2).y, kCentreY - 20);
}

TEST_F(PageBackgroundTest, NumberBoxesKeepWhatIsTypedAndTheColourTakesItsLowEightBits) {
    struct Case {
        const char* red;
        const char* green;
        const char* blue;
        int shown[3];
        COLORREF colour;
    };
    m_session->SetSelectedColor(RGB(1, 2, 3));
    // Each row builds on the one before, because an empty box keeps its last number: the green 20
    // of the first row lasts through the third. The colour takes the number modulo 256, so 300
    // becomes 44, 256 becomes 0 and 511 becomes 255.
    const Case cases[] = {
        {"10", "20", "30", {10, 20, 30}, RGB(10, 20, 30)},
        {"300", "", "0", {300, 20, 0}, RGB(44, 20, 0)},
        {"", "", "", {300, 20, 0}, RGB(44, 20, 0)},
        {"256", "511", "255", {256, 511, 255}, RGB(0, 255, 255)},
    };
    for (const Case& c : cases) {
        m_session->OnNumberBoxes(c.red, c.green, c.blue);
        EXPECT_EQ(Values().red, c.shown[0]) << c.red;
        EXPECT_EQ(Values().green, c.shown[1]) << c.green;
        EXPECT_EQ(Values().blue, c.shown[2]) << c.blue;
        EXPECT_EQ(m_session->SelectedColor(), c.colour) << c.red;
    }
    // The sliders clamp where the colour wraps: after 256, 511, 255 red is 0 in the colour but 255
    // on its slider.
    EXPECT_EQ(m_session->SliderColor(), RGB(255, 255, 255)) << "the sliders stop at 255";
}

TEST_F(PageBackgroundTest, APickSamplesEveryTickRewritesTheBoxesEverySeventeenthAndEscapeRestores) {
    Gradient(CQELAttribute::kFillFlat, 0x11000001, 0x00000002);
    m_session->SelectColor1();
    m_session->StartColorPick();
    ASSERT_TRUE(m_session->IsPicking());
    // Runs one sample short of the update period. The blue part is the tick number, so each sample
    // differs and an ignored one would be noticed.
    for (int tick = 1; tick < kPickTicksPerNumberUpdate; ++tick) {
        EXPECT_FALSE(m_session->SampleColorPick(RGB(200, 100, tick))) << tick;
        EXPECT_EQ(m_session->SelectedColor(), RGB(200, 100, tick)) << tick;
        EXPECT_EQ(Values().red, 1) << "the boxes wait: " << tick;
    }
    // The sample that completes the period returns true, and only now do the boxes move from the
    // old red 1 to 200.
    EXPECT_TRUE(m_session->SampleColorPick(RGB(200, 100, 50)));
    EXPECT_EQ(Values().red, 200);
    EXPECT_EQ(Values().blue, 50);
    EXPECT_EQ(Shading().GetColor(0) >> 24, 0x11u) << "the sample keeps the top byte";
    EXPECT_FALSE(m_session->QueryCancel()) << "the first Escape ends the pick only";
    EXPECT_FALSE(m_session->IsPicking());
    // Back to the colour held when the pick started, on the scratch page as well, because the
    // samples had been written there too.
    EXPECT_EQ(m_session->SelectedColor(), RGB(1, 0, 0));
    EXPECT_EQ(*Scratch()->GetGradientColor(0), RGB(1, 0, 0));
    EXPECT_TRUE(m_session->QueryCancel()) << "the second Escape closes";
}

TEST_F(PageBackgroundTest, AReleaseOrOkKeepsTheSampledColour) {
    for (const bool release : {true, false}) {
        m_session->SetSelectedColor(RGB(1, 1, 1));
        m_session->StartColorPick();
        // One sample is too few for the periodic update of the boxes, so the 9 read below shows
        // that ending the pick refreshes them.
        m_session->SampleColorPick(RGB(9, 9, 9));
        if (release)
            m_session->MouseUp();
        else
            m_session->OnOk();
        EXPECT_FALSE(m_session->IsPicking()) << release;
        EXPECT_EQ(m_session->SelectedColor(), RGB(9, 9, 9)) << release;
        EXPECT_EQ(Values().red, 9) << release;
        EXPECT_EQ(*Scratch()->GetGradientColor(0), RGB(9, 9, 9)) << release;
    }
}

TEST_F(PageBackgroundTest, ThePreviewShowsColourOneTheFillAndTheHandlesInInverseColours) {
    // The first two colours differ clearly from each other and from their inverses, so a pixel
    // shows which of them was painted.
    Gradient(CQELAttribute::kFillFlat, RGB(0, 0, 200), RGB(0, 200, 0));
    Shading().SetPoint(0, POINT{0, 0});
    Shading().SetPoint(1, POINT{40, 40});
    Scratch()->SetBackgroundFromShading(&Shading());
    m_session = std::make_unique<CPageBackgroundSession>(*m_sheet);
    Open();
    CQELDib raster;
    ASSERT_TRUE(m_session->DrawPreview(raster));
    ASSERT_EQ(raster.GetWidth(), 100);
    ASSERT_EQ(raster.GetHeight(), 80);
    auto colourAt = [&raster](int x, int y) {
        // PixelAt counts rows from the bottom and the pixel bytes are in the order blue, green,
        // red. The helper takes y from the top: y = 5 in an 80-row raster reads row 74.
        const BYTE* pixel = raster.PixelAt(x, raster.GetHeight() - 1 - y);
        return RGB(pixel[2], pixel[1], pixel[0]);
    };
    // The inverse of colour 1, channel by channel: 255 - 0, 255 - 0 and 255 - 200 = 55.
    const COLORREF inverseOne = RGB(255, 255, 55);
    // Handle 1 is the area's centre, (50, 40) in the raster.
    EXPECT_EQ(colourAt(3, 40), inverseOne) << "the horizontal line";
    EXPECT_EQ(colourAt(50, 3), inverseOne) << "the vertical line";
    EXPECT_EQ(colourAt(5, 5), RGB(0, 0, 200)) << "colour 1 beside the square rectangle";
    EXPECT_EQ(colourAt(30, 30), RGB(0, 0, 200)) << "the solid fill";
}

} // namespace
} // namespace page_editor_test
