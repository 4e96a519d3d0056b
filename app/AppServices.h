// What start-up asks of the layers above the application core: the
// publisher's profile file and the preview-browser list, the installation
// of the user's copy of the profile file, and the document the program
// works on. The program installs them before it starts; until then the
// windowless defaults hold (no profiles or browsers loaded, the profile
// file copied as it is, the project document).
#pragma once

#include "platform/base/CString.h"

#include <memory>

class CAppDocument;
class CQELApp;

struct AppServices {
    // Told, before anything is read, whether this run publishes unattended
    // (such a run leaves the settings and profile files as they are). An
    // unattended first run is told false while it sets the first run up
    // and true again before it opens its project.
    void (*markAutomatedRun)(bool automated) = nullptr;
    // Reads the publishing profiles at start-up.
    void (*loadPublishProfiles)() = nullptr;
    // An unattended run's profile file: written from the profiles read when
    // the user has none yet, as a start with windows would have written it.
    // False, with the file's path in `path`, when it could not be made.
    bool (*makeMissingProfileFile)(CString& path) = nullptr;
    // Reads the preview browsers at start-up.
    void (*loadPreviewBrowsers)() = nullptr;
    // Installs the user's copy of the profile file from the installation's.
    int (*installExportProfilesFile)(const char* source, const char* target) = nullptr;
    // The document of the single-document template.
    std::unique_ptr<CAppDocument> (*createDocument)() = nullptr;
    // Stops the running publish (Ctrl+C); called on a thread of its own.
    void (*stopPublishing)() = nullptr;
    // An unattended run ends the process right after its shutdown and may
    // leave the project in memory for the system to take back, which is
    // quicker than freeing it object by object. Off where leaks are looked
    // for.
    bool unattendedRunLeavesProject = false;

    // The windows, when the program has them. Each is asked only on a run
    // that is not unattended.
    // Opens the user interface; false when there is no display to show it on.
    bool (*startUserInterface)() = nullptr;
    // Creates the main window and shows it with its saved placement; false
    // when it could not be made.
    bool (*createMainWindow)(CQELApp& app) = nullptr;
    // The ordinary start's windows over the main window: the purchase offer
    // when it is due, then the start screen.
    void (*showStartWindows)(CQELApp& app) = nullptr;
    // Runs the windows until the main window has closed; the exit code.
    int (*runMainWindow)(CQELApp& app) = nullptr;
};

AppServices& InstalledAppServices();
inline void InstallAppServices(const AppServices& services) {
    InstalledAppServices() = services;
}
