// The page's own style rules: link colours, the body rule with the page
// background, the default text and form CSS, and the rule of the centred
// layout.
#include "imaging/Image.h"
#include "model/components/QELAttribute.h"
#include "model/core/OutputFlags.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/output/OutputText.h"
#include "model/output/PublishContext.h"
#include "model/output/PublishServices.h"
#include "model/page/QELScene.h"

#include <algorithm>
#include <cstring>

namespace {

// Writes the CSS of a single page to the output file of the publish context: link colours, the
// body rule and the box that centres the layout. The output flags and the current layout section
// decide whether a call writes the colours, the background image, both or neither, so the two can
// land in different sections. Link and form rules depend on the kinds of content found among the
// page's objects. WriteCenteredStyle is a separate step that can also set the thread's horizontal
// view offset, which the object rules of the section rely on.
constexpr unsigned kContentText = CQELScene::kContentText;
constexpr unsigned kContentCode = CQELScene::kContentCode;
constexpr unsigned kContentForm = CQELScene::kContentForm;
constexpr unsigned kAllContentKinds = kContentText | kContentCode | kContentForm;
// Text kinds written as text, and the kind of code text.
constexpr int kTextKindCounter = 0;
constexpr int kTextKindRich = 2;
constexpr int kTextKindGenericCode = 3;
// The form type of a form element; every other type is a control.
constexpr int kFormTypeElement = 10;
constexpr const char* kNoUnderline = "text-decoration:none;";

// Gives one content bit or 0. Text that needs high rendering counts as no text, so it does not by
// itself bring in the link rules.
unsigned ContentKindOf(const CQELObject& object) {
    const CQELGeometry* geometry = object.GetGeometry();
    if (!geometry)
        return 0;
    if (geometry->GetKind() == CQELGeometry::kKindForm)
        return geometry->GetKindCode() != kFormTypeElement ? kContentForm : 0;
    if (geometry->GetKind() != CQELGeometry::kKindText)
        return 0;
    const int code = geometry->GetKindCode();
    if (code == kTextKindGenericCode)
        return kContentCode;
    if (code >= kTextKindCounter && code <= kTextKindRich && !object.NeedsHighRender())
        return kContentText;
    return 0;
}

// The colour bytes as the page keeps them (blue, green, red), written red
// first as the page record stores them.
CString HexColor(const BYTE colour[3]) {
    // Kept bytes 00 80 ff give #ff8000.
    return FormatC("#%2.2x%2.2x%2.2x", unsigned(colour[2]), unsigned(colour[1]),
                   unsigned(colour[0]));
}

// Chosen by argument type: a COLORREF has red in its lowest byte, so 0x0000FF gives #ff0000.
CString HexColor(COLORREF colour) {
    return FormatC("#%2.2x%2.2x%2.2x", unsigned(GetRValue(colour)), unsigned(GetGValue(colour)),
                   unsigned(GetBValue(colour)));
}

// Relies on the image fills being numbered without a gap from tiled to stretched.
bool IsImageFill(int32_t fill) {
    return fill >= CQELAttribute::kFillImageTiled && fill <= CQELAttribute::kFillImageStretched;
}

} // namespace

// Starts at 1 to pass over the default object in slot 0, and stops early once all three bits are
// set.
unsigned CQELScene::GetContentKinds() const {
    unsigned kinds = 0;
    for (int i = 1; i < GetUsedCount() && kinds != kAllContentKinds; ++i) {
        // GetObjectAt gets a copy, so the call cannot move the loop counter.
        int position = i;
        if (const CQELObject* object = GetObjectAt(position))
            kinds |= ContentKindOf(*object);
    }
    return kinds;
}

// Returns 0 without an output file, otherwise 1 or, when form CSS is written, the result of that
// hook.
int CQELScene::WriteLinkColorStyles(CPublishContext* context) {
    FILE* file = context ? context->GetOutputFile() : nullptr;
    if (!file)
        return 0;
    const int32_t section = context->GetLayoutSection();
    const DWORD code = (context->GetOutputFlags() & kOutputSectionMask) >> kOutputSectionShift;
    const bool imageFill = IsImageFill(m_backgroundKind);
    const bool noMobileBackground = (m_pageFlags & kPageNoMobileBackgroundImage) != 0;
    bool writeColours = false;
    bool writeImage = false;
    if (code == kSectionCodeDesktop) {
        writeColours = section == CPublishContext::kSectionDesktop;
        writeImage = writeColours && imageFill;
    } else if (code == kSectionCodeMobile) {
        writeColours = section == CPublishContext::kSectionMobile;
        writeImage = writeColours && imageFill && !noMobileBackground;
    } else {
        // Here colours go to the all-media section. The image joins them unless the page bars it
        // on mobile; then it moves to the desktop section, whose body rule holds the image lines
        // alone.
        writeColours = section == CPublishContext::kSectionAllMedia;
        writeImage =
            (writeColours && !noMobileBackground) ||
            (section == CPublishContext::kSectionDesktop && noMobileBackground && imageFill);
    }

    unsigned kinds = 0;
    if (writeColours) {
        kinds = GetContentKinds();
        if (kinds & (kContentText | kContentCode)) {
            const bool hover = (m_linkStyleFlags & kHoverColorOn) != 0;
            if (m_linkStyleFlags & kLinksNoUnderline) {
                // The order link, visited, hover, active matters: the selectors weigh the same in
                // CSS, so the later rule wins, and hover placed before visited would have no
                // effect on visited links.
                WriteOutputFormat(file, "\na:link {\n  color: %s;\n  %s\n}\n",
                                  HexColor(m_linkColor), kNoUnderline);
                WriteOutputFormat(file, "\na:visited {\n  color: %s;\n  %s\n}\n",
                                  HexColor(m_visitedColor), kNoUnderline);
                if (hover)
                    WriteOutputFormat(file, "a:hover {color: %s;}\n", HexColor(m_hoverColor));
                WriteOutputFormat(file, "\na:active {\n  color: %s;\n  %s\n}\n",
                                  HexColor(m_activeColor), kNoUnderline);
            } else {
                WriteOutput(file, "\n");
                WriteOutputFormat(file, "a:link {color: %s;}\n", HexColor(m_linkColor));
                WriteOutputFormat(file, "a:visited {color: %s;}\n", HexColor(m_visitedColor));
                if (hover)
                    WriteOutputFormat(file, "a:hover {color:%s;}\n", HexColor(m_hoverColor));
                WriteOutputFormat(file, "a:active {color: %s;}\n", HexColor(m_activeColor));
            }
            WriteOutput(file, "\n");
        }
    }

    // The closing brace further down depends on the same condition; change both together.
    if (writeColours || writeImage)
        WriteOutput(file, "body {\n");
    if (writeColours) {
        WriteOutput(file, "  margin: 0;\n");
        WriteOutput(file, "  height: 100%;\n  width: 100%;\n");
        // With table centring there is no such line. Otherwise the #centered box sets its own text
        // back to the left.
        if ((m_pageFlags & kPageCentred) &&
            !(CQELMain::GetPositionMode() & kPositionModeTableCentring))
            WriteOutput(file, "  text-align: center;\n");
        WriteOutputFormat(file, "  background-color: %s;\n", HexColor(GetBackgroundColorValue()));
    }
    // The all-media case can ask for an image without looking at the fill, so the fill is tested
    // here.
    if (writeImage && imageFill) {
        if (m_backgroundImage && m_backgroundImage->GetPath() && m_backgroundImage->GetPath()[0]) {
            AddSharedOutputFile(m_backgroundImage->PublishedMark(), GetPublishingProfile(),
                                m_backgroundImage->GetPath(), kOutputKindImage);
            char address[MAX_PATH] = {};
            if (MakePublishedImageAddress(context, m_backgroundImage->GetPath(), address)) {
                // An address with a space has to be quoted inside url().
                const char* quote = std::strchr(address, ' ') ? "'" : "";
                WriteOutputFormat(file, "  background-image: url(%s%s%s);\n", quote, address,
                                  quote);
            }
        }
        if (m_pageFlags & kPageFixedBackground)
            WriteOutput(file, "  background-attachment: fixed;\n");
        // Gives repeat-x, repeat-y or plain repeat, with x tested first. Other image fills, and a
        // tiled one marked as not repeating, get no-repeat.
        if (m_backgroundKind == CQELAttribute::kFillImageTiled && !IsNoRepeat())
            WriteOutputFormat(file, "  background-repeat: repeat%s;\n",
                              IsRepeatX() ? "-x" : (IsRepeatY() ? "-y" : ""));
        else
            WriteOutput(file, "  background-repeat: no-repeat;\n");
    }
    if (writeColours || writeImage)
        WriteOutput(file, "}\n");

    int result = 1;
    if (writeColours) {
        // A used count of 1 is the default object alone, so a page without objects gets no img
        // rule.
        if (m_usedCount > 1)
            WriteOutput(file, "img {\n  border-width: 0;\n  vertical-align: top;\n}\n");
        const SceneContentHooks& hooks = GetSceneContentHooks();
        if (hooks.writeDefaultTextCSS)
            hooks.writeDefaultTextCSS(context, kinds);
        if ((kinds & kContentForm) && hooks.writeFormCSS)
            result = hooks.writeFormCSS(context);
    }
    return result;
}

void CQELScene::WriteCenteredStyle(CPublishContext* context) {
    FILE* file = context ? context->GetOutputFile() : nullptr;
    if (!file)
        return;
    MakeCurrent();
    const bool mobileAbsolute = context->GetLayoutSection() == CPublishContext::kSectionMobile &&
                                (m_pageFlags & kPageMobileAbsoluteCentring);
    const int targetWidth = GetTargetWidth(0);
    if (!(CQELMain::GetPositionMode() & kPositionModeTableCentring)) {
        const int half = targetWidth / 2;
        RECT extent;
        const int mode = GetLayoutMode();
        if (mode == kLayoutBoth || mode == kLayoutDesktopOnly)
            GetContentExtentA(extent);
        else
            GetContentExtentB(extent);
        // Capped at half the target width so that the width below cannot become negative.
        const int left = std::min(int(extent.left), half);
        // Takes the left margin off both sides to keep the box centred: a target width of 1000
        // with content from 120 gives 1000 - 240 = 760.
        const int width = 2 * half - 2 * left;
        // Returns before the view offset is set, so the absolute mobile box leaves it unchanged.
        if (mobileAbsolute) {
            WriteOutputFormat(file,
                              "\n#centered {\n  position: absolute;\n  width: %dpx;\n"
                              "  height: 100%%;\n  margin: 0px auto 0 auto;\n"
                              "  text-align: left;\n  padding-left: 1px;\n"
                              "  cursor: default;\n}\n",
                              width);
            return;
        }
        // The object rules of the section place their objects inside the
        // centred box, whose left edge is the content's.
        Thread().viewOffsetX = -left;
        WriteOutputFormat(file,
                          "\n#centered {\n  position: relative;\n  width: %dpx;\n"
                          "  height: 100%%;\n  margin: 0px auto 0 auto;\n"
                          "  text-align: left;\n  padding-left: 1px;\n"
                          "  cursor: default;\n}\n",
                          width);
        return;
    }
    // With table centring the box keeps the full target width. The relative form shifts by a
    // negative margin, so a content left of 50 gives "0 -50px"; the absolute form uses 0.
    if (mobileAbsolute)
        WriteOutputFormat(file,
                          "\n#centered {\n  position: absolute;\n  width: %dpx;\n"
                          "  height: 100%%;\n  margin: 0 %dpx\n}\n",
                          targetWidth, 0);
    else
        WriteOutputFormat(file,
                          "\n#centered {\n  position: relative;\n  width: %dpx;\n"
                          "  height: 100%%;\n  margin: 0 -%dpx\n}\n",
                          targetWidth, GetLayoutContentLeft());
}
