// Copy, Cut, Paste, Paste Clone and Duplicate of page objects. The copied
// object stays in the document; the clipboard gets a picture of it and our
// block, which tells a later paste that the clipboard still holds our copy.
#include "document/DocClipboard.h"

#include "document/DocUndo.h"
#include "document/EditCommands.h"
#include "document/QELDoc.h"

#include "model/core/QELMain.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/group/Group.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/ui/UserInterface.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// Each paste moves the next one this far down and right.
constexpr int kPasteCascade = 12;
// The paste states say what m_pastePosition holds: nothing usable yet, the centre of the view, or
// a place already moved on by the cascade for the next paste.
constexpr int kPasteStateNone = 0;
constexpr int kPasteStateViewCentre = 1;
constexpr int kPasteStateOffset = 2;
// The view's edit mode after a cut.
constexpr int kEditModeNone = 0;

constexpr BYTE kBlockMagic[8] = {'Q', 'E', 'L', 'O', 'B', 'J', 'S', '1'};
// The marker is followed by two 32-bit words, the process id and the copy's sequence number, which
// makes 16 bytes in all.
constexpr size_t kBlockSize = sizeof kBlockMagic + 8;

constexpr const char* kCutLockedQuestion =
    "You are about to CUT a LOCKED object.\n Are you sure you want to do this?\n\n Please press "
    "OK to Cut.";
// Both %s places take the same words, so the text must keep exactly two of them for the snprintf
// call in OnEditPaste.
constexpr const char* kPasteUnavailableQuestion =
    "The object you were about to paste is not available. It may\nhave been deleted or copied "
    "from outside this program.\n\nIf you are trying to copy a selection of objects, be sure "
    "not\nto de-select the group (by clicking elsewhere on the page)\nbefore you perform the "
    "paste operation.\n\nWould you like to paste %s of the object instead?\n\nNote: This copy "
    "may not be editable in the same way as \nthe original object since it is only %s.";
constexpr const char* kPastePicturePlaceholder = "a picture";
constexpr const char* kPasteDeleted = "The object you were about to paste has been deleted.";

// Writes the lowest byte first, whatever the machine's byte order: 0x01020304 is stored as 04 03
// 02 01. ReadWord relies on this order.
void PutWord(std::vector<BYTE>& bytes, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(BYTE(value >> shift));
}

// Rebuilds a word from its highest byte down. There is no range check, so the caller must make
// sure that four bytes exist from this index on.
uint32_t ReadWord(const std::vector<BYTE>& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | bytes[at + size_t(i)];
    return value;
}

// The document remembers the copied object by plain pointer between commands, and the object may
// be deleted meanwhile. The commands test the pointer here before they use it.
bool IsLive(const CQELObject* object) {
    return IsRegisteredObject(object);
}

// A temporary group also counts as locked when one of its members is locked. For an ordinary group
// just its own lock is looked at.
bool IsLockedSelection(CQELObject* object, CQELObject* temporaryGroup) {
    if (object->GetLock())
        return true;
    return object == temporaryGroup && object->GetGeometry() &&
           object->GetGeometry()->GetFirstLockedMember();
}

POINT ViewPositionOf(const CQELObject* object) {
    double x = 0;
    double y = 0;
    object->GetViewPosition(x, y);
    // The fraction is cut off, not rounded, so 10.9 becomes 10.
    return POINT{LONG(x), LONG(y)};
}

} // namespace

// ---- Block and memory clipboard ----------------------------------------------

std::vector<BYTE> MakeObjectsBlock(uint32_t sequence) {
    std::vector<BYTE> block(std::begin(kBlockMagic), std::end(kBlockMagic));
    PutWord(block, uint32_t(getpid()));
    PutWord(block, sequence);
    return block;
}

// Accepts a block only when size, marker, process id and sequence all match. The process id turns
// away another running copy of the program, and the sequence turns away an earlier copy made by
// this one.
bool IsOwnObjectsBlock(const std::vector<BYTE>& block, uint32_t sequence) {
    // The size is tested first, so that neither the comparison nor ReadWord below can read past
    // the end of a short block.
    if (block.size() != kBlockSize ||
        std::memcmp(block.data(), kBlockMagic, sizeof kBlockMagic) != 0)
        return false;
    return ReadWord(block, sizeof kBlockMagic) == uint32_t(getpid()) &&
           ReadWord(block, sizeof kBlockMagic + 4) == sequence;
}

BOOL CMemoryClipboard::HasFormat(ClipboardFormat format) const {
    switch (format) {
    case ClipboardFormat::kObjects:
        // Any bytes count as the format being present. Whether the block is ours is a separate
        // question, answered by IsOwnObjectsBlock.
        return !m_block.empty();
    case ClipboardFormat::kDib:
    case ClipboardFormat::kBitmap:
        // One picture answers for both picture formats, whether it is our own or stands for
        // another program's.
        return !m_picture.empty() || m_foreignPicture;
    case ClipboardFormat::kText:
        return m_text;
    }
    return FALSE;
}

void CMemoryClipboard::SetObjectsContent(const std::vector<BYTE>& block,
                                         const std::vector<BYTE>& picture) {
    // Everything that was there before is replaced, including the marks for foreign content, as a
    // real clipboard does on a new copy.
    m_block = block;
    m_picture = picture;
    m_foreignPicture = false;
    m_text = false;
}

void CMemoryClipboard::SetForeignContent(bool picture, bool text) {
    m_block.clear();
    m_picture.clear();
    m_foreignPicture = picture;
    m_text = text;
}

// ---- Commands -------------------------------------------------------------------

void CQELDoc::SetClipboard(CDocumentClipboard* clipboard) {
    // Just the pointer is kept, so the clipboard must outlive its use by the document. Null
    // switches back to the document's own memory clipboard; content is not carried over between
    // the two.
    m_clipboard = clipboard;
}

CDocumentClipboard& CQELDoc::GetClipboard() {
    return m_clipboard ? *m_clipboard : m_ownClipboard;
}

BOOL CQELDoc::HasOwnClipboardBlock() {
    return IsOwnObjectsBlock(GetClipboard().GetObjectsBlock(), m_clipboardSequence);
}

// Shared by Copy and Cut. It remembers the object itself for a later paste, and puts the picture
// and the identifying block on the clipboard.
void CQELDoc::PutObjectOnClipboard(CQELObject* object) {
    const POINT position = ViewPositionOf(object);
    // The first paste lands one step away from the original: an object at (100, 50) is pasted at
    // (112, 62).
    m_pastePosition = POINT{position.x + kPasteCascade, position.y + kPasteCascade};
    m_pasteState = kPasteStateOffset;
    m_clipboardObject = object;
    // A new number for this copy makes every earlier block stale. It must be raised before the
    // block is built below, or HasOwnClipboardBlock would not recognise the block.
    ++m_clipboardSequence;
    // The picture is drawn with a mapping of its own; the view's mapping,
    // which later paste positions are read in, is put back afterwards.
    CQELMain::ThreadValues& thread = CQELMain::Thread();
    const RECT viewRect = thread.viewRect;
    const SIZE viewSize = thread.viewSize;
    const RECT mappingWindow = thread.mappingWindow;
    const double scaleX = thread.viewScaleX;
    const double scaleY = thread.viewScaleY;
    const double offsetX = thread.viewOffsetX;
    const double offsetY = thread.viewOffsetY;
    std::vector<BYTE> picture = object->MakeClipboardDIB();
    thread.viewRect = viewRect;
    thread.viewSize = viewSize;
    thread.mappingWindow = mappingWindow;
    thread.viewScaleX = scaleX;
    thread.viewScaleY = scaleY;
    thread.viewOffsetX = offsetX;
    thread.viewOffsetY = offsetY;
    GetClipboard().SetObjectsContent(MakeObjectsBlock(m_clipboardSequence), picture);
}

// With no live current object the clipboard keeps its content, but the remembered object is
// dropped, so a later paste cannot take it for a fresh copy.
void CQELDoc::OnEditCopy() {
    CQELObject* current = IsLive(CurrentObject()) ? CurrentObject() : nullptr;
    if (current)
        PutObjectOnClipboard(current);
    else
        m_clipboardObject = nullptr;
    SetViewEditMode(kEditModeSelect);
}

void CQELDoc::OnEditCut() {
    CQELObject* current = IsLive(CurrentObject()) ? CurrentObject() : nullptr;
    if (!current)
        return;
    // The question comes before anything is changed, so Cancel leaves page, clipboard and paste
    // position as they were.
    if (IsLockedSelection(current, m_temporaryGroup) &&
        AfxMessageBox(kCutLockedQuestion, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    // The copy is made while the object is still on the page and visible, because its position and
    // picture are taken now.
    PutObjectOnClipboard(current);
    if (CQELScene* page = GetCurrentScene()) {
        // When both layouts are edited the object leaves the page. Otherwise it is hidden in the
        // current layout and stays on the page for the other one. It is not deleted here, since a
        // later paste copies from it.
        if (CQELMain::GetLayoutMode() == kLayoutBoth)
            page->RemoveObject(current);
        else
            current->HideInCurrentLayoutDeep();
    }
    if (m_frame)
        m_frame->FillObjectList();
    SetViewEditMode(kEditModeNone);
    SelectObject(current, 2);
    SetModifiedFlag(TRUE);
}

// Settles m_pastePosition for the next paste. Returns 1 when the stored place is visible and kept,
// and 0 when there is no state, no view, or the view's centre was taken instead.
int CQELDoc::PreparePastePosition(BOOL undoOffset) {
    if (m_pasteState == kPasteStateNone)
        return 0;
    // Without a view the cascade still steps back for another page; only
    // the visibility test needs one.
    if (undoOffset) {
        // Takes back one cascade step, so on another page the object lands where the original
        // stood: (112, 62) goes back to (100, 50).
        m_pastePosition.x -= kPasteCascade;
        m_pastePosition.y -= kPasteCascade;
        m_pasteState = kPasteStateOffset;
    }
    if (!m_view)
        return 0;
    if (m_view->IsPagePointVisible(m_pastePosition))
        return 1;
    m_pastePosition = m_view->GetViewCenter();
    return 0;
}

// Makes a pasted copy visible in the layout being edited, even when its source was hidden there.
void CQELDoc::FitPastedToTargetMode(CQELObject* copy) {
    switch (CQELMain::GetLayoutMode()) {
    case kLayoutBoth:
        copy->ClearFlagsDeep(CQELObject::kHiddenDesktop | CQELObject::kHiddenMobile);
        copy->ResetLayoutTransformA(true);
        break;
    case kLayoutDesktopOnly:
        // A source hidden on the desktop takes over its mobile placement. The flag is read before
        // ShowOnlyInCurrentLayout is called below; the mobile case mirrors this.
        if (copy->HasOutputFlags(CQELObject::kHiddenDesktop))
            copy->CopyMobileToDesktop();
        copy->ResetLayoutTransformA(true);
        copy->ShowOnlyInCurrentLayout();
        break;
    case kLayoutMobileOnly:
        if (copy->HasOutputFlags(CQELObject::kHiddenMobile))
            copy->CopyDesktopToMobile();
        copy->ResetLayoutTransformB(true);
        copy->ShowOnlyInCurrentLayout();
        break;
    default:
        break;
    }
    // A pasted copy is never locked.
    copy->SetLock(0);
}

// Places the object and moves the position on for the next one. Repeated pastes of an object at x
// 100 on its own page land at 112, 124 and 136, as long as these places are visible.
void CQELDoc::PlacePasted(CQELObject* pasted, bool samePage) {
    PreparePastePosition(samePage ? FALSE : TRUE);
    pasted->SetViewPosition(m_pastePosition.x, m_pastePosition.y);
    m_pastePosition.x += kPasteCascade;
    m_pastePosition.y += kPasteCascade;
    m_pasteState = kPasteStateOffset;
}

// Pastes in one of two ways: a new copy of the remembered object when the block proves that the
// clipboard still holds it, or else whatever picture or text the view can take from the clipboard.
void CQELDoc::OnEditPaste() {
    CDocumentClipboard& clipboard = GetClipboard();
    const ClipboardFormat order[] = {ClipboardFormat::kObjects, ClipboardFormat::kDib,
                                     ClipboardFormat::kText, ClipboardFormat::kBitmap};
    bool anyFormat = false;
    ClipboardFormat top = ClipboardFormat::kObjects;
    // The first format present wins, so our block goes before a picture and a picture before text.
    for (ClipboardFormat format : order) {
        if (clipboard.HasFormat(format)) {
            top = format;
            anyFormat = true;
            break;
        }
    }
    if (!IsLive(m_clipboardObject))
        m_clipboardObject = nullptr;
    const bool ownBlock = HasOwnClipboardBlock();

    if (anyFormat && top == ClipboardFormat::kObjects && (!m_clipboardObject || !ownBlock)) {
        // The copy is gone, or the block is another program's or damaged:
        // at most its picture can be pasted.
        if (!clipboard.HasFormat(ClipboardFormat::kDib) &&
            !clipboard.HasFormat(ClipboardFormat::kBitmap)) {
            AfxMessageBox(kPasteDeleted, MB_OK);
            return;
        }
        char question[1024];
        std::snprintf(question, sizeof question, kPasteUnavailableQuestion,
                      kPastePicturePlaceholder, kPastePicturePlaceholder);
        // On OK control leaves this branch and reaches the view's drop code below, which pastes
        // the picture.
        if (AfxMessageBox(question, MB_OKCANCEL) != IDOK)
            return;
    } else if (anyFormat && top == ClipboardFormat::kObjects) {
        CQELScene* page = GetCurrentScene();
        if (!page)
            return;
        page->MakeCurrent();
        CQELObject* source = m_clipboardObject;
        auto* copy = new CQELObject(*source);
        // Tested before the copy is added to the page, while it can still simply be deleted.
        if (!copy->GetGeometry()) {
            delete copy;
            return;
        }
        // After a cut in both layouts the source is no longer on the page, so this is false and
        // the paste goes back to the original place, not one step beside it.
        const bool samePage = m_pasteState == kPasteStateOffset && page->ContainsObject(source, 0);
        page->AddObject(copy);
        FitPastedToTargetMode(copy);
        PlacePasted(copy, samePage);
        InvalidateObject(copy);
        if (m_frame) {
            m_frame->FillObjectList();
            m_frame->RefreshQuickEdit();
        }
        // A temporary group hands its role to the copy: the old group is released, and the copy
        // becomes both the temporary group and the source of the next paste.
        if (source == m_temporaryGroup) {
            SetCurrentObject(source);
            ReleaseTemporaryGroup(TRUE);
            m_clipboardObject = copy;
            SetTemporaryGroup(copy);
        } else if (!samePage) {
            // On a new page the copy becomes the source, so a second paste there cascades from it.
            // The block needs no rewriting, as the sequence number stays the same.
            m_clipboardObject = copy;
        }
        SelectObject(copy, 5);
        RecordUndoCurrentObject();
        SetModifiedFlag(TRUE);
        return;
    }
    if (!anyFormat || !m_view)
        return;
    // From here on the view does the pasting. It starts at the cascade position if there is one,
    // and at the centre of the view otherwise.
    if (m_pasteState != kPasteStateNone) {
        PreparePastePosition(FALSE);
    } else {
        m_pastePosition = m_view->GetViewCenter();
        m_pasteState = kPasteStateViewCentre;
    }
    m_view->DropClipboardContent(clipboard, m_pastePosition);
    if (m_pasteState != kPasteStateNone) {
        m_pastePosition.x += kPasteCascade;
        m_pastePosition.y += kPasteCascade;
        m_pasteState = kPasteStateOffset;
    }
    SetModifiedFlag(TRUE);
}

// Makes a clone that shares the source's components instead of copying them. It does nothing for a
// table or when the clipboard no longer holds our copy; there is no fallback to the picture.
void CQELDoc::OnEditPasteClone() {
    if (!IsLive(m_clipboardObject))
        m_clipboardObject = nullptr;
    CQELObject* source = m_clipboardObject;
    CQELScene* page = GetCurrentScene();
    if (!source || !page || !GetClipboard().HasFormat(ClipboardFormat::kObjects) ||
        !HasOwnClipboardBlock() ||
        (source->GetGeometry() && source->GetGeometry()->GetKind() == CQELGeometry::kKindTable))
        return;

    CQELObject* clone = nullptr;
    // A temporary group gets a group object of its own that is filled from the source's members.
    // Sharing the components would tie the clone to a group that is released a few lines below.
    if (source == m_temporaryGroup && IsGroup(source->GetGeometry())) {
        CQELGeometry* geometry = nullptr;
        clone = new CQELObject(&geometry, nullptr);
        clone->PasteGroupMembers(source, 0);
        clone->CopySettings(source, true);
    } else {
        clone = new CQELObject();
        clone->ShareComponents(source, true);
    }
    const bool samePage = m_pasteState == kPasteStateOffset && page->ContainsObject(source, 0);
    page->AddObject(clone);
    PlacePasted(clone, samePage);
    NotifyObjectChanged(clone);
    if (source == m_temporaryGroup) {
        SetCurrentObject(source);
        ReleaseTemporaryGroup(TRUE);
        m_clipboardObject = clone;
        SetTemporaryGroup(clone);
    } else if (!samePage) {
        m_clipboardObject = clone;
    }
    SelectObject(clone, 5);
    RecordUndoCurrentObject();
}

// Runs through the clipboard, so duplicating an object replaces what was there. The duplicate
// follows the paste rules and normally lands 12 units right and down, then is scrolled into view.
void CQELDoc::OnEditDuplicate() {
    OnEditCopy();
    OnEditPaste();
    if (m_view && CurrentObject())
        m_view->EnsureObjectVisible(CurrentObject());
}
