/*
 * Passes two C-linkage entry points, looked up by name, to the session functions.
 */
#include "ui/WindowsLibrary.h"

#include "ui/UserInterfaceSession.h"

extern "C" {

void QELInstallWindows(int argc, char** argv) {
    InstallUserInterfaceServices(argc, argv);
}

void QELShutDownWindows() {
    ShutDownUserInterface();
}
}
