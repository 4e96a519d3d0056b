// The editing view and the Quick Properties window on a frame of their own,
// with the toolkit's loop run by hand: what a typed field costs until the
// view has repainted can be measured from code that holds no toolkit header
// (the Quick Properties benchmark).
#pragma once

#include <memory>

class CQELDoc;
class CViewCore;

class CQuickEditWindowHarness {
public:
    // Starts the toolkit and shows a view of `width` x `height` client
    // pixels; null when no display can be opened.
    static std::unique_ptr<CQuickEditWindowHarness> Start(const char* programName, int width,
                                                          int height);
    ~CQuickEditWindowHarness();
    CQuickEditWindowHarness(const CQuickEditWindowHarness&) = delete;
    CQuickEditWindowHarness& operator=(const CQuickEditWindowHarness&) = delete;

    CViewCore& Core();
    CQELDoc& Document();
    void InitialUpdate();
    // The window shown on its Object page for the current object.
    void ShowQuickEdit();
    // The window shown on its Shading page with a screen colour pick
    // running from its swatch.
    void StartShadingPick();
    // One tick of the pick: the pixel under the pointer read, written into
    // the shading and the preview painted.
    void PickTick();
    void EndPick();
    // The position's x field given `text`, as typing changes it.
    void TypePositionX(const char* text);
    // How many times the view has painted.
    int PaintCount() const;
    // Runs the loop for `milliseconds`, then the idle handlers.
    void Pump(int milliseconds = 200);
    // Runs the loop until the view has painted once more than `before` (at
    // most two seconds).
    void WaitForPaint(int before);

private:
    struct Window;
    explicit CQuickEditWindowHarness(std::unique_ptr<Window> window);
    std::unique_ptr<Window> m_window;
};
