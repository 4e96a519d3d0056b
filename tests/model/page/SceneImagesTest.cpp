/*
 * Checks which images of the global CImage table count as used, and what replacing one does to
 * whatever shows it. The models are made with bare new and often not kept: constructing an image,
 * shading, geometry or page is enough for DeleteUnusedImages, DeleteImageIfUnused and ReplaceImage
 * to take it into account. The tests then compare the table, read through CImage::GetCount and
 * GetAt, with the references that are left.
 */
#include "model/page/SceneImages.h"
#include "imaging/Image.h"
#include "model/components/QELAttribute.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A geometry that shows a picture, of the kind the test gives it.
class PictureGeometry : public CQELGeometry {
public:
    PictureGeometry(int32_t kind, CImage* image) : m_image(image) { SetKind(kind); }
    CImage* GetImage() const override { return m_image; }
    void SetImage(CImage* image, int) override { m_image = image; }
    // TRUE whatever the kind, so the path case below shows that this answer alone does not keep an
    // image; the kind decides.
    BOOL IsImageControl() const override { return TRUE; }

private:
    CImage* m_image;
};

class SceneImagesTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        new CQELObject;
        new CQELScene;
        m_page = new CQELScene;
    }

    bool IsInTable(const CImage* image) const {
        // Compares addresses and never reads through the pointer, so a test can ask about an image
        // that is already gone.
        for (int i = 0; i < CImage::GetCount(); ++i)
            if (CImage::GetAt(i) == image)
                return true;
        return false;
    }

    CQELScene* m_page = nullptr;
};

// A 1 x 1 picture in the 24-bit BMP form.
void WriteSmallBitmap(const std::string& path) {
    // clang-format off
    const unsigned char bytes[] = {
        'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,              // file header
        40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0,              // info header: 1 x 1,
        0, 0, 0, 0, 4, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0,    // 24 bits, 4 bytes of
        0, 0, 0, 0, 0, 0, 0, 0,                                        // pixels
        0x20, 0x40, 0x80, 0,                                           // the pixel and padding
    };
    // clang-format on
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

} // namespace

TEST_F(SceneImagesTest, UnusedImagesGoAndPageBackgroundsStay) {
    auto* background = new CImage;
    auto* ofDeletedPage = new CImage;
    auto* unused = new CImage;
    m_page->SetBackgroundImage(background);
    auto* doomed = new CQELScene;
    doomed->SetBackgroundImage(ofDeletedPage);
    delete doomed;
    // The deleted page let go of its background on the way out.
    EXPECT_FALSE(IsInTable(ofDeletedPage));
    EXPECT_TRUE(IsInTable(unused));
    // The result is the number of images deleted: one here, as the page still holds the other, and
    // none on the second call.
    EXPECT_EQ(DeleteUnusedImages(), 1);
    EXPECT_FALSE(IsInTable(unused));
    EXPECT_TRUE(IsInTable(background));
    EXPECT_EQ(DeleteUnusedImages(), 0);
}

TEST_F(SceneImagesTest, ShadingTexturesAndImageOrFormGeometriesKeepTheirImages) {
    auto* texture = new CImage;
    auto* picture = new CImage;
    auto* button = new CImage;
    auto* shownByAPath = new CImage;
    auto* shading = new CQELAttribute;
    shading->SetImage(texture);
    new PictureGeometry(CQELGeometry::kKindImage, picture);
    new PictureGeometry(CQELGeometry::kKindForm, button);
    new PictureGeometry(CQELGeometry::kKindPath, shownByAPath);
    EXPECT_FALSE(DeleteImageIfUnused(texture));
    EXPECT_FALSE(DeleteImageIfUnused(picture));
    EXPECT_FALSE(DeleteImageIfUnused(button));
    // The geometry still points at this image, but a path does not count as a user. Of the four
    // images three are left.
    EXPECT_TRUE(DeleteImageIfUnused(shownByAPath));
    EXPECT_FALSE(DeleteImageIfUnused(nullptr));
    EXPECT_EQ(CImage::GetCount(), 3);
}

TEST_F(SceneImagesTest, ReplaceImagePutsTheNewImageEverywhereOrKeepsTheOld) {
    TemporaryFolder folder;
    const std::string good = folder.Path("good.bmp");
    // The file has 58 bytes: 54 of headers, then one 3-byte pixel padded to 4, as BMP rows are.
    WriteSmallBitmap(good);
    auto* old = new CImage;
    m_page->SetBackgroundImage(old);
    auto* shading = new CQELAttribute;
    shading->SetImage(old);
    auto* geometry = new PictureGeometry(CQELGeometry::kKindImage, old);

    // A file that cannot be loaded must leave the table and each user as they were.
    EXPECT_FALSE(ReplaceImage(old, folder.Path("missing.bmp").c_str(), -1));
    EXPECT_EQ(CImage::GetCount(), 1);
    EXPECT_EQ(m_page->GetBackgroundImage(), old);
    EXPECT_FALSE(ReplaceImage(nullptr, good.c_str(), -1));

    EXPECT_TRUE(ReplaceImage(old, good.c_str(), -1));
    // The new image came in and the old one went, so the count is still 1 and index 0 is the
    // replacement.
    ASSERT_EQ(CImage::GetCount(), 1);
    CImage* replacement = CImage::GetAt(0);
    EXPECT_NE(replacement, nullptr);
    EXPECT_EQ(m_page->GetBackgroundImage(), replacement);
    EXPECT_EQ(shading->GetImage(), replacement);
    EXPECT_EQ(geometry->GetImage(), replacement);
}
