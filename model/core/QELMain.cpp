/*
 * Keeps the state of the open project and takes it back to its start values when the project goes.
 * Other modules install functions in one table of hooks, and the resets and layout switches call
 * the filled slots, so this code needs no knowledge of the registries behind them. Static members
 * are shared by the whole process, while s_thread and the outline buffers exist once per thread. A
 * thread that publishes pages therefore needs values captured on another thread and applied on its
 * own. The first CQELMain constructed sets up the project state; later ones leave it alone.
 */
#include "model/core/QELMain.h"

#include "model/core/FolderGlobals.h"
#include "model/core/OutputFlags.h"
#include "platform/system/Profile.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

// Creation by runtime class goes through the default constructor, so it too can trigger the first
// set-up of the project state.
IMPLEMENT_DYNCREATE(CQELMain, CObject)

namespace {

// Registries' DeleteAll in the order the reset calls them.
constexpr ModelRegistry kResetOrder[] = {
    kRegistryPages,  kRegistryObjects, kRegistryGeometries, kRegistryActions, kRegistryAttributes,
    kRegistryEvents, kRegistrySounds,  kRegistryImages,     kRegistryAnchors,
};

// The arrays are indexed by ModelRegistry and hold one function per registry, so a second install
// replaces the first. Empty slots are null and must be tested before a call.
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

// Indexed by MediaString, so the order must match that enumeration. The [% %] part is kept as
// plain text; nothing here replaces it.
const char* const kDefaultMediaStrings[CQELMain::kMediaStringCount] = {
    "desktop",    "screen, print",
    "mobile",     "handheld, only screen and (max-device-width: [%MOBILE_TARGET_WIDTH+1%]px)",
    "",           "handheld, screen",
    "print, all",
};

} // namespace

// ---- Static state and its program-start values ---------------------------

bool CQELMain::s_firstConstruction = true;
// True while ResetProject runs, so also during every DeleteAll function it calls.
bool CQELMain::s_resetting = false;
CString CQELMain::s_projectPath;
// Kept apart from the text so that "no path" and "empty path" stay distinct.
bool CQELMain::s_hasProjectPath = false;
CString CQELMain::s_projectTagText;
bool CQELMain::s_hasTagText = false;
CQELMain::ProjectRecord CQELMain::s_record;
std::vector<BYTE> CQELMain::s_preservedSettings;
int CQELMain::s_appendOffsets[kRegistryCount] = {};

CQELMain::Switches CQELMain::s_switches;
CString CQELMain::s_mediaStrings[kMediaStringCount];
CString CQELMain::s_reservedTexts[2];

thread_local std::vector<POINT> CQELMain::s_outlinePoints[2];
thread_local std::vector<int32_t> CQELMain::s_outlineTypes[2];

// ---- Construction and reset ----------------------------------------------

CQELMain::CQELMain() {
    if (s_firstConstruction)
        InitialiseProjectState();
}

// Sets more than ResetProject does: the layout mode, the relative size switch and the charset flag
// go back to their start only here, and a project reset leaves them as they are.
void CQELMain::InitialiseProjectState() {
    s_thread.depth = 0;
    s_thread.base = 0;
    ResetProjectValues();
    FreeOutlineBuffers();
    SetProjectPath(nullptr);
    SwitchToBothLayouts();
    s_switches.relativeSize = 1;
    s_charsetFlag = -1;
    s_preservedSettings.clear();
    s_firstConstruction = false;
}

// What a new project starts with, at the first construction and at every
// reset that restores the defaults.
void CQELMain::ResetProjectValues() {
    s_thread.pageWidth = kDefaultPageWidth;
    s_thread.pageHeight = kDefaultPageHeight;
    s_thread.pageOriginX = 0;
    s_thread.pageOriginY = 0;
    SetPageRect(RECT{0, 0, kDefaultPageWidth, kDefaultPageHeight});
    // Assigned in place, so the address of positionMode held by the settings table stays valid.
    // The position mode goes back with the rest of the record.
    s_record = ProjectRecord();
    ResetTransform();
    ClearAppendOffsets();
    s_switches.leftButton = 0;
    // ResetProject clears the tag before it gets here, so a reset with defaults ends with this tag
    // and one without defaults ends with none.
    SetProjectTagText("QEL");
    s_thread.drawingState[0] = s_thread.drawingState[1] = 0;
}

// Returns the function it replaces, so the caller can put it back later. Null empties the slot;
// the registry must be below kRegistryCount.
CQELMain::DeleteAllFunction CQELMain::InstallDeleteAll(ModelRegistry registry,
                                                       DeleteAllFunction function) {
    DeleteAllFunction previous = InstalledHooks().deleteAll[registry];
    InstalledHooks().deleteAll[registry] = function;
    return previous;
}

// Called by ResetModelForTests but not by ResetProject, so counters run on from one project to the
// next.
void CQELMain::InstallCounterReset(ModelRegistry registry, DeleteAllFunction function) {
    InstalledHooks().resetCounters[registry] = function;
}

void CQELMain::InstallStateReset(DeleteAllFunction function) {
    std::vector<DeleteAllFunction>& resets = InstalledHooks().stateResets;
    // Null and repeated functions are ignored, so installing twice still gives one call. The
    // functions run in the order of their first install.
    if (function && std::find(resets.begin(), resets.end(), function) == resets.end())
        resets.push_back(function);
}

// The registry matters only for the first two slots.
bool CQELMain::IsHookInstalled(HookSlot slot, ModelRegistry registry) {
    const Hooks& hooks = InstalledHooks();
    switch (slot) {
    case kHookDeleteAll:
        return hooks.deleteAll[registry] != nullptr;
    case kHookCounterReset:
        return hooks.resetCounters[registry] != nullptr;
    case kHookLayoutPasses:
        // The layout passes count as installed only when both are there.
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

// Empties the registries first, then the project's own values. The path, tag, append offsets,
// outline buffers and preserved settings go in either case; `restoreDefaults` adds the values a
// new project starts with.
void CQELMain::ResetProject(int restoreDefaults) {
    s_resetting = true;
    // Only registries named in kResetOrder are emptied, so a new registry needs a place there as
    // well as a hook.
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

// Nothing of the project that went may reach the next one: what a project
// file sets and a new project does not read again (the picture values whose
// missing settings keep the current ones, the media strings, the two texts
// kept for the file) goes back to where a new project starts.
void CQELMain::RestoreProjectDefaults() {
    ResetPreviewSizes();
    ResetImageFormatSettings();
    // Goes through SetMediaString, so the media hook hears of each string.
    ResetMediaStrings();
    for (CString& text : s_reservedTexts)
        text.Empty();
    ResetProjectValues();
}

// Goes beyond ResetProject to the state of program start: counters, state resets, all stored
// settings, switches and folder globals. The installed hooks stay, since registries install
// themselves only once from static initialisers.
void CQELMain::ResetModelForTests() {
    ResetProject(1);
    for (DeleteAllFunction resetCounters : InstalledHooks().resetCounters)
        if (resetCounters)
            resetCounters();
    for (DeleteAllFunction resetState : InstalledHooks().stateResets)
        resetState();
    ResetStoredSettings();
    // Resets the calling thread's values only; other threads keep theirs.
    s_thread = ThreadValues();
    s_switches = Switches();
    // ResetProject has just filled these with the defaults, but at program start they are empty.
    // They are emptied directly, without calling the media hook.
    for (CString& media : s_mediaStrings)
        media.Empty();
    for (CString& text : s_reservedTexts)
        text.Empty();
    s_projectNumber = 0;
    // InitialiseProjectState clears this again at its end, so the next CQELMain constructed does
    // not repeat the set-up.
    s_firstConstruction = true;
    ResetFolderGlobals();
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
    // Null means the project has no path; the CString then becomes empty.
    s_hasProjectPath = path != nullptr;
    s_projectPath = path;
}

void CQELMain::ClearAppendOffsets() {
    for (int& offset : s_appendOffsets)
        offset = 0;
}

// ---- Target and preview sizes --------------------------------------------

int CQELMain::GetTargetWidth(int target) {
    ResolveTarget(target);
    return target == kTargetMobile ? s_mobileTargetWidth : s_targetWidth;
}

int CQELMain::GetTargetHeight(int target) {
    // Changes the local `target` in place. One that stays unresolved is not kTargetMobile and so
    // gives the desktop height.
    ResolveTarget(target);
    return target == kTargetMobile ? s_mobileTargetHeight : s_targetHeight;
}

// Gives the index of the preset that matches in both width and height, or 3 for a size of the
// user's own. The default 800 by 600 gives 1, while 800 by 480 gives 3. An unresolved target gives
// 0, the same as the first preset.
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
        // With both layouts on, bit 0x40 of the layout word tells which one is current: set for
        // mobile, clear for desktop.
        target = (s_thread.layoutWord & 0x40) ? kTargetMobile : kTargetDesktop;
        break;
    case kLayoutDesktopOnly:
        target = kTargetDesktop;
        break;
    case kLayoutMobileOnly:
        target = kTargetMobile;
        break;
    default:
        // The target stays kTargetCurrent here, so callers must cope with that value.
        break;
    }
}

// passA runs when the layout in force changes from desktop to mobile, passB when it changes back.
// Either may be null and is then skipped.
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
    // Holds the counter one lower while a pass runs. The end of the switch raises it again and
    // never leaves it above 0: 0 goes to -1 and back to 0, while 2 goes to 1, then 2, and ends at
    // 0.
    --s_thread.layoutSwitchCounter;
    // With both layouts on, this bit decides which one is in force, so a pass is needed only if it
    // disagrees with the single layout being left.
    bool mobileCurrent = (s_thread.layoutWord & 0x40) != 0;
    if (GetLayoutMode() == kLayoutMobileOnly && !mobileCurrent)
        RunPass(InstalledHooks().passB);
    else if (GetLayoutMode() == kLayoutDesktopOnly && mobileCurrent)
        RunPass(InstalledHooks().passA);
    // Written after the pass, which therefore still sees the old mode. Only the low three bits
    // change; bit 0x40 survives.
    s_thread.layoutWord = (s_thread.layoutWord & ~DWORD(0x7)) | kLayoutBoth;
    if (++s_thread.layoutSwitchCounter > 0)
        s_thread.layoutSwitchCounter = 0;
}

void CQELMain::SwitchToMobileTarget() {
    --s_thread.layoutSwitchCounter;
    bool mobileCurrent = (s_thread.layoutWord & 0x40) != 0;
    // Desktop is in force either as the only layout or as the current one of both; in other modes
    // the switch changes the mode without a pass.
    if (GetLayoutMode() == kLayoutDesktopOnly || (GetLayoutMode() == kLayoutBoth && !mobileCurrent))
        RunPass(InstalledHooks().passA);
    s_thread.layoutWord = (s_thread.layoutWord & ~DWORD(0x7)) | kLayoutMobileOnly;
    if (++s_thread.layoutSwitchCounter > 0)
        s_thread.layoutSwitchCounter = 0;
}

void CQELMain::SwitchToDesktopTarget() {
    --s_thread.layoutSwitchCounter;
    bool mobileCurrent = (s_thread.layoutWord & 0x40) != 0;
    // The mirror of SwitchToMobileTarget: the pass runs only if mobile is in force now.
    if (GetLayoutMode() == kLayoutMobileOnly || (GetLayoutMode() == kLayoutBoth && mobileCurrent))
        RunPass(InstalledHooks().passB);
    s_thread.layoutWord = (s_thread.layoutWord & ~DWORD(0x7)) | kLayoutDesktopOnly;
    if (++s_thread.layoutSwitchCounter > 0)
        s_thread.layoutSwitchCounter = 0;
}

// ---- Global flags and code settings --------------------------------------

DWORD CQELMain::SetGlobalFlags(DWORD value, DWORD mask) {
    // Bits outside the mask keep their value: value 0x5 with mask 0x4 sets only 0x4. The return
    // value is the mask, not the earlier flags.
    s_globalFlags = (s_globalFlags & ~mask) | (value & mask);
    return mask;
}

int CQELMain::SetGlobalTargetMode(int mode) {
    // An unknown mode is stored as 0, and the return value tells the caller what was really
    // stored.
    int stored =
        mode == kLayoutBoth || mode == kLayoutDesktopOnly || mode == kLayoutMobileOnly ? mode : 0;
    SetGlobalFlags(DWORD(stored), kGlobalTargetModeMask);
    return stored;
}

// ---- Pictures, position mode, character set, font -------------------------

void CQELMain::InstallApplyPositionMode(ApplyPositionModeFunction function) {
    InstalledHooks().applyPositionMode = function;
}

// Does nothing until a function is installed.
void CQELMain::ApplyPositionMode() {
    if (ApplyPositionModeFunction apply = InstalledHooks().applyPositionMode)
        apply(s_record.positionMode);
}

// ---- Media strings ---------------------------------------------------------

const char* CQELMain::GetDefaultMediaString(MediaString which) {
    // Guards against numbers cast to MediaString; the caller gets a valid empty text, never null.
    if (which < 0 || which >= kMediaStringCount)
        return "";
    return kDefaultMediaStrings[which];
}

void CQELMain::SetMediaString(MediaString which, const char* text) {
    if (which < 0 || which >= kMediaStringCount)
        return;
    // Null and empty text both select the default, so a media string cannot be made empty through
    // this function.
    s_mediaStrings[which] = text && *text ? text : kDefaultMediaStrings[which];
    // Called on every set, even when the text is the same as before.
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

constinit thread_local CQELMain::ThreadValues CQELMain::s_thread;

// Returns a copy, so later changes on this thread do not reach it. The outline buffers are
// separate and are not part of it.
CQELMain::ThreadValues CQELMain::CaptureThreadValues() {
    return s_thread;
}

// Must be called on the thread that is to receive the values, as it overwrites all fields of the
// calling thread's own s_thread.
void CQELMain::ApplyThreadValues(const ThreadValues& values) {
    s_thread = values;
}
