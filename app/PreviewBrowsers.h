// The browsers the preview can start: a table of at most 20 records, the
// browser currently chosen, the list file brwslist.ini that keeps the table
// between runs, the discovery that fills it from the browsers installed here
// (record 0 the desktop's default browser, then Firefox and Opera on PATH,
// then the web browsers the desktop's application entries name), and the
// launch of the current browser on a preview file.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CPreviewBrowser {
public:
    static constexpr int kDefaultMask = 256;
    static constexpr int kDefaultShow = 1;

    // The working folder starts as the preview folder the settings hold now:
    // a record made before they are read starts with whatever is there then.
    CPreviewBrowser();
    ~CPreviewBrowser() = default;

    // A record of the list at `position`: the given name or "Browser%d", the
    // program, the quoted preview path as parameters, "[%PATH%]" as folder.
    void Set(int position, const char* browserName, const char* programPath);
    void Clear();
    bool IsEmpty() const { return name.IsEmpty(); }
    // Plain assignment copies everything but `index`; this copies it too
    // and returns it.
    int CopyWithIndex(const CPreviewBrowser& other);
    CPreviewBrowser& operator=(const CPreviewBrowser& other);
    CPreviewBrowser(const CPreviewBrowser& other) = default;

    int index = 0;
    CString name;
    CString Exe;
    CString Param;
    CString Verb;
    int Mask = kDefaultMask;
    int Show = kDefaultShow;
    CString Dir;
};

inline constexpr int kPreviewBrowserSlots = 20;
inline constexpr const char* kDefaultBrowserName = "Preview - default browser";

CPreviewBrowser& GetPreviewBrowser(int position);
CPreviewBrowser& GetCurrentPreviewBrowser();
int GetPreviewBrowserCount();
// Position of the first record named so (without regard to case), or -1.
int FindPreviewBrowser(const char* browserName);
// -1 appends. -1 when the table is full: nothing goes past its 20 records.
int InsertPreviewBrowser(int position);
// -1 removes the last record.
int RemovePreviewBrowser(int position);
// The record of that name (a new one when there is none) set to the program;
// with `keepName` an existing record keeps its own spelling. -1 when full.
int AddOrUpdatePreviewBrowser(const char* browserName, const char* programPath, bool keepName);
bool SetPreviewBrowser(int position, const CPreviewBrowser& record);
void SetCurrentPreviewBrowser(const CPreviewBrowser& record);
// Empties the table, as at program start.
void ResetPreviewBrowsers();

// "brwslist.ini" in the per-user program data folder.
CString GetBrowserListPath();
bool LoadBrowserList(bool rediscover);
// False, after a message box, when the folder cannot be made.
bool SaveBrowserList();
bool ReadBrowserEntry(const char* fileName, const char* section, CPreviewBrowser& record);
bool WriteBrowserEntry(const char* fileName, const char* section, const CPreviewBrowser& record);
// The list file's text values: one pair of enclosing quotes is stripped on
// reading, so a value that begins or ends with a quote (or a blank, which the
// reader would trim) is written inside double quotes and reads back as it was.
void GetPrivateProfileCString(const char* fileName, const char* section, const char* key,
                              CString& text);
BOOL WritePrivateProfileCString(const char* fileName, const char* section, const char* key,
                                const char* text);
BOOL WritePrivateProfileInt(const char* fileName, const char* section, const char* key, int value);

// Fills the table from this machine, in the fixed order.
void DiscoverPreviewBrowsers();

// Starts the browser on the preview file (8-bit path): record 0 through the
// desktop's opener, any other with its program, parameters and folder, the
// placeholders replaced and no shell. FALSE when nothing was started.
BOOL LaunchPreviewBrowser(const CPreviewBrowser& browser, const char* previewFile);
// The browser combo's dropped width, kept with the table.
int GetBrowserComboDropWidth();
void SetBrowserComboDropWidthValue(int width);
