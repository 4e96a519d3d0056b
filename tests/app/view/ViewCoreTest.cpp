// The editing view's settings, set-up, mapping, scrolling and repaint
// requests, driven without a window.
#include "app/view/ViewTestSupport.h"
#include "platform/system/Profile.h"

#include <gtest/gtest.h>

#include <vector>

namespace view_test {
namespace {

// RECT has no equality operator, so the tests compare rectangles as lists of left, top, right and
// bottom. A failure then prints all four numbers.
std::vector<LONG> Corners(const RECT& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom};
}

// Works on its own copy, so the caller's rectangle stays as it was. Each side moves out by the
// given amount: 100..200 inflated by 5 becomes 95..205.
RECT Inflated(RECT rect, int by) {
    InflateRect(&rect, by, by);
    return rect;
}

using ViewSettingsTest = ViewTest;

TEST_F(ViewSettingsTest, StoredValuesAreClampedWhereTheyAreRead) {
    // A zoom outside 1 to 100 falls back to 1 and not to the nearer limit, so 101 gives 1.0. Read
    // as unsigned, -5 is a huge number and is out of range as well. Freehand and grid values below
    // 1 are raised to 1.
    struct Case {
        const char* what;
        int zoom, freehand, grid;
        double expectedZoom;
        int expectedFreehand, expectedGrid;
    } cases[] = {
        {"zoom 2 stays", 2, 25, 10, 2.0, 25, 10},
        {"zoom 0", 0, 25, 10, 1.0, 25, 10},
        {"zoom 101", 101, 25, 10, 1.0, 25, 10},
        {"negative zoom read unsigned", -5, 25, 10, 1.0, 25, 10},
        {"zoom 100 stays", 100, 25, 10, 100.0, 25, 10},
        {"freehand 0", 1, 0, 10, 1.0, 1, 10},
        {"freehand -5", 1, -5, 10, 1.0, 1, 10},
        {"grid 0 would divide by zero", 1, 25, 0, 1.0, 25, 1},
        {"grid -3", 1, 25, -3, 1.0, 25, 1},
    };
    for (const Case& c : cases) {
        WriteProfileInt("ViewWindow", "Zoom", c.zoom);
        WriteProfileInt("ViewWindow", "FREEH", c.freehand);
        WriteProfileInt("ViewWindow", "SNAPR", c.grid);
        // A new core for each row, so that nothing but the stored values can reach the
        // expectations.
        CViewCore core;
        core.ReadSettings(false);
        EXPECT_EQ(core.GetZoomFactor(), c.expectedZoom) << c.what;
        EXPECT_EQ(core.GetFreehandResolution(), c.expectedFreehand) << c.what;
        EXPECT_EQ(core.GetGridSpacing(), c.expectedGrid) << c.what;
        // The saved zoom is only the factor: the view opens at scale 1.
        EXPECT_EQ(core.GetScale(), 1.0) << c.what;
        EXPECT_FALSE(core.IsZoomed()) << c.what;
    }
}

TEST_F(ViewSettingsTest, WritesTheWholeNumberAndTheMaskedStyle) {
    CViewCore core;
    // The fraction is cut and not rounded: 1.6 is stored as 1.
    core.SetZoomFactor(1.6);
    // All bits go in, and the stored value keeps just those of 0x1B0.
    core.SetOutlineStyle(0xFFFF);
    core.SetFreehandResolution(0);
    EXPECT_EQ(core.GetFreehandResolution(), 1);
    core.WriteSettings();
    // The default of -1 would show a key that was not written, as it matches none of the expected
    // values.
    EXPECT_EQ(GetProfileInt("ViewWindow", "Zoom", -1), 1u);
    EXPECT_EQ(GetProfileInt("Document", "SelBorders", -1), 0x1B0u);
    EXPECT_EQ(GetProfileInt("ViewWindow", "FREEH", -1), 1u);
    EXPECT_EQ(GetProfileInt("ViewWindow", "WR", -1), 800u);
}

TEST_F(ViewSettingsTest, FirstRunTurnsHighQualityOnWhateverFlagsHold) {
    WriteProfileInt("ViewWindow", "FLAGS", kViewShowGrid);
    CViewCore later;
    later.ReadSettings(false);
    EXPECT_EQ(later.GetDisplayFlags(), kViewShowGrid);
    CViewCore first;
    // The first run adds the high-render bit to the stored flags and does not replace them, so the
    // grid bit survives. A later run takes the stored flags exactly as they are.
    first.ReadSettings(true);
    EXPECT_EQ(first.GetDisplayFlags(), kViewShowGrid | kViewHighRender);
    EXPECT_EQ(CQELMain::Thread().antiAliasing, 1);
}

TEST_F(ViewTest, InitialUpdateSetsUpThePageAndTellsTheDocument) {
    CQELObject* box = AddBox(RECT{100, 100, 200, 150}, RGB(200, 0, 0));
    // The current object is set before the start, because the set-up looks it up and passes it on
    // as the selection.
    CQELDoc::SetCurrentObject(box);
    // Any mode other than select will do here: the start has to put it back.
    m_core.SetEditMode(12);
    Start(400, 300);
    // The order counts: the document is linked before the object list is filled, and the selection
    // comes last, after the scene is set.
    EXPECT_EQ(m_links.calls,
              (std::vector<std::string>{"LinkDocumentToView", "AttachQuickEdit", "FillObjectList",
                                        "SetCurrentScene", "SelectObject 1"}));
    EXPECT_EQ(m_links.selected, box);
    EXPECT_EQ(m_core.GetEditMode(), kViewModeSelect);
    EXPECT_EQ(Corners(m_core.GetWorkspaceRect()),
              (std::vector<LONG>{0, 0, kPageWidth, kPageHeight}));
    EXPECT_EQ(Corners(m_core.GetTargetWindowRect()), (std::vector<LONG>{0, 0, 800, 600}));
    // New objects go to the centre of a target-size window at the origin.
    EXPECT_EQ(m_links.centreX, 400.0);
    EXPECT_EQ(m_links.centreY, 300.0);
}

TEST_F(ViewTest, InitialUpdateWithoutADocumentAsksNothingOfIt) {
    m_links.document = false;
    Start(400, 300);
    // The link and quick-edit calls still come; the three calls that need a document are left out.
    EXPECT_EQ(m_links.calls, (std::vector<std::string>{"LinkDocumentToView", "AttachQuickEdit"}));
}

TEST_F(ViewTest, UpdateHints) {
    CQELObject* box = AddBox(RECT{100, 100, 200, 150}, RGB(200, 0, 0));
    Start(400, 300);
    // Hint 0 repaints the whole client. The count of one also needs the start to leave no recorded
    // repaint behind.
    m_core.OnUpdate(0, nullptr);
    ASSERT_EQ(m_host.repaints.size(), 1u);
    EXPECT_EQ(Corners(m_host.repaints[0]), (std::vector<LONG>{0, 0, 400, 300}));
    m_host.repaints.clear();
    m_core.OnUpdate(1, box);
    ASSERT_EQ(m_host.repaints.size(), 1u);
    EXPECT_EQ(Corners(m_host.repaints[0]),
              Corners(Inflated(box->GetSelectionRect(true), kInvalidateInflate)));
    m_host.repaints.clear();
    // Hint 1 without an object has no area to repaint, and hint 2 asks for nothing even with one.
    m_core.OnUpdate(1, nullptr);
    m_core.OnUpdate(2, box);
    EXPECT_TRUE(m_host.repaints.empty());
}

TEST_F(ViewTest, LogicalAndDevicePoints) {
    // While the page is larger than the client, device = logical * scale - scroll: 510 * 8 - 4000
    // = 80. In the last row the page is smaller, so half the spare room is added instead: 100 *
    // 0.25 + (400 - 250) / 2 = 100.
    struct Case {
        double scale;
        POINT scroll;
        POINT logical;
        POINT device;
    } cases[] = {
        {1.0, {0, 0}, {100, 50}, {100, 50}},
        {1.0, {120, 40}, {100, 50}, {-20, 10}},
        {2.0, {0, 0}, {100, 50}, {200, 100}},
        {2.0, {300, 200}, {100, 50}, {-100, -100}},
        {8.0, {4000, 3000}, {510, 380}, {80, 40}},
        // 250 x 200 device pixels in a client of 400 x 300: centred.
        {0.25, {0, 0}, {100, 40}, {100, 60}},
    };
    Start(400, 300);
    for (const Case& c : cases) {
        // The scale comes first because it sets the scroll range. At scale 1 the page of 1000
        // would stop a scroll to 4000 at 600.
        m_core.SetScale(c.scale);
        m_core.ScrollToPosition(c.scroll);
        const POINT device = m_core.LogicalToDevice(c.logical);
        EXPECT_EQ(device.x, c.device.x) << c.scale;
        EXPECT_EQ(device.y, c.device.y) << c.scale;
        const POINT back = m_core.DeviceToLogical(c.device);
        EXPECT_EQ(back.x, c.logical.x) << c.scale;
        EXPECT_EQ(back.y, c.logical.y) << c.scale;
    }
    // The rectangle form normalises.
    m_core.SetScale(1.0);
    m_core.ScrollToPosition(POINT{0, 0});
    EXPECT_EQ(Corners(m_core.LogicalRectToDevice(RECT{50, 60, 10, 20})),
              (std::vector<LONG>{10, 20, 50, 60}));
}

TEST_F(ViewTest, APageNarrowerThanTheClientIsCentred) {
    Start(1200, 1000);
    // Half the spare room on each axis: (1200 - 1000) / 2 and (1000 - 800) / 2.
    EXPECT_EQ(m_core.LogicalToDevice(POINT{0, 0}).x, 100);
    EXPECT_EQ(m_core.LogicalToDevice(POINT{0, 0}).y, 100);
    m_core.ScrollToPosition(POINT{50, 50});
    EXPECT_EQ(m_core.GetScrollPosition().x, 0) << "nothing to scroll";
    // Once wider, the origin follows the scroll position.
    m_core.SetScale(2.0);
    m_core.ScrollToPosition(POINT{300, 0});
    EXPECT_EQ(m_core.LogicalToDevice(POINT{0, 0}).x, -300);
    EXPECT_EQ(m_core.LogicalToDevice(POINT{0, 0}).y, -0);
}

TEST_F(ViewTest, ScrollingMovesRulersTargetWindowAndDocumentTogether) {
    Start(400, 300);
    m_core.SetScale(2.0);
    m_core.ScrollToPosition(POINT{120, 80});
    EXPECT_EQ(m_horizontal.GetScroll(), 120);
    EXPECT_EQ(m_vertical.GetScroll(), 80);
    EXPECT_EQ(m_horizontal.GetZoom(), 2.0f);
    // The target window keeps its 800 x 600 device pixels at scale 2; it moves with the scroll
    // position but does not grow with the zoom.
    EXPECT_EQ(Corners(m_core.GetTargetWindowRect()), (std::vector<LONG>{120, 80, 920, 680}));
    // The centre for new objects follows the target window: 120 + 400 and 80 + 300.
    EXPECT_EQ(m_links.centreX, 520.0);
    EXPECT_EQ(m_links.centreY, 380.0);
    EXPECT_GE(m_host.scrolls, 1);
    // The scroll range ends at the page.
    m_core.ScrollToPosition(POINT{99999, -5});
    EXPECT_EQ(m_core.GetScrollPosition().x, 2 * kPageWidth - 400);
    EXPECT_EQ(m_core.GetScrollPosition().y, 0);
    // A page step is 10 pixels short of the client's width of 400, so a strip of the old view
    // stays in sight.
    EXPECT_EQ(m_core.GetPageScrollStep().cx, 390);
}

TEST_F(ViewTest, InvalidationKinds) {
    CQELObject* first = AddBox(RECT{100, 100, 200, 150}, RGB(200, 0, 0));
    CQELObject* second = AddBox(RECT{250, 50, 300, 90}, RGB(0, 200, 0));
    Start(400, 300);
    // At scale 1 and scroll 0 logical and device coordinates agree, so the selection rectangles
    // can be compared with the repaints directly.
    const RECT firstArea = Inflated(first->GetSelectionRect(false), kInvalidateInflate);
    const RECT secondArea = Inflated(second->GetSelectionRect(false), kInvalidateInflate);

    // Immediate: the area now, kept as the pending feedback rectangle that
    // the next immediate request repaints first.
    EXPECT_EQ(Corners(m_core.InvalidateObjectArea(first, false, kInvalidateImmediate, false)),
              Corners(firstArea));
    EXPECT_EQ(Corners(m_core.GetPendingFeedbackRect()), Corners(firstArea));
    m_core.InvalidateObjectArea(second, false, kInvalidateImmediate, false);
    // One repaint from the first request and two from the second: the pending first area, then the
    // second's own. That way the place an object has left is painted too.
    ASSERT_EQ(m_host.repaints.size(), 3u);
    EXPECT_EQ(Corners(m_host.repaints[1]), Corners(firstArea));
    EXPECT_EQ(Corners(m_host.repaints[2]), Corners(secondArea));
    EXPECT_EQ(m_host.updates, 0) << "no drag: no update at once";

    // No object: an empty rectangle, and the pending one still goes.
    m_host.repaints.clear();
    EXPECT_EQ(Corners(m_core.InvalidateObjectArea(nullptr, false, kInvalidateImmediate, false)),
              (std::vector<LONG>{0, 0, 0, 0}));
    ASSERT_EQ(m_host.repaints.size(), 1u);
    EXPECT_EQ(Corners(m_host.repaints[0]), Corners(secondArea));
    EXPECT_EQ(Corners(m_core.GetPendingFeedbackRect()), (std::vector<LONG>{0, 0, 0, 0}));

    // Deferred: stored, and repainted by the next deferred request.
    m_host.repaints.clear();
    // The deferred rectangle is kept apart from the pending feedback one and read through
    // GetLastInvalidatedRect.
    m_core.InvalidateObjectArea(first, false, kInvalidateDeferred, false);
    EXPECT_TRUE(m_host.repaints.empty());
    m_core.InvalidateObjectArea(second, false, kInvalidateDeferred, false);
    ASSERT_EQ(m_host.repaints.size(), 1u);
    EXPECT_EQ(Corners(m_host.repaints[0]), Corners(firstArea));
    EXPECT_EQ(Corners(m_core.GetLastInvalidatedRect()), Corners(secondArea));
    // Flush: the stored one goes and is cleared.
    m_host.repaints.clear();
    // The object passed with a flush adds no area of its own: the one repaint is the second
    // object's stored rectangle.
    m_core.InvalidateObjectArea(first, false, kInvalidateFlush, false);
    ASSERT_EQ(m_host.repaints.size(), 1u);
    EXPECT_EQ(Corners(m_host.repaints[0]), Corners(secondArea));
    EXPECT_EQ(Corners(m_core.GetLastInvalidatedRect()), (std::vector<LONG>{0, 0, 0, 0}));

    // No-inflate: the selection rectangle itself.
    EXPECT_EQ(Corners(m_core.InvalidateObjectArea(first, false, kInvalidateImmediate, true)),
              Corners(first->GetSelectionRect(false)));
}

TEST_F(ViewTest, DuringADragTheWindowUpdatesAtOnceAndSharersAreLeftOut) {
    CQELObject* first = AddBox(RECT{100, 100, 200, 150}, RGB(200, 0, 0));
    CQELObject* sharer = AddBox(RECT{300, 200, 350, 250}, RGB(0, 200, 0));
    // Both objects now use one geometry, so a change to it shows in both places. The offset below
    // moves the sharer away, which makes the joint area differ from the first one's alone.
    sharer->SetGeometry(first->GetGeometry());
    sharer->GetLayoutTransform().poy = 500;
    Start(400, 300);
    const RECT alone = Inflated(first->GetSelectionRect(false), kInvalidateInflate);
    RECT both = alone;
    const RECT other = sharer->GetSelectionRect(false);
    // The sharer's rectangle joins without being inflated; the margin applies to the requested
    // object's area alone.
    UnionRect(&both, &alone, &other);
    EXPECT_EQ(Corners(m_core.InvalidateObjectArea(first, false, kInvalidateImmediate, false)),
              Corners(both));
    // With the left button down the area shrinks to the object itself and the window updates at
    // once, which keeps each step of a drag small.
    m_core.SetLeftButton(true);
    EXPECT_EQ(Corners(m_core.InvalidateObjectArea(first, false, kInvalidateImmediate, false)),
              Corners(alone));
    EXPECT_EQ(m_host.updates, 1);
    // Suppression holds back the update even with the button still down, so the count stays at 1.
    m_core.SuppressImmediateRepaint(true);
    m_core.InvalidateObjectArea(first, false, kInvalidateImmediate, false);
    EXPECT_EQ(m_host.updates, 1);
}

TEST_F(ViewTest, EnsureObjectVisibleScrollsByTheShortfall) {
    // The view moves just far enough: a right edge at 701 in a client of 400 needs 301, and a
    // bottom at 551 in 300 needs 251. The last box does not fit; scrolling to its right edge would
    // hide its start, so its left edge of 99 decides.
    struct Case {
        RECT box;
        bool scrolled;
        POINT position;
    } cases[] = {
        // The boxes' 1-pixel lines reach one pixel beyond them.
        {{50, 50, 100, 100}, false, {0, 0}},    // inside
        {{600, 100, 700, 150}, true, {301, 0}}, // out on the right
        {{50, 500, 100, 550}, true, {0, 251}},  // out below
        {{100, 100, 900, 200}, true, {99, 0}},  // wider than the client: from its left
    };
    for (const Case& c : cases) {
        CQELObject* box = AddBox(c.box, RGB(0, 0, 200));
        Start(400, 300);
        // Each row measures from the origin, since the position left by the row before would
        // change the shortfall.
        m_core.ScrollToPosition(POINT{0, 0});
        EXPECT_EQ(m_core.EnsureObjectVisible(box), c.scrolled) << c.box.left;
        EXPECT_EQ(m_core.GetScrollPosition().x, c.position.x) << c.box.left;
        EXPECT_EQ(m_core.GetScrollPosition().y, c.position.y) << c.box.left;
        // The page outlives the row, so the box is taken off before the next one is added.
        m_page->RemoveObject(box);
    }
    EXPECT_FALSE(m_core.EnsureObjectVisible(nullptr));
}

TEST_F(ViewTest, ScrollToObjectByCorner) {
    // Corner 0 puts the box's top left at the view's top left, and corner 2 its bottom right at
    // the view's bottom right: 601 - 400 = 201 and 501 - 300 = 201. With corner 1 the first box
    // lies left of and above the view, so the view moves back to it; the second is already inside
    // and nothing moves.
    struct Case {
        RECT box;
        int corner;
        POINT from;
        bool result;
        POINT position;
    } cases[] = {
        // The boxes' 1-pixel lines reach one pixel beyond them.
        {{300, 200, 350, 250}, 0, {0, 0}, true, {299, 199}},
        {{500, 400, 600, 500}, 2, {0, 0}, true, {201, 201}},
        // Corner 1 moves only through the top-left rule, and says false.
        {{100, 120, 150, 150}, 1, {400, 300}, false, {99, 119}},
        {{500, 400, 550, 450}, 1, {400, 300}, false, {400, 300}},
    };
    for (const Case& c : cases) {
        CQELObject* box = AddBox(c.box, RGB(0, 0, 200));
        Start(400, 300);
        m_core.ScrollToPosition(c.from);
        EXPECT_EQ(m_core.ScrollToObject(box, c.corner), c.result) << c.corner;
        EXPECT_EQ(m_core.GetScrollPosition().x, c.position.x) << c.corner;
        EXPECT_EQ(m_core.GetScrollPosition().y, c.position.y) << c.corner;
        m_page->RemoveObject(box);
    }
}

TEST_F(ViewTest, CenterOnPoint) {
    Start(400, 300);
    m_core.CenterOnPoint(POINT{500, 400}, true);
    // The point less half the client: 500 - 200 and 400 - 150. Passing true also puts the cursor
    // on the client's centre.
    EXPECT_EQ(m_core.GetScrollPosition().x, 300);
    EXPECT_EQ(m_core.GetScrollPosition().y, 250);
    EXPECT_EQ(m_host.cursor.x, 200);
    EXPECT_EQ(m_host.cursor.y, 150);
    m_core.SetScale(2.0);
    m_core.ScrollToPosition(POINT{0, 0});
    m_core.CenterOnPoint(POINT{500, 400}, false);
    // The point is scaled before half the client is taken off: 500 * 2 - 200 = 800.
    EXPECT_EQ(m_core.GetScrollPosition().x, 800);
    EXPECT_EQ(m_core.GetScrollPosition().y, 650);
    // The way back: (800 + 200) / 2 gives the 500 that was asked for.
    const POINT centre = m_core.GetViewCenter();
    EXPECT_EQ(centre.x, 500);
    EXPECT_EQ(centre.y, 400);
}

TEST_F(ViewTest, RectCentreHalvesTowardZero) {
    EXPECT_EQ(GetRectCenter(RECT{0, 0, 5, 7}).x, 2);
    // -7 / 2 is -3 in integer division; halving by a shift would give -4.
    EXPECT_EQ(GetRectCenter(RECT{-5, -7, 0, 0}).y, -3);
}

} // namespace
} // namespace view_test
