// The publisher sheet's rules without its window: the current profile, the
// working copies the sheet keeps (export flags, profile flags, destination,
// port and retry) and what the Profile page shows and changes. Most edits go
// into the current profile at once; ApplySettings writes the working copies
// back, saves the profile file and hands the profile to the document. The
// sheet's button 2 reads "Cancel" after an edit and "Close" after a load or
// an apply; Cancel undoes nothing that went into the profile. The page range
// is the whole project.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <functional>
#include <vector>

class CQELDoc;
class CQELExportProfiles;

// The Profile page's destination radios, by position.
inline constexpr int kDestinationRadioFtp = 0;
inline constexpr int kDestinationRadioDisk = 1;
inline constexpr int kDestinationRadioHosting = 2;
// The format radios.
inline constexpr int kFormatRadioHtml = 0;
inline constexpr int kFormatRadioSvg = 1;

inline constexpr const char* kPublisherTitle = "Publisher";
inline constexpr const char* kChooseFolderTitle = "Choose a folder to publish your project to";
// The folder picker's flags on the Profile page.
inline constexpr UINT kChooseFolderFlags = 0x407D;

// The Profile page's information text.
extern const char* const kProfilePageInformation;

// What the sheet asks of the world around it: whether the hosting wizard
// library can be used (asked once, as the sheet is built) and how many
// hosting accounts it keeps.
struct PublisherSheetHosting {
    bool available = false;
    std::function<int()> accountCount;
};

struct ProfileListEntry {
    CString text;
    // The profile's slot in the table.
    int itemData = 0;
};

class CPublisherSheetCore {
public:
    CPublisherSheetCore(CQELDoc& document, PublisherSheetHosting hosting);
    // Clears the document's publisher-open flag.
    ~CPublisherSheetCore();
    CPublisherSheetCore(const CPublisherSheetCore&) = delete;
    CPublisherSheetCore& operator=(const CPublisherSheetCore&) = delete;

    // The sheet's initialisation: the document's publisher-open flag, a
    // second profile when the table has only one, the document's profile
    // (the last one when its index lies outside the table), the settings
    // loaded and the Profile page's gather bits normalised.
    void Open();

    void LoadSettings();
    void ApplySettings();
    // "Publisher" and the target's description.
    CString Title() const;
    // Whether `newFolder` may become the profile's local folder; asks when
    // it would mix the files of a hosting account with others.
    bool ConfirmLocalDirChange(const char* newFolder, const char* currentFolder) const;

    CQELExportProfiles* Profile() const { return m_profile; }
    // The profile in slot `index` becomes current (the last one outside the
    // table); the caller reloads the settings.
    void SetCurrentProfile(int index);
    CQELDoc& Document() const { return m_document; }
    bool HostingAvailable() const { return m_hosting.available; }
    DWORD ExportFlags() const { return m_exportFlags; }
    DWORD ProfileFlags() const { return m_profileFlags; }
    int Destination() const { return m_destination; }
    bool IsRemoteDestination() const { return m_destination == 2 || m_destination == 4; }
    int Port() const { return m_port; }
    void SetPort(int port) { m_port = port; }
    int Retry() const { return m_retry; }
    void SetRetry(int retry) { m_retry = retry; }
    // The FTP/FTPS page's anonymous and save-password choices with their
    // bits in the working profile flags.
    bool AnonymousLogin() const { return m_anonymousLogin != 0; }
    void SetAnonymousLogin(bool on);
    bool SavePassword() const { return m_savePassword != 0; }
    void SetSavePassword(bool on);
    // Sets or clears `bits` of the working profile flags.
    void SetProfileFlagBits(DWORD bits, bool on);
    int FirstPage() const { return m_firstPage; }
    int LastPage() const { return m_lastPage; }

    // ---- button 2 ----
    // True while button 2 reads "Cancel".
    bool CancelText() const { return m_cancelText; }
    // An edit of a page: button 2 reads "Cancel", the page is modified.
    void MarkEdited();
    bool IsModified() const { return m_modified; }

    // ---- the Profile page ----
    // SetDestination: the working copy and the profile's own value.
    void SetDestination(int destination);
    // The destination radios' answer to `destination`.
    int DestinationRadio() const;
    // A click on a destination radio (kDestinationRadio*).
    void ChooseDestinationRadio(int radio);
    // 0 HTML or 1 SVG; any other value does nothing. The document's output
    // mode changes at once.
    void SetPublishFormat(int format);
    int FormatRadio() const;
    bool Gather() const { return m_gather; }
    void ToggleGather();
    CString LocalFolder() const;
    // A folder typed or picked: accepted (and the edit shows it) when
    // ConfirmLocalDirChange agrees; either way the profile's folder is what
    // the page shows afterwards, which the call returns.
    CString ChangeLocalFolder(const char* newFolder);
    // Profile 1 and the hosting profiles by their display names, in the
    // order of the sorted list.
    std::vector<ProfileListEntry> ProfileList() const;
    // The entry of the current profile in ProfileList(); -1 for none.
    int SelectedEntry() const;
    // The selection's remembered item data.
    int SelectedItemData() const { return m_selectedItemData; }
    // The profile list's choice: the old profile applied, the chosen one
    // loaded (the last profile for an index outside the table).
    void SelectProfile(int itemData);
    // The Zivir Hosting radio is enabled for hosting profiles only.
    bool HostingRadioEnabled() const;
    // The profile list and its group: always without hosting; with it only
    // while an account is stored.
    bool ProfileListShown() const;
    // The sub-folder dialog ended with OK.
    void SubFoldersChanged() { MarkEdited(); }

private:
    int SelectCurrentProfile() const;

    CQELDoc& m_document;
    PublisherSheetHosting m_hosting;
    CQELExportProfiles* m_profile = nullptr;
    DWORD m_exportFlags = 0;
    DWORD m_profileFlags = 0;
    int m_destination = 1;
    int m_anonymousLogin = 0;
    int m_savePassword = 0;
    int m_firstPage = 0;
    int m_lastPage = 0;
    int m_port = 21;
    int m_retry = 1;
    bool m_gather = true;
    bool m_cancelText = false;
    bool m_modified = false;
    mutable int m_selectedItemData = 0;
};
