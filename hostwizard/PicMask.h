// The masked edit's rules without a window: the picture mask, the text the
// control shows, the caret and selection moves of the keys, typing, removal,
// paste and the one-step undo. The control turns events into these calls
// and shows the display text with the caret and selection they leave.
#pragma once

#include "platform/base/CString.h"

#include <vector>

class CPicMask {
public:
    // Mask letters: 9 digit, A letter, N letter or digit, L letter to lower
    // case, U letter to upper case, X anything. "/" makes the next mask
    // character a literal.
    static constexpr char kPlaceholder = ' ';
    static constexpr char kEscape = '/';

    struct Selection {
        int start = 0;
        int end = 0;
        bool IsEmpty() const { return start == end; }
    };

    enum class Key { home, end, left, right, insert, backspace, del, other };

    // What a typed character asked of the control.
    struct TypeResult {
        bool beep = false;
        // The last position is filled and the focus should move on.
        bool moveFocus = false;
    };

    BOOL SetMask(const char* mask);
    const CString& GetMask() const { return m_mask; }
    const CString& GetDisplay() const { return m_display; }
    int GetLength() const { return int(m_slots.size()); }

    BOOL SetData(const char* text, int start, BOOL insert, BOOL skipInvalid);
    void GetData(CString& text, BOOL trim) const;
    BOOL InsertChar(int position, char character);
    // Removes the entered characters of the input positions in
    // [start, end) and moves the later ones left into their places.
    void DeleteRange(int start, int end);

    bool IsInputPosition(int position) const;
    // The character as the position takes it (case converted), or 0 when
    // the position refuses it.
    char ValidChar(int position, char character) const;
    // The first input position at or after `position`; -1 for none.
    int NextInput(int position) const;
    // The last input position before `position`; -1 for none.
    int PreviousInput(int position) const;
    int FirstInput() const { return NextInput(0); }
    int LastInput() const { return PreviousInput(GetLength()); }
    // Just after the last entered character; the first input position when
    // nothing is entered.
    int EndOfEntered() const;

    // ---- the control's events; `selection` is the caret (empty) or the
    // selection before, and after the call
    // A key the model handles (false: the control's own handling applies).
    bool PressKey(Key key, bool shift, Selection& selection);
    TypeResult TypeChar(char character, Selection& selection);
    // The selected input characters, as Copy puts them on the clipboard.
    CString SelectedData(const Selection& selection) const;
    // Cut's removal after the copy.
    void RemoveSelection(Selection& selection);
    // FALSE when nothing was pasted (read-only, or a start outside the mask).
    BOOL Paste(const char* text, Selection& selection);
    BOOL CanUndo() const { return !m_readOnly && !m_undo.IsEmpty(); }
    // Swaps display and undo text and selects everything.
    BOOL Undo(Selection& selection);
    void EmptyUndoBuffer() { m_undo.Empty(); }
    // Any key other than the removal keys breaks a run of them.
    void NoteKey(Key key) { m_lastKey = key; }

    bool m_readOnly = false;
    bool m_insertMode = false;
    bool m_allowInsertToggle = false;
    bool m_autoMove = false;
    bool m_selectAllOnFocus = true;

private:
    struct Slot {
        bool input = false;
        // The mask letter of an input position; 0 for one that accepts
        // nothing (a mask character above 127).
        char letter = 0;
    };

    void ResetDisplay();
    // Fills input positions from `start` on, without the reset at 0.
    void Fill(const char* text, int start, BOOL insert, BOOL skipInvalid);
    void SaveUndo(Key key);
    bool HasInputIn(const Selection& selection) const;
    bool IsFilled(int position) const { return m_display[position] != kPlaceholder; }

    CString m_mask;
    std::vector<Slot> m_slots;
    // The display of an empty entry: literals and placeholders.
    CString m_literals;
    CString m_display;
    CString m_undo;
    Key m_lastKey = Key::other;
};
