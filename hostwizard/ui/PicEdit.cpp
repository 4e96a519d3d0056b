/*
 * Keeps the mask object as the owner of the text and treats the native control as its display.
 * Each event handler reads the current selection, passes it to a CPicMask call that may change it,
 * and then has ShowDisplay write the mask's text and the new caret back. Input that the mask
 * handles is not skipped, since the native control would otherwise edit the text a second time
 * behind the mask's back. Create must come first, as it makes the window and binds the handlers.
 */
#include "hostwizard/ui/PicEdit.h"

#include "hostwizard/ui/WizardControls.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

namespace {

// The keypad variants map to the same mask keys as the main ones. Anything else becomes "other",
// which OnKeyDown passes on without asking the mask to act.
CPicMask::Key KeyOf(int code) {
    switch (code) {
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        return CPicMask::Key::home;
    case WXK_END:
    case WXK_NUMPAD_END:
        return CPicMask::Key::end;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        return CPicMask::Key::left;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        return CPicMask::Key::right;
    case WXK_INSERT:
    case WXK_NUMPAD_INSERT:
        return CPicMask::Key::insert;
    case WXK_BACK:
        return CPicMask::Key::backspace;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
        return CPicMask::Key::del;
    default:
        return CPicMask::Key::other;
    }
}

} // namespace

BOOL CPicEdit::Create(wxWindow* parent, int id, const wxPoint& position, const wxSize& size,
                      long style) {
    if (id == 0 || !parent)
        return FALSE;
    if (!wxTextCtrl::Create(parent, id, "", position, size, style))
        return FALSE;
    // The mask keeps its own copy of the read-only state, because OnChar and ShowDisplay consult
    // that and not the window style.
    m_mask.m_readOnly = (style & wxTE_READONLY) != 0;
    Bind(wxEVT_KEY_DOWN, &CPicEdit::OnKeyDown, this);
    Bind(wxEVT_CHAR, &CPicEdit::OnChar, this);
    Bind(wxEVT_SET_FOCUS, &CPicEdit::OnSetFocus, this);
    Bind(wxEVT_LEFT_DOWN, &CPicEdit::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CPicEdit::OnLeftUp, this);
    Bind(wxEVT_MOTION, &CPicEdit::OnMotion, this);
    // The native copy, cut and paste commands, such as those of a context menu, are routed through
    // the mask as well.
    Bind(wxEVT_TEXT_COPY, &CPicEdit::OnCopy, this);
    Bind(wxEVT_TEXT_CUT, &CPicEdit::OnCut, this);
    Bind(wxEVT_TEXT_PASTE, &CPicEdit::OnPaste, this);
    return TRUE;
}

BOOL CPicEdit::SetMask(const char* mask) {
    m_mask.SetMask(mask);
    // A negative result means the mask has no input position; the caret then goes to 0.
    const int first = m_mask.FirstInput();
    ShowDisplay({first < 0 ? 0 : first, first < 0 ? 0 : first});
    // ShowDisplay may have marked the field as modified, so the flag is cleared after it: setting
    // a mask is not a user's edit.
    DiscardEdits();
    return TRUE;
}

BOOL CPicEdit::SetData(const char* text, int start, BOOL insert, BOOL skipInvalid) {
    if (!m_mask.SetData(text, start, insert, skipInvalid))
        return FALSE;
    // The selection is read before ShowDisplay replaces the text, which would move the caret.
    ShowDisplay(CurrentSelection());
    return TRUE;
}

CPicMask::Selection CPicEdit::CurrentSelection() const {
    long from = 0, to = 0;
    GetSelection(&from, &to);
    return {int(from), int(to)};
}

void CPicEdit::ShowDisplay(const CPicMask::Selection& selection) {
    const wxString display = wxString::FromUTF8(m_mask.GetDisplay().GetString());
    // ChangeValue sends no text event, unlike SetValue, but it does reset the modified flag; hence
    // MarkDirty for a writable field. Unchanged text is not rewritten.
    if (GetValue() != display) {
        ChangeValue(display);
        if (!m_mask.m_readOnly)
            MarkDirty();
    }
    // Set even when the text is the same, since a key such as Left moves only the caret.
    SetSelection(selection.start, selection.end);
}

void CPicEdit::OnKeyDown(wxKeyEvent& event) {
    const int code = event.GetKeyCode();
    // AltGr can arrive as Ctrl and Alt together, so chords with Alt are left out and can still
    // produce characters.
    if (event.ControlDown() && !event.AltDown()) {
        switch (code) {
        case 'C':
        case WXK_INSERT:
            CopySelection();
            return;
        case 'X':
            CutSelection();
            return;
        case 'V':
            PasteClipboard();
            return;
        case 'Z':
            UndoEdit();
            return;
        default:
            break;
        }
    }
    // The Shift chords are tested before KeyOf, which would turn them into the mask's plain insert
    // and delete keys.
    if (event.ShiftDown() && code == WXK_INSERT) {
        PasteClipboard();
        return;
    }
    if (event.ShiftDown() && code == WXK_DELETE) {
        CutSelection();
        return;
    }
    const CPicMask::Key key = KeyOf(code);
    CPicMask::Selection selection = CurrentSelection();
    // PressKey updates the selection it is given. A key it does not take is noted and skipped;
    // without the skip, wxWidgets would send no character event and OnChar would never see typed
    // letters.
    if (key == CPicMask::Key::other || !m_mask.PressKey(key, event.ShiftDown(), selection)) {
        m_mask.NoteKey(key);
        event.Skip();
        return;
    }
    ShowDisplay(selection);
}

void CPicEdit::OnChar(wxKeyEvent& event) {
    const int code = event.GetUnicodeKey();
    // Control keys (Tab, Return, Escape, the clipboard's) and the Alt
    // chords of the buttons' mnemonics belong to the page.
    if (code == WXK_NONE || code < 32 || code == WXK_DELETE || event.ControlDown() ||
        event.AltDown()) {
        event.Skip();
        return;
    }
    // Returning without Skip swallows the character, so it reaches neither the mask nor the native
    // control.
    if (m_mask.m_readOnly)
        return;
    CPicMask::Selection selection = CurrentSelection();
    // Only ASCII is offered to the mask, where the cast to char loses nothing. A letter such as é,
    // code 233, gets the fixed refusal instead.
    const CPicMask::TypeResult result =
        code < 128 ? m_mask.TypeChar(char(code), selection) : CPicMask::TypeResult{true, false};
    if (result.beep)
        WizardBeep();
    ShowDisplay(selection);
    if (result.moveFocus)
        Navigate(wxNavigationKeyEvent::IsForward);
}

void CPicEdit::OnSetFocus(wxFocusEvent& event) {
    event.Skip();
    // Both branches wait with CallAfter until the native focus handling is over, as that may set a
    // caret or selection of its own. The pair -1, -1 selects all.
    if (m_mask.m_selectAllOnFocus) {
        CallAfter([this] { SetSelection(-1, -1); });
    } else {
        const int first = m_mask.FirstInput();
        CallAfter([this, first] { SetInsertionPoint(first < 0 ? 0 : first); });
    }
}

void CPicEdit::OnLeftDown(wxMouseEvent& event) {
    event.Skip();
    long from = 0, to = 0;
    GetSelection(&from, &to);
    // A click made while text is selected is left wholly to the native control and starts no
    // tracked drag.
    if (from != to)
        return;
    m_dragging = true;
    // Deferred because the native control places the caret only after this handler returns. With
    // the entry ending at 5, a click at 9 brings the caret back to 5, and the drag starts there.
    CallAfter([this] {
        // A click beyond the entry puts the caret just after it.
        const long end = m_mask.EndOfEntered();
        long caret = GetInsertionPoint();
        if (caret > end)
            SetInsertionPoint(caret = end);
        m_dragStart = caret;
    });
}

void CPicEdit::OnLeftUp(wxMouseEvent& event) {
    m_dragging = false;
    event.Skip();
}

void CPicEdit::OnMotion(wxMouseEvent& event) {
    // Not skipping the move stops the selection from growing. With the entry ending at 5 and a
    // drag begun at 3, position 7 is swallowed and position 4 goes through.
    if (m_dragging && event.LeftIsDown()) {
        long position = 0;
        // A selection is not dragged past the entered text.
        if (HitTest(event.GetPosition(), &position) != wxTE_HT_UNKNOWN &&
            position > m_mask.EndOfEntered() && position > m_dragStart)
            return;
    }
    event.Skip();
}

void CPicEdit::CopySelection() {
    const CString text = m_mask.SelectedData(CurrentSelection());
    if (wxTheClipboard->Open()) {
        // The clipboard takes ownership of the data object, so it must not be deleted here.
        wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text.GetString())));
        wxTheClipboard->Close();
    }
}

void CPicEdit::CutSelection() {
    // Copying comes first, since RemoveSelection takes the text out of the mask.
    CopySelection();
    CPicMask::Selection selection = CurrentSelection();
    m_mask.RemoveSelection(selection);
    ShowDisplay(selection);
}

void CPicEdit::PasteClipboard() {
    wxString text;
    if (!wxTheClipboard->Open())
        return;
    if (wxTheClipboard->IsSupported(wxDF_TEXT)) {
        wxTextDataObject data;
        wxTheClipboard->GetData(data);
        text = data.GetText();
    }
    // Closed before the mask is touched, so the clipboard is not held during the edit. Contents
    // without a text format leave the string empty and end the paste below.
    wxTheClipboard->Close();
    if (text.empty())
        return;
    CPicMask::Selection selection = CurrentSelection();
    // Only the mask decides what of the text is taken.
    if (m_mask.Paste(text.utf8_str().data(), selection))
        ShowDisplay(selection);
}

// Undo comes from the mask, not the native control, whose text is merely rewritten from the mask.
void CPicEdit::UndoEdit() {
    CPicMask::Selection selection = CurrentSelection();
    if (m_mask.Undo(selection))
        ShowDisplay(selection);
}

void CPicEdit::OnCopy(wxClipboardTextEvent&) {
    CopySelection();
}

void CPicEdit::OnCut(wxClipboardTextEvent&) {
    CutSelection();
}

void CPicEdit::OnPaste(wxClipboardTextEvent&) {
    PasteClipboard();
}
