// The "Publisher" sheet: the Profile page over the sheet's rules
// (app/editors/publisher/PublisherSheetCore.h). The page only moves values
// between its controls and the rules; OK reads "Publish".
#pragma once

#include "app/editors/publisher/FtpPageCore.h"
#include "app/editors/publisher/HostingPageCore.h"
#include "app/editors/publisher/PublisherSheetCore.h"

#include <wx/panel.h>
#include <wx/propdlg.h>

#include <vector>

class CEditEx;
class CPublisherSheet;
class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxStaticBox;
class wxTextCtrl;

// Control ids of the Profile page.
inline constexpr int kProfileFtpRadioId = 1724;
inline constexpr int kProfileDiskRadioId = 1723;
inline constexpr int kProfileHostingRadioId = 1725;
inline constexpr int kProfileFormatGroupId = 2465;
inline constexpr int kProfileHtmlRadioId = 2028;
inline constexpr int kProfileSvgRadioId = 2297;
inline constexpr int kProfileFolderEditId = 1548;
inline constexpr int kProfileBrowseId = 1225;
inline constexpr int kProfileGatherId = 1511;
inline constexpr int kProfileSubFoldersId = 2142;
inline constexpr int kProfileNameGroupId = 2553;
inline constexpr int kProfileListId = 1665;
inline constexpr int kProfileInformationId = 1713;

class CProfilePage : public wxPanel {
public:
    CProfilePage(wxWindow* parent, CPublisherSheet& sheet);

    // The controls show the rules' values (the fill of the folder edit
    // runs no folder check).
    void RefreshProfilePage();
    void UpdateProfileControls();
    // The hosting page's reload after an account operation.
    void ReloadProfilePage();
    // A folder edit whose text the user changed without leaving it.
    void CommitFolderEdit();
    wxWindow* Control(int id) const { return FindWindow(id); }

private:
    void OnDestination(int radio);
    void OnFormat(int format);
    void OnBrowse();
    void OnSubFolders();
    void OnProfileSelected();
    void ShowFolder(const CString& folder);

    CPublisherSheet& m_sheet;
    wxRadioButton* m_ftp = nullptr;
    wxRadioButton* m_disk = nullptr;
    wxRadioButton* m_hosting = nullptr;
    wxRadioButton* m_html = nullptr;
    wxRadioButton* m_svg = nullptr;
    wxTextCtrl* m_folder = nullptr;
    wxCheckBox* m_gather = nullptr;
    wxStaticBox* m_nameGroup = nullptr;
    wxChoice* m_profiles = nullptr;
    CEditEx* m_information = nullptr;
    bool m_filling = false;
};

// Control ids of the FTP/FTPS page.
inline constexpr int kFtpFolderEditId = 1724;
inline constexpr int kFtpBrowseId = 1766;
inline constexpr int kFtpHostEditId = 1663;
inline constexpr int kFtpUserEditId = 1662;
inline constexpr int kFtpPasswordEditId = 1664;
inline constexpr int kFtpAnonymousId = 1704;
inline constexpr int kFtpSavePasswordId = 1705;
inline constexpr int kFtpConnectionTypeId = 2162;
inline constexpr int kFtpShowAdvancedId = 1708;
inline constexpr int kFtpPortEditId = 1706;
inline constexpr int kFtpRetryEditId = 1707;
inline constexpr int kFtpConnectionModeId = 2163;
inline constexpr int kFtpTimeoutEditId = 1709;
inline constexpr int kFtpCwdMethodId = 2164;
inline constexpr int kFtpSiteAddressId = 1725;
inline constexpr int kFtpInformationId = 1713;

class CFtpPage : public wxPanel {
public:
    CFtpPage(wxWindow* parent, CPublisherSheet& sheet);

    // The page's activation: the controls reloaded from the profile and the
    // sheet, enabled as the profile allows, and the FTP tab's tip.
    void Activate();
    // The host edit's text as it is kept, told to the user when changed.
    void CommitHost();
    wxWindow* Control(int id) const { return FindWindow(id); }

private:
    void Fill(const FtpPageValues& values);
    void ShowAdvanced(bool on, bool scroll);
    void OnHost();
    void OnBrowse();

    CPublisherSheet& m_sheet;
    CFtpPageCore m_core;
    wxTextCtrl* m_folder = nullptr;
    wxTextCtrl* m_host = nullptr;
    wxTextCtrl* m_user = nullptr;
    wxTextCtrl* m_password = nullptr;
    wxCheckBox* m_anonymous = nullptr;
    wxCheckBox* m_savePassword = nullptr;
    wxChoice* m_connectionType = nullptr;
    wxCheckBox* m_showAdvanced = nullptr;
    wxTextCtrl* m_port = nullptr;
    wxTextCtrl* m_retry = nullptr;
    wxChoice* m_connectionMode = nullptr;
    wxTextCtrl* m_timeout = nullptr;
    wxChoice* m_cwdMethod = nullptr;
    wxTextCtrl* m_siteAddress = nullptr;
    std::vector<wxWindow*> m_advanced;
    CEditEx* m_information = nullptr;
    bool m_filling = false;
    bool m_advancedShown = false;
};

// Control ids of the Zivir Hosting page.
inline constexpr int kHostingActivateFreeId = 2150;
inline constexpr int kHostingUpdateAccountId = 2143;
inline constexpr int kHostingViewSiteId = 2148;
inline constexpr int kHostingCloseAccountId = 2144;
inline constexpr int kHostingCreatePaidId = 2142;
inline constexpr int kHostingSpecialOffersId = 2146;
inline constexpr int kHostingInformationId = 2552;
inline constexpr int kHostingTryFreeSiteId = 2145;
inline constexpr int kHostingAdministrationId = 2147;
inline constexpr int kHostingReportsId = 2149;
inline constexpr int kHostingSendChangedId = 1974;

class CHostingPage : public wxPanel {
public:
    CHostingPage(wxWindow* parent, CPublisherSheet& sheet);

    // The page's activation: the bridge's owner, the lead text, the buttons.
    void Activate();
    void UpdateHostingButtons();
    wxWindow* Control(int id) const { return FindWindow(id); }
    CHostingPageCore& Core() { return m_core; }

private:
    void OnButton(int id);
    // After an account operation: both pages show the new current profile.
    void Reload();
    void PressPublish();

    CPublisherSheet& m_sheet;
    CHostingPageCore m_core;
    CEditEx* m_information = nullptr;
    wxCheckBox* m_sendChanged = nullptr;
};

class CPublisherSheet : public wxPropertySheetDialog {
public:
    CPublisherSheet(wxWindow* parent, CQELDoc& document, PublisherSheetHosting hosting);
    // The pages go first: a focus event on the way out still finds the rules.
    ~CPublisherSheet() override;

    CPublisherSheetCore& Core() { return m_core; }
    CProfilePage* ProfilePage() const { return m_profilePage; }
    CFtpPage* FtpPage() const { return m_ftpPage; }
    // Null without the hosting wizard library.
    CHostingPage* HostingPage() const { return m_hostingPage; }
    // Button 2's text and the title follow the rules.
    void UpdateButtons();
    void UpdateTitle();
    // Apply (and OK) as the Profile page applies.
    void Apply();

private:
    void OnButton(wxCommandEvent& event);

    CPublisherSheetCore m_core;
    CProfilePage* m_profilePage = nullptr;
    CFtpPage* m_ftpPage = nullptr;
    CHostingPage* m_hostingPage = nullptr;
};
