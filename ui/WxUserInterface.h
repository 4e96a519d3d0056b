// The questions core code asks a user, answered with wx windows: message
// boxes, file and folder dialogs, the wait cursor, the keyboard's state and
// event pumping. A question from another thread is answered on the user-interface
// thread while the asking thread waits.
#pragma once

#include "platform/ui/UserInterface.h"

class CWxUserInterface : public CUserInterface {
public:
    int MessageBox(const char* text, const char* caption, UINT type) override;
    BOOL ChooseFile(FileDialogRequest& request) override;
    BOOL ChooseFolder(const char* title, CString& folder) override;
    BOOL AskPassword(const char* caption, const char* prompt, CString& password) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    BOOL IsKeyDown(int virtualKey) override;
    void PumpMessages() override;

private:
    int m_waitDepth = 0;
};

class wxWindow;

// The window that stays enabled while events are pumped during long work
// (the progress window of a publish run, whose Stop must answer); null for
// none, when every window is disabled meanwhile.
void KeepEnabledWhilePumping(wxWindow* window);

// Whether wx can tell the state of keys here: not under Wayland, which keeps
// the keyboard to itself; a held key then reads as not held.
bool CanReadKeyState();
