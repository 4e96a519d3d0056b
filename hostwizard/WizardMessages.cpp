/*
 * Shows the wizard's messages under one application name, whether the text is given directly or
 * found by its string id. It also reads and writes the upload chunk size kept in the settings.
 */
#include "hostwizard/WizardMessages.h"

#include "hostwizard/IniSettings.h"
#include "hostwizard/WizardStrings.h"
#include "platform/ui/UserInterface.h"

#include <cstdlib>
#include <string>

namespace {

// Created at first use, so the name is ready even for a caller that runs during static
// initialization.
std::string& AppName() {
    static std::string name = "Publish Wizard";
    return name;
}

// The error text is formatted into a buffer of this many characters.
constexpr int kApplicationErrorLength = 520;

} // namespace

// The pointer leads into the stored name; do not keep it across a call of SetWizardAppName.
const char* GetWizardAppName() {
    return AppName().c_str();
}

void SetWizardAppName(const char* name) {
    AppName() = name ? name : "";
}

int ShowMessageBox(const char* text, UINT style, UINT helpContext) {
    return GetUserInterface().MessageBox(text ? text : "", GetWizardAppName(), style);
}

int ShowMessageBoxId(UINT stringId, UINT style, UINT helpContext) {
    return ShowMessageBox(GetWizardString(stringId), style, helpContext);
}

void ShowApplicationError(const char* operation, LONG code1, LONG code2, LONG code3, LONG code4) {
    CString text;
    text.Format(GetWizardString(WizardString::applicationError), GetWizardAppName(),
                operation ? operation : "", code1, code2, code3, code4);
    // Leaves room for a terminator: a text of 600 characters is cut to 519.
    if (text.GetLength() > kApplicationErrorLength - 1)
        text = text.Left(kApplicationErrorLength - 1);
    ShowMessageBox(text, MB_OK | MB_ICONERROR, kHelpAccountInformation);
}

int ShowAppMessageBox(void*, const char* text, UINT style) {
    return GetUserInterface().MessageBox(text ? text : "", GetWizardAppName(), style);
}

// A missing setting, a text that does not start with a number and "0" all read as 0 and give the
// default.
long GetUploadChunkSize(long defaultSize) {
    const long size = std::atol(GetIniSettings().GetString("Socket", "Upld File Chunk Size", ""));
    return size == 0 ? defaultSize : size;
}

void SetUploadChunkSize(long size) {
    CString text;
    text.Format("%ld", size);
    GetIniSettings().WriteString("Socket", "Upld File Chunk Size", text);
}

void ShowAccountInformationError() {
    ShowMessageBoxId(WizardString::accountInformation, MB_OK | MB_ICONERROR,
                     kHelpAccountInformation);
}
