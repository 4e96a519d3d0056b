// The two windows that list the project's actions: a plain window on dark
// green with each action's path object beside its name (its scroll bars
// move nothing), and a scrolled list of the names. Nothing in the program
// shows them; the legacy harness does.
#pragma once

#include <wx/scrolwin.h>
#include <wx/window.h>

class COBJActionControl : public wxWindow {
public:
    COBJActionControl(wxWindow* parent, int id, const wxSize& size);

private:
    void OnPaint(wxPaintEvent& event);
    void OnShow(wxShowEvent& event);
};

class COBJActionListControl : public wxScrolledWindow {
public:
    COBJActionListControl(wxWindow* parent, int id, const wxSize& size);
    void OnDraw(wxDC& dc) override;
};
