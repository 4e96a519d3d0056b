// The "Password" question of the publisher: asked when a profile that
// uploads has no stored password. It goes through the installed user
// interface (the program's dialog, the console's refusal in an unattended
// run, a script in tests).
#pragma once

#include "platform/base/CString.h"

struct WindowObject;

class CObjExportPassword {
public:
    // The main window is the parent when none is given.
    explicit CObjExportPassword(WindowObject* parent = nullptr) : m_parent(parent) {}

    // IDOK with the text typed in `m_password`, or IDCANCEL.
    int DoModal();

    CString m_password;

private:
    WindowObject* m_parent;
};
