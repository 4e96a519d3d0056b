// The text of the rich-edit engine: one byte per character in the code page
// of its character set, a CR (0x0D) at the end of every paragraph but the
// last, the runs of characters that share a format, and the paragraphs with
// their formats. Positions count every character, hidden ones and paragraph
// marks included: position p stands before the character at index p, and
// the text's length is the last position.
//
// A paragraph's format belongs to its mark (the CR that ends it; the last
// paragraph's to the end of the text): removing a mark joins its paragraph
// to the next one, which keeps its own format, and a mark that is put in
// brings the format of the paragraph it ends.
#pragma once

#include "app/editors/richtext/RichEditFormat.h"

#include <string>
#include <vector>

inline constexpr char kRichEditParagraphMark = '\r';

struct RichRun {
    int start = 0;
    int format = 0; // number in the story's format table
};

// A piece of text with its formats: what is copied out, pasted, read from
// RTF and kept by undo.
struct RichFragment {
    std::string text;
    // Starting at 0, in order, one run at least when the text is not empty.
    std::vector<RichRun> runs;
    // The formats of the paragraphs that the text's marks end, one per CR.
    std::vector<RichParaFormat> marks;

    int Length() const { return int(text.size()); }
};

// What a change did to the paragraphs: those from `first` on, `removed` of
// them, were replaced by `inserted` new ones (equal counts for a change of
// formats alone).
struct RichStoryChange {
    int first = 0;
    int removed = 0;
    int inserted = 0;
};

class CRichEditStory {
public:
    CRichEditStory();

    int Length() const { return int(m_text.size()); }
    const std::string& Text() const { return m_text; }
    char CharAt(int position) const { return m_text[size_t(position)]; }
    RichFormatTable& Formats() { return m_formats; }
    const RichFormatTable& Formats() const { return m_formats; }

    const std::vector<RichRun>& Runs() const { return m_runs; }
    // The run holding the character at `position` (0 <= position < length).
    int RunAt(int position) const;
    int RunEnd(int run) const;
    int FormatIdAt(int position) const { return m_runs[size_t(RunAt(position))].format; }
    const RichCharFormat& FormatAt(int position) const { return m_formats[FormatIdAt(position)]; }
    bool IsHidden(int position) const { return FormatAt(position).Has(CFE_HIDDEN); }

    int ParagraphCount() const { return int(m_paragraphs.size()); }
    // The paragraph holding the character at `position`; the length gives
    // the last paragraph.
    int ParagraphAt(int position) const;
    int ParagraphStart(int paragraph) const { return m_paragraphs[size_t(paragraph)].start; }
    // The position of the paragraph's mark, or the length for the last.
    int ParagraphEnd(int paragraph) const;
    const RichParaFormat& ParagraphFormat(int paragraph) const {
        return m_paragraphs[size_t(paragraph)].format;
    }
    void SetParagraphFormat(int paragraph, const RichParaFormat& format) {
        m_paragraphs[size_t(paragraph)].format = format;
    }

    RichFragment Copy(int start, int end) const;
    // Puts `with` in place of the characters from `start` to `end`.
    RichStoryChange Replace(int start, int end, const RichFragment& with);
    // The runs from `start` to `end`, counted from `start`.
    std::vector<RichRun> RunsOf(int start, int end) const;
    // Gives the characters from `start` to `end` the runs (counted from
    // `start`, covering the range).
    RichStoryChange SetRuns(int start, int end, const std::vector<RichRun>& runs);
    // The fields the record's mask names, over the characters from `start`
    // to `end`.
    RichStoryChange ApplyCharFormat(int start, int end, const CHARFORMAT2& record);
    // The paragraphs the characters from `start` to `end` touch (the one
    // holding `start` when the range is empty).
    void ParagraphSpan(int start, int end, int& first, int& last) const;

private:
    struct Paragraph {
        int start = 0;
        RichParaFormat format;
    };
    void SpliceRuns(int start, int end, int newLength, const std::vector<RichRun>& inserted);

    std::string m_text;
    std::vector<RichRun> m_runs;
    std::vector<Paragraph> m_paragraphs;
    RichFormatTable m_formats;
};
