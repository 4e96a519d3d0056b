/*
 * Drives an editing session that moves a text object between the document model and a rich edit
 * control. LoadText copies the current text into the control and lays it out for its kind, the
 * commands change only the control and session state, and SaveObject writes everything back to the
 * text and its object. The control's modified flag links these steps: it decides whether opening a
 * file, choosing another text or closing asks to save first. Nested counters guard busy, frozen
 * and batched stretches, so each enter needs its matching leave. Defaults come from the profile
 * through ReadSettings, are changed by the commands and return to it in Close.
 */
#include "app/editors/text/TextEditSession.h"
#include "app/editors/spelling/SpellingSetup.h"

#include "app/editors/text/TextFiles.h"
#include "document/FilePickers.h"
#include "platform/base/NativePath.h"

#include "app/editors/richtext/RichEditStory.h"
#include "document/QELDoc.h"
#include "model/components/QELAttribute.h"
#include "model/content/table/Table.h"
#include "model/content/text/Text.h"
#include "model/core/QELMain.h"
#include "model/core/TextHelpers.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/gdi/Mfc.h"
#include "platform/system/Profile.h"

#include <cstring>
#include <fstream>
#include <functional>
#include <new>
#include <sstream>
#include <utility>

namespace {

// The mask covers bits 3 to 5 of the CSS layout flags, and LoadText compares the whole field with
// 0x18. Flags of 0x58 match because 0x58 & 0x38 is 0x18, while 0x38 does not, although it contains
// both bits of 0x18.
constexpr DWORD kScrollBitsMask = 0x38;
constexpr DWORD kScrollingTextBox = 0x18;
constexpr DWORD kConversionLinkBits = (1u << 24) | (1u << 25);
// This is the upper of the two kConversionLinkBits. The sense is inverted for the user interface:
// RefreshFormatState reports expandHyperlinks as true while the bit is clear.
constexpr DWORD kHideAnchorTagsBit = 1u << 25;
constexpr int kCodeLayoutHeight = 200;
constexpr int kMaxNameLength = CQELGeometry::kMaxSetNameLength;
// The order here is the index order of m_toggles: 0 bold, 1 underline, 2 italic, 3 strikeout.
// RefreshFormatState fills those slots by literal index, so reordering this table means changing
// that method too.
constexpr int kIndexEffects[] = {CFE_BOLD, CFE_UNDERLINE, CFE_ITALIC, CFE_STRIKEOUT};

// Gives the m_toggles slot for a single CFE_ bit, or -1 for anything else. A combination such as
// CFE_BOLD | CFE_ITALIC equals no entry and therefore also gives -1.
int EffectIndex(DWORD effect) {
    for (int i = 0; i < 4; ++i)
        if (DWORD(kIndexEffects[i]) == effect)
            return i;
    return -1;
}

// Clears the whole array first and copies at most one character less than its size, so the name
// always ends in a zero. A longer face name is cut, and null becomes an empty name.
void CopyFace(CHARFORMAT2& format, const char* face) {
    std::memset(format.szFaceName, 0, sizeof format.szFaceName);
    std::strncpy(format.szFaceName, face ? face : "", sizeof format.szFaceName - 1);
}

// Limits a name to length bytes; null gives an empty string. The length must not be negative,
// since the cast to size_t would turn it into a huge limit and nothing would be cut.
CString Cut(const char* text, int length) {
    std::string cut = text ? text : "";
    if (cut.size() > size_t(length))
        cut.resize(size_t(length));
    return CString(cut.c_str());
}

const char* Setting() {
    return kTextEditorSection;
}

// The misspelling marks of a stored copy taken outside a close path: the
// background runs of exactly that colour go back to automatic.
std::string StripMisspellingBackground(const std::string& rtf, COLORREF misspelling) {
    // Builds the colour as an RTF colour table writes it: RGB(255, 128, 0) becomes
    // \red255\green128\blue0. Text without that entry cannot use the colour, so it goes back
    // unchanged without the cost of being parsed.
    char entry[64];
    std::snprintf(entry, sizeof entry, "\\red%d\\green%d\\blue%d", GetRValue(misspelling),
                  GetGValue(misspelling), GetBValue(misspelling));
    if (rtf.find(entry) == std::string::npos)
        return rtf;
    // The work is done in a separate control, so the text, selection and undo state of the
    // session's own control are not touched. If the scratch control cannot read the RTF, the
    // caller gets its input back as it was.
    CRichEditCore scratch;
    if (scratch.StreamIn(SF_RTF, rtf) != RtfReadResult::Ok)
        return rtf;
    const CRichEditStory& story = scratch.Story();
    // The ranges are gathered before any of them is changed, because formatting a range can split
    // or merge runs and would upset a loop over the live run list. The character positions stay
    // valid, since formatting neither adds nor removes text.
    std::vector<std::pair<int, int>> marked;
    for (size_t run = 0; run < story.Runs().size(); ++run) {
        const RichCharFormat& format = story.Formats()[story.Runs()[run].format];
        if (!format.Has(CFE_AUTOBACKCOLOR) && format.backColor == misspelling)
            marked.emplace_back(story.Runs()[run].start, story.RunEnd(int(run)));
    }
    // The colour can be in the table without a background run using it, for instance as a text
    // colour. Returning the input here avoids rewriting the RTF for nothing.
    if (marked.empty())
        return rtf;
    CHARFORMAT2 automatic;
    automatic.dwMask = CFM_BACKCOLOR;
    automatic.dwEffects = CFE_AUTOBACKCOLOR;
    for (const auto& [start, end] : marked) {
        scratch.SetSel(start, end);
        scratch.SetCharFormat(SCF_SELECTION, automatic);
    }
    return scratch.StreamOut(SF_RTF);
}

} // namespace

CTextEditSession::CTextEditSession(CRichEditCore& engine, CTextEditorHost& host)
    : m_engine(engine), m_host(host) {}

// ---- Set-up ------------------------------------------------------------------------------

void CTextEditSession::ReadSettings() {
    const CString textDefault = GetProfileString(Setting(), kTextDefaultKey, "0 12 0 -1 10 0");
    const CString richFace = GetProfileString(Setting(), kTextDefFontKey, "Arial");
    const CString codeFace = GetProfileString(Setting(), kTextCodeFontKey, "Courier New");
    // The later arguments of the profile calls above are the values used when a key is missing.
    // WriteCloseSettings writes the same three keys back from m_defaults, so the reading and the
    // writing have to agree on the format.
    m_defaults = ReadTextDefaults(textDefault, richFace, codeFace);
    m_useLocalCodePage = GetProfileInt(Setting(), kUseLocalCodePageKey, 1) != 0;
    // The locale gives no ANSI code page here: the text stays "1252".
    m_codePage = "1252";
    m_webSafeOnly = GetProfileInt(Setting(), kOnlyWebSafeKey, 1) != 0;
    m_showActualFont = GetProfileInt(Setting(), kShowFontImageKey, 1) != 0;
    m_showCharsets = false;
}

// ECOOP_OR adds these options to the ones already set. The event mask names the notifications the
// control sends; BeginBatchUpdate sets it to zero for a while and EndBatchUpdate puts the saved
// mask back.
void CTextEditSession::PrepareControl() {
    m_engine.SetOptions(ECOOP_OR, ECO_AUTOWORDSELECTION | ECO_WANTRETURN | ECO_SAVESEL);
    m_engine.SetEventMask(ENM_CHANGE | ENM_UPDATE | ENM_KEYEVENTS | ENM_MOUSEEVENTS |
                          ENM_REQUESTRESIZE | ENM_SELCHANGE | ENM_PROTECTED | ENM_LINK);
    m_engine.LimitText(0);
}

// Replaces the control's content with m_text and resets the session state that belongs to it.
// Without a text it does nothing. Callers set m_text and m_object first, as NewText and ChooseName
// do, and must have dealt with unsaved changes, because the old content is lost here.
void CTextEditSession::LoadText(bool selectAll) {
    if (!m_text)
        return;
    SetBusy(true);
    std::vector<CString> names;
    for (int i = 0; i < CQELGeometry::GetCount(); ++i) {
        CQELGeometry* geometry = CQELGeometry::GetAt(i);
        if (geometry && geometry->AsText())
            names.emplace_back(geometry->GetName());
    }
    m_nameBuffer = Cut(m_text->GetName(), kMaxNameLength);
    m_host.FillNameBox(names, m_text->GetName());
    // The flags and the kind must be read before ApplyKindLayout, which chooses the formats by
    // m_kind and may clear link bits in m_conversionFlags. m_loadedKind keeps the kind as loaded,
    // so that SaveObject can tell when a Title has become something else.
    m_conversionFlags = m_text->GetFlags();
    m_kind = m_loadedKind = m_text->GetTextKind();
    ApplyKindLayout();
    m_text->StreamToEditor(*this);
    SetBusy(false);
    Freeze(true);
    if (selectAll) {
        // The whole text is selected just for these two calls: RefreshFormatState reads its format
        // from the selection. The caret then goes to the start, and the freeze keeps the selection
        // hidden meanwhile.
        m_engine.SetSel(0, -1);
        RefreshFormatState();
        RefreshLinks(0, -1, true);
    }
    m_engine.SetSel(0, 0);
    Freeze(false);
    // Runs after the content and its formatting are in place, so that undo cannot step back into
    // the previous text and loading does not count as a change by the user.
    m_engine.EmptyUndoBuffer();
    m_engine.SetModify(false);
    // The object's own flag decides. m_openNoPositioning counts only during the first load,
    // because m_ready is set to true at the end of this method and is not cleared here again.
    m_noPositioning = (m_object && m_object->HasPlacementFlags(CQELObject::kPlaceInFlow)) ||
                      (!m_ready && m_openNoPositioning);
    m_autoScroll =
        m_object && (m_object->GetCssLayoutFlags() & kScrollBitsMask) == kScrollingTextBox;
    m_host.KindLayoutChanged();
    m_ready = true;
}

// Builds one character format and one paragraph format for m_kind, applies them to the text and
// makes the character format the control's default. LoadText calls it before the new content is
// streamed in, SwitchKind calls it on content already there. It also refreshes the spelling
// switch, the background and the placement.
void CTextEditSession::ApplyKindLayout() {
    if (!m_text)
        return;
    m_asYouType = AutoSpellingAllowed();
    CHARFORMAT2 format = m_engine.GetCharFormat(SCF_DEFAULT);
    // CFM_PROTECTED is in the mask while its effect is never set below, so applying this format
    // removes protection from the characters it reaches.
    format.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_PROTECTED |
                    CFM_FACE | CFM_COLOR | CFM_SIZE | CFM_CHARSET;
    format.dwEffects =
        m_text->GetEffects() & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT);
    CString face;
    if (m_kind == CQELText::kKindRichText) {
        face = m_defaults.richFace;
        // Character heights are in twips, 20 to a point: a size of 12 gives 240. SaveObject
        // divides by 20 on the way back.
        format.yHeight = m_defaults.richSize * 20;
        format.crTextColor = m_defaults.richColor;
    } else {
        face = m_text->GetFontFace() ? m_text->GetFontFace() : "";
        format.yHeight = m_text->GetFontSize() * 20;
        format.crTextColor = m_text->GetTextColor();
    }
    CString listed;
    BYTE charSet = DEFAULT_CHARSET;
    BYTE pitch = 0;
    // A face the host lists is replaced by the listed spelling and brings its own character set
    // and pitch. An unlisted face keeps its name and gets DEFAULT_CHARSET and pitch 0.
    if (m_host.FindListedFace(face, listed, charSet, pitch)) {
        face = listed;
        // The face of a Counter, Title or code text becomes the rich-text
        // default (Generic Code keeps its own).
        if (m_kind != CQELText::kKindRichText && m_kind != CQELText::kKindGenericCode)
            m_defaults.richFace = listed;
    } else {
        charSet = DEFAULT_CHARSET;
        pitch = 0;
    }
    CopyFace(format, face);
    format.bCharSet = charSet;
    format.bPitchAndFamily = pitch;
    PARAFORMAT2 paragraph;
    paragraph.dwMask = PFM_ALIGNMENT | PFM_NUMBERING | PFM_SPACEAFTER | PFM_LINESPACING;
    paragraph.wAlignment = WORD(m_text->GetAlignWord() & 0xFFFF);
    // Just the low 16 bits of the align word are used. A stored value outside PFA_LEFT to
    // PFA_JUSTIFY, such as 0 for a text that never had an alignment, becomes left.
    if (paragraph.wAlignment < PFA_LEFT || paragraph.wAlignment > PFA_JUSTIFY)
        paragraph.wAlignment = PFA_LEFT;
    paragraph.wNumbering = 0;
    paragraph.dySpaceAfter = 0;
    paragraph.bLineSpacingRule = kLineSpacingSingle;
    // Comes after the general choice so that it overrides it: code kinds take face, size and
    // colour from the code defaults and are left-aligned whatever the text has stored. The link
    // bits are cleared in the session's copy of the flags, which the next SaveObject stores.
    if (IsCodeTextKind(m_kind)) {
        CopyFace(format, m_defaults.codeFace);
        format.yHeight = m_defaults.codeSize * 20;
        format.crTextColor = m_defaults.codeColor;
        paragraph.wAlignment = PFA_LEFT;
        m_conversionFlags &= ~kConversionLinkBits;
    }
    const bool empty = m_engine.GetTextLength() == 0;
    if ((m_kind == CQELText::kKindTitle || m_kind == CQELText::kKindGenericCode) && empty) {
        // Nothing to format: only the default.
    } else if (m_kind == CQELText::kKindRichText) {
        // Rich text can carry different formats in different places, so just the selection is
        // changed. SwitchKind uses this: it selects the whole text first when everything should be
        // reformatted. The other kinds have one format throughout and get SCF_ALL.
        m_engine.SetCharFormat(SCF_SELECTION, format);
    } else {
        m_engine.SetCharFormat(SCF_ALL, format);
    }
    if (m_kind == CQELText::kKindRichText)
        m_engine.SetParaFormat(paragraph);
    else
        ApplyToAll([&] { m_engine.SetParaFormat(paragraph); });
    m_engine.SetCharFormat(SCF_DEFAULT, format);
    m_background = EditorBackground();
    m_systemBackground = m_background == CLR_INVALID;
    m_engine.SetBackgroundColor(m_systemBackground, m_systemBackground ? 0 : m_background);
    m_placement = ListedPlacement(m_text->GetSubKind());
}

// Chooses the colour to show behind the text, from the most specific source to the least: for rich
// text the object's own shading, then the table cell holding the object, then the page.
// CLR_INVALID tells ApplyKindLayout to use the system background, which is also the result without
// a document or current page.
COLORREF CTextEditSession::EditorBackground() const {
    CQELScene* page = GetCurrentScene();
    if (!m_document || !page)
        return CLR_INVALID;
    CQELAttribute* shading = m_object ? m_object->GetAttribute() : nullptr;
    const bool shaded = shading && shading->GetColorArraySize() > 0;
    // The 0xFFFFFF mask drops the top byte. A masked colour can therefore never equal CLR_INVALID,
    // which has all 32 bits set.
    if (m_kind == CQELText::kKindRichText && shaded)
        return shading->GetColor(0) & 0xFFFFFF;
    if (m_kind == CQELText::kKindCounter || m_kind == CQELText::kKindTitle ||
        m_kind == CQELText::kKindRichText) {
        if (m_object) {
            CQELObject* top = m_object->GetTopGroupObject();
            if (top && top != m_object && top->GetGeometry()) {
                if (auto* table = dynamic_cast<CQELTable*>(top->GetGeometry())) {
                    const COLORREF cell = table->GetCellColor(m_object);
                    // A cell value of all ones means that the cell has no colour of its own; the
                    // page background below is used then.
                    if (cell != COLORREF(-1))
                        return cell & 0xFFFFFF;
                }
            }
        }
        return page->GetBackgroundColorValue();
    }
    if (IsCodeTextKind(m_kind) && shaded)
        return shading->GetColor(0) & 0xFFFFFF;
    return CLR_INVALID;
}

// Changes the kind of the text in the control; m_text keeps its old kind until SaveObject. When
// rich text is on either side of the change, the selection is saved and restored under a freeze.
// With keepSelection false the whole text is selected before ApplyKindLayout, so that a change to
// rich text formats all of it rather than the part the user had selected.
void CTextEditSession::SwitchKind(int kind, bool keepSelection) {
    m_host.ClearRulerWidthChanged();
    const int old = m_kind;
    const bool rich = old == CQELText::kKindRichText || kind == CQELText::kKindRichText;
    CHARRANGE selection{};
    if (rich) {
        Freeze(true);
        selection = m_engine.GetSel();
    }
    m_kind = kind;
    if (!keepSelection)
        m_engine.SetSel(0, -1);
    ApplyKindLayout();
    RefreshLinks(0, -1, true);
    if (rich) {
        m_engine.SetSel(selection.cpMin, selection.cpMax);
        Freeze(false);
    }
    m_host.KindLayoutChanged();
}

// Keeps m_rect, the control's formatting rectangle and the ruler at the same width. With m_rect
// from 10 to 310, a width of 400 moves the right edge to 410 and marks the text modified; a width
// of 300 changes nothing and leaves the flag alone.
void CTextEditSession::SetTextWidth(int width, int controlHeight) {
    const int previous = m_rect.right - m_rect.left;
    m_rect.right = m_rect.left + width;
    m_engine.SetRect(RECT{0, 0, width, controlHeight});
    m_host.SetRulerPosition(width);
    if (width != previous)
        m_engine.SetModify(true);
}

// ---- Counters --------------------------------------------------------------------------

void CTextEditSession::SetBusy(bool enter) {
    m_busy += enter ? 1 : -1;
    if (m_busy < 0)
        m_busy = 0;
}

// Acts on the control only at the outermost level: the first enter hides the selection, the
// matching last leave shows it again. Nesting is normal here, since Close freezes and then calls
// SaveObject, which freezes once more. A return between the two calls would leave the selection
// hidden.
void CTextEditSession::Freeze(bool enter) {
    if (enter) {
        if (m_freeze++ == 0) {
            m_engine.SetOptions(ECOOP_XOR, ECO_AUTOVSCROLL);
            m_engine.HideSelection(true);
        }
        return;
    }
    if (m_freeze > 0 && --m_freeze == 0) {
        m_engine.SetOptions(ECOOP_OR, ECO_AUTOVSCROLL);
        m_engine.HideSelection(false);
    }
}

// Silences notifications and redrawing until the matching EndBatchUpdate. Only the outermost call
// saves state, so rememberSelection has no effect in a nested call.
void CTextEditSession::BeginBatchUpdate(bool rememberSelection) {
    if (m_batch++ > 0)
        return;
    m_batchSelection = rememberSelection ? m_engine.GetSel() : CHARRANGE{-1, -1};
    m_batchMask = m_engine.SetEventMask(0);
    m_engine.SetRedraw(false);
}

void CTextEditSession::EndBatchUpdate() {
    if (m_batch == 0 || --m_batch > 0)
        return;
    // A start of -1 is the mark for a selection that was not remembered; the caret then stays
    // where the batch left it. The selection is restored before the event mask, so this move is
    // not reported as a selection change.
    if (m_batchSelection.cpMin >= 0)
        m_engine.SetSel(m_batchSelection.cpMin, m_batchSelection.cpMax);
    m_engine.SetEventMask(m_batchMask);
    m_engine.SetRedraw(true);
}

// ---- Streams ---------------------------------------------------------------------------

void CTextEditSession::StreamInText(int format, std::string_view data) {
    // Any format other than kStreamRTF is read as plain text, the same rule StreamOutText follows.
    m_engine.StreamIn(format == CQELText::kStreamRTF ? SF_RTF : SF_TEXT, data);
}

std::string CTextEditSession::StreamOutText(int format) {
    if (format != CQELText::kStreamRTF)
        return m_engine.StreamOut(SF_TEXT);
    // The misspelling marks are real background colours in the control, so they would end up in
    // the stored RTF if they were not stripped. The control itself keeps showing them.
    return StripMisspellingBackground(m_engine.StreamOut(SF_RTF), kMisspellingColor);
}

// ---- Storing -----------------------------------------------------------------------------

void CTextEditSession::TakeName(const char* name) {
    if (!m_text)
        return;
    // Finding the text itself under this name is no conflict, so saving under an unchanged name
    // passes. If another geometry has the name, the user is told, the buffer returns to the stored
    // name and the text keeps it.
    CQELGeometry* other = CQELGeometry::FindByName(name);
    if (other && other != m_text) {
        m_host.Tell(kNameInUseMessage);
        m_nameBuffer = Cut(m_text->GetName(), kMaxNameLength);
        return;
    }
    m_text->SetName(name);
}

// Writes the control's content, the formats, the name, the geometry and the flags back to m_text
// and m_object. The steps depend on their order: the whole text is selected to read its format,
// the lock is lifted before the geometry is touched, and the modified flag is cleared last. The
// user's selection returns at the end, whether or not the text could be stored.
void CTextEditSession::SaveObject() {
    if (!m_text)
        return;
    // 1, 2: the name in the buffer.
    TakeName(m_nameBuffer);
    // 3.
    Freeze(true);
    const CHARRANGE selection = m_engine.GetSel();
    // 4: the buffer for the text; when it cannot be had nothing else is
    // stored and the control stays modified.
    std::unique_ptr<char[]> room(new (std::nothrow) char[size_t(m_engine.GetTextLength()) + 2]);
    if (room) {
        room.reset();
        // 5.
        m_engine.SetSel(0, -1);
        const CHARFORMAT2 format = m_engine.GetCharFormat(SCF_SELECTION);
        const PARAFORMAT2 paragraph = m_engine.GetParaFormat();
        // 6.
        m_text->SetKind(m_kind);
        m_text->SetEffects(format.dwEffects &
                           (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT));
        // Rich text carries its colours within the content, so the text-wide colour is stored as 0
        // for it.
        m_text->SetTextColor(m_kind == CQELText::kKindRichText ? 0 : format.crTextColor);
        m_text->SetFontFace(format.szFaceName);
        m_text->SetFontSize(int(format.yHeight / 20));
        m_text->SetTextAlign(paragraph.wAlignment);
        m_text->SetStoredWord(0);
        m_text->SetFlags(m_conversionFlags);
        // 7: the name box's text, once more.
        TakeName(Cut(m_host.NameBoxText(), kMaxNameLength));
        // 8.
        m_text->SetPlacement(m_placement);
        // 9: the geometry.
        int mode = 1;
        DWORD lock = 0;
        RECT working = m_rect;
        POINT corner{0, 0};
        if (m_object) {
            lock = m_object->GetLock();
            // The lock is lifted while size and position are written and put back afterwards from
            // the saved value. Any new way out between these two points would have to restore it
            // as well.
            m_object->SetLock(0);
            if (m_autoScroll)
                mode = 2;
            // Tested after the scrolling case so that it wins: a locked object or Generic Code
            // gets mode 0 even when m_autoScroll is set. Mode 0 keeps the object's present
            // rectangle and position.
            if (lock || m_kind == CQELText::kKindGenericCode)
                mode = 0;
            working = m_object->GetSelectionRect(false);
            corner = POINT{working.left, working.top};
        }
        if (mode != 0) {
            const RECT formatting = m_engine.GetRect();
            // Takes the size from the control and the corner from the object. With the object at
            // left 100 and a formatting width of 300, right becomes 100 + 300 - 1 = 399, and
            // m_rect is then 299 wide.
            working = RECT{working.left, working.top,
                           working.left + (formatting.right - formatting.left) - 1,
                           working.top + (formatting.bottom - formatting.top)};
            m_rect.right = m_rect.left + (working.right - working.left);
            m_rect.bottom = m_rect.top + (working.bottom - working.top);
        }
        // 10: the content, then the text's layout.
        m_text->StreamFromEditor(*this);
        CDC dc;
        const bool haveDc = dc.CreateCompatibleDC(nullptr) != FALSE;
        switch (m_kind) {
        case CQELText::kKindCounter:
            if (haveDc)
                m_text->UpdateFontMetrics(&dc, working.right - working.left);
            break;
        case CQELText::kKindTitle:
            if (haveDc)
                m_text->UpdateFontMetrics(&dc, 0);
            break;
        case CQELText::kKindRichText:
            if (haveDc)
                m_text->LayoutText(&dc, working, mode);
            break;
        default:
            // The remaining kinds are not measured with a device context; they get a fixed height
            // of 200 below their top edge.
            working.bottom = working.top + kCodeLayoutHeight;
            m_text->LayoutText(nullptr, working, mode);
            break;
        }
        // 11.
        if (m_object && m_loadedKind == CQELText::kKindTitle && m_kind != CQELText::kKindTitle)
            CQELMain::ResetTransform();
        m_loadedKind = m_kind;
        // 12.
        if (m_object) {
            // An object that is still waiting for its page is added to it here. Otherwise its
            // corner is set again, unless mode 0 says that the position must stay. Note that the
            // call takes the vertical value first.
            if (m_newPage)
                m_newPage->AddObject(m_object);
            else if (mode != 0)
                m_object->SetCornerViewPosition(corner.y, corner.x);
            m_object->SetLock(lock);
            if (NoPositioningApplicable()) {
                // The flag is cleared first and then set from m_noPositioning, so switching the
                // option off is stored too and the other placement flags survive.
                DWORD flags = m_object->GetPlacementFlags() & ~CQELObject::kPlaceInFlow;
                if (m_noPositioning)
                    flags |= CQELObject::kPlaceInFlow;
                m_object->SetPlacementFlags(flags);
            }
            m_object->SetCssLayoutFlags(m_object->GetCssLayoutFlags() & ~kScrollBitsMask);
        }
        // 13.
        m_host.UpdateAllViews();
        m_engine.SetModify(false);
    }
    // 14.
    m_engine.SetSel(selection.cpMin, selection.cpMax);
    Freeze(false);
}

// Returns true only if the user chose Yes and SaveObject ran. False covers both an unmodified text
// and the answer No, so a caller must look at stop to recognise Cancel.
bool CTextEditSession::AskToSaveChanges(bool& stop) {
    stop = false;
    if (!m_engine.GetModify())
        return false;
    const int answer = m_host.Ask(kSaveNewQuestion);
    if (answer == IDCANCEL) {
        stop = true;
        return false;
    }
    if (answer == IDYES)
        SaveObject();
    return answer == IDYES;
}

// Creates a text of the current kind with an object around it and makes it the edited one. Unsaved
// changes are settled first, since m_text and m_object are replaced; Cancel returns before
// anything is created.
bool CTextEditSession::NewText() {
    m_host.ClearRulerWidthChanged();
    bool stop = false;
    AskToSaveChanges(stop);
    if (stop)
        return false;
    auto* text = new CQELText(m_kind);
    if (!text)
        return false;
    auto* object = new CQELObject();
    object->SetGeometry(text);
    if (CQELScene* page = GetCurrentScene())
        page->AddObject(object);
    if (m_document)
        object->SetPositionPoint(DoublePoint{m_document->GetInsertX(), m_document->GetInsertY()});
    m_host.AddObjectToList(object);
    m_text = text;
    m_object = object;
    // The new object is on its page already; Save Object adds no other.
    m_newPage = nullptr;
    LoadText(true);
    return true;
}

// Searches from the likeliest place outwards: the session's object, the current page, then the
// other pages. Returns null if no object shows the text, and ChooseName accepts that by using the
// text's own rectangle.
CQELObject* CTextEditSession::FindObjectOf(CQELText* text) const {
    if (m_object && m_object->GetGeometry() == text)
        return m_object;
    CQELScene* current = GetCurrentScene();
    if (!current)
        return nullptr;
    if (CQELObject* object = current->FindObjectByGeometry(text))
        return object;
    // Every other page but the first, the scratch page.
    for (int i = 1; i < CQELScene::GetCount(); ++i) {
        CQELScene* page = CQELScene::GetAt(i);
        if (page && page != current)
            if (CQELObject* object = page->FindObjectByGeometry(text))
                return object;
    }
    return nullptr;
}

// Switches the session to the text with the given name. The name is cut to the limit before the
// lookup. Returns false if the user cancels or the name belongs to no text; the current text and
// object stay in place then.
bool CTextEditSession::ChooseName(const char* name) {
    m_host.ClearRulerWidthChanged();
    bool stop = false;
    AskToSaveChanges(stop);
    if (stop)
        return false;
    m_nameBuffer = Cut(name, kMaxNameLength);
    CQELGeometry* geometry = CQELGeometry::FindByName(m_nameBuffer);
    CQELText* text = geometry ? geometry->AsText() : nullptr;
    if (!text)
        return false;
    text->ResetCursor();
    // Kept because LoadText overwrites m_kind; the comparison below it needs the kind from before
    // to see a change between code and other text.
    const int oldKind = m_kind;
    m_object = FindObjectOf(text);
    m_text = text;
    // Another text's object is on its own page already.
    m_newPage = nullptr;
    m_rect = m_object ? m_object->GetGeometryRect() : text->GetBoundRect();
    if (m_object)
        m_noPositioning = m_object->HasPlacementFlags(CQELObject::kPlaceInFlow);
    // m_rect already holds the new text's rectangle, so the width equals the previous one and
    // SetTextWidth adjusts the control and the ruler without marking the text modified.
    SetTextWidth(m_rect.right - m_rect.left, m_engine.GetRect().bottom);
    LoadText(true);
    if (IsCodeTextKind(oldKind) != IsCodeTextKind(m_kind))
        SetTextWidth(m_rect.right - m_rect.left, m_engine.GetRect().bottom);
    return true;
}

void CTextEditSession::TypeName(const char* name) {
    m_nameBuffer = Cut(name, kMaxNameLength + 1);
}

// ---- Closing ---------------------------------------------------------------------------------

void CTextEditSession::WriteCloseSettings(const ClosePathRow& row) {
    // The row of the closing path decides which groups of keys are written. Spelling is kept as
    // two settings, one for Rich Text and Title and one for the other kinds; only the one for the
    // current kind is updated, the other goes back as it was read.
    if (row.writesDefaults) {
        const bool richKind = m_kind == CQELText::kKindRichText || m_kind == CQELText::kKindTitle;
        (richKind ? m_defaults.richSpelling : m_defaults.codeSpelling) = m_asYouType ? 1 : 0;
        WriteProfileString(Setting(), kTextDefaultKey, FormatTextDefault(m_defaults));
        WriteProfileString(Setting(), kTextDefFontKey, m_defaults.richFace);
        WriteProfileString(Setting(), kTextCodeFontKey, m_defaults.codeFace);
        WriteProfileInt(Setting(), kUseLocalCodePageKey, m_useLocalCodePage ? 1 : 0);
        // The width is written only if this kind has a key for it and the ruler was moved.
        // SwitchKind, NewText and ChooseName clear that mark, so a width set for an earlier kind
        // is not saved under the key of the present one.
        if (const char* widthKey = WidthKeyOf(m_kind); widthKey && m_host.RulerWidthChanged())
            WriteProfileInt(Setting(), widthKey, m_host.RulerPosition());
    }
    if (row.writesFontListKeys) {
        WriteProfileInt(Setting(), kShowCharsetsKey, m_showCharsets ? 1 : 0);
        WriteProfileInt(Setting(), kOnlyWebSafeKey, m_webSafeOnly ? 1 : 0);
        WriteProfileInt(Setting(), kShowFontImageKey, m_showActualFont ? 1 : 0);
    }
}

void CTextEditSession::SaveInClosePath() {
    Freeze(true);
    m_engine.SetSel(0, -1);
    m_asYouType = false;
    RefreshLinks(0, -1, true);
    SaveObject();
    Freeze(false);
}

// Save-and-close stores without asking. The other paths ask only if their row has a question and
// the text is modified; otherwise they end with resultOnNo. Cancel returns 0 and leaves the
// settings unwritten.
int CTextEditSession::Close(TextClosePath path) {
    const ClosePathRow& row = ClosePathOf(path);
    if (path == TextClosePath::SaveAndClose) {
        // The settings go first because m_asYouType is switched off below and WriteCloseSettings
        // stores it as the spelling default.
        WriteCloseSettings(row);
        Freeze(true);
        const CHARRANGE selection = m_engine.GetSel();
        m_engine.SetSel(0, -1);
        m_asYouType = false;
        RefreshLinks(0, -1, true);
        SaveObject();
        m_engine.SetSel(selection.cpMin, selection.cpMax);
        Freeze(false);
        return row.resultOnYes;
    }
    int result = row.resultOnNo;
    if (row.question && m_engine.GetModify()) {
        const int answer = m_host.Ask(row.question);
        if (answer == IDCANCEL)
            return 0;
        if (answer == IDYES) {
            SaveInClosePath();
            result = row.resultOnYes;
        }
    }
    WriteCloseSettings(row);
    return result;
}

// ---- Commands ------------------------------------------------------------------------------

void CTextEditSession::ApplyToAll(const std::function<void()>& apply) {
    const CHARRANGE selection = m_engine.GetSel();
    m_engine.SetSel(0, -1);
    apply();
    m_engine.SetSel(selection.cpMin, selection.cpMax);
}

// Rich text is formatted by selection, the other kinds as a whole. The toolbar commands go through
// this method or its paragraph counterpart to keep a non-rich text uniform.
void CTextEditSession::ApplyCharFormatForKind(const CHARFORMAT2& format) {
    m_engine.SetCharFormat(m_kind == CQELText::kKindRichText ? SCF_SELECTION : SCF_ALL, format);
}

void CTextEditSession::ApplyParaFormatForKind(const PARAFORMAT2& format) {
    if (m_kind == CQELText::kKindRichText)
        m_engine.SetParaFormat(format);
    else
        ApplyToAll([&] { m_engine.SetParaFormat(format); });
}

// Accepts a single effect bit and ignores anything else. m_toggles holds the button states, which
// RefreshFormatState sets from the selection; a command starts from them rather than from the
// text.
void CTextEditSession::ToggleEffect(DWORD effect) {
    const int index = EffectIndex(effect);
    if (index < 0)
        return;
    m_toggles[index] = !m_toggles[index];
    CHARFORMAT2 format;
    format.dwMask = effect;
    if (m_toggles[index])
        format.dwEffects = effect;
    else
        format.dwEffects = (m_engine.GetCharFormat(SCF_SELECTION).dwEffects ^ effect) & effect;
    ApplyCharFormatForKind(format);
}

void CTextEditSession::Justify(WORD alignment) {
    if (alignment == PFA_JUSTIFY)
        m_host.ShowTipFullJustify();
    PARAFORMAT2 format;
    format.dwMask = PFM_ALIGNMENT;
    format.wAlignment = alignment;
    ApplyParaFormatForKind(format);
}

void CTextEditSession::ToggleNumbering(WORD numbering) {
    PARAFORMAT2 format;
    if (m_engine.GetParaFormat().wNumbering == numbering) {
        format.dwMask = PFM_NUMBERING | PFM_STARTINDENT | PFM_OFFSETINDENT;
        format.wNumbering = 0;
        format.dxStartIndent = 0;
    } else {
        format.dwMask =
            PFM_NUMBERING | PFM_NUMBERINGSTART | PFM_NUMBERINGSTYLE | PFM_STARTINDENT | PFM_OFFSET;
        format.wNumbering = numbering;
        format.wNumberingStart = 1;
        format.wNumberingStyle = PFNS_PERIOD;
        format.dxStartIndent = 300;
        format.dxOffset = 0;
    }
    ApplyParaFormatForKind(format);
}

void CTextEditSession::ApplyFace(const CHARFORMAT2& face) {
    CHARFORMAT2 format;
    format.dwMask = CFM_FACE | CFM_CHARSET;
    CopyFace(format, face.szFaceName);
    format.bCharSet = face.bCharSet;
    format.bPitchAndFamily = face.bPitchAndFamily;
    ApplyCharFormatForKind(format);
    // The chosen face also becomes the rich-text default, whatever the current kind. It reaches
    // the profile when a closing path writes the defaults.
    m_defaults.richFace = face.szFaceName;
}

bool CTextEditSession::ApplySizeText(const std::string& text) {
    int points = 0;
    // Text that is not a valid size is reported and changes neither the default nor the content. A
    // valid 12 is stored as 12 and applied as 240 twips.
    if (!ParseFontSizeText(text, points)) {
        m_host.Tell(kInvalidFontSizeMessage);
        return false;
    }
    m_defaults.richSize = points;
    CHARFORMAT2 format;
    format.dwMask = CFM_SIZE;
    format.yHeight = points * 20;
    ApplyCharFormatForKind(format);
    return true;
}

void CTextEditSession::ApplyColor(COLORREF color) {
    m_defaults.richColor = color;
    CHARFORMAT2 format;
    format.dwMask = CFM_COLOR;
    // With CFM_COLOR in the mask, zero effects also clear CFE_AUTOCOLOR; if that stayed set, the
    // control would ignore crTextColor.
    format.dwEffects = 0;
    format.crTextColor = color;
    ApplyCharFormatForKind(format);
}

void CTextEditSession::ToggleNoPositioning() {
    if (!NoPositioningApplicable())
        return;
    m_noPositioning = !m_noPositioning;
    // The option lives in the session until SaveObject writes it to the object, so a difference
    // from the object's flag marks the text modified. Toggling back does not clear the mark, since
    // other edits may have set it.
    if (m_object && m_noPositioning != m_object->HasPlacementFlags(CQELObject::kPlaceInFlow))
        m_engine.SetModify(true);
}

// Text kinds other than Rich Text and Title take the clipboard as plain text whenever it has any,
// so foreign formatting cannot enter a text that must be uniform.
void CTextEditSession::Paste(bool clipboardHasText, const std::string& clipboardText) {
    if (m_kind != CQELText::kKindRichText && m_kind != CQELText::kKindTitle && clipboardHasText) {
        PastePlainText(clipboardText);
        return;
    }
    if (m_engine.CanPaste())
        m_engine.Paste();
}

void CTextEditSession::PastePlainText(const std::string& clipboardText) {
    if (clipboardText.empty())
        return;
    // StraightenQuotes works in place on a character buffer, so it gets a copy and the caller's
    // string stays as it is.
    std::string copy = clipboardText;
    StraightenQuotes(copy.data());
    m_engine.ReplaceSel(copy, true);
    m_engine.SetModify(true);
}

void CTextEditSession::SelectAll() {
    Freeze(true);
    m_engine.SetSel(0, -1);
    if (m_engine.GetSel().cpMin != 0)
        m_engine.SetSel(0, -1);
    Freeze(false);
}

// Handles typing directly behind a protected character, where the new character could take over
// hidden or protected formatting. Returns true if the character was inserted here, so the caller
// must not insert it again. A selection, a caret at the start and a backspace are left to the
// normal handling.
bool CTextEditSession::TypeAfterProtected(char character) {
    const CHARRANGE selection = m_engine.GetSel();
    if (selection.cpMin != selection.cpMax || selection.cpMin == 0 || character == '\b')
        return false;
    const int caret = selection.cpMin;
    if (!m_engine.Story().FormatAt(caret - 1).Has(CFE_PROTECTED))
        return false;
    m_engine.ReplaceSel(std::string(1, character), true);
    CHARFORMAT2 plain;
    plain.dwMask = CFM_HIDDEN | CFM_PROTECTED;
    plain.dwEffects = 0;
    // With the caret at 5, the new character occupies 5 to 6. That range is selected, made visible
    // and unprotected, and the caret then goes to 6, behind it.
    m_engine.SetSel(caret, caret + 1);
    m_engine.SetCharFormat(SCF_SELECTION, plain);
    m_engine.SetSel(caret + 1, caret + 1);
    m_engine.SetModify(true);
    return true;
}

void CTextEditSession::InsertDoctype(int id, bool ctrlHeld) {
    const DoctypeEntry* entry = FindDoctype(id);
    if (!entry)
        return;
    const CHARRANGE selection = m_engine.GetSel();
    RefreshLinks(selection.cpMin, selection.cpMax, true);
    // Without Ctrl the doctype replaces the entire text; with Ctrl it replaces just the selection.
    // Both can be undone.
    if (!ctrlHeld)
        m_engine.SetSel(0, -1);
    m_engine.ReplaceSel(entry->text, true);
}

void CTextEditSession::RefreshAll() {
    RefreshLinks(0, -1, true);
    if (m_asYouType) {
        // The batch and the freeze keep the scan from causing notifications, flicker or a moved
        // selection. They are closed in reverse order.
        BeginBatchUpdate(true);
        Freeze(true);
        ScanRange(nullptr, 0, -1);
        Freeze(false);
        EndBatchUpdate();
    }
    // Records the length and the caret as the starting point for following the user's typing, so
    // it has to come after the refresh above.
    m_rememberedLength = m_engine.GetTextLength();
    const CHARRANGE selection = m_engine.GetSel();
    m_typedCaret = m_typedItemStart = selection.cpMin;
}

bool CTextEditSession::AutoSpellingAllowed() const {
    const bool richKind = m_kind == CQELText::kKindRichText || m_kind == CQELText::kKindTitle;
    const int setting = richKind ? m_defaults.richSpelling : m_defaults.codeSpelling;
    // The setting is tested first, so the spelling engine is not loaded for a user who has
    // switched it off.
    return setting != 0 && LoadSpellingEngine() == kSpellingAvailable;
}

// Reads the format of the selection for the toolbar and also overwrites m_toggles with it. A
// caller that wants the state of the whole text must select it first, as LoadText and LoadFile do.
TextFormatState CTextEditSession::RefreshFormatState() {
    TextFormatState state;
    const CHARFORMAT2 format = m_engine.GetCharFormat(SCF_SELECTION);
    const PARAFORMAT2 paragraph = m_engine.GetParaFormat();
    state.format = format;
    state.bold = (format.dwEffects & CFE_BOLD) != 0;
    state.italic = (format.dwEffects & CFE_ITALIC) != 0;
    state.strikeOut = (format.dwEffects & CFE_STRIKEOUT) != 0;
    state.underline = (format.dwMask & CFM_UNDERLINE) && (format.dwEffects & CFE_UNDERLINE);
    m_toggles[0] = state.bold;
    m_toggles[1] = state.underline;
    m_toggles[2] = state.italic;
    m_toggles[3] = state.strikeOut;
    state.alignment = paragraph.wAlignment;
    state.numbered = paragraph.wNumbering == PFN_ARABIC;
    state.bulleted = paragraph.wNumbering == PFN_BULLET;
    state.expandHyperlinks = (m_conversionFlags & kHideAnchorTagsBit) == 0;
    state.colorUniform = (format.dwMask & CFM_COLOR) != 0;
    state.color = format.crTextColor;
    const int points = std::abs(int(format.yHeight / 20));
    // A clear mask bit means the selection has no single size, which gives -1. For a uniform 260
    // twips, points is 13; if FontSizeEntry finds no entry for it, sizeEntry is negative and
    // typedSize carries the 13 instead.
    state.sizeEntry = (format.dwMask & CFM_SIZE) ? FontSizeEntry(points) : -1;
    state.typedSize =
        (format.dwMask & CFM_SIZE) && state.sizeEntry < 0 && points >= 1 && points <= 999 ? points
                                                                                          : 0;
    return state;
}

// ---- Files ------------------------------------------------------------------------------

bool CTextEditSession::OpenFile() {
    if (m_engine.GetModify()) {
        const int answer = m_host.Ask(kSaveBeforeOpenQuestion);
        if (answer == IDCANCEL)
            return false;
        if (answer == IDYES)
            SaveObject();
    }
    const char* path = PickTextFile(OpenFileExtension(m_kind));
    return path && LoadFile(path);
}

bool CTextEditSession::LoadFile(const char* path) {
    std::ifstream file(ToNativePath(path), std::ios::binary);
    if (!file)
        return false;
    std::stringstream content;
    content << file.rdbuf();
    const std::string data = content.str();
    file.close();
    const std::string_view name(path);
    const size_t dot = name.find_last_of('.');
    const size_t slash = name.find_last_of("/\\");
    // The dot counts only if it comes after the last slash or backslash. For "notes.rtf" the
    // extension is "rtf"; for "my.files/readme" it is empty.
    const std::string_view extension =
        dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)
            ? name.substr(dot + 1)
            : std::string_view();
    const OpenedFileRule rule = RuleForOpenedFile(extension, m_kind);
    // What was loaded reaches the text object only through a later Save
    // Object: the modified flag stays as it was.
    const bool modified = m_engine.GetModify();
    SetBusy(true);
    m_engine.StreamIn(rule.rtf ? SF_RTF : SF_TEXT, data);
    if (rule.headCheck)
        OfferHeadSection();
    // Follows the streaming because the layout is applied to the content now in the control, and
    // the head check above may have removed part of it.
    SwitchKind(rule.kind, rule.keepSelection);
    Freeze(true);
    SetBusy(false);
    m_engine.SetSel(0, -1);
    RefreshFormatState();
    m_engine.SetSel(0, 0);
    Freeze(false);
    RefreshAll();
    m_engine.SetModify(modified);
    return true;
}

// Offers to move the head section of a loaded file into the page's header code. Every early return
// leaves the loaded text complete.
void CTextEditSession::OfferHeadSection() {
    const std::string text = m_engine.GetTextRange(0, -1);
    const HeadSection head = FindHeadSection(text);
    switch (head.found) {
    case HeadSection::None:
        return;
    case HeadSection::NoBracket:
        m_host.Inform(kHeadNoBracketMessage);
        return;
    case HeadSection::Open:
    case HeadSection::Closed:
        break;
    }
    const CHARRANGE selection = m_engine.GetSel();
    const std::string question = std::string(kHeadFoundQuestionStart) +
                                 m_engine.GetTextRange(selection.cpMin, selection.cpMax) +
                                 kHeadFoundQuestionEnd;
    if (m_host.AskYesNo(question.c_str(), true) != IDYES)
        return;
    if (head.found != HeadSection::Closed) {
        m_host.Inform(kHeadNoCloseMessage);
        return;
    }
    // This selection is what the ReplaceSel at the end deletes, so nothing in between may move it.
    // The section has already been added to the page by then; answering No to the last question
    // leaves it in both places.
    m_engine.SetSel(int(head.start), int(head.end));
    CQELScene* page = GetCurrentScene();
    if (!page)
        return;
    page->AppendHeaderCode(text.substr(head.start, head.end - head.start).c_str());
    CQELText* header = page->GetHeaderCode();
    if (!header || !header->GetName() || !*header->GetName())
        return;
    CString added;
    added.Format(kHeadAddedQuestion, header->GetName());
    if (m_host.AskYesNo(added, false) == IDYES)
        m_engine.ReplaceSel("", true);
}

bool CTextEditSession::SaveAsFile() {
    const char* path = PickTextFileToSave(SaveFileExtension(m_kind));
    return path && SaveToFile(path);
}

// Opening with trunc empties an existing file at once. The file is a separate copy: neither the
// text object nor the modified flag changes, so closing can still ask to save.
bool CTextEditSession::SaveToFile(const char* path) {
    std::ofstream file(ToNativePath(path), std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    const std::string_view name(path);
    const size_t dot = name.find_last_of('.');
    const bool rtf = dot != std::string_view::npos && SavesAsRtf(name.substr(dot + 1));
    file << m_engine.StreamOut(rtf ? SF_RTF : SF_TEXT);
    return bool(file);
}
