// A page of the project: a named page with its ordered list of page objects
// (the last one on top), its settings (title and meta texts, refresh,
// transitions, link colours, background, background music, publishing
// flags), a master-page flag and its place in two global tables: the page
// table, which owns every page in creation (storage) order, and the page
// order, the order in which the user sees the pages. Storage index 0 holds
// the scratch page "<temp>", which is never listed or written and serves as
// the page clipboard; real pages are at 1 .. count - 1.
#pragma once

#include "model/core/ProjectFormat.h"
#include "model/core/QELMain.h"
#include "model/page/SceneQueryIndex.h"
#include "platform/base/CString.h"
#include "platform/base/Collections.h"
#include "platform/base/Color.h"
#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>
#include <unordered_set>
#include <vector>

class CArchive;
class CDC;
class CFontStyle;
class CImage;
class CPublishContext;
class CQELAction;
class CQELAnchor;
class CQELAttribute;
class CQELEvent;
class CQELGeometry;
class CQELObject;
class CQELScene;
class CQELSound;
class CQELText;
struct ProtectedPage;

// The frames of a page published as an HTML frameset. Nothing sets the
// frameset flag and the record is not stored, but a filled record is drawn
// and written.
struct SceneFrameset {
    static constexpr DWORD kIsFrameset = 0x1;
    static constexpr int32_t kDefaultBorderWidth = 5;
    static constexpr COLORREF kDefaultBorderColor = 0x777777;
    static constexpr DWORD kNewFrameFlags = 0x80808;
    static constexpr DWORD kFrameScrolling = 0x2;
    static constexpr DWORD kFrameNoResize = 0x4;

    DWORD framesetWord = 0;
    int32_t frameCount = 0;
    int32_t columnCount = 0;
    int32_t borderWidth = kDefaultBorderWidth;
    COLORREF borderColor = kDefaultBorderColor;
    CArray<int32_t, int32_t> frameNumbers;     // per frame
    CArray<int32_t, int32_t> rowsPerColumn;    // per column; frames run column by column
    CArray<int32_t, int32_t> marginWidths;     // per frame
    CArray<int32_t, int32_t> marginHeights;    // per frame
    CArray<double, double> columnWidths;       // per column, fraction of the target width
    CArray<double, double> frameHeights;       // per frame, fraction of the target height
    CArray<DWORD, DWORD> frameFlags;           // per frame
    CArray<CQELScene*, CQELScene*> framePages; // per frame; shared, may be null
};

class CQELScene : public CQELMain {
    // Run-time class "CQELScene", schema 0, created by the archive.
    DECLARE_SERIAL(CQELScene)

public:
    // Installs what the project reset (and the test reset) call for this
    // class; the model's initialisation calls it.
    static void InstallModelHooks();
    static constexpr int kTableSize = 1000;
    // Real pages besides the scratch page.
    static constexpr int kMaxPages = 998;
    static constexpr int kNameSize = 52;
    static constexpr int kMaxNameLength = 49;
    static constexpr int kExtensionSize = 12;
    static constexpr int kMaxExtensionLength = 11;
    static constexpr int kMaxNameNumber = 9999999;
    static constexpr const char* kScratchName = "<temp>";
    static constexpr const char* kFirstPageName = "index";
    static constexpr const char* kNameBase = "page";
    static constexpr const char* kDefaultHtmlExtension = ".html";
    static constexpr const char* kDefaultSvgExtension = ".svg";
    static constexpr const char* kDefaultRefreshURL = "www.";
    static constexpr const char* kTypeName = "Scene";
    // The type code, also the section word of the page section.
    static constexpr DWORD kTypeCode = kSectionPages;
    // Characters that a page name may not hold, and those that are stored
    // with a warning.
    static constexpr const char* kRefusedNameCharacters = "/\\|:*?\"<>";
    static constexpr const char* kWarnedNameCharacters = " ~!@'#$%^&{}[]()";
    // Page links: "page://" + four digits + ":" + the page name.
    static constexpr const char* kPageLinkPrefix = "page://";
    static constexpr int kMaxPageLinkNumber = 9999;

    // SetName and ValidatePageName results (0 or more: the clashing page).
    static constexpr int kNameSet = -1;
    static constexpr int kNameUnchanged = -2;
    static constexpr int kNameEmpty = -3;
    static constexpr int kNameRefused = -4;
    static constexpr int kNameSetWithWarning = -5;
    static constexpr int kNameTooLong = -6;

    // Object list.
    static constexpr int kInitialSlots = 50;
    static constexpr int kSlotGrowth = 20;
    static constexpr int kSpareSlotsBeforeShrink = 25;
    // ChangeObjectOrder codes.
    static constexpr int kOrderUp = 2;
    static constexpr int kOrderDown = -1;
    static constexpr int kOrderTop = 999999;
    static constexpr int kOrderBottom = -999999;
    // Nesting limit of the enclosing-group climbs.
    static constexpr int kMaxGroupClimb = 39;

    // Page flags.
    static constexpr DWORD kDefaultPageFlags = 0xC0010;
    static constexpr DWORD kPagePassword = 0x4;
    static constexpr DWORD kPageFixedBackground = 0x8;
    static constexpr DWORD kPageNoImageToolbar = 0x10;
    static constexpr DWORD kPageNoGenerator = 0x20;
    static constexpr DWORD kPageCentred = 0x40;
    static constexpr DWORD kPageNotInMobile = 0x200;
    static constexpr DWORD kPageNotInDesktop = 0x400;
    static constexpr DWORD kPageNotInSvg = 0x4000;
    static constexpr DWORD kPageNotInHtml = 0x8000;
    static constexpr DWORD kPageNotPublished = 0x10000;
    static constexpr DWORD kPageNoMobileBackgroundImage = 0x40000;
    static constexpr DWORD kPageMobileAbsoluteCentring = 0x80000;
    // Refresh word and write-state bits.
    static constexpr DWORD kRefreshRedirect = 0x4;
    static constexpr DWORD kWritePopupScript = 0x4;
    static constexpr DWORD kWriteMouseEffects = 0x8;
    // Link style flags.
    static constexpr DWORD kLinksNoUnderline = 0x1;
    static constexpr DWORD kHoverColorOn = 0x2;

    // Defaults of a new page.
    static constexpr int32_t kDefaultRefreshDelay = 10;
    static constexpr int32_t kResetRefreshDelay = 1000;
    static constexpr int32_t kDefaultFramesPerSecond = 30;
    static constexpr int32_t kResetFramesPerSecond = 15;
    static constexpr int32_t kDefaultAnimationA = 40;
    static constexpr int32_t kDefaultAnimationB = 1500;
    static constexpr int32_t kResetAnimationB = 6000;
    static constexpr COLORREF kDefaultGradientColor = 0xFFFFFF;
    static constexpr COLORREF kDefaultHoverColor = 0xFF;

    // Builds a page at the end of the page table: "<temp>", then "index",
    // then a unique "page"+N, and makes it current.
    CQELScene();
    // A new page at the end of the table filled from the source.
    CQELScene(const CQELScene& source);
    // A page outside both tables, named "<temp>" and taken for the scratch
    // page by what asks a page for its storage index: a working copy that
    // leaves the page clipboard (element 0) and the current page alone.
    struct Unlisted {};
    explicit CQELScene(Unlisted);
    CQELScene& operator=(const CQELScene&) = delete;
    // Leaves both tables, detaches every reference to the page and frees
    // what it owns.
    ~CQELScene() override;

    // ---- Page table -----------------------------------------------------

    // By storage index; null outside 0 .. count - 1.
    static CQELScene* GetAt(int index);
    static int GetCount();
    int GetStorageIndex() const { return m_storageIndex; }
    void SetStorageIndex(int index) { m_storageIndex = index; }
    int GetOrderPosition() const { return m_orderPosition; }
    void SetOrderPosition(int position) { m_orderPosition = position; }
    // Whether the order rebuilt after a load had to give the page another
    // position than the damaged or taken one its record held.
    bool WasOrderRepaired() const { return m_orderRepaired; }
    void SetOrderRepaired(bool repaired) { m_orderRepaired = repaired; }
    // The registry pattern's view of the page.
    int GetRegistryIndex() const { return m_storageIndex; }
    void SetRegistryIndex(int index) { m_storageIndex = index; }
    const char* GetName() const { return m_name; }
    // Moves another (newer) page to this page's storage index.
    int MoveInPageTable(CQELScene* page);
    // Back to the default content; makes the page current. Returns 1.
    int ResetContent();
    // The page becomes current and the view maps its page rectangle.
    void MakeCurrent();
    virtual const char* GetTypeName() const { return kTypeName; }
    virtual DWORD GetTypeCode() const { return kTypeCode; }

    // ---- Naming ---------------------------------------------------------

    // The result codes above; the name keeps at most 49 characters.
    int SetName(const char* name, int skipIndex);
    // A name that no earlier page in storage order has; returns the name.
    char* MakeUniqueName(const char* name);
    // SetName, and the title follows the name when it equalled it.
    int Rename(const char* name, int skipIndex);
    bool SyncTitleWithName(const CQELScene* source, bool force);

    // ---- Texts and settings ---------------------------------------------

    // Each frees the old text and keeps a copy; null clears.
    void SetRefreshURL(const char* text);
    void SetDescription(const char* text);
    void SetKeywords(const char* text);
    void SetCopyright(const char* text);
    void SetMetaName(const char* text);
    void SetMetaContent(const char* text);
    void SetPassword(const char* text);
    void SetMusicFile(const char* text);
    // Null keeps the old text.
    void SetPasswordFailLink(const char* text);
    // The title is the title anchor's text.
    void SetTitle(const char* text);
    const char* GetTitle() const;
    const char* GetRefreshURL() const { return m_refreshURL; }
    const char* GetDescription() const { return m_description; }
    const char* GetKeywords() const { return m_keywords; }
    const char* GetCopyright() const { return m_copyright; }
    const char* GetMetaName() const { return m_metaName; }
    const char* GetMetaContent() const { return m_metaContent; }
    const char* GetPassword() const { return m_password; }
    const char* GetPasswordFailLink() const { return m_passwordFailLink; }
    const char* GetMusicFile() const { return m_musicFile; }
    CQELAnchor* GetAnchor() const { return m_titleAnchor; }

    // The header code: a text of kind "HTML Header" in the geometry table.
    CQELText* CreateHeaderCode(const char* text);
    void AppendHeaderCode(const char* text);
    void SetHeaderCodeText(const char* text);
    const char* GetHeaderCodeText() const;
    CQELText* GetHeaderCode() const { return m_headerCode; }
    void SetHeaderCode(CQELText* text) { m_headerCode = text; }

    // The page editors' setters of the two file extensions: the text is cut
    // to its first 9 characters (in the caller's buffer too) and stored with
    // a leading "." when it has none. Both return 0.
    static constexpr int kMaxExtensionText = 9;
    int SetPageExtension(char* text);
    int SetSvgPageExtension(char* text);
    const char* GetHtmlExtension() const { return m_htmlExtension; }
    const char* GetSvgExtension() const { return m_svgExtension; }
    DWORD GetPageFlags() const { return m_pageFlags; }
    void SetPageFlags(DWORD flags) { m_pageFlags = flags; }
    DWORD GetRefreshWord() const { return m_refreshWord; }
    int32_t GetRefreshTargetKind() const { return m_refreshTargetKind; }
    CQELScene* GetRefreshTarget() const { return m_refreshTarget; }
    void SetRefreshTarget(CQELScene* page) { m_refreshTarget = page; }
    int32_t GetStoredRefreshTarget() const { return m_storedRefreshTarget; }
    int32_t GetRefreshDelay() const { return m_refreshDelay; }
    COLORREF GetHoverColor() const { return m_hoverColor; }
    DWORD GetLinkStyleFlags() const { return m_linkStyleFlags; }
    // The link colour as 0x00BBGGRR.
    COLORREF GetLinkColorValue() const {
        return RGB(m_linkColor[2], m_linkColor[1], m_linkColor[0]);
    }
    DWORD GetWriteState() const { return m_writeState; }
    void SetWriteState(DWORD state) { m_writeState = state; }
    BYTE IsMaster() const { return m_master; }
    void SetMaster(BYTE master) { m_master = master; }
    BYTE IsStyleOpen() const { return m_styleOpen; }
    void SetStyleOpen(BYTE open) { m_styleOpen = open; }
    CQELObject* GetScrollObject() const { return m_scrollObject; }
    void SetScrollObject(CQELObject* object) { m_scrollObject = object; }
    const RECT& GetPageRect() const { return m_pageRect; }
    const RECT& GetDrawRect() const { return m_drawRect; }
    int32_t GetFramesPerSecond() const { return m_framesPerSecond; }
    int32_t IsMusicOn() const { return m_musicOn; }
    int32_t GetMusicSetting(int which) const { return m_musicSettings[which]; }
    SceneFrameset& GetFrameset() { return m_frameset; }
    CFontStyle& GetCharacterStyle() { return *m_characterStyle; }
    const CString& GetPageText() const { return m_pageText; }

    // ---- Object list ----------------------------------------------------

    int GetUsedCount() const { return m_usedCount; }
    int GetSlotCount() const { return m_slotCount; }
    int GetCurrentObjectIndex() const { return m_currentObject; }
    // Appends once; a group's members and a table's cells follow. Returns
    // the used count.
    int AddObject(CQELObject* object);
    // Removes every occurrence; returns the used count.
    int RemoveObject(CQELObject* object);
    // Modes: 0 listed or inside a listed group or table; 1 listed itself;
    // 2 as 0, through the outermost group; 4 every member of its group.
    BOOL ContainsObject(CQELObject* object, int mode);
    // Inside a query scope, every object the page can hold (ContainsObject
    // in modes 0 and 2 is false for any other); null without an index, when
    // only asking tells.
    const PointerSet<const CQELObject*>* IndexedHeldObjects() const;
    // Null outside 1 .. used count - 1.
    CQELObject* GetObjectAt(int& position) const;
    int FindObjectIndex(const CQELObject* object, int& position) const;
    // -1 when absent.
    int FindObject(const CQELObject* object) const;
    int SetCurrentObject(const CQELObject* object);
    int ChangeObjectOrder(CQELObject* object, int code);
    // Slot 0 of a newly filled page: the default object.
    void SetSlot(int position, CQELObject* object);
    void SetUsedCount(int count) {
        m_usedCount = count;
        DropQueryIndex();
    }
    // Grows or shrinks the list to this many slots.
    void SetSlotCount(int count);

    // ---- Hit tests ------------------------------------------------------

    CQELObject* HitTest(POINT point, int cycle, int groupMode, CQELObject* skipped,
                        int updateCurrent, DWORD kindMask);
    CQELObject* FindObjectAt(POINT point, int cycle, int groupMode, CQELObject* skipped);
    // The link target under a point, looking into imported pages; the link
    // info gives the window code or the importing geometry.
    CQELAnchor* FindLinkTargetAt(POINT point, intptr_t& linkInfo);
    // Side 0 left, 1 top, 2 right, 3 bottom; null otherwise.
    CQELObject* FindOutermostObject(int side);

    // ---- Queries --------------------------------------------------------

    // While a scope is open on a page, its membership questions (the uses,
    // ContainsObject, IsGeometryScripted) answer from an index of its list,
    // built at the first question and dropped whenever the list changes.
    // Writers open one around the loops that ask about every object,
    // geometry and component of the project. Scopes nest; a null page is
    // allowed.
    class QueryIndexScope {
    public:
        explicit QueryIndexScope(CQELScene* page);
        ~QueryIndexScope();
        QueryIndexScope(const QueryIndexScope&) = delete;
        QueryIndexScope& operator=(const QueryIndexScope&) = delete;

    private:
        CQELScene* m_page;
    };
    // On by default; off, the questions walk the list even inside a scope
    // (tests compare both answers).
    static void EnableQueryIndex(bool enabled);

    // While a batch is open on a page, AddObject finds what the page lists
    // in a set kept beside the list instead of walking it, for the commands
    // that put many objects back at once. Batches nest; a null page is
    // allowed.
    class AddBatch {
    public:
        explicit AddBatch(CQELScene* page);
        ~AddBatch();
        AddBatch(const AddBatch&) = delete;
        AddBatch& operator=(const AddBatch&) = delete;

    private:
        void* m_previous = nullptr;
        void* m_own = nullptr;
    };

    BOOL UsesAttribute(const CQELAttribute* shading) const;
    BOOL UsesEvent(const CQELEvent* behaviour) const;
    BOOL UsesAction(const CQELAction* action) const;
    BOOL UsesSound(const CQELSound* sound) const;
    BOOL UsesGeometry(const CQELGeometry* geometry) const;
    CQELObject* FindObjectByGeometry(const CQELGeometry* geometry) const;
    // -1 counts every form control of the page.
    int CountFormControls(int formId) const;
    CQELObject* FindTableHolding(const CQELObject* object) const;
    // Clears the CSS-written mark of every object of the page.
    void ClearObjectMarks();
    // 2 with a behaviour or action, 1 dynamic or linked, else 0.
    int GetScriptLevel();
    BOOL IsObjectScripted(CQELObject* object, DWORD flags);
    BOOL IsGeometryScripted(const CQELGeometry* geometry, DWORD flags);
    // Every geometry IsGeometryScripted answers TRUE for, found in one walk
    // over the page's objects.
    void CollectScriptedGeometries(DWORD flags,
                                   std::unordered_set<const CQELGeometry*>& geometries);
    BOOL ContainsScriptText(const CQELObject* object) const;
    // Code text that the page writers place themselves (in the header, the
    // CSS, above or below everything ...), outside the body flow.
    static bool IsPlacedCode(const CQELGeometry* geometry);
    int CountPublishImages(DWORD exportFlags);

    // ---- Page writers (HTML, style, SVG) -----------------------------------

    // Code-object placements the page writers put at fixed places.
    enum CodePlacement : int {
        kPlaceInBody = 0,
        kPlaceInHeader = 1,
        kPlaceInCSS = 2,
        kPlaceAboveAll = 3,
        kPlaceBelowAll = 4,
        kPlaceAboveBody = 5,
        kPlaceBelowBody = 6,
        kPlaceDesktopCSS = 7,
        kPlaceMobileCSS = 8,
        kPlacePageCSS = 9,
        kPlaceDoctype = 12,
    };
    // The raw text of every code object of the page placed at `placement`,
    // in list order, into the page file (In CSS with split output wrapped in
    // its own style element); one line break after them. Whether any was
    // written.
    bool WriteCodeObjects(CPublishContext* context, int placement);
    // The style part of the page: the style block or the part-file links,
    // the link colours, the layout sections and the CSS code objects.
    void WriteStyles(CPublishContext* context);
    int GetContentExtent(RECT& rect);
    void GetContentExtentA(RECT& rect);
    void GetContentExtentB(RECT& rect);
    int GetLayoutContentLeft();

    // ---- HTML page writer: head elements, exclusion stub ------------------

    // Whether this run leaves the page out; unless `testOnly`, the stub page
    // that says so is written to the page file (SVG or HTML by the run).
    bool CheckPublishExclusion(CPublishContext* context, bool testOnly);
    // Head elements; each writes nothing without a page file.
    void WriteDocType(CPublishContext* context);
    void WriteHtmlTag(CPublishContext* context);
    void WritePreviewMark(CPublishContext* context);
    void WritePreviewExpires(CPublishContext* context);
    void WriteContentType(CPublishContext* context);
    void WriteCacheControl(CPublishContext* context);
    void WriteGenerator(CPublishContext* context);
    void WriteBase(CPublishContext* context);
    void WriteRefresh(CPublishContext* context);
    void WriteMetaTexts(CPublishContext* context);
    void WriteCopyright(CPublishContext* context);
    void WriteViewport(CPublishContext* context);
    void WritePageEnter(CPublishContext* context);
    void WritePageExit(CPublishContext* context);
    void WriteFrameset(CPublishContext* context);
    void WriteBodyTag(CPublishContext* context);
    void WriteCenteringOpen(CPublishContext* context);
    void WritePopupScript(CPublishContext* context);
    void SetTransitions(int32_t enter, int32_t exit) {
        m_enterTransition = enter;
        m_exitTransition = exit;
    }
    void SetRefresh(DWORD word, int32_t targetKind, int32_t delay) {
        m_refreshWord = word;
        m_refreshTargetKind = targetKind;
        m_refreshDelay = delay;
    }
    void SetMusic(int32_t on, int32_t loopCount) {
        m_musicOn = on;
        m_musicSettings[2] = loopCount;
    }
    // What the head asks of the document and the publisher: the base address
    // of the current publishing profile (null when there is no document or
    // its profile adds none) and the expansion of the size placeholders in
    // the viewport text. Unset, no base element is written and the viewport
    // text is written as it stands.
    struct PageHeadServices {
        const char* (*getBaseAddress)() = nullptr;
        void (*expandMediaPlaceholders)(const char* text, CString& out) = nullptr;
    };
    static void InstallPageHeadServices(const PageHeadServices& services);
    static const PageHeadServices& GetPageHeadServices();
    // ---- Page style writer ----------------------------------------------------

    // The inline style block, or with split output the links to the part
    // files; marks the style block open.
    void WriteStyleOpen(CPublishContext* context);
    // The @media wrapper of the section being written.
    void WriteMediaOpen(CPublishContext* context);
    void WriteMediaClose(CPublishContext* context);
    // Link colours, the body rule and the page's text and form CSS; 0
    // without an output file, else what the form CSS answered (1 without
    // form controls).
    int WriteLinkColorStyles(CPublishContext* context);
    // Content of the page that needs page CSS, over its objects: 1 text
    // written as text (counter, title, rich text), 2 generic code, 4 form
    // controls.
    static constexpr unsigned kContentText = 1;
    static constexpr unsigned kContentCode = 2;
    static constexpr unsigned kContentForm = 4;
    unsigned GetContentKinds() const;
    // The "#centered" rule of a centred page; sets the horizontal object
    // offset that the object rules of the section use.
    void WriteCenteredStyle(CPublishContext* context);
    // The style writer's object pass; WriteObjects unless a test stands in
    // for it (null restores WriteObjects).
    using StyleObjectPass = int (*)(CQELScene* page, CPublishContext* context);
    static void InstallStyleObjectPass(StyleObjectPass pass);

    // ---- Password pages -------------------------------------------------

    // The login page's script: the page, encrypted under the page password,
    // and the code that asks for the password and shows the page (an SVG
    // page in the SVG login page's own document). False without a page file.
    bool WriteLoginScript(CPublishContext* context, const ProtectedPage& page, bool svg);
    // The form the visitor types the password into.
    void WriteLoginForm(CPublishContext* context);
    // The whole login page into the context's page file: HTML with the
    // page's head, or an SVG document holding the form.
    void WriteHtmlLoginPage(CPublishContext* context, const ProtectedPage& page);
    void WriteSvgLoginPage(CPublishContext* context, const ProtectedPage& page);

    // ---- Background -----------------------------------------------------

    int SetBackgroundFromShading(const CQELAttribute* shading);
    int GetBackgroundAsShading(CQELAttribute* shading) const;
    void GetBackgroundColor(BYTE colour[3]) const;
    // Colour 0 as 0x00BBGGRR; 0 when the page holds no colour.
    COLORREF GetBackgroundColorValue() const {
        return m_gradientColors.GetSize() > 0 ? m_gradientColors[0] : 0;
    }
    BOOL IsRepeatX() const { return (m_tilingFlags & 0x4) && !(m_tilingFlags & 0x2); }
    BOOL IsRepeatY() const { return (m_tilingFlags & 0x2) && !(m_tilingFlags & 0x4); }
    BOOL IsNoRepeat() const { return (m_tilingFlags & 0x6) == 0x6; }
    CImage* GetBackgroundImage() const { return m_backgroundImage; }
    DWORD GetTilingFlags() const { return m_tilingFlags; }
    // The background's two colours and gradient points; null past the
    // entries the page holds.
    const COLORREF* GetGradientColor(int index) const {
        return index >= 0 && index < m_gradientColors.GetSize() ? &m_gradientColors[index]
                                                                : nullptr;
    }
    const POINT* GetGradientPoint(int index) const {
        return index >= 0 && index < m_gradientPoints.GetSize() ? &m_gradientPoints[index]
                                                                : nullptr;
    }
    void SetBackgroundImage(CImage* image) { m_backgroundImage = image; }
    int32_t GetBackgroundKind() const { return m_backgroundKind; }
    // A table writing a cell of its own colour puts the colour behind the
    // cell's object for the write and sets both back afterwards.
    void SetBackgroundColorValue(COLORREF colour) {
        if (m_gradientColors.GetSize() > 0)
            m_gradientColors[0] = colour;
    }
    void SetBackgroundKind(int32_t kind) { m_backgroundKind = kind; }

    // ---- Copying --------------------------------------------------------

    // Returns this page's storage index.
    int CopyContentFrom(const CQELScene& source, bool includeAll, bool copyMaster);
    int CopyFrom(const CQELScene& source, bool includeAll, bool copyMaster);
    void ResetFrameset();
    void CopyFramesetFrom(const CQELScene& source);

    // ---- Drawing and layout ---------------------------------------------

    // How deep a page may be nested inside its own drawing: a frame or an
    // embedded object that shows a page already being drawn is left empty,
    // as browsers refuse a frame that would show one of its own ancestors.
    static constexpr int kMaxDrawDepth = 1;

    // The page's background and objects, or its frames; 0 for the scratch
    // page (unless its switch is on) and for a page already being drawn.
    // Leaves this page current.
    int DrawPage(CDC* dc);
    int DrawBackground(CDC* dc, void* renderContext, float zoom);
    // The logical area DrawBackground covers with the page's colour before
    // anything else is drawn (whatever a raster held there before is then
    // gone); makes the page current, as drawing it does.
    RECT BackgroundColourArea();
    int DrawObjects(CDC* dc, void* renderContext, CQELObject* stopObject, CDC* secondDc);
    BOOL DrawOffscreen(CDC* target, const RECT& pageRect, const RECT& destination,
                       BOOL drawScratch);
    void SetPageRect(const RECT& rect);
    void ResetPageRect();
    void ResetClipRect();
    void SetClipRect(const RECT& rect);
    void PrepareLayoutA();
    void PrepareLayoutB();
    void PrepareLayoutForMode();
    int GetDrawDepth() const { return m_drawDepth; }

    // ---- Output ---------------------------------------------------------

    // The output kind bits for the run's export flags.
    int GetOutputType(int exportFlags);
    // "%s%s" of the name and the SVG extension for SVG kinds, else the HTML one.
    void GetFileName(int outputType, char* buffer) const;
    // The name and extension in one buffer that both calls share and the
    // next call overwrites.
    static const char* GetHTMLFileName(const CQELScene* page);
    static const char* GetSVGFileName(const CQELScene* page);
    int IsExcludedFromPublish(CPublishContext* context);
    int WriteExclusionPage(CPublishContext* context);
    int WriteHTMLPage(CPublishContext* context);
    int WriteObjects(CPublishContext* context);
    int WriteScripts(CPublishContext* context);
    // Writes the login page to `path`: the page the context's page buffer
    // holds (its pictures inside) encrypted under the page password, as an
    // HTML or, when the context's page kind is an SVG one, an SVG login page.
    // 0, with errno set, a log line and the page named in the run's summary,
    // when it could not; nothing is then left at `path`.
    int WritePasswordPage(CPublishContext* context, const char* path);
    int WriteSVGPage(CPublishContext* context);
    int WriteSVGContent(CPublishContext* context);
    int WriteSVGAnimationScript(CPublishContext* context);

    // ---- Project file ---------------------------------------------------

    // Writes one record for the target version; returns 0.
    int Write(CArchive& archive, int version);
    // Reads one record of a file of that version into this page; returns 0.
    int Read(CArchive& archive, int version);
    void SetStoredRefreshTarget(int32_t index) { m_storedRefreshTarget = index; }

private:
    // Keeps its answer with the query index while a scope is open.
    friend bool ListTakenShadingIndices(const CQELScene& page, std::vector<int>& indices);
    // Makes the page current when another page is.
    void MapIfNotCurrent();
    // The index while a query scope is open and the list has no empty or
    // stale entry; null otherwise.
    const SceneQueryIndex* QueryIndex() const;
    void DropQueryIndex() { m_queryIndex.Clear(); }
    // True when the listed object is the candidate or holds it as a member
    // or cell.
    static bool ListedObjectHolds(CQELObject* listed, CQELObject* candidate);
    // Each frame's page drawn off-screen into its cell of the target size.
    void DrawFrames(CDC* dc);

    CQELText* m_headerCode = nullptr; // in the geometry table, not owned
    CPtrArray m_objects;              // CQELObject*, slot 0 the default object
    int32_t m_slotCount = kInitialSlots;
    int32_t m_usedCount = 0;
    CPtrArray m_drawSort; // the view's sorted drawing
    int32_t m_queryScopes = 0;
    mutable SceneQueryIndex m_queryIndex;
    int32_t m_currentObject = 0;
    int32_t m_linkHitCursor = 0;
    int32_t m_storageIndex = 0;
    bool m_unlisted = false;
    char m_name[kNameSize] = {};
    char m_htmlExtension[kExtensionSize] = {};
    char m_svgExtension[kExtensionSize] = {};
    int32_t m_drawDepth = 0;
    SceneFrameset m_frameset;
    CQELObject* m_scrollObject = nullptr;
    DWORD m_pageFlags = kDefaultPageFlags;
    DWORD m_refreshWord = 0;
    int32_t m_refreshTargetKind = 0; // 0 as typed, 1 a page, 2.. a scheme put in front
    CQELScene* m_refreshTarget = nullptr;
    CQELAnchor* m_titleAnchor = nullptr; // owned
    int32_t m_storedRefreshTarget = 0;
    char* m_refreshURL = nullptr; // the heap texts are owned
    char* m_description = nullptr;
    char* m_keywords = nullptr;
    char* m_metaName = nullptr;
    char* m_metaContent = nullptr;
    char* m_copyright = nullptr;
    char* m_passwordFailLink = nullptr;
    char* m_password = nullptr;
    int32_t m_enterTransition = 0; // low byte transition + 1, above it the duration
    int32_t m_exitTransition = 0;
    int32_t m_refreshDelay = kDefaultRefreshDelay;
    BYTE m_linkColor[3] = {0xFF, 0, 0};       // blue, green, red
    BYTE m_visitedColor[3] = {0x80, 0, 0x80}; // blue, green, red
    BYTE m_activeColor[3] = {0, 0, 0xFF};     // blue, green, red
    COLORREF m_hoverColor = kDefaultHoverColor;
    DWORD m_linkStyleFlags = 0;
    RECT m_pageRect = {0, 0, 0, 0};
    RECT m_drawRect = {0, 0, 0, 0};
    RECT m_reservedRect = {0, 0, 100, 100};
    int32_t m_backgroundKind = 2; // a shading fill kind
    int32_t m_gradientCount = 2;
    CImage* m_backgroundImage = nullptr;
    CArray<COLORREF, COLORREF> m_gradientColors; // entry 0 is the background colour
    CArray<POINT, POINT> m_gradientPoints;
    int32_t m_backgroundSpare = 0;
    DWORD m_tilingFlags = 0;
    int32_t m_musicOn = 0;
    char* m_musicFile = nullptr;
    int32_t m_musicSettings[4] = {}; // start delay, -, repeat, -
    int32_t m_framesPerSecond = kDefaultFramesPerSecond;
    int32_t m_animationA = kDefaultAnimationA;
    int32_t m_animationB = kDefaultAnimationB;
    int32_t m_animationC = 0;
    BYTE m_styleOpen = 0;
    DWORD m_writeState = 0;
    BYTE m_master = 0;
    int32_t m_orderPosition = 0;
    bool m_orderRepaired = false;
    int32_t m_extraA = -1;
    int32_t m_extraB = 0;
    CString m_pageText;
    std::unique_ptr<CFontStyle> m_characterStyle;
    RECT m_layoutBlockA = {0, 0, 0, 0}; // content extent, desktop layouts
    RECT m_layoutBlockB = {0, 0, 0, 0}; // content extent, mobile layout
};

// ---- Page table functions -------------------------------------------------

// By order position; null outside 0 .. count - 1.
CQELScene* GetScene(int position);
CQELScene* GetNextScene(int position);
CQELScene* GetPrevScene(int position);
// A pseudo page seen from the page at order position `position`: -1 the
// first page, -2 the one before, -3 the one after, -4 the last (at least
// page 1); null for any other id.
CQELScene* ResolvePageTarget(int position, int pseudoId);
// The page of the current-page index, null outside the table.
CQELScene* GetCurrentScene();
int GetCurrentSceneIndex();
void SetCurrentSceneIndex(int index);
// From now on the calling thread has a current page of its own, starting at
// `index`: for threads that publish pages beside the main one.
void UseThreadCurrentScene(int index);
// The page of that order position, kept by the page-order table.
void SetSceneOrderEntry(int position, CQELScene* page);
int GetNextPageNumber();
// The page order dialog restarts the default names after deleting pages.
void SetNextPageNumber(int number);
// Storage order 1 .. count - 1, exact name.
CQELScene* FindSceneByName(const char* name);
// While one lives, the name checks of the pages being read (FindSceneByName,
// SetName and MakeUniqueName) find the names of the pages before them in an
// index instead of comparing with every page, with the same results. Pages
// may only be added meanwhile; FileFinishedPages files every page then in
// the table, whose names must not change afterwards. One at a time, on the
// loading thread; one made while another lives leaves the index to it.
class ScenesByNameWhileLoading {
public:
    ScenesByNameWhileLoading();
    ~ScenesByNameWhileLoading();
    ScenesByNameWhileLoading(const ScenesByNameWhileLoading&) = delete;
    ScenesByNameWhileLoading& operator=(const ScenesByNameWhileLoading&) = delete;
    void FileFinishedPages();

private:
    bool m_owner = false;
};
// The first page in storage order 0 .. count - 1, other than the pages at
// skipIndex and selfIndex, with exactly this name; -1 when none.
int FindOtherSceneNamed(const char* name, int skipIndex, int selfIndex);
// By storage index and name; negative indices are relative to the current
// page. May rewrite the index.
CQELScene* FindScene(int& index, const char* name);
// The page of a "page://NNNN:name" link; may rewrite the digits unless
// keepLink.
CQELScene* FindSceneByPageLink(char* link, bool keepLink);
BOOL IsPageHeaderCode(const CQELGeometry* geometry);
// Deletes every page, last first, and resets the counters.
void DeleteAllScenes();
// Asks before it replaces an existing master page.
void SetMasterScene(CQELScene* page);
// The object layout passes over the current page; nothing without one.
void PrepareCurrentSceneLayoutA();
void PrepareCurrentSceneLayoutB();

// One entry of the page-sorting editor, as ValidatePageName reads it.
struct PageNameEntry {
    CString name;
    bool removed = false;
};
int ValidatePageName(const char* oldName, const char* newName, const CArray<PageNameEntry>& entries,
                     int skipIndex);

// The switch that lets the scratch page be drawn; off by default.
BOOL GetDrawScratchPage();
void SetDrawScratchPage(BOOL on);

// The anchor-names option: pages are named after their anchors.
bool GetUseAnchorNames();
void SetUseAnchorNames(bool on);

// What the page model asks of the text and form classes, which build on it,
// beyond the geometry's own operations; each installs its part. Without them
// a page has no header code and writes no text or form styles.
struct SceneContentHooks {
    // A new text of kind "HTML Header" in the geometry table.
    CQELText* (*createHeaderCode)() = nullptr;
    // The geometry a text is (GetHeaderCode's answer in the geometry table).
    CQELGeometry* (*geometryOfText)(CQELText* text) = nullptr;
    // The whole text, null without one; appending takes the whole argument.
    const char* (*getText)(const CQELText* text) = nullptr;
    void (*appendText)(CQELText* text, const char* more) = nullptr;
    void (*setText)(CQELText* text, const char* replacement) = nullptr;
    void (*setPlacement)(CQELText* text, int placement) = nullptr;
    // Writes the text as it stands into the context's current file.
    int (*writeRawText)(CQELText* text, CPublishContext* context) = nullptr;
    // The page's default text classes (bit 1 text, bit 2 code) into the
    // context's output file.
    void (*writeDefaultTextCSS)(CPublishContext* context, unsigned which) = nullptr;
    // The form CSS of the page; what it answers is the style writer's result.
    int (*writeFormCSS)(CPublishContext* context) = nullptr;
};
void InstallSceneContentHooks(const SceneContentHooks& hooks);
const SceneContentHooks& GetSceneContentHooks();
