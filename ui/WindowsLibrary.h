// The program's windows as a library of their own, QELTobbinV2Windows.so,
// beside the program: the program opens it only for a run that shows a
// window, so that a run without one (an unattended publish) loads none of
// the toolkit's libraries. The library takes the application core from the
// program that opens it. A plain header: the program includes it without
// the toolkit's headers.
#pragma once

// The library's file name in the program's folder.
inline constexpr const char* kWindowsLibraryName = "QELTobbinV2Windows.so";

extern "C" {
// Names of the two calls, for looking them up in the opened library.
inline constexpr const char* kInstallWindowsCall = "QELInstallWindows";
inline constexpr const char* kShutDownWindowsCall = "QELShutDownWindows";

// InstallUserInterfaceServices and ShutDownUserInterface of the windows
// (UserInterfaceSession.h).
using InstallWindowsCall = void (*)(int argc, char** argv);
using ShutDownWindowsCall = void (*)();
}
