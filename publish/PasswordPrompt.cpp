/*
 * Asks for the upload password through the installed user interface; a refusal leaves m_password
 * as it was.
 */
#include "publish/PasswordPrompt.h"

#include "platform/ui/UserInterface.h"

namespace {

constexpr const char* kCaption = "Password";
constexpr const char* kPrompt = "Please enter your password.";

} // namespace

int CObjExportPassword::DoModal() {
    CString typed;
    if (!GetUserInterface().AskPassword(kCaption, kPrompt, typed))
        return IDCANCEL;
    m_password = typed;
    return IDOK;
}
