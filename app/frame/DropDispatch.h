// A drop into the editing view without windows: the offered data is tried
// in a fixed order (file list, dropped text as image data, SVG or XML source,
// a URL onto an object, rich or plain text, a bitmap) and the first that
// places something ends the drop. The view and document calls go through an
// interface that the window installs and tests fake.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

class CDropFolder;
class CQELObject;

// The data of one drop, as the window read it from the drag.
struct DropOffer {
    bool hasFiles = false;
    std::vector<std::string> files; // 8-bit paths
    // Dropped files whose names the 8-bit paths cannot hold, as the
    // desktop named them: refused, each with why.
    std::vector<std::string> refusedFiles;
    bool hasText = false;
    std::string text;
    bool hasRichText = false;
    std::string richText;
    bool hasUrl = false;
    std::string url;
    bool hasBitmap = false;
    std::vector<uint8_t> bitmap; // a packed device-independent bitmap
};

// What a drop asks of the view, the document and the application.
class CDropActions {
public:
    virtual ~CDropActions() = default;
    virtual bool HasDocument() = 0;
    virtual bool HasCurrentPage() = 0;
    // The application's reopen question for a project file.
    virtual void OpenProject(const char* path) = 0;
    // The placed object or null; errors are added to `messages`.
    virtual CQELObject* InsertImageFile(const char* path, CString& messages, int flags, int count,
                                        const POINT* pagePoint) = 0;
    virtual CQELObject* InsertCodeTextObject(const char* text, POINT pagePoint) = 0;
    virtual CQELObject* InsertRichTextObject(const char* text, POINT pagePoint) = 0;
    virtual CQELObject* InsertPlainTextObject(const char* text, POINT pagePoint) = 0;
    // The object of the current page under a client point.
    virtual CQELObject* HitTest(POINT point) = 0;
    virtual POINT ClientToPage(POINT point) = 0;
    // Makes a placed object current and records it for undo.
    virtual void AdoptDroppedObject(CQELObject* object) = 0;
    virtual void ShowMessage(const char* text) = 0;
};

struct DropOutcome {
    enum Step {
        kNothing,
        kFileList,
        kImageData,
        kCodeText,
        kUrlLink,
        kRichText,
        kPlainText,
        kBitmap
    };
    Step step = kNothing;
    CQELObject* object = nullptr; // the object placed or linked, when one was
    std::string file;             // the file written for image data or a bitmap
};

// Performs the drop at `point` (client coordinates). `keepFormatting` is
// Ctrl and Shift held: rich text is then placed with its formatting.
DropOutcome PerformDrop(const DropOffer& offer, POINT point, bool keepFormatting,
                        CDropActions& actions, CDropFolder& folder);

// The file list: projects go to the reopen question, images are placed with
// the number already placed, and either the last image is adopted or the
// collected errors are shown. Returns how many images were placed.
int DropFiles(const std::vector<std::string>& files, const POINT* point, CDropActions& actions);
