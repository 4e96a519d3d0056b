// One-time hints the document's commands show (" Did you know ...", "Did you
// know?") and the tip page on the copy options of objects, which nothing
// opens.
#pragma once

#include <wx/dialog.h>

class CEditEx;
class wxCheckBox;
class wxStaticBox;
class wxStaticLine;
class wxButton;

// The hint with a text the caller sets; the pane grows or shrinks to the
// text, the dialog with it.
class COBJTipsMessage : public wxDialog {
public:
    static constexpr int kTextPane = 2300;
    static constexpr int kDoNotShowAgain = 1974;
    static constexpr int kFrame = 2443;
    static constexpr int kSeparator = 2618;
    static constexpr int kMinimumPaneHeight = 30;

    explicit COBJTipsMessage(wxWindow* parent);
    void SetText(const wxString& text) { m_text = text; }
    // Lays the dialog out for its text; ShowModal does it first.
    void LayOut();
    int ShowModal() override;
    bool DoNotShowAgain() const { return m_doNotShowAgain; }
    int PaneHeight() const;

private:
    wxString m_text;
    bool m_doNotShowAgain = false;
    CEditEx* m_pane = nullptr;
    wxStaticBox* m_frame = nullptr;
    wxStaticLine* m_separator = nullptr;
    wxCheckBox* m_check = nullptr;
    wxButton* m_ok = nullptr;
};

// The hint about text objects.
class COBJTipsNewObjectDialog : public wxDialog {
public:
    static constexpr int kDoNotShowAgain = 1855;
    explicit COBJTipsNewObjectDialog(wxWindow* parent);
    int ShowModal() override;
    bool DoNotShowAgain() const { return m_doNotShowAgain; }

private:
    wxCheckBox* m_check = nullptr;
    bool m_doNotShowAgain = false;
};

// The copy options of objects explained.
class COPJTipsCopyPage : public wxDialog {
public:
    static constexpr int kTextField = 2298;
    explicit COPJTipsCopyPage(wxWindow* parent);
    wxString Text() const;
};

// The height of the text word-wrapped to `width` in the window's font.
int WrappedTextHeight(wxWindow* window, const wxString& text, int width);
