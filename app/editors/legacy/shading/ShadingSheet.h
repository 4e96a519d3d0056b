// The shading editor without its window: which shading the sheet edits and
// for which object, the working copy (shading registry element 0) that its
// pages change, the name the user typed, applying, creating, deleting and
// cancelling, the preview and the list's thumbnails drawn by the template
// object (object registry element 0), and the page the sheet opens on and
// remembers.
#pragma once

#include "app/editors/legacy/TabMemory.h"
#include "app/editors/legacy/WorkingCopy.h"
#include "model/components/QELAttribute.h"
#include "platform/base/CString.h"
#include "platform/base/Geometry.h"

#include <memory>
#include <vector>

class CImage;
class CQELDib;
class CQELDoc;
class CQELGeometry;
class CQELObject;
class CQELRect;
class CQELSprite;

inline constexpr const char* kShadingCreateFailedMessage =
    "Error: Unable to create a Shading component.";
inline constexpr const char* kNoShadingDeleteMessage =
    "You cannot delete the \"[no shading] \" attribute";
inline constexpr const char* kNoShadingLabel = "[no shading]";
inline constexpr const char* kShadingTitlePrefix = "Shading Editor - ";

// What the core asks of the sheet's window.
class CShadingSheetWindow {
public:
    virtual ~CShadingSheetWindow() = default;
    virtual void SetSheetTitle(const char* title) = 0;
    // The Fill Settings page, when its window exists.
    virtual void EnableFillPage(bool enabled) = 0;
    // The Selection page fills its list and controls again from the core.
    virtual void RefillSelectionPage() = 0;
};

class CShadingSheet {
public:
    static constexpr int kSelectionPage = 0;
    static constexpr int kFillPage = 1;
    static constexpr int kPageCount = 2;
    static constexpr int kThumbnailWidth = 88;
    static constexpr int kPreviewShapeSize = 100;
    static constexpr TabMemoryRule kTabRule{kSettingShadeDlgTab, TabWrittenOn::kOkAndCancel};

    // `object` may be null (the document's current object is taken when
    // the sheet opens); `startPage` < 0 opens the page used last.
    CShadingSheet(CQELObject* object, int startPage);
    // Gives the template object its own geometry back, releases the
    // working copy's texture, deletes the preview geometries and picture,
    // then every image nothing uses any more.
    ~CShadingSheet();
    CShadingSheet(const CShadingSheet&) = delete;
    CShadingSheet& operator=(const CShadingSheet&) = delete;

    // The sheet's initialisation: the page to show, or -1 when the
    // object's new shading could not be made (the message was shown; the
    // sheet ends with Cancel). `sheetSize` places the first preview
    // rectangle; `listItemHeight` sizes the thumbnails.
    int Open(CQELDoc* document, CShadingSheetWindow* window, int listItemHeight, SIZE sheetSize);

    void LoadShading();
    void SetDefaultFill(CQELAttribute* shading);
    void ApplyChanges();
    void CreateShading();
    void DeleteShading(bool silent);
    void CancelEdits();
    // OK and Cancel write the active page unless it is the fixed start page.
    void RememberTab(int activePage, SheetClosing closing) const;

    // The preview as the pages show it, `width` x `height`, into `raster`
    // (made here); false when it could not be made.
    bool DrawPreview(CQELDib& raster, int width, int height);
    // 0: every thumbnail again (only when stale); an index: that one, drawn
    // with the working copy.
    void BuildThumbnails(int index);
    void MarkThumbnailsStale() { m_thumbnailsStale = true; }
    static CString GetShadingLabel(const CQELAttribute* shading);

    CQELDoc* Document() const { return m_document; }
    CQELObject* Object() const { return m_object; }
    CQELAttribute* Working() const { return m_copy.Working(); }
    CQELAttribute* Current() const { return m_copy.Current(); }
    void Choose(CQELAttribute* shading) { m_copy.Choose(shading); }
    CQELAttribute* Created() const { return m_created; }
    CHeldName& Name() { return m_name; }
    bool IsReadOnly() const { return m_readOnly; }
    bool IsModified() const { return m_modified; }
    void SetModified() { m_modified = true; }
    void ClearModified() { m_modified = false; }
    int StartPage() const { return m_startPage; }
    const RECT& PreviewRect() const { return m_previewRect; }
    void SetPreviewRect(const RECT& rect) { m_previewRect = rect; }
    CShadingSheetWindow* Window() const { return m_window; }

    // Null where no thumbnail was drawn.
    const CQELDib* Thumbnail(int index) const;
    int ThumbnailCount() const { return int(m_thumbnails.size()); }
    SIZE ThumbnailSize() const { return SIZE{kThumbnailWidth, m_thumbnailHeight}; }

private:
    // Draws the template object (or, for an image object in kind 13, the
    // object itself) with `shading` over its background into `raster`.
    void DrawShadingInto(CQELDib& raster, CQELAttribute* shading, bool allowObject);
    CQELGeometry* PreviewGeometryFor(const CQELAttribute* shading) const;

    CQELDoc* m_document = nullptr;
    CShadingSheetWindow* m_window = nullptr;
    CQELObject* m_object;
    CQELObject* m_template = nullptr;
    CQELGeometry* m_templateGeometry = nullptr;
    CWorkingCopy<CQELAttribute> m_copy;
    CImage* m_previewImage = nullptr;
    CQELSprite* m_previewImageGeometry = nullptr;
    CQELRect* m_previewShape = nullptr;
    CQELGeometry* m_savedGeometry = nullptr;
    CQELAttribute* m_savedShading = nullptr;
    CQELAttribute* m_created = nullptr;
    bool m_modified = false;
    RECT m_previewRect = {0, 0, 0, 0};
    CHeldName m_name;
    bool m_readOnly = false;
    int m_startPage;
    bool m_opened = false;
    std::vector<std::unique_ptr<CQELDib>> m_thumbnails;
    bool m_thumbnailsStale = true;
    int m_thumbnailHeight = 0;
};

// The picture that previews image-adjustment shadings (60 x 58), made for
// the sheet; null when no picture could be made.
CImage* MakeShadingPreviewPicture();
