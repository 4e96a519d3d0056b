// Files too small to hold the picture they declare fail without a raster;
// how fast they fail is measured in bench/TinyPictureBench.cpp.
#include "imaging/TinyPictures.h"
#include "imaging/ImageGIF.h"
#include "imaging/ImageJPG.h"
#include "imaging/ImagePNG.h"

#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using tiny_pictures::TinyGif;
using tiny_pictures::TinyGifWithData;
using tiny_pictures::TinyJpeg;
using tiny_pictures::TinyPng;

TEST(TinyPictures, FilesTooSmallForTheirDeclaredPictureFailWithoutARaster) {
    struct Case {
        const char* name;
        // A factory rather than an object, so each case starts with a reader that has not read
        // another file.
        std::function<std::unique_ptr<CImageImpl>()> codec;
        std::vector<uint8_t> bytes;
    };
    // Each lambda returns a pointer to its own class; std::function converts it to
    // std::unique_ptr<CImageImpl>, which lets one table hold all three readers.
    auto jpeg = [] { return std::make_unique<CImageJPG>(); };
    auto gif = [] { return std::make_unique<CImageGIF>(); };
    auto png = [] { return std::make_unique<CImagePNG>(); };
    const Case cases[] = {
        {"JPEG 31742 x 16393", jpeg, TinyJpeg()},
        {"arithmetic-coded JPEG 31742 x 16393", jpeg, TinyJpeg(31742, 16393, true)},
        {"GIF screen 17160 x 28672", gif, TinyGif(17160, 28672)},
        {"GIF screen 24832 x 14091, 1 x 1 frame", gif, TinyGif(24832, 14091, 1, 1)},
        {"GIF frame 17160 x 28672 from 20 bytes", gif, TinyGifWithData(17160, 28672, 20)},
        {"GIF 1 x 1 frame with its data on a 17160 x 28672 screen", gif,
         TinyGifWithData(17160, 28672, 6, 1, 1)},
        {"PNG 16384 x 8192", png, TinyPng()},
    };
    TemporaryFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Path("tiny");
        // The stream is a temporary that ends with this statement, so the file is flushed and
        // closed before the reader opens it. Every case uses the same path, and opening for output
        // empties what the previous case left there.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
        std::unique_ptr<CImageImpl> codec = c.codec();
        int alphaMode = kAlphaModeAsStored;
        EXPECT_FALSE(codec->ReadFile(path.c_str(), alphaMode));
        // Refusing the file is not enough: a reader that returns false but still holds pixel
        // memory fails here.
        EXPECT_EQ(codec->GetBits(), nullptr);
    }
}

// The same files at a size their data can hold load as before, also with a
// frame smaller than the screen.
TEST(TinyPictures, SmallPicturesWithTheSameLayoutStillLoad) {
    // A frame size of 0 x 0 takes the screen size, so the first case is a 4 x 4 frame and the
    // second a 2 x 2 frame on a 40 x 30 screen.
    struct Case {
        int screenWidth, screenHeight, frameWidth, frameHeight;
    } cases[] = {{4, 4, 0, 0}, {40, 30, 2, 2}};
    TemporaryFolder folder;
    for (const Case& c : cases) {
        const std::string path = folder.Path("small.gif");
        const std::vector<uint8_t> bytes =
            TinyGifWithData(c.screenWidth, c.screenHeight, 6, c.frameWidth, c.frameHeight);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        CImageGIF image;
        int alphaMode = kAlphaModeAsStored;
        ASSERT_TRUE(image.ReadFile(path.c_str(), alphaMode)) << c.screenWidth;
        // The size comes from the screen, not the frame: the second case expects 40 x 30 although
        // its frame is 2 x 2.
        EXPECT_EQ(image.GetWidth(), c.screenWidth);
        EXPECT_EQ(image.GetHeight(), c.screenHeight);
    }
}

} // namespace
