// Colours HTML source held in a rich-text control: strings, comments, tags
// and keywords (tag names, attribute names, preprocessor directives) each
// take their own character format. The scan reads the text through a
// target and hands it the coloured spans at once, so that a control draws
// the result once rather than span by span.
#pragma once

#include "app/editors/richtext/RichEditFormat.h"

#include <array>
#include <string>
#include <vector>

// One format over the characters start (inclusive) to end (exclusive).
struct ColourSpan {
    int start = 0;
    int end = 0;
    CHARFORMAT2 format;
};

// What the colourer colours: a rich-edit control or a test's recorder.
class IColourTarget {
public:
    virtual ~IColourTarget() = default;
    virtual int TextLength() const = 0;
    // The characters from start to end (end already held to the text).
    virtual std::string TextRange(int start, int end) const = 0;
    // Applies every span in order, later spans over earlier ones, with
    // drawing held until the last.
    virtual void ApplySpans(const std::vector<ColourSpan>& spans) = 0;
};

class CSyntaxColorizer {
public:
    // Colours as 0x00BBGGRR words.
    static constexpr COLORREF kTagNameColour = 0x800080;
    static constexpr COLORREF kDirectiveColour = 0x00FF00;
    static constexpr COLORREF kAttributeColour = 0xFF00FF;
    static constexpr COLORREF kCommentColour = 0x008000;
    static constexpr COLORREF kStringColour = 0xFF0000;
    static constexpr COLORREF kLineCommentKeywordColour = 0x008000;

    CSyntaxColorizer();
    ~CSyntaxColorizer();
    CSyntaxColorizer(const CSyntaxColorizer&) = delete;
    CSyntaxColorizer& operator=(const CSyntaxColorizer&) = delete;

    // Colours start..end, or the whole text for (0, -1). Both ends are held
    // to the text; an empty range colours nothing.
    void ColorizeRange(int start, int end, IColourTarget& target) const;

    // Inserts every non-empty item of a comma-separated list.
    void AddKeywords(const char* list, COLORREF colour, int group);
    void AddKeywordsWithFormat(const char* list, const CHARFORMAT2& format, int group);
    // A keyword equal to one already held replaces it. One that is empty or
    // begins with a byte above 127 is not taken: the scan looks keywords up
    // by their first character among the 7-bit ones only.
    void InsertKeyword(const char* text, const CHARFORMAT2& format, int group);
    void DeleteKeywords();

    // The keywords in byte order, separated by commas.
    std::string GetKeywords() const;
    std::string GetGroupKeywords(int group) const;
    void SetGroupFormat(int group, const CHARFORMAT2& format);
    // The format of the group's first keyword, or the default format.
    void GetGroupFormat(int group, CHARFORMAT2& format) const;
    void SetGroupColor(int group, COLORREF colour);

    void SetCommentFormat(const CHARFORMAT2& format) { m_commentFormat = format; }
    void SetStringFormat(const CHARFORMAT2& format) { m_stringFormat = format; }
    void SetCommentColor(COLORREF colour);
    void SetStringColor(COLORREF colour);

    const CHARFORMAT2& DefaultFormat() const { return m_defaultFormat; }
    const CHARFORMAT2& TagFormat() const { return m_tagFormat; }
    const CHARFORMAT2& CommentFormat() const { return m_commentFormat; }
    const CHARFORMAT2& StringFormat() const { return m_stringFormat; }

    // The scan over a text already read, positions counted from `offset`;
    // the spans it colours, the default format over the whole text first.
    std::vector<ColourSpan> ScanText(const std::string& text, int offset) const;

private:
    enum Table { kNormal, kInString, kInTag, kInLineComment, kInBlockComment, kTableCount };
    struct Keyword {
        std::string text;
        CHARFORMAT2 format;
        int group = 0;
    };

    void BuildTables();
    void BuildDefaultKeywords();

    std::array<std::array<unsigned char, 256>, kTableCount> m_actions{};
    std::array<bool, 256> m_delimiter{};
    // In byte order of their texts, each text once.
    std::vector<Keyword> m_keywords;
    CHARFORMAT2 m_commentFormat;
    CHARFORMAT2 m_tagFormat;
    CHARFORMAT2 m_stringFormat;
    CHARFORMAT2 m_defaultFormat;
};

// Colours the text of a rich-text engine: its text read back, the spans
// applied as format changes with drawing held until the last.
class CRichEditCore;
class CRichEditColourTarget : public IColourTarget {
public:
    explicit CRichEditColourTarget(CRichEditCore& core) : m_core(core) {}
    int TextLength() const override;
    std::string TextRange(int start, int end) const override;
    void ApplySpans(const std::vector<ColourSpan>& spans) override;

private:
    CRichEditCore& m_core;
};
