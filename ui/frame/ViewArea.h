// The main window's centre: the editing view with the horizontal ruler
// above it (reaching over the vertical one, where its corner button lies)
// and the vertical ruler at its left. The rulers follow the frame's rulers
// switch.
#pragma once

class CMainFrame;
class CQELView;
class CRulerBar;
class wxWindow;

struct ViewArea {
    wxWindow* window = nullptr;
    CQELView* view = nullptr;
    CRulerBar* horizontalRuler = nullptr;
    CRulerBar* verticalRuler = nullptr;
};

ViewArea CreateViewArea(wxWindow* parent, CMainFrame* frame);
