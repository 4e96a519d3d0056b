// The edit session's link steps: links put into the text as RTF fragments
// with hidden, protected tags, found around a position, taken away, re-made
// by the formatting pass and made from bare web addresses; the Link
// Editor's commands, the mouse on link text, Options and Filters and
// Expand Hyperlinks.
#include "app/editors/spelling/SpellingSetup.h"
#include "app/editors/text/TextEditSession.h"

#include "app/editors/text/TextEditorCommands.h"
#include "model/content/text/Text.h"
#include "model/object/ObjectLookups.h"
#include "platform/system/Profile.h"
#include "platform/ui/UserInterface.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

constexpr size_t npos = std::string::npos;

bool LinkKind(int kind) {
    return kind == CQELText::kKindCounter || kind == CQELText::kKindTitle ||
           kind == CQELText::kKindRichText;
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    const size_t length = std::char_traits<char>::length(prefix);
    if (text.size() < length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) !=
            std::toupper(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// Both bits are in the mask and neither in the effects, so applying this clears hidden and
// protected together.
CHARFORMAT2 VisibleUnprotected() {
    CHARFORMAT2 format;
    format.dwMask = CFM_HIDDEN | CFM_PROTECTED;
    format.dwEffects = 0;
    return format;
}

} // namespace

// Made on first use and then kept. The commands duplicate it before moving it, so that their steps
// do not disturb the shared range.
CRichEditRange& CTextEditSession::WorkingRange() {
    if (!m_workingRange)
        m_workingRange = m_engine.Range(0, 0);
    return *m_workingRange;
}

void CTextEditSession::SetLinkEffect(bool on) {
    if (m_kind != CQELText::kKindRichText)
        return;
    CHARFORMAT2 format;
    format.dwMask = CFM_LINK;
    format.dwEffects = on ? CFE_LINK : 0;
    m_engine.SetCharFormat(SCF_SELECTION, format);
}

// A negative position asks about the selection. A selected stretch counts as a link only when the
// mask reports the link bit as uniform; a mixed one does not. For a caret the character after it
// decides, and at the end of the text there is none.
bool CTextEditSession::IsLinkAt(int position) {
    if (position < 0) {
        const CHARRANGE selection = m_engine.GetSel();
        if (selection.cpMin != selection.cpMax) {
            const CHARFORMAT2 format = m_engine.GetCharFormat(SCF_SELECTION);
            return (format.dwMask & CFM_LINK) && (format.dwEffects & CFE_LINK);
        }
        position = selection.cpMin;
    }
    return position < m_engine.GetTextLength() && m_engine.Story().FormatAt(position).Has(CFE_LINK);
}

void CTextEditSession::SetTagsVisible(bool visible) {
    CHARFORMAT2 format;
    format.dwMask = CFM_HIDDEN | CFM_PROTECTED;
    format.dwEffects = visible ? 0 : CFE_HIDDEN | CFE_PROTECTED;
    m_engine.SetCharFormat(SCF_SELECTION, format);
}

// Builds the RTF for the link, pastes it over the range and gives it the link effect in rich text.
// `position` has to be the start of the range, because the offsets in `link` are added to it to
// find the pasted markup again.
int CTextEditSession::InsertLinkFragment(CRichEditRange* range, int position, CTextLink& link,
                                         bool mayHide) {
    if (!range)
        return 0;
    const bool hide = mayHide && HidesAnchorTags();
    const std::string fragment = BuildLinkFragment(link, m_codePage.GetString(), hide);
    range->Select();
    if (!range->PasteRtf(fragment))
        return 0;
    range->SetRange(position, position + link.markupEnd);
    range->Select();
    const CHARRANGE selection = m_engine.GetSel();
    // When the engine does not select the whole markup as asked, the visible text alone is
    // selected, so the link effect still reaches the part the user sees.
    if (selection.cpMin != range->Start() || selection.cpMax != range->End()) {
        range->SetRange(position + link.visibleStart, position + link.visibleEnd);
        range->Select();
    }
    if (m_kind == CQELText::kKindRichText) {
        SetLinkEffect(true);
        const CHARFORMAT2 format = m_engine.GetCharFormat(SCF_SELECTION);
        // The link effect draws its own underline.
        if ((format.dwMask & CFM_UNDERLINE) && (format.dwEffects & CFE_UNDERLINE))
            ToggleEffect(CFE_UNDERLINE);
    }
    // Leaves the range over the whole new markup; RefreshLinks and ScanRange go on from its end.
    range->SetRange(position, position + link.markupEnd);
    return 0;
}

// Tries three things in order: an anchor around the position, a bare web address when address
// conversion is on, then the plain word. The range is moved onto what was found, and the start and
// length are taken from it. When only blanks are there, the kind stays at its default, but start
// and length are still set for callers that step onwards.
FoundLink CTextEditSession::FindLinkAt(CRichEditRange& range, int position) {
    FoundLink found;
    const std::string& text = m_engine.Story().Text();
    const int length = int(text.size());
    position = std::clamp(position, 0, length);
    range.SetRange(position, std::min(position + 1, length));
    // An anchor around the position: its "<a" before it, not closed before
    // it, and closed after it with no other anchor opening in between.
    // An anchor that starts at the position counts too (the link run's
    // first character is its "<").
    const size_t s = length >= 2 ? text.rfind("<a", size_t(position)) : npos;
    if (s != npos) {
        bool closedBefore = false;
        // The position just behind an anchor still belongs to it. For an anchor that ends at 8,
        // position 8 is accepted (8 <= 7 fails) and position 9 counts as closed before.
        for (size_t at = text.find("/a>", s); at != npos && int(at) + 3 <= position - 1;
             at = text.find("/a>", at + 1)) {
            closedBefore = true;
            break;
        }
        if (!closedBefore) {
            // Starting three characters back finds a closing tag that ends exactly at the
            // position: for position 8 the search begins at 5, where the "/a>" stands. The start
            // of the anchor is the lower limit.
            const size_t from = size_t(std::max<int>(position - 3, int(s)));
            const size_t close = text.find("/a>", from);
            if (close != npos) {
                const size_t e = close + 3;
                // The search begins behind the anchor's own "<a". Another opening before the
                // closing tag means that the first anchor is not closed, so it is not taken as
                // one.
                const size_t nextFrom = size_t(std::max<int>(position - 2, int(s) + 2));
                const size_t next = text.find("<a", nextFrom);
                if (next == npos || next + 2 > e) {
                    CTextLink link;
                    const std::string item = text.substr(s, e - s);
                    if (ParseLinkMarkup(item, link)) {
                        range.SetRange(int(s), int(e));
                        found.kind = kFoundAnchor;
                        found.text = item;
                        found.start = range.Start();
                        found.length = range.Length();
                        return found;
                    }
                }
            }
        }
    }
    if (m_conversionFlags & kTextConvertUrlsBit) {
        // An address reaches from blank to blank, so the position may lie anywhere inside it.
        int start = position;
        while (start > 0 && !IsRichWhiteSpace(text[size_t(start - 1)]))
            --start;
        int end = position;
        while (end < length && !IsRichWhiteSpace(text[size_t(end)]))
            ++end;
        const std::string word = text.substr(size_t(start), size_t(end - start));
        const bool bracketed = word.size() >= 2 && (word.front() == '<' || word.front() == '[') &&
                               (word.back() == '>' || word.back() == ']');
        if (bracketed) {
            if (GetURLKind(word.substr(1).c_str()) != kUrlKindOther) {
                range.SetRange(start, end);
                // Character formats are read and set through the selection here, so the user's
                // selection is saved first and put back afterwards.
                const CHARRANGE selection = m_engine.GetSel();
                range.Select();
                const CHARFORMAT2 format = m_engine.GetCharFormat(SCF_SELECTION);
                CHARFORMAT2 underline;
                underline.dwMask = CFM_UNDERLINE;
                underline.dwEffects =
                    (format.dwMask & CFM_UNDERLINE) && (format.dwEffects & CFE_UNDERLINE)
                        ? 0
                        : CFE_UNDERLINE;
                m_engine.SetCharFormat(SCF_SELECTION, underline);
                m_engine.SetSel(selection.cpMin, selection.cpMax);
                found.kind = kFoundAddress;
                // The text leaves out the brackets while start and length include them, so
                // replacing the range replaces the brackets too.
                found.text = word.substr(1, word.size() - 2);
                found.start = range.Start();
                found.length = range.Length();
                return found;
            }
        } else if (!word.empty() && GetURLKind(word.c_str()) != kUrlKindOther) {
            range.SetRange(start, end);
            found.kind = kFoundAddress;
            found.text = word;
            found.start = range.Start();
            found.length = range.Length();
            return found;
        }
    }
    // A word unit can include the blanks that follow it; they are taken off the range before its
    // text is read.
    range.SetRange(position, position);
    range.Expand(RichUnit::Word);
    range.MoveEndWhileWhiteSpace(-range.Length());
    const std::string word = range.Text();
    if (std::any_of(word.begin(), word.end(), [](char c) { return !IsRichWhiteSpace(c); })) {
        found.kind = kFoundWord;
        found.text = word;
    }
    found.start = range.Start();
    found.length = range.Length();
    return found;
}

// Puts the visible text in place of an anchor. `text` has to be the anchor's markup; when it does
// not parse, false is returned before anything in the text is touched. With a range, that range is
// used and the caret ends up behind the visible text; without one, `start` and `end` give the
// place.
bool CTextEditSession::RemoveLink(int start, int end, const std::string& text,
                                  CRichEditRange* range) {
    SetBusy(true);
    CTextLink link;
    if (!ParseLinkMarkup(text, link)) {
        SetBusy(false);
        return false;
    }
    Freeze(true);
    BeginBatchUpdate(false);
    if (range) {
        // The hidden and protected marks are cleared first, since the visible text takes the place
        // of characters that may carry them.
        range->SetFont(VisibleUnprotected());
        range->SetText(link.visible);
        range->Select();
        SetLinkEffect(false);
        range->Collapse(false);
        range->Select();
    } else {
        m_engine.SetSel(start, end);
        m_engine.SetCharFormat(SCF_SELECTION, VisibleUnprotected());
        m_engine.ReplaceSel(link.visible, false);
    }
    EndBatchUpdate();
    Freeze(false);
    m_engine.SetModify(true);
    SetBusy(false);
    return true;
}

// Re-makes one anchor in its current form. Gives 0 when the text does not parse and nothing was
// changed, 1 when the rebuilt markup equals the old one, and 2 when it differs or the anchor was
// dissolved. The range is moved along, so callers read its end afterwards.
int CTextEditSession::RefreshLink(CRichEditRange& range, int position, const std::string& text) {
    CTextLink link;
    if (!ParseLinkMarkup(text, link))
        return 0;
    BuildLinkMarkup(link, LinkAttributeOrder::Rebuild);
    link.source = text;
    // An address needs visible text to count, while a bookmark or code is enough alone: an address
    // with no visible text and neither of the two is dissolved.
    const bool empty =
        (link.visible.empty() || link.url.empty()) && link.bookmark.empty() && link.code.empty();
    if (empty) {
        // An anchor that leads nowhere loses its markup; its visible text
        // stays as plain text (an empty one goes with the markup).
        range.SetRange(position, range.End());
        range.SetFont(VisibleUnprotected());
        range.SetText(link.visible);
        range.Select();
        SetLinkEffect(false);
        return 2;
    }
    InsertLinkFragment(&range, position, link, true);
    return link.markup == text ? 1 : 2;
}

// The formatting pass: strips hidden, protected and link formats from the range, then walks its
// anchors and has RefreshLink put each back in its current form. `end` below 0 or beyond the text
// means the end of the text. m_refreshing is set for the whole pass.
void CTextEditSession::RefreshLinks(int start, int end, bool keepSelection) {
    m_refreshing = true;
    const int length = m_engine.GetTextLength();
    if (end < 0 || end > length)
        end = length;
    start = std::clamp(start, 0, end);
    Freeze(true);
    BeginBatchUpdate(keepSelection);
    std::unique_ptr<CRichEditRange> range = m_engine.Range(start, end);
    // A part of the text is widened to whole paragraphs, beginning one paragraph earlier, so that
    // an anchor cut by the given bounds is more likely to be seen whole.
    if (!(start == 0 && end == length)) {
        range->MoveStart(RichUnit::Paragraph, -1);
        range->SetStart(range->Start());
        range->Expand(RichUnit::Paragraph);
    }
    CHARFORMAT2 plain;
    plain.dwMask = CFM_HIDDEN | CFM_PROTECTED;
    plain.dwEffects = 0;
    // Background colours are reset only while as-you-type checking is off; with it on they are
    // left as they are.
    if (!m_asYouType) {
        plain.dwMask |= CFM_BACKCOLOR;
        plain.dwEffects |= CFE_AUTOBACKCOLOR;
    }
    if (range->Length() > 0) {
        range->SetFont(plain);
        range->Select();
        CHARFORMAT2 noLink;
        noLink.dwMask = CFM_LINK;
        m_engine.SetCharFormat(SCF_SELECTION, noLink);
    }
    if (LinkKind(m_kind)) {
        std::unique_ptr<CRichEditRange> walk = range->Duplicate();
        int at = range->Start();
        // Each RefreshLink may change the text's length, so the text and the end of the range are
        // read again on every pass.
        while (at < range->End()) {
            const std::string& text = m_engine.Story().Text();
            const int open = FindRichText(text, at, range->End(), "<a", FR_DOWN | FR_MATCHCASE);
            if (open < 0)
                break;
            const int close =
                FindRichText(text, open + 2, range->End(), "/a>", FR_DOWN | FR_MATCHCASE);
            // An opening without a closing tag ends the walk, as no later anchor in the range can
            // be closed either.
            if (close < 0)
                break;
            walk->SetRange(open, close + 3);
            const std::string item = walk->Text();
            // Markup that does not parse stays as it is; the walk is set over it so that the
            // search goes on behind its closing tag.
            if (RefreshLink(*walk, open, item) == 0)
                walk->SetRange(open, close + 3);
            // At least one character forward, so the loop also ends when a dissolved anchor left
            // no text behind.
            at = std::max(walk->End(), open + 1);
        }
    }
    m_rememberedLength = m_engine.GetTextLength();
    EndBatchUpdate();
    Freeze(false);
    m_refreshing = false;
}

// Turns bare addresses in a stretch into anchors, then spell-checks it. A given range wins over
// `start` and `end`, and an `end` below 0 means the end of the text. m_scanning keeps a scan from
// starting inside another.
void CTextEditSession::ScanRange(CRichEditRange* given, int start, int end) {
    if (m_scanning)
        return;
    std::unique_ptr<CRichEditRange> own;
    CRichEditRange* range = given;
    if (range) {
        start = range->Start();
        end = range->End();
    }
    const int length = m_engine.GetTextLength();
    if (end < 0 || end > length)
        end = length;
    if (end <= start)
        return;
    if (!range) {
        own = m_engine.Range(start, end);
        range = own.get();
    }
    m_scanning = true;
    BeginBatchUpdate(true);
    if (m_conversionFlags & kTextConvertUrlsBit) {
        std::unique_ptr<CRichEditRange> bounds = range->Duplicate();
        std::unique_ptr<CRichEditRange> dup = range->Duplicate();
        for (const char* needle : {":", "www."}) {
            int at = bounds->Start();
            while (at < bounds->End()) {
                const std::string& text = m_engine.Story().Text();
                const int found = FindRichText(text, at, bounds->End(), needle, FR_DOWN);
                if (found < 0)
                    break;
                int next = found + 1;
                dup->SetRange(found, found);
                if (needle[0] == ':') {
                    // Widened by a word on each side, so that the piece begins with what stands
                    // before the colon and can be compared with the known schemes. A colon after
                    // an ordinary word fails the comparison and is passed over.
                    dup->MoveStart(RichUnit::Word, -1);
                    dup->MoveEnd(RichUnit::Word, 1);
                } else {
                    dup->MoveEnd(RichUnit::Word, 1);
                }
                const std::string piece = dup->Text();
                const bool scheme =
                    needle[0] != ':' || StartsWithNoCase(piece, "HTTP:") ||
                    StartsWithNoCase(piece, "HTTPS:") || StartsWithNoCase(piece, "FTP:") ||
                    StartsWithNoCase(piece, "MAILTO:") || StartsWithNoCase(piece, "TELNET:");
                if (scheme) {
                    const FoundLink item = FindLinkAt(*dup, dup->Start());
                    if (item.kind == kFoundAddress || item.kind == kFoundAnchor) {
                        RefreshLink(*dup, item.start, item.text);
                        // Goes on behind the new anchor. Its markup contains the address, so
                        // continuing right after the old colon would find the same address again.
                        next = std::max(next, dup->End());
                    }
                }
                at = next;
            }
        }
    }
    // Checked last, on the text as it stands with its new anchors.
    SpellBlock(*range);
    EndBatchUpdate();
    m_scanning = false;
}

// ---- The Link Editor's commands -------------------------------------------------------------

int CTextEditSession::EditLinkRange(CRichEditRange& range, const std::string& text,
                                    bool focusOnText) {
    SetBusy(true);
    BeginBatchUpdate(false);
    CHARFORMAT2 unmarked;
    unmarked.dwMask = CFM_BACKCOLOR;
    unmarked.dwEffects = CFE_AUTOBACKCOLOR;
    m_engine.SetCharFormat(SCF_SELECTION, unmarked);
    LinkEditorFields fields;
    CTextLink link;
    // Defaults for text that is not yet an anchor: the same text serves as address and as visible
    // text. Markup that parses fills the link from its own parts.
    link.url = text;
    link.visible = text;
    ParseLinkMarkup(text, link);
    fields.address = link.url;
    fields.visible = link.visible;
    fields.title = EntityToQuote(link.title);
    fields.bookmark = EntityToQuote(link.bookmark);
    fields.key = EntityToQuote(link.key);
    fields.code = link.code;
    fields.color = link.color;
    fields.flags = link.flags;
    fields.focusOnText = focusOnText;
    // The batch is closed while the dialog runs and a new one is opened for the change; only the
    // busy state spans both.
    EndBatchUpdate();
    int result = 0;
    if (!m_host.RunLinkEditor(fields)) {
        SetBusy(false);
        return 0;
    }
    BeginBatchUpdate(false);
    const int s = range.Start();
    const int e = range.End();
    // With neither an address nor a bookmark there is nothing to link, and the visible text is put
    // back as plain text.
    if (!fields.address.empty() || !fields.bookmark.empty()) {
        CTextLink made;
        made.source = text;
        made.url = fields.address.empty()
                       ? std::string()
                       : LinkAddressForKind(fields.kind, fields.address, fields.pageId);
        // Quotes are kept as entities inside the markup; they were turned into plain quotes for
        // the dialog and are turned back here.
        made.title = QuoteToEntity(fields.title);
        made.visible = fields.visible;
        made.bookmark = QuoteToEntity(fields.bookmark);
        made.key = QuoteToEntity(fields.key);
        made.color = fields.color;
        made.code = fields.code;
        made.flags = fields.flags;
        BuildLinkMarkup(made, LinkAttributeOrder::Editor);
        const int limit = m_engine.GetLimitText();
        // Compares the limit with the length after the exchange. With 1000 characters, a range of
        // 20 and markup of 60 the text would reach 1040; under a lower limit the user is told and
        // the range stays as it was.
        if (limit < m_engine.GetTextLength() - (e - s) + made.markupEnd) {
            CString message;
            message.Format(kLinkTooLongMessage, limit);
            m_host.Tell(message);
            result = e - s;
        } else {
            m_engine.SetModify(true);
            InsertLinkFragment(&range, s, made, true);
            result = made.visibleStart;
        }
    } else {
        range.SetFont(VisibleUnprotected());
        range.SetText(fields.visible);
        range.Select();
        SetLinkEffect(false);
        range.SetRange(s, s + int(fields.visible.size()));
        m_engine.SetModify(true);
    }
    EndBatchUpdate();
    SetBusy(false);
    return result;
}

CHARRANGE CTextEditSession::TakeLinkBounds() {
    // The range a link notification held wins over the selection, once.
    CHARRANGE bounds = m_engine.GetSel();
    if (m_linkRange.cpMin >= 0) {
        bounds = m_linkRange;
        m_linkRange = {-1, -1};
    }
    return bounds;
}

std::string CTextEditSession::TextOrSelection(const CRichEditRange& range) {
    std::string text = range.Text();
    return text.empty() ? m_engine.GetSelText() : text;
}

// Walks the bounds for anchors they touch, since one anchor cannot hold another. The user may edit
// the first one found instead, or have them removed; the bounds are then corrected for the lost
// tags, and the Link Editor opens on the remaining text.
void CTextEditSession::CreateLink() {
    if (m_kind != CQELText::kKindRichText)
        return;
    CHARRANGE bounds = TakeLinkBounds();
    std::unique_ptr<CRichEditRange> walk = WorkingRange().Duplicate();
    bool asked = false;
    bool removed = false;
    int at = bounds.cpMin;
    do {
        const FoundLink item = FindLinkAt(*walk, at);
        const int itemEnd = item.start + item.length;
        // FindLinkAt also reports an anchor that ends right at the position, which does not
        // overlap the bounds. The `continue` goes to the loop's test, so a bare caret is looked at
        // once.
        if (item.kind != kFoundAnchor || itemEnd <= bounds.cpMin) {
            at = std::max(at + 1, itemEnd);
            continue;
        }
        CTextLink link;
        const bool parsed = ParseLinkMarkup(item.text, link);
        // Asked for the first anchor only; the answer covers the others in the bounds. Any reply
        // other than Yes, or No followed by OK, leaves the text unchanged.
        if (!asked) {
            asked = true;
            CString question;
            question.Format(kLinkOverlapQuestion,
                            parsed ? link.visible.c_str() : item.text.c_str());
            const int answer = m_host.Ask(question);
            if (answer == IDYES) {
                m_engine.SetSel(item.start, itemEnd);
                m_host.PostCommand(textcmd::kEditLink);
                return;
            }
            if (answer != IDNO || m_host.AskOkCancel(kLinkDeleteWarning) != IDOK)
                return;
        }
        // The opening part as it stands in the text: up to the visible text.
        const size_t visibleAt = item.text.rfind(link.visible, item.text.rfind('<'));
        // Take an anchor of 18 characters at 100, with an opening part of 12 and 2 visible
        // characters. The visible text then ends at 102 and 16 characters go, so a bound at 113
        // moves to 101 and one at 130 to 114.
        const int opening = visibleAt == std::string::npos ? 0 : int(visibleAt);
        const int visibleEnd = item.start + int(link.visible.size());
        const int removedLength = item.length - int(link.visible.size());
        RemoveLink(item.start, itemEnd, item.text, walk.get());
        removed = true;
        // A bound inside the removed anchor moves back by its opening part
        // (and stays within the visible text); one after it by all its tags.
        auto move = [&](LONG& bound) {
            if (bound >= item.start && bound <= itemEnd)
                bound = std::min<LONG>(std::max<LONG>(0, bound - opening), visibleEnd);
            else if (bound > itemEnd)
                bound -= removedLength;
        };
        move(bounds.cpMin);
        move(bounds.cpMax);
        // The removed anchor now ends here, so the search for the next one goes on from this
        // point.
        at = visibleEnd;
    } while (at < bounds.cpMax);
    if (removed)
        m_engine.SetSel(bounds.cpMin, bounds.cpMax);
    std::unique_ptr<CRichEditRange> target = WorkingRange().Duplicate();
    target->SetRange(bounds.cpMin, bounds.cpMax);
    const std::string text = TextOrSelection(*target);
    SetBusy(true);
    EditLinkRange(*target, text, false);
    const int caret = target->End();
    m_engine.SetSel(caret, caret);
    SetBusy(false);
}

// Does not look for an anchor itself: the held bounds or the selection are taken as they are, so
// they should cover the whole anchor for its parts to appear in the editor.
void CTextEditSession::EditLink() {
    if (m_kind != CQELText::kKindRichText)
        return;
    CHARRANGE bounds = TakeLinkBounds();
    std::unique_ptr<CRichEditRange> range = WorkingRange().Duplicate();
    range->SetRange(bounds.cpMin, bounds.cpMax);
    const std::string text = TextOrSelection(*range);
    SetBusy(true);
    EditLinkRange(*range, text, true);
    range->Collapse(false);
    range->Select();
    SetBusy(false);
}

// A link held by a right click goes first and is used up. Otherwise the selected text has to be
// the anchor's markup; a bare caret in a link gives empty text, and nothing is opened.
void CTextEditSession::TestUrl() {
    std::string text;
    if (m_heldLink) {
        text = m_heldLink->Text();
        m_heldLink.reset();
    } else if (IsLinkAt(-1)) {
        text = m_engine.GetSelText();
    }
    CTextLink link;
    if (!text.empty() && ParseLinkMarkup(text, link))
        m_host.OpenLink(link.url.c_str());
}

void CTextEditSession::RemoveLinkCommand() {
    if (m_linkRange.cpMin >= 0) {
        m_engine.SetSel(m_linkRange.cpMin, m_linkRange.cpMax);
        m_linkRange = {-1, -1};
    }
    if (m_heldLink) {
        // Moved out of the member first, so that no held link remains once its markup is gone.
        std::unique_ptr<CRichEditRange> held = std::move(m_heldLink);
        RemoveLink(held->Start(), held->End(), held->Text(), held.get());
        return;
    }
    // Without a held link the selection has to cover the whole anchor, as RemoveLink parses the
    // selected text and does nothing when that fails.
    if (IsLinkAt(-1)) {
        const CHARRANGE selection = m_engine.GetSel();
        RemoveLink(selection.cpMin, selection.cpMax, m_engine.GetSelText(), nullptr);
    }
}

// A left press selects the anchor and posts the edit command, a right press holds it for the
// menu's commands, and a move shows its target in the status line. Presses off an anchor clear the
// remembered bounds.
bool CTextEditSession::OnLinkNotify(const RichMouseEvent& event, const CHARRANGE& notified) {
    switch (event.message) {
    case RichMouseMessage::LeftDown:
    case RichMouseMessage::RightDown: {
        m_heldLink.reset();
        m_linkRange = notified;
        std::unique_ptr<CRichEditRange> at = m_engine.RangeFromPoint(event.point);
        const FoundLink item = FindLinkAt(*at, at->Start());
        if (item.kind != kFoundAnchor) {
            m_linkRange = {-1, -1};
            return true;
        }
        m_linkRange = {item.start, item.start + item.length};
        if (event.message == RichMouseMessage::LeftDown) {
            // Selected as well as remembered: the release of the button clears m_linkRange, and a
            // command that runs after it then takes its bounds from the selection.
            m_engine.SetSel(m_linkRange.cpMin, m_linkRange.cpMax);
            m_host.PostCommand(textcmd::kEditLink);
            return true;
        }
        // Kept as a range of its own because LeftUp clears m_linkRange but leaves this one for
        // TestUrl and RemoveLinkCommand.
        m_heldLink = m_engine.Range(m_linkRange.cpMin, m_linkRange.cpMax);
        m_heldLink->Select();
        m_host.ShowLinkMenu(event.point);
        return true;
    }
    case RichMouseMessage::Move: {
        // Moves within the same link run are ignored, so the anchor is parsed and shown only when
        // the run changes.
        if (notified == m_statusRange)
            return false;
        m_statusRange = notified;
        std::unique_ptr<CRichEditRange> dup = WorkingRange().Duplicate();
        const FoundLink item = FindLinkAt(*dup, notified.cpMin);
        CTextLink link;
        if (item.kind == kFoundAnchor && ParseLinkMarkup(item.text, link))
            m_host.ShowLinkStatus(LinkStatusText(link).c_str());
        return false;
    }
    case RichMouseMessage::LeftUp:
    case RichMouseMessage::LeftDoubleClick:
        m_linkRange = {-1, -1};
        return true;
    default:
        m_linkRange = {-1, -1};
        return false;
    }
}

// A typed blank completes the word before it; when that word is an address, ScanRange turns it
// into an anchor. Nothing happens while the session is busy.
void CTextEditSession::AfterTyped(char character) {
    if (!IsRichWhiteSpace(character) || !(m_conversionFlags & kTextConvertUrlsBit) ||
        !LinkKind(m_kind) || m_busy > 0)
        return;
    const CHARRANGE selection = m_engine.GetSel();
    // The blank stands just before the caret. With the caret at 20 it is at 19, and a word that
    // begins at 8 is scanned as 8 to 19. A second blank in a row leaves no word and returns below.
    const int blank = selection.cpMin - 1;
    if (blank <= 0 || selection.cpMin != selection.cpMax)
        return;
    const std::string& text = m_engine.Story().Text();
    int start = blank;
    while (start > 0 && !IsRichWhiteSpace(text[size_t(start - 1)]))
        --start;
    if (start == blank)
        return;
    const std::string word = text.substr(size_t(start), size_t(blank - start));
    if (GetURLKind(word.c_str()) == kUrlKindOther)
        return;
    SetBusy(true);
    Freeze(true);
    // Held over the blank because the anchor's markup changes the length of the text before it;
    // the range moves along, and its end is where the caret belongs.
    std::unique_ptr<CRichEditRange> after = m_engine.Range(blank, blank + 1);
    ScanRange(nullptr, start, blank);
    m_engine.SetSel(after->End(), after->End());
    Freeze(false);
    SetBusy(false);
}

// ---- Options ----------------------------------------------------------------------------------

void CTextEditSession::OptionsAndFilters() {
    const CHARRANGE selection = m_engine.GetSel();
    TextFilterChoices choices;
    choices.flags = m_conversionFlags;
    choices.autoSpelling = m_asYouType;
    // Opening the dialog loads the spelling engine if it was not tried yet, so the choice is
    // offered only when an engine exists.
    choices.spellingAvailable = LoadSpellingEngine() == kSpellingAvailable;
    choices.useLocalCodePage = m_useLocalCodePage;
    if (!m_host.RunFiltersDialog(choices)) {
        m_engine.SetSel(selection.cpMin, selection.cpMax);
        return;
    }
    const DWORD old = m_conversionFlags;
    const bool oldSpelling = m_asYouType;
    // The dialog decides the filter bits only; the other conversion flags keep their values.
    m_conversionFlags = (m_conversionFlags & ~kTextFilterBits) | (choices.flags & kTextFilterBits);
    m_asYouType = choices.spellingAvailable && choices.autoSpelling;
    m_useLocalCodePage = choices.useLocalCodePage;
    WriteProfileInt(kTextEditorSection, kUseLocalCodePageKey, m_useLocalCodePage ? 1 : 0);
    // A change of flags marks the text as modified; switching spelling or the code page alone does
    // not.
    if (m_conversionFlags != old)
        m_engine.SetModify(true);
    // The exclusive-or leaves the bits that differ, and of these only the two that change how
    // links stand in the text call for a new formatting pass.
    const DWORD changed =
        (old ^ m_conversionFlags) & (kTextConvertUrlsBit | kTextHideAnchorTagsBit);
    if (oldSpelling != m_asYouType || changed) {
        RefreshLinks(0, -1, true);
        // RefreshLinks comes first, so the scan checks spelling on links that are already in their
        // new form.
        if (m_asYouType) {
            BeginBatchUpdate(true);
            Freeze(true);
            ScanRange(nullptr, 0, -1);
            Freeze(false);
            EndBatchUpdate();
        }
        m_rememberedLength = m_engine.GetTextLength();
    }
    m_engine.SetSel(selection.cpMin, selection.cpMax);
}

// Flips the bit for hidden tags and re-makes the links, so that their tags are shown or hidden by
// the new setting.
void CTextEditSession::ExpandHyperlinks() {
    if (m_kind != CQELText::kKindRichText)
        return;
    m_conversionFlags ^= kTextHideAnchorTagsBit;
    m_engine.SetModify(true);
    const CHARRANGE selection = m_engine.GetSel();
    SetBusy(true);
    Freeze(true);
    m_engine.SetSel(0, -1);
    RefreshLinks(0, -1, false);
    m_engine.SetSel(0, -1);
    // Rebuilt markup can be shorter than the old one, so the saved positions are held within the
    // new length.
    m_engine.SetSel(std::min<LONG>(selection.cpMin, m_engine.GetTextLength()),
                    std::min<LONG>(selection.cpMax, m_engine.GetTextLength()));
    Freeze(false);
    SetBusy(false);
}
