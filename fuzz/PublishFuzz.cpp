// libFuzzer entry for the page writers: the input fills every text of a small
// project that holds every kind of object (names, titles, descriptions,
// keywords, alternative texts, link addresses and titles, media paths and
// parameters, text, table and form contents), which is then published as
// HTML, XHTML and SVG into a temporary folder, as `qeltool publish` does. The
// run stops on the first page that a hostile text breaks: an XHTML or SVG
// page that is not well-formed, an HTML page that parses into an element or
// attribute no writer makes, a script string that a text ends early, or a
// file written outside the publish folder. The user's own markup and code
// (code objects, extra attributes, event handlers) are written verbatim by
// design and are left out.
#include "fuzz/FuzzSandbox.h"
#include "fuzz/PublishChecks.h"
#include "imaging/Image.h"
#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/content/form/FormButton.h"
#include "model/content/form/FormHolder.h"
#include "model/content/navigation/Navigation.h"
#include "model/content/table/Table.h"
#include "model/content/text/Text.h"
#include "model/core/OutputFlags.h"
#include "model/core/QELMain.h"
#include "model/geometry/ellipse/Ellipse.h"
#include "model/geometry/group/Group.h"
#include "model/geometry/image/Sprite.h"
#include "model/geometry/media/Import.h"
#include "model/geometry/path/Path.h"
#include "model/geometry/polygon/Polygon.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "model/output/OutputFileSink.h"
#include "model/page/QELScene.h"
#include "model/project/ModelSetup.h"
#include "model/project/PagePublish.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The names the project gives its media parameters.
std::set<std::string, std::less<>> g_mediaNames;

// The input: its first bytes choose kinds and switches, the rest, cut at
// zero bytes, are the texts, handed out in turn (empty ones once the input is
// used up).
class FuzzInput {
public:
    static constexpr size_t kChoiceBytes = 16;
    // Longer texts add nothing the writers treat differently.
    static constexpr size_t kMaxText = 400;

    FuzzInput(const uint8_t* data, size_t size) {
        const size_t choices = std::min(size, kChoiceBytes);
        m_choices.assign(data, data + choices);
        std::string text;
        for (size_t i = choices; i < size; ++i) {
            if (data[i] == 0) {
                m_texts.push_back(text);
                text.clear();
            } else if (text.size() < kMaxText) {
                text += char(data[i]);
            }
        }
        m_texts.push_back(text);
    }

    // A number below `count`.
    int Choose(int count) {
        const uint8_t byte = m_choices.empty() ? 0 : m_choices[m_nextChoice++ % m_choices.size()];
        return byte % count;
    }
    bool Flag() { return Choose(2) != 0; }
    const char* Text() {
        if (m_nextText >= m_texts.size())
            return "";
        return m_texts[m_nextText++].c_str();
    }

private:
    std::vector<uint8_t> m_choices;
    size_t m_nextChoice = 0;
    std::vector<std::string> m_texts;
    size_t m_nextText = 0;
};

// Element 0 of every table and the scratch page, as a loaded project has
// them.
void AddFirstElements() {
    new CQELObject;
    new CQELGeometry;
    new CQELAttribute;
    new CQELSound;
    new CQELEvent;
    new CQELAction;
    new CQELScene;
}

CQELScene* NewPage(FuzzInput& in, int number) {
    auto* page = new CQELScene;
    // A name the page set refuses (empty, clashing) gives way to a plain one.
    if (page->SetName(in.Text(), -1) != 0)
        page->SetName(("page" + std::to_string(number)).c_str(), -1);
    page->SetTitle(in.Text());
    page->SetDescription(in.Text());
    page->SetKeywords(in.Text());
    page->SetCopyright(in.Text());
    page->SetMetaName(in.Text());
    page->SetMetaContent(in.Text());
    page->SetRefreshURL(in.Text());
    page->SetMusicFile(in.Text());
    page->SetSlot(0, CQELObject::GetAt(0));
    page->SetUsedCount(1);
    return page;
}

// An object of the geometry at (x, y) with the input's names, link and
// access key; not yet on a page.
CQELObject* MakeObject(FuzzInput& in, CQELGeometry* geometry, double x, double y,
                       CQELScene* linkPage) {
    geometry->SetName(in.Text());
    auto* object = new CQELObject;
    object->SetName(in.Text());
    object->SetGeometry(geometry);
    object->SetViewPosition(x, y);
    object->SetLink(in.Text());
    object->SetLinkTitle(in.Text());
    object->SetAccessKey(in.Text());
    object->SetLinkKind(in.Choose(8));
    if (object->GetLinkKind() == 1 || object->GetLinkKind() == 2)
        object->SetLinkPage(linkPage);
    const DWORD linkFlags[] = {0, CQELObject::kLinkOn,
                               CQELObject::kLinkOn | CQELObject::kLinkWriteTitle,
                               CQELObject::kLinkOn | CQELObject::kLinkNewWindow,
                               CQELObject::kLinkPopup | CQELObject::kLinkWriteTitle};
    object->SetLinkFlags(linkFlags[in.Choose(5)]);
    return object;
}

CQELObject* Place(FuzzInput& in, CQELScene* page, CQELGeometry* geometry, double x, double y,
                  CQELScene* linkPage) {
    CQELObject* object = MakeObject(in, geometry, x, y, linkPage);
    page->AddObject(object);
    return object;
}

CQELGeometry* Box(int width, int height) {
    auto* box = new CQELRect(width, height);
    box->SetStrokeColor(RGB(30, 60, 200));
    box->SetStrokeWidth(1);
    return box;
}

// Shading, sound, behaviour and animation path on one object: the names and
// paths the page scripts and effects carry.
void AddComponents(FuzzInput& in, CQELObject* object) {
    auto* shading = new CQELAttribute;
    shading->SetName(in.Text());
    shading->SetKind(in.Flag() ? CQELAttribute::kFillLinear : CQELAttribute::kFillFlat);
    shading->SetColor(0, RGB(200, 40, 40));
    shading->SetColor(1, RGB(250, 220, 60));
    object->SetAttribute(shading);

    auto* sound = new CQELSound;
    sound->SetPath(in.Text());
    object->SetSound(sound);

    auto* behaviour = new CQELEvent;
    CQELEvent::Condition click;
    click.conditions = CQELEvent::kConditionMouseButton;
    behaviour->SetTrigger(click);
    behaviour->SetTriggeredActions(CQELEvent::kActionOpenLink | CQELEvent::kActionVisible);
    behaviour->SetLinkText(in.Text());
    behaviour->SetTarget(TRUE, object);
    object->SetEvent(behaviour);
}

void AddAnimation(FuzzInput& in, CQELScene* page, CQELObject* mover) {
    auto* action = new CQELAction;
    action->SetName(in.Text());
    action->SetMotionX(CQELAction::kFollowPathX);
    action->SetMotionY(CQELAction::kFollowPathX);
    CQELObject* track = action->GetObject();
    auto* path = dynamic_cast<CQELPolygon*>(track ? track->GetGeometry() : nullptr);
    if (!path) {
        delete action;
        return;
    }
    path->SetName(in.Text());
    const POINT corners[] = {{-60, -20}, {60, -20}, {60, 20}};
    path->SetPoints(corners, 1);
    for (size_t i = 1; i < std::size(corners); ++i)
        path->AppendVertex(CQELMain::TransformPointToScreen(corners[i]));
    track->SetName(in.Text());
    track->SetViewPosition(300, 60);
    page->AddObject(track);
    mover->SetAction(action);
}

CQELText* MakeText(int kind, const char* text) {
    auto* made = new CQELText(kind);
    made->SetFontFace("Arial");
    made->SetFontSize(12);
    made->SetText(text);
    // The kind's own conversion switches stay on: a text that has them off
    // is the user's markup, written as it stands.
    if (kind == CQELText::kKindRichText) {
        made->SetBoxFromRect(RECT{0, 0, 120, 40});
    } else {
        made->UpdateFontMetrics(nullptr, 0);
    }
    return made;
}

// The rich text's characters go in as RTF text: the reader turns escapes,
// groups and links into runs.
std::string RichText(const char* text) {
    return std::string("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 ") + text + "}";
}

void AddMedia(FuzzInput& in, CQELScene* page, CQELScene* other, double x, double y) {
    auto* media = new CQELImport;
    media->SetMediaType(in.Choose(12));
    media->SetPath(in.Text());
    media->SetLinkText(in.Text());
    media->SetCodebase(in.Text());
    media->SetClassId(in.Text());
    for (int n = 1; n <= CQELImport::kParamCount; ++n) {
        const char* name = in.Text();
        media->SetParam(n, name, in.Text());
        // The parser gives attribute names in lower case.
        std::string lower = name;
        for (char& c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        g_mediaNames.insert(lower);
    }
    media->SetPlayFlags(DWORD(in.Choose(16)));
    media->SetSize(80, 40);
    Place(in, page, media, x, y, other);
}

std::string WithoutMarkup(const char* text) {
    std::string plain;
    for (const char* c = text; *c; ++c)
        if (*c != '<' && *c != '>' && *c != '&')
            plain += *c;
    return plain;
}

void AddForm(FuzzInput& in, CQELScene* page, CQELScene* other) {
    auto* element = new CQELFormHolder;
    element->SetAction(in.Text());
    element->SetMethod(in.Text());
    element->SetEnctype(in.Text());
    for (int item = 0; item < 2; ++item) {
        const char* label = in.Text();
        const char* value = in.Text();
        element->InsertItem(element->GetLastItemIndex() + 1, label, value, in.Text());
    }
    Place(in, page, element, 300, 200, other);
    const int id = element->GetElementId();
    for (int n = 0; n < 3; ++n) {
        auto* control = new CQELFormButton(in.Choose(CQELFormButton::kKindCount), id);
        // With conversion off a control's texts are the author's own markup
        // (a text area's content, a list's option labels): the page is then
        // as well-formed as that markup, so such texts carry none.
        const bool convert = in.Flag();
        control->SetConvertChars(convert ? TRUE : FALSE);
        auto itemText = [&] { return convert ? std::string(in.Text()) : WithoutMarkup(in.Text()); };
        control->SetItemLabel(0, itemText().c_str());
        control->SetItemValue(0, itemText().c_str());
        control->SetItemText(0, in.Text());
        control->SetChecked(in.Flag() ? TRUE : FALSE);
        const std::string label = itemText();
        const std::string value = itemText();
        control->InsertItem(control->GetLastItemIndex() + 1, label.c_str(), value.c_str(),
                            in.Text());
        control->SetSize(120, 24);
        Place(in, page, control, 100, 30 + 40 * n, other);
    }
}

void AddTable(FuzzInput& in, CQELScene* page, CQELScene* other) {
    auto* table = new CQELTable;
    table->SetGridSize(2, 2, false);
    CQELObject* tableObject = Place(in, page, table, 420, 300, other);
    (void)tableObject;
    const int kinds[] = {CQELText::kKindTitle, CQELText::kKindCounter, CQELText::kKindRichText};
    for (int cell = 0; cell < 3; ++cell) {
        const int kind = kinds[cell];
        const std::string text =
            kind == CQELText::kKindRichText ? RichText(in.Text()) : std::string(in.Text());
        CQELObject* member = MakeObject(in, MakeText(kind, text.c_str()), 0, 0, other);
        table->SetCell(cell, member, true);
    }
}

void AddNavigation(FuzzInput& in, CQELScene* page, CQELScene* other) {
    auto* bar = new CQELNavigation;
    bar->SetEntryCount(2);
    for (int entry = 0; entry < 2; ++entry) {
        bar->SetEntryItemCount(entry, 1);
        bar->SetEntryText(entry, 0, in.Text());
        bar->SetEntryText(entry, 1, in.Text());
    }
    Place(in, page, bar, 60, 380, other);
}

CImage* SmallPicture() {
    auto* image = new CImage();
    image->Create(8, 8, 24, -1);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image->SetPixelRGB(x, y, BYTE(x * 30), BYTE(y * 30), 90);
    return image;
}

// Two pages that link to each other; the first holds an object of every
// kind.
void BuildProject(FuzzInput& in) {
    AddFirstElements();
    CQELScene* home = NewPage(in, 1);
    CQELScene* other = NewPage(in, 2);

    CQELObject* box = Place(in, home, Box(60, 30), 40, 30, other);
    AddComponents(in, box);
    AddAnimation(in, home, box);

    auto* ellipse = new CQELEllipse(0, 0);
    ellipse->SetSize(30, 20);
    const POINT star[] = {{0, -12}, {10, 8}, {-10, 8}};
    auto* polygon = new CQELPolygon();
    polygon->SetOpen(FALSE);
    polygon->SetPoints(star, 3);
    CQELGeometry* group = nullptr;
    auto* groupObject = new CQELObject(&group, nullptr);
    static_cast<CQELGroup*>(group)->AddMember(MakeObject(in, ellipse, 130, 30, other));
    static_cast<CQELGroup*>(group)->AddMember(MakeObject(in, polygon, 160, 30, other));
    group->SetName(in.Text());
    groupObject->SetName(in.Text());
    groupObject->SetLinkTitle(in.Text());
    groupObject->SetViewPosition(145, 30);
    home->AddObject(groupObject);

    auto* path = new CQELPath();
    path->RemoveAllPoints();
    path->AddPoint(POINT{-20, 12}, 0);
    path->AddPoint(POINT{0, -14}, 1);
    path->AddPoint(POINT{10, -14}, 16);
    path->AddPoint(POINT{20, 0}, 16);
    Place(in, home, path, 220, 30, other);

    auto* sprite = new CQELSprite();
    sprite->SetImage(SmallPicture());
    sprite->SetAltText(in.Text());
    Place(in, home, sprite, 40, 100, other);

    AddMedia(in, home, other, 140, 110);
    AddMedia(in, home, other, 240, 110);

    Place(in, home, MakeText(CQELText::kKindTitle, in.Text()), 60, 160, other);
    Place(in, home, MakeText(CQELText::kKindCounter, in.Text()), 160, 160, other);
    Place(in, home, MakeText(CQELText::kKindRichText, RichText(in.Text()).c_str()), 260, 160,
          other);

    AddForm(in, home, other);
    AddTable(in, home, other);
    AddNavigation(in, home, other);

    Place(in, other, Box(40, 40), 50, 50, home);
}

struct RunKind {
    const char* name;
    PageCheck check;
    DWORD flags;
};

// As `qeltool publish` writes its pages: script data inline and every
// linked file gathered into the folder.
constexpr DWORD kGathered = kOutputGatherFiles | kOutputNoScriptDataFile;
const RunKind kRuns[] = {
    {"HTML", PageCheck::kHtml, kOutputHtml | kPageKindHtmlScripted | kDocTypeHtmlGroup | kGathered},
    {"XHTML", PageCheck::kXhtml,
     kOutputHtml | kPageKindHtmlScripted | kDocTypeXhtmlGroup | kGathered},
    {"SVG", PageCheck::kSvg, kOutputSvg | kPageKindSvgScripted | kDocTypeHtmlGroup | kGathered},
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    MakeFuzzSandbox(argc, argv, "/tmp/qel-publish-fuzz-XXXXXX");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CQELMain first;
    FuzzInput in(data, size);
    g_mediaNames.clear();
    BuildProject(in);
    // The folder lies one level down, so that a file written beside it is
    // seen too.
    const std::string folder = FuzzSandboxRoot() + "/out/site/";
    for (const RunKind& run : kRuns) {
        std::error_code error;
        fs::remove_all(FuzzSandboxRoot() + "/out", error);
        fs::create_directories(folder, error);
        COutputFileSink sink;
        sink.Install();
        sink.BeginRun();
        int firstPage = 1;
        int lastPage = CQELScene::kMaxPages;
        CQELMain::PublishError publishError;
        {
            WriteGuard guard(folder);
            CQELMain::PublishPages(&firstPage, &lastPage, folder.c_str(), "", "", nullptr, 0,
                                   run.flags, &publishError);
        }
        sink.EndRun();
        CheckPublishFolder(FuzzSandboxRoot() + "/out", folder, run.check, run.name, g_mediaNames);
    }
    CQELMain::ResetProject(1);
    return 0;
}
