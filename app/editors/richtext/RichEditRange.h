// A range of the engine's text that follows its edits, with the operations
// the editors' link, find and spelling steps use: set, collapse, expand to
// a word, move by character, word and paragraph, move until or while white
// space, find text both ways, read and write its text and font, become the
// selection, and paste an RTF fragment over itself. Characters are counted
// as positions count them: hidden ones and paragraph marks are characters.
#pragma once

#include "app/editors/richtext/RichEditFormat.h"

#include <memory>
#include <string>
#include <string_view>

class CRichEditCore;

enum class RichUnit { Character, Word, Paragraph, Story };

// Counts for the moves: as far as the text goes.
inline constexpr int kRichForward = 0x3FFFFFFF;
inline constexpr int kRichBackward = -0x3FFFFFFF;

class CRichEditRange {
public:
    CRichEditRange(CRichEditCore& core, int start, int end);
    ~CRichEditRange();
    CRichEditRange(const CRichEditRange&) = delete;
    CRichEditRange& operator=(const CRichEditRange&) = delete;

    std::unique_ptr<CRichEditRange> Duplicate() const;
    int Start() const { return m_start; }
    int End() const { return m_end; }
    int Length() const { return m_end - m_start; }
    // Held to the text; a start after the end swaps them.
    void SetRange(int start, int end);
    // A start after the end moves the end with it, and the reverse.
    void SetStart(int position);
    void SetEnd(int position);
    void Collapse(bool toStart);

    // Grows to whole units; how many characters it grew by.
    int Expand(RichUnit unit);
    // Collapses (to the end forwards, the start backwards) and moves by
    // `count` units; how many it moved.
    int Move(RichUnit unit, int count);
    int MoveStart(RichUnit unit, int count);
    int MoveEnd(RichUnit unit, int count);
    // Moves one end at most |count| characters (forwards when positive):
    // Until stops before the first white-space character it meets, While
    // passes white space and stops at the first other one. How far it moved.
    int MoveStartUntilWhiteSpace(int count);
    int MoveEndUntilWhiteSpace(int count);
    int MoveStartWhileWhiteSpace(int count);
    int MoveEndWhileWhiteSpace(int count);

    // Forwards (count > 0) the first match starting at the range's start
    // and ending within `count` characters of it; backwards the last match
    // ending at the range's end and starting within |count| characters
    // before it. Flags FR_WHOLEWORD and FR_MATCHCASE. The range becomes the
    // match; the match's length, 0 when none (the range unchanged).
    int FindText(std::string_view text, int count, DWORD flags);

    std::string Text() const;
    // Replaces the characters (undoable); the range then covers the new text.
    bool SetText(std::string_view text);
    // The format of the characters, masked as the selection's; of an empty
    // range, the format a character typed there takes.
    CHARFORMAT2 Font() const;
    bool SetFont(const CHARFORMAT2& format);
    void Select();
    // Replaces the characters with the fragment (undoable); the range
    // then covers what was pasted. False for damaged RTF or a refusal.
    bool PasteRtf(std::string_view rtf);

private:
    friend class CRichEditCore;
    int Boundary(RichUnit unit, int position, int direction) const;
    // Moves `position` by at most |count| units; the signed number moved.
    int MoveByUnits(int& position, RichUnit unit, int count) const;
    int MoveCharacters(int& end, int count, bool untilSpace);

    CRichEditCore& m_core;
    int m_start = 0;
    int m_end = 0;
};
