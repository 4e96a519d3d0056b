/*
 * Writes the SVG definitions behind shadings: a pattern for the image kinds, a gradient for the
 * linear, radial and cylinder kinds, and a filter for the transparency kind. The list method goes
 * through the shadings taken for a page and stops at the first failure. Each shading first works
 * out its image's address, then chooses the elements by kind and sends them through one
 * CheckedOutput, whose state is looked at once at the end. Only stops 0 and 1 are used, however
 * many the shading holds.
 */
#include "model/components/QELAttribute.h"

#include "imaging/Image.h"
#include "model/components/QELEvent.h"
#include "model/core/OutputFlags.h"
#include "model/core/PathHelpers.h"
#include "model/core/TextHelpers.h"
#include "model/geometry/QELGeometry.h"
#include "model/output/OutputText.h"
#include "model/output/PublishPath.h"
#include "model/output/PublishServices.h"
#include "model/output/TextEscapers.h"
#include "model/page/QELScene.h"
#include "platform/base/Color.h"
#include "platform/base/NumberFormat.h"
#include "platform/system/Path.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A doubled percent sign comes out as one, so these templates must go through the formatter.
constexpr const char* kPatternStart = "<pattern id=\"S%s\" x=\"0%%\" y=\"0%%\" width=\"%d\" "
                                      "height=\"%d\" patternUnits=\"userSpaceOnUse\">\n";
constexpr const char* kPatternImage =
    "<image xlink:href=\"%s\" width=\"%d\" height=\"%d\"></image>\n";
constexpr const char* kPatternEnd = "</pattern>\n";
constexpr const char* kLinearStart =
    "<linearGradient id=\"S%s\" x1=\"%d%%\" y1=\"%d%%\" x2=\"%d%%\" "
    "y2=\"%d%%\" gradientUnits=\"objectBoundingBox\">\n";
constexpr const char* kLinearEnd = "</linearGradient>\n";
constexpr const char* kRadialStart =
    "<radialGradient id=\"S%s\" fx=\"%d%%\" fy=\"%d%%\" cx=\"%d%%\" "
    "cy=\"%d%%\" r=\"%d%%\" gradientUnits=\"objectBoundingBox\">\n";
constexpr const char* kRadialEnd = "</radialGradient>\n";
constexpr const char* kStopLine = "<stop id=\"s%d%s\" offset=\"%d%%\" "
                                  "style=\"stop-color:rgb(%3d,%3d,%3d);stop-opacity:%5.2f;\"/>\n";
// Filter ids start with F, while pattern and gradient ids start with S, so a reference needs the
// prefix that fits the kind.
constexpr const char* kFilterStart = "\t<filter id=\"F%s\" filterUnits=\"objectBoundingBox\" "
                                     "x1=\"%d%%\" y1=\"%d%%\" x2=\"%d%%\" y2=\"%d%%\">\n";
constexpr const char* kTransferStart = "\t\t<feComponentTransfer>\n";
constexpr const char* kTransferChannel =
    "\t\t\t<feFunc%c type=\"linear\" slope=\"%2.2f\" intercept=\"%2.2f\"/>\n";
constexpr const char* kTransferEnd = "\t\t</feComponentTransfer>\n";
constexpr const char* kFilterEnd = "\t</filter>\n";

// The box's centre is 50 % along both axes; control points are offsets from it.
constexpr int kCentre = 50;
// The radial gradient's radius gets this margin on both axes.
constexpr int kRadiusMargin = 5;

double OpacityOf(DWORD colour) {
    return 1.0 - double(colour >> 24) / 255.0;
}

// The number is part of the stop's id, so it must differ between the stops of one gradient.
void PutStop(CheckedOutput& output, int number, const char* name, int offset, DWORD colour) {
    output.Put(kStopLine, number, name, offset, int(GetRValue(colour)), int(GetGValue(colour)),
               int(GetBValue(colour)), OpacityOf(colour));
}

// The component transfer that maps grey 127 of a transparency-only shading:
// colour 1 gives the slope, colour 0 the intercept.
double TransferSlope(int byte) {
    double value = byte;
    if (value <= 0.0001)
        return 0.3;
    // Byte 0 gives 0.3 and byte 127 gives 1.0, where the two branches meet; above that the slope
    // climbs faster, to about 3.02 at 255.
    if (value <= 127)
        return value * 0.7 / 127 + 0.3;
    return 1 + 2 * (value - 127) / 127;
}

double TransferIntercept(int byte) {
    if (byte == 0)
        return -1;
    // Byte 127 gives 0, which leaves the channel unshifted; byte 255 gives about 1.01.
    return 2.0 * byte / 254 - 1;
}

// Where the published page finds an image fill's file.
CString MakeImageReference(CImage* image, const char* publishFolder, DWORD outputFlags) {
    const char* path = image->GetPath() ? image->GetPath() : "";
    const char* folder = publishFolder ? publishFolder : "";
    // Gathering is tested first, so it wins when both flags are set. The image is then named by
    // its file name alone, and its source path is handed on for the shared output.
    if (outputFlags & kOutputGatherFiles) {
        CPublishPath record(nullptr, kOutputKindImage, 0, folder, nullptr, nullptr);
        const char* fileName = image->GetFileName();
        CString safeName = MakeSafeFileComponent(fileName ? fileName : "");
        // The name goes into a fixed-size field, hence the size argument, and must be there before
        // the paths are made from the record.
        CQELRegistry<CQELAttribute>::CopyName(record.m_fileName, sizeof record.m_fileName,
                                              safeName);
        CQELGeometry::MakeNamedFilePaths(record);
        AddSharedOutputFile(image->PublishedMark(), GetPublishingProfile(), path, kOutputKindImage);
        return record.m_relativeAddress;
    }
    if (outputFlags & kOutputRelativeAddresses) {
        // Zero-filled, so the result is an empty address if the call writes nothing.
        char relative[MAX_PATH] = {};
        MakeRelativePath(folder, path, relative, FALSE, FALSE);
        // The system's relative path has backslashes; an address has slashes.
        return BackslashesToSlashes(relative);
    }
    return BackslashesToSlashes(path);
}

} // namespace

int CQELAttribute::WriteSVGDef(FILE* file, const char* publishFolder, DWORD outputFlags) {
    if (!file)
        return 0;
    CString reference;
    if (m_image)
        reference = MakeImageReference(m_image, publishFolder, outputFlags);

    CheckedOutput output(file);
    POINT start = m_points.GetAt(0);
    POINT end = m_points.GetAt(1);
    DWORD first = m_colors.GetAt(0);
    DWORD second = m_colors.GetAt(1);
    // The definition's id and the references to it escape the name alike.
    const CString escapedName = EscapeXml(m_name);
    // Points into escapedName, which therefore has to live until the last Put.
    const char* idName = escapedName.GetString();
    switch (m_kind) {
    case kFillImageTiled:
    case kFillImageOnce:
    case kFillImageScaled:
    case kFillImageStretched: {
        // A pattern needs a picture; without one the fill has nothing to show.
        if (!m_image)
            return 1;
        // A picture that does not load has no size; a pattern of size 0
        // paints nothing.
        bool loaded = m_image->IsLoaded();
        int width = loaded ? m_image->GetWidth() : 0;
        int height = loaded ? m_image->GetHeight() : 0;
        output.Put(kPatternStart, idName, width, height);
        output.Put(kPatternImage, EscapeXml(reference).GetString(), width, height);
        output.Put(kPatternEnd);
        break;
    }
    // The axis runs through the centre from the end point to its mirror image. With end at (50, 0)
    // it goes from 100 %, 50 % to 0 %, 50 %, so the first colour sits on the end point's side.
    case kFillLinear:
        output.Put(kLinearStart, idName, int(end.x) + kCentre, int(end.y) + kCentre,
                   kCentre - int(end.x), kCentre - int(end.y));
        PutStop(output, 1, idName, 0, first);
        PutStop(output, 2, idName, 100, second);
        output.Put(kLinearEnd);
        break;
    case kFillRadial: {
        // The radius is the distance between the two points after the margin is added to each
        // axis. Start (0, 0) and end (50, 0) give 55 and 5, so the root of 3050 is cut to 55.
        double dx = std::abs(double(start.x) - double(end.x)) + kRadiusMargin;
        double dy = std::abs(double(start.y) - double(end.y)) + kRadiusMargin;
        int radius = int(std::sqrt(dx * dx + dy * dy));
        int centreX = int(start.x) + kCentre;
        int centreY = int(start.y) + kCentre;
        // Focus and centre are the same point, so the colours spread evenly around it.
        output.Put(kRadialStart, idName, centreX, centreY, centreX, centreY, radius);
        PutStop(output, 1, idName, 0, first);
        PutStop(output, 2, idName, 100, second);
        output.Put(kRadialEnd);
        break;
    }
    case kFillCylinder:
        // X and y change places compared with the linear kind: end (50, 0) gives an axis from 50
        // %, 100 % to 50 %, 0 %. The second colour lies in the middle with the first on both
        // sides.
        output.Put(kLinearStart, idName, int(end.y) + kCentre, int(end.x) + kCentre,
                   kCentre - int(end.y), kCentre - int(end.x));
        PutStop(output, 1, idName, 0, first);
        PutStop(output, 2, idName, 50, second);
        PutStop(output, 3, idName, 100, first);
        output.Put(kLinearEnd);
        break;
    case kFillTransparency: {
        output.Put(kFilterStart, idName, int(end.y) + kCentre, int(end.x) + kCentre,
                   kCentre - int(end.y), kCentre - int(end.x));
        output.Put(kTransferStart);
        const char channels[3] = {'R', 'G', 'B'};
        for (int channel = 0; channel < 3; ++channel) {
            // Red is the lowest byte, then green, then blue, the order the channel letters follow.
            // A second colour of 0x00FF7F00 gives slopes of 0.3 for red, 1.0 for green and about
            // 3.02 for blue.
            int shift = 8 * channel;
            int slopeByte = int((second >> shift) & 0xFF);
            int interceptByte = int((first >> shift) & 0xFF);
            output.Put(kTransferChannel, channels[channel], TransferSlope(slopeByte),
                       TransferIntercept(interceptByte));
        }
        output.Put(kTransferEnd);
        output.Put(kFilterEnd);
        break;
    }
    // A kind without a definition, such as a flat fill, writes nothing and counts as success; a 0
    // here would end the whole list.
    default:
        return 1;
    }
    // The or binds before the conditional, so either a failed Put or an error already set on the
    // stream gives 0.
    return output.Failed() || std::ferror(file) ? 0 : 1;
}

// A missing page is a failure here, while a page that takes no shadings succeeds with nothing
// written.
int CQELAttribute::WriteSVGDefList(FILE* file, const char* publishFolder, DWORD, DWORD outputFlags,
                                   CQELScene* page) {
    if (!page)
        return 0;
    CQELScene::QueryIndexScope indexScope(page);
    // Element 0 is the page background, refilled for every page.
    for (CQELAttribute* shading : TakenForPage(page, true)) {
        if (!shading->WriteSVGDef(file, publishFolder, outputFlags))
            return 0;
    }
    return 1;
}
