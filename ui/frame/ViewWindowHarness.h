// A view on a frame of its own, with the toolkit's loop run by hand: what
// the view's window costs can be measured from code that holds no toolkit
// header (the view benchmark).
#pragma once

#include <memory>

class CViewCore;

class CViewWindowHarness {
public:
    // Starts the toolkit and shows a view of `width` × `height` client
    // pixels; null when no display can be opened.
    static std::unique_ptr<CViewWindowHarness> Start(const char* programName, int width,
                                                     int height);
    ~CViewWindowHarness();
    CViewWindowHarness(const CViewWindowHarness&) = delete;
    CViewWindowHarness& operator=(const CViewWindowHarness&) = delete;

    CViewCore& Core();
    void InitialUpdate();
    // How many times the window has painted.
    int PaintCount() const;
    // Runs the loop for `milliseconds`, then the idle handlers.
    void Pump(int milliseconds = 200);
    // Runs the loop until the view has painted once more than `before`
    // (at most two seconds).
    void WaitForPaint(int before);
    void RepaintAll();
    void ScrollTo(int x, int y);

private:
    struct Window;
    explicit CViewWindowHarness(std::unique_ptr<Window> window);
    std::unique_ptr<Window> m_window;
};
