// The purchase offer that may greet the user at start-up or when the main
// window closes: the decision (from the tick count and the clock's second,
// remembered in `Setup`/`Zkscrnptrn`), and its window with three hot spots.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

#include <wx/dialog.h>
#include <wx/timer.h>

class wxWindow;

class CQELSplashOffer {
public:
    enum Occasion { kStartUp = 0, kClosing = 1 };
    enum HotSpot { kBuy = 0, kClose = 1, kInformation = 2, kSpare = 3, kHotSpotCount = 4 };
    static constexpr int kNotChosen = -1;
    static constexpr int kNoOffer = -2;

    bool WantsStartOffer() { return ChooseLayout(kStartUp); }
    bool WantsCloseOffer() { return ChooseLayout(kClosing); }
    // All zero: the work area of the main window's monitor.
    void SetCentringArea(const RECT& area) { m_centringArea = area; }
    const RECT& CentringArea() const { return m_centringArea; }

    // Shows the offer modally over `owner` (may be null); its result, 0.
    int ShowModal(wxWindow* owner);

    int Variant() const { return m_variant; }
    void SetVariant(int variant) { m_variant = variant; }
    int Layout() const { return m_layout; }
    int OccasionShown() const { return m_occasion; }
    // "sc01" … "sc20"; "scxx" for anything else.
    static const char* VariantCode(int variant);
    // The layout a variant gives at an occasion; -1 for none.
    static int LayoutFor(int variant, int occasion);
    static RECT HotSpotRect(int layout, int spot);
    // The purchase page with the occasion and variant, in its information
    // form when asked.
    CString OfferAddress(bool information) const;

private:
    bool ChooseLayout(int occasion);

    int m_occasion = kStartUp;
    int m_layout = 0;
    int m_variant = kNotChosen;
    RECT m_centringArea{};
};

// The offer's window. Public for the tests, which drive it directly.
class COfferWindow : public wxDialog {
public:
    static constexpr int kTimerId = 123;
    static constexpr unsigned kLifetime = 60000;
    static constexpr int kTimerPeriod = 500;

    COfferWindow(wxWindow* owner, CQELSplashOffer& offer);
    ~COfferWindow() override;
    // Which hot spot holds the client point; -1 for none.
    int HitSpot(const wxPoint& point) const;

private:
    void PlaceWindow(wxWindow* owner);
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnRightDoubleClick(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnTimer(wxTimerEvent& event);
    void Act(int spot);
    void EndOffer();

    CQELSplashOffer& m_offer;
    wxBitmap m_bitmap;
    wxCursor m_handCursor;
    RECT m_spots[CQELSplashOffer::kHotSpotCount]{};
    bool m_pressed[CQELSplashOffer::kHotSpotCount]{};
    wxPoint m_pressPoint;
    bool m_overHotSpot = false;
    bool m_dragging = false;
    wxPoint m_dragOffset;
    DWORD m_shownAt = 0;
    wxTimer m_timer;
};
