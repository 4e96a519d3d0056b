// The program's one document: the open project's file path and title, the
// current page, object and components, the export settings and publishing
// profile, the one-time-tip bits, the ruler tab stops of the trailer, and
// the file, export, tip and preview commands. The model itself lives in the
// registries and page tables; the windows that show it are reached through
// the interfaces of DocumentWindows.h, questions through platform/ui.
#pragma once

#include "document/DocClipboard.h"
#include "document/DocumentServices.h"
#include "document/DocumentTrailer.h"
#include "document/DocumentWindows.h"
#include "model/core/OutputFlags.h"
#include "model/core/ProjectFormat.h"
#include "platform/base/CString.h"
#include "platform/base/Color.h"
#include "platform/base/WinTypes.h"

#include <memory>

class CQELAction;
class CQELAttribute;
class CQELEvent;
class CQELGeometry;
class CQELObject;
class CQELScene;
class CQELSound;
class CQELText;
class CWorkerPool;
class CImage;
struct DoublePoint;
struct GdiBitmap;
using HBITMAP = GdiBitmap*;

// The output-mode group of the flags word: exactly one of HTML and SVG.
inline constexpr DWORD kOutputModeMask = kOutputHtml | kOutputSvg;
// Document settings defaults.
inline constexpr DWORD kDefaultExportFlg = 0x4417518;
inline constexpr DWORD kDefaultDocumentFlags = 0x400FFFF;
inline constexpr DWORD kDefaultTipFlags = 0xFFFFFFFF;
// `Flags` bit that saves the links list when the program ends.
inline constexpr DWORD kFlagSaveLinksList = 0x4000000;
// `Flags` bit of the image dialogs' "Enable Preview" box: read when one
// opens, written when it closes.
inline constexpr DWORD kFlagImagePreview = 0x20;
// `Flags` bits of the tips that follow a new object: the new-object tips
// box after a text object, the placeholder tip after a code object.
inline constexpr DWORD kFlagNewObjectTips = 0x2;
inline constexpr DWORD kFlagCodePlaceholderTip = 0x1000;
// `Flags` bits of the one-time tips on rendering as an image and on locking.
inline constexpr DWORD kFlagRenderTip = 0x8;
inline constexpr DWORD kFlagLockTip = 0x10;
// `Flags` bit of the one-time tip on unique images of shared objects.
inline constexpr DWORD kFlagUniqueImagesTip = 0x100;
// The tips' bits of `Flags` that Enable all Popup Tips sets.
inline constexpr DWORD kFlagAllTips = 0xFFFF;
inline constexpr int kColorSlots = 16;
// Edit modes of the view while the codec or the page writer runs.
inline constexpr int kEditModeSelect = 1;
inline constexpr int kEditModeBusy = 27;
inline constexpr int kEditModeDone = 28;
// Open modes of OpenProject.
inline constexpr int kOpenProject = 0;
inline constexpr int kOpenTemplate = 1;
inline constexpr int kOpenAppend = 2;

// Which objects `CQELDoc::SelectObjects` takes: those inside the rectangle,
// all of them, or those on one side of the reference point.
enum SelectionCriterion {
    kCriterionInRect = 0,
    kCriterionAll = 1,
    kCriterionBelow = 2,
    kCriterionAbove = 3,
    kCriterionLeft = 4,
    kCriterionRight = 5,
    kCriterionAboveLeft = 6,
    kCriterionAboveRight = 7,
    kCriterionBelowLeft = 8,
    kCriterionBelowRight = 9,
};

class CQELDoc {
public:
    CQELDoc();
    ~CQELDoc();
    CQELDoc(const CQELDoc&) = delete;
    CQELDoc& operator=(const CQELDoc&) = delete;

    // ---- Windows ---------------------------------------------------------
    void SetFrame(CDocumentFrame* frame) { m_frame = frame; }
    void SetView(CDocumentView* view) { m_view = view; }
    void SetDialogs(CDocumentDialogs* dialogs) { m_dialogs = dialogs; }
    CDocumentDialogs* GetDialogs() const { return m_dialogs; }
    CDocumentFrame* GetFrame() const { return m_frame; }
    CDocumentView* GetView() const { return m_view; }

    // ---- Document (the class library's part) -----------------------------
    const CString& GetPathName() const { return m_pathName; }
    const CString& GetTitle() const { return m_title; }
    void SetTitle(const char* title) { m_title = title ? title : ""; }
    void SetPathName(const char* path, BOOL addToRecentList = TRUE);
    BOOL IsModified() const { return m_modified; }
    void SetModifiedFlag(BOOL modified) { m_modified = modified; }
    // The colour new pages take (and previews without a page show).
    COLORREF GetDefaultPageColor() const { return m_defaultPageColor; }
    void DeleteContents();
    BOOL OnNewDocument();
    BOOL OnSaveDocument(const char* path);
    BOOL SaveModified();
    // TRUE only when the project was read: a file the codec refused leaves
    // a new project behind, and callers must not take that for the file.
    BOOL OpenProject(const char* path, int mode);

    void SetModifiedAndRefresh(BOOL fullRefresh);
    BYTE GetLastOpenMode() const { return m_lastOpenMode; }
    void ResetEditState();
    static void ReloadProjectSettings();

    // ---- Serialization (the trailer around the project file) -------------
    // Reads the file at the current file path (Serialize, loading); the
    // codec's result, after its message.
    int LoadFromFile(const char* path);
    // Writes the project (Serialize, storing); the codec's result, after its
    // message.
    int SaveToFile(const char* path);
    // The project file as SaveToFile writes it, into `path`, without the
    // passwords of its protected pages and without asking anything: the
    // copy a published site carries. The document's file stays as it is.
    int SaveCopyWithoutPasswords(const char* path);
    // The codec's result of the last load.
    int LastLoadResult() const { return m_lastLoadResult; }
    static CString ResultMessage(int result);

    // ---- File commands ---------------------------------------------------
    void OnFileNew();
    void OnFileSave();
    void OnFileSaveAs();
    // Append Project (22956): the project picker, titled for an append.
    void OnFileAppend();
    void OpenAsTemplate(const char* path);
    // Open Template (22957): the template picker, then OpenAsTemplate.
    void OnFileOpenTemplate();
    void OnOpenTemplate(const char* chosenPath) { OpenAsTemplate(chosenPath); }
    void OnLoadIntroduction();
    void OnLoadTutorials();
    void OnLoadTutorialPage();
    void OnRestoreLast();
    void OnRecoverPrevious();
    void OnCleanComponents();
    int CleanComponents(BOOL quiet);
    // Starts the recovery copy of the current file on a thread of its own;
    // FinishBackupCopy waits for it. Saving, opening and the document's end
    // wait for it themselves: until a save, the file on disk is the one
    // being copied.
    void CopyToBackup();
    void FinishBackupCopy();
    const CString& GetCurrentFilePath() const { return m_currentFilePath; }
    DWORD GetOpenModeFlags() const { return m_openModeFlags; }

    // ---- Export settings and output modes --------------------------------
    void LoadSettings();
    void SaveSettings();
    // What closing the document writes before its project goes: the export
    // settings and the link history.
    void SaveClosingState();
    void ChooseDefaultProfile();
    DWORD GetHTMLOutputType() const { return m_exportFlg & 0xF; }
    DWORD GetSVGOutputType() const { return m_exportFlg & 0xB0; }
    DWORD GetOutputType();
    void SetExportFlags(DWORD flags);
    void SetOutputTypes(DWORD flags);
    void SetOutputMode(DWORD flags, BOOL forceRefresh);
    void SetDocType(int type, BOOL refresh);
    void SetExportFlag25(BOOL on, BOOL refresh);
    void SetExportFlag26(BOOL on, BOOL refresh);
    // With a profile index (-1 for none).
    void SetExportProfile(int profileIndex);
    // The profile's index, -1 when there is none.
    int GetExportProfile(const char* name);
    BOOL RecordLastPublish();
    // The document's publish command with the current profile; `password`
    // (may be null) is the account password for this run. The run's result
    // (kPublishDone or another publish result).
    int PublishProject(const char* password);
    // Publishes page 1 with the current profile into its own folder.
    int PublishWithProfile();
    // The choices of an unattended run; null for an interactive one.
    void SetAutomatedPublish(const DocumentAutomatedPublish* automated) {
        m_automatedPublish = automated;
    }
    void SetExpRange(int first, int last) {
        m_expFrom = first;
        m_expTo = last;
    }
    static const char* GetPublishButtonText() { return "Publish"; }
    // The publisher sheet is open on this document.
    BOOL IsPublisherOpen() const { return m_publisherOpen; }
    void SetPublisherOpen(BOOL open) { m_publisherOpen = open; }
    BOOL CanPublish() const { return TRUE; }
    BOOL WarnBaseUrl();
    BOOL WarnRePublishing();

    // ---- Hosting accounts (HostingCommands.cpp) ------------------------------
    // Command 120: publishes page 1 with the current profile, then gives
    // the frame's embedded button of the command its plain look back.
    int OnPublishToWeb();
    // Command 121 in its three states: 0 a new free account, 1 a paid one
    // (the upgrade), 2 the account's update pages.
    void OnHostingAccountCommand(int state);
    // Upgrade Account: a free account while none exists, else a paid one;
    // nothing without the wizard library or before the profiles were read.
    void RunHostingAccountCommand();
    bool CanRunHostingAccountCommand() const;
    // Command 2148: the current profile's web site.
    void OnViewSiteCommand();
    // The new account's profile index, or -1.
    int CreateHostingAccount(BOOL freeAccount);
    void UpdateHostingAccount(int profileIndex);
    // With -1, the document's profile.
    void ViewPublishedSite(int profileIndex);
    // TRUE at once with a password, else after the "Password" prompt.
    BOOL AskHostingPassword(CString& password);
    // The trial site needs a page named "index" in the range (page table
    // indices, both inclusive), which the user may let grow or rename a
    // page into.
    BOOL CheckTrialIndexPage(int& from, int& to);
    // After a new account: Yes to publish the project to it now.
    BOOL AskPublishToNewSite();

    DWORD GetExportOpt() const { return m_exportOpt; }
    void SetExportOpt(DWORD value) { m_exportOpt = value; }
    DWORD GetExportFlg() const { return m_exportFlg; }
    void SetExportFlg(DWORD value) { m_exportFlg = value; }
    DWORD GetExportFlgEx() const { return m_exportFlgEx; }
    void SetExportFlgEx(DWORD value) { m_exportFlgEx = value; }
    DWORD GetExpImgOpt() const { return m_expImgOpt; }
    void SetExpImgOpt(DWORD value) { m_expImgOpt = value; }
    int GetExpFrom() const { return m_expFrom; }
    int GetExpTo() const { return m_expTo; }
    int GetProfileIndex() const { return m_profileIndex; }
    void SetProfileIndex(int index) { m_profileIndex = index; }
    const CString& GetProfileName() const { return m_profileName; }
    int GetLastSavedProjectNumber() const { return m_lastSavedProjectNumber; }
    int GetNextProjectNumber() const { return m_nextProjectNumber; }
    COLORREF GetCustomColor(int slot) const { return m_colors[slot]; }
    void SetCustomColor(int slot, COLORREF colour) { m_colors[slot] = colour; }

    // ---- Tips ---------------------------------------------------------------
    DWORD GetFlags() const { return m_flags; }
    void SetFlags(DWORD flags) { m_flags = flags; }
    BOOL IsImagePreviewOn() const { return (m_flags & kFlagImagePreview) ? TRUE : FALSE; }
    void SetImagePreviewOn(BOOL on) {
        m_flags = on ? (m_flags | kFlagImagePreview) : (m_flags & ~kFlagImagePreview);
    }
    DWORD GetTipFlags() const { return m_tipFlags; }
    void SetTipFlags(DWORD flags) { m_tipFlags = flags; }
    void ShowTipTargetCopy();
    void ShowTipRender();
    void ShowTipLock();
    void ShowTipPermanentGroup();
    void ShowTipFullJustify();
    void ShowTipFTPTab();
    void ShowTipAutoScroll();
    void ShowTipCodePlaceholder();
    void ShowTipValidCode();
    void ShowTipOlderVersion();
    void ShowTipUngroupCtrl();
    void ShowTipWebSafeFonts();
    void ShowTipDoctype();
    void ShowTipUniqueImages();
    void ShowNewObjectTips();
    void OnEnableAllTips();

    // ---- Preview ------------------------------------------------------------
    // First and last page are positions in the page order.
    BOOL PreviewPages(int firstPage, int lastPage, DWORD outputFlags);
    BOOL OnPreviewHtmlPage();
    BOOL OnPreviewHtmlProject();
    BOOL OnPreviewSvgPage();
    BOOL OnPreviewSvgProject();
    BOOL OnPreviewAllInBrowser();
    BOOL OnPreviewPageInBrowser();

    // ---- Current state ------------------------------------------------------
    CQELAction* GetCurrentAction() const { return m_currentAction; }
    void SetCurrentAction(CQELAction* action) { m_currentAction = action; }
    // A new registered action ("act%d") made current; the document is
    // modified and the windows refreshed.
    CQELAction* NewAction();
    CQELEvent* GetCurrentEvent() const { return m_currentEvent; }
    void SetCurrentEvent(CQELEvent* behaviour) { m_currentEvent = behaviour; }
    // A new registered behaviour ("bhv%d") made current; the document is
    // modified, the windows refreshed and the view back in select mode.
    CQELEvent* NewEvent();
    CQELSound* GetCurrentSound() const { return m_currentSound; }
    void SetCurrentSound(CQELSound* sound) { m_currentSound = sound; }
    // A new registered sound ("snd%d") made the current one; null (and the
    // current sound kept) when the sound table is full.
    CQELSound* NewSound();
    CQELAttribute* GetCurrentShading() const { return m_currentShading; }
    // The shading that newly drawn shapes copy.
    void SetCurrentShading(CQELAttribute* shading) { m_currentShading = shading; }
    CQELScene* GetPageClipboard() const { return m_pageClipboard; }
    CQELObject* GetAttachSource() const { return m_attachSource; }
    CQELObject* GetTemporaryGroup() const { return m_temporaryGroup; }
    BOOL IsTemporaryGroup(const CQELObject* object) const {
        return m_temporaryGroup && m_temporaryGroup == object;
    }
    // The ruler tab stops: [0] horizontal, [1] vertical.
    const int32_t* GetRulerTabs(int ruler) const { return m_rulerTabs[ruler]; }
    void SetRulerTab(int ruler, int item, int32_t position) { m_rulerTabs[ruler][item] = position; }

    // The current object and page of the program (one document exists).
    static CQELObject* CurrentObject();
    static void SetCurrentObject(CQELObject* object);

    // ---- Selection (DocSelection.cpp) ---------------------------------------
    // Modes of SelectObject: 0 outermost group, 1 the object, 2 quietly (no
    // undo record, temporary group kept), 3 with a record even when current,
    // 4 and 5 as 0 and 1 with an object-added record.
    CQELObject* SelectObject(CQELObject* object, int mode, BOOL keepTemporaryGroup = FALSE);
    void SetCurrentScene(CQELScene* page);
    void ValidateCurrentScene(CQELScene* page);
    void SetTemporaryGroup(CQELObject* object);
    CQELObject* CreateTemporaryGroup(CQELGeometry** group);
    void ReleaseTemporaryGroup(BOOL freeClipboardGroup);
    void RecordObjectAdded(CQELObject* object);
    CQELObject* SelectObjectAtPoint(POINT point, int hitMode, CQELObject* skipped,
                                    BOOL keepTemporaryGroup);
    void ToggleObjectInSelection(POINT point);
    CQELObject* SelectObjects(const RECT& rect, int criterion, POINT reference);
    // Gathers the unlocked objects of the page (null: the current one) whose
    // hit area lies in the rectangle into the group object's group, as an
    // undo brings back a group that was dissolved. The number gathered; 0
    // without a group geometry.
    int RegroupObjectsInRect(CQELObject* groupObject, const RECT& rect, CQELScene* page);
    void SelectObjectsRelative(int criterion);
    void SelectNextObject(BOOL forward, int startPosition, BOOL ensureVisible);
    BOOL SelectNextPage();
    BOOL SelectPreviousPage();
    void RecordUndoCurrentObject();
    void NotifyObjectChanged(CQELObject* object);
    BOOL CanArrangeGroupMembers(int count);
    CQELObject* GetLastSelected() const { return m_lastSelected; }
    CQELObject* GetClipboardObject() const { return m_clipboardObject; }
    void SetClipboardObject(CQELObject* object) { m_clipboardObject = object; }
    int GetHitHandlePart() const { return m_hitHandlePart; }
    POINT GetPastePosition() const { return m_pastePosition; }
    void SetPastePosition(POINT position) { m_pastePosition = position; }
    // An object being destroyed: every selection reference to it goes.
    void ForgetObjectReferences(const CQELObject* object);
    static int CurrentVertexIndex();
    static void SetCurrentVertexIndex(int index);

    // ---- Command enabling and dispatch (DocCommands.cpp) -------------------
    struct CommandState {
        BOOL enabled = FALSE;
        BOOL checked = FALSE;
        // Whether the document answers for the command at all, and whether
        // `checked` is its answer (for the rest the caller keeps its own).
        BOOL known = TRUE;
        BOOL checks = FALSE;
    };
    CommandState GetCommandState(UINT command);
    // Runs an editing command by its id; FALSE for an id it does not know.
    BOOL OnEditCommand(UINT command);
    // The File menu's, preview and tutorial commands; FALSE for any other.
    BOOL OnFileCommand(UINT command);
    // Save the Links List on Program Exit: the program-wide switch, its
    // menu check and the document's flag bit.
    void OnToggleSaveLinksList();

    // ---- Object commands (DocObjectCommands.cpp) ------------------------------
    void OnArrangeGroup();
    void OnArrangeUngroup();
    void OnArrangeMergePath();
    void ChangeCurrentObjectOrder(int code);
    void AlignCurrentObject(UINT command);
    void SetCurrentObjectLock(DWORD lock);
    void OnLockUnlock();
    void OnLockAllObjects();
    void OnUnlockAllObjects();
    void ToggleCurrentObjectEventFlag(DWORD flag);
    BOOL CanDeleteObject(CQELObject* object, BOOL silent);
    DWORD IsCurrentObjectLocked();
    void DeleteObject(CQELObject* object, BOOL keepForUndo);
    void RemoveObjectKeepForUndo(CQELObject* object);
    void DeleteCurrentObject(BOOL silent);
    void OnDeleteVertexOrObject();
    void ApplyUndoEntry(CQELObject* object, CQELObject* other, struct CUndoResult& result,
                        int kind);
    void OnEditUndo();
    void OnEditRedo();

    // ---- Clipboard (DocClipboard.cpp) -----------------------------------------
    // Null installs the document's own clipboard in memory.
    void SetClipboard(CDocumentClipboard* clipboard);
    CDocumentClipboard& GetClipboard();
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    void OnEditPasteClone();
    void OnEditDuplicate();
    int PreparePastePosition(BOOL undoOffset);
    int GetPasteState() const { return m_pasteState; }
    BOOL HasOwnClipboardBlock();

    // ---- Page commands (DocPageCommands.cpp) -----------------------------------
    void OnPageAdd();
    void OnPageInsert();
    void OnPageCopy();
    void OnPagePaste();
    void OnPageCut();
    void OnPageDelete();
    void RemoveCurrentPage();
    void OnIncludeObject();
    void OnIncludeOnAllPages();
    void OnIncludeOnSelectedPages();

    // ---- Member sizing and further commands (DocArrangeCommands.cpp) ---------
    // Mode -1 width only, 1 height only, 0 both.
    void MatchMemberSize(int mode);
    void SpaceMembersEvenly(BOOL horizontal);
    void OnAttach();
    void OnPageListOrder();
    void OnTextToPath();

    // ---- Insert commands (DocInsertCommands.cpp) -------------------------------
    // Type 15 rectangle, 16 ellipse, 17 polygon, 19 curve, any other a polygon.
    CQELObject* CreateShapeObject(int type);
    void CancelNewObject();
    void CancelNewObjectAndGroup();
    void EndDrawing();
    // Page Layout mode, Select and Edit Vertices.
    void SelectDrawingTool(UINT command);
    void OnImportHtml();
    void OffsetInsertPosition(int count);
    // The page point where the next created object is placed.
    double GetInsertX() const { return m_insertX; }
    double GetInsertY() const { return m_insertY; }
    // The error texts of the makers below keep the first error of a call.
    CQELObject* OpenImageFiles(CQELScene* page);
    CQELObject* InsertImageFile(CQELScene* page, const char* path, CString& error, int marks,
                                int count, const POINT* point);
    CQELObject* CreateImageObject(CQELScene* page, CImage* image, CString& error, int marks,
                                  int count, const POINT* point);
    // A dropped or pasted bitmap; the caller keeps the bitmap.
    CQELObject* CreateImageObjectFromBitmap(CQELScene* page, HBITMAP bitmap, CString& error,
                                            int marks, int count, const POINT* point);
    // 1 when the insert position is visible in the view; with `reset`, or
    // when it is not visible, it becomes the view centre. 0 without a view.
    int PrepareInsertPosition(BOOL reset);
    CQELObject* PlaceTextObject(CQELScene* page, CQELText* text, CString& error, int count,
                                const POINT* point);
    CQELObject* CreateRtfTextObject(CQELScene* page, const char* rtf, CString& error, int count,
                                    const POINT* point);
    CQELObject* CreatePlainTextObject(CQELScene* page, const char* text, CString& error, int count,
                                      const POINT* point);
    CQELObject* CreateCodeTextObject(CQELScene* page, const char* text, CString& error, int count,
                                     const POINT* point);
    CQELObject* CreateTextObject(int kind, CQELScene* page);
    void EditCurrentText();
    void EditCurrentTitle();
    void OnInsertTextCommand(UINT command);
    CQELObject* CreateImportObject(CQELScene* page);
    void EditImportObject();
    void OnEmbedCommand(BOOL editOnly);
    // 0 when the user cancels a save; otherwise 1.
    int AskSaveUnsavedImages(BOOL willSave, BOOL previewing);

    // ---- Current-object transforms and vertices (DocTransformCommands.cpp) ---
    // Points are view coordinates. Without a current object each returns its
    // neutral value and changes nothing.
    int HitTestCurrentHandles(POINT point, DWORD partMask, int* index);
    int HitTestCurrentHandle(POINT point);
    int PickCurrentVertex(POINT point);
    BOOL HitTestCurrentOrigin(POINT point);
    BOOL HitTestCurrentObject(POINT point);
    void SetCurrentObjectPosition(double x, double y);
    void MoveCurrentObjectBy(double dx, double dy);
    void MoveCurrentObjectByPoint(const DoublePoint& offset);
    void SetCurrentObjectScale(double sx, double sy);
    void ScaleCurrentObjectBy(const DoublePoint& factors);
    void SetCurrentObjectSkew(double kx, double ky);
    void SetCurrentObjectRotation(double angle);
    void SetCurrentObjectJoint(POINT point);
    int RecenterCurrentObject();
    void SetCurrentObjectOrigin(POINT point);
    static POINT GetObjectOriginPoint(const CQELObject* object);
    static POINT GetObjectJointPoint(const CQELObject* object);
    POINT GetCurrentVertexPoint();
    int MoveCurrentVertex(POINT point, int flag);
    int MoveVertex(int index, POINT point, int flag);
    int SetVertexPoint(CQELObject* object, int index, POINT point);
    int AppendVertex(CQELObject* object, POINT point);
    int InsertVertex(POINT point, int index, CQELObject* object);
    int InsertCurveSegment(POINT point, POINT a, POINT b);
    int DeleteCurrentVertex();
    int SetCurrentPathMode(int mode, BOOL nextOnly);
    int GetCurrentPathMode();

    // ---- Object settings (DocObjectSettings.cpp) -------------------------------
    // Before a group becomes permanent: its form controls are whole form
    // groups (or none), were moved into a new one, or the user refused (or
    // no new one could be made).
    enum { kFormGroupRefused = 0, kFormGroupsWhole = 1, kFormGroupMade = 2 };
    int CheckFormGroupsForGroup(CQELObject* groupObject);
    void OnToggleRelativePlacement(UINT command);
    // CQELObject::kHiddenDesktop or kHiddenMobile, members included.
    void OnToggleHiddenInLayout(DWORD flag);
    void OnCopyLayoutTransform();
    void SetCurrentObjectReRender(DWORD value);
    void SetCurrentObjectAntiAlias(DWORD value);

    // ---- Drops into table cells (DocTableDrop.cpp) -------------------------------
    // While an object is dragged: the table under the point, its cell shown;
    // without one the previous target loses its highlight and is returned.
    CQELObject* TrackTableUnderPoint(POINT point, int hitMode, CQELObject* dragged);
    // When the drag ends: the table that took the object, else null.
    CQELObject* DropObjectIntoTableCell(POINT point, int hitMode, CQELObject* object, int* cell);
    CQELObject* GetDropTargetTable() const { return m_dropTargetTable; }

private:
    friend class CVertexEditor;
    void TransformChanged();
    void ShowVertexInEditor(CQELObject* object, int index);

    void ClearSelectionReferences();
    void ClearCurrentComponents();
    void CreateDefaultComponents();
    void Refresh();
    void SetViewEditMode(int mode);
    void ApplyTrailer(const DocumentTrailer& trailer, DWORD documentFlags, int fileVersion);
    DocumentTrailer MakeTrailer() const;
    void MakeNewProjectAfterFailure(int result);
    // Forgets the temporary group without dissolving it: the members stay
    // in the group object, whose temporary mark is cleared. Only for a
    // group that outlives the selection (made permanent, or kept as the
    // clipboard object across a page change).
    void ForgetTemporaryGroup();
    BOOL CanWriteInPlace(const char* path) const;
    void ShowTip(DWORD& bits, DWORD bit, const char* text);
    BOOL RestoreOrRecover(const CString& path, const char* nothingText, const char* question);
    int ProfileIndexOrLast() const;
    BOOL LaunchPreview(const CString& pagePath, const CString& previewFolder);

    CDocumentFrame* m_frame = nullptr;
    CDocumentView* m_view = nullptr;
    CDocumentDialogs* m_dialogs = nullptr;

    CString m_pathName;
    CString m_title;
    BOOL m_modified = FALSE;

    CQELScene* m_pageClipboard = nullptr;
    CQELObject* m_attachSource = nullptr;
    CQELObject* m_clipboardObject = nullptr;
    CQELObject* m_lastSelected = nullptr;
    CQELObject* m_furtherObject = nullptr;
    CQELObject* m_dropTargetTable = nullptr;
    CQELEvent* m_currentEvent = nullptr;
    CQELSound* m_currentSound = nullptr;
    CQELAction* m_currentAction = nullptr;
    CQELAttribute* m_currentShading = nullptr;
    int m_profileIndex = 1;
    CString m_profileName;
    int m_hitHandlePart = 0;
    CQELObject* m_temporaryGroup = nullptr;
    int m_attachPending = 0;
    int m_lastSavedProjectNumber = 0;
    int m_nextProjectNumber = 0;
    DWORD m_exportOpt = 0;
    DWORD m_exportFlg = kDefaultExportFlg;
    DWORD m_exportFlgEx = 0;
    DWORD m_flags = kDefaultDocumentFlags;
    DWORD m_tipFlags = kDefaultTipFlags;
    DWORD m_openModeFlags = 0;
    int m_expFrom = 1;
    int m_expTo = 1;
    DWORD m_expImgOpt = 1;
    CString m_currentFilePath;
    BYTE m_lastOpenMode = 0;
    COLORREF m_defaultPageColor = 0xFFFFFF;
    COLORREF m_color = 0;
    COLORREF m_colors[kColorSlots] = {};
    DWORD m_labels = 0;
    int32_t m_rulerTabs[2][kTrailerTabCount] = {};
    int m_lastLoadResult = 0;
    // Set while the backup is reopened: it never enters the recent files.
    bool m_keepRecentList = false;
    // The thread of the recovery copies, made with the document: a thread
    // made while another opens a library waits for the opening to end.
    std::unique_ptr<CWorkerPool> m_backupCopier;
    const DocumentAutomatedPublish* m_automatedPublish = nullptr;
    BOOL m_publisherOpen = FALSE;
    POINT m_pastePosition = {0, 0};
    double m_insertX = 0;
    double m_insertY = 0;
    void PlaceAtInsertPosition(CQELObject* object, int count, const POINT* point);
    CQELObject* SelectedMediaObject();
    int m_pasteState = 0;
    uint32_t m_clipboardSequence = 0;
    CDocumentClipboard* m_clipboard = nullptr;
    CMemoryClipboard m_ownClipboard;
    void PutObjectOnClipboard(CQELObject* object);
    void FitPastedToTargetMode(CQELObject* copy);
    void PlacePasted(CQELObject* pasted, bool samePage);
    BOOL RefusePageAtLimit();
    void EmptyOnlyPage(BOOL keepInClipboard);
    void InvalidateObject(const CQELObject* object);
    void ForgetDeletedReferences(CQELObject* object);
    void ReleaseGroupOf(CQELObject* groupObject, BOOL removeFromCurrentPage);
};

// The stroke of a new shape when there is no current object whose stroke it
// continues: the shape defaults of the settings (`Settings/Geometry`), which
// start-up hands over. Colour and width 0 until then.
struct NewShapeStroke {
    COLORREF color = 0;
    int32_t width = 0;
};
void SetNewShapeStroke(const NewShapeStroke& stroke);
const NewShapeStroke& GetNewShapeStroke();

// The pasted images that still need a file, as the question before a save
// or preview counts them.
struct UnsavedImageCounts {
    int transparentBmp = 0; // 32-bit BMP pictures with transparency
    int withoutFile = 0;    // pictures from the clipboard
    int fileGone = 0;       // their file no longer exists
    int fileExists = 0;     // their file exists, possibly a temporary one
};
CString UnsavedImagesMessage(const UnsavedImageCounts& counts, BOOL willSave, BOOL previewing);
// A plain text as the rich text of a new text object.
CString PlainTextToRtf(const char* text);
// Deletes the file only when it lies inside the program's temporary folder.
BOOL DeleteOwnTemporaryFile(const char* path);

// The document's texts of the string table.
void RegisterDocumentStrings();

// The program's document, or null (the one the program made).
CQELDoc* GetQELDocument();
