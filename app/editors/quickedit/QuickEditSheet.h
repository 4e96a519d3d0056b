// The Quick Properties sheet without its window: the object it shows, the
// switch that tells program-written text from the user's, which page is
// asked for, the caption, where the window goes when it is shown, the
// refresh after a change made elsewhere and the order in which Escape asks
// the pages before the sheet closes. The window (ui/editors/quickedit)
// moves values between its controls and these calls.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Geometry.h"

#include <array>
#include <optional>

class CQELDoc;
class CQELObject;

// The pages' kinds as the frame asks for them; their places in the sheet
// are one less.
inline constexpr int kQuickPageObject = 1;
inline constexpr int kQuickPageOutline = 2;
inline constexpr int kQuickPageShading = 3;
inline constexpr int kQuickPageLink = 4;
inline constexpr int kQuickPageCount = 4;
// Keeps the active page.
inline constexpr int kQuickPageKeep = -1;

// Where the window's last place is kept.
inline constexpr const char* kQuickEditSection = "QuickEdit";
inline constexpr const char* kQuickEditLeft = "WL";
inline constexpr const char* kQuickEditTop = "WT";
// This much of the window stays on the screen, whatever place was saved.
inline constexpr int kQuickEditReach = 40;
// The caption until the first placement writes the sheet's own.
inline constexpr const char* kQuickEditFirstTitle = "Object Properties";
// What Escape posts to the sheet: ask the pages, then close.
inline constexpr int kQuickEditCancelCommand = 114;

// A page as the sheet drives it (its window implements it).
class CQuickEditPage {
public:
    virtual ~CQuickEditPage() = default;
    // Rebuilds the page's name list from the model and shows the values.
    virtual void Refill() = 0;
    // Shows the sheet's current object without touching the lists.
    virtual void ShowSelection() = 0;
    // Text the user typed and the page has not applied yet goes to the
    // object it was typed for.
    virtual void CommitPending() = 0;
    // Escape: whether the page lets the sheet close (a running colour pick
    // ends instead).
    virtual bool QueryCancel() = 0;
};

// What the sheet asks of its window.
class CQuickEditSheetWindow {
public:
    virtual ~CQuickEditSheetWindow() = default;
    // The active page's place, -1 while none has been shown.
    virtual int ActivePageIndex() const = 0;
    virtual void ActivatePage(int index) = 0;
    virtual void SetCaption(const CString& caption) = 0;
};

// What the placement measures, in screen pixels unless said.
struct QuickEditMeasures {
    RECT window{}; // the sheet's outer rectangle
    RECT view{};   // the editing view's rectangle
    RECT frame{};  // the Object page's layout frame, in sheet client pixels
    SIZE screen{}; // the full-screen work area
};

// The place centred over the view: horizontally by the layout frame's
// width, vertically by the window's height.
POINT DefaultQuickEditPosition(const QuickEditMeasures& measures);
// The place pulled back so that at least kQuickEditReach pixels of the
// window's right and bottom parts stay on the screen, and its corner as
// much inside the screen's right and bottom edges.
POINT KeepQuickEditReachable(POINT position, const QuickEditMeasures& measures);

class CQuickEditSheetCore {
public:
    explicit CQuickEditSheetCore(CQuickEditSheetWindow& window) : m_window(window) {}
    CQuickEditSheetCore(const CQuickEditSheetCore&) = delete;
    CQuickEditSheetCore& operator=(const CQuickEditSheetCore&) = delete;

    void SetPage(int index, CQuickEditPage* page) { m_pages[size_t(index)] = page; }
    CQuickEditPage* Page(int index) const { return m_pages[size_t(index)]; }
    void SetDocument(CQELDoc* document) { m_document = document; }
    CQELDoc* Document() const { return m_document; }
    CQELObject* Current() const { return m_current; }
    // The pages' name boxes choose the object themselves.
    void SetCurrent(CQELObject* object) { m_current = object; }

    // 0 while code writes the pages' controls or a page applies an edit:
    // the change handlers ignore what they hear, and the refresh that the
    // document's commands ask for does nothing.
    int EditsEnabled() const { return m_editsEnabled; }
    void SetEditsEnabled(int enabled) { m_editsEnabled = enabled; }
    // Holds the switch at 0 for its lifetime and puts the old value back.
    class EditsHeld {
    public:
        explicit EditsHeld(CQuickEditSheetCore& sheet)
            : m_sheet(sheet), m_saved(sheet.EditsEnabled()) {
            sheet.SetEditsEnabled(0);
        }
        ~EditsHeld() { m_sheet.SetEditsEnabled(m_saved); }
        EditsHeld(const EditsHeld&) = delete;
        EditsHeld& operator=(const EditsHeld&) = delete;

    private:
        CQuickEditSheetCore& m_sheet;
        int m_saved;
    };

    // Activates the page of kind 1 to 4 unless it is active; any other
    // kind changes nothing. The place of the page that was active before.
    int SelectPageByKind(int kind);
    // Before the window is shown: the document's current object becomes
    // the sheet's, and the place to move to (the saved one, else centred
    // over the view, kept reachable) is worked out and remembered; nothing
    // without a document. The caption follows.
    std::optional<POINT> PlaceWindow(const QuickEditMeasures& measures);
    // A selection change: a pending edit of the Link page goes to the
    // object it was typed for, then the active page shows the new object.
    void SetSelection(CQELObject* object);
    // Brings the active page up to date with the document's current
    // object; 0 (nothing done) while edits are held or without a document.
    int RefreshActivePage();
    // "Properties  -  " and what is shown.
    CString Title() const;
    void UpdateTitle() { m_window.SetCaption(Title()); }
    // Escape: the Shading page, then the Outline page; true when both let
    // the sheet close.
    bool QueryClose();

    // The window's outer top-left corner as it last moved there.
    POINT Position() const { return m_position; }
    void NotePosition(POINT position) { m_position = position; }
    // Writes the position into the settings.
    void SavePosition() const;

private:
    CQuickEditSheetWindow& m_window;
    std::array<CQuickEditPage*, kQuickPageCount> m_pages{};
    CQELDoc* m_document = nullptr;
    CQELObject* m_current = nullptr;
    int m_editsEnabled = 1;
    POINT m_position{0, 0};
};
