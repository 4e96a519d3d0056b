// What the file dialogs show beside their lists, decided without a window:
// the image dialog's picture on a checkerboard, and the project dialog's
// page drawn by the thumbnail library, with its page stepping and the line
// of text the pane shows when there is no picture. The pane (FilePreviewPane)
// only paints what these give. User-interface thread only.
#pragma once

#include "platform/base/CString.h"
#include "platform/ui/UserInterface.h"

#include <wx/colour.h>
#include <wx/image.h>

struct QELRaster;

inline constexpr const char* kNoImageText = "No Image";
inline constexpr const char* kNoSelectionText = "No Selection";
inline constexpr const char* kViewerNotAvailableText = "Viewer Not Available";
inline constexpr const char* kPreviewLibraryName = "QELExtract.so";
// The title of the image dialog that saves a pasted image.
inline constexpr const char* kSavePastedImageTitle = "Save Pasted Image in Permanent File";

// The two colours of the pane: the window colour behind a picture (and the
// checkerboard's first square), the button face when the preview is off.
struct PreviewColours {
    wxColour window = *wxWHITE;
    wxColour face = wxColour(0xEF, 0xEF, 0xEF);
};

// The pane as a picture: filled with the window colour when the preview is
// on, the face colour when off; a picture (when on and valid) scaled
// uniformly to fit, centred, over a checkerboard of 16-pixel squares when it
// has transparency.
wxImage ComposePreview(const wxImage& picture, const wxSize& pane, bool previewOn,
                       const PreviewColours& colours = PreviewColours());

// The picture of an image file, invalid when it cannot be read.
wxImage LoadPreviewImage(const CString& path);
// A picture handed to a dialog, with its alpha when it has transparency;
// invalid when it holds no pixels.
wxImage PreviewImageOf(const DialogPicture& picture);

// The thumbnail library, loaded by absolute path from one folder only (the
// program's): nothing is looked up along the search path, so no other file
// of that name can be run in the program. A library that cannot be loaded
// is not tried again for the life of this object.
class CProjectPreviewLibrary {
public:
    // `folder` with or without its trailing '/'; empty takes the program's.
    explicit CProjectPreviewLibrary(const CString& folder = CString());
    ~CProjectPreviewLibrary();
    CProjectPreviewLibrary(const CProjectPreviewLibrary&) = delete;
    CProjectPreviewLibrary& operator=(const CProjectPreviewLibrary&) = delete;

    // The page drawn (0 when none): loads the library and binds GetPageView
    // on first use.
    int RenderPage(const CString& path, int width, int height, int page, QELRaster** raster,
                   int* pageCount, char* pageName);
    // Calls UnloadQEL when the page entry was bound, then frees the library.
    void Unload();
    // Frees a raster the library made.
    void FreeRaster(QELRaster* raster);
    wxImage ToImage(const QELRaster* raster);

    bool IsLoaded() const { return m_handle != nullptr; }
    bool HasFailed() const { return m_failed; }
    bool IsBound() const { return m_getPageView != nullptr; }
    const CString& LibraryPath() const { return m_path; }

private:
    void* Export(const char* name) const;

    CString m_path;
    void* m_handle = nullptr;
    bool m_failed = false;
    using GetPageViewFunction = int32_t (*)(const char*, int32_t, int32_t, int32_t, QELRaster**,
                                            int32_t*, char*);
    GetPageViewFunction m_getPageView = nullptr;
};

// The project dialog's preview: the selected file, the page shown and the
// page count, the page's name, and what the pane shows.
class CProjectPreview {
public:
    explicit CProjectPreview(const CString& libraryFolder = CString());

    // Switching off unloads the library; on, the next Select renders anew.
    void SetPreviewOn(bool on);
    bool IsPreviewOn() const { return m_previewOn; }
    // Renders the current page of `path` into a pane of the given size.
    void Select(const CString& path, const wxSize& pane);
    void NextPage(const wxSize& pane);
    void PreviousPage(const wxSize& pane);

    const wxImage& Picture() const { return m_picture; }
    // The text the pane shows in place of a picture, empty when it shows
    // one or the preview is off.
    CString Message() const;
    // "%d of %d", empty while the preview is off.
    CString PageText() const;
    const CString& PageName() const { return m_pageName; }
    int CurrentPage() const { return m_currentPage; }
    int PageCount() const { return m_pageCount; }
    CProjectPreviewLibrary& Library() { return m_library; }

private:
    void Render(const wxSize& pane);

    CProjectPreviewLibrary m_library;
    bool m_previewOn = true;
    CString m_path;
    int m_currentPage = 1;
    int m_pageCount = 0;
    CString m_pageName;
    wxImage m_picture;
};

// Resolves the image handlers the previews read with (once).
void EnsurePreviewImageHandlers();
