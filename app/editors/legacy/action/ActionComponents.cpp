/*
 * Turns the sheet's working action into four rows of check box and image choice, and turns clicks
 * on them back into changes of that action. Load has to run first: it builds the image list that
 * the rows' chosen entries index into, then has UpdateControls derive the rows. ClickCheck derives
 * them anew after its change, while ChooseImage adjusts its own row by hand. Choosing or focusing
 * can also move m_previewed, the image that DrawPreview lends to the registry's first object for a
 * drawing.
 */
#include "app/editors/legacy/action/ActionComponents.h"

#include "app/editors/legacy/LegacyDrawing.h"
#include "app/editors/legacy/action/ActionSheet.h"
#include "document/QELDoc.h"
#include "imaging/Image.h"
#include "imaging/QELDib.h"
#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"

#include <algorithm>
#include <strings.h>

namespace {

constexpr COLORREF kNoDocumentBackground = RGB(255, 255, 255);

// A picture made from one of the program's own bitmaps is no picture of
// the user's, unless the user pasted or dropped it in.
bool IsUsableImage(const CQELGeometry* geometry) {
    if (!geometry || geometry->GetKind() != CQELGeometry::kKindImage)
        return false;
    const CImage* picture = geometry->GetImage();
    return picture && (!picture->IsTemporaryFile() || picture->IsDroppedOrPasted());
}

BOOL UsesImage(CQELAction& action, int direction) {
    switch (direction) {
    case 0:
        return action.UsesLeftImage();
    case 1:
        return action.UsesRightImage();
    case 2:
        return action.UsesUpImage();
    default:
        return action.UsesDownImage();
    }
}

// Object 0 of the registry is the template drawn with; null while the registry is empty, which
// DrawPreview takes as nothing to draw.
CQELObject* PreviewObject() {
    return CQELObject::GetCount() > 0 ? CQELObject::GetAt(0) : nullptr;
}

} // namespace

void CActionComponents::Load() {
    m_shown.enabled = m_sheet.HasWorkingCopy();
    m_shown.entries.clear();
    for (int index = 1; index < CQELGeometry::GetCount(); ++index) {
        CQELGeometry* geometry = CQELGeometry::GetAt(index);
        // Index 0 is kept out because data 0 already means "[No Change]" to ImageOf.
        if (IsUsableImage(geometry) && geometry->GetRegistryIndex() > 0)
            m_shown.entries.push_back(
                {geometry->GetName(), uint32_t(geometry->GetRegistryIndex())});
    }
    // A sorted list: case-blind, an equal name after those it meets.
    std::stable_sort(
        m_shown.entries.begin(), m_shown.entries.end(),
        [](const ImageEntry& a, const ImageEntry& b) { return strcasecmp(a.name, b.name) < 0; });
    // Put in after the sort, so that it stays entry 0 whatever the images are called;
    // ShowImageChoice relies on that. Images "tree" at index 3 and "Apple" at 7 give the data 0,
    // 7, 3, and entry 1 then leads to geometry 7.
    m_shown.entries.insert(m_shown.entries.begin(), ImageEntry{kNoChangeEntry, 0});
    m_previewed = nullptr;
    UpdateControls();
}

CQELGeometry* CActionComponents::ImageOf(int entry) const {
    if (entry < 0 || entry >= int(m_shown.entries.size()))
        return nullptr;
    const uint32_t data = m_shown.entries[size_t(entry)].data;
    // The count is read again here, since the entries date from Load and the registry may have
    // shrunk since.
    if (data == 0 || int(data) >= CQELGeometry::GetCount())
        return nullptr;
    return CQELGeometry::GetAt(int(data));
}

int CActionComponents::EntryWithData(uint32_t data) const {
    for (size_t i = 0; i < m_shown.entries.size(); ++i) {
        if (m_shown.entries[i].data == data)
            return int(i);
    }
    return -1;
}

void CActionComponents::UpdateControls() {
    m_shown.enabled = m_sheet.HasWorkingCopy();
    if (!m_shown.enabled)
        return;
    CQELAction& action = *m_sheet.Working();
    const bool multi = m_sheet.IsMulti();
    for (int direction = 0; direction < kDirectionCount; ++direction) {
        int state = 2;
        // In a selection a slot counts as known where its mark is set; an unmarked one stays at 2,
        // indeterminate.
        if (!multi || (action.GetMotionFlagMarks() & CQELAction::kSlotInUse[direction]))
            state = UsesImage(action, direction) ? 1 : 0;
        m_shown.directions[direction].state = state;
        // Null means no image or, in a selection, one that is not shared, which is why
        // ShowImageChoice blanks the text for null when a selection's box is ticked.
        const CQELGeometry* image =
            !multi || (action.GetFieldMarks() & CQELAction::kMarkSlot[direction])
                ? action.GetGeometry(direction)
                : nullptr;
        ShowImageChoice(direction, image, state);
    }
}

void CActionComponents::ShowImageChoice(int direction, const CQELGeometry* image, int state) {
    DirectionShown& shown = m_shown.directions[direction];
    shown.textEmpty = false;
    shown.listEnabled = true;
    const int entry = image ? EntryWithData(uint32_t(image->GetRegistryIndex())) : -1;
    switch (state) {
    case 1:
        if (image) {
            // No such entry: the selection stays.
            if (entry >= 0)
                shown.chosen = entry;
        } else {
            shown.chosen = 0;
            shown.textEmpty = m_sheet.IsMulti();
        }
        break;
    case 0:
        shown.chosen = 0;
        shown.listEnabled = false;
        break;
    default:
        shown.textEmpty = true;
        if (image && entry >= 0) {
            shown.chosen = entry;
            shown.textEmpty = false;
        }
        break;
    }
}

void CActionComponents::ClickCheck(int direction) {
    if (!m_sheet.HasWorkingCopy() || direction < 0 || direction >= kDirectionCount)
        return;
    CQELAction& action = *m_sheet.Working();
    // The bit held by the working copy decides, not the state shown, so an indeterminate box turns
    // to the opposite of that bit.
    const bool on = (action.GetMotionFlags() & CQELAction::kSlotInUse[direction]) != 0;
    action.SetSlotInUse(direction, !on);
    UpdateControls();
    // After UpdateControls, because the preview follows the chosen entry and the empty text which
    // that call has just set.
    FocusList(direction);
}

void CActionComponents::ChooseImage(int direction, int entry) {
    if (!m_sheet.HasWorkingCopy() || direction < 0 || direction >= kDirectionCount)
        return;
    CQELAction& action = *m_sheet.Working();
    CQELGeometry* image = ImageOf(entry);
    // "[No Change]" gives null: the slot loses its image below, but the preview keeps the last
    // one.
    if (image)
        m_previewed = image;
    m_shown.directions[direction].chosen = entry;
    m_shown.directions[direction].textEmpty = false;
    if (image != action.GetGeometry(direction))
        action.SetGeometry(direction, image);
}

void CActionComponents::FocusList(int direction) {
    if (direction < 0 || direction >= kDirectionCount)
        return;
    const DirectionShown& shown = m_shown.directions[direction];
    m_previewed = shown.textEmpty ? nullptr : ImageOf(shown.chosen);
}

bool CActionComponents::DrawPreview(CQELDib& raster, int width, int height) {
    // Set before the early returns, so the name follows m_previewed even when nothing is drawn.
    m_shown.previewName = m_previewed ? CString(m_previewed->GetName()) : CString();
    CQELObject* preview = PreviewObject();
    if (!m_previewed || !preview || width <= 0 || height <= 0)
        return false;
    const COLORREF colour = m_document ? m_document->GetDefaultPageColor() : kNoDocumentBackground;
    if (!raster.Create(width, height, colour))
        return false;
    // The template object is lent the image and the scratch shading for
    // the drawing, and given its own back.
    CQELGeometry* ownGeometry = preview->GetGeometry();
    CQELAttribute* ownShading = preview->GetAttribute();
    // No return may come between here and the restoring calls, or the registry's template would
    // keep the borrowed image.
    preview->SetGeometry(m_previewed);
    CQELAttribute* scratch = CQELAttribute::GetCount() > 0 ? CQELAttribute::GetAt(0) : nullptr;
    if (scratch && m_previewed->GetKind() == CQELGeometry::kKindImage) {
        scratch->SetImageFill7(m_previewed->GetImage());
        scratch->SetFirstColor(kComponentsPreviewGrey);
        preview->SetAttribute(scratch);
    } else {
        preview->SetAttribute(nullptr);
    }
    DrawLegacyFitted(*preview, raster);
    preview->SetGeometry(ownGeometry);
    preview->SetAttribute(ownShading);
    return true;
}
