// The text editor's spelling: marking words as the caret leaves them, the
// block step of the scan, and re-checking a word everywhere.
#include "app/editors/richtext/RichEditStory.h"
#include "app/editors/spelling/SpellingSetup.h"
#include "app/editors/text/TextEditSession.h"
#include "app/editors/text/TextSpellCheck.h"
#include "model/content/text/Text.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <set>

namespace {

// SpellingTokens decides this, not a test of characters: a run that yields no token holds nothing
// to check. CheckWord then clears marks without asking the engine, and PrepareRightClick does not
// offer it as a target.
bool HasLetter(const std::string& word) {
    return !SpellingTokens(word).empty();
}

} // namespace

// Null has two causes here, as-you-type marking switched off or no engine at hand, so callers need
// only one test. RunSpellCheck asks for the engine directly and therefore works with marking off.
CSpellingEngine* CTextEditSession::Speller() const {
    return m_asYouType ? AvailableSpellingEngine() : nullptr;
}

// A mark is kept only as the background colour in the character format. The auto-colour flag is
// tested too, because backColor means nothing while that flag is set. Positions outside the text
// count as unmarked, so callers may pass caret - 1 or a text end.
bool CTextEditSession::IsMarkedAt(int position) {
    if (position < 0 || position >= m_engine.GetTextLength())
        return false;
    const RichCharFormat& format = m_engine.Story().FormatAt(position);
    return !format.Has(CFE_AUTOBACKCOLOR) && format.backColor == kMisspellingColor;
}

// One linked or hidden character is enough. Both ends are clamped to the text, and an empty range
// gives false.
bool CTextEditSession::HasLinkEffect(int start, int end) {
    end = std::min(end, m_engine.GetTextLength());
    for (int at = std::max(start, 0); at < end; ++at)
        if (m_engine.Story().FormatAt(at).Has(CFE_LINK | CFE_HIDDEN))
            return true;
    return false;
}

// With a range given, start and end are ignored; without one, a temporary range is made from them
// and lives until the method returns. Type 1 sets the misspelling colour, any other type goes back
// to the automatic background.
void CTextEditSession::MarkRange(CRichEditRange* range, int start, int end, int type) {
    std::unique_ptr<CRichEditRange> own;
    if (!range) {
        own = m_engine.Range(start, end);
        range = own.get();
    }
    if (range->Length() <= 0)
        return;
    CHARFORMAT2 format;
    // The mask limits the change to the background, so font, size and link effects inside the
    // range stay as they are.
    format.dwMask = CFM_BACKCOLOR;
    if (type == 1) {
        // The auto-colour effect must be off here, or the colour set next would be ignored.
        format.dwEffects = 0;
        format.crBackColor = kMisspellingColor;
    } else {
        format.dwEffects = CFE_AUTOBACKCOLOR;
    }
    // Read before SetFont, since formatting can set the modified flag and the old value would be
    // lost.
    const bool modified = m_engine.GetModify();
    range->SetFont(format);
    // A mark is no change of the text.
    m_engine.SetModify(modified);
}

// Type 1 marks a misspelling, 2 makes a link, anything else clears. m_wordState follows the
// outcome: 1 for an unmarked word, 2 for a marked one, 3 for a link; CheckTypedWord also uses 0
// for no word before the caret.
void CTextEditSession::MarkWordRange(int start, int end, int type, bool freeze) {
    if (freeze)
        Freeze(true);
    BeginBatchUpdate(true);
    bool marked = false;
    // One marked character is enough to need clearing. A word without marks then costs no format
    // change.
    for (int at = start; at < end && !marked; ++at)
        marked = IsMarkedAt(at);
    if (type == 1) {
        // Links never get a mark. If one carries a mark from earlier, the branch below takes it
        // off; if not, the word state stays as it was.
        if (m_asYouType && !HasLinkEffect(start, end)) {
            MarkRange(nullptr, start, end, 1);
            m_wordState = 2;
        } else if (marked) {
            MarkRange(nullptr, start, end, 0);
            m_wordState = 1;
        }
    } else if (type == 2) {
        // The link effect works on the selection, so the range is selected first; this happens
        // inside the batch, which restores the user's selection when it ends.
        m_engine.SetSel(start, end);
        SetLinkEffect(true);
        m_wordState = 3;
    } else {
        if (marked)
            MarkRange(nullptr, start, end, 0);
        m_wordState = 1;
    }
    EndBatchUpdate();
    if (freeze)
        Freeze(false);
}

// Returns 1 only when the word's text was replaced, 0 in every other case, marked or not. When a
// range is passed, its start overrides the start argument and its end is set to the trimmed word.
int CTextEditSession::CheckWord(const std::string& given, int start, CRichEditRange* range) {
    CSpellingEngine* engine = Speller();
    if (!engine)
        return 0;
    // The end is computed from the trimmed word, so a closing apostrophe stays outside both the
    // mark and any replacement. Longer words are cut to kMaxSpellWord and only that front part is
    // checked.
    std::string word = WithoutTrailingApostrophe(given);
    if (word.size() > kMaxSpellWord)
        word.resize(kMaxSpellWord);
    if (range) {
        start = range->Start();
        range->SetEnd(start + int(word.size()));
    }
    const int end = start + int(word.size());
    if (!HasLetter(word)) {
        MarkWordRange(start, end, 0, true);
        return 0;
    }
    std::string replacement;
    int result = engine->CheckWord(word, replacement);
    // With automatic correction off, a word the engine would replace is treated as misspelled, so
    // the user sees a mark and not a changed text.
    if ((result & kSpellAutoChange) && !engine->AutoCorrect())
        result = (result & ~kSpellAutoChange) | kSpellMisspelled;
    // Tested before the automatic change, so a result with both bits gets a mark and is not
    // replaced.
    if (result & kSpellMisspelledMask) {
        MarkWordRange(start, end, 1, true);
        return 0;
    }
    if (result == kSpellCorrect) {
        MarkWordRange(start, end, 0, true);
        return 0;
    }
    // Only a pure automatic change goes on, and never inside a link, where it would alter the
    // link's text.
    if (result != kSpellAutoChange || HasLinkEffect(start, end))
        return 0;
    Freeze(true);
    BeginBatchUpdate(true);
    const CHARRANGE selection = m_engine.GetSel();
    std::unique_ptr<CRichEditRange> own = m_engine.Range(start, end);
    own->SetText(replacement);
    // Replacing 4 letters by 5 gives a shift of 1: a caret at the word's end, say 14, goes to 15.
    // A selection that starts before the end is left where it is.
    const int shift = int(replacement.size()) - int(word.size());
    // The batch puts back the selection it found; one after the word moves
    // with the word's new length.
    if (selection.cpMin >= end)
        m_batchSelection = {selection.cpMin + shift, selection.cpMax + shift};
    // Without this the next CheckTypedWord would take the correction's length change for typing or
    // deleting.
    m_rememberedLength += shift;
    EndBatchUpdate();
    Freeze(false);
    return 1;
}

// Unlike CheckWord, this works on a whole block in one pass and leaves m_wordState alone. Words
// touching a link are skipped.
void CTextEditSession::SpellBlock(CRichEditRange& range) {
    CSpellingEngine* engine = Speller();
    if (!engine || range.Length() <= 0)
        return;
    const int start = range.Start();
    // A copy is taken because the replacements below edit the story while the results still refer
    // to the old text.
    const std::string text = m_engine.Story().Text().substr(size_t(start), size_t(range.Length()));
    const bool modified = m_engine.GetModify();
    bool changed = false;
    // Automatic changes of another length move the words after them: the
    // block's offsets are those of the text as it was.
    int shift = 0;
    for (const SpellBlockWord& word : CheckSpellingBlock(*engine, text)) {
        // For a block at 100, a word at offset 10 is found at 110, or at 111 once an earlier
        // replacement has added one character.
        const int at = start + word.offset + shift;
        const int end = at + word.length;
        if (HasLinkEffect(at, end))
            continue;
        if (word.result & kSpellMisspelledMask) {
            MarkRange(nullptr, at, end, 1);
        } else if (word.result & kSpellAutoChange) {
            std::unique_ptr<CRichEditRange> piece = m_engine.Range(at, end);
            piece->SetText(word.replacement);
            shift += int(word.replacement.size()) - word.length;
            changed = true;
        }
    }
    // Marks alone put the modified flag back; a real replacement leaves the text modified.
    if (!changed)
        m_engine.SetModify(modified);
}

// Used after the engine's verdict on a word has changed. CheckWord sets or clears the mark at each
// whole-word, same-case occurrence.
void CTextEditSession::RecheckWordEverywhere(const std::string& word) {
    if (word.empty())
        return;
    BeginBatchUpdate(true);
    int at = 0;
    for (;;) {
        // The text and its length are read again on each round, because CheckWord may have
        // replaced something.
        const int found = FindRichText(m_engine.Story().Text(), at, m_engine.GetTextLength(), word,
                                       FR_DOWN | FR_WHOLEWORD | FR_MATCHCASE);
        if (found < 0)
            break;
        int start = found;
        const std::string there = GetWordAt(found, &start);
        if (!there.empty())
            CheckWord(there, start, nullptr);
        // Moving one past the hit guarantees progress even when the word was left alone or
        // GetWordAt found nothing.
        at = found + 1;
    }
    EndBatchUpdate();
}

// Compares the text length with the one remembered by the previous step to tell typing, deleting
// and inserting apart, then stores a new starting point. The busy test keeps the edits made here
// from starting another step.
void CTextEditSession::CheckTypedWord() {
    if (m_busy > 0 || !m_ready || !m_asYouType)
        return;
    SetBusy(true);
    Freeze(true);
    std::unique_ptr<CRichEditRange> work = WorkingRange().Duplicate();
    // The item is looked up where the last step left the caret's word, not at the present caret;
    // that is how a word just left can be checked.
    const FoundLink item = FindLinkAt(*work, m_typedItemStart);
    const CHARRANGE selection = m_engine.GetSel();
    const int caret = selection.cpMin;
    const int length = m_engine.GetTextLength();
    // For example, 20 remembered and 32 now gives 12, an insertion; 21 gives 1, a typed character;
    // 19 gives -1, a deletion.
    const int d = length - m_rememberedLength;
    const bool link = item.kind == kFoundAnchor || item.kind == kFoundAddress;
    if (d == 1) {
        if (link && caret >= item.start && caret <= item.start + item.length) {
            m_wordState = 3;
        } else if (caret > 0 && IsMarkedAt(caret - 1)) {
            // A character typed behind a mark can take over its colour. For a marked word at 0 to
            // 3, a blank typed at 3 puts the caret at 4, and only 3 to 4 is cleared.
            const char typed = m_engine.Story().Text()[size_t(caret - 1)];
            if (IsRichWhiteSpace(typed)) {
                MarkRange(nullptr, caret - 1, caret, 0);
            } else {
                int start = caret - 1;
                const std::string word = GetWordAt(caret - 1, &start);
                if (!word.empty()) {
                    // The whole word is marked first so that the new letter has the same colour as
                    // the rest; CheckWord then clears it if the word has become correct.
                    MarkRange(nullptr, start, start + int(word.size()), 1);
                    CheckWord(word, start, nullptr);
                }
            }
        }
    } else if (d < 0) {
        // A deletion can make a marked word right, so it is checked at once. An unmarked word
        // waits until the caret leaves it.
        if (m_wordState == 2 && item.kind == kFoundWord) {
            int start = item.start;
            const std::string word = GetWordAt(std::min(item.start, length), &start);
            if (!word.empty())
                CheckWord(word, start, nullptr);
        }
    }
    if (d >= 2) {
        // The inserted text is taken to run from the last caret to the present one. The clamp
        // keeps the old caret inside the text.
        const int from = std::clamp(m_typedCaret, 0, length);
        bool scan = m_wordState != 1;
        if (m_wordState == 1)
            scan = m_asYouType && caret > item.start + item.length;
        if (m_wordState == 3 && IsLinkAt(caret) && caret > from) {
            MarkWordRange(from, caret, 2, false);
        }
        if (scan && caret > from) {
            std::unique_ptr<CRichEditRange> inserted = m_engine.Range(from, caret);
            ScanRange(inserted.get(), from, caret);
            // The range's own end is used, not the old caret, because corrections during the scan
            // may have changed the length.
            m_engine.SetSel(inserted->End(), inserted->End());
        }
    } else if (item.kind != 0 && (caret < item.start || caret > item.start + item.length)) {
        // An address the caret left is the typed blank's to convert
        // (AfterTyped); a word is checked.
        if (!link)
            CheckWord(item.text, item.start, nullptr);
    }
    // The next step starts from the word the caret is in or after.
    const CHARRANGE now = m_engine.GetSel();
    const std::string& text = m_engine.Story().Text();
    // Walks back to the start of the word before the caret. If it does not move, there is no such
    // word and the state becomes 0.
    int start = std::clamp(int(now.cpMin), 0, int(text.size()));
    while (start > 0 && IsRichWordChar(text[size_t(start - 1)]))
        --start;
    m_typedItemStart = start;
    m_typedCaret = now.cpMin;
    m_rememberedLength = m_engine.GetTextLength();
    if (start >= now.cpMin)
        m_wordState = 0;
    else if (IsLinkAt(now.cpMin - 1) ||
             (link && now.cpMin > item.start && now.cpMin <= item.start + item.length))
        m_wordState = 3;
    else
        m_wordState = IsMarkedAt(now.cpMin - 1) ? 2 : 1;
    Freeze(false);
    SetBusy(false);
}

// Sets the word state from the item under the click, selects and checks a word there, and picks
// the menu. The position and suggestions are kept for ApplySuggestion and AcceptWordAtRightClick.
SpellingMenuChoice CTextEditSession::PrepareRightClick(int position) {
    SpellingMenuChoice choice;
    m_rightClick = position;
    m_suggestions.clear();
    std::unique_ptr<CRichEditRange> work = WorkingRange().Duplicate();
    const FoundLink item = FindLinkAt(*work, position);
    if (item.kind == kFoundAnchor || item.kind == kFoundAddress)
        m_wordState = 3;
    else if (item.kind == kFoundWord)
        m_wordState = IsMarkedAt(item.start) ? 2 : 1;
    else
        m_wordState = 0;
    if (m_kind != CQELText::kKindRichText) {
        choice.menu = kPlainTextMenu;
        return choice;
    }
    if (m_wordState == 3)
        return choice;
    const CHARRANGE selection = m_engine.GetSel();
    const bool onWord = item.kind == kFoundWord && HasLetter(item.text);
    const int end = item.start + item.length;
    // A click inside a wider selection keeps that selection, so menu commands still act on it.
    // With 5 to 20 selected, a click at 8 leaves it alone, while one at 20 selects the word there.
    const bool wordTarget = onWord && (selection.cpMin == selection.cpMax ||
                                       position < selection.cpMin || position >= selection.cpMax ||
                                       (selection.cpMin == item.start && selection.cpMax == end));
    if (wordTarget)
        m_engine.SetSel(item.start, end);
    if (onWord && wordTarget)
        CheckWord(item.text, item.start, nullptr);
    CSpellingEngine* engine = Speller();
    if (engine && onWord && (IsMarkedAt(item.start) || IsLinkAt(-1))) {
        choice.menu = kSpellingMenu;
        m_suggestions = engine->Suggest(WithoutTrailingApostrophe(item.text));
        if (m_suggestions.size() > kMaxSuggestions)
            m_suggestions.resize(kMaxSuggestions);
        choice.suggestions = m_suggestions;
        return choice;
    }
    choice.menu = kPlainTextMenu;
    return choice;
}

// The slot is an index into the list PrepareRightClick stored, so that method has to run first; a
// slot past its end does nothing.
void CTextEditSession::ApplySuggestion(size_t slot) {
    if (!Speller() || slot >= m_suggestions.size())
        return;
    int start = m_rightClick;
    const std::string word = WithoutTrailingApostrophe(GetWordAt(m_rightClick, &start));
    if (word.empty())
        return;
    SetBusy(true);
    MarkRange(nullptr, start, start + int(word.size()), 0);
    m_engine.SetSel(start, start + int(word.size()));
    m_engine.ReplaceSel(m_suggestions[slot], true);
    // The replacement may differ in length, so the typing baseline is renewed before the next step
    // compares lengths.
    ResumeTypedSpelling();
    SetBusy(false);
}

// With keep the word goes into the user's dictionary, otherwise it is ignored. If the engine
// refuses it, the marks stay.
void CTextEditSession::AcceptWordAtRightClick(bool keep) {
    CSpellingEngine* engine = Speller();
    if (!engine)
        return;
    const std::string word = WithoutTrailingApostrophe(GetWordAt(m_rightClick));
    if (word.empty())
        return;
    const bool accepted = keep ? engine->AddUserWord(word) : engine->IgnoreAll(word);
    if (!accepted)
        return;
    SetBusy(true);
    Freeze(true);
    RecheckWordEverywhere(PlainSpellingWord(word));
    Freeze(false);
    SetBusy(false);
}

// Makes the present length and caret the baseline, so the next CheckTypedWord sees a difference of
// 0 for edits made by commands.
void CTextEditSession::ResumeTypedSpelling() {
    m_rememberedLength = m_engine.GetTextLength();
    const CHARRANGE now = m_engine.GetSel();
    m_typedCaret = m_typedItemStart = now.cpMin;
}

// False means only that no engine could be loaded. A text without findings returns true and opens
// no dialog.
bool CTextEditSession::RunSpellCheck(int start, int end) {
    if (LoadSpellingEngine() != kSpellingAvailable)
        return false;
    CSpellingEngine* engine = AvailableSpellingEngine();
    SetBusy(true);
    CTextSpellCheck check(*this, *engine, start, end);
    if (check.Next())
        m_host.RunSpellCheck(check);
    ResumeTypedSpelling();
    SetBusy(false);
    return true;
}

void CTextEditSession::SpellDialogAtRightClick() {
    if (!AvailableSpellingEngine())
        return;
    int start = m_rightClick;
    const std::string word = GetWordAt(m_rightClick, &start);
    if (word.empty())
        return;
    m_engine.SetSel(start, start + int(word.size()));
    RunSpellCheck(start, start + int(word.size()));
}

void CTextEditSession::SpellingChecker() {
    if (!RunSpellCheck(0, -1))
        return;
    const SpellStatistics& counts = AvailableSpellingEngine()->Statistics();
    // The fixed text is 82 characters; three counts of up to 20 digits and the terminator make
    // 143, which fits.
    char message[160];
    std::snprintf(message, sizeof message,
                  "The spelling check is complete.\r\n%lu words checked, %lu errors detected, "
                  "%lu words changed.",
                  counts.checked, counts.errors, counts.changed);
    m_host.Inform(message);
}

// Clears the marks over the whole text before RefreshAll, so marks made under earlier settings do
// not stay behind.
void CTextEditSession::RemarkAll() {
    if (!m_asYouType)
        return;
    const bool modified = m_engine.GetModify();
    Freeze(true);
    BeginBatchUpdate(true);
    MarkRange(nullptr, 0, m_engine.GetTextLength(), 0);
    EndBatchUpdate();
    Freeze(false);
    m_engine.SetModify(modified);
    RefreshAll();
}

void CTextEditSession::SpellingPreferences() {
    CSpellingEngine* engine =
        LoadSpellingEngine() == kSpellingAvailable ? AvailableSpellingEngine() : nullptr;
    if (!engine)
        return;
    SpellingPreferenceChoices choices;
    choices.autoCorrect = engine->AutoCorrect();
    choices.language = engine->Language();
    choices.languages = SpellingLanguages();
    // A current language missing from the list is put in front, so the dialog can still show the
    // choice in force.
    if (std::find(choices.languages.begin(), choices.languages.end(), choices.language) ==
        choices.languages.end())
        choices.languages.insert(choices.languages.begin(), choices.language);
    if (!m_host.RunSpellingPreferences(choices))
        return;
    // Both old values are taken before either setter runs, as they could not be compared
    // afterwards.
    const bool autoCorrectChanged = choices.autoCorrect != engine->AutoCorrect();
    const std::string language = engine->Language();
    if (autoCorrectChanged)
        SetSpellingAutoCorrect(choices.autoCorrect);
    // The setter runs only for a different language, and a failed switch does not count as a
    // change.
    const bool languageChanged =
        choices.language != language && SetSpellingLanguage(choices.language);
    if (autoCorrectChanged || languageChanged) {
        SetBusy(true);
        RemarkAll();
        SetBusy(false);
    }
}

void CTextEditSession::Dictionaries() {
    CSpellingEngine* engine =
        LoadSpellingEngine() == kSpellingAvailable ? AvailableSpellingEngine() : nullptr;
    if (!engine)
        return;
    const std::vector<std::string> before = engine->UserWords();
    m_host.RunDictionaries(*engine);
    const std::vector<std::string> after = engine->UserWords();
    // Words added lose their marks, words removed are marked again.
    std::vector<std::string> changed;
    // Needs both lists sorted. From {apple, zeta} to {apple, beta} it yields beta and zeta, the
    // only words whose verdict can differ.
    std::set_symmetric_difference(before.begin(), before.end(), after.begin(), after.end(),
                                  std::back_inserter(changed));
    if (changed.empty())
        return;
    SetBusy(true);
    Freeze(true);
    for (const std::string& word : changed)
        RecheckWordEverywhere(word);
    Freeze(false);
    ResumeTypedSpelling();
    SetBusy(false);
}
