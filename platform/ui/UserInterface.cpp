/*
 * Routes message boxes and key queries to whichever interface is installed, looked up anew at each
 * call. A null pointer stands for the console interface, which logs a box and answers at once with
 * its default button. Installed interfaces are not owned here, so each must outlive its
 * installation.
 */
#include "platform/ui/UserInterface.h"

#include "platform/base/CodePage.h"
#include "platform/base/StringTable.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

namespace {

CConsoleUserInterface& ConsoleInterface() {
    static CConsoleUserInterface console;
    return console;
}

std::atomic<CUserInterface*> g_userInterface{nullptr};

std::mutex& AppNameMutex() {
    static std::mutex mutex;
    return mutex;
}
std::string& AppName() {
    static std::string name = "Plenwick";
    return name;
}

// The answers of each box type, in button order.
constexpr int kButtons[][3] = {
    {IDOK, IDOK, IDOK},            // MB_OK
    {IDOK, IDCANCEL, IDCANCEL},    // MB_OKCANCEL
    {IDABORT, IDRETRY, IDIGNORE},  // MB_ABORTRETRYIGNORE
    {IDYES, IDNO, IDCANCEL},       // MB_YESNOCANCEL
    {IDYES, IDNO, IDNO},           // MB_YESNO
    {IDRETRY, IDCANCEL, IDCANCEL}, // MB_RETRYCANCEL
};

} // namespace

int DefaultMessageBoxAnswer(UINT type) {
    UINT buttons = type & MB_TYPEMASK;
    // Values 6 to 15 pass the mask but have no row; they count as a plain OK box.
    if (buttons >= std::size(kButtons))
        buttons = MB_OK;
    // For example, MB_YESNOCANCEL | MB_DEFBUTTON2 is 0x103: row 3, column 1, which answers IDNO.
    UINT defaultButton = (type & MB_DEFMASK) >> 8;
    if (defaultButton > 2)
        defaultButton = 0;
    // Shorter rows repeat their last button, so column 2 of a two-button box still gives an answer
    // that box has.
    return kButtons[buttons][defaultButton];
}

int CConsoleUserInterface::MessageBox(const char* text, const char* caption, UINT type) {
    int answer = DefaultMessageBoxAnswer(type);
    // Texts are in the program's code page; the terminal reads UTF-8.
    const std::string shownCaption = AnsiToUtf8(caption ? caption : "");
    const std::string shownText = AnsiToUtf8(text ? text : "");
    std::fprintf(stderr, "%s: %s\n", shownCaption.c_str(), shownText.c_str());
    return answer;
}

CUserInterface& GetUserInterface() {
    CUserInterface* installed = g_userInterface.load();
    return installed ? *installed : ConsoleInterface();
}

CUserInterface* SetUserInterface(CUserInterface* userInterface) {
    CUserInterface* previous = g_userInterface.exchange(userInterface);
    // Never null, so the caller can hand the result back later to restore what was there.
    return previous ? previous : &ConsoleInterface();
}

const char* AfxGetAppName() {
    std::lock_guard lock(AppNameMutex());
    return AppName().c_str();
}

void AfxSetAppName(const char* name) {
    std::lock_guard lock(AppNameMutex());
    AppName() = name ? name : "";
}

int AfxMessageBox(const char* text, UINT type, UINT) {
    return GetUserInterface().MessageBox(text, AfxGetAppName(), type);
}

int AfxMessageBox(UINT stringId, UINT type, UINT helpContext) {
    const char* text = StringTable::Find(stringId);
    return AfxMessageBox(text ? text : "", type, helpContext);
}

SHORT GetKeyState(int virtualKey) {
    // As a signed SHORT, 0x8000 is negative, so a test for below zero and a mask of the high bit
    // both work.
    return GetUserInterface().IsKeyDown(virtualKey) ? SHORT(0x8000) : SHORT(0);
}
