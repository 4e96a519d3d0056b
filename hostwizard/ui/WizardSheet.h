// The wizard library's windows: the sheet base with its own buttons, the
// page base every page derives from, the status pane with its Stop button
// and busy animation, and the account wizard that builds the page list of
// a mode over the data model and serves the pages.
//
// Names that differ from the page Parts' own: the page virtuals here are
// GetSideBitmapCtrlId, GetAltSideBitmapId, GetSideBitmapId, OnCopyData,
// OnFinishButton and GetHelpPageName (the core calls the same slots
// GetSideControlId, GetFreeSideImage, GetSideImage, HandleCopyData,
// OnFinishAction and GetHelpTopic); registered window messages are wx
// events of the same names.
#pragma once

#include "hostwizard/PellamData.h"
#include "hostwizard/SendraExports.h"
#include "hostwizard/WizardCall.h"
#include "hostwizard/WizardProgress.h"
#include "hostwizard/WizardSheetRules.h"

#include <wx/animate.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <array>
#include <memory>
#include <vector>

class CAcctWizard;
class CAnimatedLink;
class wxButton;

wxDECLARE_EVENT(QEL_FOCUS_PAGE_CTRL, wxCommandEvent);
wxDECLARE_EVENT(QEL_FOCUS_NEXT_BTN, wxCommandEvent);
wxDECLARE_EVENT(QEL_FOCUS_BACK_BTN, wxCommandEvent);
wxDECLARE_EVENT(QEL_FOCUS_FINISH_BTN, wxCommandEvent);
wxDECLARE_EVENT(QEL_GETWEBPOSTSTATUS, wxCommandEvent);
wxDECLARE_EVENT(QEL_STATUS_MSG, wxCommandEvent);
// Asks the send page to start (or resume) sending the site.
wxDECLARE_EVENT(QEL_SEND_DATA, wxCommandEvent);

// Control ids of the sheet.
namespace WizardControl {
inline constexpr int back = 12323;
inline constexpr int next = 12324;
inline constexpr int finish = 12325;
inline constexpr int cancel = 2;
inline constexpr int help = 106;
inline constexpr int options = 102;
inline constexpr int supportLink = 1001;
inline constexpr int viewSiteNow = 1200;
inline constexpr int moreInfo = 1208;
inline constexpr int statusPane = 17188;
inline constexpr int stop = 101;
inline constexpr int separator = 12326;
inline constexpr int sidePicture = 1116;
} // namespace WizardControl

// Picture ids of the band picture.
inline constexpr int kSideImageLow = 256;
inline constexpr int kSideImageHigh = 354;
inline constexpr int kSideImageFree = 353;
inline constexpr int kSideImageSubIdLimit = 5000;
// The band picture by id; an invalid image for an id the library lacks.
wxImage LoadWizardPicture(int id);
// The busy animation (the library's animation 101).
wxAnimation MakeBusyAnimation();

class CStatusPane : public wxPanel {
public:
    // Three parts: the text, the Stop button and the busy animation; the
    // Stop button and the animation start hidden.
    BOOL Create(wxWindow* parent, const wxRect& rectangle, int id);
    void SetText(const char* text);
    wxString GetText() const;
    void ShowStop(bool show);
    void ShowAnimation(bool play);
    bool IsStopShown() const;
    bool IsAnimationShown() const;
    wxButton* StopButton() const { return m_stop; }

private:
    void OnStop(wxCommandEvent& event);

    wxStaticText* m_text = nullptr;
    wxButton* m_stop = nullptr;
    wxAnimationCtrl* m_animation = nullptr;
};

class CWizardPage : public wxPanel {
public:
    CWizardPage(int dialogId, int captionId);
    ~CWizardPage() override = default;

    // Creates the page's window in the sheet: the band picture at its left
    // edge, then the page's own controls (CreateControls).
    bool CreatePage(CAcctWizard* sheet);

    // ---- the page base's own slots
    virtual int GetSideBitmapCtrlId() { return WizardControl::sidePicture; }
    virtual int GetAltSideBitmapId() { return kSideImageFree; }
    virtual int GetSideBitmapId(WORD applicationSubId) {
        return applicationSubId < kSideImageSubIdLimit ? kSideImageLow : kSideImageHigh;
    }
    virtual BOOL OnCopyData(WPARAM, LPARAM) { return TRUE; }
    virtual BOOL OnFinishButton() { return TRUE; }
    virtual BOOL GetHelpPageName(CString& name) = 0;

    // ---- the property page's
    virtual bool OnSetActive() = 0;
    // 0 moves one page in list order, -1 stays.
    virtual int OnWizardNext() { return 0; }
    virtual int OnWizardBack() { return 0; }
    virtual void OnCancel() {}

    void SetSideBitmap(int imageId, bool resize);
    void SetControlFont(int controlId);
    void EnableControl(int controlId);
    void DisableControl(int controlId);
    void HideControl(int controlId);
    void SetFocusControl(int controlId) { m_focusControl = controlId; }
    int GetDialogId() const { return m_dialogId; }
    CAcctWizard* GetSheet() const { return m_sheet; }
    // The picture id the band shows now (0 for none).
    int GetShownSideImage() const { return m_sideImage; }

protected:
    virtual void CreateControls() {}

private:
    void OnFocusPageCtrl(wxCommandEvent& event);

    int m_dialogId;
    int m_captionId;
    CAcctWizard* m_sheet = nullptr;
    wxStaticBitmap* m_sidePicture = nullptr;
    int m_sideImage = 0;
    int m_focusControl = 0;
};

// The page a role gets until its own page is built: it shows the role's
// name and asks for Back, Next, Cancel and Help (the last page of a list
// for Back, Finish, Cancel and Help).
class CPlaceholderPage : public CWizardPage {
public:
    CPlaceholderPage(PageRole role, bool last);
    BOOL GetHelpPageName(CString& name) override;
    bool OnSetActive() override;
    PageRole GetRole() const { return m_role; }

protected:
    void CreateControls() override;

private:
    PageRole m_role;
    bool m_last;
};

class CWizardSheet : public wxDialog {
public:
    CWizardSheet();
    ~CWizardSheet() override;

    // Creates the window with the sheet's small font; FALSE (after the
    // application error) when the font cannot be had.
    BOOL CreateSheet(wxWindow* parent, const wxString& caption);
    // The standard buttons' texts and the sheet's own Help button.
    void SetupButtons();
    wxButton* Button(int id) const;
    bool IsCreated() const { return m_created; }
    wxPanel* GetPageArea() const { return m_pageArea; }

protected:
    wxPanel* m_pageArea = nullptr;
    std::array<wxButton*, 5> m_standard{};
    wxFont m_smallFont;
    bool m_created = false;
};

class CAcctWizard : public CWizardSheet, public IWizardHost {
public:
    static constexpr int kMaximumPages = 13;

    CAcctWizard(wxWindow* parent, const char* siteFolder, int mode, SendraInstance instance,
                const char* serialText, int extraValue);
    ~CAcctWizard() override;

    int DoModal();
    BOOL BuildPages(BOOL saveFirst, int type, BOOL keepOperationPage);
    BOOL BuildOperationPage();
    void SetButtons(int showMask, int enableMask, BOOL exitText);
    void ShowFinishOnly();
    void DisableButtonsShowStop();
    void HideStopButton();
    void StartBusyAnimation();
    void StopBusyAnimation();
    void SetStatusTextId(UINT stringId);
    BOOL VerifyAccountPassword(BOOL showMessages);
    BOOL CheckAccountPassword(const char* accountName, const char* password);
    CString GetFinalMessage();
    CString GetDomainMessage();
    CString MakeHelpUrl(const char* topic);
    void SetActivePage(int index);
    void GoBack();
    void GoNext();
    int GetActiveIndex() const { return m_active; }
    int GetPageCount() const { return int(m_pages.size()); }
    CWizardPage* GetPage(int index) const;
    int GetRoleIndex(PageRole role) const { return m_roleIndex[size_t(role)]; }
    // The button masks last given.
    int GetShowMask() const { return m_showMask; }
    int GetEnableMask() const { return m_enableMask; }
    bool IsBusy() const { return m_busy; }
    CStatusPane* GetStatusPane() const { return m_statusPane; }
    CPellamData* GetData() const { return m_data.get(); }
    const wxFont& GetHeadingFont() const { return m_headingFont; }
    // The text the host program started the wizard with.
    const CString& GetSerialText() const { return m_serialText; }
    // The site folder the next page list's data model starts with.
    void SetLocalSiteFolder(const char* folder) { m_siteFolder = folder ? folder : ""; }

    // ---- IWizardHost
    void BeginBusy() override;
    void EndBusy(BOOL restoreButtons) override;
    void SetStatusText(const char* text) override;
    CString MakeNavUrl(const char* topic) override;
    BOOL IsAccountCreated() const override;
    void FocusCustomerField(int field) override;
    void ShowCommunicationMessage(const char* text) override;
    void GoToPage(PageRole role) override;
    void EndWizard(int code) override;
    void PostSendData(BOOL resume) override;
    void SetRootPublishing(BOOL root) override;
    BOOL IsRootPublishing() const override;
    void ShowConfigurationMessage(const char* text, const char* address, const char* addressCaption,
                                  BOOL error) override;

    // The help page of the active page, in the browser.
    void OpenActivePageHelp();

    // ---- what the Stop button, Escape and the close box do while busy
    void RequestStop();

    // ---- what the exports set before the run
    BOOL m_rootDirectory = TRUE;
    // Whether this run has made the root choice (the sign-in to a stored
    // account makes it).
    BOOL m_rootChoiceMade = FALSE;
    // Whether the send page's next SEND_DATA resumes an interrupted upload.
    BOOL m_resumeUpload = FALSE;
    BOOL m_deltasGiven = FALSE;
    BOOL m_deltasOnly = FALSE;
    BOOL m_callerAccount = FALSE;
    BOOL m_passwordGiven = FALSE;
    CString m_password;
    BOOL m_accountGiven = FALSE;
    CString m_accountName;
    BOOL m_accountLoaded = FALSE;
    BOOL m_freeAccount = FALSE;
    BOOL m_accountsChanged = FALSE;
    BOOL m_stopRequested = FALSE;
    BOOL m_closeBlocked = FALSE;
    BOOL m_postingDone = FALSE;
    // How the run ended, for the export's result.
    WizardRunEnd RunEnd() const;
    // Whether the caller's account failed its check because the password
    // did not match (the export answers 7 then).
    bool PasswordMismatched() const { return m_passwordMismatched; }

private:
    void MakeDataModel();
    void LayoutOnce();
    void PlaceButtons();
    void AddPage(PageRole role, std::unique_ptr<CWizardPage> page);
    void ClearPages(bool keepOperationPage);
    void EndSheet(int code);
    int SignInStoredFreeAccount();
    PublisherAddressParts AddressParts();
    void WipePassword();

    void OnBack(wxCommandEvent& event);
    void OnNext(wxCommandEvent& event);
    void OnFinish(wxCommandEvent& event);
    void OnCancelButton(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnOptions(wxCommandEvent& event);
    void OnMoreInfo(wxCommandEvent& event);
    void OnViewSiteNow(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnFocusNext(wxCommandEvent& event);
    void OnFocusBack(wxCommandEvent& event);
    void OnStatusMessage(wxCommandEvent& event);
    void OnWebPostStatus(wxCommandEvent& event);
    void Cancel();
    void Finish();
    bool SendPageWorking();

    std::unique_ptr<CPellamData> m_data;
    CString m_siteFolder;
    int m_mode;
    SendraInstance m_instance;
    CString m_serialText;
    int m_extraValue;
    wxWindow* m_owner;
    wxFont m_headingFont;
    std::array<int, kPageRoleCount> m_roleIndex{};
    std::vector<std::unique_ptr<CWizardPage>> m_pages;
    int m_active = -1;
    bool m_layoutDone = false;
    int m_showMask = 0;
    int m_enableMask = 0;
    bool m_busy = false;
    int m_endCode = 0;
    int m_lastChoice = 0;
    bool m_passwordMismatched = false;
    wxButton* m_options = nullptr;
    wxButton* m_moreInfo = nullptr;
    wxButton* m_viewSiteNow = nullptr;
    CAnimatedLink* m_supportLink = nullptr;
    CStatusPane* m_statusPane = nullptr;
};

// The running wizard, null while none runs.
CAcctWizard* GetCurrentWizard();
// Gives a window the wizard's application name as its text.
void SetAppNameText(wxWindow* window);
// One step of the event loop while a conversation waits (guarded against
// running inside itself).
void PumpOneMessage();
