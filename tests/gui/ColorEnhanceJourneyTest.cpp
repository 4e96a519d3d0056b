// A user's journey to the colour enhancement of an image: a picture put on
// the page through Insert > Image, Object > Color Enhance, the red
// brightness moved up and the enhancement switched on in the geometry
// editor's Enhance page, OK; the page's preview on the screen, grey until
// the switch is on, and the saved project's levels.
#include "gui/JourneyFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

namespace gui {
namespace {

bool IsGrey(const wxImage& picture, int x, int y) {
    for (unsigned char channel :
         {picture.GetRed(x, y), picture.GetGreen(x, y), picture.GetBlue(x, y)})
        if (std::abs(int(channel) - 127) > 2)
            return false;
    return true;
}

// The neutral grey field an Enhance page's preview shows while the
// enhancement is off: its top left corner is the first pixel, in reading
// order, from which a 30-pixel square is all grey; empty when none is.
wxRect GreyPreview(const wxImage& picture) {
    const auto squareFrom = [&picture](int left, int top) {
        for (int y = top; y < top + 30; y += 3)
            for (int x = left; x < left + 30; x += 3)
                if (!IsGrey(picture, x, y))
                    return false;
        return true;
    };
    for (int y = 0; y + 30 < picture.GetHeight(); ++y)
        for (int x = 0; x + 30 < picture.GetWidth(); ++x) {
            if (!IsGrey(picture, x, y) || !squareFrom(x, y))
                continue;
            int right = x, bottom = y;
            while (right + 1 < picture.GetWidth() && IsGrey(picture, right + 1, y))
                ++right;
            while (bottom + 1 < picture.GetHeight() && IsGrey(picture, x, bottom + 1))
                ++bottom;
            return wxRect(x, y, right - x + 1, bottom - y + 1);
        }
    return wxRect();
}

long GreyPixels(const wxImage& picture, const wxRect& area) {
    long count = 0;
    for (int y = area.y; y < area.GetBottom(); ++y)
        for (int x = area.x; x < area.GetRight(); ++x)
            count += IsGrey(picture, x, y) ? 1 : 0;
    return count;
}

// The first image geometry's rendering numbers in a dump.
struct DumpedLevels {
    long brightness = -1;
    long contrast = -1;
    long enhancement = -1;
};

DumpedLevels ImageLevels(const std::string& dump) {
    static const std::regex image("\"kind\":8,[^\\[\\]]*?\"brightnessLevels\":(\\d+),"
                                  "\"contrastLevels\":(\\d+),\"enhancementFlags\":(\\d+)");
    std::smatch match;
    DumpedLevels levels;
    if (std::regex_search(dump, match, image)) {
        levels.brightness = std::stol(match[1]);
        levels.contrast = std::stol(match[2]);
        levels.enhancement = std::stol(match[3]);
    }
    return levels;
}

class ColorEnhanceJourneyTest : public ProgramJourneyTest {};

TEST_F(ColorEnhanceJourneyTest, ARedBrightnessAndTheSwitchSetInEnhanceAreSaved) {
    std::filesystem::create_directories(m_journey->WorkFolder());
    const std::string picture = m_journey->WorkPath("blue.png");
    wxImage blue(60, 40);
    blue.SetRGB(wxRect(0, 0, 60, 40), 20, 40, 220);
    ASSERT_TRUE(blue.SaveFile(picture, wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(m_journey->Start()) << m_journey->Failure();

    // Insert > Image: the picture placed and selected.
    ASSERT_TRUE(m_journey->Menu('i', {"g"})) << m_journey->Failure();
    const WindowId files = m_journey->WaitForNewWindow({});
    ASSERT_NE(files, 0u) << "Insert > Image showed no file dialog";
    ASSERT_TRUE(m_journey->AnswerFileDialog(files, picture)) << m_journey->Failure();
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();

    ASSERT_TRUE(m_journey->Menu('o', {"e"})) << m_journey->Failure();
    const WindowId sheet = m_journey->WaitForWindow("Geometry Editor");
    ASSERT_NE(sheet, 0u) << "Object > Color Enhance opened no geometry editor";
    const wxRect place = m_journey->ScreenRect(sheet);
    ASSERT_TRUE(m_journey->WaitForStill(place));
    // The Enhance page is the one shown: its preview is neutral grey.
    const wxImage opened = m_journey->Capture(place);
    const wxRect grey = GreyPreview(opened);
    ASSERT_FALSE(grey.IsEmpty()) << "no grey preview: the Enhance page is not shown";
    m_journey->KeepScreen("color-enhance-opened");
    const wxPoint corner = place.GetTopLeft() + grey.GetTopLeft();

    // Where the page's controls lie from the preview's corner, as the
    // pinned theme and font lay the program's sheet out.
    const wxPoint redTrackNearItsEnd = corner + wxPoint(340, 15);
    const wxPoint enhancementSwitch = corner + wxPoint(6, 222);
    const wxPoint okButton = corner + wxPoint(458, 351);
    m_journey->Click(redTrackNearItsEnd);
    ASSERT_TRUE(m_journey->WaitForStill(place));
    m_journey->Click(enhancementSwitch);
    ASSERT_TRUE(m_journey->WaitForStill(place));
    // Switched on, the preview draws the picture instead of the grey.
    const wxImage switched = m_journey->Capture(place);
    EXPECT_LT(GreyPixels(switched, grey), GreyPixels(opened, grey) / 2)
        << "the preview stayed grey with the enhancement on";
    m_journey->KeepScreen("color-enhance-switched");
    m_journey->Click(okButton);
    ASSERT_TRUE(m_journey->WaitForWindowClosed(sheet)) << "OK left the geometry editor open";

    const std::string project = m_journey->WorkPath("enhanced.qel");
    SaveAs(project);
    const std::string dump = QelToolDump(project);
    const DumpedLevels levels = ImageLevels(dump);
    ASSERT_GE(levels.brightness, 0) << "no image geometry saved: " << dump;
    EXPECT_GT(levels.brightness & 0xFF, 127) << std::hex << levels.brightness;
    EXPECT_EQ(levels.brightness & 0xFFFFFF00, 0x7F7F7F00) << std::hex << levels.brightness;
    EXPECT_EQ(levels.contrast, 0x7F7F7F7F);
    EXPECT_EQ(levels.enhancement, 1);
    EXPECT_EQ(m_journey->Close(), 0);
}

} // namespace
} // namespace gui
