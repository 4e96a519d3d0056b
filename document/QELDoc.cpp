/*
 * Owns the lifetime of the document and the start of a new project. Construction loads the
 * settings and link history, and destruction waits for the backup copy, writes both back and then
 * resets the model. OnNewDocument runs the same cycle within one document: settings saved, undo
 * and selection emptied, model reset, default components built, settings read again. The current
 * object and the document pointer are file-level variables, so code without a document at hand
 * reaches them through static or free functions. The frame and view may be absent, so each use of
 * them is guarded.
 */
#include "document/QELDoc.h"

#include "document/DocUndo.h"
#include "document/DocumentServices.h"
#include "model/components/QELAction.h"
#include "model/components/QELAnchor.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/core/PathHelpers.h"
#include "model/core/QELMain.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/system/Profile.h"
#include "platform/system/WorkerPool.h"

#include <system_error>

namespace {

constexpr const char* kUntitled = "unnamed";
constexpr const char* kSectionDocument = "Document";
constexpr const char* kEntryProjectNo = "ProjectNo";
// A new project's view shows both layouts' targets (mode 2).
constexpr int kNewProjectTargetMode = 2;
// Slot i of the colour dialog's custom colours starts as i * this.
constexpr COLORREF kColorSlotStep = 0x100000;

CQELObject* g_currentObject = nullptr;
CQELDoc* g_document = nullptr;
bool g_automatedRun = false;

} // namespace

// Built on the first call and handed out by reference, so whoever installs the services fills this
// one instance. Entries can be unset, which is why callers test one before calling it.
DocumentServices& InstalledDocumentServices() {
    static DocumentServices services;
    return services;
}

void SetDocumentAutomatedRun(bool automated) {
    g_automatedRun = automated;
}

bool IsDocumentAutomatedRun() {
    return g_automatedRun;
}

CQELDoc* GetQELDocument() {
    return g_document;
}

CQELObject* CQELDoc::CurrentObject() {
    return g_currentObject;
}

void CQELDoc::SetCurrentObject(CQELObject* object) {
    g_currentObject = object;
}

CQELDoc::CQELDoc() {
    try {
        m_backupCopier = std::make_unique<CWorkerPool>(1, 1);
    } catch (const std::system_error&) {
        // Without a thread the copies are made as they are asked for.
    }
    RegisterDocumentStrings();
    SetCurrentObject(nullptr);
    // Slot 0 starts black, slot 1 at 0x100000 and slot 15 at 0xF00000. A COLORREF keeps blue in
    // its high colour byte, so the slots form a ramp of blues.
    for (int slot = 0; slot < kColorSlots; ++slot)
        m_colors[slot] = COLORREF(slot) * kColorSlotStep;
    LoadSettings();
    CQELAnchor::LoadURLHistory();
    ResetEditState();
    // The first document wins: another one made while it lives is not registered, and the
    // destructor clears the pointer only for the registered one.
    if (!g_document)
        g_document = this;
}

// The order matters: the backup copy ends first, and the closing state is written while the
// project still exists.
CQELDoc::~CQELDoc() {
    FinishBackupCopy();
    SaveClosingState();
    CQELMain::ResetProject(0);
    if (g_document == this)
        g_document = nullptr;
}

void CQELDoc::SaveClosingState() {
    SaveSettings();
    if (m_flags & kFlagSaveLinksList)
        CQELAnchor::SaveURLHistory();
    SetCurrentObject(nullptr);
}

// A null or empty path clears both path and title and leaves the recent files alone. OnNewDocument
// relies on this and sets its own title afterwards.
void CQELDoc::SetPathName(const char* path, BOOL addToRecentList) {
    if (!path || !*path) {
        m_pathName.Empty();
        SetTitle("");
        return;
    }
    m_pathName = path;
    char name[MAX_PATH];
    SetTitle(GetFileBaseName(path, name));
    if (addToRecentList && !m_keepRecentList && InstalledDocumentServices().addToRecentFiles)
        InstalledDocumentServices().addToRecentFiles(path);
}

void CQELDoc::DeleteContents() {
    if (m_view)
        m_view->CloseObjectEditor();
}

void CQELDoc::ResetEditState() {
    // Objects kept only for undo are destroyed before the project goes.
    InstallUndoHistoryHooks();
    ResetUndoRing();
}

void CQELDoc::ReloadProjectSettings() {
    CQELMain::LoadPreviewSettings();
    CQELMain::LoadImageFormatSettings();
    CQELMain::LoadPositionMode();
    CQELMain::LoadCharsetSettings();
    CQELMain::LoadGlobalFont();
    CQELMain::ResetGlobalFlags();
    CQELMain::LoadGlobalFlags();
}

// The modified mark is set even without a frame. The lighter refresh is skipped without a view or
// while the left button is down, so a drag does not refresh the quick edit at each step.
void CQELDoc::SetModifiedAndRefresh(BOOL fullRefresh) {
    SetModifiedFlag(TRUE);
    if (!m_frame)
        return;
    if (fullRefresh)
        m_frame->RefreshAll();
    else if (m_view && !m_view->IsLeftButtonDown())
        m_frame->RefreshQuickEdit();
}

CQELAction* CQELDoc::NewAction() {
    auto* action = new CQELAction();
    m_currentAction = action;
    SetModifiedAndRefresh(TRUE);
    if (m_view)
        m_view->InvalidateAll();
    return action;
}

// Unlike NewAction, the behaviour becomes current only after the refresh and the mode change, so
// both still run with the previous current behaviour.
CQELEvent* CQELDoc::NewEvent() {
    auto* behaviour = new CQELEvent();
    SetModifiedAndRefresh(TRUE);
    SetViewEditMode(kEditModeSelect);
    m_currentEvent = behaviour;
    return behaviour;
}

// Neither marks the document modified nor refreshes the windows; a caller that needs either must
// do it.
CQELSound* CQELDoc::NewSound() {
    // A full table would make a sound outside it, which nothing could save.
    if (CQELSound::IsTableFull())
        return nullptr;
    m_currentSound = new CQELSound();
    return m_currentSound;
}

void CQELDoc::ClearSelectionReferences() {
    m_attachSource = nullptr;
    m_clipboardObject = nullptr;
    m_lastSelected = nullptr;
    m_furtherObject = nullptr;
}

void CQELDoc::ClearCurrentComponents() {
    m_currentAction = nullptr;
    m_currentEvent = nullptr;
    m_currentSound = nullptr;
    m_currentShading = nullptr;
}

void CQELDoc::SetViewEditMode(int mode) {
    if (m_view)
        m_view->SetEditMode(mode);
}

void CQELDoc::Refresh() {
    if (m_frame)
        m_frame->SyncOutputModeCombo();
    if (m_view)
        m_view->Update();
}

// Expects a freshly reset model, since the order of creation decides which page is the clipboard.
// Both pages receive the same placeholder object, which is also the attach source.
void CQELDoc::CreateDefaultComponents() {
    auto* object = new CQELObject;
    object->SetDefaultElementName("[no object]");
    m_attachSource = object;
    auto* geometry = new CQELGeometry;
    geometry->SetName("[no geometry]");
    auto* shading = new CQELAttribute;
    shading->SetName("[no shading]");
    auto* sound = new CQELSound;
    sound->MakeUniqueName("[no sound]");
    auto* event = new CQELEvent;
    event->MakeUniqueName("[no behavior]");
    auto* action = new CQELAction;
    action->SetName("[no action]");

    // The first page is the page clipboard, the second the current page.
    m_pageClipboard = new CQELScene;
    m_pageClipboard->AddObject(object);
    auto* page = new CQELScene;
    page->AddObject(object);
    page->MakeCurrent();
}

BOOL CQELDoc::OnNewDocument() {
    // Saved before anything is reset, because LoadSettings further down reads the settings again.
    SaveSettings();
    DeleteContents();
    SetPathName("");
    m_currentFilePath.Empty();
    SetTitle(kUntitled);

    ResetEditState();
    SetCurrentObject(nullptr);
    ClearSelectionReferences();
    // Dropped before the model reset, so no pointer to an old page is left;
    // CreateDefaultComponents sets the new one.
    m_pageClipboard = nullptr;

    CQELMain::ResetProject(1);
    ReloadProjectSettings();

    if (m_frame)
        m_frame->NotifyNoCurrentObject();
    // Cleared a second time so that nothing selected during the reset or the frame's notification
    // carries over.
    SetCurrentObject(nullptr);
    ClearSelectionReferences();
    ClearCurrentComponents();
    m_dropTargetTable = nullptr;

    CreateDefaultComponents();

    LoadSettings();
    ChooseDefaultProfile();

    // The raised counter is only the fallback for a missing entry. With 41 stored, the last saved
    // number becomes 41 and the project gets 42; with no entry and a counter of 6, they become 7
    // and 8.
    ++m_nextProjectNumber;
    m_lastSavedProjectNumber =
        int(GetProfileInt(kSectionDocument, kEntryProjectNo, m_nextProjectNumber));
    m_nextProjectNumber = m_lastSavedProjectNumber + 1;
    CQELMain::SetProjectNumber(m_nextProjectNumber);
    CQELMain::SetProjectTagText(m_currentFilePath);

    if (m_frame)
        m_frame->SetLinksListCheck((m_flags & kFlagSaveLinksList) ? TRUE : FALSE);

    if (CQELScene* page = GetCurrentScene())
        page->SetBackgroundColorValue(m_defaultPageColor);

    m_hitHandlePart = 0;
    // Only the pointer is dropped, with no attempt to dissolve the group, whose project has
    // already been reset.
    m_temporaryGroup = nullptr;
    m_attachPending = 0;
    SetViewEditMode(kEditModeSelect);

    SetOutputMode(m_exportFlg & (kOutputModeMask | kPageKindMask), FALSE);
    CQELMain::SetDocTypeFlags(m_exportFlg, CQELMain::GetDocType(m_exportFlg));
    CQELMain::SetOutputFlags(m_exportFlg);

    Refresh();
    CQELMain::SetGlobalTargetMode(kNewProjectTargetMode);
    // Comes last, so a modified mark left by an earlier step does not make the untouched project
    // count as changed.
    SetModifiedFlag(FALSE);
    return TRUE;
}
