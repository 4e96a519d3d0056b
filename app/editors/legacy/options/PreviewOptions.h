// The workspace Preview options, without a window: the folder that takes
// the preview's temporary files (always with a trailing separator, and
// whether it is the default folder), the two preview switches, where the
// program picker starts, and the browser table edited in place through a
// working copy of the entry shown. Apply saves the folder, the switches
// and the browser list and makes the entry shown the current browser;
// Cancel reads the list back from its file.
#pragma once

#include "app/PreviewBrowsers.h"
#include "platform/base/CString.h"

#include <functional>

inline constexpr int kPreviewPage = 4760;
inline constexpr int kPreviewFolderBox = 2608;
inline constexpr int kPreviewChooseFolder = 2609;
inline constexpr int kPreviewResetFolder = 2142;
inline constexpr int kPreviewViewFiles = 2163;
inline constexpr int kPreviewDeleteFiles = 2164;
inline constexpr int kPreviewFolderGroup = 2462;
inline constexpr int kPreviewBrowserCombo = 2184;
inline constexpr int kPreviewAddBrowser = 1975;
inline constexpr int kPreviewRemoveBrowser = 2651;
inline constexpr int kPreviewEditBrowser = 2653;
inline constexpr int kPreviewRestoreList = 2143;
inline constexpr int kPreviewProgramBox = 2161;
inline constexpr int kPreviewChooseProgram = 2610;
inline constexpr int kPreviewParametersBox = 2652;
inline constexpr int kPreviewFolderFieldBox = 2166;
inline constexpr int kPreviewVerbBox = 2162;
inline constexpr int kPreviewShowBox = 2165;
inline constexpr int kPreviewMaskBox = 2167;
inline constexpr int kPreviewDefinitionGroup = 2463;
inline constexpr int kPreviewOperaSwitch = 2650;
inline constexpr int kPreviewInternetZone = 2660;

inline constexpr const char* kPreviewSettingsSection = "Settings";
inline constexpr const char* kOperaStandAloneValue = "OperaStandAlone";
inline constexpr const char* kInternetZoneValue = "PrevForceInetZone";
inline constexpr const char* kLastProgramPathValue = "LastPrevLsitEXE";
// Where the browsers' programs are installed here.
inline constexpr const char* kDefaultProgramPath = "/usr/bin/";

inline constexpr const char* kChoosePreviewFolderTitle =
    "Choose a Folder for your temporary Preview files";
inline constexpr const char* kDefaultBrowserNotRemoved = "The default browser cannot be removed.";

class CPreviewOptions {
public:
    // The settings and the current browser read; unmodified.
    void Initialise();
    bool IsInitialised() const { return m_initialised; }
    bool IsModified() const { return m_modified; }
    void SetModified() { m_modified = true; }

    // After every exchange: the trailing separator and the default flag.
    void CheckFolder();
    bool IsDefaultFolder() const { return m_isDefault; }
    // A folder the picker or the box gave; modified when it differs.
    void TakeFolder(const char* folder);
    void ResetFolder();

    // The entry shown: the one shown before is written back first.
    void SelectBrowser(const CPreviewBrowser& record);
    // 0 .. 19; past the list's end its last entry, entry 0 for an empty one.
    void SelectBrowserByIndex(int index);
    const CPreviewBrowser& Working() const { return m_working; }
    CPreviewBrowser& Working() { return m_working; }
    // The default browser's definition is not edited.
    static bool IsEditable(int index) { return index != 0; }

    // The combo's text as the shown entry's name; true when it renamed.
    bool RenameBrowser(const char* text);
    // A new entry appended and shown; false when the table is full.
    bool AddBrowser();
    enum class Removal { kDefaultKept, kNothing, kRemoved };
    Removal RemoveBrowser();
    void RestoreDefaultList();
    // The program the picker gave becomes the shown entry's.
    void TakeProgram(const char* path);

    // False, saving nothing, when the folder neither exists nor can be
    // made (`ensureFolder` asks the user and answers whether it exists).
    bool Apply(const std::function<bool(const CString&)>& ensureFolder);
    void Cancel();

    CString m_folder;
    int m_operaStandAlone = 0;
    int m_internetZone = 0;
    CString m_lastProgramPath;

private:
    void WriteBack();

    CPreviewBrowser m_working;
    bool m_isDefault = false;
    bool m_initialised = false;
    bool m_modified = false;
};
