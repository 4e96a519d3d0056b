// The geometry of every page object that carries text: counters, titles,
// rich text (kept as RTF) and the four kinds of code block. Besides the base
// geometry it keeps one text buffer, the font and paragraph attributes of the
// object as a whole, the conversion options of its published text, the
// placement of a code block in the page, and the line records of its last
// layout. The RTF reader works on the object's own read cursor, so its
// operations are members too (model/content/richtext/).
#pragma once

#include "model/geometry/QELGeometry.h"

#include <cstdint>

class CGeometryHTMLArgs;
class CPublishContext;
class CTextEditorStream;
class CQELObject;
struct GeometryKindEntry;

// One laid-out line: the index in the text of its first character and where
// it starts, in object coordinates.
struct ecLineCtrl {
    int32_t charIndex = 0;
    int32_t y = 0;
    int32_t x = 0;
};

class CQELText : public CQELGeometry {
    DECLARE_DYNAMIC(CQELText)

public:
    // Text kinds.
    static constexpr int kKindCounter = 0;
    static constexpr int kKindTitle = 1;
    static constexpr int kKindRichText = 2;
    static constexpr int kKindGenericCode = 3;
    static constexpr int kKindSVGCode = 4;
    static constexpr int kKindHTMLBody = 5;
    static constexpr int kKindHTMLHeader = 6;

    // Placements of a Generic Code text.
    static constexpr int kPlaceInBody = 0;
    static constexpr int kPlaceInHeader = 1;
    static constexpr int kPlaceInCSS = 2;
    static constexpr int kPlaceAboveAll = 3;
    static constexpr int kPlaceBelowAll = 4;
    static constexpr int kPlaceAboveBody = 5;
    static constexpr int kPlaceBelowBody = 6;
    static constexpr int kPlaceDesktopCSS = 7;
    static constexpr int kPlaceMobileCSS = 8;
    static constexpr int kPlacePageCSS = 9;
    static constexpr int kPlaceDoctype = 12;
    static constexpr int kPlacementNameCount = 13;

    // Option and filter bits of `flags`.
    static constexpr DWORD kFlagSizeInPixels = 0x20000;
    static constexpr DWORD kFlagNoConversion = 0x40000;
    static constexpr DWORD kFlagAngleEntities = 0x80000;
    static constexpr DWORD kFlagBlankEntities = 0x100000;
    static constexpr DWORD kFlagQuoteEntities = 0x200000;
    static constexpr DWORD kFlagHighEntities = 0x400000;
    static constexpr DWORD kFlagAmpersandEntities = 0x800000;
    static constexpr DWORD kDefaultTextFlags = 0x3FA0000;
    // What records older than the flags word get.
    static constexpr DWORD kOldRecordFlags = 0x3420000;

    // Character effects.
    static constexpr DWORD kEffectBold = 1;
    static constexpr DWORD kEffectItalic = 2;
    static constexpr DWORD kEffectUnderline = 4;
    static constexpr DWORD kEffectStrikeOut = 8;

    // Transform bits words: only titles rotate and skew.
    static constexpr DWORD kTitleTransformFlags = 1854;
    static constexpr DWORD kOtherTransformFlags = 1814;

    static constexpr int kTitleFontSize = 24;
    static constexpr int kDefaultFontSize = 12;
    static constexpr DWORD kDefaultAlignWord = 1;
    static constexpr int32_t kDefaultStoredWord = 8;
    static constexpr const char* kDefaultFace = "Times New Roman";
    // The face of records from before the face was stored.
    static constexpr const char* kOldRecordFace = "Ariel";
    static constexpr RECT kNewTextBox = {-250, -20, 250, 20};
    // AppendText grows the buffer in steps of this size.
    static constexpr int kGrowthStep = 1024;
    // Stream formats of the editor's control.
    static constexpr int kStreamPlainText = 1;
    static constexpr int kStreamRTF = 2;

    // A text of the kind (made positive), named after it and made unique.
    explicit CQELText(int kind);
    // The base copy, then the text values of the other.
    explicit CQELText(const CQELText* other);
    // Clears every page's header-code reference to this text.
    ~CQELText() override;

    // Frees the text and face, then copies every text value of the other.
    void CopyTextValues(const CQELText& other);

    // ---- Kind and placement --------------------------------------------------

    // kind := |kind|, then the kind's font size, flags and transform bits.
    void InitKind(int kind);
    // Only the kind and the transform bits; no absolute value.
    void SetKind(int kind);
    int GetTextKind() const { return m_textKind; }
    int SetPlacement(int placement) { return m_placement = placement; }
    int GetPlacement() const { return m_placement; }
    // An empty name outside 0 to 12.
    static const char* GetPlacementName(int index);
    static const char* GetTypeNameOfKind(int kind);
    bool IsCodeAt(int placement) const;
    bool IsCodeInHeader() const { return IsCodeAt(kPlaceInHeader); }
    bool IsCodeInCSS() const { return IsCodeAt(kPlaceInCSS); }
    bool IsCodeAboveAll() const { return IsCodeAt(kPlaceAboveAll); }
    bool IsCodeBelowAll() const { return IsCodeAt(kPlaceBelowAll); }
    bool IsCodeAboveBody() const { return IsCodeAt(kPlaceAboveBody); }
    bool IsCodeBelowBody() const { return IsCodeAt(kPlaceBelowBody); }
    bool IsCodeDoctype() const { return IsCodeAt(kPlaceDoctype); }
    // Generic code that the page writers put at its place, outside the body.
    bool IsPlacedCode() const;

    // ---- Text buffer -----------------------------------------------------------

    // An empty buffer of n + 1 bytes; null (capacity 0) when it cannot be had.
    char* AllocText(int n);
    // Appends count bytes (count <= 0: the whole NUL-terminated src); a
    // Generic Code text drops the CR of every CR LF. Returns count, or 0
    // (nothing changed) when the larger buffer cannot be had.
    int AppendText(int count, const char* src);
    void SetText(const char* s);
    // The next bytes from the read offset, at most max; 0 at the end.
    int ReadTextChunk(int max, char* dst);
    // The byte after the cursor, which moves onto it; 0 at the end.
    char NextChar();
    void ResetCursor();
    // Offset of the first occurrence, -1 when there is none.
    int FindText(const char* needle, bool caseSensitive) const;
    const char* GetText() const { return m_text; }
    // The editor's control gets the text in the form it was last stored in
    // (RTF or plain text), or, never stored, RTF for Rich Text and plain
    // text otherwise.
    void StreamToEditor(CTextEditorStream& editor) const;
    int EditorStreamFormat() const;
    // The control's content replaces the text: RTF for Rich Text, plain
    // text otherwise (Generic Code without the CR of its line breaks); the
    // form is remembered. False, with the old content kept, when the
    // buffer cannot be had.
    bool StreamFromEditor(CTextEditorStream& editor);
    int GetLength() const { return m_length; }
    int GetCapacity() const { return m_capacity; }
    const char* GetTextEnd() const { return m_textEnd; }
    const char* GetCursor() const { return m_cursor; }
    void SetCursor(const char* cursor) { m_cursor = const_cast<char*>(cursor); }
    int GetReadPos() const { return m_readPos; }

    // ---- Font and paragraph ----------------------------------------------------

    void SetFontFace(const char* face);
    const char* GetFontFace() const override { return m_faceName; }
    // Bits 0 to 15 of the align word.
    const char* GetAlignName() const override;
    DWORD GetAlignWord() const { return m_alignWord; }
    void SetAlignWord(DWORD word) { m_alignWord = word; }
    DWORD GetFlags() const { return m_flags; }
    void SetFlags(DWORD flags) { m_flags = flags; }
    DWORD GetEffects() const override { return m_effects; }
    void SetEffects(DWORD effects) { m_effects = effects; }
    void SetTextColor(COLORREF color) override { m_textColor = color; }
    int GetStreamFormat() const { return m_streamFormat; }
    void SetStreamFormat(int format) { m_streamFormat = format; }
    int32_t GetStoredWord() const { return m_storedWord; }
    void SetStoredWord(int32_t word) { m_storedWord = word; }
    float GetAvgCharWidth() const { return m_avgCharWidth; }
    void SetAvgCharWidth(float width) { m_avgCharWidth = width; }
    BYTE IsMeasureOnly() const { return m_measureOnly; }
    void SetMeasureOnly(BYTE on) { m_measureOnly = on; }
    int GetNextDrawHint() const { return m_nextDrawHint; }
    void SetNextDrawHint(int hint) { m_nextDrawHint = hint; }
    int GetOutPos() const { return m_outPos; }
    void SetOutPos(int position) { m_outPos = position; }

    // ---- Lines and box --------------------------------------------------------

    CArray<ecLineCtrl, ecLineCtrl>& GetLines() { return m_lines; }
    const CArray<ecLineCtrl, ecLineCtrl>& GetLines() const { return m_lines; }
    int GetLineCount() const { return m_lineCount; }
    void SetLineCount(int count) { m_lineCount = count; }
    // A box of the rectangle's size centred on the origin.
    void SetBoxFromRect(const RECT& r);
    void FitToRect(CDC* dc, const RECT& r) override;

    // ---- Virtual operations of the base -----------------------------------------

    const char* GetTypeName() const override { return GetTypeNameOfKind(m_textKind); }
    CQELText* AsText() override { return this; }
    void CopyFrom(const CQELGeometry& other) override;
    // Counters and titles: a box measured from the lines of the text.
    void RecalcBounds() override;
    RECT GetTextRect(const RECT& rect) const override { return rect; }
    int IsSVGCode() const override { return m_textKind == kKindSVGCode; }
    int IsHTMLCode() const override {
        return m_textKind == kKindHTMLBody || m_textKind == kKindHTMLHeader;
    }
    void SetFontSize(int size) override { m_fontSize = size; }
    int GetFontSize() const override { return m_fontSize; }
    void SetPitchAndFamily(int pitchAndFamily) override;
    int GetPitchAndFamily() const override { return int((m_alignWord >> 16) & 0xFF); }
    // Sets the plain style's alignment (not the object's); returns the old
    // one in the argument's encoding.
    int SetTextAlign(int pfAlign) override;
    int GetRenderMode() const override;
    int CanSkew() const override { return 1; }
    int GetKindCode() const override { return m_textKind; }
    int GetSubKind() const override { return m_placement; }
    int GetTextHeight(int) const override;
    COLORREF GetTextColor() const override { return m_textColor; }
    int WriteRecord(CArchive& archive, int version, DWORD saveFlags) override;
    int ReadRecord(CArchive& archive, int version, DWORD saveFlags) override;

    // ---- Own operations -----------------------------------------------------------

    // 0, or 1 when the base record fails; archive errors are thrown.
    int Write(CArchive& archive, int version);
    int Read(CArchive& archive, int version);

    // ---- RTF reader (model/content/richtext/) -------------------------------------

    // Writer mode: converts the whole text; 1 at its end, 0 when there was
    // nothing to do, a negative code on failure.
    int WriteRichText(CPublishContext* context);
    // Drawing mode: 1 at the end of the text, -8 without drawing surfaces,
    // -1 or -3 for unbalanced braces.
    int DrawRichText(CDC* dc, const RECT& box, const RECT& clipBox);
    int ReadControlWord();
    int TranslateKeyword(const char* keyword, int parameter, bool hasParameter);
    int ChangeDestination(int destination);
    int ParseSpecialKeyword(int special);
    int ApplyWriterProperty(int property, int value);
    int ApplyDrawingProperty(int property, int value);
    int PushGroup();
    int PopGroup();
    int ParseChar(const char* cursor);
    int ReadFontTable();
    int ReadFontEntry();
    int ReadFontControlWord(char* keyword, int& kind, int& value);
    int FinishConversion(CPublishContext* context);

    // ---- Character writers the reader drives (model/content/richtext/) ------------

    // Bytes put at the output position for the character at p.
    int PutTextChar(const char* p);
    // One hex digit of a \'hh escape: 0, -6 outside an escape, -4 for a
    // character that is not a hex digit.
    int PutHexDigit(bool asEntities);
    // Puts the text at the output position.
    void PutString(const char* text);
    // Writes the output line to the engine's file: 1 when it was empty.
    int FlushLine();
    // Sets up writer mode: 0, or -8 when memory runs out.
    int BeginHTMLConversion(CPublishContext* context);
    int CloseTSpan(CPublishContext* context);
    // Writes the whole text unchanged into the context's current file; 0.
    int WriteRawText(CPublishContext* context);
    int CloseDiv(CPublishContext* context);

    // ---- HTML and CSS writers (TextHtml.cpp, richtext/RichTextWriters.cpp,
    // richtext/RichTextHtml.cpp) ------------------------------------------------

    // Every text kind's HTML (body pass) or class rules (style pass); 1.
    int WriteHTML(CPublishContext* context, const CGeometryHTMLArgs& args) override;
    // The initGeo line of a text; 1.
    int WriteGeometryInitJS(FILE* file, int value, DWORD outputFlags) override;
    // A title drawn by the effects renderer: its picture's rule (style pass)
    // or its picture, rendered into a file of its own, as an image element
    // (body pass); 1.
    int WriteTitleImage(CPublishContext* context, const CGeometryHTMLArgs& args,
                        CQELObject* object);
    // A title's or counter's rule (style pass) or element (body pass); 0.
    int WriteTitleHTML(CPublishContext* context, CQELObject* object);
    // Copies the tag character under the cursor into the line; false at a
    // '>' outside quotes (the tag ends there).
    bool PutTagChar(int& quotes, CPublishContext* context);
    // Decodes the \'hh escape under the cursor inside tag text; 0, or -4.
    int PutHexEscapes(CPublishContext* context);
    // Reads the hidden span after a link tag; non-zero when it set either value.
    int ParseLinkSpan(int& noUnderline, int& hasColor, COLORREF& color, char*& colorText);
    void OpenClassAttr(CPublishContext* context, bool& opened);
    void PutAlignClass(CPublishContext* context, bool& opened);
    void OpenStyleAttr(CPublishContext* context);
    void CloseStyleAttr(CPublishContext* context);
    void EndLine(CPublishContext* context);
    void PutPendingBreaks(CPublishContext* context);
    int CloseSpan(CPublishContext* context);
    int CloseParagraph(CPublishContext* context);
    int CloseListItem(CPublishContext* context);
    int CloseBulletList(CPublishContext* context);
    int CloseNumberList(CPublishContext* context);
    // The elements the pending style changes ask for.
    int OpenPendingElements(CPublishContext* context);
    void OpenParagraph(CPublishContext* context);
    void OpenBulletList(CPublishContext* context);
    void OpenNumberList(CPublishContext* context);
    void OpenListItem(CPublishContext* context);
    void OpenSpan(CPublishContext* context);
    void OpenEffectsSpan(CPublishContext* context);
    void PutStyleClass(CPublishContext* context, bool& opened);
    void PutBoldClass(CPublishContext* context, bool& opened);
    void PutUnderlineClass(CPublishContext* context, bool& opened);
    void PutItalicClass(CPublishContext* context, bool& opened);
    void PutStrikeClass(CPublishContext* context, bool& opened);
    // With the cursor on '<': true when a link tag was read and written.
    bool WriteLinkTag(CPublishContext* context, CQELObject* object);
    void CloseRichTextElements(CPublishContext* context);
    // ---- Layout, drawing and SVG (TextDraw.cpp, TextSvg.cpp, richtext/) ----------

    // Size of the text in the font selected in dc: the widest line and the
    // sum of the line heights, plus the italic overhang; true.
    bool MeasureText(CDC* dc, bool italic, SIZE& size);
    // Sets the title's or counter's box from its font.
    void UpdateFontMetrics(CDC* dc, int minWidth);
    // Measures the average character width when the text has none yet.
    void EnsureAvgCharWidth(CDC* dc);
    // The font width and height that stretch the text to r.
    SIZE GetTextScale(const RECT& r) const;
    SIZE MeasureScaledTitle(CDC* dc, RECT& r) override;
    int DrawTitle(CDC* dc, RECT& r, const SIZE* fixedSize, CDC* secondDC);
    int DrawCode(CDC* dc, RECT& r);
    // Lays out and draws the collected run; 1 when drawing stopped at the
    // bottom of the clip rectangle.
    int DrawRun(bool endParagraph, bool count);
    // Makes the font of the reader's current font row for the line bitmaps.
    void ApplyRunFont();
    // Rich text: the measuring pass that sizes the line bitmaps when no
    // earlier pass did, then the drawing pass.
    int DrawRichTextPasses(CDC* dc, const RECT& box, const RECT& clipBox);
    // Whether the page is drawn smaller than its full size, so that rich
    // text is drawn by DrawRichTextShrunk.
    static bool DrawsShrunk(CDC* dc);
    // Rich text laid out and drawn at full size, then shrunk into box.
    int DrawRichTextShrunk(CDC* dc, const RECT& box, const RECT& clipBox);
    // Draws or measures the text by kind into box, clipped by clipBox.
    int DrawContent(CQELObject* object, CDC* dc, const RECT& box, const RECT& clipBox,
                    const SIZE* fixedSize, CDC* secondDC, bool measuring) override;
    RECT LayoutText(CDC* dc, RECT& box, int mode) override;
    int WriteSVG(CPublishContext* context, const CGeometryHTMLArgs& args) override;
    int WriteSVGText(CPublishContext* context, CQELObject* object);
    int OpenTSpan(CPublishContext* context);
    int WriteSVGPlainText(CPublishContext* context, CQELObject* object);
    int WriteSVGOutline(CPublishContext* context, CQELObject* object);
    // Fills the path geometry with the outline of a title; true when done.
    static bool MakeOutlinePath(CQELText* text, CQELGeometry* path, double scaleX, double scaleY);
    bool ConvertOutlineToPath(CQELGeometry* path, double scaleX, double scaleY) override {
        return MakeOutlinePath(this, path, scaleX, scaleY);
    }
    void PutSVGFontStyle(CPublishContext* context);

private:
    // Takes the placement of an old Generic Code text from its name.
    void PlacementFromName();
    void FreeText();

    CArray<ecLineCtrl, ecLineCtrl> m_lines;
    int32_t m_lineCount = 0;
    int32_t m_textKind = 0;
    int32_t m_placement = 0;
    char* m_text = nullptr;
    char* m_textEnd = nullptr;
    char* m_cursor = nullptr;
    int32_t m_readPos = 0;
    int32_t m_length = 0;
    int32_t m_capacity = 0;
    int32_t m_outPos = 0;
    COLORREF m_textColor = 0;
    DWORD m_flags = 0;
    int32_t m_streamFormat = 0;
    int32_t m_reserved1 = 0;
    int32_t m_reserved2 = 0;
    DWORD m_effects = 0;
    DWORD m_alignWord = kDefaultAlignWord;
    char* m_faceName = nullptr;
    int32_t m_fontSize = 0;
    float m_avgCharWidth = 0.0f;
    int32_t m_storedWord = kDefaultStoredWord;
    BYTE m_measureOnly = 0;
    int32_t m_nextDrawHint = 0;
};

// The page's default text classes: bit 1 the text class and the alignment
// classes, bit 2 the code class.
void WriteDefaultTextCSS(CPublishContext* context, unsigned which);

// The kind table's entry of the text.
GeometryKindEntry TextGeometryKind();
// The page's header code and content hooks that texts provide.
void InstallTextContentHooks();
