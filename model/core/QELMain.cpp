#include "model/core/QELMain.h"

#include "model/core/OutputFlags.h"
#include "platform/system/Profile.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <vector>

IMPLEMENT_DYNCREATE(CQELMain, CObject)

namespace {

constexpr COLORREF kDefaultLinkColors[3] = {0x3300FF, 0xFF00FF, 0x990099};

// Registries' DeleteAll in the order the reset calls them.
constexpr ModelRegistry kResetOrder[] = {
    kRegistryPages,  kRegistryObjects, kRegistryGeometries, kRegistryActions, kRegistryAttributes,
    kRegistryEvents, kRegistrySounds,  kRegistryImages,     kRegistryAnchors,
};

struct Hooks {
    CQELMain::DeleteAllFunction deleteAll[kRegistryCount] = {};
    CQELMain::DeleteAllFunction resetCounters[kRegistryCount] = {};
    CQELMain::LayoutPassFunction passA = nullptr;
    CQELMain::LayoutPassFunction passB = nullptr;
    CQELMain::ApplyPositionModeFunction applyPositionMode = nullptr;
    CQELMain::MediaRefreshFunction mediaRefresh = nullptr;
    std::vector<CQELMain::DeleteAllFunction> stateResets;
};

// Function-local so that registries installing themselves from static
// initialisers in other files find it constructed.
Hooks& InstalledHooks() {
    static Hooks hooks;
    return hooks;
}

const char* const kDefaultMediaStrings[CQELMain::kMediaStringCount] = {
    "desktop",    "screen, print",
    "mobile",     "handheld, only screen and (max-device-width: [%MOBILE_TARGET_WIDTH+1%]px)",
    "",           "handheld, screen",
    "print, all",
};

} // namespace

// ---- Static state and its program-start values ---------------------------

bool CQELMain::s_firstConstruction = true;
bool CQELMain::s_resetting = false;
CString CQELMain::s_projectPath;
bool CQELMain::s_hasProjectPath = false;
CString CQELMain::s_projectTagText;
bool CQELMain::s_hasTagText = false;
DWORD CQELMain::s_reservedProjectWord = 0;
DWORD CQELMain::s_fileFlags = kDefaultFileFlags;
DWORD CQELMain::s_altPositionFlag = 0;
COLORREF CQELMain::s_linkColors[3] = {kDefaultLinkColors[0], kDefaultLinkColors[1],
                                      kDefaultLinkColors[2]};
thread_local DWORD CQELMain::s_drawingState[2] = {0, 0};
std::vector<BYTE> CQELMain::s_preservedSettings;
int CQELMain::s_appendOffsets[kRegistryCount] = {};

thread_local DWORD CQELMain::s_layoutWord = 0;
thread_local int CQELMain::s_layoutSwitchCounter = 0;
thread_local int CQELMain::s_xhtmlSwitch = 0;
thread_local int CQELMain::s_mobileMarkupSwitch = 0;
CGlobalFontValues CQELMain::s_defaultFont;
thread_local int CQELMain::s_antiAliasing = 1;
int CQELMain::s_renderingFactor = 2;
DWORD CQELMain::s_outputFlags = kDefaultOutputFlags;
int CQELMain::s_relativeSize = 1;
int CQELMain::s_screenResolution = 96;
CString CQELMain::s_mediaStrings[kMediaStringCount];
CString CQELMain::s_reservedTexts[2];

thread_local CQELMatrix CQELMain::s_matrices[kTransformLevels * kMatricesPerLevel];
thread_local int CQELMain::s_base = 0;
thread_local int CQELMain::s_top = 0;
thread_local int CQELMain::s_pushCounts[kTransformLevels] = {};
thread_local int CQELMain::s_depth = 0;

thread_local RECT CQELMain::s_viewRect = {0, 0, 0, 0};
thread_local SIZE CQELMain::s_viewSize = {0, 0};
thread_local RECT CQELMain::s_mappingWindow = {0, 0, 0, 0};
thread_local RECT CQELMain::s_drawFrame = {0, 0, 0, 0};
thread_local double CQELMain::s_viewScaleX = 1;
thread_local double CQELMain::s_viewScaleY = 1;
thread_local double CQELMain::s_viewOffsetX = 0;
thread_local double CQELMain::s_viewOffsetY = 0;
thread_local double CQELMain::s_pageWidth = kDefaultPageWidth;
thread_local double CQELMain::s_pageHeight = kDefaultPageHeight;
thread_local double CQELMain::s_pageOriginX = 0;
thread_local double CQELMain::s_pageOriginY = 0;

int CQELMain::s_editMode = 0;
int CQELMain::s_savedEditMode = 0;
int CQELMain::s_leftButton = 0;
thread_local std::vector<POINT> CQELMain::s_outlinePoints[2];
thread_local std::vector<int32_t> CQELMain::s_outlineTypes[2];

// ---- Construction and reset ----------------------------------------------

CQELMain::CQELMain() {
    if (s_firstConstruction)
        InitialiseProjectState();
}

void CQELMain::InitialiseProjectState() {
    s_depth = 0;
    s_base = 0;
    ResetProjectValues();
    FreeOutlineBuffers();
    SetProjectPath(nullptr);
    SwitchToBothLayouts();
    s_relativeSize = 1;
    s_charsetFlag = -1;
    s_preservedSettings.clear();
    s_firstConstruction = false;
}

// What a new project starts with, at the first construction and at every
// reset that restores the defaults.
void CQELMain::ResetProjectValues() {
    s_pageWidth = kDefaultPageWidth;
    s_pageHeight = kDefaultPageHeight;
    s_pageOriginX = 0;
    s_pageOriginY = 0;
    SetPageRect(RECT{0, 0, kDefaultPageWidth, kDefaultPageHeight});
    s_outputFlags = kDefaultOutputFlags;
    s_reservedProjectWord = 0;
    s_altPositionFlag = 0;
    s_fileFlags = kDefaultFileFlags;
    s_positionMode = 0;
    ResetTransform();
    ClearAppendOffsets();
    for (int i = 0; i < 3; ++i)
        s_linkColors[i] = kDefaultLinkColors[i];
    s_leftButton = 0;
    SetProjectTagText("QEL");
    s_drawingState[0] = s_drawingState[1] = 0;
}

CQELMain::DeleteAllFunction CQELMain::InstallDeleteAll(ModelRegistry registry,
                                                       DeleteAllFunction function) {
    DeleteAllFunction previous = InstalledHooks().deleteAll[registry];
    InstalledHooks().deleteAll[registry] = function;
    return previous;
}

void CQELMain::InstallCounterReset(ModelRegistry registry, DeleteAllFunction function) {
    InstalledHooks().resetCounters[registry] = function;
}

void CQELMain::InstallStateReset(DeleteAllFunction function) {
    std::vector<DeleteAllFunction>& resets = InstalledHooks().stateResets;
    if (function && std::find(resets.begin(), resets.end(), function) == resets.end())
        resets.push_back(function);
}

bool CQELMain::IsHookInstalled(HookSlot slot, ModelRegistry registry) {
    const Hooks& hooks = InstalledHooks();
    switch (slot) {
    case kHookDeleteAll:
        return hooks.deleteAll[registry] != nullptr;
    case kHookCounterReset:
        return hooks.resetCounters[registry] != nullptr;
    case kHookLayoutPasses:
        return hooks.passA && hooks.passB;
    case kHookApplyPositionMode:
        return hooks.applyPositionMode != nullptr;
    case kHookMediaRefresh:
        return hooks.mediaRefresh != nullptr;
    case kHookCreateScreenBitmap:
        return IsCreateScreenBitmapInstalled();
    }
    return false;
}

void CQELMain::ResetProject(int restoreDefaults) {
    s_resetting = true;
    for (ModelRegistry registry : kResetOrder)
        if (DeleteAllFunction deleteAll = InstalledHooks().deleteAll[registry])
            deleteAll();
    ClearAppendOffsets();
    SetProjectPath(nullptr);
    ClearProjectTagText();
    FreeOutlineBuffers();
    if (restoreDefaults)
        RestoreProjectDefaults();
    s_preservedSettings.clear();
    s_resetting = false;
}

void CQELMain::RestoreProjectDefaults() {
    ResetPreviewSizes();
    ResetProjectValues();
}

void CQELMain::ResetModelForTests() {
    ResetProject(1);
    for (DeleteAllFunction resetCounters : InstalledHooks().resetCounters)
        if (resetCounters)
            resetCounters();
    for (DeleteAllFunction resetState : InstalledHooks().stateResets)
        resetState();
    ResetStoredSettings();
    s_layoutWord = 0;
    s_layoutSwitchCounter = 0;
    s_xhtmlSwitch = 0;
    s_mobileMarkupSwitch = 0;
    s_defaultFont = CGlobalFontValues();
    s_antiAliasing = 1;
    s_renderingFactor = 2;
    s_screenResolution = 96;
    for (CString& media : s_mediaStrings)
        media.Empty();
    for (CString& text : s_reservedTexts)
        text.Empty();
    s_editMode = 0;
    s_savedEditMode = 0;
    s_projectNumber = 0;
    s_firstConstruction = true;
    InitialiseProjectState();
}

void CQELMain::SetProjectTagText(const char* text) {
    s_projectTagText = text;
    s_hasTagText = true;
}

void CQELMain::ClearProjectTagText() {
    s_hasTagText = false;
    s_projectTagText.Empty();
}

void CQELMain::SetProjectPath(const char* path) {
    s_hasProjectPath = path != nullptr;
    s_projectPath = path;
}

void CQELMain::ClearAppendOffsets() {
    for (int& offset : s_appendOffsets)
        offset = 0;
}

int CQELMain::GetLoadOffset(ModelRegistry registry) {
    if (registry < 0 || registry >= kRegistryCount)
        return 0;
    int count = s_appendOffsets[registry];
    if (registry == kRegistryImages)
        return count;
    return count - 1 > 0 ? count - 1 : 0;
}

// ---- Target and preview sizes --------------------------------------------

int CQELMain::GetTargetWidth(int target) {
    ResolveTarget(target);
    return target == kTargetMobile ? s_mobileTargetWidth : s_targetWidth;
}

int CQELMain::GetTargetHeight(int target) {
    ResolveTarget(target);
    return target == kTargetMobile ? s_mobileTargetHeight : s_targetHeight;
}

int CQELMain::GetPreviewSizePreset(int target) {
    ResolveTarget(target);
    struct Preset {
        int width, height;
    };
    static constexpr Preset kDesktop[] = {{640, 480}, {800, 600}, {1024, 768}};
    static constexpr Preset kMobile[] = {{176, 220}, {240, 320}, {320, 356}};
    const Preset* presets;
    int width, height;
    if (target == kTargetDesktop) {
        presets = kDesktop;
        width = s_targetWidth;
        height = s_targetHeight;
    } else if (target == kTargetMobile) {
        presets = kMobile;
        width = s_mobileTargetWidth;
        height = s_mobileTargetHeight;
    } else {
        return 0;
    }
    for (int i = 0; i < 3; ++i)
        if (presets[i].width == width && presets[i].height == height)
            return i;
    return 3;
}

// ---- Layout mode -----------------------------------------------------------

void CQELMain::ResolveTarget(int& target) {
    if (target != kTargetCurrent)
        return;
    switch (GetLayoutMode()) {
    case kLayoutBoth:
        target = (s_layoutWord & 0x40) ? kTargetMobile : kTargetDesktop;
        break;
    case kLayoutDesktopOnly:
        target = kTargetDesktop;
        break;
    case kLayoutMobileOnly:
        target = kTargetMobile;
        break;
    default:
        break;
    }
}

void CQELMain::InstallLayoutPasses(LayoutPassFunction passA, LayoutPassFunction passB) {
    InstalledHooks().passA = passA;
    InstalledHooks().passB = passB;
}

namespace {

void RunPass(CQELMain::LayoutPassFunction pass) {
    if (pass)
        pass();
}

} // namespace

void CQELMain::SwitchToBothLayouts() {
    --s_layoutSwitchCounter;
    bool mobileCurrent = (s_layoutWord & 0x40) != 0;
    if (GetLayoutMode() == kLayoutMobileOnly && !mobileCurrent)
        RunPass(InstalledHooks().passB);
    else if (GetLayoutMode() == kLayoutDesktopOnly && mobileCurrent)
        RunPass(InstalledHooks().passA);
    s_layoutWord = (s_layoutWord & ~DWORD(0x7)) | kLayoutBoth;
    if (++s_layoutSwitchCounter > 0)
        s_layoutSwitchCounter = 0;
}

void CQELMain::SwitchToMobileTarget() {
    --s_layoutSwitchCounter;
    bool mobileCurrent = (s_layoutWord & 0x40) != 0;
    if (GetLayoutMode() == kLayoutDesktopOnly || (GetLayoutMode() == kLayoutBoth && !mobileCurrent))
        RunPass(InstalledHooks().passA);
    s_layoutWord = (s_layoutWord & ~DWORD(0x7)) | kLayoutMobileOnly;
    if (++s_layoutSwitchCounter > 0)
        s_layoutSwitchCounter = 0;
}

void CQELMain::SwitchToDesktopTarget() {
    --s_layoutSwitchCounter;
    bool mobileCurrent = (s_layoutWord & 0x40) != 0;
    if (GetLayoutMode() == kLayoutMobileOnly || (GetLayoutMode() == kLayoutBoth && mobileCurrent))
        RunPass(InstalledHooks().passB);
    s_layoutWord = (s_layoutWord & ~DWORD(0x7)) | kLayoutDesktopOnly;
    if (++s_layoutSwitchCounter > 0)
        s_layoutSwitchCounter = 0;
}

// ---- Global flags and code settings --------------------------------------

DWORD CQELMain::SetGlobalFlags(DWORD value, DWORD mask) {
    s_globalFlags = (s_globalFlags & ~mask) | (value & mask);
    return mask;
}

int CQELMain::SetGlobalTargetMode(int mode) {
    int stored =
        mode == kLayoutBoth || mode == kLayoutDesktopOnly || mode == kLayoutMobileOnly ? mode : 0;
    SetGlobalFlags(DWORD(stored), kGlobalTargetModeMask);
    return stored;
}

// ---- Pictures, position mode, character set, font -------------------------

void CQELMain::InstallApplyPositionMode(ApplyPositionModeFunction function) {
    InstalledHooks().applyPositionMode = function;
}

void CQELMain::ApplyPositionMode() {
    if (ApplyPositionModeFunction apply = InstalledHooks().applyPositionMode)
        apply(s_positionMode);
}

void CQELMain::LoadGlobalFont() {
    CGlobalFontValues font;
    CString values = GetProfileString("Settings", "GlobalFontValues", "12, 0x0, 0x0, -1, -1, 0x0");
    int height = 12;
    unsigned styleBits = 0, colour = 0, pitchAndFamily = 0;
    int value4 = -1, value5 = -1;
    std::sscanf(values, "%d, 0x%X, 0x%X, %d, %d, 0x%X", &height, &styleBits, &colour, &value4,
                &value5, &pitchAndFamily);
    if (height < 0)
        height = -height;
    if (height < 1 || height > 2000)
        height = 12;
    font.height = height;
    font.styleBits = styleBits;
    font.colour = colour;
    font.value4 = value4;
    font.value5 = value5;
    font.pitchAndFamily = pitchAndFamily;
    CString face = GetProfileString("Settings", "GlobalFontFace", "Times New Roman");
    font.faceName = face.IsEmpty() || face.GetLength() > 31 ? CString("Times New Roman") : face;
    s_defaultFont = font;
    SetDefaultFontStyle(font);
}

// ---- Media strings ---------------------------------------------------------

const char* CQELMain::GetDefaultMediaString(MediaString which) {
    if (which < 0 || which >= kMediaStringCount)
        return "";
    return kDefaultMediaStrings[which];
}

void CQELMain::SetMediaString(MediaString which, const char* text) {
    if (which < 0 || which >= kMediaStringCount)
        return;
    s_mediaStrings[which] = text && *text ? text : kDefaultMediaStrings[which];
    if (MediaRefreshFunction refresh = InstalledHooks().mediaRefresh)
        refresh(which, s_mediaStrings[which]);
}

void CQELMain::ResetMediaStrings() {
    for (int i = 0; i < kMediaStringCount; ++i)
        SetMediaString(MediaString(i), nullptr);
}

void CQELMain::InstallMediaRefresh(MediaRefreshFunction function) {
    InstalledHooks().mediaRefresh = function;
}

// ---- Threads that publish pages ---------------------------------------------

namespace {

template <typename T> void CopyValue(T& to, const T& from) {
    to = from;
}

template <typename T, size_t N> void CopyValue(T (&to)[N], const T (&from)[N]) {
    std::copy(std::begin(from), std::end(from), to);
}

} // namespace

// Calls `pair(kept, live)` with each kept value and the thread's own.
template <typename Values, typename Pair>
void CQELMain::PairThreadValues(Values& values, Pair&& pair) {
    pair(values.matrices, s_matrices);
    pair(values.base, s_base);
    pair(values.top, s_top);
    pair(values.pushCounts, s_pushCounts);
    pair(values.depth, s_depth);
    pair(values.viewRect, s_viewRect);
    pair(values.viewSize, s_viewSize);
    pair(values.mappingWindow, s_mappingWindow);
    pair(values.drawFrame, s_drawFrame);
    pair(values.viewScaleX, s_viewScaleX);
    pair(values.viewScaleY, s_viewScaleY);
    pair(values.viewOffsetX, s_viewOffsetX);
    pair(values.viewOffsetY, s_viewOffsetY);
    pair(values.pageWidth, s_pageWidth);
    pair(values.pageHeight, s_pageHeight);
    pair(values.pageOriginX, s_pageOriginX);
    pair(values.pageOriginY, s_pageOriginY);
    pair(values.drawingState, s_drawingState);
    pair(values.layoutWord, s_layoutWord);
    pair(values.layoutSwitchCounter, s_layoutSwitchCounter);
    pair(values.xhtmlSwitch, s_xhtmlSwitch);
    pair(values.mobileMarkupSwitch, s_mobileMarkupSwitch);
    pair(values.antiAliasing, s_antiAliasing);
}

CQELMain::ThreadValues CQELMain::CaptureThreadValues() {
    ThreadValues values;
    PairThreadValues(values, [](auto& kept, const auto& live) { CopyValue(kept, live); });
    return values;
}

void CQELMain::ApplyThreadValues(const ThreadValues& values) {
    PairThreadValues(values, [](const auto& kept, auto& live) { CopyValue(live, kept); });
}
