/*
 * Edits a page background on one working shading, with m_values mirroring its state for the window
 * to show. Initialize has to run first: it borrows the shading and the preview object from entry 0
 * of their tables, and until then the fill and colour actions return at their null checks. An
 * action changes the shading and then reaches RefreshPreview, which copies the result into the
 * sheet's scratch page; no-scroll instead goes straight to that page's flags. Sliders, number
 * boxes, colour dialog and screen pick all write through SelectedIndex, so they edit the same
 * colour entry. Handle drags and screen picks run as small states in m_dragged and m_picking, and
 * MouseUp ends both.
 */
#include "app/editors/pageeditor/PageBackgroundPage.h"

#include "app/editors/pageeditor/PageEditSheet.h"
#include "app/editors/quickedit/QuickEditPreview.h"
#include "app/view/ViewCore.h"
#include "document/FilePickers.h"
#include "imaging/Image.h"
#include "imaging/QELDib.h"
#include "model/components/QELAttribute.h"
#include "model/core/PathHelpers.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/ObjectLookups.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/base/CFile.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Mfc.h"
#include "platform/ui/UserInterface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// The three channel bytes of a colour; the byte above them is masked off before colours are
// compared or shown.
constexpr COLORREF kColourBits = 0xFFFFFF;
constexpr COLORREF kTopByte = 0xFF000000;
constexpr int kChannelMax = 255;
// The handles' squares: 4 and 6 pixels; handle 2's stays 3 pixels inside.
constexpr int kHandle1Half = 2;
constexpr int kHandle2Half = 3;
constexpr int kBrushPatternSize = 8;

// An image choice runs in the file dialog's own loop, where a second press
// of Image or Tile must not start another.
bool s_imageChoiceRunning = false;

// Ties a button to its fill type. The table is searched by fill type, to find the button to check
// for the shading's current kind.
struct FillButton {
    int id;
    int32_t fillType;
};
constexpr FillButton kFillButtons[] = {
    {kIdFillSolid, CQELAttribute::kFillFlat},      {kIdFillTile, CQELAttribute::kFillImageTiled},
    {kIdFillImage, CQELAttribute::kFillImageOnce}, {kIdFillLinear, CQELAttribute::kFillLinear},
    {kIdFillRadial, CQELAttribute::kFillRadial},   {kIdFillCylinder, CQELAttribute::kFillCylinder},
};

// The kinds that use a second colour; SelectColor2 refuses the others.
bool IsGradient(int32_t fillType) {
    return fillType == CQELAttribute::kFillLinear || fillType == CQELAttribute::kFillRadial ||
           fillType == CQELAttribute::kFillCylinder;
}

RECT Shrunk(const RECT& rect) {
    return RECT{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
}

// The mask matters because ~ also sets the top byte: 0x0000FF becomes 0xFFFFFF00 and then
// 0xFFFF00, a plain 24-bit colour again.
COLORREF Inverse(COLORREF colour) {
    return ~colour & kColourBits;
}

int Channel(int value) {
    return std::clamp(value, 0, kChannelMax);
}

} // namespace

const char* FillTypeName(int fillType) {
    switch (fillType) {
    case CQELAttribute::kFillFlat:
        return "Solid Color";
    case CQELAttribute::kFillImageTiled:
        return "Tiled Image";
    case CQELAttribute::kFillImageOnce:
        return "Image";
    case CQELAttribute::kFillLinear:
        return "Linear";
    case CQELAttribute::kFillRadial:
        return "Radial";
    case CQELAttribute::kFillCylinder:
        return "Cylinder";
    default:
        return "";
    }
}

CPageBackgroundSession::CPageBackgroundSession(CPageEditSession& sheet) : m_sheet(sheet) {}

// Only the rectangle is owned here; the shading and the preview object are borrowed and are left
// alive.
CPageBackgroundSession::~CPageBackgroundSession() {
    if (!m_rectangle)
        return;
    // The old geometry goes back only while the object still carries our rectangle, so a geometry
    // set by someone else is kept. This comes before the delete, or the object would be left
    // pointing at freed memory.
    if (m_previewObject && m_previewObject->GetGeometry() == m_rectangle)
        m_previewObject->SetGeometry(m_previousGeometry);
    delete m_rectangle;
}

void CPageBackgroundSession::Initialize(const RECT& preview, const RECT& pickButton,
                                        const RECT& swatch1, const RECT& swatch2) {
    m_picking = false;
    m_previewObject = CQELObject::GetAt(0);
    m_shading = CQELAttribute::GetAt(0);
    // m_rectangle also marks that the set-up is done. A second call stops here; otherwise our own
    // rectangle would be saved as the previous geometry and the real one lost.
    if (!m_previewObject || !m_shading || m_rectangle)
        return;
    auto* rectangle = new CQELRect(kPreviewRectangleSize, kPreviewRectangleSize);
    rectangle->RecalcBounds();
    m_rectangle = rectangle;
    m_previousGeometry = m_previewObject->GetGeometry();
    m_previewObject->SetGeometry(m_rectangle);
    m_previewObject->SetAttribute(m_shading);
    m_previewObject->ResetTransform();

    // The preview area has to be set before HandleFor runs below, which scales by its size and
    // centre.
    m_previewArea = Shrunk(preview);
    m_pickButtonArea = Shrunk(pickButton);
    m_swatch1 = Shrunk(swatch1);
    m_swatch2 = Shrunk(swatch2);

    // The page's fill is read into the shading first, because the handles, channels, tile checks
    // and checked button that follow are all derived from the shading.
    CQELScene* scratch = m_sheet.Scratch();
    if (scratch) {
        scratch->GetBackgroundAsShading(m_shading);
        m_values.noScroll = (scratch->GetPageFlags() & CQELScene::kPageFixedBackground) != 0;
    }
    m_handle1 = HandleFor(m_shading->GetPoint(0));
    // With fewer than two stops there is no second point to ask for, so both handles start on
    // point 0.
    m_handle2 = HandleFor(m_shading->GetPoint(m_shading->GetStopCount() < 2 ? 0 : 1));
    SelectColor1();
    m_values.tileX = (m_shading->GetFlags() & CQELAttribute::kFlagNoRepeatX) == 0;
    m_values.tileY = (m_shading->GetFlags() & CQELAttribute::kFlagNoRepeatY) == 0;
    SyncFillTypeButtons();
}

void CPageBackgroundSession::Activate() {
    // Read again at each showing, since the flag lives in the sheet's scratch page and not in this
    // session.
    if (const CQELScene* scratch = m_sheet.Scratch())
        m_values.noScroll = (scratch->GetPageFlags() & CQELScene::kPageFixedBackground) != 0;
    SyncFillTypeButtons();
}

COLORREF CPageBackgroundSession::SwatchColor(int index) const {
    if (!m_shading)
        return 0;
    // Index 1 counts only when a second stop exists; a solid or image fill therefore answers with
    // colour 1 for both swatches.
    const int entry = index == 1 && m_shading->GetStopCount() >= 2 ? 1 : 0;
    return m_shading->GetColor(entry) & kColourBits;
}

COLORREF CPageBackgroundSession::SliderColor() const {
    return RGB(Channel(m_values.red), Channel(m_values.green), Channel(m_values.blue));
}

// ---- Fill types ---------------------------------------------------------------

void CPageBackgroundSession::SyncFillTypeButtons() {
    // The shading decides which button is checked, so after a cancelled image choice the button of
    // the unchanged fill comes back. A kind that no button stands for leaves the checked button as
    // it was.
    if (m_shading)
        for (const FillButton& button : kFillButtons)
            if (button.fillType == m_shading->GetKind())
                m_values.checkedFillButton = button.id;
    m_values.tileChecksEnabled = m_values.checkedFillButton == kIdFillTile;
}

void CPageBackgroundSession::ChooseFillButton(int id) {
    if (!m_shading)
        return;
    // The button the user pressed shows checked until the fill says
    // otherwise.
    m_values.checkedFillButton = id;
    switch (id) {
    case kIdFillSolid:
        m_values.selectedColor = 0;
        // One colour is enough for a flat fill. The count drops before SelectColor1 refreshes, so
        // the scratch page receives the finished fill.
        m_shading->SetColorCount(1);
        m_shading->SetKind(CQELAttribute::kFillFlat);
        SelectColor1();
        break;
    case kIdFillLinear:
    case kIdFillRadial:
    case kIdFillCylinder:
        m_values.selectedColor = 1;
        m_shading->SetColorCount(2);
        m_shading->SetKind(id == kIdFillLinear   ? CQELAttribute::kFillLinear
                           : id == kIdFillRadial ? CQELAttribute::kFillRadial
                                                 : CQELAttribute::kFillCylinder);
        // Works only after SetKind above, because SelectColor2 returns at once unless the kind is
        // already a gradient.
        SelectColor2();
        break;
    case kIdFillImage:
        if (!s_imageChoiceRunning && ChooseImage()) {
            // ChooseImage leaves a newly loaded image tiled, so the kind is set to a single image
            // afterwards. When the choice is cancelled or fails, the fill is not touched here.
            m_shading->SetKind(CQELAttribute::kFillImageOnce);
            m_shading->SetColorCount(1);
            SelectColor1();
        }
        break;
    case kIdFillTile:
        // The choice leaves the fill tiled.
        if (!s_imageChoiceRunning && ChooseImage())
            SelectColor1();
        break;
    default:
        break;
    }
    SyncFillTypeButtons();
    RefreshPreview();
}

// Asks for a file and makes its image the tiled fill of the shading. Returns false when the user
// cancels or the image can't be opened, with the former image in place. The running mark is shared
// by all sessions and has to be cleared on every way out, or later presses of Image and Tile would
// do nothing.
bool CPageBackgroundSession::ChooseImage() {
    s_imageChoiceRunning = true;
    const char* picked = PickImageFile(nullptr);
    if (!picked) {
        s_imageChoiceRunning = false;
        return false;
    }
    const CString path = picked;
    // Remembered so that a failed load can put it back after the shading has been emptied.
    CImage* kept = m_shading->GetImage();
    m_shading->SetImage(nullptr);
    CImage* image = OpenTextureImage(path);
    const bool loaded = image != nullptr;
    if (loaded) {
        m_values.selectedColor = 0;
        m_shading->SetColorCount(1);
        m_shading->SetImageFill(image);
        m_shading->SetKind(CQELAttribute::kFillImageTiled);
        // Replaces just the two repeat bits with the state of the check boxes; the shading's other
        // flags are carried over.
        m_shading->SetFlags((m_shading->GetFlags() &
                             ~(CQELAttribute::kFlagNoRepeatX | CQELAttribute::kFlagNoRepeatY)) |
                            DWORD(TilingFlagsFromChecks()));
    } else {
        m_shading->SetImage(kept);
        AfxMessageBox(ImageOpenFailureMessage(path), MB_OK | MB_ICONEXCLAMATION);
    }
    s_imageChoiceRunning = false;
    return loaded;
}

// The flags say the opposite of the boxes: a checked box gives no bit. With X checked and Y clear
// the result is kFlagNoRepeatY alone.
int CPageBackgroundSession::TilingFlagsFromChecks() const {
    return (m_values.tileX ? 0 : int(CQELAttribute::kFlagNoRepeatX)) |
           (m_values.tileY ? 0 : int(CQELAttribute::kFlagNoRepeatY));
}

// The common end of each change to the shading: it draws nothing itself, but stores the fill in
// the scratch page and updates the name shown for it.
void CPageBackgroundSession::RefreshPreview() {
    if (!m_shading)
        return;
    if (CQELScene* scratch = m_sheet.Scratch())
        scratch->SetBackgroundFromShading(m_shading);
    m_values.fillTypeName = FillTypeName(m_shading->GetKind());
}

// ---- Colours ------------------------------------------------------------------

int CPageBackgroundSession::SelectedIndex() const {
    // Falls back to entry 0 when colour 2 is selected but the shading has a single stop. It reads
    // m_shading unchecked, so callers test for null first.
    return m_values.selectedColor == 1 && m_shading->GetStopCount() >= 2 ? 1 : 0;
}

COLORREF CPageBackgroundSession::SelectedColor() const {
    return m_shading ? m_shading->GetColor(SelectedIndex()) & kColourBits : 0;
}

// Changes the channels of the selected entry and keeps its top byte. It does not refresh: callers
// follow with RefreshPreview when the scratch page should get the colour.
void CPageBackgroundSession::SetSelectedLowBits(COLORREF colour) {
    const int index = SelectedIndex();
    m_shading->SetColor(index, (m_shading->GetColor(index) & kTopByte) | (colour & kColourBits));
}

void CPageBackgroundSession::ChannelsFrom(COLORREF colour) {
    m_values.red = GetRValue(colour);
    m_values.green = GetGValue(colour);
    m_values.blue = GetBValue(colour);
}

void CPageBackgroundSession::SelectColor1() {
    if (!m_shading)
        return;
    m_values.selectedColor = 0;
    ChannelsFrom(m_shading->GetColor(0));
    RefreshPreview();
}

void CPageBackgroundSession::SelectColor2() {
    if (!m_shading || !IsGradient(m_shading->GetKind()))
        return;
    m_values.selectedColor = 1;
    ChannelsFrom(m_shading->GetColor(1));
    RefreshPreview();
}

// The raw positions go into m_values, while the colour is built from clamped ones.
void CPageBackgroundSession::OnSliders(int red, int green, int blue) {
    if (!m_shading)
        return;
    m_values.red = red;
    m_values.green = green;
    m_values.blue = blue;
    SetSelectedLowBits(RGB(Channel(red), Channel(green), Channel(blue)));
    RefreshPreview();
}

// Parses each text as a decimal number and leaves the value alone for null, empty or non-numeric
// text. Negative numbers become 0 and there is no upper cut at 255: "300" stays 300 in
// m_values.red, while the colour receives 300 & 0xFF = 44.
void CPageBackgroundSession::OnNumberBoxes(const char* red, const char* green, const char* blue) {
    if (!m_shading)
        return;
    auto read = [](const char* text, int& value) {
        if (!text || !*text)
            return;
        char* end = nullptr;
        const long number = std::strtol(text, &end, 10);
        if (end != text)
            value = int(std::clamp(number, 0L, long(INT32_MAX)));
    };
    read(red, m_values.red);
    read(green, m_values.green);
    read(blue, m_values.blue);
    // A number above 255 keeps its low eight bits.
    SetSelectedLowBits(RGB(m_values.red & 0xFF, m_values.green & 0xFF, m_values.blue & 0xFF));
    RefreshPreview();
}

// Swaps the two colours and leaves the gradient points and the selection where they are. The
// channels are reloaded because the selected entry now holds the other colour: with colour 1 red
// and selected, and colour 2 blue, they show blue afterwards.
void CPageBackgroundSession::Flip() {
    if (!m_shading || m_shading->GetStopCount() < 2)
        return;
    const DWORD first = m_shading->GetColor(0) & kColourBits;
    const DWORD second = m_shading->GetColor(1) & kColourBits;
    m_shading->SetColor(0, second);
    m_shading->SetColor(1, first);
    ChannelsFrom(SelectedColor());
    RefreshPreview();
}

void CPageBackgroundSession::SetSelectedColor(COLORREF colour) {
    if (!m_shading)
        return;
    ChannelsFrom(colour);
    SetSelectedLowBits(colour);
    RefreshPreview();
}

// Bypasses the shading, as the setting is a page flag. The other page flags are read first and
// written back unchanged.
void CPageBackgroundSession::SetNoScroll(bool checked) {
    m_values.noScroll = checked;
    if (CQELScene* scratch = m_sheet.Scratch()) {
        const DWORD flags = scratch->GetPageFlags();
        scratch->SetPageFlags(checked ? flags | CQELScene::kPageFixedBackground
                                      : flags & ~CQELScene::kPageFixedBackground);
    }
}

// Sets or clears its own bit only, so the Y direction and the other flags are unaffected. Checked
// means the no-repeat bit is cleared.
void CPageBackgroundSession::SetTileX(bool checked) {
    if (!m_shading)
        return;
    m_values.tileX = checked;
    const DWORD flags = m_shading->GetFlags();
    m_shading->SetFlags(checked ? flags & ~CQELAttribute::kFlagNoRepeatX
                                : flags | CQELAttribute::kFlagNoRepeatX);
    RefreshPreview();
}

void CPageBackgroundSession::SetTileY(bool checked) {
    if (!m_shading)
        return;
    m_values.tileY = checked;
    const DWORD flags = m_shading->GetFlags();
    m_shading->SetFlags(checked ? flags & ~CQELAttribute::kFlagNoRepeatY
                                : flags | CQELAttribute::kFlagNoRepeatY);
    RefreshPreview();
}

// ---- Colour pick --------------------------------------------------------------

void CPageBackgroundSession::StartColorPick() {
    if (!m_shading)
        return;
    // A pick already running is undone first, so the colour saved below is the one from before
    // that pick and not a sampled pixel.
    if (m_picking)
        EndColorPick(false);
    m_pickSaved = SelectedColor();
    m_picking = true;
}

// Puts the sampled pixel into the selected colour on each tick, but rewrites the channels only on
// every 17th. A pick can run only with a shading present, because StartColorPick refuses without
// one, so m_shading needs no check here.
bool CPageBackgroundSession::SampleColorPick(COLORREF screen) {
    if (!m_picking)
        return false;
    screen &= kColourBits;
    if (SelectedColor() != screen)
        SetSelectedLowBits(screen);
    if (++m_pickTicks < kPickTicksPerNumberUpdate)
        return false;
    m_pickTicks = 0;
    // Channels that already match need no rewrite, and false tells the caller that the number
    // boxes can stay as they are.
    if (m_values.red == GetRValue(screen) && m_values.green == GetGValue(screen) &&
        m_values.blue == GetBValue(screen))
        return false;
    const std::string red = std::to_string(GetRValue(screen));
    const std::string green = std::to_string(GetGValue(screen));
    const std::string blue = std::to_string(GetBValue(screen));
    // Goes the same way as typed numbers, which updates the channels, the shading and the scratch
    // page together.
    OnNumberBoxes(red.c_str(), green.c_str(), blue.c_str());
    return true;
}

// Does nothing when no pick is running, which lets MouseUp and OnOk call it unconditionally. Even
// a kept colour is written again through SetSelectedColor, because the channels and the scratch
// page may lag behind the last sampled tick.
void CPageBackgroundSession::EndColorPick(bool keep) {
    if (!m_picking)
        return;
    m_dragged = 0;
    const COLORREF colour = keep ? SelectedColor() : m_pickSaved;
    m_picking = false;
    SetSelectedColor(colour);
}

// The first cancel during a pick only restores the colour; the sheet may close on the next one,
// when no pick is running.
bool CPageBackgroundSession::QueryCancel() {
    if (!m_picking)
        return true;
    EndColorPick(false);
    return false;
}

void CPageBackgroundSession::OnOk() {
    EndColorPick(true);
}

// ---- Gradient handles ---------------------------------------------------------

bool CPageBackgroundSession::StrictlyInPreview(POINT point) const {
    return point.x > m_previewArea.left && point.x < m_previewArea.right &&
           point.y > m_previewArea.top && point.y < m_previewArea.bottom;
}

// Turns a tab position into gradient units measured from the centre, truncated towards it. With a
// preview 160 pixels wide, a point 30 right of the centre gives 30 / 80 * 50 = 18.75, stored as
// 18.
POINT CPageBackgroundSession::GradientPointAt(POINT point) const {
    const POINT centre = GetRectCenter(m_previewArea);
    const double halfWidth = (m_previewArea.right - m_previewArea.left) * 0.5;
    const double halfHeight = (m_previewArea.bottom - m_previewArea.top) * 0.5;
    if (halfWidth <= 0 || halfHeight <= 0)
        return POINT{0, 0};
    return POINT{int((point.x - centre.x) / halfWidth * kGradientScale),
                 int((point.y - centre.y) / halfHeight * kGradientScale)};
}

POINT CPageBackgroundSession::HandleFor(POINT gradientPoint) const {
    // The same scale as a drag, so that a handle shows where it was left.
    const POINT centre = GetRectCenter(m_previewArea);
    // The reverse of GradientPointAt, rounded to the nearest pixel: with a half width of 80,
    // gradient x 25 lies 25 * 80 / 50 = 40 pixels right of the centre.
    const double halfWidth = (m_previewArea.right - m_previewArea.left) * 0.5;
    const double halfHeight = (m_previewArea.bottom - m_previewArea.top) * 0.5;
    return POINT{centre.x + int(std::lround(gradientPoint.x * halfWidth / kGradientScale)),
                 centre.y + int(std::lround(gradientPoint.y * halfHeight / kGradientScale))};
}

// Needs m_dragged to be 1 or 2, since the shading's point index is m_dragged - 1. Both callers
// make sure of it.
void CPageBackgroundSession::DragTo(POINT point) {
    (m_dragged == 2 ? m_handle2 : m_handle1) = point;
    m_shading->SetGradientPoint(m_dragged - 1, GradientPointAt(point));
    RefreshPreview();
}

bool CPageBackgroundSession::MouseDown(POINT point) {
    if (!m_shading || !StrictlyInPreview(point))
        return false;
    // The comparison is strict, so a press catches a handle up to 4 pixels away on each axis.
    auto near = [&point](POINT handle) {
        return std::abs(point.x - handle.x) < kHandleReach &&
               std::abs(point.y - handle.y) < kHandleReach;
    };
    // Handle 2 lies over handle 1 where they meet.
    if (near(m_handle2))
        m_dragged = 2;
    else if (near(m_handle1))
        m_dragged = 1;
    else
        return false;
    // The handle jumps to the pressed point at once, so its centre sits under the pointer from the
    // start of the drag.
    DragTo(point);
    return true;
}

bool CPageBackgroundSession::MouseMove(POINT point) {
    // Outside the preview the handle stays at its last inside position, but the drag goes on and
    // resumes when the pointer returns. This keeps dragged gradient points within ±50.
    if (!m_dragged || !StrictlyInPreview(point))
        return false;
    DragTo(point);
    return true;
}

void CPageBackgroundSession::MouseUp() {
    m_dragged = 0;
    EndColorPick(true);
}

// ---- Preview ------------------------------------------------------------------

bool CPageBackgroundSession::DrawPreview(CQELDib& raster) const {
    const int width = m_previewArea.right - m_previewArea.left;
    const int height = m_previewArea.bottom - m_previewArea.top;
    if (!m_previewObject || !m_shading)
        return false;
    const COLORREF first = SwatchColor(0);
    const COLORREF second = SwatchColor(1);
    // The object's own bounds are passed along as the area for the preview to show.
    const RECT bounds = m_previewObject->GetPenBoundRect();
    if (!DrawObjectPreview(m_previewObject, raster, width, height, 0, first, &bounds))
        return false;
    // Without a memory context the fill is already drawn, so the picture still counts as made and
    // only lacks the handles.
    CDC memory;
    if (!memory.Attach(::CreateCompatibleDC(nullptr)))
        return true;
    // The bitmap selected before is kept so that the raster's section can be taken out again
    // before the context is deleted.
    HGDIOBJ previous = ::SelectObject(memory.GetSafeHdc(), raster.GetSection());
    memory.SetBrushOrg(m_previewArea.left % kBrushPatternSize,
                       m_previewArea.top % kBrushPatternSize);
    // Keeps the handle squares hollow, so the fill shows through them.
    memory.SelectStockObject(NULL_BRUSH);
    // Handles are kept in tab coordinates while the raster starts at 0,0, so the preview's corner
    // is subtracted.
    const POINT one{m_handle1.x - m_previewArea.left, m_handle1.y - m_previewArea.top};
    POINT two{m_handle2.x - m_previewArea.left, m_handle2.y - m_previewArea.top};
    {
        CPen pen(PS_SOLID, 1, Inverse(first));
        CPen* old = memory.SelectObject(&pen);
        memory.MoveTo(0, one.y);
        memory.LineTo(width, one.y);
        memory.MoveTo(one.x, 0);
        memory.LineTo(one.x, height);
        memory.Rectangle(one.x - kHandle1Half, one.y - kHandle1Half, one.x + kHandle1Half,
                         one.y + kHandle1Half);
        // The old pen has to be back in the context before this block ends, because the CPen
        // destructor deletes a pen that must no longer be selected.
        memory.SelectObject(old);
    }
    {
        CPen pen(PS_SOLID, 1, Inverse(second));
        CPen* old = memory.SelectObject(&pen);
        memory.MoveTo(one);
        memory.LineTo(two);
        // Clamped after the line is drawn, so the line still aims at the true point while the
        // square stays whole. In a width of 200, x 199 becomes 197 and the square spans 194 to
        // 200. The inner max keeps the upper limit from falling below the lower one in a tiny
        // preview, which std::clamp does not allow.
        two.x = std::clamp(two.x, kHandle2Half, std::max(kHandle2Half, width - kHandle2Half));
        two.y = std::clamp(two.y, kHandle2Half, std::max(kHandle2Half, height - kHandle2Half));
        memory.Rectangle(two.x - kHandle2Half, two.y - kHandle2Half, two.x + kHandle2Half,
                         two.y + kHandle2Half);
        memory.SelectObject(old);
    }
    ::SelectObject(memory.GetSafeHdc(), previous);
    ::DeleteDC(memory.Detach());
    return true;
}
