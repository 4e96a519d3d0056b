#include "app/editors/title/TitleSession.h"

#include "model/content/table/Table.h"
#include "model/content/text/Text.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/base/MulDiv.h"
#include "platform/system/Profile.h"
#include "platform/ui/UserInterface.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kSection[] = "Settings";
constexpr char kDefaultKey[] = "TitleDefault";
constexpr char kDefaultFontKey[] = "TitleDefFont";
constexpr char kDefaultFace[] = "Arial";
constexpr int kDefaultSize = 32;
constexpr int kMaxDefaultSize = 100;
constexpr char kInvalidSizeText[] = "Invalid font size.";
constexpr char kLargeSizeText[] =
    "That is a very large font size.\n It may be slow to display in the "
    "work window if you do not have enough RAM.";
constexpr DWORD kStyleEffects = CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT;
// The contrast rule: colours whose components differ by less than this in
// all make the text unreadable on the field.
constexpr int kContrastMinimum = 30;
constexpr int kContrastShift = 20;

void CopyFace(CHARFORMAT2& format, const char* face) {
    std::snprintf(format.szFaceName, sizeof format.szFaceName, "%s", face ? face : "");
}

int Component(COLORREF colour, int shift) {
    return int((colour >> shift) & 0xFF);
}

} // namespace

// ---- Rules --------------------------------------------------------------------------------

TitleDefaults ParseTitleDefaults(const char* sizeAndColour, const char* face) {
    TitleDefaults defaults;
    int size = kDefaultSize;
    unsigned colour = 0;
    if (sizeAndColour && std::sscanf(sizeAndColour, "%d %x", &size, &colour) < 1)
        size = kDefaultSize;
    if (size < 0)
        size = -size;
    if (size == 0 || size > kMaxDefaultSize)
        size = kDefaultSize;
    defaults.size = size;
    defaults.colour = COLORREF(colour);
    defaults.face = face && *face ? face : kDefaultFace;
    return defaults;
}

std::string FormatTitleDefault(int size, COLORREF colour) {
    char text[32];
    std::snprintf(text, sizeof text, "%d %x", size, unsigned(colour));
    return text;
}

int TitlePointsFromStored(int stored, bool inPixels, int resolution) {
    return inPixels && resolution > 0 ? MulDiv(stored, 72, resolution) : stored;
}

int TitleStoredFromPoints(int points, bool inPixels, int resolution) {
    return inPixels ? MulDiv(points, resolution, 72) : points;
}

COLORREF TitleEditBackground(COLORREF colour, COLORREF background) {
    int difference = 0;
    for (int shift : {0, 8, 16})
        difference += std::abs(Component(colour, shift) - Component(background, shift));
    if (difference >= kContrastMinimum)
        return background & 0xFFFFFF;
    COLORREF shifted = 0;
    for (int shift : {0, 8, 16})
        shifted |= COLORREF((Component(colour, shift) - kContrastShift) & 0xFF) << shift;
    return shifted;
}

COLORREF TitleUnderlyingColour(const CQELObject* object) {
    if (object) {
        CQELObject* top = const_cast<CQELObject*>(object)->GetTopGroupObject();
        if (top && top != object && top->GetGeometry()) {
            if (auto* table = dynamic_cast<CQELTable*>(top->GetGeometry())) {
                const COLORREF cell = table->GetCellColor(object);
                if (cell != COLORREF(-1))
                    return cell & 0xFFFFFF;
            }
        }
    }
    const CQELScene* page = GetCurrentScene();
    return page ? page->GetBackgroundColorValue() & 0xFFFFFF : RGB(255, 255, 255);
}

// ---- The session --------------------------------------------------------------------------

CTitleSession::CTitleSession(CRichEditCore& engine, CTitleEditorHost& host, CQELText* text,
                             CQELObject* object, COLORREF colourOverride, int resolution)
    : m_engine(engine), m_host(host), m_text(text), m_object(object),
      m_colourOverride(colourOverride == CLR_INVALID ? CLR_INVALID : colourOverride & 0xFFFFFF),
      m_resolution(resolution > 0 ? resolution : 96) {}

void CTitleSession::StreamInText(int format, std::string_view data) {
    m_engine.StreamIn(format == CQELText::kStreamRTF ? SF_RTF : SF_TEXT, data);
}

std::string CTitleSession::StreamOutText(int format) {
    return m_engine.StreamOut(format == CQELText::kStreamRTF ? SF_RTF : SF_TEXT);
}

void CTitleSession::Setup(COLORREF background) {
    m_settingUp = true;
    m_defaults = ParseTitleDefaults(GetProfileString(kSection, kDefaultKey, ""),
                                    GetProfileString(kSection, kDefaultFontKey, kDefaultFace));
    const bool empty = !m_text || m_text->GetLength() == 0;
    if (m_text) {
        m_flags = m_text->GetFlags();
        m_kind = m_text->GetTextKind();
        const std::string_view content(m_text->GetText() ? m_text->GetText() : "",
                                       size_t(m_text->GetLength()));
        m_engine.StreamIn(m_kind == CQELText::kKindRichText ? SF_RTF : SF_TEXT, content);
    }
    m_engine.SetSel(0, m_engine.GetTextLength());
    m_antiAlias = m_object && m_object->GetAntiAliasing() != 0;
    ApplyInitialFormat();
    m_engine.EmptyUndoBuffer();
    m_engine.SetModify(false);
    m_engine.SetSel(m_engine.GetTextLength(), m_engine.GetTextLength());

    if (m_colourOverride != CLR_INVALID)
        m_colour = m_colourOverride;
    else if (!empty)
        m_colour = m_text->GetTextColor() & 0xFFFFFF;
    else
        m_colour = m_defaults.colour;
    m_controls.editBackground = TitleEditBackground(m_colour, background);
    m_engine.SetBackgroundColor(false, m_controls.editBackground);
    RefreshControls();
    m_settingUp = false;
}

void CTitleSession::ApplyInitialFormat() {
    const bool empty = !m_text || m_text->GetLength() == 0;
    CHARFORMAT2 format;
    std::string face = m_defaults.face;
    int size = m_defaults.size;
    BYTE charSet = DEFAULT_CHARSET;
    COLORREF colour = m_colourOverride != CLR_INVALID ? m_colourOverride : m_defaults.colour;
    if (!empty) {
        if (m_colourOverride == CLR_INVALID)
            colour = m_text->GetTextColor() & 0xFFFFFF;
        face = m_text->GetFontFace() ? m_text->GetFontFace() : "";
        charSet = BYTE(m_text->GetAlignWord() >> 24);
        format.dwEffects = m_text->GetEffects() & kStyleEffects;
        size = TitlePointsFromStored(m_text->GetFontSize(),
                                     (m_flags & CQELText::kFlagSizeInPixels) != 0, m_resolution);
    }
    CHARFORMAT2 record;
    if (m_host.SelectFontBoxFace(face.c_str(), charSet, record)) {
        face = record.szFaceName;
        format.bCharSet = record.bCharSet;
        format.bPitchAndFamily = record.bPitchAndFamily;
        m_defaults.face = face;
    } else {
        format.bCharSet = DEFAULT_CHARSET;
        format.bPitchAndFamily = 0;
    }
    // The character set goes with the face: OK stores it from the format.
    format.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SIZE | CFM_COLOR |
                    CFM_FACE | CFM_CHARSET;
    CopyFace(format, face.c_str());
    format.crTextColor = colour;
    format.yHeight = LONG(size) * 20;
    SetWholeCharFormat(format);
    PARAFORMAT2 paragraph;
    paragraph.dwMask = PFM_ALIGNMENT | PFM_SPACEAFTER;
    paragraph.wAlignment = m_text ? WORD(m_text->GetAlignWord() & 0xFFFF) : PFA_LEFT;
    if (paragraph.wAlignment < PFA_LEFT || paragraph.wAlignment > PFA_CENTER)
        paragraph.wAlignment = PFA_LEFT;
    paragraph.dySpaceAfter = 0;
    SetWholeParaFormat(paragraph);
    m_engine.SetCharFormat(SCF_DEFAULT, format);
    RefreshControls();
}

// ---- Whole-text formats -------------------------------------------------------------------

CHARFORMAT2 CTitleSession::WholeCharFormat() {
    const CHARRANGE kept = m_engine.GetSel();
    m_engine.SetSel(0, m_engine.GetTextLength());
    CHARFORMAT2 format = m_engine.GetCharFormat(SCF_SELECTION);
    m_engine.SetSel(kept.cpMin, kept.cpMax);
    return format;
}

PARAFORMAT2 CTitleSession::WholeParaFormat() {
    const CHARRANGE kept = m_engine.GetSel();
    m_engine.SetSel(0, m_engine.GetTextLength());
    PARAFORMAT2 format = m_engine.GetParaFormat();
    m_engine.SetSel(kept.cpMin, kept.cpMax);
    return format;
}

void CTitleSession::SetWholeCharFormat(const CHARFORMAT2& format) {
    m_engine.HideSelection(true);
    m_engine.SetRedraw(false);
    const CHARRANGE kept = m_engine.GetSel();
    m_engine.SetSel(0, m_engine.GetTextLength());
    m_engine.SetCharFormat(SCF_SELECTION, format);
    // New text typed anywhere takes the same format.
    m_engine.SetCharFormat(SCF_DEFAULT, format);
    m_engine.SetSel(kept.cpMin, kept.cpMax);
    m_engine.SetRedraw(true);
    m_engine.HideSelection(false);
}

void CTitleSession::SetWholeParaFormat(const PARAFORMAT2& format) {
    m_engine.HideSelection(true);
    m_engine.SetRedraw(false);
    const CHARRANGE kept = m_engine.GetSel();
    m_engine.SetSel(0, m_engine.GetTextLength());
    m_engine.SetParaFormat(format);
    m_engine.SetSel(kept.cpMin, kept.cpMax);
    m_engine.SetRedraw(true);
    m_engine.HideSelection(false);
}

void CTitleSession::ShowSize(int size) {
    m_controls.sizeEntry = -1;
    m_controls.typedSize = size;
    for (int i = 0; i < kSizeCount; ++i) {
        if (kSizes[i] == size) {
            m_controls.sizeEntry = i;
            m_controls.typedSize = 0;
        }
    }
}

void CTitleSession::RefreshControls() {
    const CHARFORMAT2 format = WholeCharFormat();
    const PARAFORMAT2 paragraph = WholeParaFormat();
    m_controls.bold = (format.dwEffects & CFE_BOLD) != 0;
    m_controls.italic = (format.dwEffects & CFE_ITALIC) != 0;
    m_controls.underline = (format.dwEffects & CFE_UNDERLINE) != 0;
    m_controls.alignment = paragraph.wAlignment;
    if ((format.dwMask & CFM_FACE) && (format.dwMask & CFM_CHARSET)) {
        m_controls.face = format.szFaceName;
        m_controls.charSet = format.bCharSet;
    } else {
        m_controls.face.clear();
        m_controls.charSet = DEFAULT_CHARSET;
    }
    ShowSize(int(format.yHeight / 20));
    m_controls.formatEntry = (m_flags & CQELText::kFlagSizeInPixels) ? kFormatPixel : kFormatPoint;
    m_controls.antiAlias = m_antiAlias;
    m_controls.colour = m_colour;
}

// ---- Controls -----------------------------------------------------------------------------

void CTitleSession::OnFontChosen(const CHARFORMAT2& record) {
    if (m_settingUp)
        return;
    CHARFORMAT2 format;
    format.dwMask = CFM_FACE | CFM_CHARSET;
    CopyFace(format, record.szFaceName);
    format.bCharSet = record.bCharSet;
    format.bPitchAndFamily = record.bPitchAndFamily;
    SetWholeCharFormat(format);
    m_defaults.face = record.szFaceName;
    RefreshControls();
}

void CTitleSession::OnSizeChosen(int entry) {
    if (m_settingUp)
        return;
    if (entry < 0 || entry >= kSizeCount) {
        AfxMessageBox(kInvalidSizeText, MB_OK | MB_ICONHAND);
        return;
    }
    CHARFORMAT2 format;
    format.dwMask = CFM_SIZE;
    format.yHeight = LONG(kSizes[entry]) * 20;
    SetWholeCharFormat(format);
    m_defaults.size = kSizes[entry];
    RefreshControls();
}

void CTitleSession::OnSizeTyped(const char* text) {
    if (m_settingUp || !text)
        return;
    char first[5] = {};
    std::strncpy(first, text, 4);
    const int size = std::atoi(first);
    if (size <= 0)
        return;
    CHARFORMAT2 format;
    format.dwMask = CFM_SIZE;
    format.yHeight = LONG(size) * 20;
    SetWholeCharFormat(format);
    m_defaults.size = size;
    // The size box keeps what is being typed: only the other controls follow.
    const int entry = m_controls.sizeEntry;
    const int typed = m_controls.typedSize;
    RefreshControls();
    m_controls.sizeEntry = entry;
    m_controls.typedSize = typed;
}

void CTitleSession::OnSizeFocusLost(const char* text) {
    if (m_settingUp)
        return;
    int size = text ? std::atoi(text) : 0;
    if (size <= 0)
        size = m_defaults.size;
    ShowSize(size);
    if (size > kLargeSize)
        AfxMessageBox(kLargeSizeText, MB_OK | MB_ICONEXCLAMATION);
}

void CTitleSession::OnFormatChosen(int entry) {
    if (m_settingUp || m_flags == 0)
        return;
    if (entry == kFormatPixel)
        m_flags |= CQELText::kFlagSizeInPixels;
    else if (entry == kFormatPoint)
        m_flags &= ~CQELText::kFlagSizeInPixels;
    RefreshControls();
}

void CTitleSession::ToggleEffect(DWORD effect) {
    if (m_settingUp)
        return;
    const CHARFORMAT2 current = WholeCharFormat();
    CHARFORMAT2 format;
    format.dwMask = effect;
    // Uniform: inverted; mixed: set.
    format.dwEffects = (current.dwMask & effect) ? (current.dwEffects ^ effect) & effect : effect;
    SetWholeCharFormat(format);
    RefreshControls();
}

COLORREF CTitleSession::ChooserStart() const {
    return const_cast<CTitleSession*>(this)->WholeCharFormat().crTextColor & 0xFFFFFF;
}

void CTitleSession::SetColour(COLORREF colour) {
    m_colour = colour & 0xFFFFFF;
    CHARFORMAT2 format;
    format.dwMask = CFM_COLOR;
    format.dwEffects = 0; // no automatic colour
    format.crTextColor = m_colour;
    SetWholeCharFormat(format);
    RefreshControls();
}

void CTitleSession::OnColourChosen(const COLORREF* chosen) {
    if (m_settingUp)
        return;
    SetColour(chosen ? *chosen : m_colour);
}

void CTitleSession::SetAlignment(WORD alignment) {
    if (m_settingUp)
        return;
    PARAFORMAT2 paragraph;
    paragraph.dwMask = PFM_ALIGNMENT;
    paragraph.wAlignment = alignment;
    SetWholeParaFormat(paragraph);
    RefreshControls();
}

void CTitleSession::ToggleAntiAlias() {
    if (m_settingUp)
        return;
    m_antiAlias = !m_antiAlias;
    RefreshControls();
}

// ---- The colour pick ----------------------------------------------------------------------

void CTitleSession::StartPick() {
    if (m_settingUp)
        return;
    EndPick(true);
    m_colourBeforePick = m_colour;
    m_picking = true;
    m_pickTicks = 0;
}

bool CTitleSession::PickTick(COLORREF pixel) {
    if (!m_picking)
        return false;
    ++m_pickTicks;
    if ((pixel & 0xFFFFFF) != m_colour)
        SetColour(pixel);
    return m_pickTicks % kPickRepaintTicks == 0;
}

void CTitleSession::EndPick(bool keep) {
    if (!m_picking)
        return;
    m_picking = false;
    if (!keep)
        SetColour(m_colourBeforePick);
}

// ---- OK -----------------------------------------------------------------------------------

bool CTitleSession::Store(CDC* dc) {
    EndPick(true);
    WriteProfileString(kSection, kDefaultKey,
                       FormatTitleDefault(m_defaults.size, m_colour).c_str());
    WriteProfileString(kSection, kDefaultFontKey, m_defaults.face.c_str());
    if (!m_text || !m_text->AllocText(m_engine.GetTextLength()))
        return false;
    const CHARFORMAT2 format = WholeCharFormat();
    const PARAFORMAT2 paragraph = WholeParaFormat();
    m_text->SetKind(m_kind);
    m_text->SetEffects(format.dwEffects & kStyleEffects);
    m_text->SetFontFace(format.szFaceName);
    if (m_colourOverride != CLR_INVALID)
        m_colourOverride = format.crTextColor & 0xFFFFFF;
    else
        m_text->SetTextColor(format.crTextColor & 0xFFFFFF);
    m_text->SetFontSize(TitleStoredFromPoints(
        int(format.yHeight / 20), (m_flags & CQELText::kFlagSizeInPixels) != 0, m_resolution));
    m_text->SetAlignWord((DWORD(format.bCharSet) << 24) | (DWORD(format.bPitchAndFamily) << 16) |
                         DWORD(paragraph.wAlignment));
    m_text->SetFlags(m_flags);

    DWORD lock = 0;
    POINT corner{0, 0};
    if (m_object) {
        lock = m_object->GetLock();
        m_object->SetLock(0);
        const RECT selection = m_object->GetSelectionRect(false);
        corner = POINT{selection.left, selection.top};
    }
    m_text->StreamFromEditor(*this);
    if (dc)
        m_text->UpdateFontMetrics(dc, 0);
    if (m_object) {
        m_object->SetCornerViewPosition(corner.y, corner.x);
        m_object->SetAntiAliasing(m_antiAlias ? 1 : 0);
        m_object->SetLock(lock);
    }
    return true;
}
