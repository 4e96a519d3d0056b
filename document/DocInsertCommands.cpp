// The commands that create new objects: the drawing tools' new shapes,
// images from files, text, code and title objects, embedded media, the
// object makers the view calls for dropped or pasted pictures and text, and
// the question on pasted images that still need files.
#include "document/DocUndo.h"
#include "document/EditCommands.h"
#include "document/FilePickers.h"
#include "document/QELDoc.h"

#include "imaging/Image.h"
#include "imaging/ImageImpl.h"
#include "model/components/QELAttribute.h"
#include "model/content/table/Table.h"
#include "model/content/text/Text.h"
#include "model/core/FolderGlobals.h"
#include "model/core/PathHelpers.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/ellipse/Ellipse.h"
#include "model/geometry/group/Group.h"
#include "model/geometry/image/Sprite.h"
#include "model/geometry/media/Import.h"
#include "model/geometry/path/Path.h"
#include "model/geometry/polygon/Polygon.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/gdi/Mfc.h"
#include "platform/system/KnownFolders.h"
#include "platform/system/Profile.h"
#include "platform/ui/UserInterface.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <system_error>
#include <vector>

namespace {

// Distance in both x and y between objects placed one after another: the object with count 2 lands
// 24 beyond the starting point on each axis, so a batch does not hide its earlier members.
constexpr int kInsertStep = 12;
constexpr int kHitHandleNone = 8;
constexpr int kSelectModeDrawing = 4;
constexpr int kSelectModeAdded = 5;
constexpr int kSegmentModeCurve = 6;
constexpr int kNoToolButton = -1;
constexpr int kEditModePageLayout = 2;
constexpr int kEditModeObjects = 3;
constexpr int kEditModeVertices = 7;

constexpr const char* kSaveImageFilter = "PNG (*.png)|*.png|GIF (*.gif)|*.gif|JPEG "
                                         "(*.jpg;*.jpeg)|*.jpg;*.jpeg|See All Files (*.*)|*.*||";
constexpr const char* kContinueOpening =
    "\n\nWould you like to continue opening the rest of the files?";
// Takes the file name without its folder; InsertImageFile fills it in through NameOf.
constexpr const char* kCannotOpenImage = "Cannot open \"%s\" as an image.";
constexpr const char* kBitmapNotAnImage = "Could not open HBITMAP as an image.";
constexpr const char* kNoObject = "Could not create object.";
constexpr const char* kNoTextObject = "Could create text object";
constexpr const char* kEditTextQuestion =
    "Would you like to edit the selected Text Object?\nSelect NO to edit a new Text Object";
constexpr const char* kEditCodeQuestion =
    "Would you like to edit the selected Code Object?\nSelect NO to edit a new Code Object";
constexpr const char* kEditTitleQuestion =
    "Would you like to edit the selected Title Object?\nSelect NO to edit a new Title Object";
constexpr const char* kEditImportQuestion =
    "Would you like to edit the selected Import Object?\r\n\r\nSelect NO to edit a new Import "
    "Object";
// Opens the outer group that kRtfSuffix closes, so the two belong together. The size \fs20 is in
// half points, hence 10 points. The closing space ends that control word: without it, a text
// starting with "12" would be read as \fs2012.
constexpr const char* kRtfPrefix =
    "{\\rtf1{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 Courier New;}}{\\colortbl "
    ";\\red0\\green0\\blue0;\\red0\\green0\\blue255;}\\viewkind4\\pard\\cf1\\f0\\fs20 ";
constexpr const char* kRtfSuffix = "\\par}";
constexpr const char* kUnableToSave =
    "Unable to save image file as '%s'.\n\nPlease try another location or format.";

bool IsLive(const CQELObject* object) {
    return IsRegisteredObject(object);
}

// Turns a pointer the registry no longer knows into null, so that callers need a single test
// before they use the current object.
CQELObject* LiveOrNull(CQELObject* object) {
    return IsLive(object) ? object : nullptr;
}

// Gives 0 for a null object or one without geometry, which lets callers compare the result with a
// kind without checking the pointer first.
int32_t KindOf(const CQELObject* object) {
    return object && object->GetGeometry() ? object->GetGeometry()->GetKind() : 0;
}

// The cast is valid because the kind has been compared first; any other kind gives null.
CQELText* TextOf(CQELObject* object) {
    return KindOf(object) == CQELGeometry::kKindText ? static_cast<CQELText*>(object->GetGeometry())
                                                     : nullptr;
}

// Gives -1 when the object is null or holds no text, so a kind can be compared without a separate
// null test.
int TextKindOf(CQELObject* object) {
    CQELText* text = TextOf(object);
    return text ? text->GetTextKind() : -1;
}

// The folder of a path in either form the settings hold ('/' or '\\').
CString FolderOf(const CString& path) {
    // The returned CString holds its own copy of the characters, so nothing refers to this stack
    // buffer once the function has ended.
    char folder[MAX_PATH];
    return GetFileDir(path, folder);
}

// Cuts after the last '/': "a/b/c.png" gives "c.png". A null path gives an empty string, and a
// path without '/' comes back whole.
CString NameOf(const char* path) {
    CString text(path ? path : "");
    const int slash = text.ReverseFind('/');
    return slash >= 0 ? text.Mid(slash + 1) : text;
}

// Searches the whole object table. Objects marked as deleted do not count, so a picture that is
// left only on deleted objects is not asked about in AskSaveUnsavedImages.
bool IsImageUsed(const CImage* image) {
    for (int i = 0; i < CQELObject::GetCount(); ++i) {
        const CQELObject* object = CQELObject::GetAt(i);
        if (object && !object->IsDeleted() && object->GetGeometry() &&
            object->GetGeometry()->GetImage() == image)
            return true;
    }
    return false;
}

// The overload with an error code makes an unreachable path count as missing instead of throwing.
// Folders give false too.
bool FileExists(const char* path) {
    std::error_code error;
    return path && *path && std::filesystem::is_regular_file(path, error);
}

// The longest side of the picture a save dialog is given: its pane is far
// smaller, and a pasted screen shot should not be copied whole.
constexpr int kDialogPictureSide = 1024;

// An image as its save dialog shows it, every pixel taken from the image's
// own colours; its alpha channel, or its transparent palette entry, makes
// the transparency. Large pictures are sampled down.
DialogPicture DialogPictureOf(CImage* image) {
    DialogPicture picture;
    if (!image || !image->IsLoaded() || !image->HasPixels())
        return picture;
    const int width = image->GetWidth();
    const int height = image->GetHeight();
    if (width <= 0 || height <= 0)
        return picture;
    const int longest = std::max(width, height);
    // Rounded up, so that the longer side ends at 1024 or less. For 3000 x 1500 the step is 4023 /
    // 1024 = 3 and the picture becomes 1000 x 500; a longest side of 1024 keeps step 1, and 1025
    // already takes 2.
    const int step = (longest + kDialogPictureSide - 1) / kDialogPictureSide;
    // Rounding up here keeps the remainder at the edge without reading past it: 1025 pixels at
    // step 2 give 513 columns, and the last one samples x = 1024, the last valid pixel.
    picture.width = (width + step - 1) / step;
    picture.height = (height + step - 1) / step;
    const bool alpha =
        image->GetBitCount() == 32 && (image->GetColorType() & kColorTypeAlphaBit) != 0;
    const CImageImpl* codec = image->GetCodec();
    // Stays -1 unless the image has 8 bits a pixel and a codec that has its transparency enabled;
    // a negative index switches the palette test off in the loop below.
    const int transparentIndex =
        image->GetBitCount() == 8 && codec && !codec->IsTransparencyDisabled()
            ? codec->GetTransparentIndex()
            : -1;
    const BYTE* bits = alpha ? image->GetBits() : nullptr;
    const size_t stride = size_t(image->GetBytesPerLine());
    picture.transparent = (bits || transparentIndex >= 0) ? TRUE : FALSE;
    picture.pixels.resize(size_t(picture.width) * size_t(picture.height));
    for (int row = 0; row < picture.height; ++row) {
        // The image counts rows from the bottom, the picture from the top.
        const int y = height - 1 - row * step;
        for (int column = 0; column < picture.width; ++column) {
            const int x = column * step;
            BYTE red = 0, green = 0, blue = 0;
            image->GetPixelRGB(x, y, &red, &green, &blue);
            // Pixels are opaque unless the image says otherwise. In the raw buffer a pixel takes
            // four bytes with alpha as the fourth, and rows are addressed with the same bottom-up
            // y as in GetPixelRGB.
            uint32_t opacity = 0xFF;
            if (bits)
                opacity = bits[size_t(y) * stride + size_t(x) * 4 + 3];
            else if (transparentIndex >= 0 && image->GetPixelIndex(x, y) == transparentIndex)
                opacity = 0;
            // Packs the pixel as 0xAARRGGBB, so opaque pure red becomes 0xFFFF0000. The picture's
            // rows have no padding, unlike the image's, which are found through the stride.
            picture.pixels[size_t(row) * size_t(picture.width) + size_t(column)] =
                (opacity << 24) | (uint32_t(red) << 16) | (uint32_t(green) << 8) | blue;
        }
    }
    return picture;
}

// Keeps an image that took a place in the image table and loads; otherwise
// frees it and gives the first error the caller meets. The load may throw
// on a damaged picture, which counts as not loading.
bool KeepLoadedImage(CImage* image, const std::function<bool(CImage&)>& load, CString& error,
                     const CString& loadFailure) {
    // An image that found no free table place is never loaded. On this and the other false return
    // the image has already been deleted, so the caller must not touch its pointer again.
    if (!image->IsRegistered()) {
        delete image;
        if (error.IsEmpty())
            error.Format(kTooManyImagesText, CImage::kTableCapacity);
        return false;
    }
    bool loaded = false;
    try {
        loaded = load(*image);
    } catch (...) {
        loaded = false;
    }
    if (!loaded) {
        delete image;
        if (error.IsEmpty())
            error = loadFailure;
    }
    return loaded;
}

// The static lives inside the function so that it is constructed on first use, whatever the order
// in which the program's other statics are set up. All documents share this one value.
NewShapeStroke& ProgramShapeStroke() {
    static NewShapeStroke stroke;
    return stroke;
}

} // namespace

// Affects shapes created from now on; CreateShapeObject reads the value when it builds a shape,
// and existing shapes keep their stroke.
void SetNewShapeStroke(const NewShapeStroke& stroke) {
    ProgramShapeStroke() = stroke;
}

// The reference stays valid for the whole run and shows later changes made through
// SetNewShapeStroke; copy it if a fixed value is needed.
const NewShapeStroke& GetNewShapeStroke() {
    return ProgramShapeStroke();
}

// A plain text as a rich text in Courier New at 10 points: backslashes and
// braces escaped, each CR LF a paragraph end.
CString PlainTextToRtf(const char* text) {
    CString rtf(kRtfPrefix);
    for (const char* c = text ? text : ""; *c; ++c) {
        // These three characters carry the RTF syntax, so a{b must become a\{b. Left bare, a brace
        // in the text would open or close a group and upset the nesting begun in the prefix.
        if (*c == '\\' || *c == '{' || *c == '}') {
            rtf += '\\';
            rtf += *c;
        } else if (c[0] == '\r' && c[1] == '\n') {
            // The line break after \par also ends the control word: "a", CR LF, "b" becomes
            // "a\par", CR LF, "b", where \parb would be a different word. The extra increment
            // steps over the LF of the pair; a lone CR or LF is copied unchanged.
            rtf += "\\par\r\n";
            ++c;
        } else {
            rtf += *c;
        }
    }
    rtf += kRtfSuffix;
    return rtf;
}

// The question on pasted images before a save or preview, from the counts
// of the listed images; empty when there are none.
CString UnsavedImagesMessage(const UnsavedImageCounts& counts, BOOL willSave, BOOL previewing) {
    // AskSaveUnsavedImages puts an image in one group at most, so the sum is the number of images
    // and none is counted twice.
    const int total =
        counts.transparentBmp + counts.withoutFile + counts.fileGone + counts.fileExists;
    CString message;
    if (total == 0)
        return message;
    CString part;
    // The suffix carries both the plural and the verb: 1 gives "1 image was dragged", 3 gives "3
    // images were dragged". The paragraphs below use the same scheme and are left out when their
    // count is zero.
    part.Format("%d image%s dragged or pasted into the project.\n\n", total,
                total > 1 ? "s were" : " was");
    message += part;
    if (const int i = counts.fileExists; i > 0) {
        part.Format("%d image %s dragged or pasted into the project. You should save %s to a new "
                    "location if the current file is temporary, for instance if it was dragged "
                    "from a web page. \n\n",
                    i, i > 1 ? "files were" : "file was", i > 1 ? "these files" : "this file");
        message += part;
    }
    if (const int k = counts.fileGone; k > 0) {
        part.Format("%d image %s dragged or pasted but you need save %s to a new location because "
                    "the image%s temporary and no longer exist%s.\n\n",
                    k, k > 1 ? "files were" : "file was", k > 1 ? "them" : "it",
                    k > 1 ? "s were" : " was", k > 1 ? "" : "s");
        message += part;
    }
    if (const int e = counts.withoutFile; e > 0) {
        part.Format("%d image%s pasted into this project. You need to save %s to a file location "
                    "so %s will be available the next time you open the project.\n\n",
                    e, e > 1 ? "s, without files, were" : ", without a file, was",
                    e > 1 ? "these images" : "this image", e > 1 ? "they" : "it");
        message += part;
    }
    if (const int f = counts.transparentBmp; f > 0) {
        part.Format("%d 'BMP' type image%s with transparency %s pasted into this project. The "
                    "'BMP' type of image will not show transparency in Internet Exlporer (as of "
                    "IE version 10). You should save %s to a file location as a PNG file %s so "
                    "%s will be correctly rendered.\n\n",
                    f, f > 1 ? "s" : "", f > 1 ? "were" : "was", f > 1 ? "them" : "it",
                    previewing ? " before previewing" : "", f > 1 ? "they" : "it");
        message += part;
    }
    // The closing question uses the total again, not the count of the last group. The note about
    // saving the project appears only with willSave, where Cancel makes AskSaveUnsavedImages
    // return 0.
    part.Format("\nWould you like to save %s?\n\nYou will be able to choose a different image "
                "format, file name or location when you save.\n\n%s",
                total > 1 ? "these images" : "this image",
                willSave ? "(Your project will be saved after this, unless you choose 'Cancel' "
                           "now)"
                         : "");
    message += part;
    return message;
}

// Only a file inside the program's temporary folder is ever deleted as an
// image's old temporary copy: the path an image carries comes from a
// project file or a drop, and must not reach the user's own files.
BOOL DeleteOwnTemporaryFile(const char* path) {
    namespace fs = std::filesystem;
    std::error_code error;
    // The link test has to look at the path as given, because is_regular_file follows links and
    // would report on the target. A link is refused even when it points into the temporary folder.
    if (!path || !*path || fs::is_symlink(path, error) || !fs::is_regular_file(path, error))
        return FALSE;
    // Both paths are resolved before they are compared, since the comparison below works on the
    // text alone: an unresolved ".." or linked folder could make an outside file look as if it
    // were inside.
    const fs::path folder = fs::weakly_canonical(GetTemporaryFolder(), error);
    if (error || folder.empty())
        return FALSE;
    const fs::path file = fs::weakly_canonical(path, error);
    if (error)
        return FALSE;
    // With the folder C:/T/app, the file C:/T/app/a.png gives "a.png" and passes, while C:/T/b.png
    // gives "../b.png" and is refused through its first element. A file on another drive has no
    // relative form and gives an empty path.
    const fs::path relative = file.lexically_relative(folder);
    if (relative.empty() || relative.is_absolute() || *relative.begin() == "..")
        return FALSE;
    // Removes the resolved path, the same one that was checked, not the text the caller passed.
    // TRUE means that a file was really deleted.
    return fs::remove(file, error) && !error;
}

// ---- Insert position and unfinished shapes ---------------------------------------

void CQELDoc::OffsetInsertPosition(int count) {
    // Shifts add up from the current position: calls with 1 and then 2 move it by 36 on both axes.
    m_insertX += kInsertStep * count;
    m_insertY += kInsertStep * count;
}

// The result tells whether the old position was visible, not whether it was kept: with reset set,
// a visible position still moves to the view's centre and 1 is returned. Without a view the
// position stays as it was and the result is 0.
int CQELDoc::PrepareInsertPosition(BOOL reset) {
    if (!m_view)
        return 0;
    const POINT position = {int(m_insertX), int(m_insertY)};
    const bool visible = m_view->IsPagePointVisible(position) != FALSE;
    if (reset || !visible) {
        const POINT centre = m_view->GetViewCenter();
        m_insertX = centre.x;
        m_insertY = centre.y;
    }
    return visible ? 1 : 0;
}

// Works out the position afresh on each call, ignoring the stored one, and leaves the result in
// m_insertX and m_insertY. A point of (100, 50) with count 2 gives (124, 74), replaced by the
// view's centre when that is out of sight. Without a point the steps start from the centre.
// Without a view a given point is accepted as it is, and the centre is (0, 0).
void CQELDoc::PlaceAtInsertPosition(CQELObject* object, int count, const POINT* point) {
    const POINT centre = m_view ? m_view->GetViewCenter() : POINT{0, 0};
    if (point) {
        const POINT wanted = {point->x + kInsertStep * count, point->y + kInsertStep * count};
        const bool visible = !m_view || m_view->IsPagePointVisible(wanted);
        m_insertX = visible ? wanted.x : centre.x;
        m_insertY = visible ? wanted.y : centre.y;
    } else {
        m_insertX = centre.x;
        m_insertY = centre.y;
        OffsetInsertPosition(count);
    }
    object->SetPositionPoint(DoublePoint{m_insertX, m_insertY});
}

// Does nothing unless the current object is still marked as under construction, so commands can
// call it first without checking. When it does act, the object is deleted, and any pointer to it
// taken earlier is stale.
void CQELDoc::CancelNewObject() {
    CQELObject* current = LiveOrNull(CurrentObject());
    if (!current || !current->IsUnderConstruction())
        return;
    // The selection has to let go of the object while it still exists; further down it is freed.
    SelectObject(nullptr, 1);
    // An abandoned shape was never the user's: it goes without the delete
    // confirmation and without an entry to bring it back.
    ForgetDeletedReferences(current);
    // The object leaves the page lists before it is deleted, so that none of these pages is left
    // pointing at freed memory. The walk starts at index 1.
    for (int i = 1; i < CQELScene::GetCount(); ++i)
        CQELScene::GetAt(i)->RemoveObject(current);
    // Without this, the ReleaseTemporaryGroup call that often follows would work on a deleted
    // group.
    if (m_temporaryGroup == current)
        m_temporaryGroup = nullptr;
    delete current;
    SetModifiedFlag(TRUE);
    Refresh();
}

// The unfinished shape goes first: if it is itself the temporary group, CancelNewObject clears
// m_temporaryGroup and the second call has no deleted object to deal with.
void CQELDoc::CancelNewObjectAndGroup() {
    CancelNewObject();
    ReleaseTemporaryGroup(TRUE);
}

// Leaves drawing altogether: an unfinished shape is dropped, no tool button stays pressed and the
// view goes back to selecting.
void CQELDoc::EndDrawing() {
    CancelNewObject();
    SetCurrentVertexIndex(0);
    if (m_frame)
        m_frame->SetToolButton(kNoToolButton);
    SetViewEditMode(kEditModeSelect);
    if (m_view && CurrentObject())
        m_view->UpdateAllViews(1, nullptr);
}

void CQELDoc::SelectDrawingTool(UINT command) {
    CancelNewObject();
    SetCurrentVertexIndex(0);
    // Any command other than the two named here means editing vertices, so a new drawing tool
    // needs no entry, whereas a new mode does.
    const int mode = command == kCmdPageLayoutMode   ? kEditModePageLayout
                     : command == kCmdObjectEditMode ? kEditModeObjects
                                                     : kEditModeVertices;
    if (m_frame)
        m_frame->SetToolButton(int(command));
    SetViewEditMode(mode);
    if (m_view && CurrentObject())
        m_view->UpdateAllViews(1, nullptr);
}

// ---- Shapes -------------------------------------------------------------------------

CQELObject* CQELDoc::CreateShapeObject(int type) {
    // Fetched before the new shape is selected, since selecting may change m_currentShading.
    // Rectangles and ellipses get their own attribute made from it; for the open shapes it is put
    // back further down.
    CQELAttribute* shading = m_currentShading;
    // New shapes continue the current object's stroke, unless it is one of
    // the kinds that draw no stroke of their own; otherwise they take the
    // settings' shape defaults, so that a new shape never goes unseen.
    COLORREF strokeColor = GetNewShapeStroke().color;
    int32_t strokeWidth = GetNewShapeStroke().width;
    // Read now because the SelectObject call below makes the new shape current, and the previous
    // object's stroke could then no longer be reached this way.
    if (CQELObject* current = LiveOrNull(CurrentObject()); current && current->GetGeometry()) {
        const CQELGeometry* geometry = current->GetGeometry();
        const int32_t kind = geometry->GetKind();
        // Both conditions must hold: a text with stroke width 0 is passed over in favour of the
        // defaults, while a text with a 2 wide stroke does hand its colour and width on.
        const bool unstroked =
            (kind == CQELGeometry::kKindText || kind == CQELGeometry::kKindImage ||
             kind == CQELGeometry::kKindGroup || kind == CQELGeometry::kKindTable ||
             kind == CQELGeometry::kKindMedia) &&
            geometry->GetStrokeWidth() == 0;
        if (!unstroked) {
            strokeColor = geometry->GetStrokeColor();
            strokeWidth = geometry->GetStrokeWidth();
        }
    }

    CQELGeometry* geometry = nullptr;
    // 15 makes a rectangle, 16 an ellipse and 19 a path. Any other value is rewritten to 17, a
    // polygon, so that BeginDrawing later receives the type that was really made.
    switch (type) {
    case 15:
        geometry = new CQELRect(0, 0);
        break;
    case 16:
        geometry = new CQELEllipse(0, 0);
        break;
    case 19:
        geometry = new CQELPath();
        break;
    default:
        type = 17;
        geometry = new CQELPolygon();
        break;
    }
    auto* object = new CQELObject();
    object->ShowOnlyInCurrentLayout();
    // This mark is what allows CancelNewObject to throw the shape away if drawing is abandoned.
    object->SetUnderConstruction(1);
    object->SetGeometry(geometry);
    const bool closedShape = type == 15 || type == 16;
    // The shape gets an attribute of its own instead of a pointer to the current one. No shading,
    // the attribute at index 0 and the open shapes all end with a null attribute.
    if (closedShape && shading && shading != CQELAttribute::GetAt(0))
        object->SetAttribute(new CQELAttribute(shading));
    else
        object->SetAttribute(nullptr);

    if (CQELScene* page = GetCurrentScene())
        page->AddObject(object);
    // The frame's object list takes the new shape before it is selected,
    // so that the list shows it as the selection while it is drawn.
    SetModifiedAndRefresh(TRUE);
    Refresh();
    if (m_view)
        m_view->EnsureObjectVisible(object);
    SelectObject(object, kSelectModeDrawing);
    if (m_view)
        m_view->BeginDrawing(type);

    if (!closedShape)
        m_currentShading = shading;
    if (type == 19) {
        const int vertex = geometry->SetSegmentMode(kSegmentModeCurve);
        if (vertex >= 0)
            SetCurrentVertexIndex(vertex);
    }
    geometry->SetStrokeColor(strokeColor);
    geometry->SetStrokeWidth(strokeWidth);
    m_hitHandlePart = kHitHandleNone;
    SetCurrentVertexIndex(0);
    return object;
}

// ---- Images ---------------------------------------------------------------------------

CQELObject* CQELDoc::CreateImageObject(CQELScene* page, CImage* image, CString& error, int marks,
                                       int count, const POINT* point) {
    // On failure the image still belongs to the caller, which has to delete it; both callers here
    // do. These early returns leave the error text untouched.
    if (!image || !image->IsRegistered() || !page)
        return nullptr;
    auto* object = new CQELObject();
    object->ShowOnlyInCurrentLayout();
    auto* sprite = new CQELSprite();
    sprite->SetStrokeWidth(0);
    object->SetGeometry(sprite);
    sprite->SetImage(image);
    // An animated GIF is shown as its own file; any other picture is
    // rendered for the page.
    if (!(image->GetFormatCode() == CImage::kFormatGIF && image->IsAnimated()))
        object->SetReRender(1);
    // A negative result means that the page did not take the object. The object is freed here, the
    // image is not.
    if (page->AddObject(object) < 0) {
        if (error.IsEmpty())
            error = kNoObject;
        delete object;
        return nullptr;
    }
    PlaceAtInsertPosition(object, count, point);
    // marks is a bit set: 1 flags the image as having only a temporary file, 2 as dropped or
    // pasted, 3 does both, and 0, as OpenImageFiles passes, does neither. AskSaveUnsavedImages
    // lists images by the second flag and then sorts them by the first.
    if (marks & 1)
        image->SetTemporaryFile(1);
    if (marks & 2)
        image->SetDroppedOrPasted(1);
    return object;
}

// A null result does not always come with a message: an empty path or a file that cannot be opened
// leaves the error empty, while a full image table or a failed load fills it. Callers have to look
// at both the result and the error.
CQELObject* CQELDoc::InsertImageFile(CQELScene* page, const char* path, CString& error, int marks,
                                     int count, const POINT* point) {
    if (!path || !*path)
        return nullptr;
    // A trial opening, closed again at once, which separates a file that cannot be read from one
    // that is readable but not a picture. Only the second case gets the "Cannot open" message.
    if (FILE* file = std::fopen(path, "rb"))
        std::fclose(file);
    else
        return nullptr;
    CString loadFailure;
    // Prepared in advance because KeepLoadedImage picks the message itself: this one if loading
    // fails, another if the image table is full.
    loadFailure.Format(kCannotOpenImage, static_cast<const char*>(NameOf(path)));
    auto* image = new CImage(FALSE);
    if (!KeepLoadedImage(
            image,
            [&](CImage& loading) {
                return loading.LoadFile(path, CImage::kFormatNone, FALSE) && loading.IsLoaded();
            },
            error, loadFailure))
        return nullptr;
    CQELObject* object = CreateImageObject(page, image, error, marks, count, point);
    // CreateImageObject leaves the image with its caller when it fails, and no object refers to
    // it, so it would otherwise keep its place in the image table.
    if (!object)
        delete image;
    return object;
}

CQELObject* CQELDoc::CreateImageObjectFromBitmap(CQELScene* page, HBITMAP bitmap, CString& error,
                                                 int marks, int count, const POINT* point) {
    if (!bitmap)
        return nullptr;
    // The CBitmap from FromHandle is a temporary MFC wrapper that does not own the handle, so it
    // must not be kept. The picture is taken in during construction, which is why the load step
    // below merely checks the outcome and the size.
    auto* image = new CImage(CBitmap::FromHandle(bitmap), FALSE);
    if (!KeepLoadedImage(
            image,
            [](CImage& made) {
                return made.IsLoaded() && made.GetWidth() > 0 && made.GetHeight() > 0;
            },
            error, kBitmapNotAnImage))
        return nullptr;
    CQELObject* object = CreateImageObject(page, image, error, marks, count, point);
    if (!object)
        delete image;
    return object;
}

CQELObject* CQELDoc::OpenImageFiles(CQELScene* page) {
    CancelNewObject();
    ReleaseTemporaryGroup(TRUE);
    SelectObject(nullptr, 0);

    FileDialogRequest request;
    request.open = TRUE;
    request.filter = kImageFilter;
    request.multiSelect = TRUE;
    request.flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    // The image folder setting (IMGPATH) holds the last image opened.
    CFolderGlobals& folders = FolderGlobals();
    request.initialFolder = FolderOf(folders.imagePath);
    request.fileName = folders.imageFileName;
    if (!ChooseImageFile(request))
        return nullptr;
    std::vector<CString> files;
    for (int i = 0; i < request.fileNames.GetSize(); ++i)
        files.push_back(request.fileNames.GetAt(i));
    // Covers a dialog that reports a single choice in fileName and leaves the list empty.
    if (files.empty() && !request.fileName.IsEmpty())
        files.push_back(request.fileName);

    CQELObject* last = nullptr;
    // Counts the images placed, not the files tried, so a failure leaves no gap: if the second of
    // three files fails, the other two land at steps 0 and 1, offsets 0 and 12.
    int placed = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        // The first chosen file sets the folder and name offered next time. This happens before
        // loading, so it is remembered even if the file turns out not to be a picture.
        if (i == 0) {
            char part[MAX_PATH];
            folders.imagePath = files[i];
            folders.imageFileName = GetFileNameExt(files[i], part);
            folders.imageExt = GetFileExt(files[i], part);
        }
        // Fresh for each file: KeepLoadedImage fills an empty error only, so a shared one would
        // repeat the first failure for every later file.
        CString error;
        CQELObject* object = InsertImageFile(page, files[i], error, 0, placed, nullptr);
        if (!error.IsEmpty()) {
            // While files remain, the user can stop the batch, and those already placed stay.
            // After the last file there is nothing left to continue, so the message has just an OK
            // button.
            if (i + 1 < files.size()) {
                if (AfxMessageBox(error + kContinueOpening, MB_OKCANCEL) == IDCANCEL)
                    break;
            } else {
                AfxMessageBox(error, MB_OK);
            }
        }
        if (object) {
            last = object;
            ++placed;
        }
    }
    // Selecting and marking as modified wait until the batch is done and apply to the last image
    // placed. If no file produced an object, the document is not marked as modified.
    if (last) {
        NotifyObjectChanged(last);
        SelectObject(last, kSelectModeAdded);
        SetModifiedFlag(TRUE);
        if (m_view)
            m_view->UpdateAllViews(0, nullptr);
    }
    return last;
}

// ---- Text from the view's drop handling --------------------------------------------

CQELObject* CQELDoc::PlaceTextObject(CQELScene* page, CQELText* text, CString& error, int count,
                                     const POINT* point) {
    if (!text) {
        if (error.IsEmpty())
            error = kNoTextObject;
        return nullptr;
    }
    // From SetGeometry on, the text is reached through the object, which is what callers get back.
    // With a null page the object is still made and positioned but belongs to no page, leaving it
    // to the caller.
    auto* object = new CQELObject();
    object->ShowOnlyInCurrentLayout();
    text->SetStrokeWidth(0);
    object->SetGeometry(text);
    text->RecalcBounds();
    if (page)
        page->AddObject(object);
    PlaceAtInsertPosition(object, count, point);
    return object;
}

CQELObject* CQELDoc::CreateRtfTextObject(CQELScene* page, const char* rtf, CString& error,
                                         int count, const POINT* point) {
    auto* text = new CQELText(CQELText::kKindRichText);
    text->SetText(rtf ? rtf : "");
    return PlaceTextObject(page, text, error, count, point);
}

CQELObject* CQELDoc::CreatePlainTextObject(CQELScene* page, const char* plain, CString& error,
                                           int count, const POINT* point) {
    // The converted string is a temporary that lives until this call returns, long enough for
    // SetText to take the text from it.
    return CreateRtfTextObject(page, PlainTextToRtf(plain), error, count, point);
}

// Code goes in as it is, without the RTF wrapping and escaping of the plain text route, so braces
// and backslashes stay single characters. A null pointer gives an empty text.
CQELObject* CQELDoc::CreateCodeTextObject(CQELScene* page, const char* code, CString& error,
                                          int count, const POINT* point) {
    auto* text = new CQELText(CQELText::kKindGenericCode);
    text->SetText(code ? code : "");
    return PlaceTextObject(page, text, error, count, point);
}

// ---- Text, code and title objects ------------------------------------------------------

CQELObject* CQELDoc::CreateTextObject(int kind, CQELScene* page) {
    CancelNewObject();
    ReleaseTemporaryGroup(TRUE);
    // A trial object that is on no page while the dialog is open. The dialog names the object to
    // keep through result, and that can be this one or another.
    auto* object = new CQELObject();
    object->ShowOnlyInCurrentLayout();
    auto* text = new CQELText(kind);
    object->SetGeometry(text);
    PlaceAtInsertPosition(object, 0, nullptr);

    CQELObject* result = nullptr;
    // Starts as a cancel, so a document without dialogs takes the same clean-up path as a user who
    // backs out.
    int answer = IDCANCEL;
    if (m_dialogs) {
        if (kind == CQELText::kKindTitle) {
            answer = m_dialogs->EditTitle(object, result);
        } else {
            RECT rect = text->GetBoundRect();
            if (kind == CQELText::kKindRichText || kind == CQELText::kKindGenericCode) {
                // The stored width replaces the text's own, which serves as the default, and is
                // centred on zero: 300 gives -150 to 150, and 301 gives -150 to 151.
                const int width = int(GetProfileInt(
                    "Settings",
                    kind == CQELText::kKindRichText ? "TextRtfDefWidth" : "TextCodeDefWidth",
                    rect.right - rect.left));
                rect.left = -(width / 2);
                rect.right = rect.left + width;
            }
            answer = m_dialogs->EditText(object, rect, FALSE, result);
        }
    }
    // After a cancel the trial object is freed, unless it has meanwhile been put on the page.
    // Deleting it then would leave the page with a dead pointer, so it is returned instead.
    if (answer != IDOK || !result) {
        if (page && page->FindObject(object) >= 1)
            return object;
        delete object;
        return nullptr;
    }
    // If the dialog handed back a different object, it may already have freed the trial one. The
    // registry is asked first, so that the delete below cannot happen twice.
    if (result != object && !IsLive(object))
        object = nullptr;
    if (object && result != object)
        delete object;
    // Placed again because result may be another object, which has not yet been given the insert
    // position.
    PlaceAtInsertPosition(result, 0, nullptr);
    if (page)
        page->AddObject(result);
    NotifyObjectChanged(result);
    SelectObject(result, kSelectModeAdded);
    SetModifiedFlag(TRUE);
    m_hitHandlePart = kHitHandleNone;
    SetCurrentVertexIndex(0);
    // Relies on the code kinds lying side by side in the enumeration, from kKindGenericCode to
    // kKindHTMLHeader. OnInsertTextCommand uses the same range, so a kind added between them
    // counts as code in both places.
    if (kind >= CQELText::kKindGenericCode && kind <= CQELText::kKindHTMLHeader) {
        if (m_flags & kFlagCodePlaceholderTip)
            ShowTipCodePlaceholder();
    } else if (m_flags & kFlagNewObjectTips) {
        ShowNewObjectTips();
    }
    if (m_view)
        m_view->UpdateAllViews(0, nullptr);
    return result;
}

void CQELDoc::OnImportHtml() {
    CancelNewObject();
    ReleaseTemporaryGroup(TRUE);
    auto* object = new CQELObject();
    object->ShowOnlyInCurrentLayout();
    auto* text = new CQELText(CQELText::kKindHTMLBody);
    object->SetGeometry(text);
    PlaceAtInsertPosition(object, 0, nullptr);
    CQELObject* result = nullptr;
    // Without dialogs the first test already decides, and EditText is not called. The object is on
    // no page yet, so deleting it undoes everything done for it here.
    if (!m_dialogs || m_dialogs->EditText(object, text->GetBoundRect(), TRUE, result) != IDOK) {
        delete object;
        return;
    }
    if (CQELScene* page = GetCurrentScene())
        page->AddObject(object);
    SetModifiedAndRefresh(FALSE);
    SelectObject(object, 1);
    m_hitHandlePart = kHitHandleNone;
    SetCurrentVertexIndex(0);
    if (m_flags & kFlagCodePlaceholderTip)
        ShowTipCodePlaceholder();
    if (m_view)
        m_view->UpdateAllViews(0, nullptr);
}

void CQELDoc::EditCurrentText() {
    CQELObject* current = LiveOrNull(CurrentObject());
    if (current && TextOf(current) && m_dialogs) {
        CQELObject* result = nullptr;
        // The dialog can return a different object from the one it was given, so it is result, not
        // current, that is selected afterwards.
        if (m_dialogs->EditText(current, current->GetGeometry()->GetBoundRect(), FALSE, result) ==
                IDOK &&
            result) {
            SelectObject(result, 1);
            SetModifiedAndRefresh(FALSE);
            if (m_view)
                m_view->UpdateAllViews(0, nullptr);
        }
    }
    // Reached on every path, including when no text was current or the dialog was cancelled, so
    // the view does not stay in another mode.
    SetViewEditMode(kEditModeSelect);
}

void CQELDoc::EditCurrentTitle() {
    CQELObject* current = LiveOrNull(CurrentObject());
    // With no title current the method ends here and leaves the view's edit mode alone, unlike
    // EditCurrentText.
    if (!current || TextKindOf(current) != CQELText::kKindTitle || !m_dialogs)
        return;
    CQELObject* result = nullptr;
    if (m_dialogs->EditTitle(current, result) == IDOK) {
        SetModifiedAndRefresh(FALSE);
        // FindObject gives less than 1 for an object the page does not hold; such a title is put
        // on the page after a successful edit.
        if (CQELScene* page = GetCurrentScene(); page && page->FindObject(current) < 1)
            page->AddObject(current);
        if (m_view)
            m_view->UpdateAllViews(0, nullptr);
    }
    SetViewEditMode(kEditModeSelect);
}

void CQELDoc::OnInsertTextCommand(UINT command) {
    CQELObject* current = LiveOrNull(CurrentObject());
    // Taken before any case runs, because CancelNewObject can delete the current object and its
    // kind could then no longer be read.
    const int currentKind = TextKindOf(current);
    auto reset = [this] {
        if (m_frame)
            m_frame->SetToolButton(kNoToolButton);
    };
    switch (command) {
    case kCmdInsertText:
    case kCmdInsertCode: {
        // With a text of the same family current, the command offers to edit
        // it instead of inserting another.
        const bool code = command == kCmdInsertCode;
        const bool sameFamily = code ? currentKind >= CQELText::kKindGenericCode &&
                                           currentKind <= CQELText::kKindHTMLHeader
                                     : currentKind == CQELText::kKindRichText;
        if (m_frame)
            m_frame->SetToolButton(int(command));
        // The question is put only when the current text is of the same family: with a rich text
        // selected, the code command goes straight on to a new object.
        if (sameFamily && AfxMessageBox(code ? kEditCodeQuestion : kEditTextQuestion,
                                        MB_YESNO | MB_ICONQUESTION) == IDYES) {
            EditCurrentText();
            return;
        }
        // A cancelled dialog usually makes CreateTextObject return null, and passing that on
        // clears the selection.
        SelectObject(CreateTextObject(code ? CQELText::kKindGenericCode : CQELText::kKindRichText,
                                      GetCurrentScene()),
                     0);
        reset();
        return;
    }
    case kCmdEnterHtml:
        if (m_frame)
            m_frame->SetToolButton(int(kCmdInsertCode));
        SelectObject(CreateTextObject(CQELText::kKindHTMLBody, GetCurrentScene()), 0);
        return;
    case kCmdInsertTitle:
        CancelNewObject();
        if (m_frame)
            m_frame->SetToolButton(int(command));
        ReleaseTemporaryGroup(TRUE);
        // The kind was read before the two clean-up calls above, and either may have deleted the
        // object since. Checking the registry again keeps a stale pointer from being offered for
        // editing.
        if (currentKind == CQELText::kKindTitle && IsLive(current) &&
            AfxMessageBox(kEditTitleQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES) {
            EditCurrentTitle();
            return;
        }
        SelectObject(CreateTextObject(CQELText::kKindTitle, GetCurrentScene()), kSelectModeDrawing);
        reset();
        return;
    case kCmdTextEditor:
        if (TextKindOf(current) == CQELText::kKindTitle)
            EditCurrentTitle();
        else
            EditCurrentText();
        return;
    default:
        return;
    }
}

// ---- Embedded files and media --------------------------------------------------------

CQELObject* CQELDoc::SelectedMediaObject() {
    // Looks one level into a table: if its current cell holds media, that cell is selected as a
    // side effect. This is needed because EditImportObject takes no argument and works on the
    // current object, which would otherwise still be the table.
    CQELObject* current = LiveOrNull(CurrentObject());
    if (KindOf(current) == CQELGeometry::kKindTable) {
        auto* table = static_cast<CQELTable*>(current->GetGeometry());
        CQELObject* cell = table->GetCellObjectAt(table->GetCurrentCell());
        if (KindOf(cell) == CQELGeometry::kKindMedia) {
            SelectObject(cell, 1);
            return cell;
        }
    }
    return KindOf(current) == CQELGeometry::kKindMedia ? current : nullptr;
}

void CQELDoc::EditImportObject() {
    CQELObject* current = LiveOrNull(CurrentObject());
    if (KindOf(current) != CQELGeometry::kKindMedia || !m_dialogs)
        return;
    // The dialog changes the geometry in place, so after OK a redraw of the object is all that is
    // left to do.
    if (m_dialogs->EditImport(current->GetGeometry()) == IDOK)
        InvalidateObject(current);
}

CQELObject* CQELDoc::CreateImportObject(CQELScene* page) {
    ReleaseTemporaryGroup(TRUE);
    // The dialog works on bare geometry before any object exists, so a cancel has just this one
    // allocation to free and leaves the page untouched.
    auto* geometry = new CQELImport();
    if (!m_dialogs || m_dialogs->EditImport(geometry) != IDOK) {
        delete geometry;
        return nullptr;
    }
    auto* object = new CQELObject();
    object->ShowOnlyInCurrentLayout();
    object->SetGeometry(geometry);
    PlaceAtInsertPosition(object, 0, nullptr);
    if (page)
        page->AddObject(object);
    SetModifiedFlag(TRUE);
    Refresh();
    if (m_view)
        m_view->EnsureObjectVisible(object);
    SelectObject(object, kSelectModeAdded);
    m_hitHandlePart = kHitHandleNone;
    return object;
}

void CQELDoc::OnEmbedCommand(BOOL editOnly) {
    if (m_frame)
        m_frame->SetToolButton(int(kCmdEmbedMedia));
    CQELObject* media = SelectedMediaObject();
    // With editOnly and no media selected nothing happens, and no object is made. Otherwise both
    // the answer No and the lack of selected media lead to a new object.
    if (editOnly) {
        if (media)
            EditImportObject();
    } else if (media && AfxMessageBox(kEditImportQuestion, MB_YESNO) == IDYES) {
        EditImportObject();
    } else {
        CreateImportObject(GetCurrentScene());
    }
    if (m_frame)
        m_frame->SetToolButton(kNoToolButton);
}

// ---- Pasted images before save and preview --------------------------------------------

int CQELDoc::AskSaveUnsavedImages(BOOL willSave, BOOL previewing) {
    struct Listed {
        CImage* image;
        int group; // 0 transparent BMP, 1 without a file, 2 file gone, 3 file exists
    };
    // Filled completely before anything is asked or saved, so the counts in the message and the
    // "(2 of 5)" in the dialog titles stay right while flags change along the way.
    std::vector<Listed> listed;
    UnsavedImageCounts counts;
    for (int i = CImage::GetCount() - 1; i >= 0; --i) {
        CImage* image = CImage::GetAt(i);
        // An image is left out unless it was dropped or pasted and an undeleted object still shows
        // it.
        if (!image || !image->IsDroppedOrPasted() || !IsImageUsed(image))
            continue;
        // Tested first, so a 32-bit BMP lands here whatever the state of its file. It is also the
        // one group that matters for a preview; the other images are passed over then.
        if (image->GetFormatCode() == CImage::kFormatBMP && image->GetBitCount() == 32) {
            ++counts.transparentBmp;
            listed.push_back({image, 0});
        } else if (previewing) {
            continue;
        } else if (image->IsTemporaryFile()) {
            ++counts.withoutFile;
            listed.push_back({image, 1});
        } else if (!FileExists(image->GetPath())) {
            ++counts.fileGone;
            listed.push_back({image, 2});
        } else {
            ++counts.fileExists;
            listed.push_back({image, 3});
        }
    }
    if (listed.empty())
        return 1;
    const int answer =
        AfxMessageBox(UnsavedImagesMessage(counts, willSave, previewing), MB_YESNOCANCEL);
    // Cancel stops a save by returning 0, but a preview still goes ahead with 1. The flags stay
    // set, so the same images come up again next time.
    if (answer == IDCANCEL)
        return previewing ? 1 : 0;
    // No is remembered: with the flag cleared, these images are not listed again at later saves or
    // previews.
    if (answer == IDNO) {
        for (const Listed& entry : listed)
            entry.image->SetDroppedOrPasted(0);
        return 1;
    }
    const int total = int(listed.size());
    for (int n = 0; n < total; ++n) {
        CImage* image = listed[size_t(n)].image;
        CString where;
        if (image->IsTemporaryFile() || !image->GetPath())
            where = "";
        else if (FileExists(image->GetPath()))
            where.Format(" from %s", image->GetPath());
        else
            where = " whose file no longer exists";
        CString position;
        position.Format("(%d of %d)", n + 1, total);
        FileDialogRequest request;
        request.open = FALSE;
        request.filter = kSaveImageFilter;
        request.title.Format("Please choose a file name and location for this pasted image %s%s",
                             static_cast<const char*>(position), static_cast<const char*>(where));
        request.flags = OFN_OVERWRITEPROMPT | OFN_NOREADONLYRETURN;
        request.initialFolder = FolderOf(FolderGlobals().imagePath);
        CString base = NameOf(image->GetPath());
        // Removes the last extension so that another format can be chosen: "shot.v2.bmp" becomes
        // "shot.v2". The dot must not come first, or a name such as ".bmp" would end up empty.
        if (const int dot = base.ReverseFind('.'); dot > 0)
            base = base.Left(dot);
        request.fileName = base;
        request.savePicture = DialogPictureOf(image);
        // Skipping one dialog moves on to the next image. The skipped one keeps its flags and is
        // asked about again later.
        if (!ChooseImageFile(request))
            continue;
        const CString chosen = request.fileName;
        FolderGlobals().imagePath = chosen;
        // Path and flag are noted before SaveAs, because the clean-up afterwards needs to know
        // where the image was before it was saved.
        const CString oldPath = image->GetPath() ? image->GetPath() : "";
        const bool withoutFile = image->IsTemporaryFile() != 0;
        // A GIF palette holds at most 256 colours, so images of 24 bits and more are reduced
        // first. This changes the image in the document itself, not a copy.
        if (CImage::GetFormatFromPath(chosen) == CImage::kFormatGIF && image->GetBitCount() >= 24)
            image->QuantizeColors(-1, -1, FALSE);
        ImageSaveOptions options;
        options.jpegQuality = 95;
        if (image->SaveAs(chosen, options)) {
            // The old file goes only if the image was flagged as temporary and the new file has
            // another path. If both were the same, this would delete the picture just saved.
            if (withoutFile && !oldPath.IsEmpty() && oldPath != chosen)
                DeleteOwnTemporaryFile(oldPath);
            // Cleared only after a successful save, so an image that could not be written stays
            // listed for the next time.
            image->SetTemporaryFile(0);
            image->SetDroppedOrPasted(0);
        } else {
            CString failure;
            failure.Format(kUnableToSave, static_cast<const char*>(chosen));
            AfxMessageBox(failure, MB_OK);
        }
    }
    // Also returned when single dialogs were cancelled or saves failed: of all the answers, only
    // Cancel to the first question, outside a preview, holds up the caller.
    return 1;
}
