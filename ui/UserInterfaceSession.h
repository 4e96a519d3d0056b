// The program's windows for the application core: opening the display,
// the main window with its saved placement, the start windows and the main
// loop, installed as the core's services. Also the purchase offer, which
// lives from start-up to the end of the run.
#pragma once

class CMainFrame;
class CQELApp;
class CQELSplashOffer;

// Installs the services; the arguments go to the toolkit when it starts.
void InstallUserInterfaceServices(int argc, char** argv);
// Ends the toolkit after the application's shutdown (nothing when it never
// started, or when the caller runs its own application object).
void ShutDownUserInterface();

// The window the core's start-up made; null before and after it.
CMainFrame* SessionMainFrame();
CQELSplashOffer* SessionOffer();
// The steps the services run, for callers that already run the toolkit.
bool CreateSessionMainWindow(CQELApp& app);
void ShowSessionStartWindows(CQELApp& app);
// Forgets the window and the offer (the window itself is the toolkit's).
void ResetSession();
// Waits, once per main window, until the window manager has put it on the
// screen with the focus: a box shown before that would end up beneath it.
void WaitForSessionFrameOnScreen();
// Brings the main window up to date before the main loop paints it first,
// so that its first picture is the one it settles on (else the first paint
// shows the bars as they were made, before the opened project's selection,
// and the first idle time paints them again).
void SettleSessionFrameBeforePaint();
