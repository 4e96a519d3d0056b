// The "Embed File or Media" dialog over an embedded-media shape: its
// controls move values to and from the import session
// (app/editors/media/ImportSession.h), which holds the formats' rules, the
// page list, the Flash values and the storing with its questions.
#pragma once

#include "app/editors/media/ImportSession.h"
#include "document/EditCommands.h"

#include <wx/dialog.h>

class wxButton;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxStaticText;
class wxTextCtrl;

class COBJImportObjectDialog : public wxDialog {
public:
    static constexpr int kIdAutoStart = 1974;
    static constexpr int kIdVisibleControl = 1639;
    static constexpr int kIdFormat = 2162;
    static constexpr int kIdName = 2163;
    static constexpr int kIdPageList = 2171;
    static constexpr int kIdPath = 2316;
    static constexpr int kIdBrowse = 2317;
    static constexpr int kIdClassId = 2318;
    static constexpr int kIdCodebase = 2319;
    static constexpr int kIdFirstParamName = 2320;
    static constexpr int kIdContinuousPlay = 2326;
    static constexpr int kIdPageListMode = 2457;
    static constexpr int kIdClassIdLabel = 2687;
    // The dialog's Help button carries the program's Help command.
    static constexpr int kIdHelp = kCmdHelp;

    COBJImportObjectDialog(wxWindow* parent, CQELImport* shape);

    CImportSession& Session() { return m_session; }
    // The controls of the three parameter pairs: name n (0 .. 2) or value.
    wxTextCtrl* Parameter(int n, bool value) const { return m_params[n][value ? 1 : 0]; }

private:
    void BuildControls();
    void BindControls();
    // The session's fields into the controls, then the enabling by format.
    void ShowFields();
    void EnableByFormat();
    void OnClassIdTyped(wxCommandEvent& event);
    void OnBrowse(wxCommandEvent& event);
    void OnNameChosen(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);

    CImportSession m_session;
    bool m_writing = false;
    wxComboBox* m_name = nullptr;
    wxChoice* m_format = nullptr;
    wxTextCtrl* m_path = nullptr;
    wxButton* m_browse = nullptr;
    wxChoice* m_pageList = nullptr;
    wxCheckBox* m_pageListMode = nullptr;
    wxStaticText* m_classIdLabel = nullptr;
    wxTextCtrl* m_classId = nullptr;
    wxTextCtrl* m_codebase = nullptr;
    wxTextCtrl* m_params[3][2] = {};
    wxCheckBox* m_autoStart = nullptr;
    wxCheckBox* m_loop = nullptr;
    wxCheckBox* m_control = nullptr;
};
