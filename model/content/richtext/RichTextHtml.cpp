// Rich text to HTML: the reader's property changes become nested elements
// (a paragraph div per alignment, lists and their items, a span per change
// of face, size or colour, an effects span for bold, underline, italic and
// strike-through) that refer to generated CSS classes. The style pass makes
// the same element decisions as the body pass but only defines the classes,
// in the publish context's table of the layout section being written; the
// body pass then refers to them by name. Links the editor stores inside the
// text as anchor tags are rewritten to published addresses.
#include "model/content/richtext/RichTextLinks.h"
#include "model/content/richtext/RichTextSeams.h"
#include "model/content/richtext/RichTextState.h"
#include "model/content/text/Text.h"
#include "model/core/FontStyle.h"
#include "model/core/QELMain.h"
#include "model/core/TextHelpers.h"
#include "model/object/QELObject.h"
#include "model/output/CssLength.h"
#include "model/output/PublishContext.h"
#include "model/output/PublishServices.h"
#include "model/output/TextEscapers.h"
#include "model/page/QELScene.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// StyleChanges bits.
constexpr unsigned kChangeBold = 0x2;
constexpr unsigned kChangeUnderline = 0x4;
constexpr unsigned kChangeItalic = 0x8;
constexpr unsigned kChangeStrike = 0x10;
// The union of the four effect bits: 0x2 + 0x4 + 0x8 + 0x10 = 0x1e. The open-effects mask of
// WriterFlags has the same value, which lets CloseEffectsSpan copy bits from one word to the other
// without translation. Keep the two layouts equal.
constexpr unsigned kChangeEffects = 0x1e;
constexpr unsigned kChangeStyleClass = 0x20;
// Covers bits 5 to 8 and so includes kChangeStyleClass (0x20): clearing the parts clears the class
// mark too.
constexpr unsigned kChangeStyleParts = 0x1e0;
constexpr unsigned kChangeAlignment = 0x4000;
constexpr unsigned kChangeParagraph = 0x8000;
constexpr unsigned kChangeListItem = 0x80000;
constexpr unsigned kChangeBulletList = 0x100000;
constexpr unsigned kChangeNumberList = 0x200000;
// Either kind of list beginning. OpenList clears both bits together, so one call of
// OpenPendingElements opens one list at most.
constexpr unsigned kChangeListStart = kChangeBulletList | kChangeNumberList;
constexpr unsigned kChangeParagraphReset = 0x2000000;

// WriterFlags bits of the open effects span and of the innermost style class.
constexpr unsigned kOpenEffects = 0x1e;
// Same value as kChangeStyleClass but kept in the other word: there it asks for a class, here it
// says that PutStyleClass has run for an open element.
constexpr unsigned kOpenStyleClass = 0x20;
constexpr unsigned kOpenLists = RichTextEngine::kBulletListOpen | RichTextEngine::kNumberListOpen;

// The global flag that ends every rich text with one more line break.
constexpr DWORD kGlobalTrailingBreak = 64;
constexpr const char* kFileScheme = "file://";
constexpr const char* kLinkSelector = "link";

// One text effect. The change bit serves both as the mark in StyleChanges and as the open flag in
// WriterFlags; key is what the class table is searched by, name and rule are what a new class is
// made from.
struct EffectClass {
    unsigned change;
    const char* key;
    const char* name;
    const char* rule;
};
constexpr EffectClass kBoldClass = {kChangeBold, "dk:1000", "bold", "font-weight: bold;"};
constexpr EffectClass kUnderlineClass = {kChangeUnderline, "dk:0100", "unln",
                                         "text-decoration: underline;"};
constexpr EffectClass kItalicClass = {kChangeItalic, "dk:0001", "ital", "font-style: italic;"};
constexpr EffectClass kStrikeClass = {kChangeStrike, "dk:0010", "strk",
                                      "text-decoration: line-through;"};

// What the engine keeps of the decoration in force when a link opened.
constexpr COLORREF kStartLinkColour = 0x000000FF;
constexpr int kStartLinkUnderline = 1;
// One saved pair is enough because links do not nest: WriteLinkTag fills it when a link opens, and
// whichever function closes the link copies it back to the engine.
thread_local COLORREF g_linkSavedColour = kStartLinkColour;
thread_local int g_linkSavedUnderline = kStartLinkUnderline;

bool IsCSSPass() {
    return RichText().CSSPass != 0;
}

// Nonzero means the effect is on. Strike-through is the default branch, so a new effect bit needs
// a case of its own or it would report strike-through.
int EffectValue(unsigned change) {
    switch (change) {
    case kChangeBold:
        return CurrentStyle.bold;
    case kChangeUnderline:
        return CurrentStyle.underline;
    case kChangeItalic:
        return CurrentStyle.italic;
    default:
        return CurrentStyle.strikeOut;
    }
}

// Which of face, size and colour the run's style changes against the
// style of the innermost open element.
struct StyleDifference {
    bool face = false;
    bool size = false;
    bool colour = false;
    int Count() const { return int(face) + int(size) + int(colour); }
    bool Any() const { return face || size || colour; }
};

// Alignment and the four effects are left out on purpose of the comparison, since they have
// classes of their own. Unequal scale halves count as a size difference even when the two sizes
// match.
StyleDifference DiffersFromPlain() {
    StyleDifference difference;
    difference.face = !PlainStyle.IsFace(CurrentStyle.face);
    difference.size = CurrentStyle.size != PlainStyle.size || !CurrentStyle.HasEqualScaleHalves();
    difference.colour = CurrentStyle.color != PlainStyle.color;
    return difference;
}

// Every opened element keeps the style it opened in, so that a class is
// needed only where the run differs from the innermost element.
void EnterElement() {
    // The outer style has to be saved before it is overwritten. Each call needs a matching
    // PopFontStyle when the element closes, or later runs are compared with the wrong style.
    PushFontStyle(StyleStack, PlainStyle);
    PlainStyle = CurrentStyle;
}

// The class table of a layout section other than the one being written.
CSSTextClassMap& TableOfSection(CPublishContext& context, int32_t section) {
    // The context hands out the table of its current section, so the section is switched for the
    // one call and put back before returning; otherwise the writer would go on in the wrong
    // section.
    const int32_t current = context.GetLayoutSection();
    context.SetLayoutSection(section);
    CSSTextClassMap& table = context.GetTextClassMap();
    context.SetLayoutSection(current);
    return table;
}

// A null context or a key stored with a null pointer counts as not found.
bool HasTextClass(CPublishContext* context, const char* key) {
    CCSSTextClass* found = nullptr;
    return context && context->GetTextClassMap().Lookup(key, found) && found;
}

// The class with the key from the desktop table, else the mobile one.
CCSSTextClass* FindTextClass(CPublishContext* context, const char* key) {
    // Callers take a null result as "write no class", so a missing context or key costs the
    // element its class but not its tag.
    if (!context)
        return nullptr;
    CCSSTextClass* found = nullptr;
    if (TableOfSection(*context, CPublishContext::kSectionDesktop).Lookup(key, found) && found)
        return found;
    if (TableOfSection(*context, CPublishContext::kSectionMobile).Lookup(key, found) && found)
        return found;
    return nullptr;
}

// Stores a new class under the key; false when the current table has it.
bool AddTextClass(CPublishContext* context, const char* key, const char* selector, const char* name,
                  const char* rule, bool singleLine, CCSSTextClass*& out) {
    // Cleared first so that out is null on both failing returns.
    out = nullptr;
    if (!context)
        return false;
    CString className(name ? name : "");
    // One name serves both style outputs: the mobile section reuses the
    // desktop class's name for the same key.
    if (className.IsEmpty() && context->GetLayoutSection() == CPublishContext::kSectionMobile) {
        // Example: a style first defined for the desktop and met again in the mobile section takes
        // over the desktop name, so one class attribute in the body fits both style outputs.
        CCSSTextClass* desktop = nullptr;
        if (TableOfSection(*context, CPublishContext::kSectionDesktop).Lookup(key, desktop) &&
            desktop)
            className = desktop->m_className;
    }
    CSSTextClassMap& table = context->GetTextClassMap();
    // The first class stored under a key stays. Replacing it would drop the pointer to the old
    // object and write its rule a second time.
    if (HasTextClass(context, key))
        return false;
    // The table receives the raw pointer and nothing here deletes it; out points to the same
    // object and must not be freed by the caller.
    out = new CCSSTextClass(rule, selector ? selector : "", className, key, BYTE(singleLine));
    table.SetAt(key, out);
    return true;
}

// Adds the class and puts its rule into the style output when it is new.
void DefineTextClass(CQELText& text, CPublishContext* context, const char* key,
                     const char* selector, const char* name, const char* rule, bool singleLine) {
    // A key the current section already has produces no output, so a style used by many runs has
    // its rule written once per section.
    CCSSTextClass* added = nullptr;
    if (!AddTextClass(context, key, selector, name, rule, singleLine, added))
        return;
    CString ruleText;
    added->GetRuleText(ruleText);
    text.PutString(ruleText);
}

// The class's name, after a blank from the second name of an attribute on.
void PutClassName(CQELText& text, CPublishContext* context, const char* key, bool& opened) {
    const CCSSTextClass* found = FindTextClass(context, key);
    if (!found)
        return;
    // The flag is set after the first name, so two names come out as "a b" with no blank in front
    // or behind.
    if (opened)
        text.PutString(" ");
    text.PutString(found->m_className);
    opened = true;
}

// Shared by the four effect writers. Works on the mark, the value and the open flag of one effect,
// and leaves the StyleChanges mark for OpenEffectsSpan to clear.
void PutEffectClass(CQELText& text, CPublishContext* context, const EffectClass& effect,
                    bool& opened) {
    RichTextEngine& engine = RichText();
    // Three tests: the effect must have changed, be on now, and not be carried by the open span
    // already. Switching an effect off therefore writes nothing here; closing the old span does
    // that job.
    if (!(engine.StyleChanges & effect.change) || !EffectValue(effect.change) ||
        (engine.WriterFlags & effect.change))
        return;
    if (engine.CSSPass)
        DefineTextClass(text, context, effect.key, "", effect.name, effect.rule, true);
    else
        PutClassName(text, context, effect.key, opened);
    // Set in both passes, and even if no class was found, so that the style pass and the body pass
    // close the span at the same places.
    engine.WriterFlags |= effect.change;
}

// The class attribute of an opener: alignment class, style class, closing
// quote, end of the start tag.
void PutClassAttribute(CQELText& text, CPublishContext* context) {
    // Shared by the two writers: the first one that finds a class begins the attribute, and the
    // flag tells the second one and the closing quote below about it.
    bool opened = false;
    text.PutAlignClass(context, opened);
    text.PutStyleClass(context, opened);
    // The style pass has no start tag to finish; the two calls above have defined the classes by
    // now.
    if (IsCSSPass())
        return;
    if (opened)
        text.PutString("\"");
    text.PutString(">");
}

// Past the end the answer is a zero character, so a tag cut off at the end of the text fails the
// comparisons instead of being read beyond it. The start p itself and offsets from it must not lie
// before the text.
char At(const char* p, const char* end, int offset) {
    return p + offset < end ? p[offset] : '\0';
}

// Ignores the case of c; lower has to be given in lower case. The cast matters because tolower is
// undefined for negative char values.
bool IsLower(char c, char lower) {
    return std::tolower(static_cast<unsigned char>(c)) == lower;
}

} // namespace

// ---- Class writers -------------------------------------------------------------

void CQELText::PutStyleClass(CPublishContext* context, bool& opened) {
    RichTextEngine& engine = RichText();
    // The mark is dropped and the open flag set even when nothing differs. OpenPendingElements
    // relies on that flag to notice that a later style change has to close something first.
    engine.StyleChanges &= ~kChangeStyleClass;
    engine.WriterFlags |= kOpenStyleClass;
    const StyleDifference difference = DiffersFromPlain();
    if (difference.Any()) {
        CString sizePart;
        if (difference.size)
            sizePart.Format("%d;%x;", CurrentStyle.baseSize, unsigned(CurrentStyle.scaleWords));
        // The key lists just the parts that differ. A changed face alone gives "Arial;-1", face
        // and colour 255 give "Arial;255", and a baseSize of 12 with scaleWords 0x64 puts "12;64;"
        // before the colour. Both passes must build the same key, or the body finds no class.
        CString key;
        key.Format("%s;%s%d", difference.face ? CurrentStyle.face : "", sizePart.GetString(),
                   difference.colour ? CurrentStyle.color : -1);
        if (engine.CSSPass) {
            // One declaration per line only where a rule has several.
            const bool lines = difference.Count() >= 2;
            // With one declaration both strings are empty and the rule stays on one line; with two
            // or three, each gets two blanks in front and a line break behind.
            const char* indent = lines ? "  " : "";
            const char* end = lines ? "\n" : "";
            CString rule;
            if (difference.face) {
                // Family names with a blank need quotes in CSS: Times New Roman becomes 'Times New
                // Roman'. The family suffix follows outside the quotes.
                const char* quote = std::strchr(CurrentStyle.face, ' ') ? "'" : "";
                rule.AppendFormat("%sfont-family:%s%s%s%s%s;%s", indent, " ", quote,
                                  CurrentStyle.face, quote, CurrentStyle.GetFamilySuffix(), end);
            }
            if (difference.size)
                rule.AppendFormat("%sfont-size:%s%s;%s", indent, " ",
                                  FormatFontSize(CurrentStyle.size, "px").GetString(), end);
            // Two hex digits per channel, padded with zero: red 255, green 128, blue 0 give
            // #ff8000.
            if (difference.colour)
                rule.AppendFormat(
                    "%scolor:%s#%2.2x%2.2x%2.2x;%s", indent, " ", unsigned(CurrentStyle.GetRed()),
                    unsigned(CurrentStyle.GetGreen()), unsigned(CurrentStyle.GetBlue()), end);
            DefineTextClass(*this, context, key, "", "", rule, !lines);
        } else if (const CCSSTextClass* found = FindTextClass(context, key)) {
            if (!opened) {
                // The attribute is begun here, once a class is known to exist, so an element
                // without one gets no empty attribute. The caller writes the closing quote when
                // opened is true.
                PutString(" class =\"");
                opened = true;
                PutString(found->m_className);
            } else {
                PutString(found->m_className);
            }
        }
    }
    // Done even without a difference, so that marks already answered do not lead to another span
    // in the same round.
    engine.StyleChanges &= ~kChangeStyleParts;
}

void CQELText::PutBoldClass(CPublishContext* context, bool& opened) {
    PutEffectClass(*this, context, kBoldClass, opened);
}

void CQELText::PutUnderlineClass(CPublishContext* context, bool& opened) {
    PutEffectClass(*this, context, kUnderlineClass, opened);
}

void CQELText::PutItalicClass(CPublishContext* context, bool& opened) {
    PutEffectClass(*this, context, kItalicClass, opened);
}

void CQELText::PutStrikeClass(CPublishContext* context, bool& opened) {
    PutEffectClass(*this, context, kStrikeClass, opened);
}

// ---- Openers -------------------------------------------------------------------

void CQELText::OpenParagraph(CPublishContext* context) {
    RichTextEngine& engine = RichText();
    if (!(engine.StyleChanges & kChangeAlignment))
        return;
    // Dropped before the tests below, so a mark that leads to no new block is used up as well.
    // OpenPendingElements makes use of this when it sets the mark for an unchanged alignment.
    engine.StyleChanges &= ~kChangeAlignment;
    const int alignment = CurrentStyle.alignment;
    if (alignment == PlainStyle.alignment || alignment < 0 || alignment > 3)
        return;
    // The breaks that ended the text before belong before the new block;
    // inside it they would start it with an empty line.
    PutPendingBreaks(context);
    // Set after the breaks have been written, so that they still count as text outside the new
    // block.
    engine.WriterFlags |= RichTextEngine::kParagraphOpen;
    EndLine(context);
    // The tag stays unfinished here; PutClassAttribute adds the classes and the closing bracket.
    if (!engine.CSSPass)
        PutString("<div");
    PutClassAttribute(*this, context);
    // Must follow the class attribute, which compares the run with the surrounding style.
    // Afterwards the div's own style is the one inner elements are compared with.
    EnterElement();
}

namespace {

// Common part of the two list openers. The flag tells which list is open, the mark which one was
// asked for.
void OpenList(CQELText& text, CPublishContext* context, unsigned change, unsigned flag,
              const char* startTag) {
    RichTextEngine& engine = RichText();
    if (!(engine.StyleChanges & change))
        return;
    // Clears the marks of both kinds. If both were set, the bullet opener, which is called first,
    // wins and the number opener finds nothing to do.
    engine.StyleChanges &= ~kChangeListStart;
    // A count above zero means the list's tag is already out, so just the flag and the style stack
    // are brought up to date. The count starts at 1 for the list itself, and its first item makes
    // it 2.
    if (engine.ListItemCount == 0) {
        engine.ListItemCount = 1;
        if (!engine.CSSPass)
            text.PutString(startTag);
        PutClassAttribute(text, context);
        engine.AtLineStart = 1;
    }
    engine.WriterFlags |= flag;
    // Pushed in every case, as its closer pops in every case.
    EnterElement();
}

} // namespace

void CQELText::OpenBulletList(CPublishContext* context) {
    OpenList(*this, context, kChangeBulletList, RichTextEngine::kBulletListOpen, "\n<ul");
}

void CQELText::OpenNumberList(CPublishContext* context) {
    OpenList(*this, context, kChangeNumberList, RichTextEngine::kNumberListOpen, "\n<ol");
}

void CQELText::OpenListItem(CPublishContext* context) {
    RichTextEngine& engine = RichText();
    // An item mark without an open list writes nothing. The lists are therefore opened before this
    // call in OpenPendingElements.
    if (!(engine.StyleChanges & kChangeListItem) || !(engine.WriterFlags & kOpenLists))
        return;
    engine.StyleChanges &= ~kChangeListItem;
    ++engine.ListItemCount;
    if (!engine.CSSPass)
        PutString("\n<li");
    engine.WriterFlags |= RichTextEngine::kListItemOpen;
    engine.AtLineStart = 1;
    // Breaks still waiting from the text before are discarded; written later they would appear as
    // empty lines inside the new item.
    engine.PendingBreaks = 0;
    PutClassAttribute(*this, context);
    EnterElement();
}

void CQELText::OpenSpan(CPublishContext* context) {
    RichTextEngine& engine = RichText();
    if (!(engine.StyleChanges & kChangeStyleClass))
        return;
    // A span that would carry no class is left out.
    if (!DiffersFromPlain().Any()) {
        // The marks go even though no span is written, as the question they raised has been
        // answered.
        engine.StyleChanges &= ~(kChangeStyleClass | kChangeStyleParts);
        return;
    }
    engine.WriterFlags |= RichTextEngine::kSpanOpen;
    if (!engine.CSSPass)
        PutString("<span");
    // Set by PutStyleClass if it found a class in the tables; only then is there a quote to close.
    // If none was found, the span is written without an attribute, so that its end tag still has a
    // partner.
    bool opened = false;
    PutStyleClass(context, opened);
    if (!engine.CSSPass) {
        if (opened)
            PutString("\"");
        PutString(">");
    }
    EnterElement();
}

void CQELText::OpenEffectsSpan(CPublishContext* context) {
    RichTextEngine& engine = RichText();
    bool wanted = false;
    // An effect that changed to off does not count, so switching off bold alone opens no span.
    for (unsigned change : {kChangeBold, kChangeUnderline, kChangeItalic, kChangeStrike})
        wanted = wanted || ((engine.StyleChanges & change) && EffectValue(change));
    if (!wanted) {
        engine.StyleChanges &= ~kChangeEffects;
        return;
    }
    if (!engine.CSSPass)
        PutString("<span class =\"");
    // The attribute has been begun above, so the flag here just controls the blanks between names.
    // It starts false so that the first name follows the quote directly.
    bool opened = false;
    PutBoldClass(context, opened);
    PutUnderlineClass(context, opened);
    PutItalicClass(context, opened);
    PutStrikeClass(context, opened);
    if (!engine.CSSPass)
        PutString("\">");
    // Cleared after the four writers, because they test these marks.
    engine.StyleChanges &= ~kChangeEffects;
    EnterElement();
}

namespace {

// Closes the open effects span; its effects are marked changed so that the
// next opening carries those that are still on.
void CloseEffectsSpan(CQELText& text, CPublishContext* context) {
    RichTextEngine& engine = RichText();
    if (!(engine.WriterFlags & kOpenEffects))
        return;
    // Example: bold and italic are open and italic is switched off. Both are marked changed here;
    // the next opening tests the values and carries bold alone. This has to happen before the
    // flags are cleared below.
    engine.StyleChanges |= engine.WriterFlags & kOpenEffects;
    // Waiting breaks belong to the text of the span and are written before its end tag.
    text.PutPendingBreaks(context);
    if (!engine.CSSPass)
        text.PutString("</span>");
    engine.WriterFlags &= ~kOpenEffects;
    PopFontStyle(StyleStack, PlainStyle);
}

} // namespace

// Called to bring the open elements in line with CurrentStyle. It first closes from the inside out
// what the changes end, then compares the run with the style left in PlainStyle, then opens from
// the outside in. The result is 0 in every case.
int CQELText::OpenPendingElements(CPublishContext* context) {
    RichTextEngine& engine = RichText();
    // Inside a link no element is opened or closed, since it would cross the anchor's tags. The
    // marks stay set and take effect on the first call after the link has ended.
    if (!engine.LinkState) {
        unsigned c = engine.StyleChanges;
        const unsigned w = engine.WriterFlags;
        const bool reset = (c & kChangeParagraphReset) != 0;
        // Three cases end the current styled element: a new style while one is open, a new item
        // inside a list, and the start of a list.
        const bool restart = ((c & kChangeStyleClass) && (w & kOpenStyleClass)) ||
                             ((c & kChangeListItem) && (w & kOpenLists)) || (c & kChangeListStart);
        const bool alignmentChange = (c & kChangeAlignment) != 0;

        // The effects span is the innermost element, so it has to go before anything around it may
        // close.
        if ((w & kOpenEffects) && ((c & kChangeEffects) || restart || alignmentChange)) {
            CloseEffectsSpan(*this, context);
            // Closing the span has marked its effects as changed; without reading the word again
            // the assignment below would lose them.
            c = engine.StyleChanges;
        }
        // The closing element takes its class with it, so the style is marked again for whatever
        // opens next.
        if ((restart || alignmentChange) && (engine.WriterFlags & kOpenStyleClass))
            c |= kChangeStyleClass;
        if (c & kChangeStyleClass)
            engine.WriterFlags &= ~kOpenStyleClass;
        engine.StyleChanges = c;

        if (reset || restart || alignmentChange)
            CloseSpan(context);
        if ((engine.StyleChanges & kChangeListItem) || reset) {
            CloseListItem(context);
            // While a list is open the alignment change is dropped, so that the item's change
            // neither ends the surrounding paragraph nor opens one within the list.
            if (engine.WriterFlags & kOpenLists)
                engine.StyleChanges &= ~kChangeAlignment;
        }
        if ((engine.StyleChanges & kChangeListStart) || reset) {
            // Remembered before the closers run; a mere reset closes the lists but keeps the
            // alignment mark.
            const bool listStarts = (engine.StyleChanges & kChangeListStart) != 0;
            CloseNumberList(context);
            CloseBulletList(context);
            if (listStarts)
                engine.StyleChanges &= ~kChangeAlignment;
        }
        if ((engine.StyleChanges & kChangeAlignment) || reset)
            CloseParagraph(context);
        engine.StyleChanges &= ~kChangeParagraphReset;

        c = engine.StyleChanges;
        // Compared after the closing steps, as the style to compare with is that of the element
        // now innermost.
        if (CurrentStyle.alignment == PlainStyle.alignment) {
            if (!(c & (kChangeListStart | kChangeListItem | kChangeAlignment))) {
                // The paragraph opener drops the mark: the alignment holds.
                c |= kChangeAlignment;
                if (DiffersFromPlain().Any())
                    c |= kChangeStyleClass;
            }
        } else if (CurrentStyle.Differs(PlainStyle)) {
            // Here the alignment itself differs from the enclosing element, and the new block
            // needs the run's style as well.
            c |= kChangeStyleClass;
        }
        engine.StyleChanges = c;

        // Outermost element first. PutStyleClass clears the class mark, so the first opener that
        // writes a class takes it: for red text in a newly aligned paragraph the div gets the
        // colour and OpenSpan adds nothing.
        OpenParagraph(context);
        OpenBulletList(context);
        OpenNumberList(context);
        OpenListItem(context);
        OpenSpan(context);
        OpenEffectsSpan(context);
    }
    // Inside a list the breaks are left waiting, where the next item discards them.
    if ((engine.StyleChanges & kChangeParagraph) && !(engine.WriterFlags & kOpenLists))
        PutPendingBreaks(context);
    // Within a link just the paragraph mark is used up; the others wait for the link's end.
    if (engine.LinkState)
        engine.StyleChanges &= ~kChangeParagraph;
    else
        engine.StyleChanges = 0;
    return 0;
}

// ---- Links ----------------------------------------------------------------------

bool CQELText::WriteLinkTag(CPublishContext* context, CQELObject*) {
    RichTextEngine& engine = RichText();
    const bool cssPass = engine.CSSPass != 0;
    char* const tag = m_cursor;
    const char* const end = m_textEnd;
    if (!tag || *tag != '<')
        return false;

    // An end tag counts only while a link is open. The cursor is left on the closing bracket, not
    // behind it, and the decoration from before the link comes back.
    if (At(tag, end, 1) == '/' && IsLower(At(tag, end, 2), 'a') && engine.LinkState) {
        if (!cssPass)
            PutString("</a>");
        while (m_cursor < end && *m_cursor && *m_cursor != '>')
            ++m_cursor;
        engine.LinkColor = g_linkSavedColour;
        engine.LinkUnderline = g_linkSavedUnderline;
        engine.LinkState = 0;
        return true;
    }

    // No link tag: nothing has been written and the cursor has not moved, so the caller can treat
    // the character as text.
    const RichTextLinkTag kind = ReadRichTextLinkTag(tag, end);
    if (kind == RichTextLinkTag::kNone)
        return false;
    const bool pageLink = kind == RichTextLinkTag::kPage;
    const bool fileLink = kind == RichTextLinkTag::kFile;
    engine.LinkState = 1;
    // Remembered because the tag may be rewritten or extended below once it stands in the line
    // buffer.
    const int tagStart = m_outPos;
    int quotes = 0;
    if (pageLink) {
        if (!cssPass)
            PutString("<a href=\"");
        // The stored address is not copied: the page's file name takes its place and reading goes
        // on at the end of the stored one. If the page is not found the address stays empty.
        const RichTextPageLink link = ReadRichTextPageLink(tag, end);
        CQELScene* const page = link.page;
        const char* const p = link.addressEnd;
        if (!cssPass && page)
            PutString(EscapeAttribute(CQELScene::GetHTMLFileName(page)));
        m_cursor = const_cast<char*>(p);
        if (*m_cursor == '"') {
            if (!cssPass)
                PutString("\"");
            // Steps over the stored quote, which has been written already, and copies the rest of
            // the tag until PutTagChar reports its end.
            if (NextChar())
                while (PutTagChar(quotes, context) && NextChar()) {
                }
        }
    } else if (fileLink) {
        if (!cssPass)
            PutString("<");
        int addressStart = -1;
        while (NextChar()) {
            // Kept to notice the step from no quote to the first one, behind which the address
            // starts.
            const int before = quotes;
            if (quotes == 1 && *m_cursor == '"' && !cssPass && addressStart >= 0) {
                // The address just copied becomes the published file's address.
                std::string address(RichText().LineBuffer.data() + addressStart,
                                    size_t(m_outPos - addressStart));
                // Takes the copied address back out of the output. The string above is a copy, so
                // writing over the buffer does not harm it.
                m_outPos = addressStart;
                if (address.compare(0, std::strlen(kFileScheme), kFileScheme) == 0)
                    address.erase(0, std::strlen(kFileScheme));
                char published[MAX_PATH] = {};
                if (MakePublishedFileAddress(context, address.c_str(), published,
                                             int(kOutputKindMedia), 0))
                    PutString(EscapeAttribute(published));
                PutString("\"");
                // Counted by hand since PutTagChar does not see this quote; the count of 2 keeps
                // later attributes from being taken for an address.
                ++quotes;
                continue;
            }
            if (!PutTagChar(quotes, context))
                break;
            if (before == 0 && quotes == 1)
                addressStart = m_outPos;
        }
    } else {
        if (!cssPass)
            PutString("<");
        while (NextChar() && PutTagChar(quotes, context)) {
        }
        if (!cssPass) {
            // ".*" stands for the extension of the pages.
            const CQELScene* current = GetCurrentScene();
            const char* extension =
                current ? current->GetHtmlExtension() : CQELScene::kDefaultHtmlExtension;
            // Copied out first because the new text is written over the same place. The first ".*"
            // is replaced, dot included, so the extension must bring its own dot.
            std::string written(RichText().LineBuffer.data() + tagStart,
                                size_t(m_outPos - tagStart));
            const size_t at = written.find(".*");
            if (at != std::string::npos) {
                written.replace(at, 2, extension);
                m_outPos = tagStart;
                PutString(written.c_str());
            }
        }
    }

    // The decoration: the page's link settings, overridden by the hidden
    // span that follows the tag.
    g_linkSavedColour = engine.LinkColor;
    g_linkSavedUnderline = engine.LinkUnderline;
    const CQELScene* current = GetCurrentScene();
    // Bit 0x1 of the page's link flags switches the underline off. Without a current page the
    // underline stays on and the engine's colour is kept.
    int noUnderline = current && (current->GetLinkStyleFlags() & 0x1) ? 1 : 0;
    COLORREF colour = current ? current->GetLinkColorValue() : engine.LinkColor;
    int spanNoUnderline = 0;
    int hasColour = 0;
    COLORREF spanColour = 0;
    char* colourText = nullptr;
    if (ParseLinkSpan(spanNoUnderline, hasColour, spanColour, colourText)) {
        // The span can take the underline away but cannot bring back one that the page has
        // switched off.
        noUnderline = noUnderline || spanNoUnderline;
        if (hasColour)
            colour = spanColour;
        if (noUnderline || hasColour) {
            CString key;
            // Colour 255 with underline gives "lk;255;0"; no colour of its own and no underline
            // give "lk;-1;1".
            key.Format("lk;%d;%d", hasColour ? int(spanColour) : -1, noUnderline);
            if (cssPass) {
                const bool lines = noUnderline && hasColour;
                const char* indent = lines ? "  " : "";
                const char* lineEnd = lines ? "\n" : "";
                CString rule;
                if (noUnderline)
                    rule.AppendFormat("%stext-decoration:%snone;%s", indent, " ", lineEnd);
                if (hasColour)
                    rule.AppendFormat("%scolor:%s#%2.2x%2.2x%2.2x;%s", indent, " ",
                                      unsigned(GetRValue(spanColour)),
                                      unsigned(GetGValue(spanColour)),
                                      unsigned(GetBValue(spanColour)), lineEnd);
                DefineTextClass(*this, context, key, kLinkSelector, "", rule, !lines);
            } else if (const CCSSTextClass* found = FindTextClass(context, key)) {
                // The tag may be finished already. Its bracket is then taken back and written
                // again behind the class: <a href="x.html"> turns into <a href="x.html" class
                // ="name">.
                const bool closed =
                    m_outPos > tagStart && RichText().LineBuffer[size_t(m_outPos) - 1] == '>';
                if (closed)
                    --m_outPos;
                CString attribute;
                attribute.Format(" class =\"%s\"%s", found->m_className.GetString(),
                                 closed ? ">" : " ");
                PutString(attribute);
            }
        }
    }
    // Set last, after the old values have been saved; they hold until the link is closed.
    engine.LinkColor = colour;
    engine.LinkUnderline = noUnderline ? 0 : 1;
    // Taking output back can leave older characters behind the write position. The zero cuts them
    // off and is not counted as output.
    if (!cssPass && m_outPos >= 0 && size_t(m_outPos) < RichText().LineBuffer.size())
        RichText().LineBuffer[size_t(m_outPos)] = '\0';
    return true;
}

// Ends the text by closing what is open from the inside out, so that the tags nest properly and
// the style stack is unwound in order.
void CQELText::CloseRichTextElements(CPublishContext* context) {
    RichTextEngine& engine = RichText();
    CloseEffectsSpan(*this, context);
    // CloseEffectsSpan has just marked its effects for reopening, but no run follows that could
    // take them up.
    engine.StyleChanges &= ~kChangeEffects;
    engine.WriterFlags &= ~(kOpenEffects | kOpenStyleClass);
    CloseSpan(context);
    CloseListItem(context);
    CloseBulletList(context);
    CloseNumberList(context);
    // Written before the paragraph closes, so the extra break falls inside its div.
    if (!engine.CSSPass && CQELMain::TestGlobalFlags(kGlobalTrailingBreak)) {
        PutString(CQELMain::GetLineBreakTag());
        PutString("\n");
    }
    CloseParagraph(context);
}

// ---- The reader's side --------------------------------------------------------------

int OpenPendingElements(CQELText& text, CPublishContext* context) {
    return text.OpenPendingElements(context);
}

int WriteLinkTag(CQELText& text, CPublishContext* context) {
    return text.WriteLinkTag(context, nullptr) ? 1 : 0;
}

// Ends a link from the reader's side and does nothing without an open one. With readToEnd the
// cursor moves to the bracket of the link's end tag, or to the end of the text if there is none;
// otherwise it stays where it is.
int CloseRichTextLink(CQELText& text, CPublishContext* context, bool readToEnd) {
    RichTextEngine& engine = RichText();
    if (!engine.LinkState)
        return 0;
    if (readToEnd) {
        // Read on to the link's end tag so that nothing of it is taken as text.
        const char* cursor = text.GetCursor();
        const char* end = text.GetTextEnd();
        while (cursor && cursor < end && *cursor) {
            if (cursor[0] == '<' && cursor[1] == '/' && IsLower(cursor[2], 'a'))
                break;
            ++cursor;
        }
        // Also passes over blanks or other characters between the tag's name and its bracket.
        while (cursor && cursor < end && *cursor && *cursor != '>')
            ++cursor;
        text.SetCursor(cursor);
    }
    if (!engine.CSSPass)
        text.PutString("</a>");
    // The same restoring steps as at an end tag in WriteLinkTag; the two places have to stay
    // alike.
    engine.LinkColor = g_linkSavedColour;
    engine.LinkUnderline = g_linkSavedUnderline;
    engine.LinkState = 0;
    return 0;
}

int CloseRichTextElements(CQELText& text, CPublishContext* context) {
    text.CloseRichTextElements(context);
    return 0;
}

// Resets just the saved pair. The engine's current link colour and underline are untouched, and a
// link still open would get these start values back when it closes.
void ResetRichTextLinkDecoration() {
    g_linkSavedColour = kStartLinkColour;
    g_linkSavedUnderline = kStartLinkUnderline;
}
