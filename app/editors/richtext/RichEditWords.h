// Characters as the engine's searches and moves see them: white space,
// word characters, paragraph marks and the rest, case folding of the
// Windows-1252 letters, word boundaries and the text search.
#pragma once

#include "app/editors/richtext/RichEditFormat.h"

#include <string>

enum class RichCharClass { Space, Word, Mark, Other };

// Blank, tab, the line-break controls and the no-break space: the white
// space that "move until white space" stops at.
bool IsRichWhiteSpace(char c);
// Letters, digits, the underscore and the apostrophes (straight and
// typographic, so that "students'" is one word).
bool IsRichWordChar(char c);
RichCharClass RichClassOf(char c);
char FoldRichCase(char c);

// A word is a run of word characters, or of other characters, with the
// white space after it; a paragraph mark is a word of its own. Positions 0
// and the text's length are boundaries.
bool IsRichWordBoundary(const std::string& text, int position);
int NextRichWordBoundary(const std::string& text, int position);
int PreviousRichWordBoundary(const std::string& text, int position);

// The search flags of the find request.
inline constexpr DWORD FR_DOWN = 0x00000001;
inline constexpr DWORD FR_WHOLEWORD = 0x00000002;
inline constexpr DWORD FR_MATCHCASE = 0x00000004;

// Searching down, the first match that starts at `from` or later and ends
// at `limit` or before; searching up, the last match that ends at `from`
// or before and starts at `limit` or later. Whole words have no word
// character just before and just after them. The match's start, or -1.
int FindRichText(const std::string& text, int from, int limit, const std::string& pattern,
                 DWORD flags);
