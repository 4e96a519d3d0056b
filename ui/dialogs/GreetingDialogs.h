// The start-up splash and the two welcome dialogs. Nothing in the program
// shows them; they keep their behaviour for the day something does.
#pragma once

#include <wx/bitmap.h>
#include <wx/dialog.h>

// The splash picture, centred on the screen; a key or the release of the
// left button ends it.
class CQELSplashDialog : public wxDialog {
public:
    explicit CQELSplashDialog(wxWindow* parent);

private:
    void OnPaint(wxPaintEvent& event);
    void End();
    wxBitmap m_bitmap;
};

// "Congratulations!" with a subscription button.
class COBJWelcomeDialog : public wxDialog {
public:
    static constexpr int kSubscribe = 24001;
    static constexpr int kFirstText = 1621;
    static constexpr int kSecondText = 1622;
    explicit COBJWelcomeDialog(wxWindow* parent);

private:
    void OnPaint(wxPaintEvent& event);
    wxBitmap m_bitmap;
};

class CQELTobbinWelcomeDialog : public wxDialog {
public:
    explicit CQELTobbinWelcomeDialog(wxWindow* parent);
};
