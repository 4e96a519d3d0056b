// The text editor's edit session: the window's state (the text, its
// object, the kind, the defaults, the name, the counters) and every rule of
// loading, formatting, storing and closing, over the rich-edit engine that
// the window shows. The window (ui/editors/text) turns events into these
// calls and does what the host interface asks.
#pragma once

#include "app/editors/richtext/RichEditCore.h"
#include "app/editors/richtext/RichEditRange.h"
#include "app/editors/richtext/RichEditWords.h"
#include "app/editors/text/TextEditorRules.h"
#include "app/editors/text/TextLinks.h"
#include "model/content/text/TextEditorStream.h"

#include <memory>
#include <string>
#include <vector>

class CQELDoc;
class CSpellingEngine;
class CTextSpellCheck;
class CQELObject;
class CQELScene;
class CQELText;

// What the Link Editor shows and gives back. The address goes in as the
// link's whole address; on OK it holds the address as typed (without the
// kind's prefix), the kind and, for a page link, the page's id.
struct LinkEditorFields {
    std::string address;
    int kind = 0;
    int pageId = 0;
    std::string visible;
    std::string title;
    std::string key;
    std::string bookmark;
    std::string code;
    std::string color = "0000ff";
    int flags = 0;
    bool focusOnText = false;
};

// What Options and Filters shows and gives back.
struct TextFilterChoices {
    DWORD flags = 0; // the text object's flag word
    bool autoSpelling = false;
    bool spellingAvailable = false;
    bool useLocalCodePage = true;
};

// What the Replace dialog shows and gives back.
struct ReplaceChoices {
    std::string findText;
    std::string replaceWith;
    bool wholeWord = false;
    bool matchCase = false;
    int scope = 0; // 0 the selection, 1 the whole text
};
// The Replace dialog's results.
inline constexpr int kReplaceFindNext = 722;
inline constexpr int kReplaceOne = 723;
inline constexpr int kReplaceAll = 724;

// What Spelling Preferences shows and gives back.
struct SpellingPreferenceChoices {
    bool autoCorrect = true;
    std::string language;
    // The languages to choose from.
    std::vector<std::string> languages;
};

// What the session asks of its window.
class CTextEditorHost {
public:
    virtual ~CTextEditorHost() = default;
    // A question with Yes, No and Cancel: IDYES, IDNO or IDCANCEL.
    virtual int Ask(const char* question) = 0;
    // A message with OK only.
    virtual void Tell(const char* message) = 0;
    // A question with Yes and No (with the question icon or none): IDYES
    // or IDNO.
    virtual int AskYesNo(const char* question, bool questionIcon) = 0;
    // A message with OK only and the information icon.
    virtual void Inform(const char* message) = 0;
    // The name box: its entries, the entry chosen, and the text it shows.
    virtual void FillNameBox(const std::vector<CString>& names, const char* selected) = 0;
    virtual CString NameBoxText() = 0;
    // The font box's entry of a face (exact): its face, character set and
    // pitch; false when it lists none.
    virtual bool FindListedFace(const char* face, CString& listed, BYTE& charSet,
                                BYTE& pitchAndFamily) = 0;
    // The bars, menus, caption and boxes follow the kind (after a load, a
    // kind switch or New).
    virtual void KindLayoutChanged() = 0;
    // The ruler: its marker, and whether it was dragged since the mark was
    // cleared.
    virtual void SetRulerPosition(int width) = 0;
    virtual int RulerPosition() = 0;
    virtual bool RulerWidthChanged() = 0;
    virtual void ClearRulerWidthChanged() = 0;
    // The frame's object list gets a new object.
    virtual void AddObjectToList(CQELObject* object) = 0;
    // The document's views show the stored text.
    virtual void UpdateAllViews() = 0;
    virtual void ShowTipFullJustify() = 0;
    // The Link Editor over the editor: true on OK.
    virtual bool RunLinkEditor(LinkEditorFields& fields) = 0;
    // A question with OK and Cancel: IDOK or IDCANCEL.
    virtual int AskOkCancel(const char* question) = 0;
    // Opens a link's address with the desktop's opener (asking first for
    // schemes other than the web's and mail's).
    virtual void OpenLink(const char* address) = 0;
    // Runs a command of the editor after the current event.
    virtual void PostCommand(int command) = 0;
    // The link menu at a point of the control.
    virtual void ShowLinkMenu(POINT where) = 0;
    // The status bar's link text.
    virtual void ShowLinkStatus(const char* text) = 0;
    // Options and Filters: true on OK.
    virtual bool RunFiltersDialog(TextFilterChoices& choices) = 0;
    // The Replace dialog: kReplaceFindNext, kReplaceOne, kReplaceAll or
    // IDCANCEL.
    virtual int RunReplaceDialog(ReplaceChoices& choices) = 0;
    virtual void Beep() = 0;
    // The check dialog over a run stopped on its first misspelled word,
    // until the run ends or the user closes it.
    virtual void RunSpellCheck(CTextSpellCheck& check) = 0;
    // Spelling Preferences: true on OK.
    virtual bool RunSpellingPreferences(SpellingPreferenceChoices& choices) = 0;
    // Dictionaries: the user's word list, changed in the engine as the
    // user adds and removes words.
    virtual void RunDictionaries(CSpellingEngine& engine) = 0;
};

// What a right-click on the text shows.
inline constexpr int kSpellingMenu = 104;
inline constexpr int kPlainTextMenu = 22548;
struct SpellingMenuChoice {
    int menu = 0; // 0: none from this handler
    std::vector<std::string> suggestions;
};

// A link, address or word found around a position.
struct FoundLink {
    int kind = 0; // 4 anchor markup, 2 bare web address, 1 plain word, 0 nothing
    int start = 0;
    int length = 0;
    std::string text;
};
inline constexpr int kFoundAnchor = 4;
inline constexpr int kFoundAddress = 2;
inline constexpr int kFoundWord = 1;

// The find state Find, Find Next and Replace share.
struct TextFindState {
    std::string text; // at most kMaxSearchText characters are searched
    DWORD options = FR_DOWN;
    int origin = 0;
    bool starting = false;
    bool wrapped = false;
    CHARRANGE found{0, 0};
};
inline constexpr size_t kMaxSearchText = 127;
inline constexpr size_t kMaxFindDialogText = 259;
inline constexpr size_t kMaxWordAtCaret = 63;

// The state of the format bar's buttons and boxes, read from the selection.
struct TextFormatState {
    bool bold = false;
    bool underline = false;
    bool italic = false;
    bool strikeOut = false;
    WORD alignment = PFA_LEFT;
    bool bulleted = false;
    bool numbered = false;
    bool expandHyperlinks = false;
    CHARFORMAT2 format;
    bool colorUniform = false;
    COLORREF color = 0;
    int sizeEntry = -1; // the size box's entry, -1 for none
    int typedSize = 0;  // shown as text when there is no entry (1 to 999), else 0
};

class CTextEditSession : private CTextEditorStream {
public:
    CTextEditSession(CRichEditCore& engine, CTextEditorHost& host);

    // ---- What the caller gives -------------------------------------------------
    void SetText(CQELText* text) { m_text = text; }
    void SetObject(CQELObject* object) { m_object = object; }
    void SetDocument(CQELDoc* document) { m_document = document; }
    void SetNewObjectPage(CQELScene* page) { m_newPage = page; }
    void SetObjectRect(const RECT& rect) { m_rect = rect; }
    // The state the first load starts with when the object has none (Import
    // HTML's new text is placed in the page's flow).
    void SetNoPositioning(bool on) { m_noPositioning = m_openNoPositioning = on; }

    // ---- Set-up --------------------------------------------------------------------
    // The settings (with the "TextDefault" rules).
    void ReadSettings();
    // The control's options, event mask and limit as the editor wants them.
    void PrepareControl();
    void LoadText(bool selectAll);
    void ApplyKindLayout();
    void SwitchKind(int kind, bool keepSelection);
    // The wrap width: the rectangle's right, the control's formatting
    // rectangle (with the control's height), the ruler; modified when it
    // changed.
    void SetTextWidth(int width, int controlHeight);
    bool IsReady() const { return m_ready; }

    // ---- Counters -----------------------------------------------------------------
    void SetBusy(bool enter);
    bool IsBusy() const { return m_busy > 0; }
    void Freeze(bool enter);
    void BeginBatchUpdate(bool rememberSelection);
    void EndBatchUpdate();

    // ---- Storing and other texts -----------------------------------------------------
    void SaveObject();
    // New: false when it stopped (Cancel) or the text could not be made.
    bool NewText();
    // A name chosen in the name box; false when the window kept its text.
    bool ChooseName(const char* name);
    void TypeName(const char* name);
    // A close path: the result (1 or 2), or 0 when the window stays open.
    int Close(TextClosePath path);
    // Writes the settings of a close path.
    void WriteCloseSettings(const ClosePathRow& row);

    // ---- Commands -------------------------------------------------------------------
    void ToggleEffect(DWORD effect);
    void Justify(WORD alignment);
    void ToggleNumbering(WORD numbering);
    // The font box's face for the selection (Rich Text) or all text.
    void ApplyFace(const CHARFORMAT2& face);
    // The size box: false (nothing changed) for an invalid size, after the
    // message.
    bool ApplySizeText(const std::string& text);
    void ApplyColor(COLORREF color);
    void ToggleNoPositioning();
    void Paste(bool clipboardHasText, const std::string& clipboardText);
    void PastePlainText(const std::string& clipboardText);
    void SelectAll();
    // File > Open File: asks to save a modified text first, then the
    // picker; the file replaces the control's content and decides the
    // kind. Nothing reaches the text object before a Save Object. False
    // when nothing was loaded.
    bool OpenFile();
    // Loads a chosen file as Open File does after its picker.
    bool LoadFile(const char* path);
    // File > Save As File: the control's content into a chosen file, as
    // RTF for an ".rtf" file, else as plain text.
    bool SaveAsFile();
    bool SaveToFile(const char* path);
    // A character typed with the caret right after protected text (a
    // link's hidden tag): it goes in after it, neither hidden nor
    // protected, the caret after it; false (nothing done) elsewhere.
    bool TypeAfterProtected(char character);
    void InsertDoctype(int id, bool ctrlHeld);
    // The formatting pass: tags shown or hidden as the options say, the
    // link effect on every link's text, the misspelling marks cleared
    // while spelling is off. An end of -1 is the text's end.
    void RefreshLinks(int start, int end, bool keepSelection);
    void RefreshAll();

    // ---- Links ----------------------------------------------------------------------
    // The range the link steps duplicate (kept while the window is open).
    CRichEditRange& WorkingRange();
    // Replaces the range by the link; the range then covers the new link.
    int InsertLinkFragment(CRichEditRange* range, int position, CTextLink& link, bool mayHide);
    // The range is left on the found item.
    FoundLink FindLinkAt(CRichEditRange& range, int position);
    bool RemoveLink(int start, int end, const std::string& text, CRichEditRange* range);
    // 0 no link, 1 rebuilt the same, 2 changed (or taken away).
    int RefreshLink(CRichEditRange& range, int position, const std::string& text);
    // The block scan: bare web addresses become links (with bit 24).
    void ScanRange(CRichEditRange* range, int start, int end);
    void SetLinkEffect(bool on);
    bool IsLinkAt(int position);
    void SetTagsVisible(bool visible);
    // The bounds Create Link and Edit Link work on, and the text of a range
    // (the selection's when the range is empty).
    CHARRANGE TakeLinkBounds();
    std::string TextOrSelection(const CRichEditRange& range);
    // The Link Editor over a range; the length of the opening part written.
    int EditLinkRange(CRichEditRange& range, const std::string& text, bool focusOnText);
    void CreateLink();
    void EditLink();
    void TestUrl();
    void RemoveLinkCommand();
    // The mouse on link text: true swallows the message.
    bool OnLinkNotify(const RichMouseEvent& event, const CHARRANGE& link);
    // The mouse left link text: the next link it meets shows its status.
    void ForgetLinkStatus() { m_statusRange = {-1, -1}; }
    // After the engine took a typed character: a blank after an address
    // converts it (with bit 24).
    void AfterTyped(char character);
    void OptionsAndFilters();
    void ExpandHyperlinks();
    bool HidesAnchorTags() const { return (m_conversionFlags & kTextHideAnchorTagsBit) != 0; }
    const CString& CodePageText() const { return m_codePage; }
    bool UseLocalCodePage() const { return m_useLocalCodePage; }

    // ---- Spelling ---------------------------------------------------------------------
    // The word state at the caret: 0 no word, 1 a plain word, 2 a marked
    // word, 3 a link or a bare address.
    int WordState() const { return m_wordState; }
    bool IsMarkedAt(int position);
    // Checks, marks, unmarks or corrects a word at `start` (or over the
    // range); 1 when it corrected the word.
    int CheckWord(const std::string& word, int start, CRichEditRange* range);
    void RecheckWordEverywhere(const std::string& word);
    // After a change of the text or the selection: the word the caret left
    // is checked, an address it left becomes a link, an insert is scanned.
    void CheckTypedWord();
    // Type 0 unmarks, 1 marks (never link text), 2 gives the link effect.
    void MarkWordRange(int start, int end, int type, bool freeze);
    void MarkRange(CRichEditRange* range, int start, int end, int type);

    // The right-click at a character: which menu the text's handler shows
    // (none on a link) and the suggestions it lists; the word is selected.
    SpellingMenuChoice PrepareRightClick(int position);
    // The suggestion commands, I&gnore All and &Add on the word of the last
    // right-click.
    void ApplySuggestion(size_t slot);
    void AcceptWordAtRightClick(bool keep);
    // &Spelling... of that menu: the check dialog over the word of the last
    // right-click.
    void SpellDialogAtRightClick();
    // Tools > Spelling Checker: the check dialog over the whole text, then
    // the counts of the check.
    void SpellingChecker();
    // Options > Spelling Preferences and Options > Dictionaries; the marks
    // follow what changed.
    void SpellingPreferences();
    void Dictionaries();
    // Whether any character of the range has a link's effect or is hidden.
    bool HasLinkEffect(int start, int end);

    // ---- Find and replace -------------------------------------------------------------
    // The word at a position (at most 63 characters), empty on white space.
    std::string GetWordAt(int position, int* start = nullptr);
    // Find: the text the find dialog starts with.
    std::string BeginFind();
    // One step of the find dialog: true when a match was selected.
    bool FindNext(const std::string& text, bool matchCase, bool wholeWord, bool down);
    // F3.
    void FindNextKey();
    // Replace: the dialog and its loop.
    void Replace();
    TextFindState& FindState() { return m_find; }
    TextFormatState RefreshFormatState();

    // ---- What the window shows ------------------------------------------------------
    int Kind() const { return m_kind; }
    int LoadedKind() const { return m_loadedKind; }
    CQELText* Text() const { return m_text; }
    CQELObject* Object() const { return m_object; }
    const RECT& ObjectRect() const { return m_rect; }
    int Placement() const { return m_placement; }
    DWORD ConversionFlags() const { return m_conversionFlags; }
    bool NoPositioning() const { return m_noPositioning; }
    bool NoPositioningApplicable() const { return ::NoPositioningApplicable(m_kind); }
    bool NoPositioningEnabled() const { return ::NoPositioningEnabled(m_kind, m_placement); }
    const TextDefaults& Defaults() const { return m_defaults; }
    TextDefaults& Defaults() { return m_defaults; }
    const CString& NameBuffer() const { return m_nameBuffer; }
    bool& ShowCharsets() { return m_showCharsets; }
    bool& WebSafeOnly() { return m_webSafeOnly; }
    bool& ShowActualFont() { return m_showActualFont; }
    bool AsYouTypeSpelling() const { return m_asYouType; }
    COLORREF Background() const { return m_background; }
    CRichEditCore& Engine() { return m_engine; }
    // The misspelling marks' colour.
    static constexpr COLORREF kMisspellingColor = RGB(224, 102, 101);

private:
    // CTextEditorStream
    void StreamInText(int format, std::string_view data) override;
    std::string StreamOutText(int format) override;

    // The engine while auto-spelling is on, else null.
    CSpellingEngine* Speller() const;
    // The check dialog over a part of the text (an end of -1 is the text's
    // end); false when the engine is missing.
    bool RunSpellCheck(int start, int end);
    // All marks taken away and the whole text checked again (while
    // auto-spelling is on).
    void RemarkAll();
    // The as-you-type step starts again from the caret.
    void ResumeTypedSpelling();
    // The block step of the scan.
    void SpellBlock(CRichEditRange& range);
    // Whether the kind's auto-spelling setting and the engine allow it.
    bool AutoSpellingAllowed() const;

    // Applies a character format to the selection (Rich Text) or all text.
    void ApplyCharFormatForKind(const CHARFORMAT2& format);
    void ApplyParaFormatForKind(const PARAFORMAT2& format);
    void ApplyToAll(const std::function<void()>& apply);
    COLORREF EditorBackground() const;
    void TakeName(const char* name);
    void OfferHeadSection();
    bool AskToSaveChanges(bool& stop);
    void SaveInClosePath();
    CQELObject* FindObjectOf(CQELText* text) const;

    CRichEditCore& m_engine;
    CTextEditorHost& m_host;
    CQELText* m_text = nullptr;
    CQELObject* m_object = nullptr;
    CQELDoc* m_document = nullptr;
    CQELScene* m_newPage = nullptr;
    RECT m_rect{0, 0, 400, 400};
    int m_kind = 2;
    int m_loadedKind = 2;
    DWORD m_conversionFlags = 0;
    bool m_asYouType = false;
    TextDefaults m_defaults;
    bool m_useLocalCodePage = true;
    CString m_codePage = "1252";
    bool m_showCharsets = false;
    bool m_webSafeOnly = true;
    bool m_showActualFont = true;
    int m_placement = 0;
    bool m_noPositioning = false;
    bool m_openNoPositioning = false;
    bool m_autoScroll = false;
    CString m_nameBuffer;
    int m_busy = 0;
    int m_freeze = 0;
    int m_batch = 0;
    CHARRANGE m_batchSelection{-1, -1};
    DWORD m_batchMask = 0;
    bool m_ready = false;
    bool m_toggles[4]{};
    COLORREF m_background = 0;
    bool m_systemBackground = true;

    // Links.
    std::unique_ptr<CRichEditRange> m_workingRange;
    CHARRANGE m_linkRange{-1, -1};
    std::unique_ptr<CRichEditRange> m_heldLink;
    CHARRANGE m_statusRange{-1, -1};
    bool m_refreshing = false;
    bool m_scanning = false;
    int m_rememberedLength = 0;
    // Spelling.
    int m_wordState = 0;
    int m_typedCaret = 0;
    int m_typedItemStart = 0;
    int m_rightClick = 0;
    std::vector<std::string> m_suggestions;
    // Find.
    TextFindState m_find;
    int m_replaceScope = -1;
};
