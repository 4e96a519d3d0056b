// A user's journey through the whole program: QELTobbinV2 started as a
// child process on the test's X server (with a window manager), driven only
// as a person drives it, by keys and the mouse that XTest feeds the server,
// and watched only from outside: its windows' titles and places and the
// pixels on the screen. Nothing here calls into the program's windows.
#pragma once

#include <sys/types.h>
#include <wx/gdicmn.h>
#include <wx/image.h>

#include <memory>
#include <string>
#include <vector>

struct _XDisplay;

namespace gui {

class ChildProgram;
// An X window's id; the header leaves Xlib out, whose macros clash with
// the test framework's names.
using WindowId = unsigned long;

// Generous limits for a slow, busy machine: each wait ends as soon as its
// condition holds.
inline constexpr int kJourneyStartMilliseconds = 30000;
inline constexpr int kJourneyWaitMilliseconds = 15000;

// How far a picture may stray from another and still match: a channel may
// differ by `levels`, and at most `strayShare` of the pixels by more.
struct PictureTolerance {
    int levels = 24;
    double strayShare = 0.01;
};

// How two pictures compared: the pixels that differed beyond the levels.
struct PictureComparison {
    long compared = 0;
    long strayed = 0;
    wxPoint firstStray{-1, -1};
    double StrayShare() const { return compared ? double(strayed) / double(compared) : 1.0; }
};

class ProgramJourney {
public:
    // `workFolder` holds the journey's files. The settings folder and the
    // other folders come from the caller's environment: each test runs in
    // a world of its own. `program` is the program file started, by
    // default the one the build made.
    explicit ProgramJourney(std::string workFolder, std::string program = QELTOBBIN_PATH);
    ~ProgramJourney();
    ProgramJourney(const ProgramJourney&) = delete;
    ProgramJourney& operator=(const ProgramJourney&) = delete;

    // ---- The program ------------------------------------------------------
    // Starts the program (with a project to open when given), waits for its
    // frame, closes what the start shows in front of it (start screen,
    // tips, offer) as a user does, and makes the frame the active window.
    // False with Failure() saying why.
    bool Start(const std::string& project = "");
    // Starts the program and waits only for its frame: what the start shows
    // in front of it stays.
    bool Launch(const std::string& project = "");
    const std::string& Failure() const { return m_failure; }
    pid_t Pid() const;
    bool Running();
    WindowId Frame() const { return m_frame; }
    std::string FrameTitle();
    // The page the frame's title names ("file - page - product"), empty
    // when it names none.
    std::string ShownPageName();
    // Waits until the program has handled what it was sent so far: Help >
    // About opens its window only from the program's main loop, once the
    // events before it (and the work they left for later) are done; the
    // window is closed again by Escape.
    bool Settle();
    // Waits until the frame's title starts with `beginning`.
    bool WaitForFrameTitle(const std::string& beginning,
                           int milliseconds = kJourneyWaitMilliseconds);
    // Ends the program through File > Exit. A window on the way (the save
    // question, the offer) gets the button of `answerMnemonic` (Alt+it),
    // then Escape, then its close button, until it goes. Answers the exit
    // status, -1 when the program did not end.
    int Close(char answerMnemonic = 'n');

    // ---- Keys ---------------------------------------------------------------
    // A key with its modifiers, by key names joined with '+': "ctrl+s",
    // "alt+f", "shift+Tab", "Return", "Escape", "Delete", "F4", "a".
    void Press(const std::string& chord);
    // Text (UTF-8) as a user types it, shift held for the characters that
    // need it; one the keyboard has no key for comes from a spare key.
    void Type(const std::string& text);
    // Opens the menu of the menu bar whose mnemonic is `menu` (Alt+it) and
    // presses `keys` in the open menu (an item's mnemonic, or "Down" and
    // "Return"); waits for the menu to show and to close again.
    bool Menu(char menu, const std::vector<std::string>& keys);

    // ---- The mouse --------------------------------------------------------
    // Screen points; `Within` turns a point of a window into one.
    wxPoint Within(WindowId window, const wxPoint& point);
    void MoveTo(const wxPoint& screen);
    void Click(const wxPoint& screen, int button = 1);
    // Press at `from`, move there in `steps` moves, release at `to`.
    void Drag(const wxPoint& from, const wxPoint& to, int steps = 12);

    // ---- Windows ----------------------------------------------------------
    // The program's shown top-level windows (their client windows, inside
    // the window manager's decoration).
    std::vector<WindowId> Windows();
    std::string TitleOf(WindowId window);
    wxRect ScreenRect(WindowId window);
    // Waits for a window of the program whose title holds `title`, other
    // than the frame; 0 when none came.
    WindowId WaitForWindow(const std::string& title, int milliseconds = kJourneyWaitMilliseconds);
    // Waits for any window of the program other than the frame and those
    // in `known`.
    WindowId WaitForNewWindow(const std::vector<WindowId>& known,
                              int milliseconds = kJourneyWaitMilliseconds);
    bool WaitForWindowClosed(WindowId window, int milliseconds = kJourneyWaitMilliseconds);
    // Maximises the frame as a user does, by a double click on its title
    // bar, and waits until it has grown and painted.
    bool Maximize();
    // Asks the window manager to activate the window, as a click on it
    // does, and waits until it is the active one.
    bool Activate(WindowId window);
    // The window that has the focus, as the window manager says.
    WindowId ActiveWindow();
    // The program's shown windows in the window manager's stacking order,
    // the bottom one first.
    std::vector<WindowId> StackingOrder();
    // Answers the desktop's file dialog: the location typed (Ctrl+L, the
    // path) and Return; waits for the dialog to close.
    bool AnswerFileDialog(WindowId dialog, const std::string& path);

    // ---- The screen -------------------------------------------------------
    wxImage Capture(const wxRect& screen);
    // The editing view's area on the screen, found in a screenshot of the
    // frame between the rulers' inner edges (the view has no X window of
    // its own); empty when the rulers are not shown.
    wxRect ViewRect();
    // Where the page's top left corner lies in the view at zoom 1 before any
    // scrolling: a page narrower (lower) than the view is centred in it,
    // a larger one starts at the view's corner.
    static wxPoint PageOffset(const wxRect& view, const wxSize& page);
    // Where `icon` shows within `area` of the screen: the centre of the
    // first place where all its opaque pixels match and, for a picture
    // with transparency, its half-transparent pixels show it blended with
    // the ground that its clear pixels show there (a mask colour marks
    // pixels to pass over); (-1, -1) when it shows nowhere.
    wxPoint FindPicture(const wxImage& icon, const wxRect& area);
    // The same within a screenshot of `area` taken before, for a search of
    // many pictures on one screen.
    static wxPoint FindPicture(const wxImage& icon, const wxImage& screen, const wxRect& area);
    // Waits until the screen's `area` differs from `before` in more than
    // `pixels` pixels.
    bool WaitForChange(const wxRect& area, const wxImage& before, long pixels = 20,
                       int milliseconds = kJourneyWaitMilliseconds);
    // Waits until two screenshots of `area` a short while apart are equal:
    // the program has painted what it had to.
    bool WaitForStill(const wxRect& area, int milliseconds = kJourneyWaitMilliseconds);

    // The whole screen kept as `name`.png in the folder $QEL_TEST_OUTPUT
    // names (the journeys' folder in it), for a failed journey's reader.
    void KeepScreen(const std::string& name);
    static void KeepPicture(const wxImage& picture, const std::string& name);

    const std::string& WorkFolder() const { return m_workFolder; }
    std::string WorkPath(const std::string& name) const { return m_workFolder + "/" + name; }

private:
    void Key(unsigned long keysym, bool down);
    void TypeCharacter(unsigned long code);
    void DismissStartWindows();
    // The window manager's close request, as the title bar's button sends.
    void RequestClose(WindowId window);
    bool WaitForMenuChange(const std::vector<WindowId>& before, bool open);
    std::vector<WindowId> PopupWindows();
    // A list of windows the window manager keeps on the root window.
    std::vector<WindowId> RootWindowList(const char* property);
    bool Fail(const std::string& why);

    std::string m_workFolder;
    std::string m_programPath;
    _XDisplay* m_display = nullptr;
    std::unique_ptr<ChildProgram> m_program;
    WindowId m_frame = 0;
    std::string m_failure;
};

// ---- The developers' tool beside the program --------------------------------
// `qeltool dump FILE`: the project as JSON, empty when the tool failed.
std::string QelToolDump(const std::string& project);
// `qeltool render FILE PAGE OUT.png --quality Q`: the page (its position
// from 1 or its name) as the renderer draws it, by default in the high
// quality the editing view shows; an invalid picture when the tool failed.
wxImage QelToolRender(const std::string& project, const std::string& page, const std::string& png,
                      const std::string& quality = "high");

// Compares `expected` with the same-sized part of `actual` at `offset`.
PictureComparison ComparePictures(const wxImage& expected, const wxImage& actual,
                                  const wxPoint& offset, int levels);
// The offset within `slack` of `around` where `expected` matches `actual`
// best, and that comparison.
PictureComparison BestPlacement(const wxImage& expected, const wxImage& actual,
                                const wxPoint& around, int slack, int levels, wxPoint& offset);

} // namespace gui
