/*
 * Runs a fixed-length masked text entry without a window. SetMask turns the mask into one slot for
 * each display position, and the slots decide which positions take characters and which show
 * literals. The entry itself lives in m_display, where a space marks an empty input position.
 * SetData and Paste go through Fill, typing goes through ValidChar and then InsertChar or an
 * overwrite, and removals go through DeleteRange. m_lastKey joins repeated presses of one removal
 * key into a single undo step, so typing, cutting, pasting and undoing reset it.
 */
#include "hostwizard/PicMask.h"

#include <cstring>

namespace {

constexpr const char* kMaskLetters = "9ANLUX";

bool IsLetter(char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}
bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

} // namespace

BOOL CPicMask::SetMask(const char* mask) {
    m_mask = mask ? mask : "";
    m_slots.clear();
    CString literals;
    const int length = m_mask.GetLength();
    for (int i = 0; i < length; ++i) {
        char ch = m_mask[i];
        Slot slot;
        // The escape consumes the next mask character and makes it a literal: "9/A-" gives an
        // input slot followed by the literals "A" and "-". An escape that ends the mask has
        // nothing to consume and stays as a literal "/".
        if (ch == kEscape && i + 1 < length) {
            ch = m_mask[++i];
        } else if (static_cast<unsigned char>(ch) > 127) {
            // Not a mask letter, and no character is taken there either.
            slot.input = true;
        } else if (ch != '\0' && std::strchr(kMaskLetters, ch)) {
            // strchr also finds the terminating NUL of its string, so a NUL character is excluded
            // before the search.
            slot.input = true;
            slot.letter = ch;
        }
        m_slots.push_back(slot);
        literals += slot.input ? kPlaceholder : ch;
    }
    m_literals = literals;
    ResetDisplay();
    m_undo.Empty();
    return TRUE;
}

void CPicMask::ResetDisplay() {
    m_display = m_literals;
}

bool CPicMask::IsInputPosition(int position) const {
    return position >= 0 && position < GetLength() && m_slots[size_t(position)].input;
}

char CPicMask::ValidChar(int position, char ch) const {
    if (!IsInputPosition(position))
        return 0;
    switch (m_slots[size_t(position)].letter) {
    case '9':
        return IsDigit(ch) ? ch : 0;
    case 'A':
        return IsLetter(ch) ? ch : 0;
    case 'N':
        return IsLetter(ch) || IsDigit(ch) ? ch : 0;
    case 'L':
        // In ASCII the two cases differ in bit 0x20 alone: setting it turns "Q" (0x51) into "q"
        // (0x71), and clearing it does the reverse. This holds for letters only, so IsLetter is
        // asked first.
        return IsLetter(ch) ? char(ch | 0x20) : 0;
    case 'U':
        return IsLetter(ch) ? char(ch & ~0x20) : 0;
    case 'X':
        return ch;
    default:
        return 0;
    }
}

int CPicMask::NextInput(int position) const {
    for (int i = position < 0 ? 0 : position; i < GetLength(); ++i)
        if (m_slots[size_t(i)].input)
            return i;
    return -1;
}

int CPicMask::PreviousInput(int position) const {
    for (int i = (position > GetLength() ? GetLength() : position) - 1; i >= 0; --i)
        if (m_slots[size_t(i)].input)
            return i;
    return -1;
}

int CPicMask::EndOfEntered() const {
    for (int i = GetLength() - 1; i >= 0; --i)
        if (m_slots[size_t(i)].input && IsFilled(i))
            return i + 1;
    const int first = FirstInput();
    return first < 0 ? 0 : first;
}

BOOL CPicMask::SetData(const char* text, int start, BOOL insert, BOOL skipInvalid) {
    if (m_slots.empty() || start < 0 || start >= GetLength() || NextInput(start) < 0)
        return FALSE;
    if (start == 0)
        ResetDisplay();
    Fill(text, start, insert, skipInvalid);
    return TRUE;
}

// Text and input positions advance separately. With mask "99-99" the text "12-34" puts 1 and 2 at
// positions 0 and 1, the "-" is refused at position 3 and skipped, and 3 and 4 land at 3 and 4. A
// refused space without skipInvalid passes over one position and leaves its content alone.
void CPicMask::Fill(const char* text, int start, BOOL insert, BOOL skipInvalid) {
    int position = NextInput(start);
    for (const char* ch = text ? text : ""; *ch && position >= 0; ++ch) {
        const char valid = ValidChar(position, *ch);
        if (valid) {
            if (insert) {
                if (!InsertChar(position, valid))
                    return;
            } else {
                m_display.SetAt(position, valid);
            }
        } else if (*ch != kPlaceholder || skipInvalid) {
            continue;
        }
        position = NextInput(position + 1);
    }
}

void CPicMask::GetData(CString& text, BOOL trim) const {
    text.Empty();
    for (int i = 0; i < GetLength(); ++i)
        if (m_slots[size_t(i)].input)
            text += m_display[i];
    if (trim)
        text.TrimRight(kPlaceholder);
}

// Opens a gap by moving characters one input position to the right, across literals. Mask "99-99"
// showing "12-3 " becomes "01-23" when 0 is inserted at position 0. A filled last input position
// makes it refuse, because that character would be lost.
BOOL CPicMask::InsertChar(int position, char ch) {
    const int first = NextInput(position);
    const int last = LastInput();
    // first is tested before IsFilled because a mask without input positions gives last as -1.
    if (position < 0 || position >= GetLength() || first < 0 || IsFilled(last))
        return FALSE;
    // From the end backwards, each input position takes its predecessor's.
    for (int at = last, before = PreviousInput(last); at > first;
         at = before, before = PreviousInput(before))
        m_display.SetAt(at, m_display[before]);
    m_display.SetAt(first, ch);
    return TRUE;
}

void CPicMask::DeleteRange(int start, int end) {
    std::vector<int> inputs;
    int removed = 0;
    for (int i = NextInput(start); i >= 0; i = NextInput(i + 1)) {
        inputs.push_back(i);
        if (i < end)
            ++removed;
    }
    // Sources lie ahead of their targets, so going forward reads each one before it is
    // overwritten. For "12-34" and the range [1, 4), inputs is 1, 3, 4 and removed is 2: position
    // 1 takes the 4, and positions 3 and 4 become spaces.
    for (size_t i = 0; i < inputs.size(); ++i) {
        const size_t from = i + size_t(removed);
        m_display.SetAt(inputs[i], from < inputs.size() ? m_display[inputs[from]] : kPlaceholder);
    }
}

bool CPicMask::HasInputIn(const Selection& selection) const {
    const int first = NextInput(selection.start);
    return first >= 0 && first < selection.end;
}

// During a run of the same removal key the older text is kept, so one undo restores what the whole
// run removed. This works because PressKey stores m_lastKey only after its switch.
void CPicMask::SaveUndo(Key key) {
    if (m_lastKey != key)
        m_undo = m_display;
}

bool CPicMask::PressKey(Key key, bool shift, Selection& selection) {
    const int caret = selection.end;
    auto moveTo = [&](int position) { selection.start = selection.end = position; };
    bool handled = true;
    switch (key) {
    case Key::home:
        if (shift)
            selection = {0, caret};
        else
            moveTo(FirstInput() < 0 ? 0 : FirstInput());
        break;
    case Key::end:
        if (shift)
            selection = {caret, GetLength()};
        else
            moveTo(EndOfEntered());
        break;
    case Key::left:
        if (shift) {
            handled = false;
        } else if (const int previous = PreviousInput(selection.start); previous >= 0) {
            moveTo(previous);
        }
        break;
    case Key::right:
        if (shift) {
            handled = false;
        } else if (const int next = NextInput(selection.end + 1); next >= 0) {
            moveTo(next);
        } else if (const int last = LastInput(); last >= 0 && caret <= last) {
            moveTo(last + 1);
        }
        break;
    case Key::insert:
        if (m_allowInsertToggle && !m_readOnly)
            m_insertMode = !m_insertMode;
        break;
    case Key::backspace:
    case Key::del:
        if (m_readOnly)
            break;
        if (!selection.IsEmpty()) {
            // A selection of literals alone removes nothing and must not replace the undo text.
            if (HasInputIn(selection)) {
                SaveUndo(key);
                DeleteRange(selection.start, selection.end);
            }
            moveTo(selection.start);
            break;
        }
        // With "12-34" and the caret at 3, backspace steps over the literal, removes the 2 at
        // position 1 and leaves "13-4 " with the caret at 1. The delete key keeps the caret where
        // it was.
        if (const int target = key == Key::backspace ? PreviousInput(caret) : NextInput(caret);
            target >= 0) {
            SaveUndo(key);
            DeleteRange(target, target + 1);
            moveTo(key == Key::backspace ? target : caret);
        }
        break;
    case Key::other:
        handled = false;
        break;
    }
    m_lastKey = key;
    return handled;
}

CPicMask::TypeResult CPicMask::TypeChar(char ch, Selection& selection) {
    m_lastKey = Key::other;
    TypeResult result;
    if (m_readOnly)
        return result;
    const int target = NextInput(selection.start);
    if (target < 0 || (!selection.IsEmpty() && target >= selection.end)) {
        result.beep = true;
        result.moveFocus = target < 0 && m_autoMove;
        return result;
    }
    const char valid = ValidChar(target, ch);
    if (!valid) {
        result.beep = true;
        return result;
    }
    // The character was checked first, so a refused one leaves the selection and its text in
    // place.
    if (!selection.IsEmpty())
        DeleteRange(selection.start, selection.end);
    if (m_insertMode) {
        // Fails only without a selection: removing one has just freed the last input position.
        if (!InsertChar(target, valid)) {
            result.beep = true;
            return result;
        }
    } else {
        m_display.SetAt(target, valid);
    }
    const int next = NextInput(target + 1);
    if (next >= 0) {
        selection.start = selection.end = next;
    } else {
        // The last position keeps the caret in overwrite mode, so that the
        // next key replaces it; inserting leaves it after the character.
        selection.start = selection.end = m_insertMode ? target + 1 : target;
        result.moveFocus = m_autoMove;
    }
    return result;
}

CString CPicMask::SelectedData(const Selection& selection) const {
    CString text;
    for (int i = selection.start; i < selection.end && i < GetLength(); ++i)
        if (IsInputPosition(i))
            text += m_display[i];
    return text;
}

void CPicMask::RemoveSelection(Selection& selection) {
    m_lastKey = Key::other;
    if (m_readOnly || selection.IsEmpty())
        return;
    if (HasInputIn(selection))
        DeleteRange(selection.start, selection.end);
    selection.end = selection.start;
}

BOOL CPicMask::Paste(const char* text, Selection& selection) {
    m_lastKey = Key::other;
    if (m_readOnly || selection.start < 0 || selection.start >= GetLength())
        return FALSE;
    // Undo gives back the text before the paste, the selection included.
    m_undo = m_display;
    if (!selection.IsEmpty())
        DeleteRange(selection.start, selection.end);
    // Inserted where the selection starts: what follows moves along.
    Fill(text, selection.start, TRUE, TRUE);
    const int start =
        IsInputPosition(selection.start) ? selection.start : NextInput(selection.start);
    selection.start = selection.end = start < 0 ? selection.start : start;
    return TRUE;
}

BOOL CPicMask::Undo(Selection& selection) {
    m_lastKey = Key::other;
    if (!CanUndo())
        return FALSE;
    // The swap makes a second undo bring back the text the first one replaced.
    const CString shown = m_display;
    m_display = m_undo;
    m_undo = shown;
    selection = {0, GetLength()};
    return TRUE;
}
