// The common base of the HTML form geometries: the controls (FormButton.h)
// and the form element (FormHolder.h). A form is a box given by two corner
// handles with the style values every control shares (font, alignment, text
// colour, border, the checked, disabled, read-only and convert-characters
// flags, an image), each font value with a use-default state. Every form is
// listed in the form table besides the geometry table. A plain form (type 0)
// only comes from older project files.
#pragma once

#include "model/geometry/QELGeometry.h"
#include "platform/gdi/TextRender.h"

#include <cstdint>

class CFont;
class CQELFormHolder;
struct GeometryKindEntry;

// A font, its text colour and alignment as the form style rules merge them:
// -1 (255 for the byte fields, an empty face) means not set.
struct FormFontRecord {
    LOGFONTA font;
    int32_t color;
    int32_t alignment;
    int32_t spare;
};

// A record with every value unset.
FormFontRecord MakeUnsetFontRecord();
// Fills the record from the project's default text style, alignment unset.
void InitFontRecordFromDefault(FormFontRecord& record);
// Appends the CSS lines of the record's set values; TRUE when it appended any.
BOOL WriteFontCSS(const FormFontRecord& record, CString& text);
// TRUE when two texts differ (case-sensitive).
BOOL StringsDiffer(const char* a, const char* b);
BOOL TextEquals(const char* text, const char* literal);
// Reads the program-wide default of the convert-characters flag.
void LoadFormSettings();
BOOL GetDontConvertCharsDefault();

class CQELForm : public CQELGeometry {
    DECLARE_DYNAMIC(CQELForm)

public:
    // Form types.
    static constexpr int32_t kTypePlain = 0;
    static constexpr int32_t kTypeControl = 1;
    static constexpr int32_t kTypeElement = 10;

    // Border styles (index into the style-name table).
    static constexpr int32_t kBorderNone = 0;
    static constexpr int32_t kBorderSolid = 1;
    static constexpr int32_t kBorderDashed = 2;
    static constexpr int32_t kBorderDotted = 3;
    static constexpr int32_t kBorderDashDot = 4;
    static constexpr int32_t kBorderDouble = 5;
    static constexpr int32_t kBorderGroove = 6;
    static constexpr int32_t kBorderRidge = 7;
    static constexpr int32_t kBorderInset = 8;
    static constexpr int32_t kBorderOutset = 9;
    static constexpr int32_t kBorderSystem = 10;

    // Border placements.
    static constexpr int32_t kPlaceInside = 0;
    static constexpr int32_t kPlaceOutside = 1;
    static constexpr int32_t kPlaceCentred = 2;

    // The use-default bits of the font-flag bytes and of the two words.
    static constexpr BYTE kByteDefault = 0x80;
    static constexpr DWORD kWordDefault = 0x80000000;

    static constexpr const char* kDefaultFace = " [default]";
    static constexpr int kMaxSpareText = 260;

    CQELForm();
    // A copy of another geometry; null gives a bare geometry outside the
    // form table.
    explicit CQELForm(const CQELGeometry* source);
    ~CQELForm() override;

    // A new form of the type: 1 a control of kind 0, 10 a form element,
    // others a plain form; null when memory runs out.
    static CQELForm* CreateForm(int formType);

    // ---- Form table -----------------------------------------------------

    static int GetFormCount();
    // Null outside 1 .. count.
    static CQELForm* GetFormAt(int index);
    // -1 gives the table's size; otherwise the controls (not form elements)
    // whose form-element id is `id`.
    static int CountControlsOfHolder(int id);
    static CQELForm* FindLastRadioButton();
    static int IsFormElementInUse(const CQELGeometry* geometry);
    // Empties the table (the model reset).
    static void ResetTable();
    int GetFormTableIndex() const { return m_formIndex; }

    // ---- Fields ---------------------------------------------------------

    int32_t GetFormNumber() const { return m_formNumber; }
    int32_t GetFormElementId() const { return m_formElementId; }
    // A control's form element; a form element answers its own id.
    int GetFormId() const override { return m_formElementId; }
    void SetFormElementId(int32_t id) { m_formElementId = id; }
    POINT GetCorner(int n) const { return m_corners[n & 1]; }
    void SetCorner(int n, POINT point) { m_corners[n & 1] = point; }
    int32_t GetBorderPlacement() const { return m_borderPlacement; }
    const char* GetSpareText() const { return m_spareText; }
    void SetSpareText(const char* text);
    DWORD GetFontFlagWord() const;
    DWORD GetAlignWord() const { return m_alignWord; }
    DWORD GetColorWord() const { return m_colorWord; }
    DWORD GetPitchCharsetWord() const { return m_pitchCharset; }

    CQELFormHolder* GetHolder() const;
    BOOL GetHolderClassName(CString& name) const;
    BOOL GetOwnFontCSS(CString& text) const;
    BOOL AppendBorderCSS(CString& text, const RECT& rect) const;
    void ClampBorderWidth(int& width) const;

    // ---- Overridden geometry operations ---------------------------------

    const char* GetTypeName() const override;
    int GetOutlinePoints(POINT* points, int* flags) const override;
    int GetOutlinePointCount() const override { return 2; }
    int GetHandleCount() const override { return 2; }
    int HitTestHandle(POINT& point, int tolerance, int* kind, int skip) override;
    int MoveHandle(int handle, POINT point, int moveNeighbours) override;
    POINT GetCornerPoint(int corner) const override;
    POINT GetHandlePoint(int handle, int* kind) const override;
    void RecalcBounds() override;
    POINT Recenter() override;
    void SetFontSize(int size) override { m_fontSize = size; }
    int GetFontSize() const override { return m_fontSize; }
    void SetPitchAndFamily(int value) override;
    int GetPitchAndFamily() const override { return int(m_pitchCharset & 0xFF); }
    int SetTextAlign(int word) override;
    int GetTextAlign() const override { return int(m_alignWord & ~kWordDefault); }
    void SetUnderline(BOOL on) override { m_underline = on ? 1 : 0; }
    BOOL IsUnderline() const override { return m_underline & ~kByteDefault; }
    void SetItalic(BOOL on) override { m_italic = on ? 1 : 0; }
    BOOL IsItalic() const override { return m_italic & ~kByteDefault; }
    void SetStrikeOut(BOOL on) override { m_strikeOut = on ? 1 : 0; }
    BOOL IsStrikeOut() const override { return m_strikeOut & ~kByteDefault; }
    void SetTextColor(COLORREF word) override { m_colorWord = word; }
    COLORREF GetTextColor() const override { return m_colorWord & ~kWordDefault; }
    void SetSize(int width, int height) override;
    BOOL IsImageControl() const override { return FALSE; }
    int GetRenderMode() const override { return 0; }
    int CanSkew() const override { return 1; }
    int GetBorderWidth() const override;
    int GetKindCode() const override { return m_formType; }
    int GetSubKind() const override { return -1; }
    void SetImage(CImage* image, int resize) override;
    const char* GetImagePath() const override;
    CImage* GetImage() const override { return m_image; }
    int GetStrokePlacement() const override { return m_borderPlacement; }
    int WriteHTML(CPublishContext* context, const CGeometryHTMLArgs& args) override;
    int WriteSVG(CPublishContext* context, const CGeometryHTMLArgs& args) override;
    int WriteGeometryInitJS(FILE* file, int value, DWORD outputFlags) override;
    int WriteRecord(CArchive& archive, int version, DWORD saveFlags) override;
    int ReadRecord(CArchive& archive, int version, DWORD saveFlags) override;

    // ---- Own virtual operations -----------------------------------------

    virtual int GetFormClassCode() const { return kKindForm; }
    int GetFormType() const override { return m_formType; }
    virtual CQELForm* Assign(const CQELForm& other);
    virtual void CopyFormFrom(const CQELForm& other);
    virtual void CopyFormValues(const CQELForm& other);
    virtual BOOL FormDiffers(const CQELForm* other) const;
    virtual BOOL SetFontSizeText(const char* text);
    virtual int GetFontHeight() const;
    virtual void SetAlignDefault(BOOL on);
    virtual BOOL IsAlignDefault() const { return (m_alignWord & kWordDefault) != 0; }
    virtual void SetBold(BOOL on) { m_bold = on ? 1 : 0; }
    virtual BOOL IsBold() const { return m_bold & ~kByteDefault; }
    virtual void SetBoldDefault(BOOL on) { SetDefaultBit(m_bold, on); }
    virtual BOOL IsBoldDefault() const { return (m_bold & kByteDefault) != 0; }
    virtual void SetUnderlineDefault(BOOL on) { SetDefaultBit(m_underline, on); }
    virtual BOOL IsUnderlineDefault() const { return (m_underline & kByteDefault) != 0; }
    virtual void SetItalicDefault(BOOL on) { SetDefaultBit(m_italic, on); }
    virtual BOOL IsItalicDefault() const { return (m_italic & kByteDefault) != 0; }
    virtual void SetStrikeOutDefault(BOOL on) { SetDefaultBit(m_strikeOut, on); }
    virtual BOOL IsStrikeOutDefault() const { return (m_strikeOut & kByteDefault) != 0; }
    virtual void SetColorDefault(BOOL on);
    virtual BOOL IsColorDefault() const { return (m_colorWord & kWordDefault) != 0; }
    virtual void SetFontFace(const char* face, int charset, int pitch);
    virtual void SetFontFaceName(const char* face) { m_face = face ? face : ""; }
    virtual const CString& GetFontFaceName() const { return m_face; }
    virtual BOOL GetEffectiveFont(FormFontRecord& record) const;
    virtual BOOL ApplyOwnFont(FormFontRecord& record) const;
    virtual void SetBorderPlacement(int placement) { m_borderPlacement = placement; }
    virtual void SetBorderStyle(int style) { m_borderStyle = style; }
    virtual int GetBorderStyle() const { return m_borderStyle; }
    virtual void SetChecked(BOOL on) { m_checked = on ? 1 : 0; }
    virtual BOOL IsChecked() const { return m_checked; }
    virtual void SetDisabled(BOOL on) { m_disabled = on ? 1 : 0; }
    virtual BOOL IsDisabled() const { return m_disabled; }
    virtual void SetReadOnly(BOOL on) { m_readOnly = on ? 1 : 0; }
    virtual BOOL IsReadOnly() const { return m_readOnly; }
    virtual void SetConvertChars(BOOL on) { m_convertChars = on ? 1 : 0; }
    virtual BOOL IsConvertChars() const { return m_convertChars; }
    // 0 on success; 1 when the base record fails.
    virtual int WriteForm(CArchive& archive, int version);
    // 0 after the end marker; 1 when the base record fails or the spare
    // text is too long.
    virtual int ReadForm(CArchive& archive, int version);
    virtual void DrawForm(CDC*, const RECT&, int, CQELObject*) {}
    // The control's preview (DrawForm) into the box.
    int DrawContent(CQELObject* object, CDC* dc, const RECT& box, const RECT&, const SIZE*, CDC*,
                    bool) override {
        DrawForm(dc, box, 0, object);
        return 0;
    }

protected:
    static void SetDefaultBit(BYTE& value, BOOL on) {
        value = BYTE(on ? (value | kByteDefault) : (value & ~kByteDefault));
    }
    // Adds the form to the form table; returns the new count.
    int Register();
    // The attribute text of an item's label or value, with the quote and the
    // angle brackets as entities whatever the convert flag says: a value
    // must not end its attribute early. The flag governs element content
    // (option labels, a text area's text).
    CString AttributeLabel(int index) const;
    CString AttributeValue(int index) const;

    int32_t m_formIndex = 0;
    int32_t m_formType = kTypePlain;
    int32_t m_formNumber = 0;
    int32_t m_formElementId = 1;
    POINT m_corners[2] = {};
    int32_t m_handleCursor = 0;
    int32_t m_borderPlacement = kPlaceInside;
    int32_t m_borderStyle = kBorderSystem;
    BYTE m_checked = 0;
    BYTE m_disabled = 0;
    BYTE m_readOnly = 0;
    BYTE m_convertChars = 0;
    int32_t m_fontSize = 0;
    BYTE m_bold = kByteDefault;
    BYTE m_underline = kByteDefault;
    BYTE m_italic = kByteDefault;
    BYTE m_strikeOut = kByteDefault;
    DWORD m_alignWord = 3 | kWordDefault;
    DWORD m_colorWord = kWordDefault;
    CString m_face = kDefaultFace;
    DWORD m_pitchCharset = 0;
    CImage* m_image = nullptr; // not owned
    char* m_spareText = nullptr;
};

// The name of a border style for CSS; styles outside 0..9 give "solid".
const char* BorderStyleName(int style);

// The entry of kind 0x2000 in the kind table.
GeometryKindEntry FormGeometryKind();
// Installs what the page model and groups ask of forms beyond the form
// geometry's own operations: the form CSS and the form element of an id.
void InstallFormContentHooks();
