// The view's answer to a drag: the effect for each kind of offered data, no
// drop for a URL over empty page space, and drop points in page units.
#include "app/frame/DropEffects.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The first test runs a table of offers through EvaluateDragEnter and hands each resulting
// DragState to EvaluateDragOver, so the answer while moving is checked as a result of the answer
// on entry. The offer itself is not passed again, so the state has to carry what the later step
// needs. The second test covers functions that need no drag state: sorting paths by extension and
// converting client points with scroll and zoom.
TEST(DropEffects, DragEnterAndOver) {
    struct Case {
        const char* what;
        DragOffer offer;
        int effect;
        bool urlOnly;
        int overEmpty; // over empty space of a current page
    };
    const Case cases[] = {
        {"png file", {true, {"/home/u/a.png"}}, kDropEffectLink, false, kDropEffectLink},
        {"jpeg list",
         {true, {"/x/notes.txt", "/x/b.JPEG"}},
         kDropEffectLink,
         false,
         kDropEffectLink},
        {"project with images",
         {true, {"/x/site.QEL", "/x/a.gif"}},
         kDropEffectLink,
         false,
         kDropEffectLink},
        {"svg file is not imported", {true, {"/x/a.svg"}}, kDropEffectNone, false, kDropEffectNone},
        {"text", {false, {}, true}, kDropEffectCopy, false, kDropEffectCopy},
        {"bitmap alone", {false, {}, false, true}, kDropEffectNone, false, kDropEffectNone},
        {"bitmap and text", {false, {}, true, true}, kDropEffectCopy, false, kDropEffectCopy},
        {"url alone", {false, {}, false, false, true}, kDropEffectLink, true, kDropEffectNone},
        {"url with text", {false, {}, true, false, true}, kDropEffectCopy, false, kDropEffectCopy},
        {"url with bitmap",
         {false, {}, false, true, true},
         kDropEffectCopy,
         false,
         kDropEffectCopy},
        {"nothing", {}, kDropEffectNone, false, kDropEffectNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DragState state = EvaluateDragEnter(c.offer);
        EXPECT_EQ(state.effect, c.effect);
        EXPECT_EQ(state.urlOnly, c.urlOnly);
        // Just the row with a URL and nothing else differs here: it enters as a link, but gives no
        // drop on a current page with nothing under the pointer.
        EXPECT_EQ(EvaluateDragOver(state, true, false), c.overEmpty);
        EXPECT_EQ(EvaluateDragOver(state, true, true), c.effect);
        EXPECT_EQ(EvaluateDragOver(state, false, false), c.effect);
    }
}

TEST(DropEffects, FileKindsAndPagePoints) {
    EXPECT_TRUE(IsProjectFilePath("/a/b/site.qel"));
    EXPECT_TRUE(IsProjectFilePath("C:\\site.Qel"));
    EXPECT_FALSE(IsProjectFilePath("/a/qel"));
    // The extension has to end the path itself, so one on a folder does not count.
    EXPECT_FALSE(IsProjectFilePath("/a.qel/site"));
    EXPECT_FALSE(IsProjectFilePath(nullptr));
    EXPECT_TRUE(IsDroppedImagePath("a.bmp"));
    EXPECT_TRUE(IsDroppedImagePath("a.xpm"));
    EXPECT_FALSE(IsDroppedImagePath("a.svg"));

    struct Case {
        POINT client, scroll;
        double zoom;
        POINT page;
    };
    // The scroll is added before dividing by the zoom: (10 + 100) / 2 = 55 and (20 + 50) / 2 = 35.
    // A zoom of 0 acts as 0.001, so 1 + 1 becomes 2000. Fractions are cut off, not rounded: 5 / 3
    // gives 1.
    const Case cases[] = {
        {{10, 20}, {0, 0}, 1.0, {10, 20}}, {{10, 20}, {100, 50}, 2.0, {55, 35}},
        {{3, 3}, {0, 0}, 0.5, {6, 6}},     {{1, 1}, {1, 0}, 0.0, {2000, 1000}},
        {{5, 5}, {0, 0}, 3.0, {1, 1}},
    };
    for (const Case& c : cases) {
        const POINT page = ClientToPage(c.client, c.scroll, c.zoom);
        EXPECT_EQ(page.x, c.page.x);
        EXPECT_EQ(page.y, c.page.y);
    }
}

} // namespace
