// The purchase offer: its decision from the tick count and the clock's
// second, its closing after a minute, and its hot spots.
#include "gui/GuiAppTest.h"
#include "model/core/FolderGlobals.h"
#include "ui/dialogs/SplashOffer.h"

#include <gtest/gtest.h>
#include <wx/uiaction.h>

namespace gui {
namespace {

// Every test sets m_clock.tick and m_clock.second by hand before it builds its offer, because the
// choice of variant and layout is drawn from these two numbers. With them fixed, a test knows
// beforehand which layout, and so which hot spots, it will meet.
class OfferTest : public GuiAppTest {
protected:
    void SetUp() override {
        GuiAppTest::SetUp();
        // The app and ver parameters set here come back inside the purchase addresses that the
        // click test expects, so a change to this address must be made there too.
        FolderGlobals().homePageURL = "https://www.plenwick.example/?app=QELTobbinV2&ver=2.92o";
        ClearOpenerLog();
    }
    wxPoint SpotCentre(int layout, int spot) const {
        // The layout passed in must be the one the offer chose, or the point may miss the spot.
        // The tests that use this pass 0, which is what tick 3 and second 45 give.
        const RECT r = CQELSplashOffer::HotSpotRect(layout, spot);
        return wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // Hands the event straight to the window's handler, without the real pointer. The handler has
    // finished when this returns, so a caller may check the window at once.
    void Send(wxWindow& window, wxEventType type, const wxPoint& point) {
        wxMouseEvent event(type);
        event.SetPosition(point);
        event.SetEventObject(&window);
        event.m_leftDown = type == wxEVT_LEFT_DOWN;
        window.GetEventHandler()->ProcessEvent(event);
    }
};

TEST_F(OfferTest, TheLayoutFollowsTheTickAndTheSecond) {
    // The variant is the second modulo 6, and it decides both layouts: second 2 gives variant 2,
    // with layout 0 at the start and 1 at closing, while second 0 gives variant 0, with an offer
    // at closing only. The ticks that bring an offer here are multiples of 3; tick 4 leaves the
    // variant at -2.
    struct Case {
        DWORD tick;
        int second;
        int startLayout; // -1: no offer at start-up
        int closeLayout; // -1: no offer at closing
        int variant;
    } cases[] = {
        {3, 45, 0, -1, 3},   // the Part's example: 45 % 6 = 3
        {4, 45, -1, -1, -2}, // the tick says no: no offer in this run at all
        {6, 0, -1, 0, 0},    {9, 1, -1, 1, 1},  {12, 2, 0, 1, 2},
        {15, 4, 1, 0, 4},    {18, 5, 1, -1, 5},
    };
    for (const Case& c : cases) {
        m_clock.tick = c.tick;
        m_clock.second = c.second;
        CQELSplashOffer offer;
        // One offer object answers both questions, start first. Layout() has to be read after each
        // answer, since the closing offer can use another layout than the start offer.
        const bool atStart = offer.WantsStartOffer();
        EXPECT_EQ(atStart, c.startLayout >= 0) << c.tick << " " << c.second;
        if (atStart) {
            EXPECT_EQ(offer.Layout(), c.startLayout);
        }
        const bool atClose = offer.WantsCloseOffer();
        EXPECT_EQ(atClose, c.closeLayout >= 0) << c.tick << " " << c.second;
        if (atClose) {
            EXPECT_EQ(offer.Layout(), c.closeLayout);
        }
        EXPECT_EQ(offer.Variant(), c.variant);
        if (c.variant >= 0) {
            // The default of -1 becomes the largest UINT, so a missing entry cannot pass for a
            // variant. The profile is not cleared between rows, which is why the row without an
            // offer makes no claim about it.
            EXPECT_EQ(GetProfileInt("Setup", "Zkscrnptrn", -1), UINT(c.variant));
        }
    }
}

TEST_F(OfferTest, TheOfferClosesItselfAfterAMinute) {
    // The tick does two jobs: 3000 lets the offer appear, and it is also the moment from which the
    // minute is counted.
    m_clock.tick = 3000;
    m_clock.second = 45;
    CQELSplashOffer offer;
    ASSERT_TRUE(offer.WantsStartOffer());
    COfferWindow window(nullptr, offer);
    window.Show();
    m_clock.tick = 3000 + 60000;
    // The clock stands still at the set tick, so this real wait only gives the window time to look
    // at it. At exactly 60000 ms past the start it must still be open.
    RunFor(700);
    EXPECT_TRUE(window.IsShown()) << "closed at 60 s";
    m_clock.tick = 3000 + 60500;
    EXPECT_TRUE(RunUntil([&] { return !window.IsShown(); }, 700)) << "still open at 60.5 s";
}

TEST_F(OfferTest, APressAndReleaseActOnlyOnTheSameSpot) {
    m_clock.tick = 3;
    m_clock.second = 45;
    CQELSplashOffer offer;
    ASSERT_TRUE(offer.WantsStartOffer());
    COfferWindow window(nullptr, offer);
    window.Show();
    RunFor(100);
    // Buy pressed, released on close: nothing.
    Send(window, wxEVT_LEFT_DOWN, SpotCentre(0, CQELSplashOffer::kBuy));
    Send(window, wxEVT_LEFT_UP, SpotCentre(0, CQELSplashOffer::kClose));
    // An opened page may reach the log with a delay, so the empty log proves something only after
    // this wait.
    RunFor(300);
    EXPECT_TRUE(window.IsShown());
    EXPECT_EQ(OpenerLog(), "");
    // Close pressed and released on close: closes.
    Send(window, wxEVT_LEFT_DOWN, SpotCentre(0, CQELSplashOffer::kClose));
    Send(window, wxEVT_LEFT_UP, SpotCentre(0, CQELSplashOffer::kClose));
    EXPECT_FALSE(window.IsShown());
}

TEST_F(OfferTest, ClickedHotSpotsOpenThePurchasePage) {
    m_clock.tick = 3;
    m_clock.second = 45;
    CQELSplashOffer offer;
    ASSERT_TRUE(offer.WantsStartOffer());
    COfferWindow window(nullptr, offer);
    window.Show();
    wxUIActionSimulator simulator;
    // The steps run after this lambda has returned, so they hold the point by value; the simulator
    // is held by reference and must outlive them.
    auto clickAt = [&](int spot) -> std::vector<Step> {
        const wxPoint point = ScreenPoint(&window, SpotCentre(0, spot));
        return {[&simulator, point] { simulator.MouseMove(point); },
                [&simulator] { simulator.MouseDown(); }, [&simulator] { simulator.MouseUp(); }};
    };
    RunSteps(clickAt(CQELSplashOffer::kBuy));
    const std::string buy = "https://www.plenwick.example/referrer/purchase.php?app=QELTobbinV2&"
                            "ver=2.92o&loc=0sc10";
    EXPECT_TRUE(WaitForOpener(buy)) << OpenerLog();
    RunSteps(clickAt(CQELSplashOffer::kInformation));
    const std::string information = "https://www.plenwick.example/referrer/purchase.php?"
                                    "app=QELTobbinV2&ver=2.92o&infoonly=1;&loc=0sc10";
    EXPECT_TRUE(WaitForOpener(information)) << OpenerLog();
    // Neither click may close the offer; the second one also needed the window still in place.
    EXPECT_TRUE(window.IsShown());
}

TEST_F(OfferTest, APressOutsideTheSpotsDragsTheWindowAndTheHandShowsOverASpot) {
    m_clock.tick = 3;
    m_clock.second = 45;
    CQELSplashOffer offer;
    ASSERT_TRUE(offer.WantsStartOffer());
    COfferWindow window(nullptr, offer);
    window.Show();
    RunFor(100);
    // A client point that no hot spot holds, away from the edges.
    wxPoint free(-1, -1);
    const wxSize size = window.GetClientSize();
    // Tries points 7 pixels apart. The break leaves only the inner loop, and the test on free.x
    // then stops the outer one; if no point is found, free.x stays -1 and the assertion below
    // fails.
    for (int y = 10; y < size.y - 10 && free.x < 0; y += 7) {
        for (int x = 10; x < size.x - 10; x += 7) {
            if (window.HitSpot(wxPoint(x, y)) < 0) {
                free = wxPoint(x, y);
                break;
            }
        }
    }
    ASSERT_GE(free.x, 0);
    const wxPoint before = window.GetPosition();
    // Taken once, before the window moves. The later targets are offsets from this fixed screen
    // point, so the pointer's whole way of (40, 30) must equal the window's.
    const wxPoint start = ScreenPoint(&window, free);
    wxUIActionSimulator simulator;
    RunSteps({[&] { simulator.MouseMove(start); }, [&] { simulator.MouseDown(); },
              [&] { simulator.MouseMove(start + wxPoint(20, 10)); },
              [&] { simulator.MouseMove(start + wxPoint(40, 30)); }, [&] { simulator.MouseUp(); }});
    EXPECT_EQ(window.GetPosition(), before + wxPoint(40, 30));
    EXPECT_TRUE(window.IsShown()) << "a drag is no click";
    EXPECT_EQ(OpenerLog(), "");
    // After the release the mouse moves the window no more.
    const wxPoint dropped = window.GetPosition();
    // Were the drag still on, this would carry the window another (50, 30).
    RunSteps({[&] { simulator.MouseMove(start + wxPoint(90, 60)); }});
    EXPECT_EQ(window.GetPosition(), dropped);

    // Motion over a spot shows the hand, off it the arrow again.
    auto moveTo = [&window](const wxPoint& point) {
        wxMouseEvent event(wxEVT_MOTION);
        event.SetPosition(point);
        event.SetEventObject(&window);
        window.GetEventHandler()->ProcessEvent(event);
    };
    // A window without a cursor of its own returns an invalid one, which here stands for the
    // arrow.
    EXPECT_FALSE(window.GetCursor().IsOk());
    moveTo(SpotCentre(0, CQELSplashOffer::kBuy));
    EXPECT_TRUE(window.GetCursor().IsOk()) << "no hand over the buy spot";
    moveTo(free);
    EXPECT_FALSE(window.GetCursor().IsOk()) << "the hand stays off the spots";
}

TEST_F(OfferTest, EscapeClosesTheOfferShownModally) {
    m_clock.tick = 3;
    m_clock.second = 45;
    CQELSplashOffer offer;
    ASSERT_TRUE(offer.WantsStartOffer());
    COfferWindow window(nullptr, offer);
    // Must exist before ShowModal, which does not return until the dialog ends. The letter goes
    // first, because after Escape there would be no modal dialog left to check.
    ModalAnswerer keys([](wxDialog& dialog) {
        for (int key : {int('A'), int(WXK_ESCAPE)}) {
            wxKeyEvent event(wxEVT_CHAR_HOOK);
            event.m_keyCode = key;
            event.SetEventObject(&dialog);
            dialog.GetEventHandler()->ProcessEvent(event);
            if (key == 'A') {
                EXPECT_TRUE(dialog.IsModal()) << "another key closed the offer";
            }
        }
    });
    // Should the key go astray, the test ends the window itself.
    wxTimer giveUp;
    // The code 99 differs from the expected 0, so a lost key fails the test instead of hanging it.
    giveUp.Bind(wxEVT_TIMER, [&window](wxTimerEvent&) { window.EndModal(99); });
    giveUp.StartOnce(5000);
    EXPECT_EQ(window.ShowModal(), 0);
    EXPECT_EQ(keys.Answered(), 1);
}

TEST_F(OfferTest, ARightDoubleClickWithShiftAdvancesTheVariant) {
    m_clock.tick = 3;
    // 5 % 6 = 5 is the last variant, so the first advance has to wrap round to 0.
    m_clock.second = 5;
    CQELSplashOffer offer;
    ASSERT_TRUE(offer.WantsStartOffer());
    COfferWindow window(nullptr, offer);
    auto doubleClick = [&window](bool shift, bool control) {
        wxMouseEvent event(wxEVT_RIGHT_DCLICK);
        event.SetShiftDown(shift);
        event.SetControlDown(control);
        event.SetEventObject(&window);
        window.GetEventHandler()->ProcessEvent(event);
    };
    doubleClick(true, false);
    EXPECT_EQ(offer.Variant(), 0) << "after 5 comes 0";
    // The advanced variant is stored at once, not when the window closes.
    EXPECT_EQ(GetProfileInt("Setup", "Zkscrnptrn", -1), 0u);
    doubleClick(true, false);
    EXPECT_EQ(offer.Variant(), 1);
    doubleClick(false, true);
    EXPECT_EQ(offer.Variant(), 1) << "Ctrl only shows the variant";
    EXPECT_EQ(GetProfileInt("Setup", "Zkscrnptrn", -1), 1u);
}

} // namespace
} // namespace gui
