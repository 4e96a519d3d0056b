// Data a drop brings as bytes or text: Base64, the magic table, dropped
// text that is a data URI or bare Base64, the bitmap file made from a packed
// bitmap (with top-down heights and colour counts that lie), and the names
// and private folder the data is written to.
#include "app/frame/DropData.h"

#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}
std::string B64(const std::string& text) {
    const std::vector<uint8_t> bytes = Bytes(text);
    return Base64Encode(bytes.data(), bytes.size());
}

TEST(DropData, Base64RoundTripsAndRefusesBadLengths) {
    // Lengths 0 to 6 take in each kind of padding. "f" is the bits 011001 10, filled up to 011001
    // 100000; these are 25 and 32, Z and g, and two = signs complete the group of four.
    const char* samples[] = {"", "f", "fo", "foo", "foob", "fooba", "foobar"};
    const char* encoded[] = {"", "Zg==", "Zm8=", "Zm9v", "Zm9vYg==", "Zm9vYmE=", "Zm9vYmFy"};
    for (size_t i = 0; i < std::size(samples); ++i) {
        SCOPED_TRACE(samples[i]);
        EXPECT_EQ(B64(samples[i]), encoded[i]);
        std::vector<uint8_t> out;
        const std::string text = encoded[i];
        // An empty text counts as a failure to decode, though the output then still equals the
        // empty sample.
        EXPECT_EQ(Base64Decode(text.data(), text.size(), out), !text.empty());
        EXPECT_EQ(out, Bytes(samples[i]));
    }
    std::vector<uint8_t> out;
    EXPECT_FALSE(Base64Decode("Zm9vY", 5, out));
    EXPECT_TRUE(out.empty());
    ASSERT_TRUE(Base64Decode("!!!!", 4, out)); // outside the alphabet: zero bits
    EXPECT_EQ(out, std::vector<uint8_t>(3, 0));
}

TEST(DropData, DroppedTextIsAnImageCodeOrText) {
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "rest";
    // Built from a C string, so it ends at the zero byte and holds seven bytes, GIF89a and 0x01.
    // The same goes for "BM\x10\x00" in the table, whose expected data is three bytes.
    const std::string gif = "GIF89a\x01\x00";
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>";
    const std::string xml = "<?xml version=\"1.0\"?><svg/>";
    const std::string jpeg = "\xFF\xD8\xFF\xE0xx";
    struct Case {
        std::string text;
        DroppedDataKind kind;
        const char* extension;
        std::string data;
    };
    // The rows without a result fail in different places: the added "A" breaks the multiple of
    // four, an empty payload holds nothing, "Data:" is not taken for the prefix, "just some text"
    // has 14 characters, "abcd" decodes to the bytes 69 B7 1D that match no signature, and "GIF8"
    // is too short for its own.
    const Case cases[] = {
        {"data:image/png;base64," + B64(png), DroppedDataKind::kImage, ".png", png},
        {B64(gif), DroppedDataKind::kImage, ".gif", gif},
        {"data:image/jpeg;base64," + B64(jpeg), DroppedDataKind::kImage, ".jpg", jpeg},
        {B64("BM\x10\x00"), DroppedDataKind::kImage, ".bmp", "BM\x10"},
        {"data:image/svg+xml;base64," + B64(svg), DroppedDataKind::kCode, "", svg},
        {B64(xml), DroppedDataKind::kCode, "", xml},
        {"data:image/png;base64," + B64(png) + "A", DroppedDataKind::kNone, "", ""},
        {"data:image/png;base64,", DroppedDataKind::kNone, "", ""},
        {"Data:image/png;base64," + B64(png), DroppedDataKind::kNone, "", ""},
        {"just some text", DroppedDataKind::kNone, "", ""},
        {"abcd", DroppedDataKind::kNone, "", ""},
        {B64("GIF8"), DroppedDataKind::kNone, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const DroppedText result = ClassifyDroppedText(c.text);
        EXPECT_EQ(result.kind, c.kind);
        EXPECT_STREQ(result.extension, c.extension);
        if (c.kind != DroppedDataKind::kNone)
            EXPECT_EQ(std::string(result.data.begin(), result.data.end()).substr(0, c.data.size()),
                      c.data);
    }
}

// A packed bitmap: the info header, then `extra` bytes of table and pixels.
std::vector<uint8_t> Dib(int32_t width, int32_t height, uint16_t bits, uint32_t compression,
                         uint32_t colours, size_t extra, uint32_t headerSize = 40) {
    std::vector<uint8_t> dib(40 + extra, 0);
    auto put32 = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            dib[at + size_t(i)] = uint8_t(value >> (8 * i));
    };
    // The header size is written as given while 40 bytes stand there, so a row can claim 4096.
    put32(0, headerSize);
    put32(4, uint32_t(width));
    // A negative height wraps into two's complement, -3 to 0xFFFFFFFD, which is how a top-down
    // bitmap is marked.
    put32(8, uint32_t(height));
    dib[12] = 1;
    dib[14] = uint8_t(bits);
    dib[15] = uint8_t(bits >> 8);
    put32(16, compression);
    put32(32, colours);
    return dib;
}

uint32_t U32(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

TEST(DropData, BitmapFileFromAPackedBitmap) {
    struct Case {
        const char* what;
        std::vector<uint8_t> dib;
        bool made;
        uint32_t size, offset, colours;
    };
    // Pixel rows are padded to 4 bytes, and the offset is 14 + 40 plus the table. For 3 pixels of
    // 1 bit, a table of 2 * 4 = 8 gives 62, and 2 rows of 4 give 70. With 8 bits held to 256
    // colours the offset is 54 + 1024 = 1078. Compression 3 brings three masks of 4 bytes, so 54 +
    // 12 = 66. Two 24-bit pixels take 6 bytes, padded to 8, so three rows end at 54 + 24 = 78.
    const Case cases[] = {
        // 1 bit, 3 pixels wide: 4-byte rows; two colours filled in.
        {"1-bit 3 px", Dib(3, 2, 1, 0, 0, 8 + 8), true, 70, 62, 2},
        // Top-down: the rows counted by the height's size.
        {"top-down", Dib(2, -3, 24, 0, 0, 24), true, 78, 54, 0},
        // A colour count beyond what 8 bits index is held to 256.
        {"lying count", Dib(1, 1, 8, 0, 100000, 1024 + 4), true, 1082, 1078, 256},
        {"lying count, 1 bit", Dib(3, 2, 1, 0, 4000000000u, 8 + 8), true, 70, 62, 2},
        {"bit fields", Dib(2, 2, 16, 3, 0, 12 + 8), true, 74, 66, 0},
        {"used count kept", Dib(4, 1, 4, 0, 3, 12 + 4), true, 70, 66, 3},
        {"pixels beyond the data", Dib(100, 100, 24, 0, 0, 10), false, 0, 0, 0},
        {"top-down beyond the data", Dib(2, -300, 24, 0, 0, 24), false, 0, 0, 0},
        {"short header", std::vector<uint8_t>(39, 0), false, 0, 0, 0},
        {"no width", Dib(0, 2, 24, 0, 0, 16), false, 0, 0, 0},
        {"odd depth", Dib(2, 2, 3, 0, 0, 16), false, 0, 0, 0},
        {"height of INT_MIN", Dib(1, INT32_MIN, 1, 0, 0, 64), false, 0, 0, 0},
        {"header size past the data", Dib(1, 1, 24, 0, 0, 4, 4096), false, 0, 0, 0},
        {"huge width", Dib(INT32_MAX, 1, 32, 0, 0, 64), false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> file;
        ASSERT_EQ(MakeBitmapFileFromDib(c.dib.data(), c.dib.size(), file), c.made);
        // Among the refused rows, 100 x 100 at 24 bits needs 30000 bytes and has 10, and 300
        // top-down rows need 2400 and have 24. INT32_MIN has no positive counterpart in 32 bits,
        // and INT32_MAX pixels of 32 bits overflow 32-bit arithmetic.
        if (!c.made) {
            EXPECT_TRUE(file.empty());
            continue;
        }
        ASSERT_EQ(file.size(), 14 + c.dib.size());
        EXPECT_EQ(file[0], 'B');
        EXPECT_EQ(file[1], 'M');
        EXPECT_EQ(U32(file, 2), c.size);
        EXPECT_EQ(U32(file, 10), c.offset);
        // The count inside the copied header is corrected too, so 100000 comes out as 256 and
        // agrees with the offset of the pixels.
        EXPECT_EQ(U32(file, 14 + 32), c.colours);
        EXPECT_EQ(U32(file, 14 + 8), U32(c.dib, 8)); // the height as it came
    }
    std::vector<uint8_t> file;
    EXPECT_FALSE(MakeBitmapFileFromDib(nullptr, 40, file));
}

TEST(DropData, DroppedFileNamesKeepTheirLastComponentOnly) {
    struct Case {
        const char* name;
        const char* extension;
        const char* safe;
    };
    // A given extension replaces the one the name has; an empty or null one leaves it. Both kinds
    // of slash separate components. A dot in first place starts no extension, so .hidden gains
    // .png. "..", an empty last component and the control characters tried here, 0x7F included,
    // give an empty name, and an extension does not mend that.
    const Case cases[] = {
        {"photo.jpg", ".png", "photo.png"},
        {"photo", ".bmp", "photo.bmp"},
        {"report.final.txt", "", "report.final.txt"},
        {"../x", "", "x"},
        {"..\\..\\evil.png", nullptr, "evil.png"},
        {"/etc/passwd", "", "passwd"},
        {".hidden", ".png", ".hidden.png"},
        {"..", "", ""},
        {"dir/..", ".png", ""},
        {"x/", "", ""},
        {"", ".png", ""},
        {"a\nb.png", "", ""},
        {"tab\there", "", ""},
        {"del\x7f", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MakeSafeDroppedFileName(c.name, c.extension), c.safe);
    }
    EXPECT_EQ(MakeSafeDroppedFileName(nullptr, ".png"), "");
}

TEST(DropData, FilesAreMadeOnlyInsideTheirPrivateFolder) {
    TemporaryFolder base;
    CDropFolder folder(base.Path().c_str());
    ASSERT_TRUE(folder.IsOpen());
    namespace fs = std::filesystem;
    EXPECT_EQ(fs::path(folder.Path()).parent_path(), fs::path(base.Path()).parent_path());
    struct stat info = {};
    ASSERT_EQ(stat(folder.Path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    const std::vector<uint8_t> data = Bytes("GIF89a");
    std::string path;
    ASSERT_TRUE(folder.WriteFile("../x", ".gif", data.data(), data.size(), path));
    EXPECT_EQ(path, folder.Path() + "/x.gif");
    EXPECT_EQ(ReadTextFile(path), "GIF89a");
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(fs::exists(base.Path("x.gif")));

    // The same name again keeps the first file.
    ASSERT_TRUE(folder.WriteFile("x.gif", "", data.data(), 3, path));
    // A name in use gets a number in front, starting at 2. The second write is 3 bytes long, so
    // reading GIF89a from x.gif shows that it was not overwritten.
    EXPECT_EQ(path, folder.Path() + "/2-x.gif");
    EXPECT_EQ(ReadTextFile(folder.Path() + "/x.gif"), "GIF89a");

    // A link planted under a name is not followed.
    const std::string victim = base.Path("victim");
    WriteTextFile(victim, "untouched");
    fs::create_symlink(victim, folder.Path() + "/link.png");
    ASSERT_TRUE(folder.WriteFile("link.png", "", data.data(), data.size(), path));
    // The link counts as a name in use, so the data goes to a new file and the link's target keeps
    // its text.
    EXPECT_EQ(path, folder.Path() + "/2-link.png");
    EXPECT_EQ(ReadTextFile(victim), "untouched");

    // Without a name a fresh one; with neither name nor extension nothing.
    ASSERT_TRUE(folder.WriteFile("", ".png", data.data(), data.size(), path));
    EXPECT_EQ(path, folder.Path() + "/Pic1.png");
    EXPECT_FALSE(folder.WriteFile("", "", data.data(), data.size(), path));
    EXPECT_FALSE(folder.WriteFile("bad\nname", ".png", data.data(), data.size(), path));
    EXPECT_FALSE(folder.WriteFile("..", ".png", data.data(), data.size(), path));
    // The path held Pic1.png from the last successful write, so an empty one shows that a failed
    // write clears it.
    EXPECT_TRUE(path.empty());

    // The parent folders do not exist, so no private folder can be made; the object still exists,
    // reports this through IsOpen and refuses to write.
    CDropFolder missing(base.Path("no/such/folder").c_str());
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_FALSE(missing.WriteFile("a.png", "", data.data(), data.size(), path));
}

} // namespace
