// A page object places one visual item on a page. It owns no shape: it
// points at shared components (a geometry, a shading, a sound, a behaviour
// and an animation path), knows the group or table geometry that encloses
// it, can follow another object's joint and name a trigger object, and
// carries the item's name, its link, its publishing and visibility flags and
// four transform blocks: output (refreshed before publishing), desktop,
// mobile and saved. Every live object is listed in the object table;
// element 0 is a default object that stands for "none".
#pragma once

#include "model/components/QELAttribute.h"
#include "model/core/ModelRecords.h"
#include "model/core/ProjectFormat.h"
#include "model/core/QELMain.h"
#include "model/core/Registry.h"
#include "model/core/TransformBlock.h"
#include "model/object/ObjectBlocks.h"
#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/base/OutOfLine.h"
#include "platform/base/ProcessLifetime.h"
#include "platform/base/WinTypes.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

class CArchive;
class CDC;
class CImage;
class CPublishContext;
class CPublishPath;
class CQELAction;
class CQELAttribute;
class CQELEvent;
class CQELGeometry;
class CQELScene;
class CQELSound;
class CQELText;
struct ImageExportOptions;
struct MotionCtrl;

// A pair of doubles: a document position, a view delta or two factors.
struct DoublePoint {
    double x = 0;
    double y = 0;
};

// What GetRenderScaleFactors gives: the transformed boxes of the geometry's
// box and stroke box, the edge factors and the rendered pixel sizes.
struct RenderScaleFactors {
    POINT origin = {0, 0};
    int width = 0;
    int height = 0;
    POINT strokeOrigin = {0, 0};
    int strokeWidth = 0;
    int strokeHeight = 0;
    double factorX = 1;
    double factorY = 1;
    int pixelWidth = 0;
    int pixelHeight = 0;
};

class CQELObject : public CQELMain {
    // Run-time class "CQELObject", schema 0, created by the archive.
    DECLARE_SERIAL(CQELObject)

public:
    // Class type word; the same value marks the object section in the file.
    static constexpr DWORD kTypeWord = kSectionObjects;
    static constexpr int kNameSize = 28;
    // SetName keeps 22 characters, generated names reach 23, and the record
    // writer cuts to 22.
    static constexpr int kMaxSetNameLength = 22;
    static constexpr int kMaxGeneratedNameLength = 23;
    // Work room of the unique-name and letter rules.
    static constexpr int kNameBaseLength = 24;
    static constexpr int kMaxSafeNameLength = 47;
    static constexpr int kRegistryGrowth = 50;
    static constexpr int kMaxNameNumber = 9999999;
    static constexpr const char* kTypeName = "QELObject";
    static constexpr const char* kDefaultLinkAddress = "www.";
    static constexpr const char* kDeletedSuffix = "_";
    // A layout block whose pox holds this has never been laid out.
    static constexpr double kUnsetPosition = kUnsetBlockPosition;
    // Smallest handle, in view units.
    static constexpr int kMinHandleSize = 6;
    // Both text scales 1.0 (two 8.8 words).
    static constexpr DWORD kDefaultTextScales = 0x1000100;
    static constexpr DWORD kDefaultReservedWordB = 7;
    // Every transform bit: the whole transform.
    static constexpr DWORD kAllTransformBits = 0xFFFFFFFF;

    // Link flags.
    static constexpr DWORD kLinkOn = 0x4;
    static constexpr DWORD kLinkOption8 = 0x8;
    static constexpr DWORD kLinkWriteTitle = 0x20;
    static constexpr DWORD kLinkNewWindow = 0x40;
    static constexpr DWORD kLinkPopup = 0x800;
    static constexpr DWORD kLinkOption1000 = 0x1000;
    // Link kinds (0..7); 6 is a local file.
    static constexpr int32_t kLinkKindFile = 6;

    // Placement flags.
    static constexpr DWORD kPlaceXPercent = 0x1;
    static constexpr DWORD kPlaceYPercent = 0x2;
    static constexpr DWORD kPlaceInFlow = 0x4;
    static constexpr DWORD kPlaceWidthPercent = 0x8;
    static constexpr DWORD kPlaceHeightPercent = 0x10;
    static constexpr DWORD kAlignCentre = 0x800;
    static constexpr DWORD kAlignRight = 0x1000;
    static constexpr DWORD kAlignMiddle = 0x4000;
    static constexpr DWORD kAlignBottom = 0x8000;

    // CSS layout flags: bits 0-2 the position, bits 3-5 the overflow.
    static constexpr DWORD kCssPositionMask = 0x7;
    static constexpr DWORD kCssPositionRelative = 1;
    static constexpr DWORD kCssOverflowMask = 0x38;
    static constexpr DWORD kCssOverflowHidden = 8;
    static constexpr DWORD kCssOverflowScroll = 16;
    static constexpr DWORD kCssOverflowAuto = 24;

    // Behaviour flags.
    static constexpr DWORD kStartsActive = 0x1;
    static constexpr DWORD kHiddenSummary = 0x4;
    static constexpr DWORD kHiddenWhileLoading = 0x8;
    static constexpr DWORD kHiddenAfterLoading = 0x10;
    static constexpr DWORD kMouseSummary = 0x20;
    static constexpr DWORD kHiddenOnMouseOver = 0x40;
    static constexpr DWORD kHiddenOnMouseLeave = 0x80;
    static constexpr DWORD kTriggerOnPage = 0x100;
    static constexpr DWORD kIsTrigger = 0x800;
    // The mouse effect of a trigger object on its referenced (display)
    // object: shown or hidden while the pointer is over it or a button is
    // pressed on it, the trigger object swapped the other way too, once
    // only, only while the trigger object is visible.
    static constexpr DWORD kEffectOverShow = 0x200;
    static constexpr DWORD kEffectOverHide = 0x400;
    static constexpr DWORD kEffectPressShow = 0x2000;
    static constexpr DWORD kEffectPressHide = 0x4000;
    static constexpr DWORD kEffectSwapTrigger = 0x8000;
    static constexpr DWORD kEffectOneTime = 0x10000;
    static constexpr DWORD kEffectOnlyVisible = 0x20000;
    // The trigger settings that a copy without its trigger loses.
    static constexpr DWORD kTriggerSettings = 0x3FF00;
    // Flags that put an object into the page script.
    static constexpr DWORD kScriptedFlags = 0x8D8;

    // Output flags: the page-kind bits of the run's output flags exclude the
    // object from pages of those kinds.
    static constexpr DWORD kExcludedFromPageType = 0xC000BF;
    static constexpr DWORD kHiddenDesktop = 0x8000000;     // bit 27
    static constexpr DWORD kHiddenMobile = 0x10000000;     // bit 28
    static constexpr DWORD kLayoutSyncClears = 0x78000000; // bits 27-30

    // Image-naming flags; the low byte is the page-copy option.
    static constexpr DWORD kImageNameWithoutPage = 0x100;
    static constexpr DWORD kImageNameWithoutObject = 0x200;
    static constexpr DWORD kPageCopyOptionMask = 0xFF;
    static constexpr int kPageCopyDeep = 0;
    static constexpr int kPageCopyShared = 1;
    static constexpr int kPageCopySame = 2;

    // CSS unit codes.
    static constexpr int32_t kUnitPixels = 3;
    static constexpr int32_t kUnitPercent = 4;

    // Registers (growth 50), named "obj%d" from the name counter made
    // unique, with the defaults of a new object.
    CQELObject();
    // An object about to be filled from its record in a project file: it is
    // named and registered as above, and what every record of the newer
    // versions sets (the link, the transform blocks) is left to the record.
    struct FromRecord {};
    explicit CQELObject(FromRecord);
    // The group object: makes a new group geometry (a copy of the source
    // group, owned by this object, or empty) and hands it back.
    CQELObject(CQELGeometry** group, const CQELGeometry* source);
    // A deep copy: geometry by kind and every component copied.
    CQELObject(const CQELObject& source);
    CQELObject& operator=(const CQELObject&) = delete;
    // Takes the object out of every page, group, table, animation path and
    // behaviour, then deletes the components only it used.
    ~CQELObject() override;

    // Memory from the model's record pool (ModelRecords.h).
    static void* operator new(size_t bytes) { return ModelRecordPool().Allocate(bytes); }
    static void operator delete(void* record, size_t bytes) noexcept {
        ModelRecordPool().Free(record, bytes);
    }
    virtual const char* GetTypeName() const { return kTypeName; }

    // ---- Object table ---------------------------------------------------

    static CQELRegistry<CQELObject>& Registry() { return s_registry.Get(); }
    // Installs what the project reset (and the test reset) call for this
    // class; the model's initialisation calls it.
    static void InstallModelHooks();
    static CQELObject* GetAt(int index) { return Registry().GetAt(index); }
    static CQELObject* FindByName(const char* name) { return Registry().FindByName(name); }
    static int GetCount() { return Registry().GetCount(); }
    int GetRegistryIndex() const { return m_index; }
    void SetRegistryIndex(int index) { m_index = index; }
    const char* GetName() const { return m_name; }
    static int GetNameCounter();
    static int GetConstructionCounter();
    // The places that use the object: pages, and with the flag the deleted
    // mark and the undo history.
    int CountUses(bool includeHistory) const;
    // CountUses asking only the pages at `pages` (page positions) whether
    // they hold the object: the others are known not to.
    int CountUses(bool includeHistory, const std::vector<int>& pages) const;

    // ---- Names ----------------------------------------------------------

    // -1 for a text without letters, the index of the object that already
    // has the name (compared without regard to case; the default element's
    // name gives 0 and the name stays), or 0 once the name is stored.
    int SetName(const char* text);
    // The default element's name, stored as given: brackets and blanks mark
    // it as no page object's name, so it can never clash with one.
    void SetDefaultElementName(const char* text) {
        size_t length = 0;
        for (; text && text[length] && length + 1 < sizeof m_name; ++length)
            m_name[length] = text[length];
        m_name[length] = '\0';
    }
    // Gives the object the first free name from the base; returns its name.
    char* MakeUniqueName(const char* base);
    // Appends letters, then digits, while the name clashes; false when even
    // the last one clashes ("9" is then left appended).
    bool MakeUniqueWithLetter(char* name) const;
    bool MakeDeletedName();
    bool RestoreDeletedName();

    // ---- Components and groups ------------------------------------------

    CQELGeometry* GetGeometry() const { return m_geometry; }
    // Null clears; a table that already holds the object stays as it is.
    void SetGeometry(CQELGeometry* geometry);
    CQELAttribute* GetAttribute() const { return CQELAttribute::StandInFor(m_shading); }
    void SetAttribute(CQELAttribute* shading) { m_shading = shading; }
    CQELSound* GetSound() const { return m_sound; }
    void SetSound(CQELSound* sound) { m_sound = sound; }
    CQELEvent* GetEvent() const { return m_behaviour; }
    void SetEvent(CQELEvent* behaviour) { m_behaviour = behaviour; }
    CQELAction* GetAction() const { return m_action; }
    void SetAction(CQELAction* action) { m_action = action; }
    CQELGeometry* GetEnclosingGroup() const { return m_enclosingGroup; }
    void SetEnclosingGroup(CQELGeometry* group) { m_enclosingGroup = group; }
    CQELObject* GetAttachedTo() const { return m_attachedTo; }
    CQELObject* GetFollower() const { return m_follower; }
    CQELObject* GetReferencedObject() const { return m_trigger; }
    // While one stands, the group walks below only read what they answer
    // from, so that threads writing pages side by side may ask them; the
    // project stands still meanwhile.
    class SettledGroupCaches {
    public:
        SettledGroupCaches();
        ~SettledGroupCaches();
        SettledGroupCaches(const SettledGroupCaches&) = delete;
        SettledGroupCaches& operator=(const SettledGroupCaches&) = delete;
    };
    // The outermost object whose group or table holds this one; never loops.
    CQELObject* GetTopGroupObject();
    // Lets every enclosing group recompute its box.
    void UpdateParentGroups();
    // While a batch is open, moved members leave their groups' boxes to be
    // recomputed once, when the outermost batch closes, instead of after
    // every move: commands that move many members of one group open one.
    class ParentGroupUpdateBatch {
    public:
        ParentGroupUpdateBatch();
        ~ParentGroupUpdateBatch();
        ParentGroupUpdateBatch(const ParentGroupUpdateBatch&) = delete;
        ParentGroupUpdateBatch& operator=(const ParentGroupUpdateBatch&) = delete;
    };
    // Takes the source's component pointers, then its settings.
    void ShareComponents(const CQELObject* source, bool keepTrigger);
    void CopySettings(const CQELObject* source, bool keepTrigger);
    void CopyGroupRelations(const CQELObject* source);
    // One new member per member of the source group, sharing its components,
    // inserted through the geometry's member insert at `position`.
    int PasteGroupMembers(const CQELObject* sourceGroupObject, int position);

    // ---- Links ----------------------------------------------------------

    // Null leaves the field null.
    void SetLink(const char* address);
    void SetLinkTitle(const char* title);
    void SetLinkAttributes(const char* attributes);
    void SetAccessKey(const char* key) {
        if (m_rare || (key && *key))
            RareForWrite().accessKey = key;
    }
    const char* GetLink() const { return m_linkAddress; }
    const char* GetLinkTitle() const { return m_linkTitle; }
    const char* GetLinkAttributes() const { return m_linkAttributes; }
    const CString& GetAccessKey() const { return Rare().accessKey; }
    bool HasLinkAttributes() const { return m_linkAttributes && m_linkAttributes[0]; }
    bool HasAccessKey() const { return !Rare().accessKey.IsEmpty(); }
    int32_t GetLinkKind() const { return m_linkKind; }
    void SetLinkKind(int32_t kind) { m_linkKind = kind; }
    bool IsLinkKind(int32_t kind) const { return m_linkKind == kind; }
    CQELScene* GetLinkPage() const { return m_linkPage; }
    void SetLinkPage(CQELScene* page) { m_linkPage = page; }
    DWORD GetLinkFlags() const { return m_linkFlags; }
    void SetLinkFlags(DWORD flags) { m_linkFlags = flags; }
    void ClearLinkFlags(DWORD bits) { m_linkFlags &= ~bits; }
    bool IsLinkTitleOn() const { return (m_linkFlags & kLinkWriteTitle) != 0; }
    bool IsLinkNewWindow() const { return (m_linkFlags & kLinkNewWindow) != 0; }
    bool IsLinkPopup() const { return (m_linkFlags & kLinkPopup) != 0; }
    // The old trigger loses its mark unless named elsewhere; the new one is
    // marked as a trigger.
    void SetReferencedObject(CQELObject* trigger);
    void UpdateTriggerFlags();
    // The recomputed behaviour flags, without storing or marking.
    DWORD GetEffectiveFlags() const;
    // The geometry named by the link attributes' "target", 1 for "_parent"
    // without such a geometry, else null.
    CQELGeometry* FindTargetGeometry() const;
    // The window code of the link target, as the link writers read it.
    int GetTargetWindow() const;

    // ---- Flags ----------------------------------------------------------

    int32_t GetInitialValue() const { return m_initialValue; }
    void SetInitialValue(int32_t value) { m_initialValue = value; }
    DWORD GetBehaviourFlags() const { return m_behaviourFlags; }
    void SetBehaviourFlags(DWORD flags) { m_behaviourFlags = flags; }
    DWORD GetPlacementFlags() const { return m_placementFlags; }
    void SetPlacementFlags(DWORD flags) { m_placementFlags = flags; }
    bool HasPlacementFlags(DWORD bits) const { return (m_placementFlags & bits) != 0; }
    bool HasNoHorizontalAlign() const {
        return (m_placementFlags & (kAlignCentre | kAlignRight)) == 0;
    }
    bool HasNoVerticalAlign() const {
        return (m_placementFlags & (kAlignMiddle | kAlignBottom)) == 0;
    }
    // Bit 0x8, or a table geometry that sizes itself in percent.
    bool IsRelativeWidth() const;
    bool IsRelativeHeight() const;
    DWORD GetCssLayoutFlags() const { return m_cssLayoutFlags; }
    void SetCssLayoutFlags(DWORD flags) { m_cssLayoutFlags = flags; }
    bool IsRelativePosition() const {
        return (m_cssLayoutFlags & kCssPositionMask) == kCssPositionRelative;
    }
    bool IsOverflowHidden() const {
        return (m_cssLayoutFlags & kCssOverflowMask) == kCssOverflowHidden;
    }
    bool IsOverflowScroll() const {
        return (m_cssLayoutFlags & kCssOverflowMask) == kCssOverflowScroll;
    }
    bool IsOverflowAuto() const {
        return (m_cssLayoutFlags & kCssOverflowMask) == kCssOverflowAuto;
    }
    DWORD GetOutputFlags() const { return m_outputFlags; }
    void SetOutputFlags(DWORD flags) { m_outputFlags = flags; }
    bool HasOutputFlags(DWORD bits) const { return (m_outputFlags & bits) != 0; }
    DWORD GetImageNamingFlags() const { return m_imageNamingFlags; }
    void SetImageNamingFlags(DWORD flags) { m_imageNamingFlags = flags; }
    int GetPageCopyOption() const { return int(m_imageNamingFlags & kPageCopyOptionMask); }
    void ResetReservedWordB() { m_reservedWordB = kDefaultReservedWordB; }
    DWORD GetTextScaleWord() const { return m_textScales; }
    void SetTextScaleWord(DWORD word) { m_textScales = word; }
    DWORD GetReservedWordB() const { return m_reservedWordB; }
    void SetReservedWordB(DWORD word) { m_reservedWordB = word; }
    // The five frame settings after the text scales: preview frame, frames
    // per pass, path position, repeats and total frames.
    static constexpr int kFrameSettingCount = 5;
    int32_t GetFrameSetting(int which) const {
        const int32_t* settings[] = {&m_previewFrame, &m_framesPerPass, &m_pathPosition, &m_repeats,
                                     &m_totalFrames};
        return *settings[which];
    }
    void SetFrameSetting(int which, int32_t value) {
        int32_t* settings[] = {&m_previewFrame, &m_framesPerPass, &m_pathPosition, &m_repeats,
                               &m_totalFrames};
        *settings[which] = value;
    }
    void OrTextScaleBits(DWORD bits) { m_textScales |= bits; }
    DWORD GetLock() const { return m_lock; }
    void SetLock(DWORD lock) { m_lock = lock; }
    DWORD GetAntiAliasing() const { return m_antiAliasing; }
    void SetAntiAliasing(DWORD on) { m_antiAliasing = on; }
    DWORD GetReRender() const { return m_reRender; }
    void SetReRender(DWORD on) { m_reRender = on; }
    BYTE IsDeleted() const { return m_deleted; }
    void SetDeleted(BYTE mark) { m_deleted = mark; }
    BYTE IsUnderConstruction() const { return m_underConstruction; }
    void SetUnderConstruction(BYTE on) { m_underConstruction = on; }
    DWORD IsDrawn() const { return m_drawn; }
    void SetDrawn(DWORD on) { m_drawn = on; }
    BYTE IsCssWritten() const { return m_cssWritten; }
    void SetCssWritten(BYTE mark) { m_cssWritten = mark; }
    BYTE IsExportRendering() const { return m_exportRendering; }
    void SetExportRendering(BYTE on) { m_exportRendering = on; }
    BYTE IsAlwaysDrawn() const { return m_alwaysDraw; }
    DWORD IsOutlineOnly() const { return m_outlineOnly; }
    void SetOutlineOnly(DWORD on) { m_outlineOnly = on; }
    void SetAlwaysDrawn(BYTE on) { m_alwaysDraw = on; }
    int32_t GetPageOrderLabel() const { return m_pageOrderLabel; }
    void SetPageOrderLabel(int32_t label) { m_pageOrderLabel = label; }
    int32_t GetMemberOrderLabel() const { return m_memberOrderLabel; }
    void SetMemberOrderLabel(int32_t label) { m_memberOrderLabel = label; }
    BYTE HasRectCssBackground() const { return m_rectCssBackground; }
    int32_t GetCssUnit(int which) const { return m_cssUnits[which]; }
    void SetCssUnit(int which, int32_t unit) { m_cssUnits[which] = unit; }
    const CString& GetCode() const { return Rare().code; }
    void SetCode(const char* code) {
        if (m_rare || (code && *code))
            RareForWrite().code = code;
    }
    const std::vector<BYTE>& GetExtraData() const { return Rare().extraData; }
    bool IsTable() const;
    bool IsOpenGroup() const;

    // ---- Visibility -----------------------------------------------------

    // True while a table writes its cells, or with placement flag 0x4.
    bool IsInFlow() const;
    int IsShownInVariant2() const { return (m_outputFlags & kHiddenDesktop) ? 0 : 1; }
    int IsShownInVariant4() const { return (m_outputFlags & kHiddenMobile) ? 0 : 1; }
    int IsShownInLayout() const;
    int PassesViewFilter() const;
    // 0 when excluded from the page being written or not shown.
    int IsDisplayed() const;
    // The editing view's layout filter: 0x8 hides objects used in both
    // layouts, 0x10 those whose two blocks are equal or unset, 0x4 those
    // hidden in both, 0x2 those hidden only in the mobile layout, 0x1 those
    // hidden only in the desktop layout. Kept apart from the layout mode,
    // whose three bits share these values.
    static DWORD GetLayoutFilter();
    static void SetLayoutFilter(DWORD bits);
    int IsShownForOutput(const CPublishContext* context) const;
    int IsHiddenForOutput(const CPublishContext* context) const;
    // Output-flag bits on the object and, recursively, its group members.
    void SetFlagsDeep(DWORD bits);
    void ClearFlagsDeep(DWORD bits);
    void ShowOnlyInCurrentLayout();
    void HideInCurrentLayoutDeep();
    bool IsCSSBoxRect(bool thickBorderAllowed, int width, int height) const;
    // Drawn by the off-screen high-quality renderer (object drawing).
    bool NeedsHighRender() const;

    // ---- Transform blocks -----------------------------------------------

    // The block of the current layout and the other layout's block.
    CTransformBlock& GetLayoutTransform();
    const CTransformBlock& GetLayoutTransform() const;
    CTransformBlock& GetOtherLayoutTransform();
    // The non-const getters of the output and mobile blocks give the object
    // its own copy of the block (see CSharedBlock): read through a const
    // object, and set whole blocks with the setters.
    CTransformBlock& GetOutputBlock() { return m_outputBlock.ForWrite(); }
    const CTransformBlock& GetOutputBlock() const { return m_outputBlock.Get(); }
    CTransformBlock& GetDesktopBlock() { return m_desktopBlock; }
    const CTransformBlock& GetDesktopBlock() const { return m_desktopBlock; }
    CTransformBlock& GetMobileBlock() { return m_mobileBlock.ForWrite(); }
    const CTransformBlock& GetMobileBlock() const { return m_mobileBlock.Get(); }
    void SetMobileBlock(const CTransformBlock& block) { m_mobileBlock.Assign(block); }
    // The block SaveTransform kept; the defaults until one is saved.
    CTransformBlock& GetSavedBlock();

    // Getters of the current block.
    void GetPosition(double& x, double& y) const;
    void GetViewPosition(double& x, double& y) const;
    void GetScale(double& x, double& y) const;
    void GetViewScale(double& x, double& y) const;
    void GetRotation(double& angle) const;
    double GetRotation() const;
    void GetSkew(double& x, double& y) const;
    void GetOrigin(double& x, double& y) const;
    void GetOriginViewPoint(double& x, double& y) const;
    POINT GetOriginPoint() const;
    // The joint mapped by the object's transform into view coordinates.
    void GetJointPoint(double& x, double& y) const;
    int GetScaledWidth() const;
    int GetScaledHeight() const;

    // Setters of the current block; none changes a locked object.
    void SetOrigin(double x, double y);
    void SetOriginInt(int x, int y) { SetOrigin(double(x), double(y)); }
    void SetOriginViewPoint(double x, double y);
    void CenterOrigin();
    void SetScale(double x, double y);
    void ScaleBy(double a, double b);
    void ScaleBy(const DoublePoint& factors) { ScaleBy(factors.x, factors.y); }
    void SetRotation(double angle);
    void Rotate(double angle);
    void SetSkew(double x, double y);
    void SkewBy(const DoublePoint& factors);
    void absStretch(int handleBits, POINT viewPoint);
    void RoundHorizontalPlacement();
    void RoundVerticalPlacement();
    void CombineTransform(const CQELObject& other);

    // Position setters: an attached object moves the root of its chain.
    void SetPositionPoint(const DoublePoint& position);
    void SetPositionInt(POINT position);
    void SetViewPosition(double x, double y);
    void MoveBy(double dx, double dy);
    void MoveByPoint(const DoublePoint& delta) { MoveBy(delta.x, delta.y); }
    void SetCornerViewPosition(double top, double left);
    void SetCenteredViewPosition(double y, double x);
    void SetAttachRootPosition(double x, double y);
    void MoveAttachRootBy(double dx, double dy);

    // Attachment.
    bool CanAttach(const CQELObject* other) const;
    bool SetFollower(CQELObject* other);
    void UpdateAttachedPosition();

    // Layout blocks.
    void ResetTransform();
    void ResetLayoutTransformA(bool markUnset); // the mobile block
    void ResetLayoutTransformB(bool markUnset); // the desktop block
    void InitTransforms(bool markUnset);
    bool IsDesktopBlockUnset() const { return m_desktopBlock.pox == kUnsetPosition; }
    bool IsMobileBlockUnset() const { return m_mobileBlock.Get().pox == kUnsetPosition; }
    bool IsOtherBlockUnset() const;
    // 2 when either layout block is unset, 1 when equal, else 0.
    int CompareLayoutBlocks() const;
    void CopyDesktopToMobile();
    void CopyMobileToDesktop();
    void CopyCurrentToOther();
    void CopyShapeToOther();
    void PrepareMobileBlock();
    void PrepareDesktopBlock();
    void PrepareOtherBlock();
    void CopyLayoutTransformDeep();
    void RefreshOutputBlock();
    void ResetOutputBlock();

    // Saved block and undo state.
    void SaveTransform();
    void RestoreTransform();
    void GetTransformState(CTransformBlock& block, RECT& box) const;
    void SetTransformState(const CTransformBlock& block, const RECT& box);
    void BakeScale();
    void UnbakeScale();
    void BakeScaleIntoTextBox(CDC* dc);
    void RecenterGeometry(CTransformBlock& block);
    void RecenterLayoutGeometry();
    void ResetAndRecenter();
    void RecenterUnderTransform();
    void RecenterGroupOnPosition();
    void SetTransformFromMatrix(CTransformBlock& block, DWORD flags);

    // Text scales (8.8 words: desktop low, mobile high).
    double GetTextScaleA() const;
    double GetTextScaleB() const;
    void SetTextScaleA(double scale);
    void SetTextScaleB(double scale);
    void SetTextScale(double scale);
    // 1 or 2 desktop, 4 mobile, else the current rule; times the owners'.
    double GetTextScale(int which) const;
    DWORD GetEffectiveTextScales() const;

    // Geometry size through the object.
    RECT GetGeometryRect() const;
    int GetGeometryWidth() const;
    int GetGeometryHeight() const;
    void SetGeometrySize(int width, int height);
    DWORD GetTransformFlags() const;
    DWORD GetEffectiveTransformFlags() const;
    int CanRotate() const;
    int CanSkew() const;
    int CanStretch() const;
    // Whether the geometry's width and height may be typed: the geometry's
    // own answer (0 for groups and images), 0 in the one-layout variants.
    int CanEditSize() const;
    int GetRenderMode() const;
    int IsClickControl() const;
    int IsShadingOpaque() const;

    // Bounds through the object transform: view units, or model units where
    // noted.
    RECT GetBoundRect(DWORD mask = kAllTransformBits) const;
    RECT GetPageBoundRect(DWORD mask = kAllTransformBits) const;
    RECT GetStrokeBoundRect(DWORD mask = kAllTransformBits) const;
    RECT GetFullStrokeBoundRect(DWORD mask = kAllTransformBits) const;
    POINT GetCenter(DWORD mask = kAllTransformBits) const;
    int GetBoundWidth() const;
    int GetBoundHeight() const;
    void GetCornerPoints(POINT corners[4], DWORD mask = kAllTransformBits) const;
    RECT GetPenBoundRect() const;     // model units
    RECT GetOutlineBoundRect() const; // model units
    RECT GetSelectionRect(bool includeOrigin) const;
    RECT GetHandleFrame(POINT corners[4], POINT outerCorners[4]) const;
    void GetRenderScale(POINT& origin, int& width, int& height) const;
    void GetRenderStrokeBox(POINT& origin, int& width, int& height) const;
    // `drawing`: the object's transform is already the top matrix (the
    // object drawing pushed it over its groups' transforms).
    void GetRenderScaleFactors(RenderScaleFactors& factors, bool drawing = false) const;

    // Point mapping, hit tests and handles.
    int HitTest(POINT viewPoint) const;
    POINT MapViewPoint(POINT viewPoint, DWORD bits) const;
    RECT GetEntryRect(int entry, int item) const;
    // The geometry's entry and item under a view point (entry -1 for none);
    // their rectangle in view coordinates.
    RECT HitTestEntry(POINT viewPoint, int& entry, int& item) const;
    int HitTestHandle(POINT& point, int* kind, int skip);
    int IsNearVertex(int index, POINT point, int tolerance) const;
    int IsInsideRect(const RECT& rect) const;
    POINT GetHandlePoint(int index) const;
    POINT GetHandlePointKind(int index, int* kind) const;
    int AppendVertex(POINT viewPoint);
    int InsertVertex(int index, POINT viewPoint);
    int InsertCurveSegment(int index, POINT first, POINT second, POINT third);
    int MoveHandle(int index, POINT viewPoint, int moveNeighbours);
    void SetJointFromViewPoint(double x, double y);
    bool IsOnJoint(POINT viewPoint) const;
    bool IsOnOrigin(POINT viewPoint) const;
    bool IsPointInBox(POINT viewPoint, int tolerance) const;
    // The page's hit tests ask this: inside the bounds, widened.
    bool HitsBounds(POINT viewPoint, int tolerance) const {
        return IsPointInBox(viewPoint, tolerance);
    }
    int ReplicateGeometry(double x, double y, int count);
    int ScaleReplicate(double x, double y, int count);
    int RotateReplicate(double angle, int count);
    // The selection handle part under a view point (2 body, 4 handle,
    // 8 outer corner, 16 outer edge, 32 pivot, 0 none).
    int PickTransformHandle(POINT viewPoint, DWORD partMask, int* index);
    int GetAngleSector(int x, int y, int count, bool aroundOrigin) const;
    int GetRotationSector(int count) const;

    // Preview animation along the animation path.
    int InitAnimation(MotionCtrl* sample);
    int AdvanceAnimation(int time, MotionCtrl* sample);

    // ---- Drawing ----------------------------------------------------------
    // Boxes are device rectangles. The render context is opaque and null on
    // every path; the second device context only reaches title texts.

    // Pushes the object's transform, clips to the page clip rectangle and
    // draws the drag outline, the high-quality rendering or the plain one,
    // then the order badge. 1 when processed (drawn, or skipped because its
    // clipped box is empty); 0 when not drawn (no geometry, hidden, stop).
    int Draw(CDC* dc, void* renderContext, CDC* secondDc);
    // Draws by the geometry's kind; always 1.
    int DrawByKind(CDC* dc, void* renderContext, const RECT& deviceBox, const RECT& clippedBox,
                   CDC* secondDc);
    // The plain drawing with the device context's pens and brushes: fill,
    // content, guide outline or line, markers. 0 when there is nothing to
    // draw or no memory device context, else 1.
    int DrawGeo(CDC* dc, void* renderContext, const RECT& deviceBox, const RECT& clippedBox);
    // Erases the outline drawn by the previous call and draws the current
    // one (the caller sets an inverting mix mode). 1 after drawing.
    int XORDraw(CDC* dc, const RECT& deviceBox, const RECT& clippedBox);
    // The supersampled road through off-screen rasters, blended onto the
    // device pixels under the object. 1 when drawn, 0 on failure.
    int HighRender(CDC* dc, void* renderContext, const RECT& deviceBox, const RECT& clippedBox,
                   CDC* secondDc);
    // Moves, lines and curves of a point list with per-point flags.
    void DrawPathOutline(CDC* dc, int count, const POINT* points, const int* flags);
    // The stand-in for content that cannot be shown; either text may be null.
    void DrawPlaceholder(CDC* dc, const RECT& box, const char* caption, const char* detail);
    // A 30 x 30 square with the number, centred on the box.
    void DrawOrderBadge(CDC* dc, const RECT& box, int number);
    // True when a badge was drawn.
    bool DrawMemberOrderBadge(CDC* dc, const RECT& box);
    bool DrawPageOrderBadge(CDC* dc, const RECT& box);
    // The box hit test with no tolerance.
    BOOL ContainsPoint(POINT viewPoint) const { return IsPointInBox(viewPoint, 0) ? TRUE : FALSE; }
    // The joint point truncated toward zero, written to `point` and returned.
    POINT GetJointPointInt(POINT& point) const;
    // Renders the object into an image file (image export).
    BOOL ExportImage(const char* path, ImageExportOptions& options);
    // Renders the object into the picture file the record names, for a
    // publish run.
    BOOL WriteImageFile(const CPublishPath& record, ImageExportOptions& options);
    // A title's text turned into a path geometry that takes its place in
    // the object (the text geometry stays); 0 when nothing was done.
    int ConvertTextToPath();

    // The object drawn over the page's background colour as a packed
    // device-independent bitmap (a 40-byte header, then the rows bottom-up),
    // for the clipboard; empty when the object has no area.
    std::vector<BYTE> MakeClipboardDIB();

    // ---- Page script and SVG writers ------------------------------------
    // The output flags word selects the page kind: 0x80 SVG with script,
    // 0x4 dynamic HTML, 0x1 HTML with effects. Each writer answers 0 only
    // when its text could not be written (a full disk, a closed file).

    // The SVG of the object: its group element with the full transform as a
    // matrix and the overflow clip path, its anchor, the geometry's own SVG
    // (inside a clip path for an image fill) and its sound's audio element.
    // `value` goes to the geometry writer's arguments.
    int WriteSVG(CPublishContext* context, int value);
    // One "InitO" call of the SVG page script (with the matrix), preceded by
    // a "Molst" entry for a listed object with behaviour flags; `listCounter`
    // counts the Molst entries. Objects in the flow, excluded or hidden write
    // nothing.
    int WriteInitO(FILE* file, const char* dataFolder, DWORD flags, int& listCounter,
                   int runningNumber, BOOL listed);
    // The same for dynamic HTML, without the matrix.
    int WriteInitOHTML(FILE* file, const char* dataFolder, DWORD flags, int& listCounter,
                       int runningNumber, BOOL listed);
    // The transform values as one row (line mode 0) or as property lines of
    // ob[index] (line mode 1), with and without the matrix. Both answer 0
    // whatever they wrote; their callers do not test it.
    int WriteJSTransform(FILE* file, const char* dataFolder, DWORD flags, int counter,
                         int runningNumber, int lineMode);
    int WriteJSTransformHTML(FILE* file, const char* dataFolder, DWORD flags, int counter,
                             int runningNumber, int lineMode);
    // One "initOb" call of the HTML-with-effects page script; `obCounter`
    // counts the calls written.
    int WriteInitOb(FILE* file, const char* dataFolder, DWORD flags, int& obCounter,
                    int runningNumber, BOOL listed);
    // The object's index in the obDim list: 2 when written, 1 when skipped.
    int WriteObDimEntry(FILE* file, const char* dataFolder, DWORD flags, int counter,
                        int runningNumber, BOOL listed);

    // ---- Description ----------------------------------------------------

    // The "Object Statistics" report: one line each for the name, the
    // enclosing group, the components, the behaviour settings, the link and
    // the rectangles, every line ending in "\r\n".
    CString GetDescriptionText();
    // Replaces the text's buffer with the report, line by line, and returns
    // the buffer; null when the text classes are not installed.
    const char* WriteDescription(CQELText* text);

    // ---- CSS and HTML writer, links and pop-ups -------------------------
    // `zIndex` points at the page's z-index counter (only printed; null
    // prints 0); `enclosingBox` is the page, group or table box in page pixels.

    // A rectangle with this mark writes its fill and border as CSS.
    void SetRectCssBackground(BYTE on) { m_rectCssBackground = on; }

    // The positioned container, its rule, the link anchor, the geometry's
    // element and the sound element; returns 1.
    int WriteObjectCSS(CPublishContext* context, const int* zIndex, const RECT& enclosingBox,
                       CQELScene* page);
    // The same for form controls; 0 without an output file, else 1.
    int WriteHTMLDiv(CPublishContext* context, const int* zIndex, const RECT& enclosingBox,
                     CQELScene* page);
    // Fragment builders: each appends its CSS lines to `css`.
    BOOL WritePositionCSS(CString& css) const;
    BOOL WriteOverflowCSS(CString& css, int kind) const;
    BOOL WriteZIndexCSS(CString& css, int zIndex) const;
    BOOL WriteVisibilityCSS(CString& css) const;
    BOOL WriteBackgroundCSS(CString& css, CPublishContext* context);
    // Fills the box values (floats, not rounded) and stores the four unit
    // codes in the object; FALSE without geometry.
    BOOL ComputeCSSBox(float& top, float& left, float& width, float& height,
                       const RECT& enclosingBox, int& leftMargin, int& topMargin);
    BOOL WriteBoxCSS(CString& css, const RECT& enclosingBox);
    BOOL WriteTextAlignCSS(CString& css, int kind) const;
    BOOL WriteFontCSS(CString& css) const;
    BOOL WriteBorderCSS(CString& css) const;
    // The opening anchor into the output file; TRUE when one was opened
    // (the caller closes it with "</a>\n").
    BOOL WriteLinkHTML(CPublishContext* context);
    // With link flag 0x4 the whole opening anchor into `out`; TRUE.
    BOOL MakeLinkText(CString& out, CPublishContext* context);
    // A form control's link as event attributes into `out`; TRUE.
    BOOL MakeLinkEventAttributes(CString& out, CPublishContext* context);
    // The opening SVG anchor; TRUE when one was opened.
    BOOL WriteLinkSVG(CPublishContext* context);

    // ---- Project file ---------------------------------------------------

    // 0, or 8 when the extra data cannot be allocated; archive errors throw.
    int WriteRecord(CArchive& archive, int version, DWORD flags);
    int ReadRecord(CArchive& archive, int version);
    // Stored references between reading and FixUpObjectReferences.
    int32_t GetStoredAttachedTo() const { return m_storedAttachedTo; }
    int32_t GetStoredFollower() const { return m_storedFollower; }
    int32_t GetStoredTrigger() const { return m_storedTrigger; }
    int32_t GetStoredLinkPage() const { return m_storedLinkPage; }
    void SetAttachmentLinks(CQELObject* attachedTo, CQELObject* follower) {
        m_attachedTo = attachedTo;
        m_follower = follower;
    }

private:
    static ProcessLifetime<CQELRegistry<CQELObject>> s_registry;

    // The steps of WriteObjectCSS (ObjectHtml.cpp): the positioned
    // container's box, its start and its rule.
    struct HtmlContainer;
    void PlaceHtmlContainer(HtmlContainer& container, const RECT& enclosingBox,
                            bool pixelMode) const;
    void WriteHtmlContainerStart(HtmlContainer& container) const;
    void WriteHtmlContainerRule(const HtmlContainer& container) const;
    // The numbering half of MakeUniqueName: `work` followed by the first
    // free number from `number` on; the counter rule then moves the name
    // counter past it.
    // With `firstTaken`, the first candidate is known to be another object's.
    char* NumberName(char* work, long long number, bool counterRule, bool firstTaken = false);
    // Moves the object, or the root of its chain, to a document position.
    void PlaceAt(double x, double y);
    // Takes the next generated name, made unique, and joins the table. For
    // an object whose record is read next, a name taken at once is not filed
    // by name: the record's name is, when read.
    void JoinTableNumbered(bool nameReadNext);
    // Takes a link address read from a record, made with new[].
    void TakeLink(char* address);
    // They rename and renumber the table and turn stored indices into links.
    friend int NormalizeObjectNames();
    friend void FixUpObjectReferences(int version);
    // Called wherever an object's geometry is set: the owner lookup of
    // GetTopGroupObject keeps what it found until then.
    static void NoteGeometryChange();
    // The object of highest position whose geometry is `group`, or null.
    static CQELObject* FindGeometryOwner(const CQELGeometry* group);

    CQELGeometry* m_geometry = nullptr;       // shared
    CQELAttribute* m_shading = nullptr;       // shared
    CQELSound* m_sound = nullptr;             // shared
    CQELEvent* m_behaviour = nullptr;         // shared
    CQELAction* m_action = nullptr;           // shared
    CQELGeometry* m_enclosingGroup = nullptr; // group or table holding it
    CQELObject* m_attachedTo = nullptr;       // whose joint it follows
    CQELObject* m_follower = nullptr;         // kept mutual with m_attachedTo
    CQELObject* m_trigger = nullptr;          // whose mouse events show or hide it
    int32_t m_storedAttachedTo = 0;
    int32_t m_storedFollower = 0;
    int32_t m_storedTrigger = 0;
    DWORD m_typeWord = kTypeWord;
    int32_t m_index = 0;
    char m_name[kNameSize] = {};
    DWORD m_linkFlags = 0;
    int32_t m_linkKind = 0;
    int32_t m_storedLinkPage = 0;
    int32_t m_initialValue = 0;
    CQELScene* m_linkPage = nullptr;
    // Owned, or the one shared copy of the default address that most
    // objects hold (see SetLink).
    const char* m_linkAddress = nullptr;
    char* m_linkTitle = nullptr;      // owned
    char* m_linkAttributes = nullptr; // owned, written verbatim into the anchor
    CSharedBlock m_outputBlock;
    CSharedBlock m_mobileBlock;
    CTransformBlock m_desktopBlock;
    // What SaveTransform keeps: the block and the geometry's box then. Out
    // of line, as only objects being laid out or edited ever save one.
    struct SavedTransform {
        CTransformBlock block;
        RECT box = {0, 0, 0, 0};
    };
    OutOfLine<SavedTransform> m_saved;
    DWORD m_lock = 0; // non-zero: setters leave the object alone
    DWORD m_placementFlags = 0;
    DWORD m_antiAliasing = 1;
    DWORD m_reRender = 1;
    DWORD m_cssLayoutFlags = 0;
    DWORD m_behaviourFlags = 0;
    DWORD m_outputFlags = 0;
    DWORD m_imageNamingFlags = 0;
    DWORD m_reservedWordB = kDefaultReservedWordB;
    DWORD m_textScales = kDefaultTextScales;
    int32_t m_previewFrame = 0;
    int32_t m_framesPerPass = 0;
    int32_t m_pathPosition = 0;
    int32_t m_repeats = 0;
    int32_t m_totalFrames = -1; // -1 endless
    DWORD m_drawn = 1;
    DWORD m_outlineOnly = 0;
    int32_t m_pageOrderLabel = 0;
    int32_t m_memberOrderLabel = 0;
    int32_t m_cssUnits[4] = {}; // left, top, width, height
    // The one-byte fields side by side, where no word leaves a hole.
    BYTE m_deleted = 0; // deleted by the user, kept for the undo history
    BYTE m_underConstruction = 0;
    BYTE m_cssWritten = 0;
    BYTE m_exportRendering = 0;
    BYTE m_spareByte = 0;
    BYTE m_rectCssBackground = 0;
    BYTE m_alwaysDraw = 0;
    // What few objects hold, out of line: made at the first write of a
    // value, read as empty until then.
    struct RareFields {
        CString accessKey;
        CString code; // written verbatim into the div tag
        DWORD reservedWords[5] = {};
        std::vector<BYTE> extraData;
    };
    const RareFields& Rare() const { return m_rare.Get(); }
    RareFields& RareForWrite() { return m_rare.ForWrite(); }
    OutOfLine<RareFields> m_rare;
};

// ---- Object table functions ---------------------------------------------

// The first object from index 0 with exactly this name (case-sensitive).
CQELObject* FindObjectByName(const char* name);
// Index searched from 1; 0 for null or an object not in the table.
int GetObjectIndex(const CQELObject* object);
// Deletes every object, last first, and resets both counters.
void DeleteAllObjects();
int CountUnusedObjects();
int DeleteUnusedObjects();
// Objects from index 1 that use the item.
int CountGeometryUsers(const CQELGeometry* geometry); // geometry or enclosing group
int CountActionUsers(const CQELAction* action);
int CountEventUsers(const CQELEvent* behaviour);
int CountAttributeUsers(const CQELAttribute* shading);
int CountSoundUsers(const CQELSound* sound);
int CountImageUsers(const CImage* image);
int NormalizeObjectNames();

// While an object section is read: the numbers of the generated names ("obj"
// and the number as the name counter writes it) that the listed objects hold.
// Each record's object is made under the next generated name, which its
// record's name replaces at once; where no listed object holds that name,
// this answers so without a lookup, and the counter moves as it would have.
// Every listed object must be noted under the name it holds once it is read;
// a name noted and since replaced only costs the lookup again.
class ObjectNamesWhileLoading {
public:
    // Notes the objects listed now; `records`, the count the section
    // declares (already checked against the bytes left), sizes the set.
    explicit ObjectNamesWhileLoading(long long records);
    ~ObjectNamesWhileLoading();
    ObjectNamesWhileLoading(const ObjectNamesWhileLoading&) = delete;
    ObjectNamesWhileLoading& operator=(const ObjectNamesWhileLoading&) = delete;

    void Note(const CQELObject& object);
    // True when no noted name is "obj" followed by `number`.
    bool IsFree(long long number) const;

private:
    std::vector<uint64_t> m_held;   // bit n: "obj<n>" noted, for n below the bits
    long long m_largestBeyond = -1; // the largest number noted beyond them
    ObjectNamesWhileLoading* m_outer = nullptr;
};
// Every object linked to the page loses the link.
void ClearPageLinks(const CQELScene* page);
// Sets the trigger mark, or clears it unless another object names the trigger.
void UpdateTriggerMark(CQELObject* trigger, const CQELObject* excluding, bool set);
// The address under which a local file is written into published output.
bool MakePublishedFileAddress(const CPublishContext* context, const char* path, char* out, int kind,
                              int flags);
bool MakePublishedImageAddress(const CPublishContext* context, const char* path, char* out);
// Fits every text object's box to its scale; returns the count.
int ApplyToAllObjects(CDC* dc);
// Sort comparisons over object slots (pointers to CQELObject*).
int CompareByCenterX(const void* first, const void* second);
int CompareByCenterY(const void* first, const void* second);

// ---- Page script and SVG writers -------------------------------------------

// The page's object list of the page script ("InitO" or "initOb" calls with
// their counts); without a page every object is written. 0 when an object
// writer failed.
int WriteObjectArrayHeader(FILE* file, const char* dataFolder, DWORD flags, CQELScene* page);
// "var obDim = [" with the indices of the objects the effects script sizes.
int WriteObjectDimensions(FILE* file, const char* dataFolder, DWORD flags, CQELScene* page);
// The script function SetDimensions around the obDim list; nothing for a
// page without its effects script.
int WriteSetDimensions(FILE* file, const char* dataFolder, DWORD flags, CQELScene* page);
// Lets a group write its members' SVG through CQELObject::WriteSVG.
void InstallObjectSvgWriters();

// ---- Process-wide drawing state ------------------------------------------
// Touched by the user-interface thread only. The drag-outline mode is the
// model's edit mode (CQELMain::SetEditMode), the page clip rectangle its draw
// frame (CQELMain::SetDrawFrame), the anti-aliasing switch
// CQELMain::Thread().antiAliasing, and the drag-outline caches are the model's
// outline buffers: [0] draw points and flags, [1] handle points and codes.
struct ObjectDrawState {
    // A page draw stops at this object: it and every later one are skipped.
    const CQELObject* stopObject = nullptr;
    // Set once the stop object is met or the transform stack is too deep;
    // object loops end when it is set.
    bool stopped = false;
    // An object a page draw leaves out (the editing view shows the shape
    // being drawn as its outline only); null for none.
    const CQELObject* skippedObject = nullptr;
    // The editing view's mode; 11 moves points, 28 draws curves.
    int viewEditMode = 0;
    // Bit 0: group members show their member number; bit 1: objects show
    // their page order number.
    DWORD orderNumberFlags = 0;
    // Guide outlines and markers; off while printing and exporting.
    int editingAids = 1;
};
inline constexpr DWORD kShowMemberOrder = 0x1;
inline constexpr DWORD kShowPageOrder = 0x2;
// A level of the transform stack with this many pushes stops the page draw.
inline constexpr int kMaxDrawPushCount = 14;
// View edit modes that show a path's curve controls while dragging.
inline constexpr int kEditModeMovePoints = 11;
inline constexpr int kEditModeDrawCurves = 28;
ObjectDrawState& GetObjectDrawState();
// Each page draw and export calls this before its first object.
void BeginObjectDraws(const CQELObject* stopObject);
// Back to program start (the model's test reset).
void ResetObjectDrawState();
// The name of an embedded-media type 0..11, null above.
const char* MediaTypeName(unsigned type);

// The output kind bits of the page being written (the bits of 0xC000BF
// that IsDisplayed tests); 0 outside a publish run. The page-set writer sets
// it for each page and restores it at the end of the run.
DWORD GetPageTypeWord();
void SetPageTypeWord(DWORD word);

// What page objects ask of the content classes beyond the geometry's
// virtual operations: services over every table and the table writer's
// state, installed by the table class, and the page model's off-screen
// drawing. Until they are installed there are no tables to leave, the
// in-table switch is off and embedded pages are not drawn.
struct ObjectShapeServices {
    // Takes the object out of every table geometry.
    void (*removeObjectFromTables)(CQELObject* object) = nullptr;
    // True while a table writes the objects of its cells.
    bool (*isInTableWriting)() = nullptr;
    // A page of the project drawn off screen into the destination (the
    // page model's CQELScene::DrawOffscreen); embedded media of the IFrame
    // and SVG types show their target page so.
    BOOL(*drawPageOffscreen)
    (CQELScene* page, CDC* dc, const RECT& pageRect, const RECT& destination,
     BOOL drawScratch) = nullptr;
};
void InstallObjectShapeServices(const ObjectShapeServices& services);
const ObjectShapeServices& GetObjectShapeServices();

// The document's undo history, which holds objects while they may come
// back. The document installs these; until then no object is held.
struct ObjectHistoryHooks {
    // Entries of kinds 8, 16, 128 and -64 that name the object.
    int (*countRefs)(const CQELObject* object) = nullptr;
    // Clears every entry that names the object.
    void (*clearRefs)(const CQELObject* object) = nullptr;
};
void InstallObjectHistoryHooks(const ObjectHistoryHooks& hooks);
int CountHistoryRefs(const CQELObject* object);
void ClearHistoryRefs(const CQELObject* object);

// ---- CSS and HTML writer: installation ---------------------------------------
// Gives groups the object writers for their members (the other member
// writers stay as they are); the model's initialisation calls it.
void InstallObjectHtmlWriters();
