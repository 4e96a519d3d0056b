// The text editor's ruler and status bar without windows: the ruler's
// scale and drag, the status bar's panes, its push-button panes and the
// texts of its timer and prompts.
#include "app/editors/richtext/EditorBars.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The 15 percent margin is cut to whole pixels: 25 * 15 / 100 gives 3, so the drawing runs from 3
// to 25 - 3 = 22. The horizontal edges stay as they are.
TEST(TextRuler, TheDrawingRectangleLeavesFifteenPercentAboveAndBelow) {
    const RECT drawing = TextRulerDrawingRect(RECT{0, 0, 250, 25});
    EXPECT_EQ(drawing.top, 3);
    EXPECT_EQ(drawing.bottom, 22);
    EXPECT_EQ(drawing.left, 0);
    EXPECT_EQ(drawing.right, 250);
}

// Vertical positions are percentages of the drawing's 19 pixels, cut to whole pixels and added to
// its top: a number starts at 3 + 3 = 6, a tick runs from 3 + 7 = 10 to 3 + 11 = 14.
TEST(TextRuler, A250PixelRulerShowsTwoNumbersAndTheTicksBetween) {
    const RECT drawing = TextRulerDrawingRect(RECT{0, 0, 250, 25});
    std::vector<int> numbers;
    std::vector<int> ticks;
    for (const TextRulerMark& mark : TextRulerMarks(drawing)) {
        // A negative number marks a plain tick. No number 0 is expected at the left edge, so the
        // first one is 1 at x = 100.
        if (mark.number >= 0) {
            numbers.push_back(mark.number);
            EXPECT_EQ(mark.x, mark.number * 100);
            EXPECT_EQ(mark.top, 3 + 19 * 20 / 100) << "20 % down";
        } else {
            ticks.push_back(mark.x);
            EXPECT_EQ(mark.top, 3 + 19 * 40 / 100);
            EXPECT_EQ(mark.bottom, 3 + 19 * 60 / 100);
        }
    }
    EXPECT_EQ(numbers, (std::vector<int>{1, 2}));
    std::vector<int> expected;
    // Multiples of 100 are skipped because a number takes the tick's place there. The right edge,
    // 250, is excluded.
    for (int x = 10; x < 250; x += 10)
        if (x % 100)
            expected.push_back(x);
    EXPECT_EQ(ticks, expected) << "10 to 90, 110 to 190, 210 to 240";
}

// The marker stands at 200 and a press catches it at a distance below 10, so 191 and 209 drag
// while 190 and 210 do not.
TEST(TextRuler, APressStrictlyWithinTenPixelsDragsAndTheReleaseCommits) {
    const RECT drawing = TextRulerDrawingRect(RECT{0, 0, 400, 25});
    struct Case {
        const char* what;
        int press;
        int release;
        bool drags;
        int committed;
        bool changed;
    } const cases[] = {
        {"9 left, dropped further", 191, 230, true, 230, true},
        {"9 right", 209, 150, true, 150, true},
        {"exactly 10 left", 190, 230, false, 200, false},
        {"exactly 10 right", 210, 230, false, 200, false},
        {"released in place", 195, 200, true, 200, false},
    };
    for (const Case& c : cases) {
        CTextRulerDrag drag;
        drag.SetRulerPosition(200);
        EXPECT_EQ(drag.Press(c.press, drawing), c.drags) << c.what;
        // The move is sent after a missed press too, which must leave the shown position at 200.
        drag.Move(c.release, drawing);
        EXPECT_EQ(drag.Shown(), c.drags ? c.release : 200) << c.what;
        // SetTextWidth runs after every drag, also one that ends in place.
        EXPECT_EQ(drag.Release(c.release, drawing), c.drags) << c.what;
        EXPECT_EQ(drag.Committed(), c.committed) << c.what;
        // A drag and a changed width are separate results: pressing at 195 and releasing at 200 is
        // a drag, but the width stays 200.
        EXPECT_EQ(drag.WidthChanged(), c.changed) << c.what;
        EXPECT_FALSE(drag.Dragging()) << c.what;
    }
    // The marker is 9 pixels wide and centred on its position, from 196 up to but not including
    // 205, and stands on the drawing's bottom edge.
    const RECT marker = TextRulerMarkerRect(drawing, 200);
    EXPECT_EQ(marker.left, 196);
    EXPECT_EQ(marker.right - marker.left, 9);
    EXPECT_EQ(marker.bottom, drawing.bottom);
    EXPECT_EQ(marker.bottom - marker.top, 8);
}

TEST(TextStatusBar, PanesHaveTheirWidthsAndTheFirstStretches) {
    // The three indicator widths sum to 93, so the first pane gets 800 - 100 - 50 - 50 - 93 = 507
    // pixels.
    const std::vector<int> wide = StatusPaneWidths(800, {30, 31, 32});
    EXPECT_EQ(wide, (std::vector<int>{800 - 100 - 50 - 50 - 93, 100, 50, 50, 30, 31, 32}));
    // Here the fixed panes alone need 293 of the 200 pixels. The remainder would be -93, and the
    // first pane falls back to 100.
    const std::vector<int> narrow = StatusPaneWidths(200, {30, 31, 32});
    EXPECT_EQ(narrow[0], 100) << "never below its own width";
    EXPECT_EQ(std::vector<int>(std::begin(kStatusPaneIds), std::end(kStatusPaneIds)),
              (std::vector<int>{0, 101, 102, 105, 59137, 59138, 59140}));
}

// Release takes no point, so the last press or move decides whether the pointer is inside. The
// result is 1 for Save and Close, 2 for Cancel and 0 for nothing, and only the pane that was
// pressed can post.
TEST(TextStatusBar, AButtonPanePostsOnlyWhenReleasedInside) {
    const RECT save{300, 2, 400, 20};
    const RECT cancel{400, 2, 450, 20};
    const POINT inCancel{420, 10};
    const POINT inSave{350, 10};
    const POINT away{100, 10};
    struct Case {
        const char* what;
        POINT press;
        std::vector<POINT> moves;
        int posted;
    } const cases[] = {
        {"Cancel pressed and released", inCancel, {}, 2},
        {"Cancel pressed, left, released", inCancel, {away}, 0},
        {"Cancel pressed, left, back, released", inCancel, {away, inCancel}, 2},
        {"Save and Close", inSave, {inSave}, 1},
        {"into the other pane", inSave, {inCancel}, 0},
        {"a press outside both", away, {inCancel}, 0},
    };
    for (const Case& c : cases) {
        CStatusButtons buttons;
        buttons.SetPaneRect(kStatusSaveAndClosePane, save);
        buttons.SetPaneRect(kStatusCancelPane, cancel);
        buttons.Press(c.press);
        for (POINT move : c.moves)
            buttons.Move(move);
        EXPECT_EQ(buttons.Release(), c.posted) << c.what;
        // Tracking and the pressed look must end with the release whether or not something was
        // posted.
        EXPECT_FALSE(buttons.Tracking()) << c.what;
        EXPECT_FALSE(buttons.Pressed(kStatusCancelPane)) << c.what;
    }
}

TEST(TextStatusBar, TheTimerAndThePromptsGiveThePanesTexts) {
    const StatusIndicators shown = TickIndicators(true, false, true, 4);
    EXPECT_TRUE(shown.caps);
    EXPECT_FALSE(shown.num);
    EXPECT_TRUE(shown.overwrite);
    EXPECT_EQ(shown.line, "Line 5");
    // Id 0 gives a single blank whatever its prompt says. Otherwise the text before the line break
    // is shown, and an empty prompt stays empty.
    struct Case {
        int id;
        const char* prompt;
        const char* shown;
    } const cases[] = {
        {0, "anything", " "},
        {1232, "Save the object\nSave Object", "Save the object"},
        {kIdlePromptId, kIdlePromptText, "For Help, press F1"},
        {1, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StatusPromptText(c.id, c.prompt), c.shown) << c.id;
}
