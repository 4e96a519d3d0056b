// The confirmations shown before a destructive or risky step, each with a
// "Don't tell me again" box whose value the caller stores: deleting an
// object or a page, the general warning box, and the warning before a
// project is published where another one was published last.
#pragma once

#include "document/DocumentWindows.h"

#include <wx/dialog.h>

#include <vector>

class CQELDoc;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxStaticText;

// Ids the dialogs' controls share.
inline constexpr int kIdWarnText = 2521;
inline constexpr int kIdDontTellAgain = 1974;
inline constexpr int kIdSecondCheck = 1975;
inline constexpr int kIdWarnChoices = 2162;

inline constexpr const char* kDeleteObjectText =
    "This operation will DELETE the selected object and all its unshared resources from your "
    "project.\n\nIf these resources (i.e. geometry and shading) are used only by this object, "
    "they too will be deleted.\n";
inline constexpr const char* kDeletePageText =
    "This operation will permanently delete the selected page.\n\nPlease press OK to confirm.";
inline constexpr const char* kDontTellAgainText = "Don't tell me again.";

// Ask before an object is deleted; ShowModal gives wxID_OK or wxID_CANCEL.
class CDeleteMsg : public wxDialog {
public:
    explicit CDeleteMsg(wxWindow* parent, const char* title = "Delete Object",
                        const char* text = kDeleteObjectText);
    int ShowModal() override;
    int m_check = 0; // "Don't tell me again.", shown and read back
private:
    wxCheckBox* m_box;
};

class CDeletePageMsg : public CDeleteMsg {
public:
    explicit CDeletePageMsg(wxWindow* parent)
        : CDeleteMsg(parent, "Delete Page", kDeletePageText) {}
};

// The general warning: a caption, a message, the check box (its text may be
// replaced), an optional second check box and an optional list of choices.
class CWarnAbout : public wxDialog {
public:
    explicit CWarnAbout(wxWindow* parent);
    int ShowModal() override;

    CString m_message;
    CString m_caption;
    CString m_checkText = kDontTellAgainText;
    CString m_secondCheckText;
    int m_checkValue = 0;
    int m_secondCheckValue = 0;
    bool m_showList = false;
    std::vector<CString> m_choices;
    int m_chosen = -1; // after OK: the chosen entry, -1 when none

private:
    void OnOK(wxCommandEvent& event);
    wxStaticText* m_text;
    wxCheckBox* m_check;
    wxCheckBox* m_secondCheck;
    wxChoice* m_list;
};

// The re-publishing warning: a summary, details behind "Show Details", a
// closing text and "Don't tell me again". The details open below the
// summary and push the rest of the dialog down by kDetailsHeight.
class CWarnRePublishingDialog : public wxDialog {
public:
    static constexpr int kIdSummary = 2684;
    static constexpr int kIdDetails = 2685;
    static constexpr int kIdClosing = 2686;
    static constexpr int kIdShowDetails = 1974;
    static constexpr int kIdDontTell = 2457;
    static constexpr int kDetailsHeight = 150;

    CWarnRePublishingDialog(wxWindow* parent, RePublishingWarning& warning);
    // Shows or hides the details as "Show Details" says.
    void ApplyLayout();

private:
    void OnOK(wxCommandEvent& event);
    RePublishingWarning& m_warning;
    wxStaticText* m_details;
    wxCheckBox* m_showDetails;
    wxCheckBox* m_dontTell;
    std::vector<wxWindow*> m_below; // what moves when the details open
    bool m_detailsShown = false;
};

// The document's dialogs as wx windows, for the frame to install.
class CWxDocumentDialogs : public CDocumentDialogs {
public:
    explicit CWxDocumentDialogs(wxWindow* parent) : m_parent(parent) {}
    // The document the editors edit in (the text editor's Save Object and
    // its tips).
    void SetDocument(CQELDoc* document) { m_document = document; }
    // The delete question with the document's text and "Don't tell me again.".
    int ConfirmDelete(const char* text, BOOL& dontTellAgain) override;
    int ShowTip(const char* text, BOOL& dontShowAgain) override;
    int ShowNewObjectTips(BOOL& dontShowAgain) override;
    int WarnAbout(WarnAboutRequest& request) override;
    int WarnRePublishing(RePublishingWarning& warning) override;
    // The page selection and page order dialogs.
    int SelectIncludePages(CQELObject* object, BOOL temporaryGroup, const char* settingsName,
                           int mode, std::vector<CQELScene*>& add,
                           std::vector<CQELScene*>& remove) override;
    // The title, text and embed windows come with their editors; the
    // commands that open them are shown disabled until then, and a call
    // that still arrives changes nothing.
    int EditTitle(CQELObject* object, CQELObject*& result) override;
    int EditText(CQELObject* object, const RECT& rect, BOOL loadMode, CQELObject*& result) override;
    int EditImport(CQELGeometry* geometry) override;
    // The page order dialog.
    int SortPages(CQELObject* object, const char* settingsKey, int mode, BOOL& changed) override;

private:
    wxWindow* m_parent;
    CQELDoc* m_document = nullptr;
};
