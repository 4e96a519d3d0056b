// A GUI test of the program's start: the application core with the
// windows' services installed, against a world of its own (settings,
// folders, installation), on a clock and monitors the test sets.
#pragma once

#include "app/AppServices.h"
#include "app/DocumentBridge.h"
#include "app/QELApp.h"
#include "app/SystemInfo.h"
#include "gui/GuiHarness.h"
#include "model/project/ProjectFile.h"
#include "platform/system/Clock.h"
#include "support/ProjectFiles.h"
#include "support/ProjectPages.h"
#include "tests/app/AppTestSupport.h"
#include "ui/UserInterfaceSession.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/Monitors.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gui {

// A clock that says what the test sets.
class FixedClock : public ClockSource {
public:
    DWORD TickCount() override { return tick; }
    std::tm LocalTime() override {
        std::tm time{};
        time.tm_year = 126;
        time.tm_mday = 1;
        time.tm_sec = second;
        return time;
    }
    // Tick 1 lets no offer in at start-up; second 3 chooses the variant
    // that shows none at closing.
    DWORD tick = 1;
    int second = 3;
};

class GuiAppTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        InstallAppServices(AppServices());
        InstallUserInterfaceServices(0, nullptr);
        m_previousClock = SetClockSource(&m_clock);
    }
    void TearDown() override {
        CloseFrame();
        if (m_app)
            m_app->ExitInstance();
        m_app.reset();
        ResetSession();
        ShutDownUserInterface();
        InstallAppServices(AppServices());
        SetClockSource(m_previousClock);
        SetMonitorSource(nullptr);
        AppTest::TearDown();
    }
    // An installation whose first run is over, whose start shows no start
    // screen unless the test asks for it.
    void FinishFirstRun(bool startScreen = false) {
        AppWorld::StampInstallation("03/07/2014 18:05:09");
        WriteProfileString("Setup", "InstallData", "03/08/2014 18:05:09");
        // The per-user files are as new as the installation.
        WriteProfileString("Setup", "UserData", "03/08/2014 18:05:09");
        WriteProfileInt("Document", "StartTips", startScreen ? 1 : 0);
    }
    // The program's own document, and a project of one white page "Home" of
    // `pageRect` saved as `name` in the test's world after `fill` placed its
    // objects; answers the project's path.
    std::string SaveOnePageProject(const char* name, const RECT& pageRect,
                                   const std::function<void(CQELScene*)>& fill = {}) {
        AppServices services = InstalledAppServices();
        services.createDocument = []() -> std::unique_ptr<CAppDocument> {
            return std::make_unique<CProgramDocument>();
        };
        InstallAppServices(services);
        FinishFirstRun();
        const std::string project = m_world->Path(name);
        AddFirstElements();
        CQELMain::SetLayoutWord(DWORD(kLayoutDesktopOnly));
        CQELMain::SetPageRect(pageRect);
        CQELScene* page = AddProjectPage("Home");
        page->SetPageRect(pageRect);
        SetPlainBackground(page, RGB(255, 255, 255));
        if (fill)
            fill(page);
        EXPECT_EQ(SaveProjectFile(project.c_str()), 0);
        return project;
    }
    // Runs the core's start-up with the given words after the program name.
    BOOL Start(const std::vector<std::string>& words = {}) {
        m_app = std::make_unique<CQELApp>();
        std::vector<const char*> argv{"QELTobbinV2"};
        for (const std::string& word : words)
            argv.push_back(word.c_str());
        ResetRegistryCache();
        return m_app->InitInstance(int(argv.size()), argv.data());
    }
    // The monitors the program sees until the test ends.
    void UseMonitors(std::vector<MonitorArea> monitors) {
        m_monitors = std::make_unique<CFixedMonitors>(std::move(monitors));
        SetMonitorSource(m_monitors.get());
    }
    CMainFrame* Frame() const { return SessionMainFrame(); }
    // Ends the run as the program does: closes the window (no question
    // when nothing changed) and runs the shutdown.
    void CloseFrame() {
        if (CMainFrame* frame = Frame()) {
            if (frame->IsBeingDeleted())
                return;
            // A window the close opens (the save question, the offer) is
            // not this test's business.
            ModalAnswerer dismiss([](wxDialog& dialog) { dialog.EndModal(wxID_CANCEL); });
            frame->Close(true);
            RunFor(60);
        }
    }
    void Restart() {
        CloseFrame();
        if (m_app)
            m_app->ExitInstance();
        m_app.reset();
        ResetSession();
    }

    FixedClock m_clock;
    ClockSource* m_previousClock = nullptr;
    std::unique_ptr<CQELApp> m_app;
    std::unique_ptr<CFixedMonitors> m_monitors;
};

} // namespace gui
