// Every model header compiles on its own in one unit, and the sizes that the
// project file fixes hold.
#include "imaging/Image.h"
#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/content/richtext/RichTextSeams.h"
#include "model/content/richtext/RichTextState.h"
#include "model/content/richtext/RtfKeywords.h"
#include "model/content/text/Text.h"
#include "model/core/FontStyle.h"
#include "model/core/OutputFlags.h"
#include "model/core/ProjectFormat.h"
#include "model/core/QELMain.h"
#include "model/geometry/GeometryKinds.h"
#include "model/geometry/GeometryList.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/ellipse/Ellipse.h"
#include "model/geometry/image/Sprite.h"
#include "model/geometry/media/Import.h"
#include "model/geometry/polygon/Polygon.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/ObjectDrawRecipes.h"
#include "model/object/ObjectRecord.h"
#include "model/object/QELObject.h"
#include "model/output/CssLength.h"
#include "model/output/GeometryHTMLArgs.h"
#include "model/output/MediaQueries.h"
#include "model/output/PublishContext.h"
#include "model/output/PublishPath.h"
#include "model/output/PublishServices.h"
#include "model/page/QELScene.h"
#include "model/page/SceneImages.h"
#include "model/page/SceneRecord.h"
#include "model/page/SceneStyles.h"
#include "model/project/ModelSetup.h"
#include "model/project/ProjectCodec.h"

#include <gtest/gtest.h>

#include <cstdio>

// Ties in-memory sizes and constants to the file format, so a member added to one of these types,
// or padding that changes its size, fails here.
TEST(ModelHeaders, StoredSizesMatchTheFileFormat) {
    // Equality leaves no room for padding or a further member: with 8-byte doubles the block is
    // 112 bytes.
    EXPECT_EQ(sizeof(CTransformBlock), 14 * sizeof(double));
    EXPECT_EQ(sizeof(kEndHeader), size_t(kEndHeaderSize));
    // A style record: its face length word and thirteen integers besides the face.
    EXPECT_EQ(CFontStyle::kRecordFixedBytes, 14 * 4);
    // A line record: three 32-bit integers.
    EXPECT_EQ(sizeof(ecLineCtrl), 3 * sizeof(int32_t));

    char header[64];
    // snprintf returns the length without the terminating null, and would do so even if the text
    // were cut off at 64 bytes. The `+ 1` below therefore makes the null part of the header size.
    int written = std::snprintf(header, sizeof header, kProjectHeaderFormat, kCurrentFileVersion,
                                kProductLabel, "b1");
    EXPECT_EQ(written + 1, kProjectHeaderSize);
    // The four parts must fill the header exactly, so changing one size means adjusting another or
    // the total.
    EXPECT_EQ(kProjectMagicSize + kProjectVersionSize + kProductLabelReadSize + kBuildLabelReadSize,
              kProjectHeaderSize);
}
