// The visual-style wrapper on a desktop without visual styles: every
// forwarder answers with its fallback, the cache stays empty and the size
// grip is drawn in the classic look.
#include "platform/gdi/VisualStyles.h"
#include "platform/gdi/FrameControls.h"

#include "support/RenderGolden.h"

#include <gtest/gtest.h>

namespace {

// The calls run while the table is being built, so each forwarder has already answered before the
// first comparison. Handles, result codes, flags and a colour are all widened to long long so that
// one loop can compare them; the two handles pass through intptr_t, an integer of pointer size.
TEST(VisualStylesTest, EveryForwarderAnswersWithItsFallback) {
    CUxThemeLib& library = UxThemeLib();
    RECT rect{0, 0, 10, 10};
    COLORREF colour = 0;
    SIZE size{};
    struct Case {
        const char* name;
        long long result;
        long long fallback;
    } cases[] = {
        {"OpenThemeData", (long long)(intptr_t)library.OpenThemeData(nullptr, L"Button"), 0},
        {"GetWindowTheme", (long long)(intptr_t)library.GetWindowTheme(nullptr), 0},
        {"CloseThemeData", library.CloseThemeData(nullptr), kThemeFailure},
        {"DrawThemeBackground", library.DrawThemeBackground(nullptr, nullptr, 1, 1, &rect, nullptr),
         kThemeFailure},
        {"DrawThemeText", library.DrawThemeText(nullptr, nullptr, 1, 1, L"a", 1, 0, 0, &rect),
         kThemeFailure},
        {"GetThemePartSize", library.GetThemePartSize(nullptr, nullptr, 1, 1, &rect, 0, &size),
         kThemeFailure},
        {"GetThemeColor", library.GetThemeColor(nullptr, 1, 1, 3803, &colour), kThemeFailure},
        {"IsAppThemed", library.IsAppThemed(), 0},
        {"IsThemeActive", library.IsThemeActive(), 0},
        {"IsThemePartDefined", library.IsThemePartDefined(nullptr, 1, 1), 0},
        {"GetThemeSysColor", library.GetThemeSysColor(nullptr, 5), 0xFFFFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.fallback) << c.name;
    // Pins the constant to its number, because the table alone would still pass if the constant
    // and the forwarders changed together.
    EXPECT_EQ(kThemeFailure, THEME_HRESULT(0x80004005));
}

// Closing must also work with nothing cached, and a getter first asked afterwards must still give
// null.
TEST(VisualStylesTest, CachedThemesStayEmptyWhenNotThemed) {
    CUxThemeLib& library = UxThemeLib();
    EXPECT_EQ(library.GetButtonTheme(), nullptr);
    EXPECT_EQ(library.GetStatusTheme(), nullptr);
    EXPECT_EQ(library.GetRebarTheme(), nullptr);
    library.CloseAllThemes();
    EXPECT_EQ(library.GetEditTheme(), nullptr);
}

// The rectangle shrinks towards its bottom right corner: from 40 by 30, left becomes 26 and top
// 18, while right and bottom stay.
TEST(VisualStylesTest, TheSizeGripIsTheClassicOne) {
    RECT grip{0, 0, 40, 30};
    GetSizeGripRect(&grip);
    EXPECT_EQ(grip.left, 40 - 16 + 2);
    EXPECT_EQ(grip.top, 30 - 16 + 2);
    EXPECT_EQ(grip.right, 40);
    EXPECT_EQ(grip.bottom, 30);

    render_golden::RenderTarget themed(20, 20);
    render_golden::RenderTarget classic(20, 20);
    RECT area{2, 2, 18, 18};
    DrawSizeGrip(themed.dc()->GetSafeHdc(), &area);
    DrawFrameControl(classic.dc()->GetSafeHdc(), &area, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    // Two blank targets would also have no differing pixels, so the non-zero pixels of the classic
    // drawing are counted to prove that something was drawn.
    int differing = 0;
    int drawn = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            differing += themed.Pixel(x, y) != classic.Pixel(x, y);
            drawn += classic.Pixel(x, y) != 0;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(drawn, 0);
}

} // namespace
