/*
 * Implements the common behaviour of form objects on a page: their registration, font and border
 * settings, box and copying. Forms sit in one shared table, which they enter on construction and
 * leave on destruction, with the later entries renumbered. Font settings travel in a
 * FormFontRecord whose fields can be unset. ApplyOwnFont lays a form's own settings over such a
 * record, so the same step serves both the effective font (default, then holder, then form) and
 * the CSS of the form alone. The two corners are the source of the geometry, and RecalcBounds must
 * follow a change to them because box, width and height are derived.
 */
#include "model/content/form/Form.h"

#include "imaging/Image.h"
#include "model/content/form/FormButton.h"
#include "model/content/form/FormHolder.h"
#include "model/core/FontStyle.h"
#include "model/core/TextHelpers.h"
#include "model/output/CssLength.h"
#include "model/output/TextEscapers.h"
#include "platform/system/Profile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

IMPLEMENT_DYNAMIC(CQELForm, CQELGeometry)

namespace {

constexpr const char* kTypeName = "Form";
constexpr const char* kNameBase = "form";
// Bits 3 to 5 of the base flags word mean nothing to a form.
constexpr DWORD kFormClearedTransformFlags = 0x38;
constexpr int kDefaultWidth = 100;
constexpr int kDefaultHeight = 30;
constexpr int kWeightBold = 700;
constexpr int kWeightNormal = 400;

// Indexed by border style. BorderStyleName lets only 0 to 9 through, and AppendBorderCSS returns
// before the lookup for a system border.
constexpr const char* kBorderStyleNames[] = {"none",    "solid",  "dashed", "dotted",
                                             "dashdot", "double", "groove", "ridge",
                                             "inset",   "outset", "system"};

// Entry 0 is never used; forms sit at 1 .. count.
std::vector<CQELForm*>& FormTable() {
    // The null in entry 0 keeps a form's index equal to its position counted from 1, so loops over
    // the table start at 1.
    static std::vector<CQELForm*> table(1, nullptr);
    return table;
}

// Holds 1 until LoadFormSettings reads the profile. New forms store the opposite value in
// m_convertChars.
BOOL s_dontConvertCharsDefault = 1;

// 0xFF is what MakeUnsetFontRecord leaves in the byte fields, so 0 stays usable as an explicit
// "off".
bool IsSetByte(BYTE value) {
    return value != 0xFF;
}

} // namespace

// ---- Free helpers ---------------------------------------------------------------------

const char* BorderStyleName(int style) {
    if (style < 0 || style > 9)
        style = CQELForm::kBorderSolid;
    return kBorderStyleNames[style];
}

// Filling with 0xFF makes the LONG fields read -1 and the byte fields 0xFF, the values
// WriteFontCSS skips. The face name is cleared instead, because an empty name is its unset mark.
FormFontRecord MakeUnsetFontRecord() {
    FormFontRecord record;
    std::memset(&record.font, 0xFF, sizeof record.font);
    std::memset(record.font.lfFaceName, 0, sizeof record.font.lfFaceName);
    record.color = -1;
    record.alignment = -1;
    record.spare = -1;
    return record;
}

void InitFontRecordFromDefault(FormFontRecord& record) {
    record = MakeUnsetFontRecord();
    // The style fills the whole font; what it leaves is zero, as a new
    // font description has it.
    std::memset(&record.font, 0, sizeof record.font);
    // ToLogFont also delivers an alignment and a code page; both are dropped. The record's
    // alignment stays -1, so only a holder or the form itself can set one.
    int color = 0;
    int alignment = 0;
    int codePage = 0;
    CQELMain::GetDefaultFontStyle().ToLogFont(record.font, color, alignment, codePage);
    record.color = color;
    record.alignment = -1;
}

// Appends one declaration for each setting that is present and leaves the rest out. The result
// tells whether the text grew, so a fully unset record returns FALSE.
BOOL WriteFontCSS(const FormFontRecord& record, CString& text) {
    const int before = text.GetLength();
    const LOGFONTA& font = record.font;
    if (record.color != -1) {
        // A COLORREF keeps red in its lowest byte, so 0x0000FF comes out as #ff0000.
        const COLORREF colour = COLORREF(record.color);
        CString line;
        line.Format("  color: #%2.2x%2.2x%2.2x;\n", GetRValue(colour), GetGValue(colour),
                    GetBValue(colour));
        text += line;
    }
    if (font.lfFaceName[0]) {
        // One byte longer than lfFaceName, so a name that fills the whole field is still
        // terminated.
        char face[sizeof font.lfFaceName + 1] = {};
        std::memcpy(face, font.lfFaceName, sizeof font.lfFaceName);
        const char* quote = std::strchr(face, ' ') ? "'" : "";
        const char* fallback = "";
        // The font family is the high four bits of lfPitchAndFamily. For example 0x22 gives 2, a
        // sans-serif fallback; an unknown family gets no fallback.
        switch ((font.lfPitchAndFamily >> 4) & 0xF) {
        case 1:
            fallback = ", serif";
            break;
        case 2:
            fallback = ", sans-serif";
            break;
        case 3:
            fallback = ", monospace";
            break;
        case 4:
            fallback = ", cursive";
            break;
        case 5:
            fallback = ", fantasy";
            break;
        default:
            break;
        }
        CString line;
        line.Format("  font-family: %s%s%s%s;\n", quote, face, quote, fallback);
        text += line;
    }
    // The sign of lfHeight only tells how the height is measured, so -16 is written from 16. The
    // value -1 means unset.
    if (font.lfHeight != -1) {
        const CString size = FormatFontSize(std::abs(int(font.lfHeight)), "px");
        text += "  font-size: ";
        text += size;
        text += ";\n";
    }
    // Only a weight of exactly 700 is written as bold; every other set weight becomes normal.
    if (font.lfWeight != -1) {
        text += "  font-weight: ";
        text += font.lfWeight == kWeightBold ? "bold;\n" : "normal;\n";
    }
    if (IsSetByte(font.lfItalic)) {
        text += "  font-style: ";
        text += font.lfItalic ? "italic;\n" : "normal;\n";
    }
    // Underline and strike-through share one CSS property and must be decided together. If either
    // is set the property is written, and an unset one counts as off; "none" results when neither
    // is on.
    if (IsSetByte(font.lfUnderline) || IsSetByte(font.lfStrikeOut)) {
        const bool underline = IsSetByte(font.lfUnderline) && font.lfUnderline;
        const bool strike = IsSetByte(font.lfStrikeOut) && font.lfStrikeOut;
        text += "  text-decoration: ";
        text += underline && strike ? "underline line-through;\n"
                : underline         ? "underline;\n"
                : strike            ? "line-through;\n"
                                    : "none;\n";
    }
    static constexpr const char* kAlignNames[] = {"left", "right", "center"};
    // Alignments 1 to 3 map to left, right and center. Other values, the unset -1 among them,
    // write nothing.
    if (record.alignment >= 1 && record.alignment <= 3) {
        text += "  text-align: ";
        text += kAlignNames[record.alignment - 1];
        text += ";\n";
    }
    return text.GetLength() != before;
}

// Null and the empty string count as equal.
BOOL StringsDiffer(const char* a, const char* b) {
    return std::strcmp(a ? a : "", b ? b : "") != 0;
}

BOOL TextEquals(const char* text, const char* literal) {
    return !StringsDiffer(text, literal);
}

void LoadFormSettings() {
    s_dontConvertCharsDefault =
        GetProfileInt("Settings", "DontConvertCharsInFormDefault", 1) != 0 ? 1 : 0;
}

BOOL GetDontConvertCharsDefault() {
    return s_dontConvertCharsDefault;
}

// ---- Construction and the form table -------------------------------------------------

CQELForm::CQELForm() {
    m_kind = kKindForm;
    m_transformFlags &= ~kFormClearedTransformFlags;
    SetControlText("");
    // Register returns the new table index, which equals the number of forms, so the third form
    // proposes a name built from 3.
    const int count = Register();
    m_formNumber = count;
    char name[kNameSize];
    FormatNumberedName(name, sizeof name, kNameBase, count);
    MakeNameUnique(name);
    m_convertChars = GetDontConvertCharsDefault() ? 0 : 1;
    CQELForm::SetSize(kDefaultWidth, kDefaultHeight);
    // The label comes from GetName rather than the local buffer, because MakeNameUnique decides
    // the name the form ends up with.
    AddItem(GetName(), "", "");
}

CQELForm::CQELForm(const CQELGeometry* source) : CQELGeometry(source) {
    // Without a source the form never enters the table; the destructor's check of the entry allows
    // for that.
    if (!source)
        return;
    m_kind = kKindForm;
    Register();
    m_handleCursor = 0;
    if (const auto* form = dynamic_cast<const CQELForm*>(source))
        CopyFormValues(*form);
    // Must come after CopyFormValues, which brings the source's number along. The form was
    // registered last, so the count is its own index: copying form 2 of 4 gives number 5.
    m_formNumber = GetFormCount();
    RecalcBounds();
}

CQELForm::~CQELForm() {
    std::vector<CQELForm*>& table = FormTable();
    // The entry must really be this form. After ResetTable the old index may be out of range or
    // belong to another form, which must not be removed.
    if (m_formIndex > 0 && size_t(m_formIndex) < table.size() &&
        table[size_t(m_formIndex)] == this) {
        table.erase(table.begin() + m_formIndex);
        // The later forms moved down one place, so with form 2 of 4 deleted, 3 and 4 become 2 and
        // 3. Only m_formIndex follows; m_formNumber keeps its value.
        for (size_t i = size_t(m_formIndex); i < table.size(); ++i)
            table[i]->m_formIndex = int32_t(i);
    }
    delete[] m_spareText;
}

int CQELForm::Register() {
    std::vector<CQELForm*>& table = FormTable();
    table.push_back(this);
    m_formIndex = int32_t(table.size() - 1);
    return m_formIndex;
}

// An unknown type gives a plain form. Running out of memory is reported as null, so callers must
// check the result.
CQELForm* CQELForm::CreateForm(int formType) {
    try {
        switch (formType) {
        case kTypeControl:
            return new CQELFormButton(CQELFormButton::kButton, 0);
        case kTypeElement:
            return new CQELFormHolder;
        default:
            return new CQELForm;
        }
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

int CQELForm::GetFormCount() {
    return int(FormTable().size()) - 1;
}

CQELForm* CQELForm::GetFormAt(int index) {
    const std::vector<CQELForm*>& table = FormTable();
    if (index < 1 || size_t(index) >= table.size())
        return nullptr;
    return table[size_t(index)];
}

int CQELForm::CountControlsOfHolder(int id) {
    const std::vector<CQELForm*>& table = FormTable();
    if (id == -1)
        return int(table.size());
    int count = 0;
    for (size_t i = 1; i < table.size(); ++i) {
        // Holders have an element id as well and are skipped, so that a holder does not count as
        // its own control.
        if (table[i]->m_formType != kTypeElement && table[i]->m_formElementId == id)
            ++count;
    }
    return count;
}

CQELForm* CQELForm::FindLastRadioButton() {
    const std::vector<CQELForm*>& table = FormTable();
    // Runs from the last entry down to 1: the test sees i before the decrement, so the null in
    // entry 0 is never touched.
    for (size_t i = table.size(); i-- > 1;) {
        if (table[i]->m_formType == kTypeControl &&
            table[i]->GetSubKind() == CQELFormButton::kRadio)
            return table[i];
    }
    return nullptr;
}

int CQELForm::IsFormElementInUse(const CQELGeometry* geometry) {
    const auto* element = dynamic_cast<const CQELFormHolder*>(geometry);
    if (!element || element->GetKind() != kKindForm || element->m_formType != kTypeElement)
        return 0;
    // The holder at position 0 of the holders' list counts as used even without controls, hence
    // the extra 1. Anything that is not a form holder has already returned 0.
    return CountControlsOfHolder(element->GetElementId()) +
           (CQELFormHolder::GetAt(0) == element ? 1 : 0);
}

// Forgets the forms without deleting them. They keep their old indices, which the destructor's
// check allows for.
void CQELForm::ResetTable() {
    FormTable().assign(1, nullptr);
}

// ---- Fields ---------------------------------------------------------------------------

void CQELForm::SetSpareText(const char* text) {
    // The form owns its copy of the text. Null releases the old copy and leaves none.
    delete[] m_spareText;
    m_spareText = nullptr;
    if (text)
        m_spareText = CopyText(text);
}

DWORD CQELForm::GetFontFlagWord() const {
    // One byte for each flag, bold highest and strike-out lowest; bold at 1 with the others at 0
    // gives 0x01000000.
    return DWORD(m_bold) << 24 | DWORD(m_underline) << 16 | DWORD(m_italic) << 8 |
           DWORD(m_strikeOut);
}

void CQELForm::SetPitchAndFamily(int value) {
    // m_pitchCharset carries the pitch and family in its low byte and the character set in bits 16
    // to 23. Each setter replaces its own byte and keeps the other bits.
    m_pitchCharset = (m_pitchCharset & ~DWORD(0xFF)) | DWORD(value & 0xFF);
}

int CQELForm::SetTextAlign(int word) {
    m_alignWord = DWORD(word);
    return 1;
}

void CQELForm::SetAlignDefault(BOOL on) {
    // Only the default bit changes. The alignment stored beside it survives, so switching the
    // default off brings it back.
    m_alignWord = on ? (m_alignWord | kWordDefault) : (m_alignWord & ~kWordDefault);
}

void CQELForm::SetColorDefault(BOOL on) {
    m_colorWord = on ? (m_colorWord | kWordDefault) : (m_colorWord & ~kWordDefault);
}

void CQELForm::SetFontFace(const char* face, int charset, int pitch) {
    m_face = face ? face : "";
    m_pitchCharset = (m_pitchCharset & ~DWORD(0xFF0000)) | (DWORD(charset & 0xFF) << 16);
    SetPitchAndFamily(pitch);
}

BOOL CQELForm::SetFontSizeText(const char* text) {
    const int value = text ? std::atoi(text) : 0;
    // atoi gives 0 for text that is no number, so "abc" is refused and the old size stays. Null,
    // an empty text and a single character such as "0" are accepted as 0, which means the form has
    // no size of its own. "-12" is stored as 12.
    if (value == 0 && text && std::strlen(text) > 1)
        return FALSE;
    m_fontSize = std::abs(value);
    return TRUE;
}

int CQELForm::GetFontHeight() const {
    // A negative LOGFONT height asks for the character height rather than the cell height.
    return -CQELMain::PointsToPixels(m_fontSize);
}

void CQELForm::SetImage(CImage* image, int resize) {
    m_image = image;
    // An image with a zero width or height is still taken, but the form keeps its size.
    if (resize && image && image->GetWidth() != 0 && image->GetHeight() != 0)
        SetSize(image->GetWidth(), image->GetHeight());
}

const char* CQELForm::GetImagePath() const {
    return m_image ? m_image->GetPath() : "";
}

CQELFormHolder* CQELForm::GetHolder() const {
    return CQELFormHolder::FindById(m_formElementId);
}

BOOL CQELForm::GetHolderClassName(CString& name) const {
    const CQELFormHolder* holder = GetHolder();
    if (!holder)
        return FALSE;
    return CQELFormHolder::GetDefaultClassName(holder, name);
}

// ---- Fonts ----------------------------------------------------------------------------

BOOL CQELForm::ApplyOwnFont(FormFontRecord& record) const {
    // Overwrites only the fields this form sets itself and leaves the others as the caller filled
    // them. This is what lets GetEffectiveFont stack layers and GetOwnFontCSS see the form alone.
    BOOL wrote = FALSE;
    if (m_fontSize != 0) {
        record.font.lfHeight = GetFontHeight();
        wrote = TRUE;
    }
    if (!IsBoldDefault()) {
        record.font.lfWeight = IsBold() ? kWeightBold : kWeightNormal;
        wrote = TRUE;
    }
    if (!IsItalicDefault()) {
        record.font.lfItalic = BYTE(IsItalic());
        wrote = TRUE;
    }
    if (!IsUnderlineDefault()) {
        record.font.lfUnderline = BYTE(IsUnderline());
        wrote = TRUE;
    }
    if (!IsStrikeOutDefault()) {
        record.font.lfStrikeOut = BYTE(IsStrikeOut());
        wrote = TRUE;
    }
    // Family and character set describe the face, so they are replaced only together with it. An
    // empty name or kDefaultFace inherits all three.
    if (!m_face.IsEmpty() && m_face != kDefaultFace) {
        std::memset(record.font.lfFaceName, 0, sizeof record.font.lfFaceName);
        std::strncpy(record.font.lfFaceName, m_face.GetString(), sizeof record.font.lfFaceName - 1);
        record.font.lfPitchAndFamily = BYTE(GetPitchAndFamily());
        record.font.lfCharSet = BYTE(m_pitchCharset >> 16);
        wrote = TRUE;
    }
    if (!IsColorDefault()) {
        record.color = int32_t(GetTextColor());
        wrote = TRUE;
    }
    if (!IsAlignDefault()) {
        record.alignment = GetTextAlign();
        wrote = TRUE;
    }
    return wrote;
}

BOOL CQELForm::GetEffectiveFont(FormFontRecord& record) const {
    // Later layers override earlier ones: the default font, then the holder, then the form.
    // Changing the order would let a holder overrule its controls.
    InitFontRecordFromDefault(record);
    if (const CQELFormHolder* holder = GetHolder())
        holder->ApplyOwnFont(record);
    ApplyOwnFont(record);
    const double zoom = CQELMain::Thread().viewScaleX;
    LONG& height = record.font.lfHeight;
    if (zoom != 1.0 && std::abs(height) > 1) {
        // Rounds to the nearest pixel: -16 at zoom 1.5 becomes 24, and the sign is restored below.
        // A result under one pixel becomes -1, because a height of 0 would make the system choose
        // a default size.
        height = LONG(std::abs(height) * zoom + 0.5);
        if (height < 1) {
            height = -1;
            return TRUE;
        }
    }
    if (height > 0)
        height = -height;
    return TRUE;
}

BOOL CQELForm::GetOwnFontCSS(CString& text) const {
    // Starts from an unset record, so settings inherited from the holder or the default do not
    // appear in the text.
    FormFontRecord record = MakeUnsetFontRecord();
    ApplyOwnFont(record);
    return WriteFontCSS(record, text);
}

// ---- Borders --------------------------------------------------------------------------

int CQELForm::GetBorderWidth() const {
    if (m_borderStyle == kBorderNone)
        return 0;
    // A system border has no stored width; it counts as one pixel, or none on an image button.
    if (m_borderStyle == kBorderSystem)
        return GetSubKind() == CQELFormButton::kImage ? 0 : 1;
    return m_strokeWidth;
}

void CQELForm::ClampBorderWidth(int& width) const {
    if (m_borderPlacement != kPlaceInside)
        return;
    // Two opposite borders inside the box may not take more than its size, give or take rounding.
    // A width of 10 in a box 15 wide and 30 high becomes 8, and the height test then sees 16 and
    // leaves it.
    if (2 * width > m_width)
        width = (m_width + 1) / 2;
    if (2 * width > m_height)
        width = (m_height + 1) / 2;
}

BOOL CQELForm::AppendBorderCSS(CString& text, const RECT&) const {
    const int style = GetBorderStyle();
    // Adds no text for a system border, yet still reports success.
    if (style == kBorderSystem)
        return TRUE;
    int width = GetBorderWidth();
    ClampBorderWidth(width);
    CString lines;
    lines.Format("  border-width: %d;\n  border-color: #%2.2x%2.2x%2.2x;\n  border-style: %s;\n",
                 width, m_strokeColor[2], m_strokeColor[1], m_strokeColor[0],
                 BorderStyleName(style));
    text += lines;
    return TRUE;
}

CString CQELForm::AttributeLabel(int index) const {
    return EscapeAttribute(GetItemLabel(index));
}

CString CQELForm::AttributeValue(int index) const {
    return EscapeAttribute(GetItemValue(index));
}

// ---- Box and handles ------------------------------------------------------------------

const char* CQELForm::GetTypeName() const {
    return kTypeName;
}

int CQELForm::GetOutlinePoints(POINT* points, int* flags) const {
    if (points) {
        // Two points are enough: the top left and bottom right corners of the box. Either array
        // may be null, and the count is returned regardless.
        points[0] = POINT{m_box.left, m_box.top};
        points[1] = POINT{m_box.right, m_box.bottom};
    }
    if (flags) {
        flags[0] = 0;
        flags[1] = 1;
    }
    return 2;
}

int CQELForm::HitTestHandle(POINT& point, int tolerance, int* kind, int) {
    if (kind)
        *kind = -1;
    const int count = GetHandleCount();
    for (int i = 0; i < count; ++i) {
        // The cursor steps back before each test and stays on the handle that was hit. A repeated
        // click therefore starts with the other handle, so both can be reached where they overlap.
        if (--m_handleCursor < 0)
            m_handleCursor = count - 1;
        int handleKind = 0;
        const POINT handle = GetHandlePoint(m_handleCursor, &handleKind);
        // The range excludes its upper end: a handle at 50 with tolerance 3 accepts 47 to 52.
        if (handle.x - tolerance <= point.x && point.x < handle.x + tolerance &&
            handle.y - tolerance <= point.y && point.y < handle.y + tolerance)
            return m_handleCursor;
    }
    return -1;
}

int CQELForm::MoveHandle(int handle, POINT point, int) {
    // The corners may be dragged past each other, since RecalcBounds sorts them. Other handle
    // numbers change nothing and still return 1.
    if (handle == 0 || handle == 1) {
        m_corners[handle] = ScreenToModelPoint(point);
        RecalcBounds();
    }
    return 1;
}

POINT CQELForm::GetCornerPoint(int corner) const {
    // The mask keeps any number within the two corners.
    return TransformPointToScreen(m_corners[corner & 1]);
}

POINT CQELForm::GetHandlePoint(int handle, int* kind) const {
    if (kind)
        *kind = 0;
    return TransformPointToScreen(m_corners[handle & 1]);
}

void CQELForm::RecalcBounds() {
    m_box.left = std::min(m_corners[0].x, m_corners[1].x);
    m_box.right = std::max(m_corners[0].x, m_corners[1].x);
    m_box.top = std::min(m_corners[0].y, m_corners[1].y);
    m_box.bottom = std::max(m_corners[0].y, m_corners[1].y);
    // A flat box is widened by one, so width and height are at least 1 after this. The corners
    // themselves stay as they are.
    if (m_box.left == m_box.right)
        ++m_box.right;
    if (m_box.top == m_box.bottom)
        ++m_box.bottom;
    m_width = m_box.right - m_box.left;
    m_height = m_box.bottom - m_box.top;
}

// Moves box and corners so that their centre lies at the origin and returns the old centre, which
// the caller needs to keep the form in place. A box from 10 to 40 has its centre at 25 and ends up
// from -15 to 15.
POINT CQELForm::Recenter() {
    RecalcBounds();
    const int cx = int(m_width * 0.5 + m_box.left);
    const int cy = int(m_height * 0.5 + m_box.top);
    m_box.left -= cx;
    m_box.right -= cx;
    m_box.top -= cy;
    m_box.bottom -= cy;
    for (POINT& corner : m_corners) {
        corner.x -= cx;
        corner.y -= cy;
    }
    return POINT{cx, cy};
}

void CQELForm::SetSize(int width, int height) {
    const unsigned w = unsigned(width);
    const unsigned h = unsigned(height);
    // The box is centred on the origin: 100 by 30 runs from (-50, -15) to (50, 15). Half of an odd
    // size is cut toward zero and the far corner is built from the near one, so 101 gives -50 to
    // 51 and the full width is kept.
    m_corners[0].x = LONG(double(w) * -0.5);
    m_corners[0].y = LONG(double(h) * -0.5);
    m_corners[1].x = LONG(m_corners[0].x + LONG(w));
    m_corners[1].y = LONG(m_corners[0].y + LONG(h));
    RecalcBounds();
}

// ---- Copies and comparison -------------------------------------------------------------

CQELForm* CQELForm::Assign(const CQELForm& other) {
    CopyFormFrom(other);
    return this;
}

// Copies into an existing form, which keeps its table entry. The bounds come last because they
// depend on the copied corners.
void CQELForm::CopyFormFrom(const CQELForm& other) {
    CopyBaseValues(other);
    CopyFormValues(other);
    RecalcBounds();
}

void CQELForm::CopyFormValues(const CQELForm& other) {
    // Without this, SetSpareText would free the text it is about to copy.
    if (&other == this)
        return;
    m_formElementId = other.m_formElementId;
    for (int i = 0; i < GetHandleCount() && i < 2; ++i)
        m_corners[i] = other.m_corners[i];
    m_formType = other.m_formType;
    m_formNumber = other.m_formNumber;
    m_borderPlacement = other.m_borderPlacement;
    m_borderStyle = other.m_borderStyle;
    m_checked = other.m_checked;
    m_disabled = other.m_disabled;
    m_readOnly = other.m_readOnly;
    m_convertChars = other.m_convertChars;
    m_fontSize = other.m_fontSize;
    m_bold = other.m_bold;
    m_underline = other.m_underline;
    m_italic = other.m_italic;
    m_strikeOut = other.m_strikeOut;
    m_alignWord = other.m_alignWord;
    m_colorWord = other.m_colorWord;
    m_face = other.m_face;
    m_pitchCharset = other.m_pitchCharset;
    // The image pointer is shared by both forms, while the spare text below is duplicated.
    m_image = other.m_image;
    SetSpareText(other.m_spareText);
}

BOOL CQELForm::FormDiffers(const CQELForm* other) const {
    // A missing form to compare with counts as no difference.
    if (!other || other == this)
        return FALSE;
    if (GetStrokeColor() != other->GetStrokeColor() || m_strokeWidth != other->m_strokeWidth ||
        m_face != other->m_face || GetControlText() != other->GetControlText() ||
        m_convertChars != other->m_convertChars || m_pitchCharset != other->m_pitchCharset ||
        m_alignWord != other->m_alignWord || m_fontSize != other->m_fontSize ||
        m_readOnly != other->m_readOnly || m_disabled != other->m_disabled ||
        m_checked != other->m_checked || m_borderStyle != other->m_borderStyle ||
        m_borderPlacement != other->m_borderPlacement || m_formNumber != other->m_formNumber ||
        m_formType != other->m_formType)
        return TRUE;
    // The colour matters only when it is the form's own; a leftover value under the default bit is
    // ignored.
    if (IsColorDefault() != other->IsColorDefault() ||
        (!IsColorDefault() && m_colorWord != other->m_colorWord))
        return TRUE;
    // The same rule for the four style bytes: the default bits must agree, and the values are
    // compared only when they are not defaults.
    for (auto field :
         {&CQELForm::m_italic, &CQELForm::m_bold, &CQELForm::m_underline, &CQELForm::m_strikeOut}) {
        const BYTE mine = this->*field;
        const BYTE theirs = other->*field;
        if ((mine & kByteDefault) != (theirs & kByteDefault))
            return TRUE;
        if (!(mine & kByteDefault) && mine != theirs)
            return TRUE;
    }
    if (m_image != other->m_image)
        return TRUE;
    // Here null and an empty text do differ. Past this test both are null or both are set, so the
    // strcmp below never receives a null.
    if ((m_spareText == nullptr) != (other->m_spareText == nullptr))
        return TRUE;
    if (m_spareText && std::strcmp(m_spareText, other->m_spareText) != 0)
        return TRUE;
    return ItemsDiffer(*other);
}
