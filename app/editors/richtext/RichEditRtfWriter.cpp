// The engine's RTF writer. Properties are written as changes from what was
// written before them, never scoped by braces, so that a reader that keeps
// properties across groups (the model's converter) sees the same text;
// paragraph properties come after \pard only where they change, so that a
// list goes on from paragraph to paragraph. The link effect is not written:
// the editors mark links again after every load.
#include "app/editors/richtext/RichEditRtf.h"

#include "model/content/richtext/RtfKeywords.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Identity of a font table entry. Character set and pitch count as well as the name, so one face
// used with two character sets gets two entries.
struct FontKey {
    std::string face;
    BYTE charSet = 0;
    BYTE pitchAndFamily = 0;
    bool operator==(const FontKey& other) const {
        return face == other.face && charSet == other.charSet &&
               pitchAndFamily == other.pitchAndFamily;
    }
};

FontKey KeyOf(const RichCharFormat& format) {
    // strnlen stops at LF_FACESIZE, so a name that fills the whole array without a terminating
    // zero is still read within bounds.
    return {std::string(format.face, strnlen(format.face, LF_FACESIZE)), format.charSet,
            format.pitchAndFamily};
}

const char* FamilyWord(BYTE pitchAndFamily) {
    // The high four bits hold the family and the low two the pitch. Only the family is looked at
    // here; WriteHeader deals with the pitch.
    switch (pitchAndFamily & 0xF0) {
    case FF_ROMAN:
        return "froman";
    case FF_SWISS:
        return "fswiss";
    case FF_MODERN:
        return "fmodern";
    case FF_SCRIPT:
        return "fscript";
    case FF_DECORATIVE:
        return "fdecor";
    default:
        return "fnil";
    }
}

// Makes one RTF document from the range [start, end) of a story, in two passes. CollectTables
// numbers the fonts and colours run by run, then Write goes through the characters and puts out a
// control word only where a property differs from the state kept in the members. That state
// belongs to one output, so an object serves for a single Write call. The story is held by
// reference and must outlive the writer.
class RtfWriter {
public:
    RtfWriter(const CRichEditStory& story, int start, int end, int codePage)
        : m_story(story), m_start(start), m_end(end), m_codePage(codePage) {}

    std::string Write() {
        // The tables must be complete before the header goes out: the lookups made later for each
        // character add an entry when they find none, and such an entry would have a number that
        // the written header lacks.
        CollectTables();
        WriteHeader();
        const int first = m_story.ParagraphAt(m_start);
        const int last = m_story.ParagraphAt(m_end);
        // The last paragraph is included even if the range ends at its very start. The inner loop
        // then has nothing to do, but the paragraph's properties and list label are still written.
        for (int paragraph = first; paragraph <= last; ++paragraph) {
            const int from = std::max(m_story.ParagraphStart(paragraph), m_start);
            // The + 1 takes in the paragraph mark, which WriteChar turns into \par; the minimum
            // drops it when the range ends before it.
            const int to = std::min(m_story.ParagraphEnd(paragraph) + 1, m_end);
            WriteParagraphStart(m_story.ParagraphFormat(paragraph));
            for (int position = from; position < to; ++position) {
                WriteCharProps(m_story.FormatAt(position));
                WriteChar(m_story.CharAt(position));
            }
        }
        m_out += '}';
        // A member is not moved from implicitly on return, so without std::move the whole text
        // would be copied. m_out is spent afterwards.
        return std::move(m_out);
    }

private:
    // Whether the format's face must be named: a stated face, or an open
    // one other than the first open face (which the default font gives).
    bool NamesFace(const RichCharFormat& format) const {
        return !format.Has(kRichFaceUnstated) || (m_hasOpenFace && !(KeyOf(format) == m_openFace));
    }

    // Finds the first open face, then registers fonts and colours in order of appearance. The
    // first loop has to finish before the second, because NamesFace compares against m_openFace.
    void CollectTables() {
        for (int position = m_start; position < m_end && !m_hasOpenFace; ++position) {
            const int run = m_story.RunAt(position);
            const RichCharFormat& format = m_story.Formats()[m_story.Runs()[size_t(run)].format];
            if (format.Has(kRichFaceUnstated)) {
                m_openFace = KeyOf(format);
                m_hasOpenFace = true;
            }
            // Jumps to the run's last position, and the loop's increment then enters the next run.
            // The format is constant within a run, so one look at each is enough.
            position = m_story.RunEnd(run) - 1;
        }
        // An open face other than the engine's own default needs the table
        // to be read back.
        if (m_hasOpenFace && !(m_openFace == KeyOf(RichCharFormat())))
            FontIndex(OpenFaceFormat());
        for (int position = m_start; position < m_end; ++position) {
            const int run = m_story.RunAt(position);
            const RichCharFormat& format = m_story.Formats()[m_story.Runs()[size_t(run)].format];
            // The open face needs the table only once a named one came.
            if (NamesFace(format) || !m_fonts.empty())
                FontIndex(format);
            ColourIndex(format.Has(CFE_AUTOCOLOR), format.color);
            ColourIndex(format.Has(CFE_AUTOBACKCOLOR), format.backColor);
            position = m_story.RunEnd(run) - 1;
        }
        // A reader shows the open face in the text's default font: with a
        // table, that is the open face's own.
        if (m_hasOpenFace && !m_fonts.empty())
            m_defaultFont = FontIndex(OpenFaceFormat());
    }

    // Wraps the open face's key in a format so that it can go through FontIndex; KeyOf reads just
    // these three fields.
    RichCharFormat OpenFaceFormat() const {
        RichCharFormat open;
        open.SetFace(m_openFace.face.c_str());
        open.charSet = m_openFace.charSet;
        open.pitchAndFamily = m_openFace.pitchAndFamily;
        return open;
    }

    // Returns the entry's position, appending it if it is new. Entries are never removed or
    // reordered, so a number once given stays valid for \f and \deff.
    int FontIndex(const RichCharFormat& format) {
        const FontKey key = KeyOf(format);
        for (size_t index = 0; index < m_fonts.size(); ++index)
            if (m_fonts[index] == key)
                return int(index);
        m_fonts.push_back(key);
        return int(m_fonts.size()) - 1;
    }

    // 0 is the automatic colour, the table's empty first entry.
    int ColourIndex(bool automatic, COLORREF colour) {
        if (automatic)
            return 0;
        for (size_t index = 0; index < m_colours.size(); ++index)
            if (m_colours[index] == colour)
                return int(index) + 1;
        // The size after the push is the new entry's number, since the list itself leaves out
        // entry 0: the first colour stored gets 1, the second 2.
        m_colours.push_back(colour);
        return int(m_colours.size());
    }

    void WriteHeader() {
        m_out = "{\\rtf1\\ansi\\ansicpg" + std::to_string(m_codePage) + "\\deff" +
                std::to_string(m_defaultFont);
        if (!m_fonts.empty())
            m_out += "{\\fonttbl";
        for (size_t index = 0; index < m_fonts.size(); ++index) {
            const FontKey& font = m_fonts[index];
            const char* family = FamilyWord(font.pitchAndFamily);
            m_out += "{\\f" + std::to_string(index) + "\\" + family;
            // The family word already implies a pitch for a reader, so \fprq is added only if the
            // font's own pitch differs from it. An unknown word counts as pitch 0.
            const RtfFontKeyword* row = FindRtfFontKeyword(family);
            const int familyPitch = row ? (row->value & 0x03) : 0;
            if ((font.pitchAndFamily & 0x03) != familyPitch)
                m_out += "\\fprq" + std::to_string(font.pitchAndFamily & 0x03);
            m_out += "\\fcharset" + std::to_string(font.charSet) + " ";
            for (char c : font.face)
                PutEscaped(c, true);
            m_out += ";}";
        }
        if (!m_fonts.empty())
            m_out += "}\r\n";
        if (!m_colours.empty()) {
            // The lone ';' is the empty entry 0, which shifts the stored colours to 1 and up, as
            // ColourIndex numbers them.
            m_out += "{\\colortbl ;";
            for (COLORREF colour : m_colours)
                m_out += "\\red" + std::to_string(GetRValue(colour)) + "\\green" +
                         std::to_string(GetGValue(colour)) + "\\blue" +
                         std::to_string(GetBValue(colour)) + ";";
            m_out += "}\r\n";
        }
        // Without tables the header ends in a control word.
        m_delimit = m_fonts.empty() && m_colours.empty();
    }

    // Only notes that a delimiter may be needed. Another control word, a brace or an escape ends
    // this one by itself; plain text gets a blank from PutEscaped.
    void Word(const char* word) {
        m_out += '\\';
        m_out += word;
        m_delimit = true;
    }
    void Word(const char* word, long value) {
        Word(word);
        m_out += std::to_string(value);
    }

    // A byte that a reader would take as markup or that is no plain
    // character goes as \'hh; `all` escapes ';' too (font names).
    void PutEscaped(char c, bool all) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '{' || c == '}') {
            m_out += '\\';
            m_out += c;
        } else if (byte >= 0x80 || byte < 0x20 || (all && c == ';')) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\'%02x", unsigned(byte));
            m_out += hex;
        } else {
            // A blank ends the control word before text, as readers expect.
            if (m_delimit)
                m_out += ' ';
            m_out += c;
        }
        // Whatever was written, the control word is now ended. A blank that is itself text still
        // survives: after \b it comes out as two blanks, of which the reader swallows the first.
        m_delimit = false;
    }

    void WriteChar(char c) {
        if (c == kRichEditParagraphMark) {
            Word("par");
            m_out += "\r\n";
            // The line break already ends \par and readers ignore it, so a further blank would
            // show up as text in the next paragraph.
            m_delimit = false;
        } else if (c == '\t') {
            Word("tab");
        } else {
            PutEscaped(c, false);
        }
    }

    // Must run before the paragraph's characters, since \pard and the label belong at its front.
    void WriteParagraphStart(const RichParaFormat& format) {
        // Has to be worked out before m_paragraph is overwritten below, or every list paragraph
        // would seem to continue the one before.
        const bool sameList = format.numbering != 0 && format == m_paragraph;
        if (format != m_paragraph) {
            Word("pard");
            WriteParagraphProps(format);
            m_paragraph = format;
        }
        if (format.numbering == 0)
            return;
        // Counts on while the format stays equal: with numberingStart 3, three such paragraphs get
        // 3, 4 and 5. A plain paragraph between them replaces m_paragraph, so the next list
        // paragraph starts again at 3.
        m_listNumber = sameList ? m_listNumber + 1 : format.numberingStart;
        // The label as ready text, for readers that don't understand \pn; those that do skip this
        // group and build the label from the numbering properties.
        m_out += "{\\pntext";
        m_delimit = true;
        for (char c : RichListLabel(format, m_listNumber, '\xb7'))
            PutEscaped(c, false);
        Word("tab");
        m_out += '}';
        m_delimit = false;
    }

    // Relies on the \pard just written: it has reset everything, so left alignment, zero indents
    // and single spacing can be left out.
    void WriteParagraphProps(const RichParaFormat& format) {
        switch (format.alignment) {
        case PFA_RIGHT:
            Word("qr");
            break;
        case PFA_CENTER:
            Word("qc");
            break;
        case PFA_JUSTIFY:
            Word("qj");
            break;
        default:
            break;
        }
        // The story keeps the first line's indent and the offset of the later lines from it, while
        // RTF keeps the later lines' indent and the first line's offset. With startIndent 360 and
        // offset 360 this gives \fi-360\li720: first line at 360, the others at 720.
        if (format.offset != 0)
            Word("fi", -long(format.offset));
        if (format.startIndent + format.offset != 0)
            Word("li", long(format.startIndent) + format.offset);
        if (format.spaceAfter != 0)
            Word("sa", format.spaceAfter);
        WriteLineSpacing(format);
        if (format.numbering != 0)
            WriteNumbering(format);
    }

    // With \slmult1, \sl counts in 240ths of a line, so 360 is one and a half. With \slmult0 it is
    // a distance, where a positive value means at least and a negative one exactly.
    void WriteLineSpacing(const RichParaFormat& format) {
        switch (format.lineSpacingRule) {
        case kLineSpacingOneAndHalf:
            Word("sl", 360);
            Word("slmult", 1);
            break;
        case kLineSpacingDouble:
            Word("sl", 480);
            Word("slmult", 1);
            break;
        case kLineSpacingAtLeast:
            if (format.lineSpacing > 0) {
                Word("sl", format.lineSpacing);
                Word("slmult", 0);
            }
            break;
        case kLineSpacingExactly:
            if (format.lineSpacing > 0) {
                Word("sl", -long(format.lineSpacing));
                Word("slmult", 0);
            }
            break;
        case kLineSpacingMultiple:
            if (format.lineSpacing > 0) {
                // The value counts twentieths of a line, and 240 / 20 is 12: a spacing of 30
                // becomes 360, the same as the one-and-a-half rule.
                Word("sl", long(format.lineSpacing) * 12);
                Word("slmult", 1);
            }
            break;
        default:
            break;
        }
    }

    // The \* lets readers that don't know \pn skip the whole group. Each path must close it, and
    // clears m_delimit because a brace ends any control word.
    void WriteNumbering(const RichParaFormat& format) {
        m_out += "{\\*";
        Word("pn");
        if (format.numbering == PFN_BULLET) {
            Word("pnlvlblt");
            Word("pnindent", 0);
            // The second brace closes the \pn group itself, as this branch returns early.
            m_out += "{\\pntxtb\\'b7}}";
            m_delimit = false;
            return;
        }
        Word("pnlvlbody");
        Word("pnindent", 0);
        Word("pnstart", format.numberingStart);
        switch (format.numbering) {
        case PFN_LCLETTER:
            Word("pnlcltr");
            break;
        case PFN_UCLETTER:
            Word("pnucltr");
            break;
        case PFN_LCROMAN:
            Word("pnlcrm");
            break;
        case PFN_UCROMAN:
            Word("pnucrm");
            break;
        default:
            Word("pndec");
            break;
        }
        // \pntxtb is the text before the number and \pntxta the text after it, so only the style
        // with both parentheses needs the two.
        switch (format.numberingStyle) {
        case PFNS_PERIOD:
            m_out += "{\\pntxta.}";
            break;
        case PFNS_PARENS:
            m_out += "{\\pntxtb(}{\\pntxta)}";
            break;
        case PFNS_PAREN:
            m_out += "{\\pntxta)}";
            break;
        default:
            break;
        }
        m_out += '}';
        m_delimit = false;
    }

    void WriteCharProps(const RichCharFormat& format) {
        // A face or size that the text never stated is written only once
        // another one was, to go back to it.
        const bool faceStated = NamesFace(format);
        // While no \f has been written and the face need not be named, the font stays -1 and the
        // table is left alone. After the first \f each format is looked up, so a return to the
        // open face writes that face's own number.
        const int font = faceStated || m_fontWritten ? FontIndex(format) : -1;
        if (m_fontWritten ? font != m_font : faceStated) {
            Word("f", font);
            m_fontWritten = true;
        }
        const bool sizeStated = !format.Has(kRichSizeUnstated);
        if (m_sizeWritten ? format.height != m_height : sizeStated) {
            // Heights are in twips and \fs in half points, 10 twips each, rounded to the nearest:
            // 240 gives 24, and so does 235.
            Word("fs", (format.height + 5) / 10);
            m_sizeWritten = true;
        }
        // Both colours start as 0, so text in automatic colours writes nothing until another
        // colour has been used; then \cf0 or \highlight0 leads back.
        const int colour = ColourIndex(format.Has(CFE_AUTOCOLOR), format.color);
        if (colour != m_colour)
            Word("cf", colour);
        const int back = ColourIndex(format.Has(CFE_AUTOBACKCOLOR), format.backColor);
        if (back != m_back)
            Word("highlight", back);
        struct Toggle {
            DWORD effect;
            const char* on;
            const char* off;
        };
        static constexpr Toggle kToggles[] = {
            {CFE_BOLD, "b", "b0"},           {CFE_ITALIC, "i", "i0"},
            {CFE_UNDERLINE, "ul", "ulnone"}, {CFE_STRIKEOUT, "strike", "strike0"},
            {CFE_HIDDEN, "v", "v0"},         {CFE_PROTECTED, "protect", "protect0"},
        };
        for (const Toggle& toggle : kToggles) {
            const bool on = format.Has(toggle.effect);
            // Compares with the previous character's effects, so a bold word gets \b at its first
            // character and \b0 at the first one after it.
            if (on != ((m_effects & toggle.effect) != 0))
                Word(on ? toggle.on : toggle.off);
        }
        // Remembered even if nothing was written. For font and height this does no harm, as they
        // are compared only once m_fontWritten or m_sizeWritten is set.
        m_font = font;
        m_height = format.height;
        m_colour = colour;
        m_back = back;
        m_effects = format.effects;
    }

    const CRichEditStory& m_story;
    int m_start;
    int m_end;
    int m_codePage;
    std::string m_out;
    // True while the output ends in a control word that plain text would run into.
    bool m_delimit = false;
    std::vector<FontKey> m_fonts;
    int m_defaultFont = 0;
    bool m_hasOpenFace = false;
    FontKey m_openFace;
    std::vector<COLORREF> m_colours;
    // The format last written with \pard, at first the default one, so leading paragraphs in the
    // default format need no \pard.
    RichParaFormat m_paragraph;
    int m_listNumber = 0;
    bool m_fontWritten = false;
    bool m_sizeWritten = false;
    int m_font = -1;
    LONG m_height = 0;
    int m_colour = 0;
    int m_back = 0;
    DWORD m_effects = 0;
};

} // namespace

std::string WriteRichEditRtf(const CRichEditStory& story, int start, int end, int codePage) {
    start = std::clamp(start, 0, story.Length());
    // Uses the start already clamped, so a reversed range becomes empty: with length 10, start 12
    // and end 5 both end up as 10. An empty range still gives a complete RTF document.
    end = std::clamp(end, start, story.Length());
    return RtfWriter(story, start, end, codePage).Write();
}

// Copies only the story's characters, so the list labels that the RTF writer generates do not
// appear here.
std::string WriteRichEditPlainText(const CRichEditStory& story, int start, int end) {
    start = std::clamp(start, 0, story.Length());
    end = std::clamp(end, start, story.Length());
    std::string text;
    // The 16 extra bytes leave room for some paragraph marks, each of which grows by one byte;
    // with more of them the string simply reallocates.
    text.reserve(size_t(end - start) + 16);
    for (int position = start; position < end; ++position) {
        const char c = story.CharAt(position);
        // One mark becomes two bytes, so offsets in the result run ahead of story positions after
        // the first paragraph.
        if (c == kRichEditParagraphMark)
            text += "\r\n";
        else
            text += c;
    }
    return text;
}
