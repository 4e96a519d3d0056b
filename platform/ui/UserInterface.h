// What core code may ask of a user: a message box, a file or folder choice,
// the wait cursor, the keyboard's modifier state and a chance for the user
// interface to breathe during long work. The GUI installs its own
// implementation; unattended runs use the console one and tests a scripted one.
// The threads that write the pages of a publish run ask too (a picture that
// cannot be written, a folder to make): an implementation bound to one thread
// passes such a call to it and waits for the answer.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Collections.h"
#include "platform/base/WinTypes.h"

#include <cstdint>
#include <vector>

// Message box buttons, icons and default-button bits.
inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_OKCANCEL = 0x1;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
inline constexpr UINT MB_YESNOCANCEL = 0x3;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr UINT MB_RETRYCANCEL = 0x5;
inline constexpr UINT MB_TYPEMASK = 0xF;
inline constexpr UINT MB_ICONHAND = 0x10;
inline constexpr UINT MB_ICONSTOP = 0x10;
inline constexpr UINT MB_ICONERROR = 0x10;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONEXCLAMATION = 0x30;
inline constexpr UINT MB_ICONWARNING = 0x30;
inline constexpr UINT MB_ICONINFORMATION = 0x40;
inline constexpr UINT MB_ICONASTERISK = 0x40;
inline constexpr UINT MB_ICONMASK = 0xF0;
inline constexpr UINT MB_DEFBUTTON1 = 0x000;
inline constexpr UINT MB_DEFBUTTON2 = 0x100;
inline constexpr UINT MB_DEFBUTTON3 = 0x200;
inline constexpr UINT MB_DEFMASK = 0xF00;

// Message box answers.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Virtual keys whose state core code asks for.
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;

// The answer a box gives when nobody chooses: its default button.
int DefaultMessageBoxAnswer(UINT type);

// File dialog flags that change what a dialog allows.
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
inline constexpr DWORD OFN_HIDEREADONLY = 0x4;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x8;
inline constexpr DWORD OFN_ALLOWMULTISELECT = 0x200;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;
inline constexpr DWORD OFN_NOREADONLYRETURN = 0x8000;
inline constexpr DWORD OFN_EXPLORER = 0x80000;
inline constexpr DWORD OFN_ENABLESIZING = 0x800000;

// What a save dialog asks before it hands back a file that exists, when its
// request holds OFN_OVERWRITEPROMPT (the file's path for %s). No leaves the
// user in the dialog to choose again.
inline constexpr const char* kReplaceFileQuestion =
    "%s already exists.\nDo you want to replace it?";

// What a file dialog shows beside its list of files.
enum class FilePreview { None, Image, Project };

// A picture a dialog shows, such as the image a save dialog is about to
// write: rows top-down, each pixel 0xAARRGGBB.
struct DialogPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    // The alpha bytes count (a picture with an alpha channel or a
    // transparent colour); otherwise the picture is opaque.
    BOOL transparent = FALSE;
    bool HasPixels() const {
        return width > 0 && height > 0 && pixels.size() == size_t(width) * size_t(height);
    }
};

// One file dialog: filter in the "Text (*.txt)|*.txt|All (*.*)|*.*||" form.
struct FileDialogRequest {
    BOOL open = TRUE;
    CString title;
    CString filter;
    CString defaultExtension;
    CString initialFolder;
    CString fileName; // suggested name in, chosen path out
    BOOL multiSelect = FALSE;
    CStringArray fileNames; // chosen paths when multiSelect
    DWORD flags = 0;
    FilePreview preview = FilePreview::None;
    // The image dialog's "Enable Preview" box (in and out).
    BOOL previewOn = TRUE;
    // An image save dialog shows this picture instead of the selected file.
    DialogPicture savePicture;
    // The project save dialog's choice of how attached files are referenced:
    // -1 offers none, 0 relative paths, 1 absolute paths (in and out).
    int pathChoice = -1;
};

class CUserInterface {
public:
    virtual ~CUserInterface() = default;
    virtual int MessageBox(const char* text, const char* caption, UINT type) = 0;
    // FALSE when the user cancels.
    virtual BOOL ChooseFile(FileDialogRequest& request) = 0;
    virtual BOOL ChooseFolder(const char* title, CString& folder) = 0;
    // A secret typed without echo (a login password); FALSE when the user
    // cancels. `password` is left alone then.
    virtual BOOL AskPassword(const char* caption, const char* prompt, CString& password) = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    virtual BOOL IsKeyDown(int virtualKey) = 0;
    // Lets queued user-interface events run during long work on this thread.
    virtual void PumpMessages() = 0;
};

// Logs each question to standard error and answers with the default button;
// pickers and password questions cancel and no key is down. For unattended
// runs.
class CConsoleUserInterface : public CUserInterface {
public:
    int MessageBox(const char* text, const char* caption, UINT type) override;
    BOOL ChooseFile(FileDialogRequest&) override { return FALSE; }
    BOOL ChooseFolder(const char*, CString&) override { return FALSE; }
    BOOL AskPassword(const char*, const char*, CString&) override { return FALSE; }
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    BOOL IsKeyDown(int) override { return FALSE; }
    void PumpMessages() override {}
};

// The installed interface: the console one until another is set.
CUserInterface& GetUserInterface();
// Installs an interface (null restores the console one); returns the previous.
CUserInterface* SetUserInterface(CUserInterface* userInterface);

// The caption of the program's message boxes.
const char* AfxGetAppName();
void AfxSetAppName(const char* name);

int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpContext = 0);
// Text from the string table; an unknown id shows an empty box.
int AfxMessageBox(UINT stringId, UINT type = MB_OK, UINT helpContext = UINT(-1));
// The high bit is set while the key is down.
SHORT GetKeyState(int virtualKey);

class CWaitCursor {
public:
    CWaitCursor() { GetUserInterface().BeginWaitCursor(); }
    ~CWaitCursor() { GetUserInterface().EndWaitCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore() { GetUserInterface().BeginWaitCursor(); }
};
