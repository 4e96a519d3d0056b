/*
 * Exercises an image geometry in memory, without a record: its defaults, its box, its format words
 * and its copies. The fixture puts element 0 in place first, and pictures are made in memory with
 * a chosen format code, so no image file is needed. Setting a picture is the central step: it can
 * resize the box around the origin, and the picture's format decides whether the format words or
 * the media options change. The project's format settings are static state that a new sprite takes
 * over when it is constructed. Copies are checked to share the picture but to hold their own text.
 */
#include "model/geometry/image/Sprite.h"
#include "imaging/Image.h"
#include "model/object/QELObject.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class SpriteTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        new CQELGeometry; // element 0
    }

    // A loaded picture of the size, in the format the code names.
    static CImage* Picture(int width, int height, int32_t format) {
        // The format code is set by hand after the bitmap exists, so a test can ask for a JPEG or
        // GIF picture without decoding one.
        auto* picture = new CImage;
        picture->Create(width, height, 24, 2);
        picture->SetFormatCode(format);
        return picture;
    }
};

} // namespace

// The expected words equal the settings in each case: the sprite takes them over whole, high bits
// included.
TEST_F(SpriteTest, NewGeometryHasTheImageDefaultsAndTheProjectsKeepFormatBits) {
    struct Case {
        DWORD mainSetting;
        DWORD mobileSetting;
        DWORD mainWord;
        DWORD mobileWord;
    };
    for (const Case& c : {Case{0x60000002, 0xC0000002, 0x60000002, 0xC0000002},
                          Case{0x20000002, 0x80000004, 0x20000002, 0x80000004},
                          Case{0x40000010, 0x00000002, 0x40000010, 0x00000002}}) {
        // Both settings have to be in place before the sprite is constructed, because its words
        // are filled from them at that point.
        CQELMain::SetImageFormat(c.mainSetting);
        CQELMain::SetMobileImageFormat(c.mobileSetting);
        CQELSprite sprite;
        EXPECT_EQ(sprite.GetFormatWord(false), c.mainWord) << std::hex << c.mainSetting;
        EXPECT_EQ(sprite.GetFormatWord(true), c.mobileWord) << std::hex << c.mobileSetting;
        // A plain geometry never keeps the bit.
        CQELGeometry plain;
        EXPECT_EQ(plain.GetFormatWord(false) & CQELGeometry::kFormatKeep, 0u);
    }

    CQELSprite sprite;
    EXPECT_EQ(sprite.GetKind(), CQELGeometry::kKindImage);
    EXPECT_EQ(sprite.GetClassKind(), CQELGeometry::kKindImage);
    EXPECT_STREQ(sprite.GetTypeName(), "Image");
    EXPECT_EQ(sprite.GetImage(), nullptr);
    EXPECT_EQ(sprite.GetImagePath(), nullptr);
    EXPECT_EQ(sprite.GetAltText(), nullptr);
    EXPECT_EQ(sprite.GetFrameCount(), 1);
    EXPECT_EQ(sprite.GetFrameValue(), 1);
    // Only index 2 starts at -1; a sprite written without changes stores the same value as spare
    // word C.
    const int32_t spares[] = {0, 0, -1, 0, 0, 0};
    for (int i = 0; i < CQELSprite::kSpareWordCount; ++i)
        EXPECT_EQ(sprite.GetSpareWord(i), spares[i]) << i;
}

// The handle calls report nothing, and a resize request is ignored.
TEST_F(SpriteTest, AnImageHasNoHandlesKeepsItsSizeAndIsNeverSkewed) {
    CQELSprite sprite;
    sprite.SetName("Photo");
    RECT rect{1, 2, 3, 4};
    int codes[2] = {};
    int kind = 7;
    EXPECT_EQ(sprite.GetHandlePoints(&rect, codes), 0);
    EXPECT_EQ(sprite.GetHandleCount(), 0);
    const POINT handle = sprite.GetHandlePoint(1, &kind);
    EXPECT_EQ(handle.x, 0);
    EXPECT_EQ(handle.y, 0);
    EXPECT_STREQ(sprite.GetImageObjectName(), "Photo");
    EXPECT_TRUE(sprite.IsImageControl());
    EXPECT_EQ(sprite.GetRenderMode(), 1);
    EXPECT_EQ(sprite.CanSkew(), 0);
    // The request for 300 by 200 has no effect: the box stays at the default 100 by 100 around the
    // origin, so its left edge is still -50.
    sprite.SetSize(300, 200);
    EXPECT_EQ(sprite.GetWidth(), 100);
    EXPECT_EQ(sprite.GetBoundRect().left, -50);
}

// Checks the two effects of a new picture separately: the box follows its size when resize is set,
// the words and options follow its format.
TEST_F(SpriteTest, SettingAPictureSizesTheBoxAndChoosesTheFormatWords) {
    struct Case {
        int width;
        int height;
        int32_t format;
        int resize;
        RECT box;
        DWORD mainWord;
        DWORD mobileWord;
        int32_t mediaOption; // both media
    };
    // The default box, expected where resize is 0 although the picture measures 640 by 480.
    const RECT unchanged{-50, -50, 50, 50};
    // The left edge is minus half the width, rounded toward zero, and the right edge adds the full
    // width: 3 gives -1 and 2, 5 gives -2 and 3, 1 gives 0 and 1. Of the formats here, BMP
    // replaces both format words, JPEG sets both media options to 1, and PNG and GIF leave
    // everything as it was.
    for (const Case& c : {
             Case{640,
                  480,
                  CImage::kFormatBMP,
                  1,
                  {-320, -240, 320, 240},
                  0x20000002,
                  0x80000002,
                  0},
             Case{1, 1, CImage::kFormatPNG, 1, {0, 0, 1, 1}, 0x4, 0x10, 0},
             Case{3, 5, CImage::kFormatJPEG, 1, {-1, -2, 2, 3}, 0x4, 0x10, 1},
             Case{640, 480, CImage::kFormatGIF, 0, unchanged, 0x4, 0x10, 0},
         }) {
        CQELSprite sprite;
        // Known start values that differ from the BMP words, so both a change and the lack of one
        // can be seen.
        sprite.SetFormatWord(false, 0x4);
        sprite.SetFormatWord(true, 0x10);
        sprite.SetMediaOption(false, 0);
        sprite.SetMediaOption(true, 0);
        CImage* picture = Picture(c.width, c.height, c.format);
        sprite.SetImage(picture, c.resize);
        EXPECT_EQ(sprite.GetImage(), picture);
        const RECT& box = sprite.GetBoundRect();
        EXPECT_EQ(box.left, c.box.left) << c.width;
        EXPECT_EQ(box.top, c.box.top) << c.width;
        EXPECT_EQ(box.right, c.box.right) << c.width;
        EXPECT_EQ(box.bottom, c.box.bottom) << c.width;
        EXPECT_EQ(sprite.GetWidth(), c.box.right - c.box.left);
        EXPECT_EQ(sprite.GetHeight(), c.box.bottom - c.box.top);
        EXPECT_EQ(sprite.GetFormatWord(false), c.mainWord);
        EXPECT_EQ(sprite.GetFormatWord(true), c.mobileWord);
        EXPECT_EQ(sprite.GetMediaOption(false), c.mediaOption);
        EXPECT_EQ(sprite.GetMediaOption(true), c.mediaOption);
        // The return value is the picture's own format code, or -1 when there is no picture.
        EXPECT_EQ(sprite.AdjustFormatForImage(picture), c.format);
    }

    // No picture: stored, nothing else changes.
    CQELSprite sprite;
    sprite.SetImage(Picture(10, 10, CImage::kFormatPNG), 1);
    sprite.SetImage(nullptr, 1);
    EXPECT_EQ(sprite.GetImage(), nullptr);
    // The box keeps the 10 of the earlier picture; removing a picture does not bring back the
    // default size.
    EXPECT_EQ(sprite.GetWidth(), 10);
    EXPECT_EQ(sprite.AdjustFormatForImage(nullptr), -1);
}

// The overload without a resize argument returns 1, also for null. A 7 by 4 picture gives -3 to 4
// and -2 to 2.
TEST_F(SpriteTest, TheDocumentsSetImageAlwaysSizesTheBox) {
    CQELSprite sprite;
    EXPECT_EQ(sprite.SetImage(Picture(7, 4, CImage::kFormatBMP)), 1);
    EXPECT_EQ(sprite.GetBoundRect().left, -3);
    EXPECT_EQ(sprite.GetBoundRect().right, 4);
    EXPECT_EQ(sprite.GetBoundRect().top, -2);
    EXPECT_EQ(sprite.GetBoundRect().bottom, 2);
    EXPECT_EQ(sprite.GetFormatWord(false), CQELSprite::kBmpMainFormat);
    // The cast gives the null a type, so the call resolves to the overload for CImage pointers.
    EXPECT_EQ(sprite.SetImage(static_cast<CImage*>(nullptr)), 1);
    EXPECT_EQ(sprite.GetImage(), nullptr);
    EXPECT_EQ(sprite.GetWidth(), 7);
}

// Tests three ways of copying against the same expectations: the copy constructor, CopyFrom, and
// the copy an object makes of its geometry. Each value set on the source differs from its default,
// so a field left out of a copy is noticed.
TEST_F(SpriteTest, CopiesShareThePictureAndCarryTheirOwnAlternativeText) {
    CImage* picture = Picture(20, 10, CImage::kFormatPNG);
    auto* source = new CQELSprite;
    source->SetName("Photo");
    source->SetImage(picture, 1);
    source->SetAltText("Sunset");
    source->SetFrames(4, 9);
    for (int i = 0; i < CQELSprite::kSpareWordCount; ++i)
        source->SetSpareWord(i, 100 + i);
    source->SetStrokeWidth(3);

    // The ASSERT leaves just this lambda when it fails; it is there so that the string comparison
    // below never gets a null.
    auto check = [&](const CQELSprite& copy) {
        EXPECT_EQ(copy.GetImage(), picture);
        ASSERT_NE(copy.GetAltText(), nullptr);
        EXPECT_STREQ(copy.GetAltText(), "Sunset");
        // Compares the pointers, not the characters: each copy needs a buffer of its own, or
        // clearing the source's text would take the copy's text with it.
        EXPECT_NE(copy.GetAltText(), source->GetAltText());
        EXPECT_EQ(copy.GetFrameCount(), 4);
        EXPECT_EQ(copy.GetFrameValue(), 9);
        for (int i = 0; i < CQELSprite::kSpareWordCount; ++i)
            EXPECT_EQ(copy.GetSpareWord(i), 100 + i);
        EXPECT_EQ(copy.GetStrokeWidth(), 3);
        EXPECT_EQ(copy.GetWidth(), 20);
    };
    CQELSprite constructed(*source);
    // The constructor gives the copy a new name by adding a number to the source's name.
    EXPECT_STREQ(constructed.GetName(), "Photo1");
    EXPECT_EQ(constructed.GetKind(), CQELGeometry::kKindImage);
    check(constructed);
    CQELSprite assigned;
    assigned.CopyFrom(*source);
    check(assigned);

    // An object copy gets a copy of its image geometry through the kind table.
    new CQELObject;
    auto* object = new CQELObject;
    object->SetGeometry(source);
    CQELObject clone(*object);
    // The copy is made through the object, which must create the derived class; a plain geometry
    // would fail this cast and lose the picture.
    auto* cloned = dynamic_cast<CQELSprite*>(clone.GetGeometry());
    ASSERT_NE(cloned, nullptr);
    EXPECT_NE(cloned, source);
    check(*cloned);

    // Clears the source after copying, to prove that the earlier copy does not depend on it.
    source->SetAltText(nullptr);
    EXPECT_STREQ(constructed.GetAltText(), "Sunset");
}
