// The base of every model class and the project-wide state of the model:
// the project record (path, tag, flags, append offsets), the settings that
// drawing, storing and publishing read, the affine transform stack with the
// view mapping, and the editing state the view keeps here. All of it is
// global and used from the user-interface thread only.
#pragma once

#include "model/core/OutputFlags.h"
#include "model/core/TransformBlock.h"
#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/Color.h"
#include "platform/base/Geometry.h"

#include <cstdio>
#include <vector>

class CBitmap;
class CFontStyle;
class CQELScene;

// The model's registries, in the order of the append offsets.
enum ModelRegistry : int {
    kRegistryObjects = 0,
    kRegistryPages,
    kRegistryActions,
    kRegistryEvents,
    kRegistryGeometries,
    kRegistryAttributes,
    kRegistrySounds,
    kRegistryImages,
    kRegistryAnchors,
    kRegistryCount
};

// Layout modes of a project (three low bits of the layout word).
inline constexpr int kLayoutBoth = 1;
inline constexpr int kLayoutDesktopOnly = 2;
inline constexpr int kLayoutMobileOnly = 4;

// Targets of the size getters.
inline constexpr int kTargetCurrent = 0;
inline constexpr int kTargetDesktop = 1;
inline constexpr int kTargetMobile = 2;

// Global flags bits.
inline constexpr DWORD kGlobalTargetModeMask = 0x7;
inline constexpr DWORD kGlobalSortObjDesk = 0x8;
inline constexpr DWORD kGlobalSortObjMobile = 0x10;
inline constexpr DWORD kGlobalGeoImg100 = 0x20;
inline constexpr DWORD kGlobalBrPostSpan = 0x40;
inline constexpr DWORD kGlobalImageOption = 0x80;
inline constexpr DWORD kGlobalSpare = 0x100;
inline constexpr DWORD kDefaultGlobalFlags = 40;

inline constexpr DWORD kDefaultFileFlags = 0x30000;
// The page of a new project.
inline constexpr int kDefaultPageWidth = 1000;
inline constexpr int kDefaultPageHeight = 800;

// The default text style's description as the settings store keeps it:
// height, style bits (0x1 bold, 0x2 italic, 0x4 underline, 0x8 strike-out),
// colour, two further values, pitch and family, face.
struct CGlobalFontValues {
    int height = 12;
    DWORD styleBits = 0;
    DWORD colour = 0;
    int value4 = -1;
    int value5 = -1;
    DWORD pitchAndFamily = 0;
    CString faceName = "Times New Roman";
};

class CQELMain : public CObject {
    DECLARE_DYNCREATE(CQELMain)

public:
    CQELMain();
    ~CQELMain() override = default;

    // ---- Project record and reset -------------------------------------

    // Empties every registry; with restoreDefaults the defaults of a new
    // project come back (a new document, a load), without it only the
    // program's end is expected to follow.
    static void ResetProject(int restoreDefaults);
    // Full reset of every global of the model to its program-start state, for
    // tests: the registries, the counters, the stack and the settings.
    static void ResetModelForTests();
    static bool IsResetting() { return s_resetting; }

    // Writes or reads the whole project file by the archive's direction.
    // `version`: the version to write, or in the highest readable and out the
    // file's; the labels are read into buffers of 11 and 10 bytes; the
    // document flags carry the append bit and the relative-paths bit. 0 or a
    // codec result; archive errors leave as exceptions.
    static int SerializeProject(const char* path, CArchive& archive, int* version,
                                char* productLabel, char* buildLabel, DWORD* documentFlags);
    // The document's counter of new projects, kept in the project file.
    static int32_t GetProjectNumber() { return s_projectNumber; }
    static void SetProjectNumber(int32_t number) { s_projectNumber = number; }

    // Each registry class installs its DeleteAll; the reset calls them in its
    // fixed order (pages, objects, geometries, actions, shadings, behaviours,
    // sounds, images, link targets).
    using DeleteAllFunction = void (*)();
    // Returns the function installed before.
    static DeleteAllFunction InstallDeleteAll(ModelRegistry registry, DeleteAllFunction function);
    // Restores a registry's name counters to their program-start values; used
    // only by ResetModelForTests.
    static void InstallCounterReset(ModelRegistry registry, DeleteAllFunction function);
    // Program-wide state kept outside the registries (the text styles and the
    // rich-text engine, the publishing counters, the form tables): each owner
    // installs the function that puts its state back to program start, and
    // ResetModelForTests calls them all after the counter resets. Installing
    // the same function again adds nothing.
    static void InstallStateReset(DeleteAllFunction function);
    // Which hooks are installed, for the check that the model's
    // initialisation leaves none of the built ones empty.
    enum HookSlot {
        kHookDeleteAll,
        kHookCounterReset,
        kHookLayoutPasses,
        kHookApplyPositionMode,
        kHookMediaRefresh,
        kHookCreateScreenBitmap,
    };
    // `registry` names the registry of the first two slots.
    static bool IsHookInstalled(HookSlot slot, ModelRegistry registry = kRegistryObjects);

    static void SetProjectTagText(const char* text);
    // A project whose file stores no tag has none.
    static void ClearProjectTagText();
    static const char* GetProjectTagText() {
        return s_hasTagText ? s_projectTagText.GetString() : nullptr;
    }
    static void SetProjectPath(const char* path);
    static const char* GetProjectPath() {
        return s_hasProjectPath ? s_projectPath.GetString() : nullptr;
    }
    // The words of the project record that a new project starts from; a
    // reset assigns a fresh record, so no field can be missed.
    struct ProjectRecord {
        DWORD outputFlags = kDefaultOutputFlags;
        DWORD reservedProjectWord = 0;
        DWORD fileFlags = kDefaultFileFlags;
        DWORD altPositionFlag = 0;
        int positionMode = 0;
        COLORREF linkColors[3] = {0x3300FF, 0xFF00FF, 0x990099};
    };
    static DWORD GetReservedProjectWord() { return s_record.reservedProjectWord; }
    static void SetReservedProjectWord(DWORD word) { s_record.reservedProjectWord = word; }
    static DWORD GetFileFlags() { return s_record.fileFlags; }
    static void SetFileFlags(DWORD flags) { s_record.fileFlags = flags; }
    static DWORD GetAltPositionFlag() { return s_record.altPositionFlag; }
    static void SetAltPositionFlag(DWORD flag) { s_record.altPositionFlag = flag; }
    static COLORREF GetLinkColor(int which) { return s_record.linkColors[which]; }
    static void SetLinkColor(int which, COLORREF colour) { s_record.linkColors[which] = colour; }
    // Settings-block bytes of a newer file version, written back unchanged.
    static const std::vector<BYTE>& GetPreservedSettings() { return s_preservedSettings; }
    static void SetPreservedSettings(std::vector<BYTE> bytes) {
        s_preservedSettings = std::move(bytes);
    }

    // Registry counts before the last load or append.
    static void SetAppendOffset(ModelRegistry registry, int count) {
        s_appendOffsets[registry] = count;
    }
    static int GetAppendOffset(ModelRegistry registry) { return s_appendOffsets[registry]; }
    static void ClearAppendOffsets();
    // The shift a fix-up adds to a stored 1-based index: the count before the
    // load minus 1 (never negative), but the count itself for images, whose
    // references are stored as table index + 1.
    static int GetLoadOffset(ModelRegistry registry) {
        if (registry < 0 || registry >= kRegistryCount)
            return 0;
        const int count = s_appendOffsets[registry];
        if (registry == kRegistryImages)
            return count;
        return count - 1 > 0 ? count - 1 : 0;
    }

    // ---- Project-wide settings -----------------------------------------

    // Target and preview sizes; setters keep 50..10000, else the default.
    static void SetTargetWidth(int value);
    static void SetTargetHeight(int value);
    static void SetUserWidth(int value);
    static void SetUserHeight(int value);
    static void SetMobileTargetWidth(int value);
    static void SetMobileTargetHeight(int value);
    static void SetMobileUserWidth(int value);
    static void SetMobileUserHeight(int value);
    static int GetDesktopTargetWidth() { return s_targetWidth; }
    static int GetDesktopTargetHeight() { return s_targetHeight; }
    static int GetUserWidth() { return s_userWidth; }
    static int GetUserHeight() { return s_userHeight; }
    static int GetMobileTargetWidth() { return s_mobileTargetWidth; }
    static int GetMobileTargetHeight() { return s_mobileTargetHeight; }
    static int GetMobileUserWidth() { return s_mobileUserWidth; }
    static int GetMobileUserHeight() { return s_mobileUserHeight; }
    static int GetTargetWidth(int target);
    static int GetTargetHeight(int target);
    static int GetTargetOriginX(int) { return 0; }
    static int GetTargetOriginY(int) { return 0; }
    static int GetPreviewSizePreset(int target);
    static void ResetPreviewSizes();
    static void LoadPreviewSettings();
    static void SaveDesktopPreviewSizes();
    static void SaveMobilePreviewSizes();
    static int GetViewportTagSwitch() { return s_viewportTagSwitch; }
    static void SetViewportTagSwitch(int value) { s_viewportTagSwitch = value; }
    static const CString& GetViewportTagText() { return s_viewportTagText; }
    static void SetViewportTagText(const char* text) { s_viewportTagText = text; }

    // Layout mode.
    static void ResolveTarget(int& target);
    static int GetLayoutMode() { return int(s_thread.layoutWord & 0x7); }
    static bool IsBothLayouts() { return GetLayoutMode() == kLayoutBoth; }
    static bool IsMobileOnly() { return GetLayoutMode() == kLayoutMobileOnly; }
    static bool IsDesktopOnly() { return GetLayoutMode() == kLayoutDesktopOnly; }
    static bool IsMobileCurrent() { return (s_thread.layoutWord & 0x40) && IsBothLayouts(); }
    static bool IsLayoutFlag20() { return (s_thread.layoutWord & 0x20) && IsBothLayouts(); }
    static void SetMobileCurrentFlag(bool on) { SetLayoutBit(0x40, on); }
    static void SetLayoutFlag20(bool on) { SetLayoutBit(0x20, on); }
    static void SetTargetDesktopOnly() {
        s_thread.layoutWord = (s_thread.layoutWord & ~DWORD(0x7)) | kLayoutDesktopOnly;
    }
    static void SetTargetMobileOnly() {
        s_thread.layoutWord = (s_thread.layoutWord & ~DWORD(0x7)) | kLayoutMobileOnly;
    }
    static DWORD GetLayoutWord() { return s_thread.layoutWord; }
    static void SetLayoutWord(DWORD word) { s_thread.layoutWord = word; }
    static void SwitchToBothLayouts();
    static void SwitchToMobileTarget();
    static void SwitchToDesktopTarget();
    static int GetLayoutSwitchCounter() { return s_thread.layoutSwitchCounter; }
    static BOOL IsAltPositionMode() { return FALSE; }
    // The page model's per-object layout passes over the current page (A:
    // leaving the desktop layout, B: leaving the mobile one); installed by
    // the page model.
    using LayoutPassFunction = void (*)();
    static void InstallLayoutPasses(LayoutPassFunction passA, LayoutPassFunction passB);

    // Global flags.
    static void ResetGlobalFlags() { s_globalFlags = kDefaultGlobalFlags; }
    static DWORD TestGlobalFlags(DWORD mask) { return s_globalFlags & mask; }
    static DWORD SetGlobalFlags(DWORD value, DWORD mask);
    static DWORD GetGlobalFlags() { return s_globalFlags; }
    static void SetGlobalFlagsWord(DWORD value) { s_globalFlags = value; }
    static void SetSortObjDesk(bool on) {
        SetGlobalFlags(on ? kGlobalSortObjDesk : 0, kGlobalSortObjDesk);
    }
    static void SetSortObjMobile(bool on) {
        SetGlobalFlags(on ? kGlobalSortObjMobile : 0, kGlobalSortObjMobile);
    }
    static void SetGeoImg100(bool on) {
        SetGlobalFlags(on ? kGlobalGeoImg100 : 0, kGlobalGeoImg100);
    }
    static void SetBrPostSpan(bool on) {
        SetGlobalFlags(on ? kGlobalBrPostSpan : 0, kGlobalBrPostSpan);
    }
    static void SetSpareFlag(bool on) { SetGlobalFlags(on ? kGlobalSpare : 0, kGlobalSpare); }
    static int SetGlobalTargetMode(int mode);
    static void LoadGlobalFlags();
    static void ResetCodeSettings();
    static void LoadCodeSettings();
    static void SaveCodeSettings();
    // The per-user mirrors of the named global-flag bits, each 0 or 1.
    struct CodeSettings {
        int sortObjDesk = 1;
        int sortObjMobile = 0;
        int geoImg100 = 1;
        int brPostSpan = 0;
        int spare = 0;
    };
    static const CodeSettings& GetCodeSettings() { return s_codeSettings; }
    static void SetCodeSettings(const CodeSettings& settings) { s_codeSettings = settings; }

    // Published pictures.
    static void SetImageFormat(DWORD format) { s_imageFormat = format; }
    static void SetMobileImageFormat(DWORD format) { s_mobileImageFormat = format; }
    // 1..100, else the default.
    static void SetCompression(int value);
    static void SetMobileCompression(int value);
    static DWORD GetImageFormat() { return s_imageFormat; }
    static DWORD GetMobileImageFormat() { return s_mobileImageFormat; }
    static int GetCompression() { return s_compression; }
    static int GetMobileCompression() { return s_mobileCompression; }
    // The picture formats and compressions back to their program-start
    // values, which the settings store's missing entries then keep.
    static void ResetImageFormatSettings();
    static void LoadImageFormatSettings();
    static void SaveImageFormatSettings();

    // Position mode, character set, default text style.
    static int GetPositionMode() { return s_record.positionMode; }
    static void SetPositionMode(int mode) { s_record.positionMode = mode; }
    // Centred pages sit in a table, so the page script leaves their objects
    // where they are.
    static constexpr int kPositionModeTableCentring = 0x20;
    static void LoadPositionMode();
    // Gives the position mode to every page object; installed by the object
    // model.
    using ApplyPositionModeFunction = void (*)(int positionMode);
    static void InstallApplyPositionMode(ApplyPositionModeFunction function);
    static void ApplyPositionMode();
    static void LoadCharsetSettings();
    static void SaveCharsetSettings();
    static int GetCharsetFlag() { return s_charsetFlag; }
    static void SetCharsetFlag(int flag) { s_charsetFlag = flag; }
    static const CString& GetCharsetText() { return s_charsetText; }
    static void SetCharsetText(const char* text) { s_charsetText = text; }
    static const CGlobalFontValues& GetDefaultFontValues() { return s_switches.defaultFont; }
    // Reads the default font from the settings store and makes it the
    // default text style.
    static void LoadGlobalFont();
    // Writes the default font back to the settings store.
    static void SaveGlobalFont();
    // The project's default text style, the text writers' starting style.
    static const CFontStyle& GetDefaultFontStyle();
    // Copies the style in; the text writers' current style follows it.
    static void SetDefaultFontStyle(const CFontStyle& style);
    // The same from the settings store's description of a font.
    static void SetDefaultFontStyle(const CGlobalFontValues& font);

    // Drawing and editing switches: one value, so that the test reset
    // assigns a fresh one and cannot miss a field.
    struct Switches {
        int renderingFactor = 2;
        int relativeSize = 1;
        int screenResolution = 96;
        int editMode = 0;
        int savedEditMode = 0;
        int leftButton = 0;
        CGlobalFontValues defaultFont;
    };
    static int GetRenderingFactor() { return s_switches.renderingFactor; }
    static void SetRenderingFactor(int factor) { s_switches.renderingFactor = factor; }
    static int GetRelativeSize() { return s_switches.relativeSize; }
    static void SetRelativeSize(int value) { s_switches.relativeSize = value; }
    static int GetScreenResolution() { return s_switches.screenResolution; }
    static void SetScreenResolution(int dpi) { s_switches.screenResolution = dpi; }
    static constexpr int kEmBaseSize = 10;
    // The project's output flags as stored.
    static DWORD GetOutputFlags() { return s_record.outputFlags; }
    static void SetOutputFlagsWord(DWORD word) { s_record.outputFlags = word; }

    // Media strings of the published style sheets: a null or empty text
    // stores the default. The publisher keeps its own copies and derived
    // values; it installs a refresher that the setters call.
    enum MediaString {
        kMainMediaLabel,
        kMainMediaType,
        kMobileMediaLabel,
        kMobileMediaQuery,
        kMainAltMediaQuery,
        kMobileAltMediaQuery,
        kSecondAltMediaQuery,
        kMediaStringCount
    };
    static void SetMediaString(MediaString which, const char* text);
    static const CString& GetMediaString(MediaString which) { return s_mediaStrings[which]; }
    static const char* GetDefaultMediaString(MediaString which);
    static void ResetMediaStrings();
    using MediaRefreshFunction = void (*)(MediaString which, const char* text);
    static void InstallMediaRefresh(MediaRefreshFunction function);
    // The two further texts the project file stores beside the media strings.
    static const CString& GetReservedText(int which) { return s_reservedTexts[which]; }
    static void SetReservedText(int which, const char* text) { s_reservedTexts[which] = text; }

    // ---- Output modes and the page-set publish driver ------------------

    // Tag texts that follow the XHTML switch of the run.
    static const char* GetTagEnd() { return s_thread.xhtmlSwitch ? " />" : ">"; }
    static const char* GetLineBreakTag() { return s_thread.xhtmlSwitch ? "<br />" : "<br>"; }
    static const char* GetNameAttr() { return s_thread.xhtmlSwitch ? "id" : "name"; }
    // MulDiv(value, screen resolution, 72); a resolution of 0 becomes 96.
    static int PointsToPixels(int value);
    // kDocTypeHtml, kDocTypeXhtml or kDocTypeNone of an output-mode word.
    static int GetDocType(DWORD word);
    // Sets the word's document-type group for a type; any other type leaves
    // the group with its type bits cleared. True when the group changed.
    static bool SetDocTypeFlags(DWORD& word, int type);
    // kOutputHtml, also when neither format bit is set; else kOutputSvg.
    static DWORD GetOutputFormat(DWORD word);
    // The word with a format bit (SVG when it asks for an SVG kind, else
    // HTML); the project's output flags take its bits outside the
    // document-type group.
    static DWORD NormalizeOutputFlags(DWORD word);
    // The project's output flags take the word's document-type group.
    static void SetOutputFlags(DWORD word);
    // Hue in degrees (360 counts as 0), saturation and value 0 .. 1; each
    // channel 0 .. 255, truncated.
    static void HSVToRGB(double hue, double saturation, double value, int& red, int& green,
                         int& blue);

    // Writes pages `*lastPage` down to `*firstPage` (1-based positions in the
    // page order, clamped and written back) into `outputFolder` (ending in a
    // separator). `pathOut` receives the file of the range's last page, then
    // that of the current page when it is in the range. 0, or the system
    // error code of the first page file that could not be made (EIO for a
    // password page that could not be written), which also goes to `error`
    // when given.
    struct PublishError {
        DWORD code = 0;
        CString path;
    };
    static int PublishPages(int* firstPage, int* lastPage, const char* outputFolder,
                            const char* programFolder, const char* scriptFileStem, CString* pathOut,
                            DWORD contextValue, DWORD runFlags, PublishError* error);

    // The page's script data block: "Version = 225;", the object array and
    // the initialisers of the geometries, shadings, behaviours, sounds and
    // animation paths the page uses. FALSE at the first part that fails.
    static BOOL WriteJSData(FILE* file, const char* outputFolder, DWORD optionWord,
                            DWORD outputFlags, CQELScene* page);
    // The HTML page script's variant: the version line for the scripted and
    // SVG kinds (and effects pages that use mouse effects), the object
    // array, and the initialisers only for the scripted kind.
    static BOOL WriteJSDataIfNeeded(FILE* file, const char* outputFolder, DWORD optionWord,
                                    DWORD outputFlags, CQELScene* page);

    // ---- Transform stack ------------------------------------------------

    static constexpr int kTransformLevels = 6;
    static constexpr int kMatricesPerLevel = 16;

    static BOOL PushTransformLevel();
    static BOOL PopTransformLevel();
    static void ResetTransform();
    static int GetTransformDepth() { return s_thread.depth; }
    static int GetPushCount() { return s_thread.pushCounts[s_thread.depth]; }
    static const CQELMatrix& GetTopMatrix() { return s_thread.matrices[s_thread.top]; }
    static CQELMatrix& TopMatrix() { return s_thread.matrices[s_thread.top]; }

    static void PushTransform();
    static void PushIdentity();
    static int PushInverse();
    static void PopTransform();

    static void Translate(double x, double y);
    static void Scale(double sx, double sy);
    static void Rotate(double angle);
    static void Skew(double xAngle, double yAngle);
    static void Offset(double x, double y);
    static void ScaleOutput(double sx, double sy);
    static void RotateOutput(double angle);
    static void SkewOutput(double xAngle, double yAngle);

    static void PushObjectTransform(const CTransformBlock& block, DWORD flags);
    static void PushInverseObjectTransform(const CTransformBlock& block, DWORD flags);
    static void PushObjectTransformOutput(const CTransformBlock& block, DWORD flags);
    static void PushObjectTransformOutputReversed(const CTransformBlock& block, DWORD flags);

    static POINT TransformPoint(POINT point);
    static RECT TransformRect(const RECT& rect);
    static void TransformRectToPoly(const RECT& rect, POINT corners[4]);
    static POINT TransformPointToScreen(POINT point);
    static POINT TransformXYToScreen(double x, double y);
    static void TransformXYToScreenD(double x, double y, double& outX, double& outY);
    static RECT TransformRectToScreen(const RECT& rect);
    static void TransformRectToScreenPoly(const RECT& rect, POINT corners[4]);
    static POINT ScreenToModelPoint(POINT point);
    static void ScreenToModelXY(double x, double y, double& outX, double& outY);
    static void ScreenRectToModelPoly(const RECT& rect, POINT corners[4]);

    static BOOL IsTransformSkewed();
    static BOOL IsTransformScaled();

    // ---- View mapping and page ------------------------------------------

    static RECT SetViewRect(const RECT& rect);
    static void SetDrawFrame(int left, int top, int right, int bottom);
    static RECT SetMappingWindow(const RECT& rect);
    static RECT SetPageRect(const RECT& rect);
    static const RECT& GetViewRect() { return s_thread.viewRect; }
    static SIZE GetViewSize() { return s_thread.viewSize; }
    static const RECT& GetMappingWindow() { return s_thread.mappingWindow; }
    static const RECT& GetDrawFrame() { return s_thread.drawFrame; }
    // Restores the view state as a project file stores it.
    static void SetViewState(const RECT& viewRect, double scaleX, double scaleY, double offsetX,
                             double offsetY);

    // ---- Editing state --------------------------------------------------

    static void SetEditMode(int mode);
    static int GetEditMode() { return s_switches.editMode; }
    static void SuspendEditMode(int flag);
    static void SetLeftButtonDown() { s_switches.leftButton = 1; }
    static void SetLeftButtonUp() { s_switches.leftButton = 0; }
    static int IsLeftButtonDown() { return s_switches.leftButton; }
    // Cached XOR outline of the object being dragged ([0] draw points and
    // their flags, [1] handle points and their codes); freed on every mode
    // change and on reset.
    static std::vector<POINT>& OutlinePoints(int which) { return s_outlinePoints[which]; }
    static std::vector<int32_t>& OutlineTypes(int which) { return s_outlineTypes[which]; }
    static void FreeOutlineBuffers();
    // A bitmap compatible with the screen, owned by the caller; null when
    // none can be made. Installed by the drawing layer.
    using CreateScreenBitmapFunction = CBitmap* (*)(int width, int height);
    static void InstallCreateScreenBitmap(CreateScreenBitmapFunction function);
    static CBitmap* CreateScreenBitmap(int width, int height);
    static bool IsCreateScreenBitmapInstalled();

    // ---- Threads that publish pages --------------------------------------

    // The inputs of the last object transform push (the matrix it started
    // from, the block's terms from the position to the skew, the steps) and
    // the matrix it made. Writers and bounds push the same object's block
    // several times in a row; the same bits in give the same bits out.
    struct ObjectPushMemo {
        CQELMatrix from;
        CTransformBlock block;
        DWORD flags = 0;
        bool valid = false;
        CQELMatrix result;
    };
    // What belongs to the thread that draws or writes: the transform stack,
    // the view mapping, the drawing state, the layout word, the publish
    // run's two output switches (the code settings reset them) and
    // anti-aliasing. A thread that writes pages beside the calling one
    // starts from the caller's.
    struct ThreadValues {
        CQELMatrix matrices[kTransformLevels * kMatricesPerLevel];
        ObjectPushMemo objectPush;
        int base = 0; // places in `matrices`
        int top = 0;
        int pushCounts[kTransformLevels] = {};
        int depth = 0;
        RECT viewRect = {0, 0, 0, 0};
        SIZE viewSize = {0, 0};
        RECT mappingWindow = {0, 0, 0, 0};
        RECT drawFrame = {0, 0, 0, 0};
        double viewScaleX = 1;
        double viewScaleY = 1;
        double viewOffsetX = 0;
        double viewOffsetY = 0;
        double pageWidth = kDefaultPageWidth;
        double pageHeight = kDefaultPageHeight;
        double pageOriginX = 0;
        double pageOriginY = 0;
        DWORD drawingState[2] = {0, 0};
        DWORD layoutWord = 0;
        int layoutSwitchCounter = 0;
        int xhtmlSwitch = 0;
        int mobileMarkupSwitch = 0;
        int antiAliasing = 1;
    };
    // The calling thread's record.
    static ThreadValues& Thread() { return s_thread; }
    static ThreadValues CaptureThreadValues();
    static void ApplyThreadValues(const ThreadValues& values);

private:
    // The settings kept in the settings store, one key each.
    struct SettingKey;
    struct TextSettingKey;
    static const std::vector<SettingKey>& SettingKeys();
    static const std::vector<TextSettingKey>& TextSettingKeys();
    static const SettingKey& KeyOf(const int* value);
    static int FitSetting(const SettingKey& key, int value);
    static void SetSetting(int* value, int wanted);
    static void ResetSettings(unsigned groups);
    static void LoadSettings(unsigned groups);
    static void SaveSettings(unsigned groups);
    static void ResetStoredSettings();
    static void SetLayoutBit(DWORD bit, bool on) {
        s_thread.layoutWord = on ? (s_thread.layoutWord | bit) : (s_thread.layoutWord & ~bit);
    }
    static void InitialiseProjectState();
    static void RestoreProjectDefaults();
    static void ResetProjectValues();

    static bool s_firstConstruction;
    static bool s_resetting;
    static CString s_projectPath;
    static bool s_hasProjectPath;
    static CString s_projectTagText;
    static bool s_hasTagText;
    static int s_appendOffsets[kRegistryCount];

    static int s_targetWidth;
    static int s_targetHeight;
    static int s_userWidth;
    static int s_userHeight;
    static int s_mobileTargetWidth;
    static int s_mobileTargetHeight;
    static int s_mobileUserWidth;
    static int s_mobileUserHeight;
    static DWORD s_globalFlags;
    static DWORD s_imageFormat;
    static DWORD s_mobileImageFormat;
    static int s_compression;
    static int s_mobileCompression;
    static CString s_mediaStrings[kMediaStringCount];

    static inline int32_t s_projectNumber = 0;
    static ProjectRecord s_record;
    static std::vector<BYTE> s_preservedSettings;
    static int s_viewportTagSwitch;
    static CString s_viewportTagText;
    static CodeSettings s_codeSettings;
    static int s_charsetFlag;
    static CString s_charsetText;
    static Switches s_switches;
    static CString s_reservedTexts[2];
    static thread_local std::vector<POINT> s_outlinePoints[2];
    static thread_local std::vector<int32_t> s_outlineTypes[2];
    static constinit thread_local ThreadValues s_thread;
};

// Keeps the project's layout word for a stretch of code that changes the
// target mode, and writes it back at the end.
class CTargetModeSaver {
public:
    CTargetModeSaver() : m_saved(CQELMain::GetLayoutWord()) {}
    ~CTargetModeSaver() { CQELMain::SetLayoutWord(m_saved); }
    CTargetModeSaver(const CTargetModeSaver&) = delete;
    CTargetModeSaver& operator=(const CTargetModeSaver&) = delete;

private:
    DWORD m_saved;
};
