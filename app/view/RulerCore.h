// A ruler along the editing view without its window: the scale in page
// coordinates that follows the view's scroll position and zoom, the cursor
// marker, and the 32 tab stops that mark guide positions. The window (the
// wx ruler) hands it mouse input in ruler client coordinates and shows the
// picture it draws; what the ruler asks of the program (a repaint of the
// view, a message, a command) goes through CRulerHost.
#pragma once

#include "document/EditCommands.h"
#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

#include <vector>

class CDC;

inline constexpr int kRulerTabCount = 32;
// The strip across the ruler inside which a dragged tab stays.
inline constexpr int kRulerStrip = 18;
// The ruler's thickness: 16 pixels and its 6-pixel inside margin.
inline constexpr int kRulerThickness = 22;
// The corner button's command (guide and display options).
// "You have exceeded the maximum of %d tabs ..."
inline constexpr UINT kStringTooManyTabs = 17672;

class CRulerHost {
public:
    virtual ~CRulerHost() = default;
    // The ruler's picture changed.
    virtual void RepaintRuler() {}
    // The view's guides moved (the whole view, as after a drag).
    virtual void RepaintView() {}
    // The view strip around a marker at `pixel` along the ruler (view
    // device pixels).
    virtual void RepaintViewStrip(int pixel) { RepaintView(); }
    virtual void ShowMessage(const CString& text) {}
    // A command posted to the main window or the view.
    virtual void PostCommand(int command) {}
    // The mouse position along the ruler in page units (for the status bar
    // and both cursor markers).
    virtual void MousePosition(int x, int y) {}
    // The line across the view that follows a dragged tab: its page
    // position along the ruler, -1 when the drag ends.
    virtual void TrackingLine(int position) {}
};

// One number label of the scale: its pixel along the ruler and its text.
struct RulerLabel {
    int pixel;
    int value;
};

class CRulerCore {
public:
    // `vertical`: the ruler at the view's left.
    explicit CRulerCore(bool vertical);

    bool IsVertical() const { return m_vertical; }
    void SetHost(CRulerHost* host) { m_host = host; }

    // ---- What the view gives -------------------------------------------
    // With `scroll` -1 only repaints; otherwise stores both and repaints
    // when either changed.
    void SetScrollAndZoom(int scroll, float zoom);
    int GetScroll() const { return m_scroll; }
    float GetZoom() const { return m_zoom; }
    // The ruler's length along the view (the main window's client length).
    void SetLength(int length);
    int GetLength() const { return m_length; }
    // Where the view's edge lies along the ruler, in ruler client
    // coordinates (the horizontal ruler reaches over the vertical one to
    // hold the corner button).
    void SetOrigin(int origin);
    int GetOrigin() const { return m_origin; }

    // ---- Tabs ------------------------------------------------------------
    // Gives the first unused tab the position `pixels` / zoom; `pixels`, or
    // 0 when all 32 are used.
    int AddTab(int pixels);
    void ClearAllTabs();
    // The tab's position in page units, 0 when unused.
    int GetTabPosition(int index) const { return m_tabs[index]; }
    void SetTabPosition(int index, int position) { m_tabs[index] = position; }
    // The position minus the scroll position (what the document saves and
    // the view's guides are drawn from, adding the scroll back).
    int GetRulerPos(int index) const { return m_tabs[index] - m_scroll; }
    int FindFreeTab() const;
    // The used tab whose picture holds the scale point, -1 for none.
    int HitTab(POINT scalePoint) const;

    // ---- Mouse (ruler client coordinates) -------------------------------
    void OnLeftButtonDown(POINT point);
    void OnMouseMove(POINT point);
    void OnLeftButtonUp(POINT point);
    bool HasCapture() const { return m_capture; }
    // The tab being dragged, -1 for none.
    int DraggedTab() const { return m_dragged; }
    POINT ToScalePoint(POINT point) const;

    // ---- Cursor marker ---------------------------------------------------
    void ShowCursorMarker(bool on);
    // The mouse position in page coordinates.
    void MoveCursorMarker(int x, int y);
    // The marker's pixel along the ruler, -1 while none is drawn.
    int CursorMarkerPixel() const;

    // ---- Context menu ------------------------------------------------------
    struct MenuState {
        int hitTab = -1;
        bool insertEnabled = false;
        bool deleteEnabled = false;
    };
    MenuState ContextMenuAt(POINT point) const;
    // Command 23909 at the point: the first unused tab moves there.
    void InsertTabAt(POINT point);
    void DeleteTab(int index);

    // ---- Scale -------------------------------------------------------------
    // The label positions and texts for the current scroll, zoom and length.
    std::vector<RulerLabel> Labels() const;
    // Pixels along the ruler of the major and minor ticks.
    void Ticks(std::vector<int>& major, std::vector<int>& minor) const;
    // The whole ruler into `dc` (text mapping, ruler client coordinates) of
    // `width` x `height` pixels.
    void Draw(CDC* dc, int width, int height) const;

private:
    void MoveTabTo(int index, int position);
    bool PointAfterOrigin(POINT scalePoint) const;

    bool m_vertical;
    CRulerHost* m_host = nullptr;
    int m_scroll = 0;
    float m_zoom = 1.0f;
    int m_length = 2;
    int m_origin = 0;
    bool m_cornerPressed = false;
    int m_tabs[kRulerTabCount] = {};
    int m_dragged = -1;
    bool m_capture = false;
    bool m_cursorOn = false;
    int m_cursorPosition = -1;
};

// The guide sizes of the ruler's menu for the project's current target:
// the three presets and the custom size, texts "%d x %d".
struct GuideSize {
    int command;
    int width;
    int height;
    CString text;
};
inline constexpr int kGuideSizeFirstCommand = 23913;
std::vector<GuideSize> GuideSizeChoices();
// The preset index (0 to 3) to check.
int CheckedGuideSize();
// Commands 23913 to 23916: sets the target's size unless its width is the
// current one; whether anything changed.
bool ChooseGuideSize(int command);

// The document keeps each ruler's tab stops for the project file ([0]
// horizontal, [1] vertical).
class CQELDoc;
void SaveTabsToDocument(const CRulerCore& ruler, CQELDoc& document);
void LoadTabsFromDocument(CRulerCore& ruler, const CQELDoc& document);

// The texts of the ruler's messages in the string table.
void RegisterRulerStrings();
