// The page object in HTML pages: its positioned container and the container's
// CSS rule, the link anchor around the geometry's element, the element itself
// and the sound; and the small CSS fragment builders that form controls and
// plain texts reuse for their inline styles.
#include "model/object/QELObject.h"

#include "imaging/Image.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELSound.h"
#include "model/core/Coordinates.h"
#include "model/core/OutputFlags.h"
#include "model/core/PathHelpers.h"
#include "model/core/TextHelpers.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/group/Group.h"
#include "model/output/CssLength.h"
#include "model/output/GeometryHTMLArgs.h"
#include "model/output/OutputText.h"
#include "model/output/PublishContext.h"
#include "model/output/PublishPath.h"
#include "model/output/PublishServices.h"
#include "model/output/TextEscapers.h"
#include "model/page/QELScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A bit of the context's option word that only these writers read.
constexpr DWORD kOptionPageHotspot = 0x2000;
// The page option that keeps horizontal positions in pixels.
constexpr DWORD kPagePixelPositions = CQELScene::kPageCentred;
// Every container rule sets this font size, so that em lengths inside it
// count from the project's em base.
constexpr int kContainerFontSize = 10;
// WriteHtmlContainerStart and WritePositionCSS share this format, so both give the em base in the
// same form.
constexpr const char* kFontLineFormat = "  font-size: %dpx;\n";
// Text kind codes of a text geometry.
constexpr int kTextKindCounter = 0;
constexpr int kTextKindTitle = 1;
constexpr int kTextKindRich = 2;
// Text flags.
constexpr DWORD kTextBold = 0x1;
constexpr DWORD kTextItalic = 0x2;
constexpr DWORD kTextUnderline = 0x4;
constexpr DWORD kTextLineThrough = 0x8;

constexpr const char* kPixels = "px";
// IsPercent recognises this unit by its first character, so a new unit text must not begin with a
// percent sign unless it means percent.
constexpr const char* kPercent = "%";

// A null geometry matches no kind, so callers may test an object that has no geometry.
bool IsKind(const CQELGeometry* geometry, int32_t kind) {
    return geometry && geometry->GetKind() == kind;
}

// For these kinds neither the container rule nor the fragment builders write a CSS background or
// border, because a CSS box could only paint their bounding rectangle.
bool IsOutlineShape(int32_t kind) {
    return kind == CQELGeometry::kKindEllipse || kind == CQELGeometry::kKindPolygon ||
           kind == CQELGeometry::kKindPath;
}

// This range test relies on the picture fill codes lying next to each other, from kFillImageTiled
// up to kFillImageOther.
bool IsImageFill(int32_t fill) {
    return fill >= CQELAttribute::kFillImageTiled && fill <= CQELAttribute::kFillImageOther;
}

// Having no current page counts as not being in pixel mode.
bool IsPagePixelMode() {
    const CQELScene* page = GetCurrentScene();
    return page && (page->GetPageFlags() & kPagePixelPositions);
}

int Truncate(double value) {
    return TruncateCoordinate(value);
}

// The format must take three unsigned values, in the order red, green, blue. A COLORREF keeps red
// in its lowest byte, so it can't be printed as one hex number: 0x000080FF comes out as ff8000.
CString ColorHex(const char* format, COLORREF colour) {
    return FormatC(format, unsigned(GetRValue(colour)), unsigned(GetGValue(colour)),
                   unsigned(GetBValue(colour)));
}

// The -1 for a missing geometry equals none of the text kind codes above.
int TextKindCode(const CQELGeometry* geometry) {
    return geometry ? geometry->GetKindCode() : -1;
}

// A title or counter text whose text the browser draws.
bool IsStyledText(const CQELGeometry* geometry, bool highQuality) {
    if (!IsKind(geometry, CQELGeometry::kKindText) || highQuality)
        return false;
    // Rich text is left out here, so WriteFontCSS gives it no face, weight, style or decoration.
    const int code = TextKindCode(geometry);
    return code == kTextKindCounter || code == kTextKindTitle;
}

// Restores the layout word and pops the object's transform when it leaves.
class OutputScope {
public:
    // The word is read at construction, so the scope must exist before the object writer narrows
    // the target to one layout.
    OutputScope() : m_layoutWord(CQELMain::GetLayoutWord()) {}
    ~OutputScope() {
        // WriteObjectCSS can return between creating the scope and pushing. Popping then would
        // remove a transform that belongs to the caller.
        if (m_pushed)
            CQELMain::PopTransform();
        CQELMain::SetLayoutWord(m_layoutWord);
    }
    // A copy would pop the same transform a second time, so copying is ruled out.
    OutputScope(const OutputScope&) = delete;
    OutputScope& operator=(const OutputScope&) = delete;
    // m_pushed is a flag and not a count, so one scope can undo just one push.
    void Push(const CTransformBlock& block, DWORD bits) {
        CQELMain::PushObjectTransform(block, bits);
        m_pushed = true;
    }

private:
    DWORD m_layoutWord;
    bool m_pushed = false;
};

// One axis of the container box.
struct Axis {
    int position = 0;
    const char* positionUnit = kPixels;
    // Counted in pixels even when the position is in percent. A negative value pulls the box back
    // from its anchor point.
    int margin = 0;
    int size = 0;
    // The size handed to the geometry. It shares sizeUnit with the container's own size.
    int innerSize = 0;
    const char* sizeUnit = kPixels;
};

// Position along one axis: in percent of the target size when the placement
// asks for it, else in pixels from the enclosing box.
void PlaceAxis(Axis& axis, bool percent, bool relativeSize, bool noAlign, bool centred, int start,
               int extent, int end, int edge, int offset, int target) {
    // Pixel positions count from the enclosing box: start 120 with edge 20 and offset 0 gives 100.
    // The margin stays 0.
    if (!percent) {
        // In 64 bits: a damaged file's positions may lie far outside the box.
        axis.position = SaturateCoordinate(int64_t(start) - edge + offset);
        return;
    }
    axis.positionUnit = kPercent;
    // The near edge is the anchor, so no margin is needed. The 0.5 rounds to the nearest percent:
    // start 150 on a target of 800 is 18.75, which becomes 19.
    if (relativeSize || noAlign) {
        axis.position = Truncate((double(start) + offset) * 100.0 / target + 0.5);
    } else if (centred) {
        // The centre is the anchor, and the margin moves the box back by half its extent. Start
        // 300, extent 200 and target 800 give 50 percent with a margin of -100 pixels, so the box
        // stays centred when the window is resized.
        axis.position = Truncate((double(extent / 2) + start + offset) * 100.0 / target + 0.5);
        axis.margin = -Truncate(extent * 0.5 + 0.5);
    } else {
        // The far edge is the anchor, and the margin moves the box back by its whole extent. An
        // end of 600 on a target of 800 gives 75 percent, and an extent of 200 gives a margin of
        // -200 pixels.
        axis.position = Truncate(end * 100.0 / target + 0.5);
        axis.margin = -extent;
    }
}

// Size along one axis: the container's and the one handed to the geometry.
void SizeAxis(Axis& axis, bool relative, bool inFlow, int extent, int enclosingExtent, int target) {
    // With a fixed size the container and its content have the same pixel extent.
    if (!relative) {
        axis.size = extent;
        axis.innerSize = extent;
        axis.sizeUnit = kPixels;
        return;
    }
    axis.sizeUnit = kPercent;
    // An object in the flow gets no container of its own, so the content's size carries the
    // percentage, measured against the enclosing box: 150 within 600 gives 25.
    if (inFlow) {
        // The enclosing extent may be negative, so its magnitude is used. A zero extent is
        // replaced by 100 to keep the division defined.
        int parent = std::abs(enclosingExtent);
        if (parent == 0)
            parent = 100;
        axis.size = 100;
        axis.innerSize = Truncate(double(extent) / parent * 100 + 0.5);
    } else {
        // A positioned container takes its share of the target and the content fills it: 200 of
        // 800 gives a container of 25 percent and content of 100 percent.
        axis.size = Truncate(double(extent) / target * 100 + 0.5);
        axis.innerSize = 100;
    }
}

bool IsPercent(const char* unit) {
    return unit[0] == '%';
}

CString BorderLines(const CQELGeometry& geometry) {
    const COLORREF colour = geometry.GetStrokeColor();
    // The colour is written out here instead of through ColorHex because the width and its unit
    // share the same format.
    return FormatC("  border-width: %d%s;\n  border-style: solid;\n"
                   "  border-color: #%2.2x%2.2x%2.2x;\n",
                   int(geometry.GetStrokeWidth()), kPixels, unsigned(GetRValue(colour)),
                   unsigned(GetGValue(colour)), unsigned(GetBValue(colour)));
}

// Hands a shading's picture to the output-file sink once per run.
void RegisterPictureOnce(CImage* image) {
    AddSharedOutputFile(image->PublishedMark(), GetPublishingProfile(), image->GetPath(),
                        kOutputKindImage);
}

// The container rule's background: the shading's first colour and, for the
// picture fills, its picture.
void WriteContainerBackground(const CQELObject& object, FILE* file, CPublishContext* context,
                              DWORD outputFlags) {
    const CQELAttribute* shading = object.GetAttribute();
    const CQELGeometry* geometry = object.GetGeometry();
    if (!shading || IsKind(geometry, CQELGeometry::kKindImage))
        return;
    if (IsKind(geometry, CQELGeometry::kKindText) && TextKindCode(geometry) == kTextKindTitle)
        return;
    // The colour is written even when a picture follows. CSS paints it beneath the picture, so it
    // shows through transparent parts and while the picture loads.
    WriteOutput(file, ColorHex("  background-color: #%2.2x%2.2x%2.2x;\n", shading->GetColor(0)));
    CImage* image = shading->GetImage();
    if (!IsImageFill(shading->GetKind()) || !image || !image->GetPath() || !image->GetPath()[0])
        return;
    char address[MAX_PATH] = {};
    if (MakePublishedImageAddress(context, image->GetPath(), address)) {
        // An unquoted CSS url() can't contain spaces, so an address with a space is put in quotes.
        const char* quote = std::strchr(address, ' ') ? "'" : "";
        WriteOutputFormat(file, "  background-image: url(%s%s%s);\n", quote, address, quote);
    }
    // This stands outside the address test, so the picture is gathered even when no address could
    // be made for it.
    if (outputFlags & kOutputGatherFiles)
        RegisterPictureOnce(image);
}

// The container's box: the bounds of the transformed corners of the stroke
// box, and the offset of its content.
struct ContainerBox {
    int x0 = 0;
    int y0 = 0;
    int width = 0;
    int height = 0;
    int right = 0;
    int bottom = 0;
    // PlaceAxis adds this to pixel positions and to some of the percent positions. It stays 0
    // unless a stroke was taken off a picture or media box.
    int offset = 0;
};

// The object's transform must already be pushed, because the corners are mapped through the
// current one.
ContainerBox MeasureContainer(const CQELGeometry& geometry, int32_t kind, bool highQuality) {
    POINT corners[4];
    CQELMain::TransformRectToScreenPoly(geometry.GetStrokeBoundRect(), corners);
    ContainerBox box;
    box.x0 = corners[0].x;
    box.y0 = corners[0].y;
    int x1 = box.x0;
    int y1 = box.y0;
    // Under a rotation any corner can be the outermost, so all four are compared to find the
    // upright bounds.
    for (const POINT& corner : corners) {
        box.x0 = std::min(box.x0, int(corner.x));
        box.y0 = std::min(box.y0, int(corner.y));
        x1 = std::max(x1, int(corner.x));
        y1 = std::max(y1, int(corner.y));
    }
    // In 64 bits: a damaged file's corners may lie further apart than an
    // int reaches; the box then stops at the edges of the coordinate range.
    int64_t width = int64_t(x1) - box.x0;
    int64_t height = int64_t(y1) - box.y0;
    const int lineWidth = geometry.GetStrokeWidth();
    // A box without a stroke gets one extra pixel of height, except for pictures.
    // WriteHtmlContainerRule takes this pixel back for some CSS boxes, so the two places must
    // change together.
    if (lineWidth == 0 && kind != CQELGeometry::kKindImage) {
        height += 1;
    } else if (lineWidth != 0 && ((kind == CQELGeometry::kKindImage && !highQuality) ||
                                  kind == CQELGeometry::kKindMedia)) {
        // Pictures and media carry no drawn stroke: the box shrinks to them.
        width -= 3 * int64_t(lineWidth);
        // With a stroke width of 8, width and height each lose 24. The offset is 16 / 3 - 8 / 8 in
        // integer division, so 5 - 1 = 4.
        height -= 3 * int64_t(lineWidth);
        box.offset = int((2 * int64_t(lineWidth)) / 3 - lineWidth / 8);
    }
    // The far edges are clamped first and the extents are then taken from the clamped edges, so
    // that the two agree even for extreme coordinates.
    box.right = SaturateCoordinate(box.x0 + width);
    box.bottom = SaturateCoordinate(box.y0 + height);
    box.width = SaturatingDistance(box.x0, box.right);
    box.height = SaturatingDistance(box.y0, box.bottom);
    return box;
}

} // namespace

// Starts from the writers already installed and replaces just two entries, so the others keep
// their values.
void InstallObjectHtmlWriters() {
    GroupMemberWriters writers = GetGroupMemberWriters();
    // The group passes its counter by value while the object writer takes a pointer. The pointer
    // refers to the lambda's own copy, which lives until the call returns.
    writers.writeObjectCSS = [](CQELObject* member, CPublishContext* context, int counter,
                                const RECT& box) {
        return member->WriteObjectCSS(context, &counter, box, nullptr);
    };
    writers.writeHTMLDiv = [](CQELObject* member, CPublishContext* context, int counter,
                              const RECT& box) {
        return member->WriteHTMLDiv(context, &counter, box, nullptr);
    };
    InstallGroupMemberWriters(writers);
}

// ---- The object writer ---------------------------------------------------------

// What the steps of the object writer's container share.
struct CQELObject::HtmlContainer {
    CPublishContext* context = nullptr;
    FILE* file = nullptr;
    DWORD outputFlags = 0;
    bool cssPass = false;
    // Set when the caller asks for rules, or when the page keeps horizontal positions in pixels.
    // Without it the style-sheet pass writes no rule for the container.
    bool ruleForm = false;
    int zValue = 0;
    int32_t kind = 0;
    bool highQuality = false;
    int lineWidth = 0;
    // Decided after the axes are placed, because it depends on whether any of them uses percent.
    bool cssBox = false;
    // Measured when the object isn't rendered in high quality. Otherwise the starting value of 1
    // stays.
    int textHeight = 1;
    ContainerBox box;
    Axis horizontal;
    Axis vertical;
};

// The container's axes: position and margin along each, in pixels or in
// percent of the target, and the sizes of the container and its content.
void CQELObject::PlaceHtmlContainer(HtmlContainer& container, const RECT& enclosingBox,
                                    bool pixelMode) const {
    const ContainerBox& box = container.box;
    const bool inFlow = IsInFlow();
    const int targetWidth = GetTargetWidth(0);
    const int targetHeight = GetTargetHeight(0);
    // The page's pixel mode overrides percent placement along the horizontal axis alone. Vertical
    // percent placement stays in force.
    PlaceAxis(container.horizontal, (m_placementFlags & kPlaceXPercent) && !pixelMode,
              IsRelativeWidth(), HasNoHorizontalAlign(), (m_placementFlags & kAlignCentre) != 0,
              box.x0, box.width, box.right, enclosingBox.left, box.offset, targetWidth);
    PlaceAxis(container.vertical, (m_placementFlags & kPlaceYPercent) != 0, IsRelativeHeight(),
              HasNoVerticalAlign(), (m_placementFlags & kAlignMiddle) != 0, box.y0, box.height,
              box.bottom, enclosingBox.top, box.offset, targetHeight);
    // The enclosing extents matter for objects in the flow. Other relative sizes are taken against
    // the target size.
    SizeAxis(container.horizontal, IsRelativeWidth(), inFlow, box.width,
             enclosingBox.right - enclosingBox.left, targetWidth);
    SizeAxis(container.vertical, IsRelativeHeight(), inFlow, box.height,
             enclosingBox.bottom - enclosingBox.top, targetHeight);
}

// The container rule's box, margins, text colour, background and border.
void CQELObject::WriteHtmlContainerRule(const HtmlContainer& container) const {
    FILE* file = container.file;
    const Axis& horizontal = container.horizontal;
    const Axis& vertical = container.vertical;
    const int lineWidth = container.lineWidth;
    const int32_t kind = container.kind;
    const bool highQuality = container.highQuality;
    const bool cssBox = container.cssBox;
    // Works on copies, so the adjustments below change the written rule but not the axes that
    // WriteObjectCSS later hands to the geometry.
    int left = horizontal.position;
    int top = vertical.position;
    int boxWidth = horizontal.size;
    int boxHeight = vertical.size;
    if (cssBox && lineWidth >= 0) {
        // A rectangle published as a plain CSS box: the border is drawn
        // outside the content box.
        const int halfLine = Truncate(lineWidth * 0.5 + 0.5);
        // A stroke width in pixels can't be taken from a percentage, so this needs both units in
        // pixels. A stroke of 4 moves left by 2 and narrows the width by 4; a stroke of 3 moves it
        // by 2 and narrows it by 3.
        if (lineWidth != 0 && !IsPercent(horizontal.positionUnit) &&
            !IsPercent(horizontal.sizeUnit)) {
            left = SaturatingAdd(left, halfLine);
            boxWidth = SaturatingAdd(boxWidth, -lineWidth);
        }
        if (lineWidth != 0 && !IsPercent(vertical.positionUnit) && !IsPercent(vertical.sizeUnit)) {
            top = SaturatingAdd(top, halfLine);
            boxHeight = SaturatingAdd(boxHeight, -lineWidth);
        } else if (!(lineWidth == 0 && m_shading && IsImageFill(m_shading->GetKind()) &&
                     m_shading->GetImage())) {
            // For a rectangle without a stroke, measured in pixels, this takes back the pixel of
            // height that MeasureContainer added. A box filled with a picture keeps it.
            boxHeight = SaturatingAdd(boxHeight, -1);
        }
    } else if (!IsPercent(vertical.sizeUnit)) {
        // MeasureContainer adds no extra pixel to pictures without a stroke, so those in high
        // quality get theirs here.
        if (lineWidth == 0 && kind == CQELGeometry::kKindImage && highQuality)
            boxHeight = SaturatingAdd(boxHeight, 1);
        else if (lineWidth != 0 && m_geometry->HasStroke())
            boxHeight = SaturatingAdd(boxHeight, 1);
    }
    WriteOutputFormat(file, "  left: %s;\n  top: %s;\n  width: %s;\n  height: %s;\n",
                      FormatCSSLength(left, horizontal.positionUnit),
                      FormatCSSLength(top, vertical.positionUnit),
                      FormatCSSLength(boxWidth, horizontal.sizeUnit),
                      FormatCSSLength(boxHeight, vertical.sizeUnit));
    // The margin completes the percent anchoring done by PlaceAxis, which is why its unit is
    // pixels whatever the position uses. Zero is the CSS default and is left out.
    if (horizontal.margin != 0)
        WriteOutputFormat(file, "  margin-left: %s;\n",
                          FormatCSSLength(horizontal.margin, kPixels));
    if (vertical.margin != 0)
        WriteOutputFormat(file, "  margin-top: %s;\n", FormatCSSLength(vertical.margin, kPixels));
    if (container.textHeight != 0 && !highQuality && kind == CQELGeometry::kKindText)
        WriteOutput(file, ColorHex("  color: #%2.2x%2.2x%2.2x;\n", m_geometry->GetTextColor()));
    // A rectangle takes its fill and border from the rule only as a CSS box, since WriteObjectCSS
    // then skips the geometry's own output. Otherwise the rule leaves both out.
    const bool boxKind = !IsOutlineShape(kind) && (kind != CQELGeometry::kKindRect || cssBox);
    if (boxKind) {
        WriteContainerBackground(*this, file, container.context, container.outputFlags);
        // High quality objects get no CSS border, except for CSS boxes, which have nothing else to
        // draw it.
        if ((!highQuality || cssBox) && lineWidth > 0)
            WriteOutput(file, BorderLines(*m_geometry));
    }
}

// The positioned container's start: its rule in the style-sheet pass, else
// the div's start tag with the object's own code.
void CQELObject::WriteHtmlContainerStart(HtmlContainer& container) const {
    // The container isn't const because a relative position resets its axes. That must happen
    // before WriteHtmlContainerRule reads them.
    FILE* file = container.file;
    const int32_t kind = container.kind;
    const bool cssPass = container.cssPass;
    const bool ruleForm = container.ruleForm;
    const int zValue = container.zValue;
    const char* visibility =
        (GetEffectiveFlags() & kHiddenWhileLoading) ? "  visibility:hidden;\n" : "";
    const char* display = IsHiddenForOutput(container.context) ? "  display: inherit;\n" : "";
    const char* position = "  position: absolute;\n";
    // A relative object stays where the flow puts it, so its offsets are forced to 0 pixels. Sizes
    // and margins are left alone.
    if (IsRelativePosition()) {
        position = "  position: relative;\n";
        container.horizontal.position = 0;
        container.horizontal.positionUnit = kPixels;
        container.vertical.position = 0;
        container.vertical.positionUnit = kPixels;
    }
    const CString fontLine = FormatC(kFontLineFormat, kContainerFontSize);
    const char* overflow = "";
    // At most one overflow value is written: hidden wins over scroll, and scroll over auto. Auto
    // applies to text alone.
    if (IsOverflowHidden())
        overflow = "  overflow: hidden;\n";
    else if (IsOverflowScroll())
        overflow = "  overflow: scroll;\n";
    else if (IsOverflowAuto() && kind == CQELGeometry::kKindText)
        overflow = "  overflow: auto;\n";
    const char* alignment = kind == CQELGeometry::kKindText ? "  text-align: left;\n" : "";
    // In the style-sheet pass without rule form neither branch runs. A table or group can get here
    // that way, and nothing is written for its container.
    if (cssPass && ruleForm)
        WriteOutputFormat(file, "#O%s {\n%s%s%s%s  z-index: %d;\n%s%s", EscapeCssName(m_name),
                          display, position, fontLine, overflow, zValue, visibility, alignment);
    else if (!cssPass)
        WriteOutputFormat(file, "<div id=\"O%s\"", EscapeAttribute(m_name).GetString());

    // The rule opened above is completed and closed here. In the body pass the start tag is still
    // open at this point, so the object's code can add attributes to it.
    if (cssPass && ruleForm) {
        WriteHtmlContainerRule(container);
        WriteOutput(file, "}\n");
    } else if (!cssPass) {
        // The object's own code goes into the tag as typed.
        WriteOutput(file, GetCode());
        WriteOutput(file, ">\n");
    }
}

// Serves both the style-sheet pass and the page body, told apart by the option word. Each path
// returns 1, even with a null context, so the result doesn't show whether anything was written. A
// null zIndex counts as 0.
int CQELObject::WriteObjectCSS(CPublishContext* context, const int* zIndex,
                               const RECT& enclosingBox, CQELScene* page) {
    if (!context)
        return 1;
    const OutputTarget target = context->GetOutput();
    // These names refer to a copy of the output state. The hotspot bit set on the context further
    // down therefore doesn't change optionWord here.
    const auto& [file, outputFolder, optionWord, outputFlags] = target;
    const bool cssPass = (optionWord & kOptionStyleSheetPass) != 0;
    const bool pixelMode = IsPagePixelMode();
    const bool ruleForm = (optionWord & kOptionRuleForm) != 0 || pixelMode;
    const int zValue = zIndex ? *zIndex : 0;

    // The lambda reads the fields of target, since structured bindings can't be captured by a
    // lambda before C++20. Sound is written in the body pass alone, and also for objects whose
    // visible part is skipped.
    auto writeSound = [&] {
        if (!cssPass && m_sound)
            m_sound->WriteHTML(target.file, target.outputFolder, target.optionWord,
                               target.outputFlags);
        return 1;
    };

    if (!m_geometry || (m_outputFlags & GetPageTypeWord() & kExcludedFromPageType))
        return writeSound();
    // An object outside the layout can still be wanted in the output. The style sheet then gives
    // it a rule that hides it, while the body pass goes on and writes its element, so the element
    // exists in the page but starts hidden.
    if (!IsShownInLayout() && (cssPass || !IsShownForOutput(context))) {
        if (cssPass && ruleForm && IsShownForOutput(context))
            WriteOutputFormat(file, "#O%s {display: none}\n", EscapeCssName(m_name));
        return writeSound();
    }

    // Created before the target is narrowed below, so that the layout word is put back on each way
    // out from here on.
    OutputScope scope;
    if (!cssPass && !(outputFlags & kDocTypeSet)) {
        const bool hiddenDesktop = (m_outputFlags & kHiddenDesktop) != 0;
        const bool hiddenMobile = (m_outputFlags & kHiddenMobile) != 0;
        // An object hidden in one layout and shown in the other narrows the target to the one that
        // shows it. Which of the two cases is looked at depends on the output flag. If it is
        // hidden in both or shown in both, the target stays as it is.
        if (!(outputFlags & kOutputOneLayoutObjectsDesktop)) {
            if (hiddenDesktop && !hiddenMobile)
                SetTargetMobileOnly();
        } else if (hiddenMobile && !hiddenDesktop) {
            SetTargetDesktopOnly();
        }
    }

    const int32_t kind = m_geometry->GetKind();
    // In the style-sheet pass tables and groups go on in either form, and other kinds only in rule
    // form. Forms stop here both times. The sound can be skipped because this pass writes none.
    if (cssPass && kind != CQELGeometry::kKindTable && kind != CQELGeometry::kKindGroup &&
        !(ruleForm && kind != CQELGeometry::kKindForm))
        return 1;

    // All measuring below depends on this transform, so it comes before MeasureContainer.
    // kTransformFromIdentity is masked out here, while ComputeCSSBox passes the flags unchanged.
    scope.Push(GetLayoutTransform(), m_geometry->GetTransformFlags() & ~kTransformFromIdentity);

    HtmlContainer container;
    container.context = context;
    container.file = file;
    container.outputFlags = outputFlags;
    container.cssPass = cssPass;
    container.ruleForm = ruleForm;
    container.zValue = zValue;
    container.kind = kind;
    container.highQuality = NeedsHighRender();
    container.lineWidth = m_geometry->GetStrokeWidth();
    const bool highQuality = container.highQuality;
    const int lineWidth = container.lineWidth;
    container.box = MeasureContainer(*m_geometry, kind, highQuality);
    const ContainerBox& box = container.box;
    PlaceHtmlContainer(container, enclosingBox, pixelMode);
    const Axis& horizontal = container.horizontal;
    const Axis& vertical = container.vertical;

    // Done while the object's transform is still pushed, as in ComputeCSSBox.
    if (!cssPass)
        RefreshOutputBlock();

    bool hotspot = false;
    if (!highQuality) {
        container.textHeight = std::abs(m_geometry->GetTextHeight(1));
        // An invisible shape with a link: the page shows only its area.
        hotspot = lineWidth == 0 && !m_shading && (m_linkFlags & kLinkOn) &&
                  (kind == CQELGeometry::kKindEllipse || kind == CQELGeometry::kKindPolygon ||
                   kind == CQELGeometry::kKindPath || kind == CQELGeometry::kKindRect);
    }
    // Taken before WriteHtmlContainerStart, which may reset the position units to pixels for a
    // relative object. The choice of a CSS box thus rests on the units as they were placed.
    const bool anyPercent = IsPercent(horizontal.positionUnit) ||
                            IsPercent(vertical.positionUnit) || IsPercent(horizontal.sizeUnit) ||
                            IsPercent(vertical.sizeUnit);
    container.cssBox = IsCSSBoxRect(anyPercent, box.height, box.width);

    const bool inFlow = IsInFlow();
    // An object in the flow gets no container. The test before the closing tag below has to match
    // this one.
    if (!inFlow)
        WriteHtmlContainerStart(container);

    bool anchorOpen = false;
    if (!cssPass) {
        const int textKind = TextKindCode(m_geometry);
        // Title and rich text drawn by the browser get no anchor here. Counter texts and high
        // quality texts do, like the other kinds.
        const bool drawnText = kind == CQELGeometry::kKindText && !highQuality &&
                               (textKind == kTextKindTitle || textKind == kTextKindRich);
        if (!drawnText)
            anchorOpen = WriteLinkHTML(context) != FALSE;
    }

    // For a CSS box the container's rule already carries the fill and border, so the geometry
    // writes nothing.
    if (!container.cssBox) {
        // The bit goes onto the context so that the geometry's writer can see it, and it is
        // cleared right after the call. Left set, it would carry over to the next object written
        // with this context.
        if (hotspot)
            context->SetOptionWord(context->GetOptionWord() | kOptionPageHotspot);
        // The geometry escapes the title where it writes it.
        const char* title = m_linkTitle;
        // The far edges are rebuilt from the extents with saturation, so extreme coordinates can't
        // overflow.
        const RECT rect = {box.x0, box.y0, SaturatingAdd(box.x0, box.width),
                           SaturatingAdd(box.y0, box.height)};
        const CGeometryHTMLArgs args(this, rect, horizontal.innerSize, vertical.innerSize,
                                     horizontal.sizeUnit, vertical.sizeUnit, zValue, title, page);
        m_geometry->WriteHTML(context, args);
        if (hotspot)
            context->SetOptionWord(context->GetOptionWord() & ~kOptionPageHotspot);
    }
    // The anchor was opened inside the container, so it has to close before the container does.
    if (anchorOpen)
        WriteOutput(file, "</a>\n");
    if (!cssPass && !inFlow)
        WriteOutput(file, "</div>\n\n");
    return writeSound();
}

// ---- Form controls ---------------------------------------------------------------

int CQELObject::WriteHTMLDiv(CPublishContext* context, const int* zIndex, const RECT& enclosingBox,
                             CQELScene* page) {
    // A return of 0 means there was no context or no file. Objects that are skipped on purpose
    // return 1.
    if (!context)
        return 0;
    const auto [file, outputFolder, optionWord, outputFlags] = context->GetOutput();
    if (!file)
        return 0;
    // Unlike WriteObjectCSS, this also drops the sound of an excluded or hidden object.
    if (!m_geometry || (m_outputFlags & GetPageTypeWord() & kExcludedFromPageType) ||
        !IsShownInLayout())
        return 1;
    const bool cssPass = (optionWord & kOptionStyleSheetPass) != 0;
    const bool ruleForm = (optionWord & kOptionRuleForm) != 0;
    const bool form = m_geometry->GetKind() == CQELGeometry::kKindForm;
    const int zValue = zIndex ? *zIndex : 0;

    bool anchorOpen = false;
    // A form gets no container here; its geometry receives the call directly.
    if (!form) {
        CString css;
        if (cssPass || ruleForm) {
            WriteVisibilityCSS(css);
            WriteZIndexCSS(css, zValue);
            // The order matters: WritePositionCSS may set the base font size, and WriteFontCSS
            // then sets the text's own size. In CSS the later declaration of the same property
            // wins.
            WritePositionCSS(css);
            WriteFontCSS(css);
            WriteBackgroundCSS(css, context);
            WriteBorderCSS(css);
        }
        if (cssPass && ruleForm) {
            WriteOutputFormat(file, "#O%s {%s}", EscapeCssName(m_name), css);
        } else if (!cssPass) {
            WriteOutputFormat(file, "<div id=\"O%s\"", EscapeAttribute(m_name).GetString());
            WriteOutput(file, GetCode());
            WriteOutput(file, ">\n");
            // The anchor belongs to the page body, never to the style sheet.
            if (m_linkFlags & kLinkOn) {
                // The link text can come out empty. anchorOpen is set only when an anchor was
                // written, so no stray end tag follows.
                CString anchor;
                MakeLinkText(anchor, context);
                if (!anchor.IsEmpty()) {
                    WriteOutput(file, anchor);
                    WriteOutput(file, "\n");
                    anchorOpen = true;
                }
            }
        }
    }

    const char* unit = cssPass ? kPixels : "";
    // The title reaches the geometry only when the link asks for it. Otherwise the geometry gets a
    // null pointer.
    const char* title = (m_linkFlags & kLinkWriteTitle) ? m_linkTitle : nullptr;
    // The geometry gets the enclosing box and zero sizes here, whereas WriteObjectCSS passes the
    // object's own measured box.
    const CGeometryHTMLArgs args(this, enclosingBox, 0, 0, unit, unit, zValue, title, page);
    m_geometry->WriteHTML(context, args);

    // What follows belongs to the page body, so the style-sheet pass ends here.
    if (cssPass)
        return 1;
    if (anchorOpen)
        WriteOutput(file, "</a>\n");
    if (!form && !IsInFlow())
        WriteOutput(file, "</div>\n");
    if (m_sound)
        m_sound->WriteHTML(file, outputFolder, optionWord, outputFlags);
    return 1;
}

// ---- Fragment builders ----------------------------------------------------------

BOOL CQELObject::WritePositionCSS(CString& css) const {
    // A relative object returns before the base font size is added. That line goes with absolute
    // positions here.
    if (IsRelativePosition()) {
        css += "  position: relative;\n";
        return TRUE;
    }
    css += "  position: absolute;\n";
    css += FormatC(kFontLineFormat, kContainerFontSize);
    return TRUE;
}

BOOL CQELObject::WriteOverflowCSS(CString& css, int kind) const {
    // Follows the same precedence as WriteHtmlContainerStart, so a change to one should be made in
    // both.
    if (IsOverflowHidden())
        css += "  overflow: hidden;\n";
    else if (IsOverflowScroll())
        css += "  overflow: scroll;\n";
    else if (IsOverflowAuto() && kind == CQELGeometry::kKindText)
        css += "  overflow: auto;\n";
    return TRUE;
}

BOOL CQELObject::WriteZIndexCSS(CString& css, int zIndex) const {
    css += FormatC("  z-index: %d;\n", zIndex);
    return TRUE;
}

BOOL CQELObject::WriteVisibilityCSS(CString& css) const {
    if (GetEffectiveFlags() & kHiddenWhileLoading)
        css += "visibility:hidden;";
    return TRUE;
}

// Appends the shading's colour and, for a picture fill, an address that suits the kind of output.
// FALSE means there is no geometry; TRUE can also mean that nothing was appended.
BOOL CQELObject::WriteBackgroundCSS(CString& css, CPublishContext* context) {
    if (!m_geometry)
        return FALSE;
    const int32_t kind = m_geometry->GetKind();
    // A rectangle gets a background only when m_rectCssBackground is set, the same condition
    // WriteBorderCSS uses for its border.
    if (IsOutlineShape(kind) || (kind == CQELGeometry::kKindRect && !m_rectCssBackground) ||
        !m_shading || kind == CQELGeometry::kKindImage)
        return TRUE;
    if (kind == CQELGeometry::kKindText && TextKindCode(m_geometry) != kTextKindTitle)
        return TRUE;
    const COLORREF first = m_shading->GetColor(0);
    CImage* image = m_shading->GetImage();
    if (!IsImageFill(m_shading->GetKind()) || !image) {
        css += ColorHex("  background-color: #%2.2x%2.2x%2.2x;\n", first);
        return TRUE;
    }
    // The colour goes in first and stays as the background if the picture's path is empty or there
    // is no context to address it with.
    css += ColorHex("background-color:#%2.2x%2.2x%2.2x;", first);
    const char* path = image->GetPath();
    if (!path || !path[0] || !context)
        return TRUE;
    const DWORD outputFlags = context->GetOutputFlags();
    // Three forms of address follow: the gathered copy when files are collected, a path relative
    // to the output folder when relative addresses are asked for, and otherwise the full local
    // path.
    if (outputFlags & kOutputGatherFiles) {
        CPublishPath record(this, kOutputKindImage, 0, context->GetOutputFolder(), context,
                            nullptr);
        // The record gets the bare file name without folders. snprintf cuts a name that is too
        // long for the buffer and still ends it with a null.
        std::snprintf(record.m_fileName, sizeof record.m_fileName, "%s",
                      GetLastPathComponent(path));
        if (m_geometry->MakeImagePaths(record))
            css += FormatC("  background-image: url(%s);\n", record.m_relativeAddress);
        // Registered even if MakeImagePaths failed and no address was written.
        RegisterPictureOnce(image);
    } else if (outputFlags & kOutputRelativeAddresses) {
        char relative[MAX_PATH] = {};
        MakeRelativePath(context->GetOutputFolder(), path, relative, TRUE, FALSE);
        css += FormatC("  background-image: url(%s);\n", relative);
    } else {
        // A backslash starts an escape in CSS, so the path's separators are turned into slashes.
        css += FormatC("  background-image: url('file://%s');\n", BackslashesToSlashes(path));
    }
    return TRUE;
}

// Computes the box as unrounded numbers and records their units in m_cssUnits, in the order left,
// top, width, height. The numbers mean nothing without those units, and each call overwrites them.
// FALSE comes back before anything is pushed, so the transform stack stays balanced.
BOOL CQELObject::ComputeCSSBox(float& top, float& left, float& width, float& height,
                               const RECT& enclosingBox, int& leftMargin, int& topMargin) {
    if (!m_geometry)
        return FALSE;
    leftMargin = 0;
    topMargin = 0;
    // The mobile block is the default. With both layouts the current one decides, and in
    // desktop-only mode the desktop block is used.
    const CTransformBlock* block = &m_mobileBlock.Get();
    const int mode = GetLayoutMode();
    if (mode == kLayoutBoth)
        block = IsMobileCurrent() ? &m_mobileBlock.Get() : &m_desktopBlock;
    else if (mode == kLayoutDesktopOnly)
        block = &m_desktopBlock;
    PushObjectTransform(*block, m_geometry->GetTransformFlags());

    RECT device = m_geometry->GetDeviceBoundRect();
    double x0 = device.left;
    double y0 = device.top;
    double boxWidth = double(device.right) - device.left;
    double boxHeight = double(device.bottom) - device.top;
    const int borderMode =
        IsKind(m_geometry, CQELGeometry::kKindForm) ? m_geometry->GetFormBorderMode() : 0;
    // A form's border lies outside its bounds, so the box grows on all sides. In mode 2 a stroke
    // of 5 gives 5 / 2 = 2, so a box at 10 with width 100 becomes one at 8 with width 104.
    if (borderMode == 1 || borderMode == 2) {
        const int border =
            borderMode == 1 ? m_geometry->GetBorderWidth() : m_geometry->GetStrokeWidth() / 2;
        x0 -= border;
        y0 -= border;
        boxWidth += 2 * border;
        boxHeight += 2 * border;
    }
    // Taken after the border was added, so anchoring at the far edge includes it.
    const double boxRight = x0 + boxWidth;
    const double boxBottom = y0 + boxHeight;
    const int targetWidth = GetTargetWidth(0);
    const int targetHeight = GetTargetHeight(0);

    // Uses the anchoring scheme of PlaceAxis but keeps fractions. With x0 300, width 200 and
    // target 800, centring gives 50 percent and a margin of -100, and right alignment gives 62.5
    // percent and a margin of -200.
    if ((m_placementFlags & kPlaceXPercent) && !IsPagePixelMode()) {
        m_cssUnits[0] = kUnitPercent;
        if (IsRelativeWidth() || HasNoHorizontalAlign()) {
            left = float(x0 * 100 / targetWidth);
        } else if (m_placementFlags & kAlignCentre) {
            left = float((x0 + boxWidth * 0.5) * 100 / targetWidth);
            leftMargin = -Truncate(boxWidth * 0.5 + 0.5);
        } else {
            left = float(boxRight * 100 / targetWidth);
            leftMargin = -TruncateCoordinate(boxWidth);
        }
    } else {
        m_cssUnits[0] = kUnitPixels;
        left = float(x0 - enclosingBox.left);
    }
    // Page pixel mode isn't tested here, because it affects horizontal positions alone.
    if (m_placementFlags & kPlaceYPercent) {
        m_cssUnits[1] = kUnitPercent;
        if (IsRelativeHeight() || HasNoVerticalAlign()) {
            top = float(y0 * 100 / targetHeight);
        } else if (m_placementFlags & kAlignMiddle) {
            top = float((y0 + boxHeight * 0.5) * 100 / targetHeight);
            topMargin = -Truncate(boxHeight * 0.5 + 0.5);
        } else {
            top = float(boxBottom * 100 / targetHeight);
            topMargin = -TruncateCoordinate(boxHeight);
        }
    } else {
        m_cssUnits[1] = kUnitPixels;
        top = float(y0 - enclosingBox.top);
    }
    // In the flow the percentage is taken of the enclosing box, and a zero enclosing extent gives
    // 100 percent instead of a division by zero. Elsewhere it is taken of the target size.
    auto relativeSize = [&](double extent, double enclosingExtent, int target) {
        if (IsInFlow()) {
            const double parent = std::abs(enclosingExtent);
            return parent == 0 ? 100.0f : float(extent / parent * 100);
        }
        return float(extent * 100 / target);
    };
    if (IsRelativeWidth()) {
        m_cssUnits[2] = kUnitPercent;
        width = relativeSize(boxWidth, double(enclosingBox.right) - enclosingBox.left, targetWidth);
    } else {
        m_cssUnits[2] = kUnitPixels;
        width = float(boxWidth);
    }
    if (IsRelativeHeight()) {
        m_cssUnits[3] = kUnitPercent;
        height =
            relativeSize(boxHeight, double(enclosingBox.bottom) - enclosingBox.top, targetHeight);
    } else {
        m_cssUnits[3] = kUnitPixels;
        height = float(boxHeight);
    }
    // The output block is refreshed while the transform is still in place, and the pop then
    // balances the push above.
    RefreshOutputBlock();
    PopTransform();
    return TRUE;
}

// Reads the units that ComputeCSSBox has just stored, so nothing may recompute them in between. On
// FALSE the text is left unchanged.
BOOL CQELObject::WriteBoxCSS(CString& css, const RECT& enclosingBox) {
    float top = 0;
    float left = 0;
    float width = 0;
    float height = 0;
    int leftMargin = 0;
    int topMargin = 0;
    if (!ComputeCSSBox(top, left, width, height, enclosingBox, leftMargin, topMargin))
        return FALSE;
    auto unitText = [](int32_t code) { return code == kUnitPercent ? kPercent : kPixels; };
    // Percentages are rounded and pixels are cut off: 62.5 percent becomes 63, while 62.9 pixels
    // becomes 62.
    auto value = [](float number, int32_t code) {
        return code == kUnitPercent ? Truncate(number + 0.5) : Truncate(number);
    };
    // The table cell places a form that lies in a table, so its offsets are written as 0. Its
    // width and height are still the computed ones.
    const bool formInTable = IsKind(m_geometry, CQELGeometry::kKindForm) && m_enclosingGroup &&
                             m_enclosingGroup->GetKind() == CQELGeometry::kKindTable;
    const int leftValue = formInTable ? 0 : value(left, m_cssUnits[0]);
    const int topValue = formInTable ? 0 : value(top, m_cssUnits[1]);
    css += FormatC("  left: %s;\n", FormatCSSLength(leftValue, unitText(m_cssUnits[0])));
    css += FormatC("  top: %s;\n", FormatCSSLength(topValue, unitText(m_cssUnits[1])));
    css += FormatC("  width: %s;\n",
                   FormatCSSLength(value(width, m_cssUnits[2]), unitText(m_cssUnits[2])));
    css += FormatC("  height: %s;\n",
                   FormatCSSLength(value(height, m_cssUnits[3]), unitText(m_cssUnits[3])));
    // The margin is a pixel count but takes the width's unit. That agrees because ComputeCSSBox
    // sets a left margin only when the width isn't relative, and the width is then in pixels.
    if (leftMargin != 0)
        css +=
            FormatC("  margin-left: %s;\n", FormatCSSLength(leftMargin, unitText(m_cssUnits[2])));
    // The same holds here: a top margin occurs only with a height in pixels.
    if (topMargin != 0)
        css += FormatC("  margin-top: %s;\n", FormatCSSLength(topMargin, unitText(m_cssUnits[3])));
    return TRUE;
}

BOOL CQELObject::WriteTextAlignCSS(CString& css, int kind) const {
    if (!m_geometry)
        return FALSE;
    // Alignment is written for title and counter texts that the browser draws. Other objects leave
    // the text unchanged and still return TRUE.
    if (kind != CQELGeometry::kKindText || !IsStyledText(m_geometry, NeedsHighRender()))
        return TRUE;
    const char* name = m_geometry->GetAlignName();
    css += FormatC("  text-align: %s;\n", name ? name : "");
    return TRUE;
}

BOOL CQELObject::WriteFontCSS(CString& css) const {
    if (!m_geometry)
        return FALSE;
    // A font size of 0 suppresses the whole fragment, including the colour.
    if (m_geometry->GetFontSize() == 0)
        return TRUE;
    int size = m_geometry->GetFontSize();
    COLORREF colour = m_geometry->GetTextColor();
    const char* face = nullptr;
    const bool highQuality = NeedsHighRender();
    const bool text = IsKind(m_geometry, CQELGeometry::kKindText);
    // Title and counter texts replace the plain size with their measured height and add face and
    // effects. Other kinds keep the values set above.
    if (IsStyledText(m_geometry, highQuality)) {
        const DWORD flags = m_geometry->GetEffects();
        const bool underline = (flags & kTextUnderline) != 0;
        const bool lineThrough = (flags & kTextLineThrough) != 0;
        // Both effects go into one declaration, because a second text-decoration would replace the
        // first.
        if (underline || lineThrough)
            css += FormatC("  text-decoration: %s%s%s;\n", underline ? "underline" : "",
                           underline && lineThrough ? " " : "", lineThrough ? "line-through" : "");
        if (flags & kTextBold)
            css += "  font-weight: bold;\n";
        if (flags & kTextItalic)
            css += "  font-style: italic;\n";
        // The text height can be negative, so its magnitude is used, as in WriteObjectCSS.
        size = std::abs(m_geometry->GetTextHeight(1));
        face = m_geometry->GetFontFace();
        // A flat shading gives the letters its first colour in place of the text colour. Other
        // fills leave the text colour as it is.
        if (m_shading && m_shading->GetKind() == CQELAttribute::kFillFlat)
            colour = m_shading->GetColor(0);
    }
    // This covers rich text as well, which skipped the block above. Kinds other than text get no
    // colour.
    if (text && !highQuality)
        css += ColorHex("  color: #%2.2x%2.2x%2.2x;\n", colour);
    if (size != 0)
        css += FormatC("  font-size: %d%s;\n", size, kPixels);
    if (face && face[0]) {
        static const char* const kFallbacks[] = {
            "", ", serif", ", sans-serif", ", monospace", ", cursive", ", fantasy"};
        // The font family sits in the high four bits of the Windows pitch and family byte. A value
        // of 0x22 gives 2, the swiss family, and so the sans-serif fallback.
        const unsigned family = (unsigned(m_geometry->GetPitchAndFamily()) >> 4) & 0xF;
        // Families beyond the table get no generic fallback.
        const char* fallback = family < 6 ? kFallbacks[family] : "";
        const char* quote = std::strchr(face, ' ') ? "'" : "";
        css += FormatC("  font-family: %s%s%s%s;\n", quote, face, quote, fallback);
    }
    return TRUE;
}

BOOL CQELObject::WriteBorderCSS(CString& css) const {
    if (!m_geometry)
        return FALSE;
    const int32_t kind = m_geometry->GetKind();
    // High quality objects get no CSS border here, and neither do outline shapes or rectangles
    // without a CSS background.
    if (NeedsHighRender() || IsOutlineShape(kind) ||
        (kind == CQELGeometry::kKindRect && !m_rectCssBackground))
        return TRUE;
    // A stroke width of 0 adds nothing, so the element keeps the border it would have without this
    // fragment.
    if (m_geometry->GetStrokeWidth() > 0)
        css += BorderLines(*m_geometry);
    return TRUE;
}
