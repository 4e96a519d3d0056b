// The shape of a page object. A geometry is a box in object coordinates, a
// stroke, the settings of its published picture, an optional motion list,
// three item lists, a few texts and a kind code that tells which shape class
// it is. Several page objects may share one geometry. Every shape class
// derives from CQELGeometry and is used by the rest of the program only
// through the virtual operations below, most of which have a neutral answer
// here; the base class itself is the plain box of kind 1024, published as a
// picture of the rendered object. Every live geometry is listed in the
// geometry table; element 0 is a default plain geometry.
#pragma once

#include "model/core/ModelRecords.h"
#include "model/core/QELMain.h"
#include "model/core/Registry.h"
#include "platform/base/Collections.h"
#include "platform/base/Color.h"
#include "platform/base/Geometry.h"
#include "platform/base/OutOfLine.h"
#include "platform/base/ProcessLifetime.h"
#include "platform/base/WinTypes.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <type_traits>
#include <vector>

class CArchive;
class CDC;
class CGeometryHTMLArgs;
class CImage;
class CPublishContext;
class CPublishPath;
class CQELObject;
class CQELScene;
class CQELText;

// One control point of the motion list: the state that an object moving
// along this outline reaches at that point.
struct MotionCtrl {
    int32_t x = 0;
    int32_t y = 0;
    double scaleX = 1.0;
    double scaleY = 1.0;
    double rotation = 0.0; // radians
    int32_t frame = 0;     // animation frame at which the point is reached
    int32_t distance = 0;  // along the outline from its start
    DWORD strokeColor = 0;
    DWORD firstColor = 0; // the shading's two colours at this point
    DWORD secondColor = 0;
    int32_t strokeWidth = 0;
};

// A geometry's motion path entries, held out of line: only geometries that an
// animation follows have any, and an empty list holds no memory. Indices are
// checked as the array checks them, with or without entries held.
class CMotionList {
public:
    using Entries = CArray<MotionCtrl, MotionCtrl>;

    INT_PTR GetSize() const { return m_entries ? m_entries->GetSize() : 0; }
    bool IsEmpty() const { return GetSize() == 0; }
    MotionCtrl& operator[](INT_PTR index) { return Held()[index]; }
    const MotionCtrl& operator[](INT_PTR index) const { return Shown()[index]; }

    void RemoveAll() { m_entries.reset(); }
    void SetSize(INT_PTR size, INT_PTR growBy = -1) {
        if (size == 0 && !m_entries)
            return;
        Held().SetSize(size, growBy);
    }
    void Copy(const CMotionList& other) {
        if (&other == this)
            return;
        if (other.IsEmpty())
            m_entries.reset();
        else
            Held().Copy(*other.m_entries);
    }
    INT_PTR Add(MotionCtrl entry) { return Held().Add(entry); }
    void InsertAt(INT_PTR index, MotionCtrl entry) { Held().InsertAt(index, entry); }
    void RemoveAt(INT_PTR index) { Held().RemoveAt(index); }

    MotionCtrl* begin() { return m_entries ? m_entries->GetData() : nullptr; }
    MotionCtrl* end() { return begin() + GetSize(); }
    const MotionCtrl* begin() const { return m_entries ? m_entries->GetData() : nullptr; }
    const MotionCtrl* end() const { return begin() + GetSize(); }

private:
    Entries& Held() {
        if (!m_entries)
            m_entries = std::make_unique<Entries>();
        return *m_entries;
    }
    const Entries& Shown() const {
        static const Entries none;
        return m_entries ? *m_entries : none;
    }

    std::unique_ptr<Entries> m_entries;
};

// What the image export of a published geometry needs: filled by
// GetImageSaveOptions, completed by the export.
struct ImageExportOptions {
    int32_t bitsPerPixel = 24; // 8, 24 or 32
    int32_t mediaOption = 0;   // 1: the file name carries the page number
    int32_t formatBit27 = 0;   // bit 27 of the format word, passed through
    DWORD formatWord = 0;
    int32_t quality = 75; // JPEG quality 1..100
    int32_t result1 = 0;  // filled by the export
    int32_t result2 = 0;
};

class CQELGeometry : public CQELMain {
    // Run-time class "CQELGeometry", schema 0, created by the archive.
    DECLARE_SERIAL(CQELGeometry)

public:
    // Kind codes.
    static constexpr int32_t kKindPath = 2;
    static constexpr int32_t kKindText = 4;
    static constexpr int32_t kKindImage = 8;
    static constexpr int32_t kKindRect = 16;
    static constexpr int32_t kKindEllipse = 32;
    static constexpr int32_t kKindPolygon = 64;
    static constexpr int32_t kKindGroup = 128;
    static constexpr int32_t kKindTable = 256;
    static constexpr int32_t kKindOldText1 = 0x800; // read as text
    static constexpr int32_t kKindPlain = 1024;
    static constexpr int32_t kKindOldText2 = 0x1000; // read as text
    static constexpr int32_t kKindForm = 0x2000;
    static constexpr int32_t kKindNavigation = 0x4000;
    static constexpr int32_t kKindMedia = 0x20000;
    // A kind no class writes; the published-image count takes each geometry
    // of it once.
    static constexpr int32_t kKindOnceCounted = 0x10000;
    static constexpr const char* kPlainTypeName = "[no geometry]";

    static constexpr int kNameSize = 52;
    // Room that SetName and MakeNameUnique work in; SetName keeps 46.
    static constexpr int kMaxNameLength = 48;
    static constexpr int kMaxSetNameLength = 46;
    static constexpr int kRegistryGrowth = 50;
    static constexpr int kMotionGrowth = 5;
    // The name counter wraps to 0 after this value.
    static constexpr int kMaxNameCounter = 9999998;
    static constexpr int kMaxNameNumber = 9999999;

    // Stroke styles.
    static constexpr int32_t kStrokeNone = 0;
    static constexpr int32_t kStrokeSolid = 1;
    static constexpr int32_t kStrokeSystem = 10; // form controls

    // Format word bits.
    static constexpr DWORD kFormatCodeMask = 0xFFFF;
    static constexpr DWORD kFormatCodeJPEG = 4;
    static constexpr DWORD kFormatCodeBMP = 8;
    static constexpr DWORD kFormatCodeGIF = 16;
    static constexpr DWORD kFormatCodePNG = 2;
    static constexpr DWORD kFormatExportBit = 0x8000000;       // bit 27, passed to the export
    static constexpr DWORD kFormatMediaOptionOff = 0x10000000; // bit 28, at construction
    static constexpr DWORD kFormat32Bit = 0x20000000;          // bit 29
    static constexpr DWORD kFormatKeep = 0x40000000; // bit 30: an image control keeps its format
    static constexpr DWORD kFormat8Bit = 0x80000000; // bit 31

    static constexpr DWORD kEnhancementOn = 0x1;
    static constexpr DWORD kNeutralLevels = 0x7F7F7F7F;
    static constexpr DWORD kDefaultTransformFlags = 0x73E;
    static constexpr DWORD kTextTransformFlags = 0x716;
    static constexpr BYTE kDefaultStrokeGrey = 180;
    static constexpr RECT kDefaultBox = {-50, -50, 50, 50};

    // Handle style codes of the base's two handles.
    static constexpr int kHandleCodeTopLeft = 5;
    static constexpr int kHandleCodeBottomRight = 15;

    // Registers, named "geo%d" (counter + 1 first) made unique unless a
    // project is being loaded, with the defaults of a plain box.
    CQELGeometry();
    // Registers under the other's name made unique, kind 1024, then
    // CopyBaseValues; every shape's copy constructor starts with it.
    explicit CQELGeometry(const CQELGeometry* other);
    // Leaves the table and detaches every animation path, behaviour and
    // page object that used it.
    ~CQELGeometry() override;

    // Memory from the model's record pool (ModelRecords.h).
    static void* operator new(size_t bytes) { return ModelRecordPool().Allocate(bytes); }
    static void operator delete(void* record, size_t bytes) noexcept {
        ModelRecordPool().Free(record, bytes);
    }
    CQELGeometry(const CQELGeometry&) = delete;
    // For an owner that has just counted no page object using this shape
    // and deletes it next: the destructor then skips its walk over every
    // object, which would find none.
    void MarkUnusedByObjects() { m_unusedByObjects = true; }
    // For a private copy that its owner keeps beside the model, such as an
    // editor's copy to go back to: taken out of the geometry table, so that
    // nothing walking the table (saving above all) meets it, and deleting it
    // later leaves the table alone. No page object may use it.
    void LeaveTable();
    bool IsInTable() const { return !m_outOfTable; }
    CQELGeometry& operator=(const CQELGeometry&) = delete;

    // ---- Geometry table and names ---------------------------------------

    static CQELRegistry<CQELGeometry>& Registry() { return s_registry.Get(); }
    static CQELGeometry* GetAt(int index) { return Registry().GetAt(index); }
    static int GetCount() { return Registry().GetCount(); }
    static CQELGeometry* FindByName(const char* name) { return Registry().FindByName(name); }
    // Index of the first other geometry with that name, -1 when none.
    static int FindOtherByName(const char* name, const CQELGeometry* geometry);
    // Deletes every geometry, element 0 included; the next one is geo0.
    static void DeleteAll();
    // Installs what the project reset (and the test reset) call for this
    // class; the model's initialisation calls it.
    static void InstallModelHooks();
    static int GetNameCounter();
    // The name counter plus one, back to 0 past 9999998.
    static int BumpNameCounter();
    // The loading flag: set while the geometry list is read; suppresses
    // MakeNameUnique so that stored names survive.
    static bool IsLoading();
    static void SetLoading(bool loading);

    // 0, -1 for a text without letters or digits, or the index of the other
    // geometry that already has the name (the old name stays).
    int SetName(const char* name);
    // Gives the geometry a name no other geometry has, built from the text;
    // returns the name.
    const char* MakeNameUnique(const char* text);
    int GetRegistryIndex() const { return m_index; }
    void SetRegistryIndex(int index) { m_index = index; }
    const char* GetName() const { return m_name; }

    // ---- Kind ------------------------------------------------------------

    // Groups and tables: members drawn, walked and copied with their owner.
    bool IsContainer() const;
    // Groups: members move, lock, hide and release with their owner.
    bool IsGroup() const;
    // Calls `visit` with each member in order, empty slots as null. A visitor
    // that returns bool stops the walk with false; the walk then answers
    // false, else true.
    template <typename Visitor> bool ForEachMember(Visitor&& visit) const {
        int index = 0;
        for (;;) {
            CQELObject* member = GetNextMember(index);
            if (index < 0)
                return true;
            if constexpr (std::is_void_v<std::invoke_result_t<Visitor&, CQELObject*>>)
                visit(member);
            else if (!visit(member))
                return false;
        }
    }

    // Uses by animation paths, behaviours, page objects, page header code,
    // group, table and form members and form elements.
    int CountReferences() const;
    // 1 when the geometry is an image geometry with its enhancement on.
    static BOOL IsImageWithFlag(const CQELGeometry* geometry);

    // ---- Fields ---------------------------------------------------------

    int32_t GetKind() const { return m_kind; }
    void SetKind(int32_t kind) { m_kind = kind; }
    const RECT& GetBoundRect() const { return m_box; }
    BOOL IsOpen() const { return m_open != 0; }
    void SetOpen(BOOL open) { m_open = open ? 1 : 0; }
    double GetCenterX() const { return m_centerX; }
    double GetCenterY() const { return m_centerY; }
    // The stroke colour as 0x00BBGGRR (stored blue, green, red).
    COLORREF GetStrokeColor() const {
        return RGB(m_strokeColor[2], m_strokeColor[1], m_strokeColor[0]);
    }
    void SetStrokeColor(COLORREF colour) {
        m_strokeColor[0] = GetBValue(colour);
        m_strokeColor[1] = GetGValue(colour);
        m_strokeColor[2] = GetRValue(colour);
    }
    BYTE* GetStrokeColorBytes() { return m_strokeColor; }
    int32_t GetStrokeStyle() const { return m_strokeStyle; }
    void SetStrokeStyle(int32_t style) { m_strokeStyle = style; }
    // The widest stroke a geometry holds, in object units: ten times the
    // editor's widest setting. Every picture of a shape is a raster grown by
    // the whole stroke width on each side, so a stroke of thousands (which
    // only a damaged file holds) would make each one millions of pixels.
    static constexpr int32_t kMaxStrokeWidth = 256;
    int32_t GetStrokeWidth() const { return m_strokeWidth; }
    void SetStrokeWidth(int32_t width) { m_strokeWidth = std::min(width, kMaxStrokeWidth); }
    DWORD GetBrightnessLevels() const { return m_brightnessLevels; }
    void SetBrightnessLevels(DWORD levels) { m_brightnessLevels = levels; }
    DWORD GetContrastLevels() const { return m_contrastLevels; }
    void SetContrastLevels(DWORD levels) { m_contrastLevels = levels; }
    DWORD GetEnhancementFlags() const { return m_enhancementFlags; }
    void SetEnhancementFlags(DWORD flags) { m_enhancementFlags = flags; }
    DWORD GetFormatWord(bool mobile) const {
        return mobile ? m_formatWordMobile : m_formatWordMain;
    }
    void SetFormatWord(bool mobile, DWORD word) {
        (mobile ? m_formatWordMobile : m_formatWordMain) = word;
    }
    int32_t GetMainQuality() const { return m_mainQuality; }
    void SetMainQuality(int32_t quality) { m_mainQuality = quality; }
    int32_t GetMediaOption(bool mobile) const {
        return mobile ? m_mediaOptionMobile : m_mediaOptionMain;
    }
    void SetMediaOption(bool mobile, int32_t option) {
        (mobile ? m_mediaOptionMobile : m_mediaOptionMain) = option;
    }
    int32_t GetPublishedWidth() const { return m_publishedWidth; }
    int32_t GetPublishedHeight() const { return m_publishedHeight; }
    int32_t IsPublishedSizeGiven() const { return m_publishedSizeGiven; }
    DWORD GetTransformFlags() const { return m_transformFlags; }
    void SetTransformFlags(DWORD flags) { m_transformFlags = flags; }
    const CString& GetControlText() const { return Rare().controlText; }
    void SetControlText(const char* text) {
        if (m_rare || (text && *text))
            RareForWrite().controlText = text;
    }
    const CString& GetExtraImageAttributes() const { return Rare().extraImageAttributes; }
    void SetExtraImageAttributes(const char* text) {
        if (m_rare || (text && *text))
            RareForWrite().extraImageAttributes = text;
    }

    // ---- Bounds and handles (object coordinates unless named) -----------

    // Box = rect, width and height its signed extents; returns the height.
    int SetBoundRect(const RECT& rect);
    // Each coordinate times its factor, truncated; width and height absolute.
    void ScaleBox(double scaleX, double scaleY);
    RECT GetNormalBoundRect() const;
    RECT GetStrokeBoundRect() const;
    // Through the current matrix only.
    RECT GetPageBoundRect() const;
    // Through the current matrix and the view mapping.
    RECT GetDeviceBoundRect() const;
    RECT GetDeviceStrokeBoundRect() const;
    RECT GetDevicePlacedStrokeBoundRect() const;
    RECT GetPlacedStrokeBoundRect() const;
    RECT GetTransformedBoundRect() const;
    BOOL IsInsideDeviceRect(const RECT& rect) const;
    // 8 when the point lies strictly inside the device bounds, else -1.
    int HitTestInside(POINT point) const;

    // ---- Motion list ----------------------------------------------------

    // Switching on sizes the list to the outline's point count; switching
    // off frees it. Returns the switch.
    int InitMotionCtrls(int on);
    int IsMotionOn() const { return m_motionOn; }
    int GetMotionCount() const { return int(m_motion.GetSize()); }
    // Null when the list is off or n is out of range.
    MotionCtrl* GetMotionCtrl(int index);
    int GetMotionFrame(int index) const; // -1 in the same cases
    void CopyMotionList(const CQELGeometry& other);
    int AppendMotionCtrlCopy();
    BOOL InsertMotionCtrlCopy(int index);
    BOOL RemoveMotionCtrl(int index);
    // Makes frames increase strictly along the list around entry n.
    void OrderMotionFrames(int index);

    // ---- Copy -----------------------------------------------------------

    // Everything but the name, table index, kind and published size.
    void CopyBaseValues(const CQELGeometry& other);

    // ---- Publishing helpers ---------------------------------------------

    // All for the output media in force (mobile when ResolveTarget gives 2).
    int GetMediaImageOption() const;
    int GetImageQuality() const;
    // The rendering options of the output media in force, one field each;
    // the setters answer TRUE when the flags word changed.
    DWORD GetLayoutFlags() const;
    void SetLayoutFlags(DWORD word);
    BOOL SetLayoutFlagWord(DWORD formatCode);
    BOOL SetPng8(BOOL on);
    BOOL SetPng32(BOOL on);
    BOOL SetUseImageFormat(BOOL on);
    BOOL SetBlendEdges(BOOL on);
    BOOL IsPng8() const { return (GetLayoutFlags() & kFormat8Bit) != 0; }
    BOOL IsPng32() const { return (GetLayoutFlags() & kFormat32Bit) != 0; }
    BOOL UsesImageFormat() const { return (GetLayoutFlags() & kFormatKeep) != 0; }
    BOOL BlendsEdges() const { return (GetLayoutFlags() & kFormatExportBit) != 0; }
    // The desktop quality is the geometry's own; the mobile one is the
    // project's.
    void SetImageQuality(int quality);
    void SetMediaImageOption(int option);
    int GetRenderFormat(int* bitsPerPixel) const { return GetSourceImageFormat(bitsPerPixel); }
    // -1 for no image control; bits per pixel through the out argument.
    int GetSourceImageFormat(int* bitsPerPixel) const;
    int GetOutputImageFormat(int* bitsPerPixel) const;
    // ".jpg", ".bmp", ".gif" or ".png"; FALSE without a buffer or with one
    // of fewer than 5 characters.
    BOOL GetImageExtension(char* buffer, int size) const;
    void GetImageSaveOptions(ImageExportOptions* options) const;
    // The published picture's file name (kPathSize bytes); 0 without a buffer.
    int MakeImageFileName(const CQELObject* source, char* name) const;
    // Completes the record: file name, sub-folder, local path, address.
    BOOL MakeImagePaths(CPublishPath& record) const;
    // The same for a record whose file name is given: nothing of a geometry
    // is needed, so writers placing a file of their own need none.
    static BOOL MakeNamedFilePaths(CPublishPath& record);
    // Records the size of the published image element. A geometry shared by
    // pages written side by side is recorded by each; nothing in the run
    // reads it back, and each value is stored whole.
    void SetPublishedSize(int width, int height, int given) {
        std::atomic_ref<int32_t>(m_publishedWidth).store(width, std::memory_order_relaxed);
        std::atomic_ref<int32_t>(m_publishedHeight).store(height, std::memory_order_relaxed);
        std::atomic_ref<int32_t>(m_publishedSizeGiven).store(given, std::memory_order_relaxed);
    }

    // ---- Project file (base record and trailer) -------------------------

    // 0; the parts of versions 214 and 225 only when the version has them.
    int Write(CArchive& archive, int version);
    // 0, or 8 when the data block cannot be allocated.
    int Read(CArchive& archive, int version);
    int WriteTrailer(CArchive& archive, int version);
    int ReadTrailer(CArchive& archive, int version);

    // ---- Virtual operations ---------------------------------------------
    // Points are device points where the name says so, else object points;
    // "-1" and "0" answers are refusals that callers test.

    virtual const char* GetTypeName() const;
    // Box corners left-top, right-top, right-bottom, left-bottom with flags
    // 0, 1, 1, 1; returns the count (buffers hold GetOutlinePointCount).
    virtual int GetOutlinePoints(POINT* points, int* flags) const;
    virtual int GetDevicePoints(POINT* points) const;
    virtual BOOL IsGroupOpen() const { return FALSE; }
    virtual int IsStrokedShape() const { return 0; }
    // CopyBaseValues, then RecalcBounds.
    virtual void CopyFrom(const CQELGeometry& other);
    // Groups and tables keep an owner object; returns the previous one.
    virtual CQELObject* SetOwnerObject(CQELObject*) { return nullptr; }
    virtual int ReservedOwner(int) { return 0; }
    virtual CQELObject* GetOwnerObject() const { return nullptr; }
    virtual int GetHitOutline(POINT* points, int* flags) const {
        return GetOutlinePoints(points, flags);
    }
    // Device corners, a fifth closing point when closed; returns 4 or 5.
    virtual int GetDrawPoints(POINT* points, int* flags) const;
    // The box as a device rectangle with handle codes 5 and 15; returns 2,
    // or 0 when an out argument is missing.
    virtual int GetHandlePoints(RECT* rect, int* codes) const;
    virtual int GetOutlinePointCount() const { return 4; }
    virtual int GetHandleCount() const { return 2; }
    virtual int GetDrawPointCount() const { return m_open ? 4 : 5; }
    virtual int HitTestCell(POINT) { return -1; }
    // The handle within the tolerance of a device point, or -1 (kind -1).
    virtual int HitTestHandle(POINT& point, int tolerance, int* kind, int skip);
    virtual int IsNearVertex(POINT, int, int) { return 0; }
    virtual int AppendVertex(POINT) { return -1; }
    virtual int ReservedVertexA(int, int, int) { return -1; }
    virtual int ClosePath() { return -1; }
    virtual int SetNextSegmentMode(int) { return -1; }
    virtual int SetSegmentMode(int) { return -1; }
    virtual int GetSegmentMode() const { return -1; }
    virtual int InsertVertex(int, POINT) { return -1; }
    virtual int InsertCurveSegment(int, POINT, POINT, POINT) { return -1; }
    virtual int ReplicatePoints(int) { return 0; }
    virtual int ReservedVertexB(int, int) { return 0; }
    // Moves box corner n to the device point; returns n.
    virtual int MoveHandle(int handle, POINT point, int moveNeighbours);
    virtual POINT GetCornerPoint(int corner) const;
    virtual POINT GetHandlePoint(int handle, int* kind) const;
    virtual int DeleteVertex(int&) { return -1; }
    virtual int ReservedVertexC(int) { return -1; }
    virtual int ReservedVertexD(int) { return -1; }
    virtual int InsertMember(int&, CQELObject*) { return -1; }
    virtual int ReservedMemberA(int, int) { return -1; }
    virtual int RemoveMember(CQELObject*) { return -1; }
    // Live instances of the group class, the one shape whose members a
    // deleted object leaves through RemoveMember; while there are none,
    // the deletion need not look at every shape.
    static int CountGroupInstances() { return s_groupInstances; }
    // Releases members first .. end - 1 onto the pages (-1 for defaults).
    virtual int ReleaseMembers(CQELObject*, int, int) { return -1; }
    // Moves every member by the offset.
    virtual int TransformMembers(double, double) { return 0; }
    // A group places its owner's current block on the members' box and
    // re-expresses every member relative to it; returns the box's old centre.
    virtual POINT FitOwnerToMembers(int, int, RECT&) { return POINT{0, 0}; }
    // The object combines every member's transform into its own.
    virtual int ForEachMemberCall(CQELObject*) { return 0; }
    virtual int GetMemberCount() const { return 0; }
    // Member at the index, which advances; past the end the index becomes -1.
    virtual CQELObject* GetNextMember(int& index) const {
        index = -1;
        return nullptr;
    }
    virtual int ReservedMemberB(int) { return 0; }
    // Rebuilds box, width and height from the shape's own points.
    virtual void RecalcBounds();
    // Centres the box on the origin; returns the old centre.
    virtual POINT Recenter();
    // Turns stored member indices into objects after a load.
    virtual int ResolveMemberRefs() { return 0; }
    virtual const char* GetImageObjectName() const { return nullptr; }
    virtual int PurgeInvalidMembers(CQELGeometry*) { return 1; }
    virtual int ValidateCells(CQELGeometry*) { return 1; }
    virtual int CountObjectUses(const CQELObject*) const { return 0; }
    virtual int CountGeometryUses(const CQELGeometry*) const { return 0; }
    virtual int IsDegenerate() const { return 0; }
    // Lays the text out in the box; the base answers the box.
    virtual RECT LayoutText(CDC* dc, RECT& box, int mode);
    virtual RECT GetTextRect(const RECT& rect) const;
    virtual int IsSVGCode() const { return 0; }
    virtual int IsHTMLCode() const { return 0; }
    virtual void SetFontSize(int) {}
    virtual int GetFontSize() const { return 1; }
    virtual void SetPitchAndFamily(int) {}
    virtual int GetPitchAndFamily() const { return 0; }
    virtual int SetTextAlign(int) { return 0; }
    virtual int GetTextAlign() const { return 0; }
    virtual void SetUnderline(BOOL) {}
    virtual BOOL IsUnderline() const { return FALSE; }
    virtual void SetItalic(BOOL) {}
    virtual BOOL IsItalic() const { return FALSE; }
    virtual void SetStrikeOut(BOOL) {}
    virtual BOOL IsStrikeOut() const { return FALSE; }
    virtual void SetTextColor(COLORREF) {}
    // Stores the size and centres the box on the origin.
    virtual void SetSize(int width, int height);
    virtual BOOL IsImageControl() const { return FALSE; }
    virtual int CanResize() const { return 1; }
    virtual int CanRotate() const { return 1; }
    virtual int GetRenderMode() const { return 1; }
    virtual int CanSkew() const { return 1; }
    virtual int IsClickControl() const { return 1; }
    virtual RECT GetEntryRect(int, int) const { return RECT{0, 0, 0, 0}; }
    // The entry and item under a view point and their rectangle, under the
    // current transform; entry -1 and an empty rectangle where none is.
    virtual void HitTestEntry(RECT& rect, int, int, int& entry, int& item) const {
        rect = RECT{0, 0, 0, 0};
        entry = -1;
        item = 0;
    }
    // -1 before the first control point, 1 after the last, 0 between.
    virtual int InterpolateMotion(int, int&, MotionCtrl*) { return 1; }
    // Fills the motion positions and distances; returns the total length.
    virtual int GetPerimeterLength(MotionCtrl*) { return 0; }
    // Copies entry n: -1 for n < 0, 1 past the end, 0 otherwise.
    virtual int GetMotionPoint(int, MotionCtrl*) { return -1; }
    virtual int GetBorderWidth() const { return m_strokeWidth; }
    virtual int GetKindCode() const { return m_kind; }
    virtual int GetSubKind() const { return -1; }
    virtual void SetImage(CImage*, int) {}
    virtual const char* GetImagePath() const { return nullptr; }
    virtual CImage* GetImage() const { return nullptr; }
    // 1 outside the outline, 2 centred on it, other values inside.
    virtual int GetStrokePlacement() const { return 2; }
    virtual int GetWidth() const { return m_width; }
    virtual int GetHeight() const { return m_height; }
    virtual BOOL HasStroke() const { return FALSE; }

    // Item lists (labels, values, third texts, kept of equal length).
    virtual int GetLastItemIndex() const { return int(Items().texts.GetSize()) - 1; }
    virtual BOOL SetItem(int index, const char* label, const char* value, const char* text);
    virtual BOOL SetItemValue(int index, const char* text);
    virtual BOOL SetItemLabel(int index, const char* text);
    virtual BOOL SetItemText(int index, const char* text);
    virtual BOOL InsertItem(int index, const char* label, const char* value, const char* text);
    // The new index, or -1 when the lists differ in length.
    virtual int AddItem(const char* label, const char* value, const char* text);
    virtual int RemoveItem(int index);
    virtual BOOL GetItem(int index, CString& label, CString& value, CString& text) const;
    // Empty past the end.
    virtual CString GetItemValue(int index) const;
    virtual CString GetItemLabel(int index) const;
    virtual CString GetItemText(int index) const;
    virtual CString GetItemValueURL(int index) const;
    virtual CString GetItemLabelURL(int index) const;
    virtual CString GetItemValueEscaped(int index, BOOL escape) const;
    virtual CString GetItemLabelEscaped(int index, BOOL escape) const;
    virtual void CopyItems(const CQELGeometry& other);
    virtual BOOL ItemsDiffer(const CQELGeometry& other) const;
    virtual void RemoveAllItems();

    virtual POINT GetStartPoint() const;
    virtual POINT GetEndPoint() const;
    virtual int GetPathLength() const;
    virtual int GetLengthToVertex(int index) const;
    virtual int ReservedPath(int, int, int, int) { return 0; }
    virtual int GetTextHeight(int) const { return 1; }
    virtual COLORREF GetTextColor() const { return 0; }
    virtual CQELObject* GetFirstLockedMember() const { return nullptr; }
    virtual int VisitMembers(int) { return 0; }

    // ---- Operations of the content kinds --------------------------------
    // What page objects and pages ask of one kind only; the neutral answer
    // here is what every other kind gives.

    // Draws the kind's own content into the device box: a text (or, with
    // `measuring`, only measures it; `fixedSize` is a title's font size and
    // `secondDC` the title's mask), a table's grid and cells, a form
    // control's preview, a navigation bar. The base draws nothing.
    virtual int DrawContent(CQELObject*, CDC*, const RECT&, const RECT&, const SIZE*, CDC*, bool) {
        return 0;
    }
    // A title's font width and height that stretch it to the box, the box
    // becoming (0, 0, the size the text takes in that font); (0, 0) here.
    virtual SIZE MeasureScaledTitle(CDC*, RECT&) { return SIZE{0, 0}; }
    // Fills the path geometry with the outline of a title drawn at the
    // scale; false for every geometry that is no title.
    virtual bool ConvertOutlineToPath(CQELGeometry*, double, double) { return false; }
    // Fits a text's box to its text.
    virtual void FitToRect(CDC*, const RECT&) {}
    // A text's effects (0x1 bold, 0x2 italic, 0x4 underline, 0x8
    // line-through), font face and CSS alignment name ("left" ...).
    virtual DWORD GetEffects() const { return 0; }
    virtual const char* GetFontFace() const { return nullptr; }
    virtual const char* GetAlignName() const { return nullptr; }
    // The text object a geometry is, for the page's code texts.
    virtual CQELText* AsText() { return nullptr; }
    // A table's flags word (0x1000 width in percent, 0x2000 height in
    // percent) and its grid colour (0x00BBGGRR).
    virtual DWORD GetTableFlags() const { return 0; }
    virtual COLORREF GetGridColour() const { return 0; }
    // A form's type (1 control, 10 form element; -1 for other kinds) and
    // the form element it is or belongs to (0 for none).
    virtual int GetFormType() const { return -1; }
    virtual int GetFormId() const { return 0; }
    // A form control's border mode: 1 its box grows by its border width on
    // each side, 2 by half its stroke width; 0 none.
    virtual int GetFormBorderMode() const { return 0; }
    // The page an embedded object shows, or null.
    virtual CQELScene* GetTargetPage() const { return nullptr; }

    // Writers: non-zero on success, 0 stops the writer that called them.
    // The base HTML writer publishes the rendered object as a picture.
    virtual int WriteHTML(CPublishContext* context, const CGeometryHTMLArgs& args);
    virtual int WriteSVG(CPublishContext*, const CGeometryHTMLArgs&) { return 1; }
    virtual int ReservedPublish(int, int) { return 1; }
    virtual int WriteImageInitJS(FILE*, const char*, int, DWORD) { return 1; }
    // The initGeo line.
    virtual int WriteGeometryInitJS(FILE* file, int value, DWORD outputFlags);
    virtual int WriteGroupJS(FILE*, int) { return 1; }

    // The shape's own record after the kind code (and a form's subtype): the
    // base record alone for a plain geometry. The save flags reach the
    // embedded-media record only.
    virtual int WriteRecord(CArchive& archive, int version, DWORD saveFlags);
    virtual int ReadRecord(CArchive& archive, int version, DWORD saveFlags);

protected:
    char m_name[kNameSize] = {};
    int32_t m_index = 0;
    int32_t m_motionOn = 0;
    CMotionList m_motion;
    // The group class counts itself from its constructors to the end of its
    // destructor's body, while its RemoveMember is the one that runs.
    static inline int s_groupInstances = 0;
    int32_t m_kind = kKindPlain;
    bool m_unusedByObjects = false;
    bool m_outOfTable = false;
    RECT m_box = kDefaultBox;
    int32_t m_width = 100; // kept equal to the box's extents
    int32_t m_height = 100;
    double m_centerX = 0; // centre of the point set of point shapes
    double m_centerY = 0;
    int32_t m_open = 0; // non-zero: the closing side is neither drawn nor counted
    int32_t m_spareWord = 1;
    BYTE m_strokeColor[3] = {kDefaultStrokeGrey, kDefaultStrokeGrey,
                             kDefaultStrokeGrey}; // blue, green, red
    DWORD m_brightnessLevels = kNeutralLevels;    // red, green, blue, overall; 127 neutral
    DWORD m_contrastLevels = kNeutralLevels;
    DWORD m_enhancementFlags = 0;
    int32_t m_strokeStyle = kStrokeSolid;
    int32_t m_strokeWidth = 0;
    DWORD m_formatWordMain = 0;
    DWORD m_formatWordMobile = 0;
    int32_t m_mainQuality = 75;
    int32_t m_mediaOptionMain = 1;
    int32_t m_mediaOptionMobile = 1;
    int32_t m_publishedWidth = 0;
    int32_t m_publishedHeight = 0;
    int32_t m_publishedSizeGiven = 0;
    DWORD m_transformFlags = kDefaultTransformFlags;
    int32_t m_trailerWords[2] = {};
    // The item lists of list and form controls, of one length each; out of
    // line, as other geometries hold none. Absent lists read as empty.
    struct ItemLists {
        CStringArray labels;
        CStringArray values;
        CStringArray texts;
    };
    const ItemLists& Items() const { return m_itemLists.Get(); }
    ItemLists& ItemsForWrite() { return m_itemLists.ForWrite(); }
    // The three lists in their stored order; a load keeps them only when one
    // holds an item.
    void SerializeItems(CArchive& archive);
    OutOfLine<ItemLists> m_itemLists;
    // What few geometries hold, out of line: made at the first write of a
    // value, read as empty until then.
    struct RareFields {
        CString controlText;
        CString extraImageAttributes;
        std::vector<BYTE> data; // opaque block carried with the geometry
    };
    const RareFields& Rare() const { return m_rare.Get(); }
    RareFields& RareForWrite() { return m_rare.ForWrite(); }
    // A text read from a record, kept only where it holds something or the
    // geometry already holds values of this kind.
    void TakeReadText(CString RareFields::*field, CString&& text) {
        if (m_rare || !text.IsEmpty())
            RareForWrite().*field = std::move(text);
    }

private:
    static ProcessLifetime<CQELRegistry<CQELGeometry>> s_registry;

    OutOfLine<RareFields> m_rare;
};

// The kind queries for a geometry that may be missing.
inline bool IsContainer(const CQELGeometry* geometry) {
    return geometry && geometry->IsContainer();
}
inline bool IsGroup(const CQELGeometry* geometry) {
    return geometry && geometry->IsGroup();
}

// The table index as records store it: 0 for none, for element 0 and for a
// pointer that is not in the table.
int GetGeometryIndex(const CQELGeometry* geometry);
// From the last geometry down to index 1: those CountReferences finds unused.
int DeleteUnusedGeometries();
int CountUnusedGeometries();
// Gives a stroke of `limit` to every geometry from index 1 thinner than it;
// returns how many changed.
int FixThinGeometries(int limit);

// ---- Page script data of the geometries ----------------------------------------

// The image and initGeo lines of every geometry from index 1 up, leaving out
// code texts placed Above All, Below All or Below Body and, with a page,
// geometries the page's script does not use; 0 as soon as a writer answers
// 0, else 1.
int WriteGeometryInitList(FILE* file, const char* data, int value, DWORD outputFlags,
                          CQELScene* page);
