// The published forms of embedded media: the element of each media type in
// HTML pages with its style rule, the elements SVG pages can hold, and the
// address they point to, which also copies a local file next to the pages.
#include "model/geometry/media/Import.h"

#include "model/core/OutputFlags.h"
#include "model/core/PathHelpers.h"
#include "model/core/QELMain.h"
#include "model/core/TextHelpers.h"
#include "model/output/CssLength.h"
#include "model/output/GeometryHTMLArgs.h"
#include "model/output/OutputText.h"
#include "model/output/PublishContext.h"
#include "model/output/PublishPath.h"
#include "model/output/PublishServices.h"
#include "model/output/TextEscapers.h"
#include "model/page/QELScene.h"
#include "platform/base/NumberFormat.h"
#include "platform/system/Path.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

// Where a visitor without the plug-in can get it.
constexpr const char* kSvgViewerPage = "https://www.w3.org/Graphics/SVG/";
constexpr const char* kFlashPlayerPage = "https://get.adobe.com/flashplayer/";
constexpr const char* kShockwavePage = "https://get.adobe.com/shockwave/";
constexpr const char* kQuicktimePage = "https://support.apple.com/downloads/quicktime";

constexpr const char* kFileScheme = "file://";
// Marks a typed address that is to be used as it stands, without the prefix and without copying a
// file.
constexpr const char* kForceUrlPrefix = "forceurl:";

constexpr const char* kStyleRule = "#I%s {\n  width: %s;\n  height: %s;\n}\n";
constexpr const char* kParamTag = "\t<param name=\"%s\" value=\"%s\"/>\n";
constexpr const char* kAttribute = " %s=\"%s\"";

bool StartsWithNoCase(const char* text, const char* prefix) {
    return strncasecmp(text, prefix, std::strlen(prefix)) == 0;
}

const char* TrueOrFalse(bool on) {
    return on ? "true" : "false";
}

bool IsEmpty(const char* text) {
    return !text || !text[0];
}

bool IsPageMedium(int32_t type) {
    return type == CQELImport::kMediaIFrame || type == CQELImport::kMediaSvg;
}

// The pieces that several media elements share.
struct SharedTexts {
    CString name;
    // The name and the address are already escaped for the page, so they go into the markup
    // without a second escaping.
    CString address;
    // These three point to the literals of TrueOrFalse, so nothing has to free them.
    const char* autoStart;
    const char* loop;
    const char* control;
    // A parameter that is left out keeps an empty text in its slot, so the writers can put all
    // three slots into the format without testing them.
    CString paramTags[CQELImport::kParamCount];
    CString attributes[CQELImport::kParamCount];
    CString codebase;
};

} // namespace

// The tests run from the most specific form of path to the plainest: web address, forced address,
// page link, bare file name, and last a local file. Only the last form is affected by the output
// flags. An empty result means that there is no address to write.
CString CQELImport::MakeSourceAddress(const char* outputFolder, DWORD outputFlags) const {
    if (IsEmpty(m_path))
        return CString();
    if (StartsWithNoCase(m_path, "http://") || StartsWithNoCase(m_path, "https://"))
        return CString(m_path);
    const bool pageMedium = IsPageMedium(m_mediaType);
    // A frame opens its address as a page: a typed address with a scheme of
    // its own (javascript:, data:) would run in the site's pages.
    if (StartsWithNoCase(m_path, kForceUrlPrefix)) {
        // With forceurl:../a.html the address is ../a.html. For a frame or an SVG medium it must
        // also pass the openable test, or the address stays empty.
        const char* forced = m_path + std::strlen(kForceUrlPrefix);
        return pageMedium && !IsOpenableAddress(forced) ? CString() : CString(forced);
    }
    if (!outputFolder)
        outputFolder = "";

    char fileName[MAX_PATH];
    GetFileNameExt(m_path, fileName);
    if (pageMedium) {
        // The search takes a writable buffer, so it gets a copy and the stored path stays
        // unchanged.
        std::vector<char> link(m_path, m_path + std::strlen(m_path) + 1);
        if (CQELScene* page = FindSceneByPageLink(link.data(), true))
            return CString(m_mediaType == kMediaSvg ? CQELScene::GetSVGFileName(page)
                                                    : CQELScene::GetHTMLFileName(page));
        // A bare file name stays as it is: the page links to it directly.
        if (std::strcmp(fileName, m_path) == 0)
            return IsOpenableAddress(m_path) ? CString(fileName) : CString();
    }

    // Gathering has an effect beyond the returned text, as it also hands the source file to the
    // output list. Each call in such a run does so, which is why the writers call this method once
    // per element.
    if (outputFlags & kOutputGatherFiles) {
        CString address(fileName);
        if (address.IsEmpty())
            return address;
        // A sub-folder from the project file is one safe component below
        // the publish folder.
        CString subFolder;
        // For the other media types the same field holds a class id and must not become a folder
        // name.
        if (UsesSubFolder(m_mediaType) && !IsEmpty(m_classId))
            subFolder = MakeSafeFileComponent(m_classId);
        CPublishPath record(nullptr, kOutputKindMedia, DWORD(m_mediaType), outputFolder, nullptr,
                            subFolder.IsEmpty() ? nullptr : subFolder.GetString());
        std::snprintf(record.m_fileName, sizeof record.m_fileName, "%s", fileName);
        if (MakeImagePaths(record))
            address = record.m_relativeAddress;
        else
            address.Empty();
        AddOutputFile(GetPublishingProfile(), m_path, kOutputKindMedia, DWORD(m_mediaType),
                      pageMedium || subFolder.IsEmpty() ? nullptr : subFolder.GetString(), 0);
        return address;
    }
    // Reached only when the run does not gather files, so gathering wins if both flags are set.
    if (outputFlags & kOutputRelativeAddresses) {
        char relative[MAX_PATH];
        MakeRelativePath(outputFolder, m_path, relative, FALSE, FALSE);
        return CString(relative);
    }
    return CString(kFileScheme) + BackslashesToSlashes(m_path);
}

namespace {

// Every attribute name stands once in an element, names compared ignoring
// case as HTML reads them. The element's own attributes (its id, name,
// source, size, type and plug-in page) come from the page and the address
// rules; a parameter of such a name stays a <param> tag only. The attributes
// that carry the element's behaviour (play, loop, controls, quality...) give
// way to a parameter of their name (`BuiltAttribute`), as a frame's border
// and a video's volume always have. Of two parameters of one name, the
// first stands, as browsers read a repeated attribute.
bool IsOwnAttribute(int32_t mediaType, bool svg, const char* name) {
    static const std::vector<const char*> kNone;
    // The lists follow the attributes that the element formats in WriteHTML and WriteSVG write
    // themselves. An attribute added to a format needs its name here, or a parameter could repeat
    // it.
    static const std::vector<const char*> kSized = {"id", "code", "width", "height"};
    static const std::vector<const char*> kFrame = {"id", "name", "src"};
    static const std::vector<const char*> kPlugin = {"id", "src", "type", "pluginspage"};
    static const std::vector<const char*> kApplet = {"id", "code"};
    static const std::vector<const char*> kEmbed = {"id", "src", "type"};
    static const std::vector<const char*> kSvgVideo = {"id", "width", "height", "type"};
    const std::vector<const char*>* own = &kNone;
    // In SVG pages only the video element takes the parameter attributes, so the other types need
    // no list.
    if (svg) {
        if (mediaType == CQELImport::kMediaVideo)
            own = &kSvgVideo;
    } else {
        switch (mediaType) {
        case CQELImport::kMediaPlugin:
            own = &kSized;
            break;
        case CQELImport::kMediaIFrame:
            own = &kFrame;
            break;
        case CQELImport::kMediaSvg:
        case CQELImport::kMediaShockwave:
        case CQELImport::kMediaFlash:
        case CQELImport::kMediaQuicktime:
            own = &kPlugin;
            break;
        case CQELImport::kMediaJavaApplet:
            own = &kApplet;
            break;
        // Covers RealAudio, video, sound and other files, whose embed elements carry no plug-in
        // page.
        default:
            own = &kEmbed;
            break;
        }
    }
    for (const char* ownName : *own)
        if (strcasecmp(ownName, name) == 0)
            return true;
    return false;
}

// An earlier parameter counts only when it has a value, matching the skip in MakeSharedTexts. If
// parameter 1 is loop without a value and parameter 2 is loop with 3, the second one still becomes
// the attribute.
bool NamesAnEarlierParameter(const CQELImport& media, int n, const char* name) {
    for (int earlier = 1; earlier < n; ++earlier) {
        const char* earlierName = media.GetParamName(earlier);
        if (!IsEmpty(media.GetParamValue(earlier)) && earlierName &&
            strcasecmp(earlierName, name) == 0)
            return true;
    }
    return false;
}

// `escape` is the attribute escaper of the page: HTML's, or XML's for SVG
// pages, which take no 8-bit text as it stands.
SharedTexts MakeSharedTexts(const CQELImport& media, const char* name, const CString& address,
                            CString (*escape)(const char*), bool svg) {
    // The texts from the project are escaped here once, with the escaper of the page, so the
    // writers use the results directly.
    SharedTexts texts;
    texts.name = escape(name);
    texts.address = escape(address);
    const DWORD flags = media.GetPlayFlags();
    texts.autoStart = TrueOrFalse(flags & CQELImport::kPlayAutoStart);
    texts.loop = TrueOrFalse(flags & CQELImport::kPlayLoop);
    texts.control = TrueOrFalse(flags & CQELImport::kPlayControl);
    for (int n = 1; n <= CQELImport::kParamCount; ++n) {
        const char* paramName = media.GetParamName(n);
        const char* paramValue = media.GetParamValue(n);
        // A parameter needs both a name and a value. Its slot stays empty otherwise, and the later
        // parameters keep their own slots.
        if (IsEmpty(paramName) || IsEmpty(paramValue))
            continue;
        const CString escapedName = escape(paramName);
        const CString escapedValue = escape(paramValue);
        // The tag is made before the name is tested as an attribute. A parameter named src on a
        // Flash movie therefore keeps its tag but adds no second src to the embed element.
        texts.paramTags[n - 1] = FormatC(kParamTag, escapedName, escapedValue);
        // The parameter also stands as an attribute of the element, when its
        // name can be one (any other would add attributes of its own) and is
        // not already taken.
        if (IsAttributeName(paramName) && !IsOwnAttribute(media.GetMediaType(), svg, paramName) &&
            !NamesAnEarlierParameter(media, n, paramName))
            texts.attributes[n - 1] = FormatC(kAttribute, escapedName, escapedValue);
    }
    // Holds the whole attribute, so without a codebase the attribute is absent rather than empty.
    if (!IsEmpty(media.GetCodebase()))
        texts.codebase = FormatC("codebase=\"%s\"", escape(media.GetCodebase()));
    return texts;
}

// A parameter of that name takes the place of the built attribute. `format`
// puts the name and value together; the first attribute after a line break
// leaves out the leading blank.
CString BuiltAttribute(const CQELImport& media, const char* attribute, const char* value,
                       const char* format = kAttribute) {
    // The value is not escaped here, which suits the fixed words the writers pass, such as true,
    // best or 1. A text from the project would have to be escaped first.
    return media.HasParamName(attribute) ? CString() : FormatC(format, attribute, value);
}

CString TypeAttribute(BOOL found, const CString& mimeType) {
    // A file with an unknown extension gets no type attribute at all.
    return found ? FormatC("type=\"%s\"", mimeType) : CString();
}

} // namespace

// Runs once for the style rule and once for the element. The element is put together from the
// source address, the shared texts and the attributes built from the play flags. The result is 1
// on every path, also when nothing is written.
int CQELImport::WriteHTML(CPublishContext* context, const CGeometryHTMLArgs& args) {
    if (!context)
        return 1;
    const auto [file, outputFolder, optionWord, outputFlags] = context->GetOutput();
    if (!file)
        return 1;

    // This pass leaves before the address is made, so the style sheet does not hand the source
    // file to the output list a second time.
    if (optionWord & kOptionStyleSheetPass) {
        WriteOutputFormat(file, kStyleRule, EscapeCssName(m_name),
                          FormatCSSLength(args.m_width, args.m_widthUnit),
                          FormatCSSLength(args.m_height, args.m_heightUnit));
        return 1;
    }

    // This must come before the test of the media type: a published file has no element, and the
    // copy made by this call is all it contributes to the page.
    const CString address = MakeSourceAddress(outputFolder, outputFlags);
    if (m_mediaType == kMediaPublishFile)
        return 1;
    const SharedTexts t = MakeSharedTexts(*this, m_name, address, EscapeAttribute, false);
    const CString& a1 = t.attributes[0];
    const CString& a2 = t.attributes[1];
    const CString& a3 = t.attributes[2];
    // Stays empty: the elements take their size from the style rule with their id. Only the
    // plug-in applet writes a width and height of its own.
    const char* size = "";
    const CString& extra = GetExtraImageAttributes();
    CString mimeType;

    switch (m_mediaType) {
    case kMediaPlugin:
        // The round brackets about the address are part of the written code attribute.
        WriteOutputFormat(file,
                          "<applet id=\"I%s\" code=\"(%s)\" width=\"%d\" height=\"%d\"%s%s%s%s>"
                          "</applet>\n",
                          t.name, t.address, m_width, m_height, a1, a2, a3, extra);
        break;
    case kMediaIFrame: {
        // With the default play flags, 0x4, neither the control nor the loop bit is set, so the
        // frame gets frameborder 0 and scrolling no. A parameter of either name replaces the built
        // attribute.
        const CString border =
            BuiltAttribute(*this, "frameborder", (m_playFlags & kPlayControl) ? "1" : "0");
        const CString scrolling =
            BuiltAttribute(*this, "scrolling", (m_playFlags & kPlayLoop) ? "yes" : "no");
        WriteOutputFormat(
            file, "<iframe id=\"I%s\" name=\"%s\" src=\"%s\"%s%s%s%s%s%s%s>\n%s</iframe>\n", t.name,
            t.name, t.address, size, a1, a2, a3, border, scrolling, extra, "");
        break;
    }
    case kMediaSvg:
        WriteOutputFormat(file,
                          "<embed id=\"I%s\" src=\"%s\"%s%s%s%s  type=\"image/svg+xml\" "
                          "pluginspage=\"%s\"%s></embed>\n",
                          t.name, t.address, size, a1, a2, a3, kSvgViewerPage, extra);
        break;
    case kMediaJavaApplet:
        WriteOutputFormat(file, "<applet id=\"I%s\" code=\"%s\"%s%s%s%s%s></applet>\n", t.name,
                          t.address, size, a1, a2, a3, extra);
        break;
    case kMediaShockwave:
    case kMediaFlash:
        // The movie is described twice, by the object with its param tags and by the embed element
        // nested in it. The parameters therefore go out as tags in the first and as attributes in
        // the second. The quality attribute starts a line and so uses the format without the
        // leading blank.
        WriteOutputFormat(
            file,
            "<object id=\"I%s\" \n\tclassid=\"%s\"\n\t%s%s>\n\t<param name=\"movie\" "
            "value=\"%s\"/>\n\t<param name=\"quality\" value=\"best\"/>\n\t<param name=\"play\" "
            "value=\"%s\"/>\n\t<param name=\"loop\" value=\"%s\"/>\n\t<param name=\"menu\" "
            "value=\"%s\"/>\n%s%s%s\t<embed id=\"I%s\" src=\"%s\" "
            "type=\"application/x-shockwave-flash\"\n pluginspage=\"%s\"\n\t%s%s%s%s %s%s%s%s>\n"
            "</embed></object>",
            t.name, EscapeAttribute(m_classId), t.codebase, size, t.address, t.autoStart, t.loop,
            t.control, t.paramTags[0], t.paramTags[1], t.paramTags[2], t.name, t.address,
            kFlashPlayerPage, BuiltAttribute(*this, "quality", "best", "%s=\"%s\""),
            BuiltAttribute(*this, "play", t.autoStart), BuiltAttribute(*this, "loop", t.loop),
            BuiltAttribute(*this, "menu", t.control), a1, a2, a3, size);
        break;
    case kMediaQuicktime:
        // The automatic start is written under two names, autostart and autoplay, both from the
        // same play flag. A parameter replaces only the one whose name it has.
        WriteOutputFormat(
            file,
            "<embed id=\"I%s\" src=\"%s\"%s%s%s%s  type=\"video/quicktime\"%s%s%s%s "
            "pluginspage=\"%s\"%s></embed>\n",
            t.name, t.address, size, a1, a2, a3, BuiltAttribute(*this, "autostart", t.autoStart),
            BuiltAttribute(*this, "autoplay", t.autoStart), BuiltAttribute(*this, "loop", t.loop),
            BuiltAttribute(*this, "controller", t.control), kQuicktimePage, extra);
        break;
    case kMediaRealAudio:
        WriteOutputFormat(
            file,
            "<embed id=\"I%s\" src=\"%s\"%s%s%s%s type=\"audio/x-pn-realaudio-plugin\"%s%s%s"
            "></embed>\n",
            t.name, t.address, size, a1, a2, a3, BuiltAttribute(*this, "autostart", t.autoStart),
            BuiltAttribute(*this, "controls", t.control), extra);
        break;
    case kMediaVideo:
    case kMediaSound:
    case kMediaOtherFile: {
        // A video is looked up only in the video table and a sound only in the audio table, while
        // any other file tries all three. The type comes from the source path, not from the
        // published address.
        const BOOL found = m_mediaType == kMediaVideo   ? GetVideoMIMEType(m_path, mimeType)
                           : m_mediaType == kMediaSound ? GetMIMETypeFromExtension(m_path, mimeType)
                                                        : GetFileMIMEType(m_path, mimeType);
        WriteOutputFormat(file, "<embed id=\"I%s\" src=\"%s\"%s%s%s%s  %s%s%s%s%s></embed>\n",
                          t.name, t.address, size, a1, a2, a3, TypeAttribute(found, mimeType),
                          BuiltAttribute(*this, "autostart", t.autoStart),
                          BuiltAttribute(*this, "loop", t.loop),
                          BuiltAttribute(*this, "controls", t.control), extra);
        break;
    }
    // A media type outside the list, as a loaded number may be, writes no element.
    default:
        break;
    }
    return 1;
}

// Only Shockwave, Flash and video have an SVG form. The other types leave before the address is
// made, so this method copies no file for them.
int CQELImport::WriteSVG(CPublishContext* context, const CGeometryHTMLArgs& args) {
    if (!context)
        return 1;
    const bool movie = m_mediaType == kMediaShockwave || m_mediaType == kMediaFlash;
    if (!movie && m_mediaType != kMediaVideo)
        return 1;
    const auto [file, outputFolder, optionWord, outputFlags] = context->GetOutput();
    if (!file)
        return 1;
    const CString address = MakeSourceAddress(outputFolder, outputFlags);
    // The last argument selects the list of attributes that the SVG video element writes itself.
    const SharedTexts t = MakeSharedTexts(*this, m_name, address, EscapeXml, true);

    if (movie) {
        // SVG pages get the size in the element itself, taken from the arguments, on the outer
        // element and the embedded one alike. The play flag for automatic start is likewise
        // written twice, as a param tag and as an attribute.
        WriteOutputFormat(
            file,
            "<foreignObject id=\"I%s\" classid=\"%s\"   codebase=\"%s\" width=\"%d\" "
            "height=\"%d\">\n   <param name=\"movie\" value=\"%s\"/>\n   <param name=\"quality\" "
            "value=\"best\"/>\n   <param name=\"play\" value=\"%s\"/>\n   <embed id=\"I%s\" "
            "src=\"%s\" type=\"application/x-shockwave-flash\"\n   pluginspage=\"%s\"\n   "
            "quality=\"best\" play=\"%s\" width=\"%d\" height=\"%d\"></embed></foreignObject>",
            t.name, EscapeXml(m_classId), EscapeXml(m_codebase), args.m_width, args.m_height,
            t.address, t.autoStart, t.name, t.address, kShockwavePage, t.autoStart, args.m_width,
            args.m_height);
        return 1;
    }

    CString mimeType;
    const CString type = TypeAttribute(GetVideoMIMEType(m_path, mimeType), mimeType);
    // Without a volume parameter the video plays at .8. With one, this text is empty and the
    // parameter's attribute takes its place at the end of the element.
    const CString volume = HasParamName("volume") ? CString() : FormatC("%s = \".8\"", "volume");
    // The loop flag gives indefinite, otherwise the video plays once. A parameter named
    // repeatCount, in any case of letters, replaces both.
    const CString repeat =
        HasParamName("repeatCount")
            ? CString()
            : FormatC("%s = \"%s\"", "repeatCount", (m_playFlags & kPlayLoop) ? "indefinite" : "1");
    // The type, volume and repeat texts have no leading blank, so the format separates them. The
    // parameter attributes bring their own and follow one another directly.
    WriteOutputFormat(file,
                      "<video id=\"I%s\" xlink:href=\"%s\" width=\"%d\" height=\"%d\" %s %s %s "
                      "%s%s%s />\n",
                      t.name, t.address, args.m_width, args.m_height, type, volume, repeat,
                      t.attributes[0], t.attributes[1], t.attributes[2]);
    return 1;
}
