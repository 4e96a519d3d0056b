/*
 * Runs an editing session on shadings through a working copy: Open chooses or creates a shading,
 * LoadShading fills the copy, ApplyChanges commits it and CancelEdits puts the object back.
 * Previews and thumbnails are drawn with the first registered object as a template, which lends
 * its geometry, attribute and scale. If the edited object is itself that template, its state is
 * saved in Open and restored on apply or cancel. Thumbnails are indexed by registry index and
 * rebuilt as a whole only while marked stale.
 */
#include "app/editors/legacy/shading/ShadingSheet.h"

#include "app/editors/legacy/LegacyDrawing.h"
#include "document/QELDoc.h"
#include "imaging/Image.h"
#include "imaging/QELDib.h"
#include "model/core/QELMain.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/image/Sprite.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/page/SceneImages.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Mfc.h"
#include "platform/gdi/SystemColors.h"

#include <algorithm>

namespace {

constexpr COLORREF kNoDocumentBackground = RGB(255, 255, 255);
constexpr COLORREF kReadOnlyColour = 0xFFFFFF;
// While being edited a shading carries three colours; ApplyChanges cuts them back to two unless
// transparency is mapped.
constexpr int kEditedColourCount = 3;
constexpr int kAppliedColourCount = 2;
constexpr int kPreviewPictureWidth = 60;
constexpr int kPreviewPictureHeight = 58;

bool IsImageObject(const CQELObject* object) {
    return object && object->GetGeometry() &&
           object->GetGeometry()->GetKind() == CQELGeometry::kKindImage;
}

} // namespace

CShadingSheet::CShadingSheet(CQELObject* object, int startPage)
    : m_object(object), m_startPage(startPage) {}

CShadingSheet::~CShadingSheet() {
    // Before Open has run, nothing has been borrowed or allocated, so there is nothing to undo.
    if (!m_opened)
        return;
    // The template may still point at a preview geometry, so it gets its own back before those are
    // deleted below.
    if (m_template)
        m_template->SetGeometry(m_templateGeometry);
    // The working copy lets go of its image before DeleteUnusedImages runs at the end, so the copy
    // does not count as a user of it.
    if (CQELAttribute* working = Working()) {
        working->SetImageFill(nullptr);
        working->SetKind(CQELAttribute::kFillFlat);
    }
    delete m_previewImageGeometry;
    delete m_previewShape;
    delete m_previewImage;
    m_thumbnails.clear();
    DeleteUnusedImages();
}

CString CShadingSheet::GetShadingLabel(const CQELAttribute* shading) {
    // Registry index 0 stands for no shading, so it gets the same label as a null pointer.
    if (!shading || shading->GetRegistryIndex() <= 0)
        return kNoShadingLabel;
    return shading->GetName();
}

int CShadingSheet::Open(CQELDoc* document, CShadingSheetWindow* window, int listItemHeight,
                        SIZE sheetSize) {
    m_document = document;
    m_window = window;
    if (!m_object && m_document)
        m_object = CQELDoc::CurrentObject();
    m_thumbnailHeight = listItemHeight;
    m_thumbnailsStale = true;
    m_template = CQELObject::GetCount() > 0 ? CQELObject::GetAt(0) : nullptr;
    m_templateGeometry = m_template ? m_template->GetGeometry() : nullptr;
    m_copy = CWorkingCopy<CQELAttribute>();
    m_opened = true;
    // Taken before a new shading is attached or the template is reset below, so that cancelling
    // returns to the state before the sheet opened.
    if (m_object && m_object == m_template) {
        m_savedShading = m_object->GetAttribute();
        m_savedGeometry = m_object->GetGeometry();
        m_object->SaveTransform();
    }
    m_copy.Choose(nullptr);
    bool objectShadingChosen = false;
    if (m_object) {
        // An object without a registered shading of its own gets a new one at once. It is
        // remembered in m_created, so CancelEdits can delete it again.
        if (CQELAttribute* own = m_object->GetAttribute(); own && own->GetRegistryIndex() > 0) {
            m_copy.Choose(own);
        } else {
            auto* created = new CQELAttribute();
            if (created->GetRegistryIndex() <= 0) {
                delete created;
                AfxMessageBox(kShadingCreateFailedMessage, MB_OK);
                return -1;
            }
            m_created = created;
            m_copy.Choose(created);
            SetDefaultFill(created);
            m_object->SetAttribute(created);
        }
        objectShadingChosen = true;
    }
    m_previewImage = MakeShadingPreviewPicture();
    m_previewShape = new CQELRect(kPreviewShapeSize, kPreviewShapeSize);
    if (m_previewImage) {
        m_previewImageGeometry = new CQELSprite();
        m_previewImageGeometry->SetImage(m_previewImage);
    }
    // From here the template wears the working copy, so the preview shows edits before they are
    // applied.
    if (objectShadingChosen && m_template)
        m_template->SetAttribute(Working());
    if (m_template)
        m_template->ResetTransform();
    // The preview area is a fixed share of the sheet, with fractions cut off: a sheet of 510 by
    // 410 gives left 346, top 102, right 448 and bottom 213.
    m_previewRect = RECT{LONG(sheetSize.cx * 0.68), LONG(sheetSize.cy * 0.25),
                         LONG(sheetSize.cx * 0.88), LONG(sheetSize.cy * 0.52)};
    LoadShading();
    BuildThumbnails(0);

    // With no shading chosen the user starts at the selection page, and a newly created one opens
    // its fill page; otherwise the tab rule decides.
    if (!objectShadingChosen)
        return kSelectionPage;
    if (m_created)
        return kFillPage;
    return TabToOpen(kTabRule, m_startPage, kPageCount);
}

void CShadingSheet::LoadShading() {
    CQELAttribute* working = Working();
    if (!working)
        return;
    // With nothing chosen the working copy is still filled, with plain white, so the pages have
    // something to show while the sheet is read-only.
    if (!m_copy.IsNothingChosen()) {
        m_copy.Load();
        m_readOnly = false;
    } else {
        m_readOnly = true;
        SetDefaultFill(working);
        working->SetColor(0, kReadOnlyColour);
        working->SetColor(1, kReadOnlyColour);
    }
    working->SetColorCount(kEditedColourCount);
    m_name.Hold(GetShadingLabel(Current()));
    if (m_window) {
        m_window->SetSheetTitle(CString(kShadingTitlePrefix) + m_name.Text());
        m_window->EnableFillPage(!m_readOnly);
        m_window->RefillSelectionPage();
    }
    // Cleared after the window calls, so that a modified mark set while the pages refill does not
    // survive the load.
    m_modified = false;
}

void CShadingSheet::SetDefaultFill(CQELAttribute* shading) {
    if (!shading)
        return;
    // The current scene's background wins over the document's default page colour, and white
    // serves when there is neither. The mask keeps the 24 colour bits only.
    COLORREF colour = m_document ? m_document->GetDefaultPageColor() : kNoDocumentBackground;
    if (const CQELScene* page = GetCurrentScene())
        colour = page->GetBackgroundColorValue() & 0xFFFFFF;
    shading->SetImageFill(nullptr);
    shading->SetColorCount(kAppliedColourCount);
    // Image objects start with a transparency fill in neutral grey; other objects, or no object,
    // get a flat fill with both colours equal.
    if (IsImageObject(m_object)) {
        shading->SetKind(CQELAttribute::kFillTransparency);
        shading->SetColor(0, CQELAttribute::kTransparencyOnlyGrey);
        shading->SetColor(1, CQELAttribute::kTransparencyOnlyGrey);
    } else {
        shading->SetKind(CQELAttribute::kFillFlat);
        shading->SetColor(0, colour);
        shading->SetColor(1, colour);
    }
}

void CShadingSheet::ApplyChanges() {
    CQELAttribute* current = Current();
    const bool named = current && current->GetRegistryIndex() != 0;
    // The name is committed even with nothing chosen; `named` tells the holder whether there is a
    // registered shading to rename.
    m_name.Commit(current, named, GetShadingLabel(current));
    if (!m_copy.IsNothingChosen()) {
        CQELAttribute* working = Working();
        // The count is reduced on the working copy before the commit, so the third, edit-only
        // colour does not reach the shading. Mapped transparency keeps it.
        if (!working->IsTransparencyMapped())
            working->SetColorCount(kAppliedColourCount);
        m_copy.Commit();
    }
    if (m_object && m_object == m_template) {
        m_object->SetGeometry(m_savedGeometry);
        m_object->RestoreTransform();
    }
    // The entry with index 0 is stored on the object as null, not as a pointer to that entry.
    if (m_object)
        m_object->SetAttribute(!current || current->GetRegistryIndex() == 0 ? nullptr : current);
    if (m_document)
        m_document->SetModifiedFlag(TRUE);
}

void CShadingSheet::CreateShading() {
    auto* shading = new CQELAttribute();
    if (shading->GetRegistryIndex() <= 0) {
        delete shading;
        AfxMessageBox(kShadingCreateFailedMessage, MB_OK);
        return;
    }
    // The defaults go into the new shading itself, because LoadShading then fills the working copy
    // from it.
    m_copy.Choose(shading);
    SetDefaultFill(shading);
    LoadShading();
    m_thumbnailsStale = true;
    BuildThumbnails(0);
}

void CShadingSheet::DeleteShading(bool silent) {
    if (m_copy.IsNothingChosen()) {
        if (!silent)
            AfxMessageBox(kNoShadingDeleteMessage, MB_OK);
        return;
    }
    CQELAttribute* doomed = Current();
    const int index = doomed->GetRegistryIndex();
    // Both pointers are cleared before the delete, so a later CancelEdits cannot attach or delete
    // a shading that is gone.
    if (m_created == doomed)
        m_created = nullptr;
    if (m_savedShading == doomed)
        m_savedShading = nullptr;
    delete doomed;
    const int count = CQELAttribute::GetCount();
    // The count is read after the delete. With a count of 5, index 3 chooses the entry now at 3,
    // while index 5 falls back to entry 4.
    m_copy.Choose(index < count ? CQELAttribute::GetAt(index) : CQELAttribute::GetAt(count - 1));
    if (!silent)
        LoadShading();
    m_thumbnailsStale = true;
    BuildThumbnails(0);
    if (m_document)
        m_document->SetModifiedFlag(TRUE);
}

void CShadingSheet::CancelEdits() {
    if (m_object && m_object == m_template) {
        m_object->SetAttribute(m_savedShading);
        m_object->SetGeometry(m_savedGeometry);
        m_object->RestoreTransform();
    }
    // The object has its old shading back before this point. The created shading is deleted only
    // while it is still the chosen one, and silently, without message or reload.
    if (m_created && m_created == Current())
        DeleteShading(true);
    m_created = nullptr;
}

void CShadingSheet::RememberTab(int activePage, SheetClosing closing) const {
    ::RememberTab(kTabRule, m_startPage, activePage, closing);
}

CQELGeometry* CShadingSheet::PreviewGeometryFor(const CQELAttribute* shading) const {
    if (shading && shading->GetKind() == CQELAttribute::kFillTransparency)
        return m_previewImageGeometry;
    return m_previewShape;
}

// Draws over a checkerboard or the page colour. The template's attribute is not set here, so the
// caller must have attached the shading to it already.
void CShadingSheet::DrawShadingInto(CQELDib& raster, CQELAttribute* shading, bool allowObject) {
    if (shading && shading->IsTransparencyMapped())
        FillLegacyCheckerboard(raster);
    else
        raster.Fill(m_document ? m_document->GetDefaultPageColor() : kNoDocumentBackground);
    if (allowObject && IsImageObject(m_object) && shading &&
        shading->GetKind() == CQELAttribute::kFillTransparency) {
        // The edited image itself wears the shading just for this drawing and gets its own back at
        // once.
        CQELAttribute* own = m_object->GetAttribute();
        m_object->SetAttribute(shading);
        // The model has no publishing flag outside a publish run's own
        // thread, so only the high-render switch is turned off (DrawFitted).
        DrawLegacyFitted(*m_object, raster);
        m_object->SetAttribute(own);
        return;
    }
    CQELGeometry* geometry = PreviewGeometryFor(shading);
    if (!m_template || !geometry)
        return;
    m_template->SetGeometry(geometry);
    DrawLegacyFitted(*m_template, raster);
}

bool CShadingSheet::DrawPreview(CQELDib& raster, int width, int height) {
    // Only a raster that cannot be made counts as failure. Without a usable template the result is
    // a blank white picture and still true.
    if (width <= 0 || height <= 0 || !raster.Create(width, height, RGB(255, 255, 255)))
        return false;
    if (!m_template || !m_template->GetGeometry())
        return true;
    DrawShadingInto(raster, Working(), true);
    // The template keeps the preview geometry it drew with: a template
    // without one draws nothing.
    return true;
}

const CQELDib* CShadingSheet::Thumbnail(int index) const {
    if (index < 0 || index >= int(m_thumbnails.size()) || !m_thumbnails[size_t(index)] ||
        !m_thumbnails[size_t(index)]->HasPixels())
        return nullptr;
    return m_thumbnails[size_t(index)].get();
}

// Index 0 rebuilds every thumbnail from the registry, if stale; a higher index redraws one
// existing slot from the working copy, so it shows unapplied edits.
void CShadingSheet::BuildThumbnails(int index) {
    int first = 0, last = -1;
    if (index == 0) {
        if (!m_thumbnailsStale)
            return;
        m_thumbnails.clear();
        if (CQELAttribute::GetCount() < 2)
            return;
        first = 1;
        last = CQELAttribute::GetCount() - 1;
    } else {
        if (index < 1 || index >= int(m_thumbnails.size()))
            return;
        first = last = index;
    }
    if (!m_template || m_thumbnailHeight <= 0)
        return;
    double scaleX = 1, scaleY = 1;
    m_template->GetScale(scaleX, scaleY);
    m_template->SetScale(kThumbnailWidth, m_thumbnailHeight);
    // One slot per registry index, so slot 0 exists but stays empty, as the loop starts at 1.
    if (m_thumbnails.empty())
        m_thumbnails.resize(size_t(CQELAttribute::GetCount()));
    for (int i = first; i <= last; ++i) {
        CQELAttribute* shading = index == 0 ? CQELAttribute::GetAt(i) : Working();
        if (!shading)
            continue;
        std::unique_ptr<CQELDib>& thumbnail = m_thumbnails[size_t(i)];
        if (index == 0 || !thumbnail)
            thumbnail = std::make_unique<CQELDib>();
        // A single redraw reuses the raster it already has. If a new one cannot be made, the slot
        // becomes null, which Thumbnail reports as no picture.
        if (!thumbnail->HasPixels() &&
            !thumbnail->Create(kThumbnailWidth, m_thumbnailHeight, RGB(255, 255, 255))) {
            thumbnail.reset();
            continue;
        }
        m_template->SetAttribute(shading);
        DrawShadingInto(*thumbnail, shading, false);
    }
    // The template returns to its former scale and to the working copy, which DrawPreview relies
    // on.
    m_template->SetScale(scaleX, scaleY);
    m_template->SetAttribute(Working());
    m_thumbnailsStale = false;
}

// The caller owns the returned image and must delete it; null means the raster or the image could
// not be made.
CImage* MakeShadingPreviewPicture() {
    // A small landscape: sky, sun and a hill, so that brightness, contrast
    // and transparency show on light and dark parts alike.
    CQELDib picture;
    if (!picture.Create(kPreviewPictureWidth, kPreviewPictureHeight, RGB(120, 170, 230)))
        return nullptr;
    for (int y = 0; y < kPreviewPictureHeight; ++y) {
        for (int x = 0; x < kPreviewPictureWidth; ++x) {
            // The hill's edge is a parabola measured downwards: row 38 at x = 30, falling to row
            // 53 at x = 0, since 900 / 60 = 15. The sun is a disc of radius 8 around (44, 14).
            const int hill = 38 + (x - 30) * (x - 30) / 60;
            const int sunX = x - 44, sunY = y - 14;
            if (y >= hill)
                picture.SetPixelColor(x, y, 40, 130 - (y - hill), 40);
            else if (sunX * sunX + sunY * sunY <= 64)
                picture.SetPixelColor(x, y, 250, 220, 60);
            else
                picture.SetPixelColor(x, y, 120 + y, 170 + y / 2, 230);
        }
    }
    auto* image = new CTempImage(CBitmap::FromHandle(picture.GetSection()));
    if (!image->IsRegistered() || image->GetWidth() <= 0) {
        delete image;
        return nullptr;
    }
    return image;
}
