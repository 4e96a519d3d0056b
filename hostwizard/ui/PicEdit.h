// Edit fields of the user-information page: one that takes input only where
// its picture mask allows (the mask's rules are CPicMask's; this control
// turns keys, mouse and clipboard into its calls and shows its display),
// and a plain one.
#pragma once

#include "hostwizard/PicMask.h"

#include <wx/textctrl.h>

class CPicEdit : public wxTextCtrl {
public:
    CPicEdit() = default;
    // FALSE for id 0 or without a parent.
    BOOL Create(wxWindow* parent, int id, const wxPoint& position, const wxSize& size,
                long style = 0);
    // The mask, an empty display, the caret on the first input position.
    BOOL SetMask(const char* mask);
    BOOL SetData(const char* text, int start = 0, BOOL insert = FALSE, BOOL skipInvalid = FALSE);
    BOOL SetDataText(const char* text, int start, BOOL insert, BOOL skipInvalid) {
        return SetData(text, start, insert, skipInvalid);
    }
    void GetData(CString& text, BOOL trim) const { m_mask.GetData(text, trim); }
    CPicMask& Mask() { return m_mask; }
    const CPicMask& Mask() const { return m_mask; }

    // ---- the clipboard and undo, as their commands run them
    void CopySelection();
    void CutSelection();
    void PasteClipboard();
    void UndoEdit();

private:
    CPicMask::Selection CurrentSelection() const;
    // The display text with the caret or selection.
    void ShowDisplay(const CPicMask::Selection& selection);
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnCopy(wxClipboardTextEvent& event);
    void OnCut(wxClipboardTextEvent& event);
    void OnPaste(wxClipboardTextEvent& event);

    CPicMask m_mask;
    bool m_dragging = false;
    long m_dragStart = 0;
};

// A plain edit field: every character goes to the standard control.
class CPlainEdit : public wxTextCtrl {
public:
    CPlainEdit() = default;
    using wxTextCtrl::Create;
};
