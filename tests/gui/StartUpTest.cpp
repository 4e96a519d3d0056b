// Which windows the program's start shows, in which order, for each state of
// the settings; and how long the start takes to its first paint.
#include "app/BandLayout.h"
#include "gui/GuiAppTest.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/project/ProjectFile.h"
#include "platform/base/NativePath.h"
#include "support/OutsideNames.h"
#include "support/ProjectFiles.h"
#include "support/ProjectPages.h"
#include "ui/dialogs/SplashOffer.h"
#include "ui/dialogs/TipsDialog.h"
#include "ui/frame/XuToolBar.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/event.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace gui {
namespace {

// Notes the program's windows in the order they are shown.
class ShowRecorder : public wxEventFilter {
public:
    ShowRecorder() { wxEvtHandler::AddFilter(this); }
    ~ShowRecorder() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_SHOW && static_cast<wxShowEvent&>(event).IsShown()) {
            wxObject* window = event.GetEventObject();
            const char* name = dynamic_cast<CMainFrame*>(window)       ? "frame"
                               : dynamic_cast<COfferWindow*>(window)   ? "offer"
                               : dynamic_cast<COBJTipsDialog*>(window) ? "start screen"
                                                                       : nullptr;
            if (name && last != name) {
                shown += shown.empty() ? name : std::string(", ") + name;
                last = name;
            }
        }
        return Event_Skip;
    }
    std::string shown;
    std::string last;
};

class StartUpTest : public GuiAppTest {};

TEST_F(StartUpTest, TheStartShowsItsWindowsInOrderForEachState) {
    AddFirstElements();
    struct Case {
        const char* state;
        bool firstRun;
        int startTips;
        bool projectGiven;
        bool offerDue;
        const char* windows;
    } cases[] = {
        {"first run", true, 1, false, true, "frame"},
        {"start screen on", false, 1, false, false, "frame, start screen"},
        {"start screen on, offer due", false, 1, false, true, "frame, offer, start screen"},
        {"start screen off, offer due", false, 0, false, true, "frame"},
        {"project given, offer due", false, 1, true, true, "frame"},
    };
    for (const Case& c : cases) {
        // A fresh world for each state (the old one's environment goes first).
        m_world.reset();
        m_world = std::make_unique<AppWorld>();
        ResetRegistryCache();
        if (!c.firstRun)
            FinishFirstRun(c.startTips != 0);
        // A tick that is a multiple of 3 lets the offer in; second 45 makes
        // it the variant shown at start-up only.
        m_clock.tick = c.offerDue ? 300 : 301;
        m_clock.second = 45;
        ShowRecorder recorder;
        ModalAnswerer closer([](wxDialog& dialog) { dialog.EndModal(wxID_CANCEL); });
        std::vector<std::string> words;
        if (c.projectGiven) {
            words.push_back(m_world->Path("site.qel"));
            ASSERT_EQ(SaveProjectFile(words.back().c_str()), 0);
        }
        ASSERT_TRUE(Start(words)) << c.state;
        EXPECT_EQ(recorder.shown, c.windows) << c.state;
        Restart();
    }
}

TEST_F(StartUpTest, TheStartReachesItsFirstPaintSoon) {
    FinishFirstRun();
    bool painted = false;
    std::chrono::steady_clock::time_point paintedAt;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(Start());
    // The status bar is the frame's own painting (its client area is the
    // view's and the docks').
    Frame()->GetStatusBar()->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        if (!painted)
            paintedAt = std::chrono::steady_clock::now();
        painted = true;
        event.Skip();
    });
    ASSERT_TRUE(RunUntil([&] { return painted; }, 10000));
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(paintedAt - started).count();
    std::printf("start-up to the frame's first paint, empty project: %lld ms (goal 1000)\n",
                (long long)elapsed);
}

// What the frame's first paint shows of the bars and the status panes: each
// button's enabled and checked states and each pane's text.
std::map<std::string, std::string> ShownStates(CMainFrame* frame) {
    std::map<std::string, std::string> shown;
    for (int barId : {kFileBarId, kPageBarId, kEditBarId, kPublishBarId, kToolsBarId, kDisplayBarId,
                      kArrangeBarId}) {
        CXuToolBar* bar = frame->Bar(barId);
        if (!bar)
            continue;
        for (size_t index = 0; index < bar->GetToolCount(); ++index) {
            const wxAuiToolBarItem* item = bar->FindToolByIndex(int(index));
            if (!item || item->GetId() == wxID_SEPARATOR)
                continue;
            shown["bar " + std::to_string(barId) + " button " + std::to_string(item->GetId())] =
                std::string(bar->GetToolEnabled(item->GetId()) ? "enabled" : "disabled") +
                (bar->GetToolToggled(item->GetId()) ? ", checked" : "");
        }
    }
    wxStatusBar* status = frame->GetStatusBar();
    for (int pane = 0; pane < status->GetFieldsCount(); ++pane)
        shown["pane " + std::to_string(pane)] = status->GetStatusText(pane).utf8_string();
    return shown;
}

// The frame's first paint shows the bars and panes as the start leaves
// them, for the sample (whose saved selection the opened page drops) and
// for a project opened without a selection: nothing on the first picture
// changes at the first idle time.
TEST_F(StartUpTest, TheFirstPaintShowsTheBarsAndPanesAsTheStartLeavesThem) {
    AppServices services = InstalledAppServices();
    services.createDocument = []() -> std::unique_ptr<CAppDocument> {
        return std::make_unique<CProgramDocument>();
    };
    InstallAppServices(services);
    FinishFirstRun();
    std::filesystem::copy(std::string(QEL_SOURCE_DIR) + "/samples/site", m_world->Path("site"));
    const std::string plain = SaveOnePageProject("plain.qel", RECT{0, 0, 640, 480});
    for (const std::string& project : {m_world->Path("site/site.qel"), plain}) {
        SCOPED_TRACE(project);
        ASSERT_TRUE(Start({project}));
        SettleSessionFrameBeforePaint();
        std::map<std::string, std::string> first;
        Frame()->GetStatusBar()->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
            if (first.empty())
                first = ShownStates(Frame());
            event.Skip();
        });
        ASSERT_TRUE(RunUntil([&] { return !first.empty(); }, 10000));
        RunFor(300);
        const std::map<std::string, std::string> settled = ShownStates(Frame());
        ASSERT_FALSE(settled.empty());
        for (const auto& [what, state] : settled)
            EXPECT_EQ(first[what], state) << what;
        Restart();
    }
}

// A project opened at start-up shows its pages and the current page's
// objects in the frame's lists, and the current object is one the shown
// page holds. Either way it opens on the first page: first as the tools
// wrote the file (no trailer, saved while "contact" was shown), then as the
// program saved it from its window (the trailer names the object on
// "contact", which is not current on the first page).
TEST_F(StartUpTest, AnOpenedProjectFillsTheListsAndSelectsOnTheShownPage) {
    AppServices services = InstalledAppServices();
    services.createDocument = []() -> std::unique_ptr<CAppDocument> {
        return std::make_unique<CProgramDocument>();
    };
    InstallAppServices(services);
    FinishFirstRun();
    const std::string project = m_world->Path("two.qel");
    AddFirstElements();
    CQELMain::SetLayoutWord(DWORD(kLayoutDesktopOnly));
    const RECT box{0, 0, 800, 600};
    CQELMain::SetPageRect(box);
    const char* const boxNames[] = {"welcome", "address"};
    const char* const pageNames[] = {"index", "contact"};
    for (int index = 0; index < 2; ++index) {
        CQELScene* page = AddProjectPage(pageNames[index]);
        page->SetPageRect(box);
        AddBoxObject(page, RECT{100, 100, 300, 200}, RGB(0, 0, 255))->SetName(boxNames[index]);
    }
    GetScene(2)->MakeCurrent();
    ASSERT_EQ(SaveProjectFile(project.c_str()), 0);

    struct Case {
        const char* file;
        const char* shownPage;
        const char* shownObject;
    } cases[] = {
        {"without the trailer", "index", "welcome"},
        {"saved from the window", "index", "welcome"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(Start({project}));
        RunFor(200);
        ASSERT_NE(Frame(), nullptr);
        auto* program = dynamic_cast<CProgramDocument*>(m_app->GetDocument());
        ASSERT_NE(program, nullptr);
        CQELDoc& document = program->Document();
        // Setting the view up changes nothing of the project.
        EXPECT_FALSE(document.IsModified());
        CQELScene* shown = GetCurrentScene();
        ASSERT_NE(shown, nullptr);
        EXPECT_STREQ(shown->GetName(), c.shownPage);
        wxComboBox* pages = Frame()->PageCombo();
        wxComboBox* objects = Frame()->ObjectCombo();
        ASSERT_NE(pages, nullptr);
        ASSERT_NE(objects, nullptr);
        ASSERT_EQ(pages->GetCount(), 2u);
        EXPECT_EQ(pages->GetClientData(unsigned(pages->GetSelection())), shown);
        EXPECT_NE(objects->FindString(c.shownObject), wxNOT_FOUND);
        // No handles of an object the shown page does not hold.
        if (CQELObject* current = CQELDoc::CurrentObject())
            EXPECT_TRUE(shown->ContainsObject(current, 2)) << current->GetName();
        // The program saves the project with "address" on "contact" current.
        document.SetCurrentScene(GetScene(2));
        int first = 1;
        document.SelectObject(GetScene(2)->GetObjectAt(first), 1);
        ASSERT_NE(CQELDoc::CurrentObject(), nullptr);
        ASSERT_STREQ(CQELDoc::CurrentObject()->GetName(), "address");
        document.OnFileSave();
        RunFor(50);
        ASSERT_FALSE(document.IsModified());
        Restart();
    }
}

// A file manager starts the program with the file's own name: a name the
// program's 8-bit names hold opens, one they cannot hold is refused with a
// box that says why, and the window comes up with a new project.
TEST_F(StartUpTest, AStartWithAProjectOpensItWhateverItsLettersOrSaysWhyNot) {
    AppServices services = InstalledAppServices();
    services.createDocument = []() -> std::unique_ptr<CAppDocument> {
        return std::make_unique<CProgramDocument>();
    };
    InstallAppServices(services);
    FinishFirstRun();
    AddFirstElements();
    AddProjectPage("index");
    const std::string saved = m_world->Path("saved.qel");
    ASSERT_EQ(SaveProjectFile(saved.c_str()), 0);
    for (const OutsideName& name : OutsideNames()) {
        SCOPED_TRACE(name.what);
        const std::filesystem::path project =
            std::filesystem::path(m_world->Path("names")) / name.name;
        std::filesystem::create_directories(project.parent_path());
        std::filesystem::copy_file(saved, project,
                                   std::filesystem::copy_options::overwrite_existing);
        std::vector<std::string> boxes;
        ModalAnswerer answer([&](wxDialog& dialog) {
            if (auto* box = dynamic_cast<wxMessageDialogBase*>(&dialog))
                boxes.push_back(std::string(box->GetMessage().utf8_str()));
            dialog.EndModal(wxID_OK);
        });
        ASSERT_TRUE(Start({project.string()}));
        RunFor(100);
        ASSERT_NE(Frame(), nullptr);
        const CString path = m_app->GetDocument()->GetPathName();
        if (name.held) {
            EXPECT_EQ(ToNativePath(path), project.string());
            EXPECT_TRUE(boxes.empty());
        } else {
            EXPECT_TRUE(path.IsEmpty()) << path;
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_NE(boxes[0].find("cannot be used"), std::string::npos) << boxes[0];
            EXPECT_NE(boxes[0].find(name.name[0] == '\xce' ? "U+03A9" : "U+65E5"),
                      std::string::npos)
                << boxes[0];
        }
        Restart();
    }
}

// The start under a window manager, seen through the X server as a user
// sees it: each start window is the top one with the focus, and a real
// Escape key sends it away.
class StartWindowsWindowManagerTest : public GuiAppTest {
protected:
    void SetUp() override {
        GuiAppTest::SetUp();
        m_display = XOpenDisplay(nullptr);
    }
    void TearDown() override {
        if (m_display)
            XCloseDisplay(m_display);
        GuiAppTest::TearDown();
    }
    std::vector<unsigned long> RootList(const char* property) {
        std::vector<unsigned long> windows;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display, DefaultRootWindow(m_display),
                               XInternAtom(m_display, property, False), 0, 4096, False, XA_WINDOW,
                               &type, &format, &items, &after, &data) == Success &&
            data) {
            if (format == 32) {
                const auto* listed = reinterpret_cast<unsigned long*>(data);
                windows.assign(listed, listed + items);
            }
            XFree(data);
        }
        return windows;
    }
    // The top one of the managed windows, and the one with the focus.
    bool InFront(wxWindow& window) {
        const unsigned long id = GDK_WINDOW_XID(gtk_widget_get_window(window.GetHandle()));
        const std::vector<unsigned long> stacked = RootList("_NET_CLIENT_LIST_STACKING");
        const std::vector<unsigned long> active = RootList("_NET_ACTIVE_WINDOW");
        return !stacked.empty() && stacked.back() == id && !active.empty() && active[0] == id;
    }
    void PressEscape() {
        const KeyCode key = XKeysymToKeycode(m_display, XK_Escape);
        XTestFakeKeyEvent(m_display, key, True, CurrentTime);
        XTestFakeKeyEvent(m_display, key, False, CurrentTime);
        XSync(m_display, False);
    }

    Display* m_display = nullptr;
};

TEST_F(StartWindowsWindowManagerTest, TheOfferAndTheStartScreenComeInFrontAndGoByEscape) {
    ASSERT_NE(m_display, nullptr);
    FinishFirstRun(true);
    // The offer's start-up variant.
    m_clock.tick = 300;
    m_clock.second = 45;
    // Each window in turn: once it has been the top one with the focus for
    // a while, Escape is pressed; it must close by itself then. The two
    // windows may share an address (each lives on the stack in turn), so
    // each is told by its kind; the timer never waits, so that the modal
    // loops end as the program ends them.
    using Clock = std::chrono::steady_clock;
    struct Answer {
        std::string name;
        Clock::time_point seen;
        Clock::time_point inFrontSince{};
        Clock::time_point pressed{};
    };
    std::vector<Answer> answers;
    wxTimer answerer;
    answerer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxDialog* dialog = ShownModalDialog();
        if (!dialog)
            return;
        const std::string name = dynamic_cast<COfferWindow*>(dialog)     ? "offer"
                                 : dynamic_cast<COBJTipsDialog*>(dialog) ? "start screen"
                                                                         : "other";
        const Clock::time_point now = Clock::now();
        if (answers.empty() || answers.back().name != name)
            answers.push_back(Answer{name, now});
        Answer& answer = answers.back();
        if (answer.pressed != Clock::time_point()) {
            if (now - answer.pressed > std::chrono::seconds(5)) {
                ADD_FAILURE() << "Escape left the " << name << " open";
                dialog->EndModal(99);
            }
            return;
        }
        if (!InFront(*dialog)) {
            if (answer.inFrontSince != Clock::time_point())
                ADD_FAILURE() << "the " << name << " went behind";
            answer.inFrontSince = Clock::time_point();
            if (now - answer.seen > std::chrono::seconds(10)) {
                ADD_FAILURE() << "the " << name << " is not in front with the focus";
                dialog->EndModal(99);
            }
            return;
        }
        if (answer.inFrontSince == Clock::time_point())
            answer.inFrontSince = now;
        // It stays there while the frame settles behind it.
        if (now - answer.inFrontSince < std::chrono::milliseconds(500))
            return;
        answer.pressed = now;
        PressEscape();
    });
    answerer.Start(50);
    ASSERT_TRUE(Start());
    answerer.Stop();
    std::vector<std::string> shown;
    for (const Answer& answer : answers)
        shown.push_back(answer.name);
    EXPECT_EQ(shown, (std::vector<std::string>{"offer", "start screen"}));
}

} // namespace
} // namespace gui
