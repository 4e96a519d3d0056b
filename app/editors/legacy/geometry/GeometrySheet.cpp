/*
 * Edits one registered geometry at a time, in place, with registry entry 0 as the backup of its
 * base values. Open picks object and geometry, LoadGeometry fills the backup and the shown fields,
 * and the page handlers then write straight into the current geometry, except that a typed name
 * and a new image wait for ApplyChanges. Closing the sheet or switching a modified geometry ends
 * in ApplyChanges or RevertGeometry. The backup must match the current geometry for that, so a
 * change of m_current has to be followed by LoadGeometry.
 */
#include "app/editors/legacy/geometry/GeometrySheet.h"

#include "app/editors/legacy/LegacyDrawing.h"
#include "document/FilePickers.h"
#include "document/QELDoc.h"
#include "imaging/QELDib.h"
#include "model/core/FolderGlobals.h"
#include "model/geometry/GeometryKinds.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/page/SceneImages.h"
#include "platform/base/CFile.h"
#include "platform/ui/UserInterface.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kPreviewInset = 5;

// The kinds the editor copies; any other is refused.
constexpr int32_t kCopiedKinds[] = {
    CQELGeometry::kKindPath,       CQELGeometry::kKindText,    CQELGeometry::kKindImage,
    CQELGeometry::kKindRect,       CQELGeometry::kKindEllipse, CQELGeometry::kKindPolygon,
    CQELGeometry::kKindGroup,      CQELGeometry::kKindTable,   CQELGeometry::kKindForm,
    CQELGeometry::kKindNavigation, CQELGeometry::kKindMedia,
};

CString Formatted(const char* format, const char* text) {
    CString message;
    message.Format(format, text ? text : "");
    return message;
}

// Null and an unregistered geometry both give 0, the data value of the "[no geometry]" entry.
int RegistryIndexOf(const CQELGeometry* geometry) {
    if (!geometry)
        return 0;
    for (int i = 0; i < CQELGeometry::GetCount(); ++i)
        if (CQELGeometry::GetAt(i) == geometry)
            return i;
    return 0;
}

} // namespace

// The two values after the code set the 8-bit and 32-bit PNG switches; an empty one tells
// ChooseFormat to leave that switch alone. A choice outside the list is treated as plain PNG.
FormatBits FormatBitsOfChoice(int choice) {
    switch (choice) {
    case kChoicePng8:
        return {CQELGeometry::kFormatCodePNG, true, false};
    case kChoiceJpg:
        return {CQELGeometry::kFormatCodeJPEG, false, false};
    case kChoiceGif:
        return {CQELGeometry::kFormatCodeGIF, false, false};
    case kChoicePng32:
        return {CQELGeometry::kFormatCodePNG, false, true};
    case kChoiceBmp:
        // The 32-bit PNG bit stays as it was.
        return {CQELGeometry::kFormatCodeBMP, false, std::nullopt};
    case kChoicePng:
    default:
        return {CQELGeometry::kFormatCodePNG, false, false};
    }
}

int ChoiceOfFormatWord(DWORD word, int previous) {
    switch (word & CQELGeometry::kFormatCodeMask) {
    case CQELGeometry::kFormatCodePNG:
        if (word & CQELGeometry::kFormat8Bit)
            return kChoicePng8;
        return (word & CQELGeometry::kFormat32Bit) ? kChoicePng32 : kChoicePng;
    case CQELGeometry::kFormatCodeJPEG:
        return kChoiceJpg;
    case CQELGeometry::kFormatCodeBMP:
        return kChoiceBmp;
    case CQELGeometry::kFormatCodeGIF:
        return kChoiceGif;
    default:
        return previous;
    }
}

const char* ImageFormatSuffix(int formatCode) {
    switch (formatCode) {
    case int(CQELGeometry::kFormatCodePNG):
        return " (png)";
    case int(CQELGeometry::kFormatCodeJPEG):
        return " (jpeg)";
    case int(CQELGeometry::kFormatCodeBMP):
        return " (bmp)";
    case int(CQELGeometry::kFormatCodeGIF):
        return " (gif)";
    default:
        return "";
    }
}

CGeometrySheet::CGeometrySheet(CQELObject* object) : m_object(object) {}

int CGeometrySheet::Open(CQELDoc* document, CGeometrySheetWindow* window) {
    m_window = window;
    m_document = document;
    m_modified = false;
    m_pendingImage.reset();
    if (!m_object && m_document)
        m_object = CQELDoc::CurrentObject();
    // Entry 0 is the store for undoing, and stands in as the current geometry when the object has
    // none.
    m_backup = CQELGeometry::GetCount() > 0 ? CQELGeometry::GetAt(0) : nullptr;
    m_current = m_object && m_object->GetGeometry() ? m_object->GetGeometry() : m_backup;
    // The object shown and switched is the one edited (an opener's working
    // copy included), else the current object; with neither there is no
    // preview and nothing to record. Its placement is left as it is: the
    // preview fits whatever it draws.
    m_preview = m_object;
    // Taken before LoadGeometry, which already sets a geometry on this object; later the watch
    // would start from the changed state.
    m_watch.Take(m_preview);
    LoadGeometry();
    return TabToOpen(kTabRule, -1, kPageCount);
}

// Anything but OK reverts, though just for the geometry current at that moment; those switched
// away from while modified were settled by ChooseGeometry.
void CGeometrySheet::Close(SheetClosing closing, int activePage) {
    if (m_watch.IsWatching())
        m_watch.RecordIfChanged();
    if (closing == SheetClosing::kOk)
        ApplyChanges();
    else
        RevertGeometry();
    ::RememberTab(kTabRule, -1, activePage, closing);
}

void CGeometrySheet::LoadGeometry() {
    m_name = m_current ? CString(m_current->GetName()) : CString(kNoGeometryName);
    // Sets the point RevertGeometry returns to. Skipped when the current geometry is the backup
    // itself, which has nothing separate to copy from.
    if (m_current && m_current != m_backup && m_backup)
        m_backup->CopyBaseValues(*m_current);
    m_image = m_current && m_current->IsImageControl();
    // The preview is the edited object itself, so loading a geometry already switches the object
    // to it.
    if (m_preview)
        m_preview->SetGeometry(m_current);
    m_imagePath = m_image && m_current->GetImagePath() ? m_current->GetImagePath() : "";
    m_code = m_current ? CString(m_current->GetExtraImageAttributes()) : CString();
    if (m_current) {
        m_formatChoice = ChoiceOfFormatWord(m_current->GetLayoutFlags(), m_formatChoice);
        m_quality = m_current->GetImageQuality();
    }
    if (m_window) {
        m_window->RefreshOptionsPage();
        m_window->SetSheetTitle(CString(kGeometryTitlePrefix) + m_name);
    }
}

void CGeometrySheet::ReloadImagePath() {
    m_imagePath = m_image && m_current->GetImagePath() ? m_current->GetImagePath() : "";
    Refresh();
}

void CGeometrySheet::RevertGeometry() {
    if (m_current && m_current != m_backup && m_backup)
        m_current->CopyBaseValues(*m_backup);
}

void CGeometrySheet::ApplyChanges() {
    if (!m_current)
        return;
    // A plain geometry takes no edits: base values go back from the backup, unless it is the
    // backup, and the document is not marked.
    if (IsPlain()) {
        RevertGeometry();
        return;
    }
    CQELGeometry* holder = CQELGeometry::FindByName(m_name);
    // Finding the current geometry itself means the name is unchanged. A name held by another is
    // dropped for the stored one, and the rest of the edits still go through.
    if (!holder || holder == m_current) {
        m_current->SetName(m_name);
    } else {
        AfxMessageBox("The name you specified is already in use.\nPlease try a different name.",
                      MB_OK);
        m_name = m_current->GetName();
    }
    if (m_pendingImage && m_current->IsImageControl()) {
        if (!ReplaceImage(m_current->GetImage(), *m_pendingImage, -1))
            AfxMessageBox(Formatted(kImageNotCreatedMessage, *m_pendingImage), MB_OK);
    }
    // Cleared after success and failure alike, so the next ApplyChanges does not create the same
    // image again.
    m_pendingImage.reset();
    MarkDocumentModified();
}

void CGeometrySheet::DeleteGeometry() {
    if (CQELGeometry::GetCount() < 2 || !m_current || IsPlain()) {
        AfxMessageBox(kNoGeometryToDelete, MB_OK);
        return;
    }
    if (AfxMessageBox(Formatted(kDeleteGeometryQuestion, m_current->GetTypeName()),
                      MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    // The backup is element 0 and never the current one here.
    delete m_current;
    // Follows the delete so that m_current drops the dead pointer; LoadGeometry then gives the
    // object the replacement.
    m_current =
        CQELGeometry::GetCount() > 0 ? CQELGeometry::GetAt(CQELGeometry::GetCount() - 1) : nullptr;
    LoadGeometry();
    MarkDocumentModified();
}

void CGeometrySheet::DuplicateGeometry() {
    if (CQELGeometry::GetCount() <= 1 || !m_current || IsPlain()) {
        AfxMessageBox(kNoGeometryToCopy, MB_OK);
        return;
    }
    if (AfxMessageBox(Formatted(kDuplicateGeometryQuestion, m_current->GetTypeName()),
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The pending name and image are stored first, so the copy is made from the edited state. This
    // also puts the original beyond a later Cancel, as LoadGeometry below refills the backup.
    ApplyChanges();
    MarkDocumentModified();
    const int32_t kind = m_current->GetKind();
    const GeometryKindEntry* entry = FindGeometryKind(kind);
    CQELGeometry* copy = nullptr;
    // A kind must be listed above and also have a copy function in the kinds table; failing either
    // leaves copy null and the original current.
    if (std::find(std::begin(kCopiedKinds), std::end(kCopiedKinds), kind) !=
            std::end(kCopiedKinds) &&
        entry && entry->copy)
        copy = entry->copy(*m_current, m_preview);
    if (copy)
        m_current = copy;
    else
        AfxMessageBox(kUnrecognizedGeometryMessage, MB_OK);
    LoadGeometry();
}

COLORREF CGeometrySheet::PreviewBackground() const {
    const CQELScene* page = m_document ? GetCurrentScene() : nullptr;
    if (!page)
        return RGB(255, 255, 255);
    // A negative background kind shows as black whatever colour the page stores; without a page
    // the preview is white.
    return page->GetBackgroundKind() < 0 ? RGB(0, 0, 0) : page->GetBackgroundColorValue();
}

bool CGeometrySheet::DrawPreview(CQELDib& raster, int width, int height) {
    if (width <= 0 || height <= 0 || !raster.Create(width, height, PreviewBackground()))
        return false;
    // Too small a raster or nothing to draw still counts as success, showing bare background. A
    // 100 by 60 raster leaves the view from 5,5 to 95,55.
    if (!m_current || !m_preview || width <= 2 * kPreviewInset || height <= 2 * kPreviewInset)
        return true;
    const RECT view{kPreviewInset, kPreviewInset, width - kPreviewInset, height - kPreviewInset};
    DrawLegacyFitted(*m_preview, raster, m_preview->GetBoundRect(), view);
    return true;
}

bool CGeometrySheet::IsPlain() const {
    return m_current && m_current->GetKind() == CQELGeometry::kKindPlain;
}

void CGeometrySheet::MarkModified() {
    m_modified = true;
    if (m_window)
        m_window->RefreshPreview();
}

void CGeometrySheet::MarkDocumentModified() {
    if (m_document)
        m_document->SetModifiedFlag(TRUE);
}

void CGeometrySheet::Refresh() {
    if (m_window) {
        m_window->RefreshOptionsPage();
        m_window->RefreshPreview();
    }
}

// ---- Options page --------------------------------------------------------------------

GeometryOptionsView CGeometrySheet::OptionsView() {
    GeometryOptionsView view;
    // Names travel with their registry index, since sorting breaks the link between position and
    // index: "Line" at 1 and "box" at 2 are listed as box with data 2, then Line with data 1.
    // Entry 0 is left out and appears as "[no geometry]".
    std::vector<std::pair<CString, int>> named;
    for (int i = 1; i < CQELGeometry::GetCount(); ++i)
        named.emplace_back(CQELGeometry::GetAt(i)->GetName(), i);
    // The combo is a sorted one: entries in the platform's case-blind order.
    std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
        return a.first.CompareNoCase(b.first) < 0;
    });
    view.entries.push_back(kNoGeometryName);
    view.entryData.push_back(0);
    for (const auto& [name, index] : named) {
        view.entries.push_back(name);
        view.entryData.push_back(index);
    }
    const int currentIndex = RegistryIndexOf(m_current);
    for (size_t i = 0; i < view.entryData.size(); ++i)
        if (view.entryData[i] == currentIndex) {
            view.chosenEntry = int(i);
            break;
        }
    view.name = m_name;
    view.imageControlsEnabled = m_image;
    view.imagePath = m_imagePath;
    view.code = m_code;
    if (!m_current)
        return view;
    view.typeText = m_current->GetTypeName();
    if (m_image)
        view.typeText += ImageFormatSuffix(m_current->GetRenderFormat(nullptr));

    const bool plain = IsPlain();
    const DWORD word = m_current->GetLayoutFlags();
    m_formatChoice = ChoiceOfFormatWord(word, m_formatChoice);
    view.formatChoice = m_formatChoice;
    const int background = m_current->GetMediaImageOption();
    view.useImageFormat = m_image && (word & CQELGeometry::kFormatKeep) ? 1 : 0;
    view.useImageFormatEnabled = m_image;
    view.quality =
        m_quality < kQualityLow || m_quality > kQualityHigh ? kQualityShownOutside : m_quality;
    int bitsPerPixel = 0;
    const int imageKind = m_image ? m_current->GetRenderFormat(&bitsPerPixel) : -1;
    // Quality counts for JPEG alone, judged by the image's own format when that is kept and by the
    // chosen button otherwise.
    view.qualityEnabled =
        !plain && (view.useImageFormat ? imageKind == int(CQELGeometry::kFormatCodeJPEG)
                                       : m_formatChoice == kChoiceJpg);
    view.copyDeleteEnabled = !plain;
    view.codeEnabled = !plain;
    view.formatsEnabled = !plain && !view.useImageFormat;

    view.renderBackground = plain ? 0 : background;
    // GIF rules out the rendered background, and 32-bit PNG rules out blending as well. The
    // image's own format decides when it is kept, else the chosen button.
    bool blendDisabled = plain;
    bool backgroundForcedOff = false;
    if (view.useImageFormat) {
        if (imageKind == int(CQELGeometry::kFormatCodeGIF)) {
            backgroundForcedOff = true;
        } else if (imageKind == int(CQELGeometry::kFormatCodePNG) && bitsPerPixel == 32) {
            backgroundForcedOff = true;
            blendDisabled = true;
        }
    } else if (m_formatChoice == kChoiceGif) {
        backgroundForcedOff = true;
    } else if (m_formatChoice == kChoicePng32) {
        backgroundForcedOff = true;
        blendDisabled = true;
    }
    if (backgroundForcedOff) {
        // Affects the view alone: the geometry keeps its option, so it can show again once another
        // format is chosen.
        view.renderBackground = 0;
        view.renderBackgroundEnabled = false;
    } else {
        view.renderBackgroundEnabled = !plain;
    }
    view.blendEdges = !blendDisabled && (word & CQELGeometry::kFormatExportBit) ? 1 : 0;
    // Blending is offered just while the shown background is 0. For a GIF that was forced to 0
    // above, so blending stays available even if the geometry's own background option is on.
    view.blendEnabled = !blendDisabled && view.renderBackground == 0;
    return view;
}

void CGeometrySheet::ChooseFormat(int choice) {
    if (!m_current || choice < 0 || choice >= kChoiceCount)
        return;
    const FormatBits bits = FormatBitsOfChoice(choice);
    // Results are joined with |= so that each setter runs; a short-circuiting test would skip the
    // PNG switches after a changed code. Choosing what is already set leaves m_modified alone.
    BOOL changed = m_current->SetLayoutFlagWord(bits.code);
    if (bits.png8)
        changed |= m_current->SetPng8(*bits.png8);
    if (bits.png32)
        changed |= m_current->SetPng32(*bits.png32);
    m_formatChoice = choice;
    if (changed)
        m_modified = true;
    Refresh();
}

void CGeometrySheet::ToggleUseImageFormat() {
    if (!m_current)
        return;
    if (m_current->SetUseImageFormat(!m_current->UsesImageFormat()))
        m_modified = true;
    Refresh();
}

void CGeometrySheet::ToggleRenderBackground() {
    if (!m_current)
        return;
    m_modified = true;
    m_current->SetMediaImageOption(m_current->GetMediaImageOption() ? 0 : 1);
    Refresh();
}

void CGeometrySheet::ToggleBlendEdges() {
    if (!m_current)
        return;
    m_modified = true;
    m_current->SetBlendEdges(!m_current->BlendsEdges());
    Refresh();
}

void CGeometrySheet::TypeQuality(const char* text) {
    m_quality = std::atoi(text ? text : "");
    if (m_current)
        m_current->SetImageQuality(m_quality);
    m_modified = true;
}

void CGeometrySheet::MoveQualitySlider(int position) {
    m_quality = position;
    if (m_current)
        m_current->SetImageQuality(m_quality);
    m_modified = true;
}

// Typed qualities are stored without a range check, so this test is what tells whether the number
// lies within the limits.
bool CGeometrySheet::IsQualityValid() const {
    return m_quality >= kQualityLow && m_quality <= kQualityHigh;
}

void CGeometrySheet::ChangeCode(const char* text) {
    const CString typed = text ? text : "";
    if (typed == m_code)
        return;
    m_code = typed;
    if (m_current)
        m_current->SetExtraImageAttributes(m_code);
    m_modified = true;
}

bool CGeometrySheet::ChooseGeometry(int registryIndex) {
    // An index outside the registry gives null: unsaved changes are still settled below, but the
    // current geometry stays and the answer is true unless the user cancels.
    CQELGeometry* chosen = registryIndex >= 0 && registryIndex < CQELGeometry::GetCount()
                               ? CQELGeometry::GetAt(registryIndex)
                               : nullptr;
    if (m_modified) {
        const int answer =
            AfxMessageBox(kSaveBeforeSwitchQuestion, MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL) {
            Refresh();
            return false;
        }
        // Both calls work on m_current and its backup, so they must come before LoadGeometry below
        // refills the backup from the chosen geometry.
        if (answer == IDYES)
            ApplyChanges();
        else
            RevertGeometry();
        m_modified = false;
    }
    if (chosen) {
        m_current = chosen;
        LoadGeometry();
        if (m_window)
            m_window->RefreshPreview();
    }
    return true;
}

void CGeometrySheet::TypeName(const char* text, int selectedData) {
    // While "[no geometry]" is chosen there is no name to type.
    if (selectedData == 0)
        return;
    // The name waits in m_name until ApplyChanges, which checks whether another geometry holds it.
    m_modified = true;
    m_name = text ? text : "";
}

void CGeometrySheet::PickImage() {
    const char* picked = PickImageFile(nullptr);
    if (!picked)
        return;
    // The picker's answer is its own buffer: the sheet keeps a copy.
    const CString path = picked;
    // Kept for ApplyChanges, which makes the image from it; picking the path already shown is kept
    // too but does not mark the sheet.
    m_pendingImage = path;
    if (path != m_imagePath) {
        m_modified = true;
        m_imagePath = path;
    }
}

void CGeometrySheet::LeaveImagePath(const char* text) {
    const CString typed = text ? text : "";
    if (typed == m_imagePath)
        return;
    if (typed.GetLength() > kImagePathLimit) {
        // Longer than the box takes: refused whole (the old path shows
        // again) rather than cut to another file's name.
        Refresh();
        return;
    }
    CFile file;
    // Opened just to learn whether it can be read, and closed at once. A file that fails is still
    // accepted when the user answers Yes.
    if (file.Open(typed, CFile::modeRead | CFile::shareDenyWrite)) {
        file.Close();
    } else if (AfxMessageBox(Formatted(kImageFileNotOpenedQuestion, typed), MB_YESNO) != IDYES) {
        Refresh();
        return;
    }
    FolderGlobals().imagePath = typed;
    m_imagePath = typed;
    m_pendingImage = typed;
    m_modified = true;
}
