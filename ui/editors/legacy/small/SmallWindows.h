// The legacy editors' small windows: the information window that holds the
// main window off while it stands, the dialog bar base that runs its own
// set-up once made, the Data Analysis and sign-on dialogs, the save-path
// panel (absolute or relative paths for attached images, neither chosen
// until its owner says) and the Width dialog (a slider and a box of 0 to
// 20). Nothing in the program opens them.
#pragma once

#include "platform/base/CString.h"

#include <wx/dialog.h>
#include <wx/panel.h>

class CDataExchange;
class wxComboBox;
class wxSlider;
class wxTextCtrl;

// A modeless window showing one text. Made with a text it disables the main
// window and shows itself; however it ends (its close box, Destroy, the
// owner deleting it) the main window is enabled again.
class CINFOText : public wxDialog {
public:
    static constexpr int kIdText = 1719;

    // Ready for a text, not shown, the main window left alone.
    explicit CINFOText(wxWindow* parent);
    explicit CINFOText(const char* text);
    ~CINFOText() override;

    const CString& Text() const { return m_text; }
    // Whether this window holds the main window off now.
    bool HoldsMainWindow() const { return m_heldWindow != nullptr; }

private:
    void Build();
    void Release();

    CString m_text;
    wxTextCtrl* m_box = nullptr;
    wxWindow* m_heldWindow = nullptr;
};

// A bar of controls that a subclass fills: made, it runs OnInitDialogBar,
// which by default moves the subclass's fields into its controls.
class CInitDialogBar : public wxPanel {
public:
    CInitDialogBar() = default;
    // Made inside `parent` with `style` and `id`; false when the window was
    // not made or OnInitDialogBar refused.
    bool Create(wxWindow* parent, long style, int id);
    bool IsInitialised() const { return m_initialised; }

protected:
    virtual bool OnInitDialogBar();
    // The subclass's fields both ways (true: from the controls).
    virtual void ExchangeFields(bool saving) = 0;

private:
    bool m_initialised = false;
};

class COBJDataToolsDialog : public wxDialog {
public:
    static constexpr int kIdList = 1972;
    static constexpr int kIdText = 1973;
    explicit COBJDataToolsDialog(wxWindow* parent);
    int RunModal();
    CString m_text;

private:
    wxComboBox* m_list = nullptr;
    wxTextCtrl* m_box = nullptr;
};

// A dialog without controls of its own.
class COBJTobbinLogonDialog : public wxDialog {
public:
    explicit COBJTobbinLogonDialog(wxWindow* parent);
    int RunModal() { return ShowModal(); }
};

class COBJSavePathDialog : public wxPanel {
public:
    static constexpr int kIdAbsolute = 1606;
    static constexpr int kIdRelative = 1607;
    static constexpr int kNone = -1;
    explicit COBJSavePathDialog(wxWindow* parent);
    // -1 none, 0 absolute, 1 relative: into the buttons and back.
    void SetChoice(int choice);
    int GetChoice() const;

private:
    class wxRadioButton* m_buttons[2] = {nullptr, nullptr};
    // Ticked while neither is chosen (the toolkit keeps one of a group on).
    class wxRadioButton* m_none = nullptr;
};

class COBJSliderDialog : public wxDialog {
public:
    static constexpr int kIdBox = 2421;
    static constexpr int kIdSlider = 2422;
    static constexpr int kHighest = 20;
    explicit COBJSliderDialog(wxWindow* parent);
    int RunModal();
    // Set before the dialog is shown, read after OK.
    int m_width = 0;
    int m_position = 0;

private:
    void Exchange(CDataExchange& exchange);
    void ShowFields();
    void OnScroll();
    void OnOk();

    wxSlider* m_slider = nullptr;
    wxTextCtrl* m_box = nullptr;
};
