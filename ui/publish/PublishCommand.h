// Publish Project from the editing view: the publisher sheet on the
// document's profile and, on "Publish", the run with its progress window;
// and the progress windows the publish driver opens for interactive runs.
#pragma once

class CMainFrame;
class CQELDoc;
class wxWindow;

// The sheet (modal over `parent`), then the run; the frame's object list
// and the view refreshed in every case.
void RunPublishProjectCommand(wxWindow* parent, CQELDoc& document, CMainFrame* frame);

// Makes the publish driver show interactive runs in a progress window over
// the session's main window.
void InstallProgressWindows();
