// The colour picker under Xvfb: picks over a window painted a known colour,
// with the pointer moved and pressed by the simulator; a press during a
// pick; continuous sampling; the drawn picture.
#include "ui/dialogs/ColorPicker.h"

#include "gui/GuiHarness.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>
// Xlib last: its macros clash with names of the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace gui {
namespace {

// Gives each test a fresh frame with a picker and, beside it, a red panel to sample. A pick is
// judged by two values: m_colour, which the picker writes through a pointer, and m_notices, which
// counts the command at the picker's parent. Picks run through simulated mouse input in
// PickFromArea or through direct BeginPick and EndPick calls, with SetScreenReader replacing the
// pixel source where needed. The picture test draws into an image and needs no window.
class ColorPickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_frame = new wxFrame(nullptr, wxID_ANY, "picker", wxPoint(50, 50), wxSize(300, 200));
        auto* root = new wxPanel(m_frame);
        m_picker = new CColorPicker(root, 5000, wxPoint(10, 10), wxSize(22, 22));
        m_area = new wxPanel(root, wxID_ANY, wxPoint(100, 40), wxSize(120, 80));
        m_area->SetBackgroundColour(*wxRED);
        m_picker->SetColorVariable(&m_colour);
        root->Bind(
            wxEVT_MENU, [this](wxCommandEvent&) { ++m_notices; }, kColorPickedCommand);
        m_frame->Show();
        // Picks read the screen, so the red area must be painted there before a test starts.
        RunFor(300);
    }
    void TearDown() override {
        // Destroying a top-level window is deferred to the event loop; the run lets it go before
        // the fixture, whose members the picker and the handler still refer to.
        m_frame->Destroy();
        RunFor(50);
    }
    void Paint(const wxColour& colour) {
        m_area->SetBackgroundColour(colour);
        // Refresh only marks the area for painting and Update paints it at once; the run then
        // gives the screen time to show it.
        m_area->Refresh();
        m_area->Update();
        RunFor(200);
    }
    // Presses on the picker, moves over the painted area and releases.
    void PickFromArea() {
        wxUIActionSimulator simulator;
        // The points are the middles of the 22x22 picker and of the 120x80 area.
        RunSteps({[&] { simulator.MouseMove(ScreenPoint(m_picker, wxPoint(11, 11))); },
                  [&] { simulator.MouseDown(); },
                  [&] { simulator.MouseMove(ScreenPoint(m_area, wxPoint(60, 40))); },
                  [&] { simulator.MouseUp(); }},
                 120);
        RunFor(100);
    }

    wxFrame* m_frame = nullptr;
    CColorPicker* m_picker = nullptr;
    wxPanel* m_area = nullptr;
    // No pick here yields this value, so an unwritten variable can be told from a picked one.
    int m_colour = RGB(1, 2, 3);
    int m_notices = 0;
};

TEST_F(ColorPickerTest, EachPickTakesTheColourThenShownAndNotifiesOnce) {
    PickFromArea();
    EXPECT_EQ(COLORREF(m_colour), RGB(255, 0, 0));
    EXPECT_EQ(m_notices, 1);
    EXPECT_FALSE(m_picker->IsPicking());
    Paint(wxColour(0, 0, 255));
    PickFromArea();
    EXPECT_EQ(COLORREF(m_colour), RGB(0, 0, 255));
    EXPECT_EQ(m_notices, 2);
}

TEST_F(ColorPickerTest, APressDuringAPickEndsItWithThePixelUnderThePointerWithoutNotice) {
    // A fixed pixel makes the result independent of where the pointer happens to be.
    m_picker->SetScreenReader([]() -> std::optional<COLORREF> { return RGB(9, 8, 7); });
    m_picker->BeginPick();
    EXPECT_TRUE(m_picker->IsPicking());
    EXPECT_EQ(COLORREF(m_colour), RGB(1, 2, 3)) << "a pick start samples nothing";
    // The second start closes the open pick, which stores (9, 8, 7), and leaves a pick open, so
    // IsPicking stays true.
    m_picker->BeginPick();
    EXPECT_TRUE(m_picker->IsPicking());
    EXPECT_EQ(m_notices, 0);
    EXPECT_EQ(COLORREF(m_colour), RGB(9, 8, 7)) << "the old pick took the pixel";
    EXPECT_TRUE(m_picker->EndPick(false));
    // True asks for a notice, yet the count stays 0 because no pick is open.
    EXPECT_FALSE(m_picker->EndPick(true)) << "no pick is open any more";
    EXPECT_EQ(m_notices, 0);
}

TEST_F(ColorPickerTest, ThePickCursorIsAPipetteWithItsTipAsTheHotSpot) {
    ASSERT_TRUE(PipetteCursor().IsOk());
    // The cursor the X server shows while the pick is open, read back.
    wxUIActionSimulator simulator;
    // The pointer must rest over the picker for its cursor to show; the empty last step gives the
    // loop one more turn before the read.
    RunSteps({[&] { simulator.MouseMove(ScreenPoint(m_picker, wxPoint(11, 11))); },
              [&] { m_picker->BeginPick(); }, [] {}});
    // XFixes reports the cursor the server displays, whichever client set it, so a second
    // connection can read it.
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XFixesCursorImage* shown = XFixesGetCursorImage(display);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->width, kPipetteSize);
    EXPECT_EQ(shown->height, kPipetteSize);
    EXPECT_EQ(shown->xhot, kPipetteHotSpotX);
    EXPECT_EQ(shown->yhot, kPipetteHotSpotY);
    XFree(shown);
    XCloseDisplay(display);
    m_picker->EndPick(false);
}

TEST_F(ColorPickerTest, ContinuousModeSamplesWhileThePointerMoves) {
    m_picker->SetOneShot(false);
    int samples = 0;
    m_picker->SetScreenReader([&samples]() -> std::optional<COLORREF> {
        ++samples;
        return ReadScreenPixelUnderPointer();
    });
    wxUIActionSimulator simulator;
    simulator.MouseMove(ScreenPoint(m_area, wxPoint(30, 30)));
    RunFor(100);
    m_picker->BeginPick();
    RunFor(300);
    EXPECT_EQ(COLORREF(m_colour), RGB(255, 0, 0)) << "the colour follows before the release";
    // 300 ms leave room for about 30 samples; asking for 5 tolerates a slow machine.
    EXPECT_GE(samples, 5) << "sampled every 10 ms";
    m_picker->EndPick(true);
    // Counted after EndPick, so a sample taken by the end itself does not matter.
    const int afterEnd = samples;
    RunFor(100);
    EXPECT_EQ(samples, afterEnd) << "sampling stops with the pick";
    // The many samples sent no notice of their own; the one counted comes with the end.
    EXPECT_EQ(m_notices, 1);
}

TEST_F(ColorPickerTest, WithNowhereToKeepTheColourThePickShowsBlackButStillNotifies) {
    m_picker->SetColorVariable(nullptr);
    PickFromArea();
    // 0 is black as a COLORREF, although the area picked from is red.
    EXPECT_EQ(m_picker->GetColor(), 0u);
    EXPECT_EQ(m_notices, 1);
}

TEST(ColorPickerPictureTest, TheWellTheEyedropperAndTheDisabledLook) {
    struct Case {
        bool enabled;
        bool hidden;
        const char* golden;
    } cases[] = {
        {true, false, "colorpick-enabled.png"},
        {false, false, "colorpick-disabled.png"},
        {true, true, "colorpick-picking.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        wxImage image(22, 22);
        image.SetRGB(wxRect(0, 0, 22, 22), 200, 200, 200);
        DrawColorPickButton(image, wxRect(0, 0, 21, 21), RGB(40, 160, 60), c.enabled, c.hidden);
        EXPECT_TRUE(MatchesScreenshot(image, c.golden));
        // The eyedropper's first point inverts the well when enabled and is
        // white when disabled.
        const int x0 = (21 - 13) / 2, y0 = (21 - 14) / 2 + 12;
        // Integer division puts the point at x0 = 8 / 2 = 4 and y0 = 7 / 2 + 12 = 15. Hidden, the
        // well's green 160 shows there; enabled, it inverts to red 215 and green 95.
        if (c.hidden) {
            EXPECT_EQ(image.GetGreen(x0, y0), 160);
        } else if (c.enabled) {
            EXPECT_EQ(image.GetRed(x0, y0), 255 - 40);
            EXPECT_EQ(image.GetGreen(x0, y0), 255 - 160);
        } else {
            EXPECT_EQ(image.GetRed(x0, y0), 255);
        }
        EXPECT_EQ(image.GetRed(0, 0), 200) << "the one-pixel border is left alone";
        EXPECT_EQ(image.GetRed(20, 21), 0) << "shadow along the bottom";
    }
}

} // namespace
} // namespace gui
