// What the users' journeys share: the fixture that gives each journey a
// new user's world and the started program, the Tools bar's rectangle
// button found by its picture, and the rectangles `qeltool dump` lists.
#pragma once

#include "gui/GuiAppTest.h"
#include "gui/ProgramJourney.h"
#include "ui/frame/BarArtwork.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace gui {

// The Tools bar's strips (small and large) and the rectangle button's slot
// in them.
inline constexpr int kToolsSmallStrip = 22603;
inline constexpr int kToolsLargeStrip = 22602;
inline constexpr int kRectangleSlot = 4;
// The geometry kind a rectangle is stored with.
inline constexpr int kRectangleKind = 16;

// A rectangle geometry as `qeltool dump` lists it.
struct DumpedRectangle {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int strokeWidth = 0;
};

// The rectangles of a dump, in the order it lists them.
std::vector<DumpedRectangle> DumpedRectangles(const std::string& dump);

// The button's picture as the bar draws it, with its transparency.
inline wxImage ToolIcon(int strip, int slot, int size) {
    const wxBitmap pictures = LoadToolbarStrip(strip, slot + 1, size);
    if (!pictures.IsOk())
        return wxImage();
    return pictures.ConvertToImage().GetSubImage(wxRect(slot * size, 0, size, size));
}

class ProgramJourneyTest : public GuiAppTest {
protected:
    void SetUp() override {
        GuiAppTest::SetUp();
        // Installed and never started: the journey is a new user's first run.
        AppWorld::StampInstallation("03/07/2014 18:05:09");
        // The world's own configuration folder gets the theme and font the
        // runner pins for every GUI test.
        const std::filesystem::path gtk = m_world->Path("config/gtk-3.0");
        std::filesystem::create_directories(gtk);
        std::ofstream(gtk / "settings.ini") << "[Settings]\n"
                                               "gtk-font-name=DejaVu Sans 10\n"
                                               "gtk-theme-name=Adwaita\n"
                                               "gtk-enable-animations=false\n"
                                               "gtk-cursor-blink=false\n";
        m_journey = std::make_unique<ProgramJourney>(m_world->Path("work"));
    }
    void TearDown() override {
        // What the screen showed when the journey went wrong.
        if (HasFailure())
            m_journey->KeepScreen(::testing::UnitTest::GetInstance()->current_test_info()->name());
        m_journey.reset();
        GuiAppTest::TearDown();
    }

    // The rectangle button of the Tools bar, found on the screen by its
    // picture in either size.
    wxPoint RectangleButton() {
        const wxRect frame = m_journey->ScreenRect(m_journey->Frame());
        for (const auto& [strip, size] :
             {std::pair{kToolsLargeStrip, 32}, {kToolsSmallStrip, 16}}) {
            const wxPoint found =
                m_journey->FindPicture(ToolIcon(strip, kRectangleSlot, size), frame);
            if (found.x >= 0)
                return found;
        }
        return wxPoint(-1, -1);
    }

    // A new project (File > New by its key), the rectangle tool chosen on
    // the Tools bar and a rectangle dragged in the view from a third of its
    // width and height, `size` large; answers the drag's start.
    wxPoint DrawRectangle(const wxRect& view, const wxSize& size) {
        m_journey->Press("ctrl+n");
        EXPECT_TRUE(m_journey->Settle()) << m_journey->Failure();
        const wxPoint button = RectangleButton();
        EXPECT_GE(button.x, 0) << "the Tools bar's rectangle button is not on the screen";
        m_journey->Click(button);
        // The bar hands its command on through the program's queue: the
        // drag waits until the tool is taken.
        EXPECT_TRUE(m_journey->Settle()) << m_journey->Failure();
        const wxPoint from = view.GetTopLeft() + wxPoint(view.width / 3, view.height / 3);
        m_journey->Drag(from, from + size);
        EXPECT_TRUE(m_journey->Settle()) << m_journey->Failure();
        return from;
    }
    // Saves by Ctrl+S, the save dialog answered with `project`.
    void SaveAs(const std::string& project) {
        m_journey->Press("ctrl+s");
        const WindowId dialog = m_journey->WaitForNewWindow({});
        ASSERT_NE(dialog, 0u) << "no save dialog";
        ASSERT_TRUE(m_journey->AnswerFileDialog(dialog, project)) << m_journey->Failure();
        const std::string name = std::filesystem::path(project).filename().string();
        EXPECT_TRUE(m_journey->WaitForFrameTitle(name)) << m_journey->FrameTitle();
    }

    std::unique_ptr<ProgramJourney> m_journey;
};

} // namespace gui
