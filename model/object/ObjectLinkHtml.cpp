// The page object's link in published pages: the anchor around its element
// in HTML and SVG, the anchor text of a form control's container and a form
// control's event attributes, and the pop-up that shows an image object's
// picture in a window of its own. Addresses come from the project file, so
// each is escaped for the place it is written to: an attribute value, or a
// script string inside an attribute value. The link attributes are the
// user's own markup and stay as typed.
#include "model/object/QELObject.h"

#include "imaging/Image.h"
#include "model/core/PathHelpers.h"
#include "model/core/TextHelpers.h"
#include "model/geometry/QELGeometry.h"
#include "model/output/OutputText.h"
#include "model/output/PublishContext.h"
#include "model/output/PublishServices.h"
#include "model/output/TextEscapers.h"
#include "model/page/QELScene.h"
#include "platform/system/Path.h"
#include "platform/system/Profile.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

// Link kinds.
constexpr int32_t kLinkKindPage = 1;
constexpr int32_t kLinkKindWeb = 2;
constexpr int32_t kLinkKindMail = 3;
constexpr int32_t kLinkKindFtp = 4;
constexpr int32_t kLinkKindTelnet = 5;
constexpr int32_t kLinkKindPageAlt = 7;
// The address buffer is this much longer than the address, for the page
// extension that replaces a "*" extension.
constexpr size_t kAddressRoom = 256;
constexpr const char* kPopupColorSection = "Settings";
constexpr const char* kPopupColorEntry = "popupusegeocolor";

const char* SchemeOf(int32_t kind) {
    switch (kind) {
    case kLinkKindWeb:
        return "http://";
    case kLinkKindMail:
        return "mailto:";
    case kLinkKindFtp:
        return "ftp://";
    case kLinkKindTelnet:
        return "telnet://";
    default:
        return "";
    }
}

// The address text: the link address with a "*" extension replaced by the
// current page's HTML (or SVG) extension. False when no buffer could be had.
bool MakeAddressText(const char* linkAddress, bool svg, CString& address) {
    const char* source = linkAddress ? linkAddress : "";
    const size_t length = std::strlen(source);
    std::vector<char> buffer;
    try {
        buffer.assign(length + kAddressRoom + 1, '\0');
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::memcpy(buffer.data(), source, length);
    std::vector<char> extension(length + 1, '\0');
    GetFileExt(source, extension.data());
    const CQELScene* page = GetCurrentScene();
    if (extension[0] == '*' && page)
        ReplaceFileExt(buffer.data(), svg ? page->GetSvgExtension() : page->GetHtmlExtension());
    address = buffer.data();
    return true;
}

// A page's file name as the page-set writer names the file.
CString PageFileName(const CQELScene* page, bool svg) {
    return MakeSafeFileComponent(svg ? CQELScene::GetSVGFileName(page)
                                     : CQELScene::GetHTMLFileName(page));
}

// A local file's address in the page; in copy mode the file is handed to the
// output-file sink as well.
CString LocalFileAddress(CPublishContext* context, const CString& address) {
    char out[MAX_PATH] = {};
    if (context && !MakePublishedFileAddress(context, address, out, int(kOutputKindMedia), 0))
        out[0] = '\0';
    if (!context)
        return CString();
    if (context->GetOutputFlags() & kOutputGatherFiles)
        AddOutputFile(GetPublishingProfile(), address, kOutputKindMedia, 0, nullptr, 0);
    return out;
}

// The link target by kind, without escaping; `pageLink` tells a page link.
CString LinkTarget(const CQELObject& object, CPublishContext* context, const CString& address,
                   bool svg) {
    const int32_t kind = object.GetLinkKind();
    if ((kind == kLinkKindPage || kind == kLinkKindPageAlt) && object.GetLinkPage())
        return PageFileName(object.GetLinkPage(), svg);
    if (kind == CQELObject::kLinkKindFile)
        return LocalFileAddress(context, address);
    return CString(SchemeOf(kind)) + address;
}

// The picture of a pop-up link, loaded when still pending; null when the
// object cannot have one.
CImage* PopupPicture(const CQELObject& object) {
    const CQELGeometry* geometry = object.GetGeometry();
    if (!geometry || geometry->GetKind() != CQELGeometry::kKindImage || !GetCurrentScene())
        return nullptr;
    CImage* picture = geometry->GetImage();
    if (picture)
        picture->IsLoaded();
    return picture;
}

CString PictureAddress(CPublishContext* context, const CImage& picture) {
    char out[MAX_PATH] = {};
    if (!context || !MakePublishedImageAddress(context, picture.GetPath(), out))
        return CString();
    return out;
}

// In copy mode each picture goes to the output-file sink once.
void RegisterPicture(CPublishContext* context, CImage& picture) {
    if (!context || !(context->GetOutputFlags() & kOutputGatherFiles))
        return;
    AddSharedOutputFile(picture.PublishedMark(), GetPublishingProfile(), picture.GetPath(),
                        kOutputKindImage);
}

// The background of the pop-up window as six hexadecimal digits' value.
unsigned PopupColor(const CQELObject& object) {
    COLORREF colour = 0;
    if (GetProfileInt(kPopupColorSection, kPopupColorEntry, 1) == 1) {
        const CQELScene* page = GetCurrentScene();
        colour = page ? page->GetBackgroundColorValue() : 0;
    } else if (const CQELGeometry* geometry = object.GetGeometry()) {
        colour = geometry->GetStrokeColor();
    }
    return (unsigned(GetRValue(colour)) << 16) | (unsigned(GetGValue(colour)) << 8) |
           unsigned(GetBValue(colour));
}

// An attribute value of an HTML page, or of an SVG page (XML).
CString AttributeText(const char* text, bool svg) {
    return svg ? EscapeXml(text) : EscapeAttribute(text);
}

// The attributes after the address: title, new window, access key, the
// user's link attributes.
CString TrailingAttributes(const CQELObject& object, bool svg) {
    CString text;
    if (object.IsLinkTitleOn())
        text += FormatC(" title=\"%s\"", AttributeText(object.GetLinkTitle(), svg));
    if (object.IsLinkNewWindow())
        text += " target=\"_blank\"";
    if (object.HasAccessKey())
        text += FormatC(" accesskey=\"%s\"", AttributeText(object.GetAccessKey(), svg));
    if (object.HasLinkAttributes())
        text += FormatC(" %s", object.GetLinkAttributes());
    return text;
}

// The anchor of a plain link, without its closing ">".
bool MakeAnchorOpening(const CQELObject& object, CPublishContext* context, bool svg,
                       CString& anchor) {
    CString address;
    if (!MakeAddressText(object.GetLink(), svg, address))
        return false;
    const char* hrefName = svg ? "xlink:href" : "href";
    const int32_t kind = object.GetLinkKind();
    const bool pageLink =
        (kind == kLinkKindPage || kind == kLinkKindPageAlt) && object.GetLinkPage();
    if (!pageLink && address.IsEmpty())
        anchor = "<a";
    else
        anchor = FormatC("<a %s=\"%s\"", hrefName,
                         AttributeText(LinkTarget(object, context, address, svg), svg));
    anchor += TrailingAttributes(object, svg);
    return true;
}

// Writes the opening anchor of the object's link in HTML or SVG: the pop-up
// that shows an image object's picture, or a plain link when the link is on.
// False when nothing was written.
BOOL WriteLinkOpening(const CQELObject& object, CPublishContext* context, bool svg) {
    FILE* file = context ? context->GetCurrentFile() : nullptr;
    if (object.IsLinkPopup()) {
        CImage* picture = PopupPicture(object);
        if (!picture)
            return FALSE;
        CQELScene* page = GetCurrentScene();
        page->SetWriteState(page->GetWriteState() | CQELScene::kWritePopupScript);
        const CString address = PictureAddress(context, *picture);
        const char* linkTitle = object.GetLinkTitle();
        if (svg) {
            const CString caption = EscapeXml(linkTitle ? linkTitle : picture->GetFileName());
            WriteOutputFormat(file, "<a xlink:href=\"%s\" target=\"popup\" title=\"%s\"",
                              EscapeXml(address), caption);
        } else {
            const char* caption = linkTitle ? linkTitle : picture->GetFileName();
            WriteOutputFormat(file,
                              "<a href=\"%s\" title=\"%s\" onclick=\"return "
                              "xupopup('%s','%d','%d','%s','#%.6x','0');\"",
                              EscapeAttribute(address), EscapeAttribute(linkTitle),
                              EscapeScriptInAttribute(address), picture->GetWidth(),
                              picture->GetHeight(), EscapeScriptInAttribute(caption),
                              PopupColor(object));
        }
        if (object.HasAccessKey())
            WriteOutputFormat(file, " accesskey=\"%s\"", AttributeText(object.GetAccessKey(), svg));
        if (object.HasLinkAttributes())
            WriteOutputFormat(file, " %s", object.GetLinkAttributes());
        WriteOutput(file, svg ? ">\n" : ">");
        RegisterPicture(context, *picture);
        return TRUE;
    }
    if (!(object.GetLinkFlags() & CQELObject::kLinkOn))
        return FALSE;
    CString anchor;
    if (!MakeAnchorOpening(object, context, svg, anchor))
        return FALSE;
    anchor += ">";
    WriteOutput(file, anchor);
    return TRUE;
}

} // namespace

BOOL CQELObject::WriteLinkHTML(CPublishContext* context) {
    return WriteLinkOpening(*this, context, false);
}

BOOL CQELObject::MakeLinkText(CString& out, CPublishContext* context) {
    if (!(m_linkFlags & kLinkOn))
        return TRUE;
    CString address;
    if (!MakeAddressText(m_linkAddress, false, address))
        return TRUE;
    const bool pageLink =
        (m_linkKind == kLinkKindPage || m_linkKind == kLinkKindPageAlt) && m_linkPage;
    CString target;
    if (pageLink || !address.IsEmpty())
        target = LinkTarget(*this, context, address, false);
    out =
        FormatC("<a href=\"%s\"", EscapeAttribute(target)) + TrailingAttributes(*this, false) + ">";
    return TRUE;
}

BOOL CQELObject::MakeLinkEventAttributes(CString& out, CPublishContext* context) {
    const bool linked = (m_linkFlags & kLinkOn) != 0;
    const bool titled = (m_linkFlags & kLinkWriteTitle) != 0;
    if (!linked && !titled)
        return TRUE;
    CString target;
    if (linked) {
        CString address;
        if (MakeAddressText(m_linkAddress, false, address))
            target = LinkTarget(*this, context, address, false);
    }
    CString titleText;
    if (titled)
        titleText = FormatC(" title=\"%s\"", EscapeAttribute(m_linkTitle));
    CString access;
    if (HasAccessKey())
        access += FormatC(" accesskey=\"%s\"", EscapeAttribute(GetAccessKey()));
    if (HasLinkAttributes())
        access += FormatC(" %s", m_linkAttributes);
    if (!linked) {
        out = FormatC("%s %s", access, titleText);
        return TRUE;
    }
    const CString script = EscapeScriptInAttribute(target);
    const char* format =
        IsLinkNewWindow() ? "%s onclick=\"window.open('%s')\" onmouseover=\"window.status='%s'\" "
                            "onmouseout=\"window.status=' '\"%s"
                          : "%s onclick=\"window.location.href= '%s'\" "
                            "onmouseover=\"window.status='%s'\" onmouseout=\"window.status=' '\"%s";
    out = FormatC(format, access, script, script, titleText);
    return TRUE;
}

BOOL CQELObject::WriteLinkSVG(CPublishContext* context) {
    return WriteLinkOpening(*this, context, true);
}
