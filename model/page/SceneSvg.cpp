// The SVG page writer: one page as a whole SVG file, and its content and
// animation script for fragments.
#include "imaging/Image.h"
#include "model/components/QELAttribute.h"
#include "model/core/OutputFlags.h"
#include "model/core/PathHelpers.h"
#include "model/core/TextHelpers.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/output/OutputText.h"
#include "model/output/PublishContext.h"
#include "model/output/PublishPath.h"
#include "model/output/PublishServices.h"
#include "model/output/TextEscapers.h"
#include "model/page/QELScene.h"
#include "model/page/SvgDocument.h"
#include "platform/base/Color.h"
#include "platform/system/Path.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr const char* kSvgStart = "<svg version=\"%s\"\n\tbaseProfile=\"%s\"\n";
constexpr const char* kSvgVersion = "1.0";
constexpr const char* kSvgProfile = "full";
constexpr const char* kNamespaceLine = "\t%s=\"%s\"\n";
constexpr const char* kEventsNamespace = "http://www.w3.org/2001/xml-events";
// The viewer extensions that the background music element belongs to.
constexpr const char* kAudioNamespace = "http://ns.adobe.com/AdobeSVGViewerExtensions/3.0/";
// The size texts go through Put as printf-style formats even when no argument follows, so a
// percent sign that should reach the file has to be doubled.
constexpr const char* kSvgSize = "\twidth=\"100%%\"\n\theight=\"100%%\"\n";
// StartAnimation is defined by kScriptEnd, so a page that names it here needs the animation script
// as well; WriteSVGPage writes both under the same animated test. The text ends without a line
// break because kSvgStartEnd closes the tag right after it.
constexpr const char* kSvgEvents =
    "\tonmousedown=\"mouseDown(evt)\"\n\tonkeypress=\"keyPress(evt)\"\n"
    "\tonmousemove=\"mouseMove(evt)\"\n\tonmouseup=\"mouseUp(evt)\"\n"
    "\tonload=\"StartAnimation(evt)\"";
constexpr const char* kSvgStartEnd = ">\n";
constexpr const char* kDescription = "<desc>%s</desc>\n\n";
constexpr const char* kTitle = "<title>%s</title>\n\n";
constexpr const char* kSvgEnd = "</svg>\n";

constexpr const char* kMusic = "<a:audio id=\"BackMusic\" xlink:href=\"%s\" volume=\"10\" "
                               "begin=\"%ds\" repeatDur=\"%s\"></a:audio>\n";
constexpr const char* kFileScheme = "file://";
constexpr const char* kRepeatForever = "indefinite";
constexpr const char* kRepeatNever = "false";

constexpr const char* kStyleStart = "<style type=\"text/css\"><![CDATA[\n";
constexpr const char* kStyleEnd = " ]]></style>\n";
constexpr const char* kDefsStart = "<defs>\n";
constexpr const char* kDefsEnd = "</defs>\n";

// The fill refers to an element whose id is "S" plus the fill name, which has to stand in the
// definitions written before. The rectangles inside carry no fill of their own and inherit this
// one from the group.
constexpr const char* kTiledGroup =
    "<g id=\"B%s\" style=\"fill:url(#S%s);\" width=\"%d\" height=\"%d\">\n";
constexpr const char* kTiledAcross = "<rect   width=\"100%%\" height=\"%d\"/>\n\n";
constexpr const char* kTiledDown = "<rect   width=\"%d\" height=\"100%%\"/>\n\n";
constexpr const char* kTiledBoth = "<rect   width=\"100%%\" height=\"100%%\"/>\n\n";
constexpr const char* kShownOnce = "<rect   width=\"%d\" height=\"%d\"/>\n\n";
// The group opens with a full-size rectangle in the background colour. It is painted before the
// picture, so the colour shows wherever the picture does not cover the page.
constexpr const char* kImageGroup =
    "<g> <rect style=\"fill:#%2.2x%2.2x%2.2x;\" width=\"100%%\" height=\"100%%\"/>\n\n";
constexpr const char* kImage =
    "<image xlink:href=\"%s\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\"></image>";
constexpr const char* kGradientGroup =
    "<g id=\"B%s\" style=\"fill:url(#S%s);\" width=\"100%%\" height=\"100%%\">\n";
constexpr const char* kGradientRect = "<rect width=\"100%%\" height=\"100%%\"/>\n\n";
constexpr const char* kGroupEnd = "</g>\n";
constexpr const char* kFlatBackground = "<rect id=\"B%s\" style=\"fill:#%2.2x%2.2x%2.2x;\" "
                                        "width=\"100%%\" height=\"100%%\"/>\n\n";

constexpr const char* kScriptType = "type=\"text/javascript\"";
constexpr const char* kLocalLibrary = "<script  %s xlink:href=\"file://%s\" />\n";
constexpr const char* kPublishedLibrary = "<script %s xlink:href=\"%s\" /> \n";
// The library's name when no path is configured.
constexpr const char* kDefaultSvgLibraryFile = "xusvg25.js";

constexpr const char* kScriptStart = "<script %s><![CDATA[\n\n";
// The brace of initAll stays open here and is closed by the first character of kScriptEnd.
// Whatever is written between the two must leave exactly that one brace open, or the whole script
// fails to parse.
constexpr const char* kInitStart = "function initAll(){\n\n"
                                   "pageTime = -1;\n"
                                   "pgLink = \" \";\n"
                                   "fps = %d;\n\n";
constexpr const char* kScrollObject = "pgScObj = %d;\n";
// StartAnimation runs Setup once and then enters frameloop, which sets a new timer after each
// pass, so the delay is counted from the end of a pass. Setup, doObjectList and waitTime are not
// defined by these texts and must be known to the page by the time it loads.
constexpr const char* kScriptEnd = "}\n"
                                   "function StartAnimation(evt) {\n"
                                   "tmID =-1;\n"
                                   " Setup();\n"
                                   " frameloop();\n"
                                   "}\n\n"
                                   "function frameloop() {\n"
                                   "  doObjectList();\n"
                                   "  tmID = window.setTimeout(\"frameloop();\", waitTime, "
                                   "\"JavaScript\");\n"
                                   "}\n"
                                   "window.frameloop = frameloop\n\n"
                                   "]]></script> \n\n";

// Background fill kinds of a page, as shading fill kinds.
constexpr int32_t kBackgroundTiled = CQELAttribute::kFillImageTiled;
// The picture and gradient kinds are tested as inclusive ranges from first to last, so the fill
// kinds between each pair must stay consecutive and of the same sort. A kind outside these ranges
// that is not the tiled one is written as a flat colour.
constexpr int32_t kBackgroundImageFirst = CQELAttribute::kFillImageOnce;
constexpr int32_t kBackgroundImageLast = CQELAttribute::kFillImageStretched;
constexpr int32_t kBackgroundGradientFirst = CQELAttribute::kFillLinear;
constexpr int32_t kBackgroundGradientLast = CQELAttribute::kFillCylinder;

// Files placed next to the pages and the linked-file options together.
constexpr DWORD kLinkedFileOptions = kOutputGatherFiles | kOutputRelativeAddresses;

bool IsAnimated(DWORD flags) {
    return (flags & kPageKindSvgScripted) != 0;
}

// The address of a file placed in its publish sub-folder, relative to the
// page. The paths come from the geometry's path rule, which needs no
// geometry of its own once the file name is given; the default geometry
// serves, so that nothing is added to the geometry table.
CString PlacedFileAddress(const char* path, DWORD kind, const char* outputFolder,
                          CPublishContext* context) {
    // An empty result tells the caller that no address could be made, either because the path has
    // no file name or because the path rule failed.
    char fileName[MAX_PATH] = {};
    GetFileNameExt(path, fileName);
    if (!fileName[0])
        return CString();
    CPublishPath record(nullptr, kind, 0, outputFolder, context, nullptr);
    // The name is made fit for publishing before the path rule sees it, so the address carries the
    // changed name and not the one on disk. A name longer than the field is cut, still with its
    // ending zero.
    std::snprintf(record.m_fileName, sizeof record.m_fileName, "%s",
                  MakeSafeFileComponent(fileName).GetString());
    const CQELGeometry* rule = CQELGeometry::GetAt(0);
    if (!rule || !rule->MakeImagePaths(record))
        return CString();
    return CString(record.m_relativeAddress);
}

// A linked file's address by the run's options: placed beside the page,
// relative to the output folder, or the full path with forward slashes.
CString LinkedFileAddress(const char* path, DWORD kind, DWORD flags, const char* outputFolder,
                          CPublishContext* context) {
    // Gathering wins when both options are set. With neither, the result is a full path without a
    // scheme, and a caller that needs one adds it.
    if (flags & kOutputGatherFiles)
        return PlacedFileAddress(path, kind, outputFolder, context);
    if (flags & kOutputRelativeAddresses) {
        char relative[MAX_PATH] = {};
        MakeRelativePath(outputFolder ? outputFolder : "", path, relative, TRUE, FALSE);
        return CString(relative);
    }
    return CString(BackslashesToSlashes(path));
}

// While the SVG content is written, the default shading (element 0) stands
// for the page background under the page's name, so that the shading
// definitions include it. The writing thread sees a changed copy in its
// place; the project's own shading is never touched, so pages written side
// by side each have their own and publishing leaves the project as it was.
class BackgroundShadingScope {
public:
    // Without a shading the scope does nothing: m_standIn stays empty, and the other members test
    // it before they act.
    explicit BackgroundShadingScope(CQELAttribute* shading) {
        if (!shading)
            return;
        m_standIn = CQELAttribute::MakeStandIn(*shading);
        CQELAttribute::SetStandIn(shading, m_standIn.get());
    }
    void TakeOver(const CQELScene& page) {
        if (!m_standIn)
            return;
        // The name is set after the background has been copied in, so the page's name holds
        // whatever the copy wrote.
        page.GetBackgroundAsShading(m_standIn.get());
        m_standIn->SetName(page.GetName());
    }
    ~BackgroundShadingScope() {
        if (m_standIn)
            CQELAttribute::SetStandIn(nullptr, nullptr);
    }
    BackgroundShadingScope(const BackgroundShadingScope&) = delete;
    BackgroundShadingScope& operator=(const BackgroundShadingScope&) = delete;

    // The name the background's fill refers to.
    const char* FillName(const CQELScene& page) const {
        return m_standIn ? m_standIn->GetName() : page.GetName();
    }

private:
    std::unique_ptr<CQELAttribute> m_standIn;
};

// An absent or unloaded picture measures 0. The elements written with that size stay valid, and
// SVG does not draw a rectangle or image whose width or height is zero.
int ImageWidth(CImage* image) {
    return image && image->IsLoaded() ? image->GetWidth() : 0;
}

int ImageHeight(CImage* image) {
    return image && image->IsLoaded() ? image->GetHeight() : 0;
}

// The configured SVG script library: its full path, and the file name the
// published pages load it by.
CString SvgLibraryPath() {
    const char* path = GetSVGScriptLibraryPath();
    return CString(path ? path : "");
}

// The default name serves only when no path is configured. A configured path without a file name
// gives an empty string, on which WriteSVGContent leaves the script element out.
CString SvgLibraryFileName() {
    const CString path = SvgLibraryPath();
    if (path.IsEmpty())
        return CString(kDefaultSvgLibraryFile);
    char fileName[MAX_PATH] = {};
    GetFileNameExt(path, fileName);
    return CString(fileName);
}

} // namespace

// Returns 1 only when the whole page was written. On 0 the file may already hold part of the page,
// without its closing tag, so the caller must not treat it as finished.
int CQELScene::WriteSVGPage(CPublishContext* context) {
    FILE* file = context ? context->GetPageFile() : nullptr;
    if (!file)
        return 0;
    MapIfNotCurrent();
    const DWORD flags = context->GetPageOutputFlags();
    const bool animated = IsAnimated(flags);
    CheckedOutput output(file);
    // The style sheet, the definitions and the script data ask about the
    // same list: what it holds is gathered once for the page.
    QueryIndexScope indexScope(this);

    WriteCodeObjects(context, kPlaceAboveAll);
    output.Put(kSvgXmlDeclaration);
    // A document may have only one document type, so the standard one is written only when the
    // call reports no code object in that place.
    if (!WriteCodeObjects(context, kPlaceDoctype))
        output.Put(kSvgDocumentType);
    WriteCodeObjects(context, kPlaceAboveBody);

    // The root tag stays open from here to kSvgStartEnd. Anything written between has to be an
    // attribute.
    output.Put(kSvgStart, kSvgVersion, kSvgProfile);
    output.Put(kNamespaceLine, "xmlns", kSvgNamespace);
    output.Put(kNamespaceLine, "xmlns:xlink", kXlinkNamespace);
    output.Put(kNamespaceLine, "xmlns:ev", kEventsNamespace);
    // The music element uses the "a" prefix, and a prefix that is not declared makes the file
    // unreadable to an XML parser that knows namespaces. The test is wider than the one in
    // WriteSVGContent, which also wants a music file, so the declaration can stand without the
    // element.
    if (m_musicOn || animated)
        output.Put(kNamespaceLine, "xmlns:a", kAudioNamespace);
    output.Put(kSvgSize);
    if (animated)
        output.Put(kSvgEvents);
    output.Put(kSvgStartEnd);

    const CString title = EscapeXml(GetTitle());
    output.Put(kDescription, title);
    output.Put(kTitle, title);
    // A head that could not be written ends the page here, before the much longer content pass
    // begins.
    if (output.Failed())
        return 0;

    if (!WriteSVGContent(context))
        return 0;
    if (animated && !WriteSVGAnimationScript(context))
        return 0;

    output.Put(kSvgEnd);
    WriteCodeObjects(context, kPlaceBelowAll);
    return output.Failed() ? 0 : 1;
}

// Writes no root element, so the caller supplies one around it. It returns 0 without a page file,
// when publishing is cancelled or when an object fails to write; the elements written up to then
// remain in the file.
int CQELScene::WriteSVGContent(CPublishContext* context) {
    FILE* file = context ? context->GetPageFile() : nullptr;
    if (!file)
        return 0;
    const char* outputFolder = context->GetOutputFolder();
    const DWORD optionWord = context->GetOptionWord();
    const DWORD flags = context->GetPageOutputFlags();
    CheckedOutput output(file);
    QueryIndexScope indexScope(this);

    // Background music.
    if (m_musicOn && m_musicFile && m_musicFile[0]) {
        // Setting 0 is the start delay in seconds and setting 2 the repeat switch. With 3 and 1
        // the element says begin="3s" and repeatDur="indefinite"; with a switch of 0 or less it
        // says "false".
        const char* repeat = m_musicSettings[2] > 0 ? kRepeatForever : kRepeatNever;
        const int startDelay = m_musicSettings[0];
        AddOutputFile(GetPublishingProfile(), m_musicFile, kOutputKindSound, 0, nullptr, 0);
        CString address =
            LinkedFileAddress(m_musicFile, kOutputKindSound, flags, outputFolder, context);
        // Only the full path takes the scheme. With either linked-file option the address is
        // relative, and a scheme in front would break it.
        if (!(flags & kLinkedFileOptions))
            address = kFileScheme + address;
        output.Put(kMusic, EscapeXml(address), startDelay, repeat);
    }

    BackgroundShadingScope background(CQELAttribute::GetAt(0));
    background.TakeOver(*this);
    const CString pageName = EscapeXml(m_name);
    // The fill is named inside url(#...) of a style attribute: CSS text.
    const CString fillName = EscapeCssName(background.FillName(*this));

    // Inside the CDATA section the rules need no XML escaping, so a selector may hold ">" as it
    // is.
    output.Put(kStyleStart);
    if (const auto writeDefaultTextCSS = GetSceneContentHooks().writeDefaultTextCSS)
        writeDefaultTextCSS(context, GetContentKinds());
    CQELAttribute::WriteCSSList(file, optionWord, flags, this);
    WriteCodeObjects(context, kPlaceInCSS);
    output.Put(kStyleEnd);

    output.Put(kDefsStart);
    CQELAttribute::WriteSVGDefList(file, outputFolder, optionWord, flags, this);
    output.Put(kDefsEnd);

    // A COLORREF keeps red in its lowest byte, the reverse of the order in a CSS colour, so the
    // parts are taken out singly. The value 0x000080FF gives 255, 128 and 0, written as #ff8000.
    const COLORREF colour = GetBackgroundColorValue();
    const int red = GetRValue(colour);
    const int green = GetGValue(colour);
    const int blue = GetBValue(colour);
    if (m_backgroundKind == kBackgroundTiled) {
        output.Put(kTiledGroup, pageName, fillName, GetTargetWidth(0), GetTargetHeight(0));
        const int width = ImageWidth(m_backgroundImage);
        const int height = ImageHeight(m_backgroundImage);
        // The rectangle limits how far the pattern spreads. For a picture of 64 by 32, repeating
        // across gives a band of full width and height 32, repeating down a strip 64 wide and of
        // full height, and no repeat a single 64 by 32 area. Otherwise the whole page is filled.
        if (IsRepeatX())
            output.Put(kTiledAcross, height);
        else if (IsRepeatY())
            output.Put(kTiledDown, width);
        else if (IsNoRepeat())
            output.Put(kShownOnce, width, height);
        else
            output.Put(kTiledBoth);
        output.Put(kGroupEnd);
    } else if (m_backgroundKind >= kBackgroundImageFirst &&
               m_backgroundKind <= kBackgroundImageLast) {
        output.Put(kImageGroup, red, green, blue);
        if (CImage* image = m_backgroundImage) {
            const char* path = image->GetPath() ? image->GetPath() : "";
            if (flags & kOutputGatherFiles)
                AddSharedOutputFile(image->PublishedMark(), GetPublishingProfile(), path,
                                    kOutputKindImage);
            // Gathered pictures are addressed by the image's own file name. The other branch is
            // reached only without gathering, so LinkedFileAddress then yields a relative address
            // or the full path.
            const CString address =
                (flags & kOutputGatherFiles)
                    ? PlacedFileAddress(image->GetFileName(), kOutputKindImage, outputFolder,
                                        context)
                    : LinkedFileAddress(path, kOutputKindImage, flags, outputFolder, context);
            output.Put(kImage, EscapeXml(address), 0, 0, ImageWidth(image), ImageHeight(image));
        }
        output.Put(kGroupEnd);
    } else if (m_backgroundKind >= kBackgroundGradientFirst &&
               m_backgroundKind <= kBackgroundGradientLast) {
        output.Put(kGradientGroup, pageName, fillName);
        output.Put(kGradientRect);
        output.Put(kGroupEnd);
    } else {
        output.Put(kFlatBackground, pageName, red, green, blue);
    }

    // Position 0 is left out. The rest go out in list order, and because SVG paints later elements
    // over earlier ones, that order is also the stacking order on the page.
    for (int position = 1; position < m_usedCount && position < m_objects.GetSize(); ++position) {
        auto* object = static_cast<CQELObject*>(m_objects[position]);
        if (!object)
            continue;
        const CQELGeometry* geometry = object->GetGeometry();
        if (geometry && IsPlacedCode(geometry))
            continue;
        // The cancel state is asked for only with a publishing profile, and again before each
        // object that gets this far, so a long page stops soon after a cancel.
        if (GetPublishingProfile() && IsPublishCancelled())
            return 0;
        // A group writes its members itself.
        if (object->GetEnclosingGroup())
            continue;
        if (!object->WriteSVG(context, position))
            return 0;
    }

    output.Put("\n");
    WriteCodeObjects(context, kPlaceBelowBody);

    // The library element precedes the inline script, which WriteSVGPage writes after this method
    // returns, so the library is loaded by the time that script is run.
    if (IsAnimated(flags)) {
        // With neither linked-file option the page loads the library from its configured place on
        // this machine. With either one it uses the publish sub-folder for media files, even if
        // only relative addresses were asked for.
        if (!(flags & kLinkedFileOptions)) {
            const CString path = BackslashesToSlashes(SvgLibraryPath());
            output.Put(kLocalLibrary, kScriptType, EscapeXml(path));
        } else {
            const CString fileName = SvgLibraryFileName();
            if (!fileName.IsEmpty()) {
                const CString address =
                    PlacedFileAddress(fileName, kOutputKindMedia, outputFolder, context);
                output.Put(kPublishedLibrary, kScriptType, EscapeXml(address));
            }
        }
    }
    return 1;
}

// A page without animation counts as success, since there is nothing to write. For an animated
// page the order is fixed: the opening of initAll, the scroll object and the data, then the text
// that closes the function.
int CQELScene::WriteSVGAnimationScript(CPublishContext* context) {
    FILE* file = context ? context->GetPageFile() : nullptr;
    if (!file)
        return 0;
    const DWORD flags = context->GetPageOutputFlags();
    if (!IsAnimated(flags))
        return 1;
    CheckedOutput output(file);
    output.Put(kScriptStart, kScriptType);
    output.Put(kInitStart, m_framesPerSecond);
    if (m_scrollObject)
        output.Put(kScrollObject, m_scrollObject->GetRegistryIndex());
    // Checked before the data is written, so that a failed file does not cost the whole data pass.
    if (output.Failed())
        return 0;
    if (!WriteJSData(file, context->GetOutputFolder(), context->GetOptionWord(), flags, this))
        return 0;
    output.Put(kScriptEnd);
    return output.Failed() ? 0 : 1;
}
