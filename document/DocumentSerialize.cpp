/*
 * Carries a document to and from a project file and turns result codes into messages. Saving first
 * gathers the document's current components and settings into a trailer as registry indexes, then
 * passes it to the project writer through a small callback object. Loading runs the other way: the
 * callback only collects the trailer, and the document applies it once the load has succeeded. An
 * append adds to the open project, so stored indexes are shifted and the project's own export,
 * profile, path and ruler settings stay. After most failed loads the open project is replaced by a
 * new, empty one.
 */
#include "document/DocumentServices.h"
#include "document/QELDoc.h"
#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/core/QELMain.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/project/ProjectFile.h"
#include "platform/gdi/Mfc.h"
#include "platform/ui/UserInterface.h"

#include <exception>

namespace {

// The program's build: a digit triple and a letter, right-aligned in the
// header's ten characters.
constexpr const char* kBuildText = "292o";
// Bits of a loaded flags word that the project-wide copy takes as they are.
constexpr DWORD kProjectKeptOutputBits = 0x87FFFFFF;
// Result of a clean-up that itself went wrong.
constexpr int kResultCleanupFailed = 10;
// The low 16 bits of a result are its number; for a too-new file the high 16 bits carry the
// version it needs.
constexpr UINT kResultNumberMask = 0xFFFF;
// Text boxes of older files are laid out again after a load.
constexpr int kFirstVersionWithTextBoxLayout = 217;

constexpr const char* kDiagnosticSaveWarning =
    "Warning! Diagnostic Mode\n\nBecause you have held down the SHIFT + CTRL keys, this "
    "operation will save this project\nin an older format (224), this time. This will allow you "
    "to attempt open the project in\nolder program versions (e.g.Hq 2.70) but may still not work "
    "depending which new features\nyou have used.\n\nRe-save without pressing SHIFT + CTRL to "
    "save this project normally";
constexpr const char* kLastSavedWith = "Last saved with:\r\n%s %s (%d)";
constexpr const char* kCleanupProblem =
    "There were problems cleaning up after the error.\r\n\r\nIt is strongly reccommended that "
    "you restart this program to prevent possible damage to your work.";

constexpr const char* kWrongFormat = "This file does not appear to be in the correct QEL format: ";
constexpr const char* kNewerVersion =
    "The file that you are trying to load was created with a newer version of this "
    "program.\n\nYou will need to use a more recent version of this program to successfully "
    "read this file.%s";
constexpr const char* kNewerVersionDetail =
    "\n\nFile version support required: %d or greater\nThis program version supports up to: %d";
constexpr const char* kBadSection = "An invalid Object was found: The project file may be damaged.";
constexpr const char* kReadFailure = "An unspecified error occured while reading this file: ";
constexpr const char* kWriteFailure = "An unspecified error occured while writing to this file: ";
constexpr const char* kAppendOldFile = "You cannot APPEND version 1 files. Load it as a separate "
                                       "\nproject and re-save to convert it to a version 2 file: ";
constexpr const char* kNoMemory = "Unable to allocate memory while reading this file: ";
constexpr const char* kTrailerDamaged =
    "The end of this project file is damaged. All of its pages were read, but the settings "
    "kept after them (the current page and components, the export settings, the publishing "
    "profile and the ruler tab stops) were not: they are at their defaults. Saving the project "
    "writes them whole again.";
constexpr const char* kUnknownResult =
    "An unspecified error has occured: The project file may be damaged.";

// The high bit of GetKeyState means the key is down; the low bit is only its toggle state, hence
// the mask. Both keys must be held.
bool ControlAndShiftDown() {
    return (GetKeyState(VK_CONTROL) & 0x8000) && (GetKeyState(VK_SHIFT) & 0x8000);
}

// Keeps what the project loader reads until LoadFromFile has seen the result, so the document is
// not touched while the load is still running. It is used for loading only, so Store does nothing.
class TrailerReader : public CProjectTrailer {
public:
    void Store(CArchive&, int) override {}
    void Load(CArchive& archive, int version, DWORD) override {
        ReadDocumentTrailer(archive, version, trailer);
    }
    DocumentTrailer trailer;
};

class TrailerWriter : public CProjectTrailer {
public:
    explicit TrailerWriter(const DocumentTrailer& trailer) : m_trailer(trailer) {}
    void Store(CArchive& archive, int version) override {
        WriteDocumentTrailer(archive, version, m_trailer);
    }
    void Load(CArchive&, int, DWORD) override {}

private:
    // A reference, not a copy: the trailer must outlive the writer. Both save methods declare the
    // trailer first, and it is destroyed last.
    const DocumentTrailer& m_trailer;
};

// The component at a stored index, moved past what an append found.
template <typename T> T* StoredComponent(int32_t stored, ModelRegistry registry, bool appending) {
    // With 40 as the load offset, a stored index 5 names component 45 after an append, and
    // component 5 after a plain load.
    const int index = appending ? stored + CQELMain::GetLoadOffset(registry) : stored;
    return T::GetAt(index);
}

// Null and registry index 0 both give 0, so a reader cannot tell them apart. ApplyTrailer takes 0
// as "nothing stored" for everything but the sound.
template <typename T> int32_t IndexOf(const T* component) {
    return component ? component->GetRegistryIndex() : 0;
}

} // namespace

// Gives an empty text for success. The other messages end in the result number, except the one for
// a newer file, which names versions instead.
CString CQELDoc::ResultMessage(int result) {
    CString number;
    number.Format("%u", UINT(result) & kResultNumberMask);
    CString text;
    switch (result & kResultNumberMask) {
    case kResultOk:
        return text;
    case kResultWrongFormat:
        return kWrongFormat + number;
    case kResultNewerVersion: {
        // A file that needs version 230 has 230 * 65536 = 15073280 added to its result number, and
        // the shift brings back 230. The cast to UINT keeps the shift free of sign bits. With 0
        // there, the message leaves out the version detail.
        const int required = int(UINT(result) >> 16);
        CString detail;
        if (required > 0)
            detail.Format(kNewerVersionDetail, required, kCurrentFileVersion);
        text.Format(kNewerVersion, detail.GetString());
        return text;
    }
    case kResultBadSection:
        return kBadSection + number;
    case kResultReadFailure:
        return kReadFailure + number;
    case kResultWriteFailure:
        return kWriteFailure + number;
    case kResultAppendOldFile:
        return kAppendOldFile + number;
    case kResultNoMemory:
        return kNoMemory + number;
    default:
        return kUnknownResult + number;
    }
}

// Takes a snapshot of the document as plain numbers and text, since pointers would mean nothing in
// a file. It must be taken after the current object has been settled, because the indexes are
// fixed here.
DocumentTrailer CQELDoc::MakeTrailer() const {
    DocumentTrailer trailer;
    trailer.currentObject = IndexOf(CurrentObject());
    trailer.currentPage = IndexOf(GetCurrentScene());
    trailer.currentAction = IndexOf(m_currentAction);
    trailer.currentEvent = IndexOf(m_currentEvent);
    trailer.currentShading = IndexOf(m_currentShading);
    trailer.currentSound = IndexOf(m_currentSound);
    trailer.exportOpt = int32_t(m_exportOpt);
    trailer.exportFlg = int32_t(m_exportFlg);
    trailer.expImgOpt = int32_t(m_expImgOpt);
    trailer.profileIndex = m_profileIndex;
    trailer.exportFlgEx = int32_t(m_exportFlgEx);
    trailer.profileName = m_profileName;
    // The display flags belong to the view, so a document without one stores 0.
    trailer.displayFlags = m_view ? int32_t(m_view->GetDisplayFlags()) : 0;
    for (int ruler = 0; ruler < 2; ++ruler)
        for (int item = 0; item < kTrailerTabCount; ++item)
            trailer.tabs[ruler][item] = m_rulerTabs[ruler][item];
    return trailer;
}

int CQELDoc::SaveToFile(const char* path) {
    // An object with index 0 could not be found again from the trailer, so it stops being current
    // before the trailer is made.
    if (CurrentObject() && CurrentObject()->GetRegistryIndex() == 0)
        SetCurrentObject(nullptr);
    SetViewEditMode(kEditModeSelect);
    int version = kCurrentFileVersion;
    // Holding both keys lowers the version for this one save only; the next save starts from the
    // current version again.
    if (ControlAndShiftDown()) {
        AfxMessageBox(kDiagnosticSaveWarning, MB_OK | MB_ICONEXCLAMATION);
        version = kPreviousFileVersion;
    }
    CString buildLabel;
    // Pads to ten characters on the left: "292o" becomes six spaces and the four characters.
    buildLabel.Format("%10s", kBuildText);
    m_temporaryGroup = nullptr;
    const DocumentTrailer trailer = MakeTrailer();
    TrailerWriter writer(trailer);
    // The busy mode spans just the write. The done mode is set before any message appears, whether
    // the write succeeded or not.
    SetViewEditMode(kEditModeBusy);
    const int result = SaveProjectFile(path, version, m_openModeFlags & kDocumentRelativePaths,
                                       buildLabel, &writer);
    SetViewEditMode(kEditModeDone);
    if (result != kResultOk)
        AfxMessageBox(ResultMessage(result), MB_OK | MB_ICONSTOP);
    return result;
}

// Unlike SaveToFile, it shows no message, leaves the edit mode and the current object alone and
// ignores the keyboard, so the caller has to report a result other than kResultOk.
int CQELDoc::SaveCopyWithoutPasswords(const char* path) {
    CString buildLabel;
    buildLabel.Format("%10s", kBuildText);
    const DocumentTrailer trailer = MakeTrailer();
    TrailerWriter writer(trailer);
    return SaveProjectCopyWithoutPasswords(
        path, kCurrentFileVersion, m_openModeFlags & kDocumentRelativePaths, buildLabel, &writer);
}

// Loads or appends a project, depending on m_openModeFlags. It returns the loader's result after
// showing any failure itself, and also keeps it in m_lastLoadResult.
int CQELDoc::LoadFromFile(const char* path) {
    const bool appending = (m_openModeFlags & kDocumentAppend) != 0;
    if (CurrentObject() && CurrentObject()->GetRegistryIndex() == 0)
        SetCurrentObject(nullptr);
    m_temporaryGroup = nullptr;
    // ApplyTrailer sets a current component only when the file names one, so pointers into the
    // replaced project would otherwise survive the load. An append keeps the old components, and
    // these pointers with them.
    if (!appending) {
        SetCurrentObject(nullptr);
        ClearSelectionReferences();
        ClearCurrentComponents();
    }
    SetViewEditMode(kEditModeSelect);

    TrailerReader reader;
    ProjectFileLoad load;
    // The flags go both ways: the loader gets the append and relative-path bits, and the
    // relative-path bit is read back from here after a plain load.
    load.documentFlags = m_openModeFlags & (kDocumentAppend | kDocumentRelativePaths);
    load.trailer = &reader;
    SetViewEditMode(kEditModeBusy);
    const int result = LoadProjectFile(path, load);
    SetViewEditMode(kEditModeDone);
    m_lastLoadResult = result;

    if (result == kResultOk) {
        // The keys are read once the load is over, so they count if held at that moment. The
        // version box then takes the place of the older-version tip.
        if (ControlAndShiftDown()) {
            CString text;
            text.Format(kLastSavedWith, load.productLabel.GetString(), load.buildLabel.GetString(),
                        load.fileVersion);
            AfxMessageBox(text);
        } else if (load.fileVersion <= kPreviousFileVersion &&
                   !(m_openModeFlags & (kDocumentAppend | kDocumentTemplateOpen))) {
            ShowTipOlderVersion();
        }
    }
    if (result != kResultOk) {
        AfxMessageBox(ResultMessage(result), MB_OK | MB_ICONSTOP);
        // A refused append leaves the open project as it was.
        if (result != kResultAppendOldFile)
            MakeNewProjectAfterFailure(result);
        return result;
    }
    // Only the relative-path bit follows the file; the other open-mode bits stay. An append leaves
    // the open project's own choice in force.
    if (!appending)
        m_openModeFlags = (m_openModeFlags & ~kDocumentRelativePaths) |
                          (load.documentFlags & kDocumentRelativePaths);
    // The project itself was read, so this still returns kResultOk. A default trailer is applied
    // rather than the reader's, so that nothing read before the damage is used.
    if (load.trailerDamaged) {
        AfxMessageBox(kTrailerDamaged, MB_OK | MB_ICONEXCLAMATION);
        ApplyTrailer(DocumentTrailer(), load.documentFlags, load.fileVersion);
        return result;
    }
    ApplyTrailer(reader.trailer, load.documentFlags, load.fileVersion);
    return result;
}

// Clears the modified flag first, so that OnFileNew does not find the failed project marked as
// unsaved work. The restart warning appears when the load reported a failed clean-up or when
// OnFileNew throws a standard exception.
void CQELDoc::MakeNewProjectAfterFailure(int result) {
    SetModifiedFlag(FALSE);
    bool failed = result == kResultCleanupFailed;
    try {
        OnFileNew();
    } catch (const std::exception&) {
        failed = true;
    }
    if (failed)
        AfxMessageBox(kCleanupProblem, MB_OK | MB_ICONSTOP);
}

// Each group of settings is applied only if its own flag says the trailer held it. The steps from
// the text layout onward run for every successful load, with or without a trailer.
void CQELDoc::ApplyTrailer(const DocumentTrailer& trailer, DWORD documentFlags, int fileVersion) {
    const bool appending = (documentFlags & kDocumentAppend) != 0;
    if (trailer.hasCurrents) {
        if (trailer.currentObject > 0)
            SetCurrentObject(
                StoredComponent<CQELObject>(trailer.currentObject, kRegistryObjects, appending));
        if (trailer.currentAction > 0)
            m_currentAction =
                StoredComponent<CQELAction>(trailer.currentAction, kRegistryActions, appending);
        if (trailer.currentEvent > 0)
            m_currentEvent =
                StoredComponent<CQELEvent>(trailer.currentEvent, kRegistryEvents, appending);
        if (trailer.currentShading > 0)
            m_currentShading = StoredComponent<CQELAttribute>(trailer.currentShading,
                                                              kRegistryAttributes, appending);
        // Index 0 is the sounds' own element 0, which becomes current too.
        if (trailer.hasSound)
            m_currentSound =
                trailer.currentSound > 0
                    ? StoredComponent<CQELSound>(trailer.currentSound, kRegistrySounds, appending)
                    : CQELSound::GetAt(0);
        // These settings belong to the whole project, so an append must not overwrite those of the
        // project it adds to.
        if (trailer.hasExportSettings && !appending) {
            m_exportOpt = DWORD(trailer.exportOpt);
            m_expImgOpt = DWORD(trailer.expImgOpt);
            // A stored 0 leaves the document's present export flags and output mode as they are.
            if (trailer.exportFlg != 0) {
                m_exportFlg = DWORD(trailer.exportFlg);
                CQELMain::SetDocTypeFlags(m_exportFlg, CQELMain::GetDocType(m_exportFlg));
                // The complement of the mask is 0x78000000, so bits 27 to 30 come from the loaded
                // word and the other 28 keep what GetOutputFlags returns.
                CQELMain::SetOutputFlagsWord((CQELMain::GetOutputFlags() & kProjectKeptOutputBits) |
                                             (m_exportFlg & ~kProjectKeptOutputBits));
                SetOutputMode(m_exportFlg & (kOutputModeMask | kPageKindMask), TRUE);
            }
        }
        if (trailer.hasProfileIndex && !appending) {
            const DocumentServices& services = InstalledDocumentServices();
            const int count = services.profileCount ? services.profileCount() : 0;
            // The stored profile may not exist on this machine. With 3 profiles, index 2 stays and
            // index 3 becomes 1; without a profileCount service the count is 0, so index 0 becomes
            // 1 as well.
            m_profileIndex = trailer.profileIndex >= count ? 1 : trailer.profileIndex;
        }
        if (trailer.hasExtended && !appending) {
            m_exportFlgEx = DWORD(trailer.exportFlgEx);
            m_profileName = trailer.profileName;
        }
        m_attachSource = CQELObject::GetAt(0);
        m_pageClipboard = CQELScene::GetAt(0);
        if (m_frame) {
            m_frame->FillObjectList();
            m_frame->AfterObjectListChanged();
        }
        // A loaded project opens at its first page, whatever page was current;
        // the stored current object stays current only when that page holds
        // it, so that no command acts on an object the view does not show.
        SetCurrentScene(GetScene(1));
        // Runs after SetCurrentScene, because the page change decides whether there still is a
        // current object to select.
        SelectObject(CurrentObject(), 3);
    } else if (!appending) {
        // A file without the trailer (as the tools write it) opens at its
        // first page too, with nothing selected.
        if (m_frame) {
            m_frame->FillObjectList();
            m_frame->AfterObjectListChanged();
        }
        SetCurrentScene(GetScene(1));
    }
    if (trailer.hasRulers && !appending) {
        // Entries past the file's tab count become 0, so no tab stop of the previous project
        // remains.
        for (int ruler = 0; ruler < 2; ++ruler)
            for (int item = 0; item < kTrailerTabCount; ++item)
                m_rulerTabs[ruler][item] = item < trailer.tabCount ? trailer.tabs[ruler][item] : 0;
        if (m_frame)
            m_frame->RulerTabsChanged();
        // A project number of 7 is taken as it is; 0 or 1 counts as none, and the number after the
        // last saved one is used.
        m_nextProjectNumber = CQELMain::GetProjectNumber() > 1 ? CQELMain::GetProjectNumber()
                                                               : m_lastSavedProjectNumber + 1;
    }
    // Version 216 is laid out again, 217 is not. The layout needs a device context to work with,
    // here a memory one matching the screen, and is skipped if none can be created.
    if (fileVersion < kFirstVersionWithTextBoxLayout) {
        CDC screen;
        if (screen.CreateCompatibleDC(nullptr))
            ApplyToAllObjects(&screen);
    }
    if (m_view) {
        const CQELMain::ThreadValues& values = CQELMain::Thread();
        // The page is held as origin and size, while RECT wants corners: origin 10 and width 200
        // give a right edge of 210. The scroll sizes are updated after the new rectangle is in
        // place.
        m_view->SetPageRects(RECT{int(values.pageOriginX), int(values.pageOriginY),
                                  int(values.pageOriginX + values.pageWidth),
                                  int(values.pageOriginY + values.pageHeight)});
        m_view->UpdateScrollSizes();
    }
    SetModifiedFlag(TRUE);
    if (m_frame)
        m_frame->RefreshAll();
}
