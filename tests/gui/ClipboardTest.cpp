// The desktop's clipboard under Copy and Paste: our block and the object's
// picture put there, our own copy pasted back, another program's picture
// and text pasted through the view's drop handling, and a copy made here
// pasted by a second running program.
#include "app/DocumentBridge.h"
#include "gui/GuiAppTest.h"
#include "gui/ProgramWindows.h"
#include "model/content/text/Text.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "support/ProjectPages.h"
#include "ui/frame/FrameMenus.h"
#include "ui/frame/View.h"
#include "ui/frame/ViewDrop.h"
#include "ui/frame/WxClipboard.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include <algorithm>

namespace gui {
namespace {

// Picked out of screenshots by CountColour, so nothing else in the captured area should come near
// this red.
constexpr COLORREF kBoxColour = RGB(220, 30, 30);
constexpr const char* kTitle = " - Corvatek Plenwick";

std::vector<CQELObject*> PageObjects() {
    return ListedObjects(GetCurrentScene());
}

// False also when the clipboard cannot be opened, so a failed expectation does not by itself prove
// that the format is missing.
bool ClipboardHolds(const wxDataFormat& format) {
    if (!wxTheClipboard->Open())
        return false;
    const bool held = wxTheClipboard->IsSupported(format);
    wxTheClipboard->Close();
    return held;
}

// Presses the key with the modifier held, through the X server.
void PressKey(KeySym modifier, KeySym key) {
    // The keys go to whichever window has the focus, so the caller must focus its target first. A
    // modifier of 0 presses the key alone.
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const KeyCode held = modifier ? XKeysymToKeycode(display, modifier) : 0;
    const KeyCode code = XKeysymToKeycode(display, key);
    if (held)
        XTestFakeKeyEvent(display, held, True, 0);
    XTestFakeKeyEvent(display, code, True, 0);
    XTestFakeKeyEvent(display, code, False, 0);
    if (held)
        XTestFakeKeyEvent(display, held, False, 0);
    // Requests are buffered on this connection; the sync makes the server handle them all before
    // it is closed.
    XSync(display, False);
    XCloseDisplay(display);
}

// Pixels of the colour in the picture, within 40 levels.
int CountColour(const wxImage& picture, COLORREF colour) {
    // The limit is strict: for kBoxColour red must be 181 or more, and green and blue 69 or less.
    int count = 0;
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
            if (std::abs(picture.GetRed(x, y) - GetRValue(colour)) < 40 &&
                std::abs(picture.GetGreen(x, y) - GetGValue(colour)) < 40 &&
                std::abs(picture.GetBlue(x, y) - GetBValue(colour)) < 40)
                ++count;
    return count;
}

// Each test starts the program on a saved page with one red box. Commands go to the frame as menu
// events, and results are found by comparing the page's objects before and after.
class ClipboardTest : public GuiAppTest {
protected:
    void SetUp() override {
        GuiAppTest::SetUp();
        m_project = SaveOnePageProject("clip.qel", RECT{0, 0, 800, 600}, [this](CQELScene* page) {
            m_box = AddBoxObject(page, RECT{40, 40, 140, 120}, kBoxColour);
        });
        // A fatal check inside a helper ends only that helper, so setup has to look for its
        // failure here.
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(Start({m_project}));
        Frame()->SetSize(900, 700);
        RunFor(300);
        ASSERT_NE(Frame()->GetView(), nullptr);
        // The pointer set while saving belongs to the page built for the file; the running program
        // has loaded objects of its own.
        m_box = PageObjects().empty() ? nullptr : PageObjects().front();
        ASSERT_NE(m_box, nullptr);
    }
    void TearDown() override {
        // The desktop's clipboard is shared, so a copy left there could reach the next test.
        if (wxTheClipboard->Open()) {
            wxTheClipboard->Clear();
            wxTheClipboard->Close();
        }
        GuiAppTest::TearDown();
    }
    CQELDoc& Document() { return static_cast<CProgramDocument*>(m_app->GetDocument())->Document(); }
    // The event is handled before this returns, so callers can check the page right afterwards.
    void Command(int command) {
        wxCommandEvent event(wxEVT_MENU, MenuItemId(command));
        Frame()->ProcessWindowEvent(event);
    }
    // Compares pointers, not contents, so an exact copy still counts as new. The list must be
    // taken just before the command.
    std::vector<CQELObject*> Added(const std::vector<CQELObject*>& before) {
        std::vector<CQELObject*> added;
        for (CQELObject* object : PageObjects())
            if (std::find(before.begin(), before.end(), object) == before.end())
                added.push_back(object);
        return added;
    }

    std::string m_project;
    CQELObject* m_box = nullptr;
};

TEST_F(ClipboardTest, CopyPutsOurBlockAndAPictureAndPasteBringsBackACopy) {
    Document().SelectObject(m_box, 1);
    Command(kCmdCopy);
    EXPECT_TRUE(ClipboardHolds(wxDataFormat(kMimeQelObjects)));
    EXPECT_TRUE(ClipboardHolds(wxDataFormat(kMimePng)));
    EXPECT_TRUE(ClipboardHolds(wxDataFormat(kMimeBmp)));
    EXPECT_TRUE(Document().HasOwnClipboardBlock());

    const std::vector<CQELObject*> before = PageObjects();
    Command(kCmdPaste);
    const std::vector<CQELObject*> added = Added(before);
    ASSERT_EQ(added.size(), 1u);
    // Only the distance counts: a source whose bounds start at 40 must give a copy starting at 52.
    const RECT source = m_box->GetPageBoundRect();
    const RECT copy = added[0]->GetPageBoundRect();
    EXPECT_EQ(copy.left - source.left, 12);
    EXPECT_EQ(copy.top - source.top, 12);
}

TEST_F(ClipboardTest, AnotherProgramsPictureAndTextArePastedAtTheViewCentre) {
    wxImage picture(30, 20);
    picture.SetRGB(wxRect(0, 0, 30, 20), 20, 200, 40);
    struct Case {
        const char* name;
        std::function<wxDataObject*()> content;
        bool image;
    } cases[] = {
        {"PNG picture", [&] { return new wxBitmapDataObject(wxBitmap(picture)); }, true},
        {"text", [] { return new wxTextDataObject("Hello from elsewhere"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(wxTheClipboard->Open());
        // The clipboard takes ownership of the data object, which is why each case makes a fresh
        // one with new.
        wxTheClipboard->SetData(c.content());
        wxTheClipboard->Close();
        EXPECT_FALSE(Document().HasOwnClipboardBlock());
        const POINT centre = Frame()->GetView()->GetViewCenter();
        // Taken anew in each turn, or the object pasted by the previous case would count as added
        // too.
        const std::vector<CQELObject*> before = PageObjects();
        Command(kCmdPaste);
        const std::vector<CQELObject*> added = Added(before);
        ASSERT_EQ(added.size(), 1u);
        const CQELGeometry* geometry = added[0]->GetGeometry();
        ASSERT_NE(geometry, nullptr);
        EXPECT_EQ(geometry->GetKind() == CQELGeometry::kKindImage, c.image);
        if (!c.image)
            EXPECT_NE(std::string(static_cast<const CQELText*>(geometry)->GetText())
                          .find("Hello from elsewhere"),
                      std::string::npos);
        const RECT bounds = added[0]->GetPageBoundRect();
        // The first paste goes to the centre, a later one 12 further.
        EXPECT_LE(bounds.left, centre.x + 12);
        // Together the four checks accept both places: an object 30 wide around x = 400 spans 385
        // to 415, and 397 to 427 once moved by 12.
        EXPECT_GE(bounds.right, centre.x);
        EXPECT_LE(bounds.top, centre.y + 12);
        EXPECT_GE(bounds.bottom, centre.y);
    }
}

// The copy lives in this process; the second program finds our block but
// not the object, asks, and pastes the picture at its view's centre.
TEST_F(ClipboardTest, ASecondRunningProgramPastesThePictureOfOurCopy) {
    Screen screen;
    ASSERT_TRUE(screen.Open());
    Document().SelectObject(m_box, 1);
    Command(kCmdCopy);
    ASSERT_TRUE(ClipboardHolds(wxDataFormat(kMimeQelObjects)));

    // It opens the same project, so its window shows a red box before anything is pasted.
    ChildProgram second({QELTOBBIN_PATH, m_project});
    Window frame = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            frame = screen.WindowTitled(second.Pid(), kTitle);
            return frame != 0 || !second.Running();
        },
        15000));
    // The wait also ends when the second program exits early; this check tells that apart from a
    // window found.
    ASSERT_NE(frame, 0u);
    RunFor(800);
    const wxRect area = screen.ScreenRect(frame);
    // The middle of its window, away from its own box at the top left.
    const wxRect middle(area.x + area.width / 2 - 80, area.y + area.height / 2 - 60, 160, 120);
    // The baseline for the last check. The area holds 160 * 120 = 19200 pixels and the box at full
    // size 100 * 80 = 8000, so 500 more leaves room for a picture that is scaled or partly
    // outside.
    const int redBefore = CountColour(CaptureScreen(middle), kBoxColour);

    // PressKey names no window, so without the focus the paste could land in this process's own
    // frame.
    screen.Focus(frame);
    RunFor(300);
    PressKey(XK_Control_L, XK_v);
    // Its question: the object is not available, paste a picture instead?
    Window question = 0;
    // An X11 clipboard owner hands its data over on request, so this process has to keep handling
    // events while it waits, not just sleep.
    ASSERT_TRUE(RunUntil(
        [&] {
            // Any window of that process other than its main frame is taken for the question.
            for (Window window : screen.WindowsOf(second.Pid()))
                if (window != frame)
                    question = window;
            return question != 0;
        },
        8000))
        << "the second program asked nothing";
    // The question is a window of its own and needs the focus before Return can answer it.
    screen.Focus(question);
    RunFor(300);
    PressKey(0, XK_Return);
    // The picture arrives from this process and lands in its view.
    EXPECT_TRUE(RunUntil(
        [&] { return CountColour(CaptureScreen(middle), kBoxColour) > redBefore + 500; }, 8000))
        << "no picture of the copy appeared in the second program";
}

} // namespace
} // namespace gui
