// Which windows the program's start shows, in which order, for each state of
// the settings; and how long the start takes to its first paint.
#include "gui/GuiAppTest.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/project/ProjectFile.h"
#include "support/ProjectFiles.h"
#include "support/ProjectPages.h"
#include "ui/dialogs/SplashOffer.h"
#include "ui/dialogs/TipsDialog.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/event.h>

#include <chrono>
#include <cstdio>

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

} // namespace
} // namespace gui
