// The table cell window's move dialog and the rectangle tracker built
// directly: the dialog starts on "Move and Insert" with the copies shown
// but not offered and answers the chosen button; the tracker follows the
// mouse from its press, reports a move only when the rectangle went
// somewhere, and a cancel puts the rectangle back.
#include "gui/GuiHarness.h"
#include "ui/editors/legacy/table/TableCellWindow.h"
#include "ui/editors/legacy/tracker/RectTracker.h"

#include <gtest/gtest.h>
#include <wx/radiobut.h>

#include <string>

namespace gui {
namespace {

TEST(LegacyCellWindowsTest, TheMoveDialogStartsOnMoveAndInsertAndOffersNoCopy) {
    auto* dialog = new CQELWinTableMoveDialog(nullptr);
    EXPECT_EQ(dialog->GetTitle(), "Move selected cell");
    EXPECT_EQ(dialog->Choice(), -1);
    dialog->SetChoice(0);
    dialog->Show();
    RunFor(100);
    struct Case {
        int id;
        const char* label;
        bool enabled;
    };
    const Case cases[] = {
        {kIdMoveAndInsert, "Move and Insert", true},
        {kIdMoveAndReplace, "Move and Replace", true},
        {kIdCopyAndInsert, "Copy and Insert", false},
        {kIdCopyAndReplace, "Copy and Replace", false},
        {kIdSwap, "Swap", true},
        {kIdSpan, "Span", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto* button = wxDynamicCast(dialog->FindWindow(c.id), wxRadioButton);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetLabel(), c.label);
        EXPECT_EQ(button->IsEnabled(), c.enabled);
        EXPECT_EQ(button->GetValue(), c.id == kIdMoveAndInsert);
    }
    for (const auto& [id, choice] : {std::pair{kIdSwap, 4}, {kIdSpan, 5}, {kIdMoveAndReplace, 1}}) {
        wxDynamicCast(dialog->FindWindow(id), wxRadioButton)->SetValue(true);
        ASSERT_TRUE(dialog->TransferDataFromWindow());
        EXPECT_EQ(dialog->Choice(), choice);
    }
    dialog->Destroy();
    RunFor(50);
}

TEST(LegacyCellWindowsTest, TheTrackerFollowsTheMouseAndACancelPutsItBack) {
    struct Case {
        const char* what;
        POINT to;
        bool cancel;
        bool moved;
        RECT rect;
    };
    const Case cases[] = {
        {"moved", {70, 45}, false, true, {50, 30, 90, 60}},
        {"moved back where it began", {30, 20}, false, false, {10, 5, 50, 35}},
        {"cancelled", {90, 90}, true, false, {10, 5, 50, 35}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRectTracker tracker(CRectTracker::kSolidLine);
        tracker.SetRect(RECT{10, 5, 50, 35});
        tracker.Begin(POINT{30, 20});
        EXPECT_TRUE(tracker.IsTracking());
        tracker.Move(POINT{0, 0});
        EXPECT_EQ(tracker.Rect().left, -20);
        bool moved = false;
        if (c.cancel)
            tracker.Cancel();
        else
            moved = tracker.End(c.to);
        EXPECT_FALSE(tracker.IsTracking());
        EXPECT_EQ(moved, c.moved);
        EXPECT_TRUE(EqualRect(&tracker.Rect(), &c.rect))
            << tracker.Rect().left << "," << tracker.Rect().top;
    }
}

} // namespace
} // namespace gui
