// The rich-edit engine's text forms: RTF read into a fragment and written
// from a range of the story, and plain text in the story's own code page
// (lines end with CR LF outside, with the paragraph mark inside).
//
// The RTF reader takes text from anywhere (project files, opened files, the
// clipboard), so it is bounded: groups nest at most as deep as the model's
// reader allows, a control word has at most 32 letters and its number at
// most 10 digits, \bin may not ask for more bytes than are left, the font
// and colour tables keep at most 1024 entries each, and pictures, objects
// and every other destination it does not show are skipped unread.
#pragma once

#include "app/editors/richtext/RichEditStory.h"

#include <string>
#include <string_view>

enum class RtfReadResult {
    Ok,
    NotRtf, // no "{\rtf" at the start: plain text
    TooDeep,
    KeywordTooLong,
    NumberTooLong,
    BinaryPastEnd,
};

inline constexpr int kRtfMaxKeywordLetters = 32;
inline constexpr int kRtfMaxNumberDigits = 10;
inline constexpr int kRtfMaxTableEntries = 1024;
inline constexpr int kRtfMaxFontNumber = 32767;

struct RtfReadOutput {
    RichFragment fragment;
    // The format of the paragraph after the last \par (the text's end).
    RichParaFormat lastParagraph;
    // \ansicpg, or 0 when the text names none.
    int codePage = 0;
};

// What the text does not set comes from `base` (the format where it goes in,
// or the control's default format for a whole text); formats go into
// `formats`. On any result but Ok the output is incomplete and not used.
RtfReadResult ReadRichEditRtf(std::string_view rtf, const RichCharFormat& base,
                              RichFormatTable& formats, RtfReadOutput& output);

// The characters from `start` to `end` as an RTF text of their own.
std::string WriteRichEditRtf(const CRichEditStory& story, int start, int end, int codePage);

// Plain text: CR LF, a lone CR and a lone LF each end a paragraph; NUL
// bytes are dropped. Every character takes `format`, every mark `paragraph`.
RichFragment ReadRichEditPlainText(std::string_view text, int format,
                                   const RichParaFormat& paragraph);
std::string WriteRichEditPlainText(const CRichEditStory& story, int start, int end);
