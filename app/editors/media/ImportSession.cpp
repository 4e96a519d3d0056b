/*
 * Edits an embedded media shape through a separate set of fields: Load copies the shape into them,
 * and Store writes them back and settles the name. The constructor fills the name and page lists
 * before it loads, because Load looks for a linked page in the page list. The source is either a
 * file path or a page link, and the page list mode decides which of them is stored. Switching to
 * another shape can store the current one first, then rebuilds the names and loads the chosen
 * shape.
 */
#include "app/editors/media/ImportSession.h"

#include "model/core/FolderGlobals.h"
#include "model/core/TextHelpers.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/media/Import.h"
#include "model/page/QELScene.h"
#include "platform/ui/UserInterface.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kCaption = "Embed File or Media";
constexpr const char* kSubFolder = "Sub Folder";
constexpr const char* kClassId = "Class ID";
constexpr const char* kAllFiles = "(*.*)|*.*||";
constexpr const char* kPageLinkFormat = "page://%04d:%s";
constexpr const char* kSaveCurrentQuestion = "Would you like to save the current ?";
constexpr const char* kNameQuestion =
    "The name you chose,'%s', could not be used.\n\n'%s' will be used instead.\n\nWould you like "
    "to try a different name?";
constexpr const char* kSvgQuestion =
    "You have selected a page from this project to use in an SVG foreign object. \n\nWould you "
    "like to the page to be published as an SVG file when the rest of\nthe project is published "
    "as HTML files? \n\nNote: You can turn this feature on or off anytime by adding or removing "
    "\".svg\",\n\".svgz\", etc. for the target page in the Page Editor's HTML Extensions edit "
    "box\n";
constexpr const char* kSvgExtension = ".svg";

// entry, label, loop, control, auto start, code base, parameters, page
// controls, filter
const ImportFormat kFormats[kImportFormatCount] = {
    {"Publish File", kSubFolder, false, false, false, false, false, false, kAllFiles},
    {"General Plug-in", kClassId, true, true, true, true, true, false, kAllFiles},
    {"HTML (IFrame)", kClassId, true, true, false, false, true, true,
     "HTML Files |*.htm;*.html;*.shtml|(*.htm)|*.htm|(*.html)|*.html|(*.shtml)|*.shtml|(*.*)  "
     "|*.*||"},
    {"SVG", kClassId, false, false, false, false, true, true, "(*.svg)|*.svg|(*.*)  |*.*||"},
    {"Java Applet", kSubFolder, true, true, true, true, true, false,
     "(*.class)|*.class|(*.*)  |*.*||"},
    {"Shockwave", kClassId, true, true, true, true, true, false, "(*.swf)|*.swf|(*.*)  |*.*||"},
    {"Flash", kClassId, true, true, true, true, true, false, "(*.swf)|*.swf|(*.*)  |*.*||"},
    {"Quicktime", kSubFolder, true, true, true, true, true, false,
     "(*.qt;*.mov;*.mpeg;*.mp4)|*.mpeg;*.mp4;*.mov;*.qt;*.mpg;*.mpe|(*.*)  |*.*||"},
    {"Realaudio", kSubFolder, true, true, true, true, true, false,
     "(*.ra;*.ram)|*.ram;*ra|(*.*)  |*.*||"},
    {"Video", kSubFolder, true, true, true, true, true, false,
     "Video Files "
     "|*.mpeg;*.mp4;*.wmv;*.avi;*.mov;*.qt;*.vfw;*.mpg;*.mpe;*.mpeg4;*.fli;*.flc;*.rv;*.avx;*.swf;"
     "*.webm;*.ogv;*.ogm;*.ogx|(*.*)  |*.*||"},
    {"Sound/Music", kSubFolder, true, true, true, true, true, false,
     "Sound Files |*.mid;*.wma;*.wav;*.au;*.snd;*.mp3;*.aiff|MIDI (*.mid )|*.mid|Basic Audio "
     "(*.au;*.snd)|*.au;*.snd|Wave (*.wav )|*.wav|mp3 (*.mp3 )|*.mp3|AIFF (*.aiff)|*.aiff|All "
     "Files (*.*)|*.*||"},
    {"Other File Type", kSubFolder, true, true, true, true, true, false, kAllFiles},
};

// These two formats share the fixed class ID and code base that ChangeFormat fills in.
bool IsFlashFormat(int format) {
    return format == CQELImport::kMediaShockwave || format == CQELImport::kMediaFlash;
}

CString Trimmed(const CString& text) {
    CString copy = text;
    copy.Trim();
    return copy;
}

// Compares the pointer with the registered pages and never follows it, so a kept page pointer can
// be tested here before it is used.
bool IsPageOfProject(const CQELScene* page) {
    if (!page)
        return false;
    for (int index = 1; index < CQELScene::GetCount(); ++index)
        if (CQELScene::GetAt(index) == page)
            return true;
    return false;
}

CQELScene* PageOfLink(const CString& link) {
    if (link.IsEmpty())
        return nullptr;
    // The lookup gets a writable copy of the link; the extra 1 takes in the terminating zero.
    std::vector<char> text(link.GetString(), link.GetString() + link.GetLength() + 1);
    return FindSceneByPageLink(text.data(), true);
}

const char* TextOrEmpty(const char* text) {
    return text ? text : "";
}

} // namespace

// The media type is the index into the table, so the rows must keep the order of those values. Any
// number outside it, negative ones included, gets the last row.
const ImportFormat& GetImportFormat(int format) {
    if (format < 0 || format >= kImportFormatCount)
        format = kImportFormatCount - 1;
    return kFormats[format];
}

// The label decides how the class ID field is read: under this one it holds a folder name, which
// EditClassId checks.
bool IsSubFolderFormat(int format) {
    return std::strcmp(GetImportFormat(format).classIdLabel, kSubFolder) == 0;
}

// An IFrame has nothing to play, so its loop flag serves as the scroll bar switch.
const char* LoopCaption(int format) {
    return format == CQELImport::kMediaIFrame ? "Use Scroll Bar" : "Continuous Play";
}

CImportSession::CImportSession(CQELImport* shape) {
    FillNames();
    FillPages();
    Load(shape);
}

void CImportSession::FillNames() {
    m_names.clear();
    for (int index = 1; index < CQELGeometry::GetCount(); ++index) {
        CQELGeometry* geometry = CQELGeometry::GetAt(index);
        // The kind must be tested first, because the cast to CQELImport is unchecked.
        if (geometry && geometry->GetKind() == CQELGeometry::kKindMedia)
            m_names.push_back({CString(geometry->GetName()), static_cast<CQELImport*>(geometry)});
    }
}

void CImportSession::FillPages() {
    m_pages.clear();
    const CQELScene* current = GetCurrentScene();
    int pageCount = 0;
    for (int position = 1; position < CQELScene::GetCount(); ++position) {
        CQELScene* page = GetScene(position);
        if (!page)
            continue;
        // The current page is counted but not listed, so a project of two pages yields one page
        // entry and the prompt for many.
        ++pageCount;
        if (page != current)
            m_pages.push_back({CString(page->GetName()), page});
    }
    // The prompt is the entry with a null page, which PageIndex finds when no page is chosen.
    m_pages.push_back(
        {CString(pageCount >= 2 ? kPageListPromptMany : kPageListPromptOne), nullptr});
    // The list sorts as the toolkit's sorted lists do, without regard to
    // case; the prompt's leading blank puts it first.
    std::stable_sort(m_pages.begin(), m_pages.end(),
                     [](const ImportPageEntry& a, const ImportPageEntry& b) {
                         return CompareNoCaseAscii(a.text.GetString(), b.text.GetString()) < 0;
                     });
}

// Counts as FillPages does, with the current page included: two pages are needed before there is
// another one to pick.
bool CImportSession::PageListEnabled() const {
    int pageCount = 0;
    for (int position = 1; position < CQELScene::GetCount(); ++position)
        if (GetScene(position))
            ++pageCount;
    return pageCount >= 2;
}

// Gives -1 when the name field matches no entry, for instance after a new name was typed but not
// yet stored.
int CImportSession::NameIndex() const {
    for (size_t index = 0; index < m_names.size(); ++index)
        if (m_names[index].text == m_fields.name)
            return int(index);
    return -1;
}

int CImportSession::PageIndex() const {
    for (size_t index = 0; index < m_pages.size(); ++index)
        if (m_pages[index].page == m_fields.page)
            return int(index);
    return 0;
}

void CImportSession::Load(CQELImport* shape) {
    m_shape = shape;
    // Reset before the null check, so that loading no shape leaves default fields rather than
    // those of the former shape.
    m_fields = ImportFields();
    if (!shape)
        return;
    m_fields.classId = TextOrEmpty(shape->GetClassId());
    m_fields.codebase = TextOrEmpty(shape->GetCodebase());
    // The shape numbers its parameters from 1, the fields from 0.
    for (int n = 0; n < 3; ++n) {
        m_fields.paramNames[n] = TextOrEmpty(shape->GetParamName(n + 1));
        m_fields.paramValues[n] = TextOrEmpty(shape->GetParamValue(n + 1));
    }
    const char* source = TextOrEmpty(shape->GetPath());
    // Case matters: "PAGE://" is a file path.
    if (std::strncmp(source, kPageLinkPrefix, std::strlen(kPageLinkPrefix)) == 0)
        m_fields.pageLink = source;
    else
        m_fields.path = source;
    const DWORD flags = shape->GetPlayFlags();
    m_fields.loop = (flags & CQELImport::kPlayLoop) != 0;
    m_fields.control = (flags & CQELImport::kPlayControl) != 0;
    m_fields.autoStart = (flags & CQELImport::kPlayAutoStart) != 0;
    // A stored type outside the table is pulled to its nearest end, so the format is a valid index
    // from here on.
    m_fields.format = std::clamp(int(shape->GetMediaType()), 0, kImportFormatCount - 1);
    m_fields.name = shape->GetName();
    // Remembered for ChangeFormat, which brings these values back when a Flash format is left.
    m_keptClassId = m_fields.classId;
    m_keptCodebase = m_fields.codebase;
    FollowPageLink();
}

void CImportSession::FollowPageLink() {
    CQELScene* linked = PageOfLink(m_fields.pageLink);
    m_fields.page = nullptr;
    m_fields.pageListMode = false;
    if (!linked)
        return;
    // The list mode comes on just for a linked page that the list really holds.
    for (const ImportPageEntry& entry : m_pages)
        if (entry.page && entry.page == linked) {
            m_fields.page = linked;
            m_fields.pageListMode = true;
            return;
        }
}

void CImportSession::ChangeFormat(int format) {
    format = std::clamp(format, 0, kImportFormatCount - 1);
    // Saved only when leaving a format other than Flash or Shockwave; otherwise a change between
    // those two would overwrite the user's values with the fixed ones. Text typed under Quicktime
    // thus survives Flash, then Shockwave, and returns with Video.
    if (!IsFlashFormat(m_fields.format)) {
        m_keptClassId = m_fields.classId;
        m_keptCodebase = m_fields.codebase;
    }
    if (IsFlashFormat(format)) {
        m_fields.classId = kFlashClassId;
        m_fields.codebase = kFlashCodebase;
    } else {
        m_fields.classId = m_keptClassId;
        m_fields.codebase = m_keptCodebase;
    }
    m_fields.format = format;
}

// When the folder name is refused, the field keeps its old text.
bool CImportSession::EditClassId(const char* text, CString& message) {
    if (IsSubFolderFormat(m_fields.format) && !CheckSubFolderName(TextOrEmpty(text), message))
        return false;
    m_fields.classId = TextOrEmpty(text);
    return true;
}

void CImportSession::SetPageListMode(bool on) {
    m_fields.pageListMode = on;
}

CString CImportSession::MakePageLink(const CQELScene* page) const {
    CString link;
    // The page must not be null; the callers make sure of that with IsPageOfProject.
    link.Format(kPageLinkFormat, page->GetRegistryIndex(), page->GetName());
    return link;
}

// Choosing the prompt passes null: the page is cleared while the link stays as it was.
void CImportSession::ChoosePage(CQELScene* page) {
    m_fields.page = page;
    if (IsPageOfProject(page))
        m_fields.pageLink = MakePageLink(page);
}

void CImportSession::BrowseChose(const char* path) {
    // The list mode ends even when no path was chosen. With a path the link is emptied too, so the
    // two sources do not stand side by side.
    m_fields.pageListMode = false;
    if (!path)
        return;
    m_fields.path = path;
    m_fields.pageLink.Empty();
}

void CImportSession::StoreSource() {
    if (!m_fields.pageListMode) {
        m_shape->SetPath(Trimmed(m_fields.path).GetString());
        return;
    }
    // The link is built anew because the page's name or index may have changed since it was
    // chosen.
    if (IsPageOfProject(m_fields.page))
        m_fields.pageLink = MakePageLink(m_fields.page);
    m_shape->SetPath(Trimmed(m_fields.pageLink).GetString());
    CQELScene* linked =
        m_fields.format == CQELImport::kMediaSvg ? PageOfLink(m_fields.pageLink) : nullptr;
    if (!linked)
        return;
    const char* extension = TextOrEmpty(linked->GetHtmlExtension());
    // Only the first four characters count, so .svgz is accepted as well as .svg, in any case, and
    // the question is skipped.
    if (CompareNoCaseAscii(CString(extension).Left(4).GetString(), kSvgExtension) == 0)
        return;
    if (GetUserInterface().MessageBox(kSvgQuestion, kCaption, MB_YESNO | MB_ICONQUESTION) ==
        IDYES) {
        char svg[] = "svg";
        linked->SetPageExtension(svg);
    }
}

// False means that the user wants to try another name. It undoes nothing: by then the other fields
// and the adjusted name are already in the shape.
bool CImportSession::Store(bool byNameSwitch) {
    if (!m_shape)
        return true;
    m_shape->SetMediaType(m_fields.format);
    m_shape->SetClassId(Trimmed(m_fields.classId).GetString());
    m_shape->SetCodebase(Trimmed(m_fields.codebase).GetString());
    StoreSource();
    for (int n = 0; n < 3; ++n)
        m_shape->SetParam(n + 1, Trimmed(m_fields.paramNames[n]).GetString(),
                          Trimmed(m_fields.paramValues[n]).GetString());
    DWORD flags = 0;
    if (m_fields.loop)
        flags |= CQELImport::kPlayLoop;
    if (m_fields.control)
        flags |= CQELImport::kPlayControl;
    if (m_fields.autoStart)
        flags |= CQELImport::kPlayAutoStart;
    m_shape->SetPlayFlags(flags);

    // The name is cut to the limit before the comparison below, so shortening alone does not raise
    // the question.
    const CString typed = m_fields.name.Left(kImportNameLimit);
    if (CQELGeometry::FindOtherByName(typed.GetString(), m_shape) >= 0)
        CQELGeometry::BumpNameCounter();
    const CString result = m_shape->MakeNameUnique(typed.GetString());
    // On a switch the adjusted name is taken without a question, so Store then returns true in
    // every case.
    if (byNameSwitch || result == typed) {
        m_fields.name = result;
        return true;
    }
    CString question;
    question.Format(kNameQuestion, typed.GetString(), result.GetString());
    if (GetUserInterface().MessageBox(question.GetString(), kCaption, MB_YESNO | MB_ICONQUESTION) ==
        IDYES) {
        // The field shows the replacement whichever answer is given, so it agrees with the shape.
        m_fields.name = result;
        return false;
    }
    m_fields.name = result;
    return true;
}

void CImportSession::SwitchTo(int nameIndex) {
    // Checked before the question, so an index that names no shape neither asks nor stores.
    if (nameIndex < 0 || nameIndex >= int(m_names.size()))
        return;
    // Any answer but Yes drops the edits, since Load overwrites the fields.
    if (GetUserInterface().MessageBox(kSaveCurrentQuestion, kCaption, MB_YESNO | MB_ICONQUESTION) ==
        IDYES)
        Store(true);
    // The names may have changed by the store.
    CQELImport* chosen = m_names[size_t(nameIndex)].shape;
    // The chosen shape must be read before this call, which clears the list that the index refers
    // to.
    FillNames();
    Load(chosen);
}
