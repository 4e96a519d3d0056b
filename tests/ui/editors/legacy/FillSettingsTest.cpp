// The shading editor's Fill Settings page without its window: the colour
// model and its conversions, lock mode, the value fields and the leaving
// check, the colour dialog's colour, transparency mapping, the kind buttons
// and textures, the handles in the preview, and the screen colour pick's
// tick rule on a fake sampler.
#include "app/editors/legacy/shading/FillSettings.h"
#include "app/editors/legacy/ScreenPickRules.h"
#include "app/editors/legacy/shading/ShadingSheet.h"
#include "document/QELDoc.h"
#include "imaging/Image.h"
#include "model/components/QELAttribute.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/FakeExchangeControls.h"
#include "support/ModelTestSupport.h"
#include "support/RecordingWindows.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Exercises the page that edits a shading's colours, kind and gradient handles, with an empty
// window standing in for the sheet's. Each fixture test calls Open, which opens a CShadingSheet on
// the object and shows a CFillSettings over it; further calls then play the user's presses, typing
// and slider moves. Results are read from the page's values and controls and from the sheet's
// working copy. Picks are fed one screen sample per tick, and their tick rule is also tested
// alone. The pick's last pointer is kept for the whole program, so SetUp clears it.
class NoShadingWindow : public CShadingSheetWindow {
public:
    void SetSheetTitle(const char*) override {}
    void EnableFillPage(bool) override {}
    void RefillSelectionPage() override {}
};

// A preview 100 x 100 from (10, 10): its centre (60, 60), a pixel one
// step of the fifty across half of it.
const RECT kPreview{10, 10, 110, 110};
// The picker and the swatches overlap neither each other nor the preview, so a press belongs to
// one of them at most.
const RECT kPicker{10, 120, 36, 146};
const RECT kSwatch1{120, 10, 160, 50};
const RECT kSwatch2{120, 60, 160, 100};
const RECT kTransparentSwatch{120, 120, 160, 146};
// Stored gradient points count from here: {20, 20} lies at (80, 80) in the 100 px preview.
constexpr POINT kCentre{60, 60};

class FillSettingsTest : public ModelSettingsTest {
protected:
    void SetUp() override {
        ModelSettingsTest::SetUp();
        // Without this, a pointer position left by an earlier test could make the first sample of
        // a pick count as at rest.
        CFillSettings::ResetPickMemory();
        m_ui = std::make_unique<CScriptedUserInterface>();
        m_document = std::make_unique<CQELDoc>();
        m_document->SetFrame(&m_frame);
        m_document->SetView(&m_view);
        ASSERT_TRUE(m_document->OnNewDocument());
        m_shading = new CQELAttribute();
        m_shading->SetName("boxfill");
        auto* geometry = new CQELRect(40, 30);
        geometry->RecalcBounds();
        m_object = new CQELObject();
        m_object->SetGeometry(geometry);
        m_object->SetAttribute(m_shading);
        GetCurrentScene()->AddObject(m_object);
    }
    void TearDown() override {
        // The page was built on a reference to the sheet, so it goes first. The document follows
        // while the frame and view it points to still exist, and the user interface outlives them
        // all.
        m_fill.reset();
        m_sheet.reset();
        m_document.reset();
        m_ui.reset();
        ModelSettingsTest::TearDown();
    }
    // The sheet opened on the object, and the page shown, with the shading
    // as `prepare` leaves it.
    void Open(const std::function<void(CQELAttribute&)>& prepare = nullptr,
              const RECT& preview = kPreview) {
        // The shading is prepared before the sheet opens, so that the working copy starts from
        // these values. A call without a prepare function keeps whatever m_shading already holds.
        if (prepare)
            prepare(*m_shading);
        m_sheet = std::make_unique<CShadingSheet>(m_object, -1);
        ASSERT_GE(m_sheet->Open(m_document.get(), &m_window, 22, SIZE{400, 300}), 0);
        m_fill = std::make_unique<CFillSettings>(*m_sheet);
        m_fill->Show(preview, kPicker, kSwatch1, kSwatch2, kTransparentSwatch);
    }
    // Edits made through the page show up here, so the tests check this copy and not m_shading.
    CQELAttribute& Working() const { return *m_sheet->Working(); }
    // The first three of the page's four values; the fourth is the transparency.
    std::array<int, 3> Rows() const {
        return {m_fill->Values()[0], m_fill->Values()[1], m_fill->Values()[2]};
    }
    std::string ImageFile() const { return FixtureFile("gui/colorpick-enabled.png"); }

    std::unique_ptr<CScriptedUserInterface> m_ui;
    std::unique_ptr<CQELDoc> m_document;
    RecordingFrame m_frame;
    RecordingView m_view;
    NoShadingWindow m_window;
    CQELAttribute* m_shading = nullptr;
    CQELObject* m_object = nullptr;
    std::unique_ptr<CShadingSheet> m_sheet;
    std::unique_ptr<CFillSettings> m_fill;
};

// HSV is shown in whole numbers, which is where colours can shift. Brown (51, 34, 17) has its
// maximum at 51, 20% of 255, a saturation of 34/51 or 67%, and a hue of 30, and it comes back
// unchanged. For (40, 120, 200) the value of 78.4% is shown as 78, and 78% of 255 is 199, not 200.
TEST_F(FillSettingsTest, TheRowsConvertBetweenRgbAndHsv) {
    struct Case {
        const char* what;
        DWORD colour;
        std::array<int, 3> rgb;
        std::array<int, 3> hsv;
        std::array<int, 3> back;
    } cases[] = {
        {"brown", RGB(51, 34, 17), {51, 34, 17}, {30, 67, 20}, {51, 34, 17}},
        {"pure red", RGB(255, 0, 0), {255, 0, 0}, {0, 100, 100}, {255, 0, 0}},
        {"white", RGB(255, 255, 255), {255, 255, 255}, {0, 0, 100}, {255, 255, 255}},
        // Shown as stored; only the way through whole HSV numbers loses it.
        {"a blue HSV cannot hold",
         RGB(40, 120, 200),
         {40, 120, 200},
         {210, 80, 78},
         {40, 119, 199}},
    };
    for (const Case& c : cases) {
        Open([&c](CQELAttribute& shading) { shading.SetColor(0, c.colour); });
        EXPECT_EQ(m_fill->Model(), FillModel::kRgb) << c.what;
        EXPECT_EQ(Rows(), c.rgb) << c.what;
        m_fill->SwitchToHsv();
        EXPECT_EQ(Rows(), c.hsv) << c.what;
        EXPECT_EQ(m_fill->Controls().rowLabels[0], CString("Hue")) << c.what;
        EXPECT_EQ(m_fill->Range(0).high, 360) << c.what;
        EXPECT_EQ(m_fill->Range(1).high, 100) << c.what;
        m_fill->SwitchToRgb();
        EXPECT_EQ(Rows(), c.back) << c.what << ": back";
        // Switching models converts the displayed numbers and leaves the stored colour alone, even
        // for the blue whose rows came back as 40, 119, 199.
        EXPECT_EQ(Working().GetColor(0) & 0xFFFFFF, c.colour) << c.what << ": nothing stored";
    }
}

TEST_F(FillSettingsTest, TheModelOutlivesAShowingAndTheShowLeavesTheSheetUnmodified) {
    Open([](CQELAttribute& shading) { shading.SetColor(0, RGB(255, 0, 0)); });
    m_fill->SwitchToHsv();
    // Switching the model refreshes the page and marks the sheet although no colour changed. The
    // mark is cleared before the second Show, so that one set by Show itself would be seen.
    EXPECT_TRUE(m_sheet->IsModified()) << "a refresh marks the sheet";
    m_sheet->ClearModified();
    m_fill->Show(kPreview, kPicker, kSwatch1, kSwatch2, kTransparentSwatch);
    EXPECT_EQ(m_fill->Model(), FillModel::kHsv);
    EXPECT_EQ(Rows(), (std::array<int, 3>{0, 100, 100}));
    EXPECT_FALSE(m_sheet->IsModified()) << "showing is no change";
}

// Typing corrects a value instead of refusing it: the leading integer is taken and held within the
// row's range, so 12abc gives 12, 300 gives 255 for red and -5 gives 0. An empty text, like a null
// one, leaves the row's value as it was. Here the rows start from pure red, which is 255, 0, 0 in
// RGB and 0, 100, 100 in HSV.
TEST_F(FillSettingsTest, TypedValuesTakeTheirLeadingIntegerWithinTheSlidersRange) {
    struct Case {
        const char* what;
        bool hsv;
        std::array<const char*, 4> typed;
        std::array<int, 4> values;
    } cases[] = {
        {"hue 400 gives 360", true, {"400", nullptr, nullptr, nullptr}, {360, 100, 100, 0}},
        {"red 300 gives 255", false, {"300", nullptr, nullptr, nullptr}, {255, 0, 0, 0}},
        {"leading digits", false, {"12abc", "7", "", nullptr}, {12, 7, 0, 0}},
        {"empty keeps", false, {"", "", "", "128"}, {255, 0, 0, 128}},
        {"below the range", false, {"-5", nullptr, nullptr, nullptr}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Open([](CQELAttribute& shading) { shading.SetColor(0, RGB(255, 0, 0)); });
        if (c.hsv)
            m_fill->SwitchToHsv();
        m_fill->TypeValues(c.typed);
        EXPECT_EQ(m_fill->Values(), c.values) << c.what;
        // Ends an HSV case in RGB, so that the RGB cases after it do not depend on the model a new
        // page starts in.
        if (c.hsv)
            m_fill->SwitchToRgb();
    }
    // The stored word: transparency over blue, green, red.
    Open([](CQELAttribute& shading) { shading.SetColor(0, 0); });
    // All four rows are typed in one call: the red row lands in the lowest byte and the
    // transparency in the highest.
    m_fill->TypeValues({"1", "2", "3", "4"});
    EXPECT_EQ(Working().GetColor(0), 0x04030201u);
}

// Leaving the page is stricter than typing: an out-of-range number is refused here, not clamped.
// The limit follows the model, so 300 passes as a hue, where the top is 360, and fails as red,
// where it is 255. A refusal names the control at fault, and 0 means that none was refused.
TEST_F(FillSettingsTest, LeavingThePageWantsWholeNumbersWithinTheRanges) {
    struct Case {
        const char* what;
        bool hsv;
        const char* red;
        int refused;
    } cases[] = {
        {"hue 300 is allowed", true, "300", 0},
        {"red 300 is not", false, "300", kIdFillEditRow1},
        {"words are not", false, "red", kIdFillEditRow1},
    };
    for (const Case& c : cases) {
        Open();
        if (c.hsv)
            m_fill->SwitchToHsv();
        FakeControls controls;
        // The other three fields hold values that are valid in both models, so a refusal can come
        // from the first row alone.
        controls.texts = {{kIdFillEditRow1, c.red},
                          {kIdFillEditRow2, "10"},
                          {kIdFillEditRow3, "10"},
                          {kIdFillEditTrans, "0"}};
        CDataExchange exchange(controls, true);
        m_fill->CheckLeaving(exchange);
        EXPECT_EQ(exchange.RefusedControl(), c.refused) << c.what;
        if (c.hsv)
            m_fill->SwitchToRgb();
    }
}

// With the transparency kind the rows are offsets around 127: a stored channel of 0x7F shows as 0,
// and the range of -127 to 127 covers stored values 0 to 254. Colour 0 holds the brightness and
// colour 1 the contrast.
TEST_F(FillSettingsTest, LockModeEditsLinkedBrightnessAndContrastOffsets) {
    Open([](CQELAttribute& shading) {
        shading.SetKind(CQELAttribute::kFillTransparency);
        shading.SetColor(0, 0x7F7F7F);
        shading.SetColor(1, 0x7F7F7F);
    });
    EXPECT_TRUE(m_fill->IsLockMode());
    EXPECT_EQ(Rows(), (std::array<int, 3>{0, 0, 0}));
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(m_fill->Range(row).low, -127);
        EXPECT_EQ(m_fill->Range(row).high, 127);
    }
    EXPECT_EQ(m_fill->Range(3).high, 255);
    EXPECT_FALSE(m_fill->Controls().kindsEnabled) << "kind buttons, RGB and HSV";
    EXPECT_FALSE(m_fill->Controls().pickerEnabled);
    EXPECT_EQ(m_fill->Controls().colorButtonText, CString("Lock"));
    m_fill->SwitchToHsv();
    EXPECT_EQ(m_fill->Model(), FillModel::kRgb) << "no HSV in lock mode";

    COLORREF start = 0;
    // In this mode the colour button toggles the link between the three rows. The false result
    // tells the caller not to open the colour dialog, and start is not used.
    EXPECT_FALSE(m_fill->PressColorButton(start)) << "Lock links, no dialog";
    EXPECT_TRUE(m_fill->IsLinked());
    EXPECT_TRUE(m_fill->Controls().colorButtonPressed);
    m_fill->MoveSlider(0, 10);
    EXPECT_EQ(Rows(), (std::array<int, 3>{10, 10, 10}));
    m_fill->MoveSlider(3, 40);
    // Each row of 10 is stored as 10 + 127 = 137, or 0x89, and the transparency of 40 is 0x28 in
    // the top byte.
    EXPECT_EQ(Working().GetColor(0), 0x28898989u) << "rows + 127, the transparency on top";
    EXPECT_EQ(Working().GetColor(1) >> 24, 40u) << "contrast takes the same transparency";
    // Still linked, so moving the second row to the top of its range takes the other two there as
    // well.
    m_fill->MoveSlider(1, 127);
    EXPECT_EQ(Rows(), (std::array<int, 3>{127, 127, 127})) << "clamped after the move";
    m_fill->PressColorButton(start);
    EXPECT_FALSE(m_fill->IsLinked());
    // With the link off, just the moved row changes and the others keep their 127.
    m_fill->MoveSlider(0, -20);
    EXPECT_EQ(Rows(), (std::array<int, 3>{-20, 127, 127}));
}

// The dialog deals in plain colours. The start colour is handed out without the top byte, and the
// picked one replaces the lower three bytes, so the stored 0x80 stays and the fourth value remains
// 128.
TEST_F(FillSettingsTest, TheColourDialogsColourKeepsTheTransparency) {
    Open([](CQELAttribute& shading) { shading.SetColor(0, 0x80000000u | RGB(1, 2, 3)); });
    EXPECT_EQ(m_fill->Values()[3], 128);
    COLORREF start = 0;
    ASSERT_TRUE(m_fill->PressColorButton(start));
    EXPECT_EQ(start, RGB(1, 2, 3));
    m_fill->SetPickedColor(RGB(10, 200, 30));
    EXPECT_EQ(Working().GetColor(0), 0x80000000u | RGB(10, 200, 30));
    EXPECT_EQ(m_fill->Values(), (std::array<int, 4>{10, 200, 30, 128}));
}

TEST_F(FillSettingsTest, TransparencyMappingEditsTheTransparentSlot) {
    Open([](CQELAttribute& shading) { shading.SetColor(0, RGB(9, 9, 9)); });
    ASSERT_EQ(Working().GetStopCount(), 3) << "the sheet gives the working copy a third colour";
    // Takes the third colour away again, so that the count of 3 below shows that switching mapping
    // on restores it.
    Working().SetColorCount(2);
    m_fill->ToggleMapping();
    EXPECT_TRUE(m_fill->IsMapping());
    EXPECT_EQ(Working().GetFlags() & CQELAttribute::kFlagTransparencyMapped, 1u);
    EXPECT_EQ(Working().GetStopCount(), 3);
    EXPECT_EQ(m_fill->Slot(), FillSlot::kTransparent);
    EXPECT_EQ(m_fill->Values(), (std::array<int, 4>{0, 0, 0, 0})) << "black, opaque";
    EXPECT_EQ(m_fill->Controls().selectorCaption, CString("Color Selector: Transparent"));
    EXPECT_TRUE(m_fill->Controls().pickerEnabled);
    // Switching mapping off goes back to the first colour but does not drop the third one.
    m_fill->ToggleMapping();
    EXPECT_EQ(m_fill->Slot(), FillSlot::kColor1);
    EXPECT_EQ(Working().GetStopCount(), 3) << "the third colour stays until applied";
    // A press on the transparent swatch switches mapping on.
    EXPECT_TRUE(m_fill->MouseDown(POINT{140, 130}));
    EXPECT_TRUE(m_fill->IsMapping());
    EXPECT_EQ(m_fill->Slot(), FillSlot::kTransparent);
}

// A flat fill edits the first colour and a gradient the second. Without mapping the button brings
// the count down to 2, although the sheet starts with 3; with mapping the third colour is in use
// and stays. A flat fill has no points, so its start point text is empty.
TEST_F(FillSettingsTest, TheKindButtonsSetTheKindTheColoursAndTheSlot) {
    struct Case {
        int button;
        int32_t kind;
        FillSlot slot;
        bool mapping;
        int colours;
    } cases[] = {
        {kIdFillFlat, 2, FillSlot::kColor1, false, 2},
        {kIdFillLinear, 10, FillSlot::kColor2, false, 2},
        {kIdFillCylinder, 12, FillSlot::kColor2, false, 2},
        {kIdFillRadial, 11, FillSlot::kColor2, false, 2},
        {kIdFillLinear, 10, FillSlot::kColor2, true, 3},
    };
    for (const Case& c : cases) {
        // With the flags cleared, the toggle in the last case switches mapping on and not off.
        Open([](CQELAttribute& shading) { shading.SetFlags(0); });
        if (c.mapping)
            m_fill->ToggleMapping();
        m_fill->PressKindButton(c.button);
        EXPECT_EQ(Working().GetKind(), c.kind) << c.button;
        EXPECT_EQ(m_fill->Slot(), c.slot) << c.button;
        EXPECT_EQ(Working().GetStopCount(), c.colours) << c.button;
        EXPECT_EQ(m_fill->Controls().checkedKindButton, c.button);
        EXPECT_EQ(m_fill->Controls().startPointText.IsEmpty(), c.kind == 2) << c.button;
    }
}

TEST_F(FillSettingsTest, TextureButtonsShareALoadedImageAndKeepEverythingOnFailure) {
    Open();
    // Loaded before the button is pressed, so that the page can find the same file in memory. The
    // pointer comparison and the unchanged image count show that it was shared.
    auto* loaded = new CImage(ImageFile().c_str(), CImage::kFormatNone, FALSE, FALSE);
    ASSERT_TRUE(loaded->IsLoaded());
    const int images = CImage::GetCount();
    m_ui->QueueFile(CString(ImageFile().c_str()));
    m_fill->PressKindButton(kIdFillTile);
    EXPECT_EQ(Working().GetImage(), loaded) << "shared, not loaded again";
    EXPECT_EQ(CImage::GetCount(), images);
    EXPECT_EQ(Working().GetKind(), CQELAttribute::kFillImageTiled);

    m_ui->QueueFile(CString(ImageFile().c_str()));
    m_fill->PressKindButton(kIdFillStretch);
    EXPECT_EQ(Working().GetKind(), CQELAttribute::kFillImageStretched);

    // An empty answer stands for a cancelled file dialog.
    m_ui->QueueFile(std::nullopt);
    m_fill->PressKindButton(kIdFillScale);
    EXPECT_EQ(Working().GetKind(), CQELAttribute::kFillImageStretched) << "cancel changes nothing";

    // The name ends like an image file but the content is text, so the choice gets as far as
    // loading and fails there.
    const std::string words = (std::filesystem::path(m_folder->Path()) / "notes.png").string();
    // The temporary stream is destroyed at the end of this statement, which writes out and closes
    // the file before the page reads it.
    std::ofstream(words) << "these are words, not pixels";
    m_ui->QueueFile(CString(words.c_str()));
    m_fill->PressKindButton(kIdFillTile);
    EXPECT_EQ(Working().GetImage(), loaded);
    EXPECT_EQ(Working().GetKind(), CQELAttribute::kFillImageStretched);
    // One message in total: the two successful choices and the cancelled one showed none.
    ASSERT_EQ(m_ui->Questions().size(), 1u);
    EXPECT_EQ(m_ui->Questions()[0].text, CString("Could not open the image file \"notes.png\"."));
}

// The end handle at {20, 20} stands at (80, 80), so a press at (84, 84) is within the reach of 4
// px and one at (85, 85) is not. When both handles share a spot the end, handle 1, is tested
// first. The last case presses exactly on the start handle, but the preview's edge does not count
// as inside, so nothing is grabbed.
TEST_F(FillSettingsTest, APressNearAHandleGrabsItTheEndOneFirst) {
    struct Case {
        const char* what;
        POINT start, end;
        POINT press;
        bool dragging;
        int handle;
    } cases[] = {
        {"4 px right and below the end", {0, 0}, {20, 20}, {84, 84}, true, 1},
        {"5 px right and below the end", {0, 0}, {20, 20}, {85, 85}, false, 0},
        {"4 px from the start", {0, 0}, {20, 20}, {56, 64}, true, 0},
        {"both at the centre", {0, 0}, {0, 0}, kCentre, true, 1},
        {"on the preview's edge", {-50, -50}, {0, 0}, {10, 10}, false, 0},
    };
    for (const Case& c : cases) {
        Open([&c](CQELAttribute& shading) {
            shading.SetKind(CQELAttribute::kFillLinear);
            shading.SetGradientPoint(0, c.start);
            shading.SetGradientPoint(1, c.end);
        });
        m_fill->MouseDown(c.press);
        EXPECT_EQ(m_fill->IsDragging(), c.dragging) << c.what;
        // The handle number is compared during a drag alone; the 0 in the other rows is a filler.
        if (c.dragging) {
            EXPECT_EQ(m_fill->DraggedHandle(), c.handle) << c.what;
        }
        m_fill->MouseUp();
    }
}

// Points are stored in fiftieths of half the preview. In 100 px the half is 50 px, so 25 px are
// stored as 25; in 200 px it is 100 px, so 25 px come to 12.5 and are stored as 12.
TEST_F(FillSettingsTest, ADraggedHandleStoresFiftiethsAndIsDrawnBackWhereItWasLeft) {
    struct Case {
        const char* what;
        RECT preview;
        POINT to;
        POINT stored;
    } cases[] = {
        {"25 px in a 100 px preview", kPreview, {85, 60}, {25, 0}},
        {"25 px in a 200 px preview", RECT{10, 10, 210, 210}, {135, 110}, {12, 0}},
        {"left and up", kPreview, {35, 40}, {-25, -20}},
    };
    for (const Case& c : cases) {
        Open(
            [](CQELAttribute& shading) {
                shading.SetKind(CQELAttribute::kFillLinear);
                shading.SetGradientPoint(0, POINT{0, 0});
                shading.SetGradientPoint(1, POINT{0, 0});
            },
            c.preview);
        const POINT centre{(c.preview.left + c.preview.right) / 2,
                           (c.preview.top + c.preview.bottom) / 2};
        // Both handles lie on the centre, so this press takes the end handle, which is why point 1
        // is read below.
        ASSERT_TRUE(m_fill->MouseDown(centre));
        ASSERT_TRUE(m_fill->MouseMove(c.to));
        m_fill->MouseUp();
        EXPECT_EQ(Working().GetPoint(1).x, c.stored.x) << c.what;
        EXPECT_EQ(Working().GetPoint(1).y, c.stored.y) << c.what;
        // The handle keeps its pixel position instead of being worked out again from the rounded
        // value: a stored 12 would put it at 110 + 24 = 134, but it stays at 135. The end point
        // text gives the same preview pixels, not the fiftieths.
        EXPECT_EQ(m_fill->Handle(1).x, c.to.x) << c.what;
        CString text;
        text.Format("%d,%d", int(c.to.x), int(c.to.y));
        EXPECT_EQ(m_fill->Controls().endPointText, text) << c.what;
    }
    // Shown again over a 100 px preview, the stored 25 is 25 px again.
    Open(nullptr, kPreview);
    m_fill->PressKindButton(kIdFillLinear);
    // Written straight to the working copy, past the page; the Show that follows turns it into
    // pixels again.
    Working().SetGradientPoint(1, POINT{25, -10});
    m_fill->Show(kPreview, kPicker, kSwatch1, kSwatch2, kTransparentSwatch);
    EXPECT_EQ(m_fill->Handle(1).x, kCentre.x + 25);
    EXPECT_EQ(m_fill->Handle(1).y, kCentre.y - 10);
}

TEST_F(FillSettingsTest, TheEndHandlesBoxStaysThreePixelsInsideAndLockModeDrawsNoHandles) {
    Open([](CQELAttribute& shading) {
        shading.SetKind(CQELAttribute::kFillRadial);
        shading.SetGradientPoint(1, POINT{0, 0});
    });
    ASSERT_TRUE(m_fill->MouseDown(kCentre));
    ASSERT_TRUE(m_fill->MouseMove(POINT{109, 109}));
    m_fill->MouseUp();
    EXPECT_TRUE(m_fill->DrawsHandles());
    // The marks count from the preview's corner, so a drag to 109 gives 99. The handle itself may
    // stand there, but its box is held back: the box's centre stops at 97 and its right edge is 2
    // px further, at 99. The start box reaches equally far to the left, from 50 to 48.
    const FillHandleMarks marks = m_fill->HandleMarks();
    EXPECT_EQ(marks.end.x, 99);
    EXPECT_EQ(marks.endBox.right, 99) << "its centre 3 px inside the 100 px preview";
    EXPECT_EQ(marks.endBox.bottom, 99);
    EXPECT_EQ(marks.startBox.left, 48);

    Open([](CQELAttribute& shading) { shading.SetKind(CQELAttribute::kFillTransparency); });
    EXPECT_FALSE(m_fill->DrawsHandles());
}

// The counter spaces out the refilling of the fields. A tick at rest sets it to 16, a move below
// 16 adds one, and a move at 16 fills the fields and returns it to 0. The colour is written on any
// moved tick where it differs from the slot's, whatever the count, and the slot's top byte is left
// out of that comparison.
TEST(FillPickTickRule, RestSetsTheCounterAndAMovedPointerWritesAndCounts) {
    struct Case {
        const char* what;
        bool moved;
        COLORREF screen, slot;
        int counter;
        FillPickStep step;
    } cases[] = {
        {"at rest", false, RGB(255, 0, 0), RGB(0, 0, 255), 0, {false, false, 16}},
        {"moved after a rest", true, RGB(255, 0, 0), RGB(0, 0, 255), 16, {true, true, 0}},
        {"moved, counting", true, RGB(255, 0, 0), RGB(0, 0, 255), 5, {true, false, 6}},
        {"moved, the 16th tick", true, RGB(255, 0, 0), RGB(0, 0, 255), 15, {true, false, 16}},
        {"the same colour", true, RGB(255, 0, 0), RGB(255, 0, 0), 3, {false, false, 4}},
        {"the slot's transparency is no difference",
         true,
         RGB(1, 2, 3),
         0x7F000000u | RGB(1, 2, 3),
         3,
         {false, false, 4}},
    };
    for (const Case& c : cases) {
        const FillPickStep step = FillPickTickRule(c.moved, c.screen, c.slot, c.counter);
        EXPECT_EQ(step.writeColour, c.step.writeColour) << c.what;
        EXPECT_EQ(step.fillFields, c.step.fillFields) << c.what;
        EXPECT_EQ(step.counter, c.step.counter) << c.what;
    }
    // The HSV texts are padded to three characters while the RGB ones are not, so 30 becomes a
    // space followed by 30.
    EXPECT_EQ(FillPickFieldTexts(RGB(51, 34, 17), false),
              (std::array<CString, 3>{"51", "34", "17"}));
    EXPECT_EQ(FillPickFieldTexts(RGB(51, 34, 17), true),
              (std::array<CString, 3>{" 30", " 67", " 20"}));
}

// The counter starts at 0, so ticks 1 to 16 bring it to 16 and tick 17 fills the fields and clears
// it; the same run ends at tick 34. The colour itself follows the sampler at every one of these
// ticks.
TEST_F(FillSettingsTest, APickFollowsTheSamplerAndTheFieldsEverySeventeenthTick) {
    Open([](CQELAttribute& shading) { shading.SetColor(0, 0x40000000u | RGB(0, 0, 255)); });
    m_sheet->ClearModified();
    m_fill->BeginPick();
    ASSERT_TRUE(m_fill->IsPicking());
    // The field texts from before the pick, passed unchanged on each tick, so they differ from the
    // sampled colour whenever a fill falls due.
    const std::array<CString, 3> shown = {"0", "0", "255"};
    std::vector<int> filled;
    for (int tick = 1; tick <= 34; ++tick) {
        // The x coordinate grows with the tick, so that each sample counts as a move.
        const COLORREF colour = tick < 20 ? RGB(255, 0, 0) : RGB(0, 255, 0);
        if (m_fill->PickTick(ScreenSample{POINT{tick, 5}, colour}, shown))
            filled.push_back(tick);
        EXPECT_EQ(Working().GetColor(0), 0x40000000u | colour) << "at once, tick " << tick;
    }
    EXPECT_EQ(filled, (std::vector<int>{17, 34}));
    // At rest the counter is 16: the next move fills the fields.
    EXPECT_FALSE(m_fill->PickTick(ScreenSample{POINT{34, 5}, RGB(9, 9, 9)}, shown));
    EXPECT_EQ(Working().GetColor(0) & 0xFFFFFF, RGB(0, 255, 0)) << "nothing read at rest";
    // The rest just before raised the counter to 16, so this first move fills at once instead of
    // after sixteen more.
    const auto texts = m_fill->PickTick(ScreenSample{POINT{35, 5}, RGB(9, 9, 9)}, shown);
    ASSERT_TRUE(texts);
    EXPECT_EQ(*texts, (std::array<CString, 3>{"9", "9", "9"}));
    // Fields that already show the colour are not filled again.
    for (int tick = 0; tick < 16; ++tick)
        m_fill->PickTick(ScreenSample{POINT{40 + tick, 5}, RGB(9, 9, 9)}, *texts);
    // Sixteen moves have brought the counter back to 16, so a fill is due here; it is left out
    // because the fields passed in already read 9, 9, 9.
    EXPECT_FALSE(m_fill->PickTick(ScreenSample{POINT{60, 5}, RGB(9, 9, 9)}, *texts));

    m_fill->MouseUp();
    EXPECT_FALSE(m_fill->IsPicking()) << "the release ends it";
    EXPECT_EQ(Working().GetColor(0), 0x40000000u | RGB(9, 9, 9)) << "kept, transparency too";
    EXPECT_TRUE(m_sheet->IsModified());
}

// During a pick, Cancel ends the pick, puts the old colour back and answers false so that the
// sheet stays open; the next Cancel is answered with true. OK ends the pick as well but keeps the
// sampled colour.
TEST_F(FillSettingsTest, CancelDuringAPickRestoresAndIsRefusedOkKeeps) {
    struct Case {
        const char* what;
        bool cancel;
        COLORREF after;
    } cases[] = {
        {"Cancel (Esc)", true, RGB(0, 0, 255)},
        {"OK", false, RGB(255, 0, 0)},
    };
    int x = 300;
    for (const Case& c : cases) {
        Open([](CQELAttribute& shading) { shading.SetColor(0, RGB(0, 0, 255)); });
        m_fill->BeginPick();
        // The pick remembers the last pointer for the whole program: each
        // case's pointer stands elsewhere.
        m_fill->PickTick(ScreenSample{POINT{++x, 300}, RGB(255, 0, 0)}, {});
        if (c.cancel) {
            EXPECT_FALSE(m_fill->QueryCancel()) << c.what << ": the sheet stays";
            EXPECT_TRUE(m_fill->QueryCancel()) << c.what << ": no pick any more";
        } else {
            m_fill->OnOk();
        }
        EXPECT_FALSE(m_fill->IsPicking()) << c.what;
        EXPECT_EQ(Working().GetColor(0) & 0xFFFFFF, c.after) << c.what;
        // The displayed rows must follow the outcome too: red reads 0 after the restored blue and
        // 255 after the kept red.
        EXPECT_EQ(m_fill->Values()[0], GetRValue(c.after)) << c.what;
    }
    // A second press during a pick starts again from the colour before it.
    Open([](CQELAttribute& shading) { shading.SetColor(0, RGB(0, 0, 255)); });
    m_fill->BeginPick();
    // Turns the slot red, so the blue found after the second BeginPick must have been restored by
    // it.
    m_fill->PickTick(ScreenSample{POINT{1, 1}, RGB(255, 0, 0)}, {});
    m_fill->BeginPick();
    EXPECT_EQ(Working().GetColor(0) & 0xFFFFFF, RGB(0, 0, 255));
    EXPECT_TRUE(m_fill->IsPicking());
}

} // namespace
