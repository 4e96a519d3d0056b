/*
 * Compares the SVG definitions that CQELAttribute writes with exact text: gradients, the
 * transparency filter and image patterns, then the list of definitions for a page. DefinitionOf
 * captures the output of one shading, and most tests are built on it. The image tests put a small
 * bitmap into a temporary folder, because the pattern takes its size from the file. A
 * FakePublisher, installed only by the tests that need it, records which image files are handed
 * over for publishing.
 */
#include "imaging/Image.h"
#include "model/components/QELAttribute.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "support/FakePublisher.h"
#include "support/GoldenText.h"
#include "support/ModelTestSupport.h"
#include "support/OutputCapture.h"
#include "support/SystemTestSupport.h"
#include "support/XmlCheck.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A 24-bit BMP of 3 x 2 pixels, written byte by byte.
void WriteSmallBitmap(const std::string& path) {
    // The file is built in memory, low byte first as BMP requires, so the result does not depend
    // on the byte order of the host.
    std::vector<unsigned char> bytes;
    auto put16 = [&](unsigned value) {
        bytes.push_back(value & 0xFF);
        bytes.push_back((value >> 8) & 0xFF);
    };
    auto put32 = [&](unsigned value) {
        put16(value & 0xFFFF);
        put16(value >> 16);
    };
    constexpr unsigned kRowBytes = 12; // 9 bytes of pixels padded to 4
    constexpr unsigned kDataOffset = 14 + 40;
    bytes.push_back('B');
    bytes.push_back('M');
    // File size: 54 bytes of headers and two rows of 12 make 78.
    put32(kDataOffset + 2 * kRowBytes);
    put32(0);
    put32(kDataOffset);
    put32(40);
    // Width 3 and height 2 differ, so a pattern that swapped them would fail the comparison.
    put32(3);
    put32(2);
    put16(1);
    put16(24);
    put32(0);
    put32(2 * kRowBytes);
    put32(2835);
    put32(2835);
    put32(0);
    put32(0);
    for (unsigned i = 0; i < 2 * kRowBytes; ++i)
        bytes.push_back(0x80);
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // when the function returns.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class AttributeSvgTest : public ModelTest {
protected:
    // A run that gathers images into its "images" folder.
    void InstallPublisher() {
        // The settings are made before Install, and a test calls this only after the checks that
        // have to run without a publisher.
        m_publisher.running = true;
        m_publisher.profileSubFolder = "images";
        m_publisher.defaultSubFolder = "images";
        m_publisher.Install();
    }

    std::string DefinitionOf(CQELAttribute& shading, const char* folder = "",
                             DWORD outputFlags = 0) {
        OutputCapture output;
        // The writer has to return 1 even for a kind that writes nothing, so an empty string from
        // here still means success.
        EXPECT_EQ(shading.WriteSVGDef(output.File(), folder, outputFlags), 1);
        return output.Text();
    }

    FakePublisher m_publisher;
};

} // namespace

TEST_F(AttributeSvgTest, GradientsAndTheTransparencyFilterFollowTheirFormats) {
    struct Case {
        const char* what;
        int32_t kind;
        // The low byte is red and the third byte blue, so 0x0000FF comes out as rgb(255,  0,  0).
        // For gradients the top byte is transparency: 0x80 gives opacity 0.50 and 0xFF gives 0.00.
        DWORD colour0;
        POINT point0;
        DWORD colour1;
        // Linear gradients run from 50 plus this point to 50 minus it: {-30, -20} gives 20%, 30%
        // to 80%, 70%, and point 0 has no effect. The cylinder and the transparency filter swap
        // the axes, so {45, 10} starts at x 60%, y 95%.
        POINT point1;
        const char* definition;
    };
    // The radial radius is 7 plus the distance between the points: from {10, -20} to {40, 20} is
    // 30 across and 40 down, so 50 and r 57%; equal points leave 7%. In the filter, colour 0 sets
    // the intercept as value / 127 - 1, so 0, 127 and 254 give -1, 0 and 1. Colour 1 sets the
    // slope: 0, 64, 127 and 254 give 0.30, 0.65, 1.00 and 3.00.
    const Case cases[] = {
        {"linear, default points",
         10,
         0xDEDEDE,
         {0, 0},
         0x804D4D4D,
         {45, 0},
         "<linearGradient id=\"STone\" x1=\"95%\" y1=\"50%\" x2=\"5%\" y2=\"50%\" "
         "gradientUnits=\"objectBoundingBox\">\n"
         "<stop id=\"s1Tone\" offset=\"0%\" style=\"stop-color:rgb(222,222,222);stop-opacity: "
         "1.00;\"/>\n"
         "<stop id=\"s2Tone\" offset=\"100%\" style=\"stop-color:rgb( 77, 77, 77);stop-opacity: "
         "0.50;\"/>\n"
         "</linearGradient>\n"},
        {"linear, point 1 up and left",
         10,
         0x0000FF,
         {9, 9},
         0xFF0000,
         {-30, -20},
         "<linearGradient id=\"STone\" x1=\"20%\" y1=\"30%\" x2=\"80%\" y2=\"70%\" "
         "gradientUnits=\"objectBoundingBox\">\n"
         "<stop id=\"s1Tone\" offset=\"0%\" style=\"stop-color:rgb(255,  0,  0);stop-opacity: "
         "1.00;\"/>\n"
         "<stop id=\"s2Tone\" offset=\"100%\" style=\"stop-color:rgb(  0,  0,255);stop-opacity: "
         "1.00;\"/>\n"
         "</linearGradient>\n"},
        {"radial",
         11,
         0x00FF00,
         {10, -20},
         0xFF000000,
         {40, 20},
         "<radialGradient id=\"STone\" fx=\"60%\" fy=\"30%\" cx=\"60%\" cy=\"30%\" r=\"57%\" "
         "gradientUnits=\"objectBoundingBox\">\n"
         "<stop id=\"s1Tone\" offset=\"0%\" style=\"stop-color:rgb(  0,255,  0);stop-opacity: "
         "1.00;\"/>\n"
         "<stop id=\"s2Tone\" offset=\"100%\" style=\"stop-color:rgb(  0,  0,  0);stop-opacity: "
         "0.00;\"/>\n"
         "</radialGradient>\n"},
        {"radial, same points",
         11,
         0x010203,
         {0, 0},
         0x040506,
         {0, 0},
         "<radialGradient id=\"STone\" fx=\"50%\" fy=\"50%\" cx=\"50%\" cy=\"50%\" r=\"7%\" "
         "gradientUnits=\"objectBoundingBox\">\n"
         "<stop id=\"s1Tone\" offset=\"0%\" style=\"stop-color:rgb(  3,  2,  1);stop-opacity: "
         "1.00;\"/>\n"
         "<stop id=\"s2Tone\" offset=\"100%\" style=\"stop-color:rgb(  6,  5,  4);stop-opacity: "
         "1.00;\"/>\n"
         "</radialGradient>\n"},
        {"cylinder",
         12,
         0xDEDEDE,
         {0, 0},
         0x4D4D4D,
         {45, 10},
         "<linearGradient id=\"STone\" x1=\"60%\" y1=\"95%\" x2=\"40%\" y2=\"5%\" "
         "gradientUnits=\"objectBoundingBox\">\n"
         "<stop id=\"s1Tone\" offset=\"0%\" style=\"stop-color:rgb(222,222,222);stop-opacity: "
         "1.00;\"/>\n"
         "<stop id=\"s2Tone\" offset=\"50%\" style=\"stop-color:rgb( 77, 77, 77);stop-opacity: "
         "1.00;\"/>\n"
         "<stop id=\"s3Tone\" offset=\"100%\" style=\"stop-color:rgb(222,222,222);stop-opacity: "
         "1.00;\"/>\n"
         "</linearGradient>\n"},
        {"transparency only",
         13,
         0xFE7F00,
         {0, 0},
         0xFE4000,
         {45, 0},
         "\t<filter id=\"FTone\" filterUnits=\"objectBoundingBox\" x1=\"50%\" y1=\"95%\" "
         "x2=\"50%\" "
         "y2=\"5%\">\n"
         "\t\t<feComponentTransfer>\n"
         "\t\t\t<feFuncR type=\"linear\" slope=\"0.30\" intercept=\"-1.00\"/>\n"
         "\t\t\t<feFuncG type=\"linear\" slope=\"0.65\" intercept=\"0.00\"/>\n"
         "\t\t\t<feFuncB type=\"linear\" slope=\"3.00\" intercept=\"1.00\"/>\n"
         "\t\t</feComponentTransfer>\n"
         "\t</filter>\n"},
        {"transparency only, mid-grey",
         13,
         0x7F7F7F,
         {0, 0},
         0x7F7F7F,
         {0, 0},
         "\t<filter id=\"FTone\" filterUnits=\"objectBoundingBox\" x1=\"50%\" y1=\"50%\" "
         "x2=\"50%\" "
         "y2=\"50%\">\n"
         "\t\t<feComponentTransfer>\n"
         "\t\t\t<feFuncR type=\"linear\" slope=\"1.00\" intercept=\"0.00\"/>\n"
         "\t\t\t<feFuncG type=\"linear\" slope=\"1.00\" intercept=\"0.00\"/>\n"
         "\t\t\t<feFuncB type=\"linear\" slope=\"1.00\" intercept=\"0.00\"/>\n"
         "\t\t</feComponentTransfer>\n"
         "\t</filter>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQELAttribute shading;
        // With a name set, the ids depend on the name alone: S for the definition, s1 to s3 for
        // the stops and F for the filter.
        shading.SetName("Tone");
        shading.SetKind(c.kind);
        shading.SetColor(0, c.colour0);
        shading.SetPoint(0, c.point0);
        shading.SetColor(1, c.colour1);
        shading.SetPoint(1, c.point1);
        EXPECT_TEXT_EQ(DefinitionOf(shading), c.definition);
    }
}

// A stored shading name is taken as it stands; its definition id escapes it
// so that the page stays well-formed.
TEST_F(AttributeSvgTest, DefinitionIdsEscapeTheShadingName) {
    for (int32_t kind : {CQELAttribute::kFillLinear, CQELAttribute::kFillRadial}) {
        SCOPED_TRACE(kind);
        CQELAttribute shading;
        shading.SetName("a&\"b<");
        shading.SetKind(kind);
        const std::string definition = DefinitionOf(shading);
        EXPECT_NE(definition.find("id=\"Sa&amp;&quot;b&lt;\""), std::string::npos) << definition;
        // The search above covers the definition id only. The stop ids carry the name as well, and
        // this check of the whole fragment takes them in.
        EXPECT_EQ(SvgFragmentError(definition), "") << definition;
    }
}

TEST_F(AttributeSvgTest, KindsWithoutADefinitionWriteNothing) {
    // Kinds 3, 5 and 6 do write a pattern once an image is set, as a later test shows; here there
    // is none. The values 14 and -1 lie outside the kinds that have a definition and must also
    // pass without an error.
    for (int32_t kind : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 14, -1}) {
        SCOPED_TRACE(kind);
        CQELAttribute shading;
        shading.SetKind(kind);
        EXPECT_EQ(DefinitionOf(shading), "");
    }
}

TEST_F(AttributeSvgTest, ImagePatternAddressesTheFileAsTheOutputFlagsAsk) {
    TemporaryFolder folder;
    // The site and art folders are siblings, so the relative address has to climb out of site with
    // "../".
    std::string site = folder.Path("site/");
    std::string art = folder.Path("art/");
    std::filesystem::create_directories(site);
    std::filesystem::create_directories(art);
    std::string imagePath = art + "tex.bmp";
    WriteSmallBitmap(imagePath);

    new CQELAttribute;
    auto* shading = new CQELAttribute;
    auto* image = new CImage(imagePath.c_str(), -1, FALSE, FALSE);
    // The image fill is enough to get a pattern; no SetKind call is needed before the first two
    // comparisons.
    shading->SetImageFill(image);

    auto pattern = [](const std::string& reference) {
        return "<pattern id=\"Sshd1\" x=\"0%\" y=\"0%\" width=\"3\" height=\"2\" "
               "patternUnits=\"userSpaceOnUse\">\n"
               "<image xlink:href=\"" +
               reference + "\" width=\"3\" height=\"2\"></image>\n</pattern>\n";
    };
    // The same file is addressed in two ways: by its full path with flags 0, and relative to the
    // folder argument with 0x800.
    EXPECT_TEXT_EQ(DefinitionOf(*shading, site.c_str(), 0), pattern(imagePath));
    EXPECT_TEXT_EQ(DefinitionOf(*shading, site.c_str(), 0x800), pattern("../art/tex.bmp"));
    EXPECT_TRUE(m_publisher.calls.empty());

    // Gathered for publishing: the file goes to the sink once per run and
    // the page addresses the copy in the image folder.
    InstallPublisher();
    // Three definitions of one image are written in the same run, yet the sink may see the file
    // only once. The address now comes from the publisher's sub folder instead of the place of the
    // source file.
    for (int kind : {3, 5, 6}) {
        SCOPED_TRACE(kind);
        shading->SetKind(kind);
        EXPECT_TEXT_EQ(DefinitionOf(*shading, site.c_str(), 0x1000 | 0x800),
                       pattern("images/tex.bmp"));
    }
    // An assertion, because the lines below index the first call and would read past an empty
    // list.
    ASSERT_EQ(m_publisher.calls.size(), 1u);
    EXPECT_EQ(m_publisher.calls[0].profile, FakePublisher::Profile());
    EXPECT_EQ(m_publisher.calls[0].path, imagePath);
    EXPECT_EQ(m_publisher.calls[0].kind, 8u);
    EXPECT_EQ(m_publisher.calls[0].subKind, 0u);
    EXPECT_FALSE(m_publisher.calls[0].hasSubFolder);
    EXPECT_EQ(m_publisher.calls[0].option, 0);
    EXPECT_EQ(image->GetPublishedMark(), 1u);
}

TEST_F(AttributeSvgTest, ImagePatternAddressIsAnEscapedAttributeWithSlashes) {
    TemporaryFolder folder;
    const std::string site = folder.Path("site/");
    // The name holds a quote, an ampersand and angle brackets, which would end the attribute or
    // break the markup if written as they are.
    const std::string art = folder.Path("R&D \"x\" <1>/");
    std::filesystem::create_directories(site);
    std::filesystem::create_directories(art);
    WriteSmallBitmap(art + "tex.bmp");
    new CQELAttribute;
    auto* shading = new CQELAttribute;
    shading->SetImageFill(new CImage((art + "tex.bmp").c_str(), -1, FALSE, FALSE));

    const std::string escapedFolder = "R&amp;D &quot;x&quot; &lt;1&gt;/";
    struct Case {
        DWORD outputFlags;
        std::string address;
    };
    // The temporary folder's own path is expected unescaped, so this relies on it holding no
    // character that needs escaping.
    for (const Case& c : {Case{0, folder.Path(escapedFolder) + "tex.bmp"},
                          Case{0x800, "../" + escapedFolder + "tex.bmp"}}) {
        const std::string definition = DefinitionOf(*shading, site.c_str(), c.outputFlags);
        // The closing quote and the space after it are part of the search, so the address must end
        // exactly there.
        EXPECT_NE(definition.find("<image xlink:href=\"" + c.address + "\" "), std::string::npos)
            << definition;
        EXPECT_EQ(definition.find('\\'), std::string::npos) << definition;
    }
}

TEST_F(AttributeSvgTest, AnImageIsHandedToTheSinkWhateverTheKind) {
    TemporaryFolder folder;
    std::string imagePath = folder.Path("tex.bmp");
    WriteSmallBitmap(imagePath);
    new CQELAttribute;
    auto* shading = new CQELAttribute;
    shading->SetImage(new CImage(imagePath.c_str(), -1, TRUE, FALSE));
    // The kind asks for a gradient although an image is set. The text must be the gradient alone,
    // while the file still goes to the sink.
    shading->SetKind(CQELAttribute::kFillLinear);
    InstallPublisher();
    std::string definition = DefinitionOf(*shading, folder.Path().c_str(), 0x1000);
    // Finding the text at position 0 with rfind means that the definition starts with it.
    EXPECT_EQ(definition.rfind("<linearGradient id=\"Sshd1\"", 0), 0u);
    ASSERT_EQ(m_publisher.calls.size(), 1u);
    EXPECT_EQ(m_publisher.calls[0].path, imagePath);
}

TEST_F(AttributeSvgTest, ImageThatCannotBeReadGivesAnEmptyPatternWithSlashes) {
    new CQELAttribute;
    auto* shading = new CQELAttribute;
    // No such file can be opened, so width and height fall back to 0, but the pattern is still
    // written and its backslashes turn into slashes.
    shading->SetImageFill(new CImage("C:\\Art\\missing.bmp", -1, TRUE, FALSE));
    EXPECT_TEXT_EQ(DefinitionOf(*shading),
                   "<pattern id=\"Sshd1\" x=\"0%\" y=\"0%\" width=\"0\" height=\"0\" "
                   "patternUnits=\"userSpaceOnUse\">\n"
                   "<image xlink:href=\"C:/Art/missing.bmp\" width=\"0\" height=\"0\"></image>\n"
                   "</pattern>\n");
}

TEST_F(AttributeSvgTest, ListNeedsAPageAndAlwaysWritesThePageBackground) {
    // Created first, so it sits in slot 0, the one the list writes for the page background even
    // when no object on the page uses it.
    auto* background = new CQELAttribute;
    background->SetKind(CQELAttribute::kFillLinear);
    auto* unused = new CQELAttribute;
    unused->SetKind(CQELAttribute::kFillRadial);
    auto* used = new CQELAttribute;
    // The script list leaves this kind out; the SVG list has to include it when an object uses it.
    used->SetKind(CQELAttribute::kFillTransparency);

    OutputCapture withoutPage;
    // A missing page is reported as 0 with nothing written, unlike the script list, which takes a
    // null page to mean the whole table.
    EXPECT_EQ(CQELAttribute::WriteSVGDefList(withoutPage.File(), "", 0, 0, nullptr), 0);
    EXPECT_EQ(withoutPage.Text(), "");

    new CQELObject;
    auto* page = new CQELScene;
    page->AddObject(CQELObject::GetAt(0)); // slot 0 holds the default object
    page->AddObject(new CQELObject);       // uses no shading
    // The expected text comes from the single writer, so this test checks which shadings are
    // chosen and in what order, not their format.
    std::string backgroundOnly = DefinitionOf(*background);
    OutputCapture first;
    EXPECT_EQ(CQELAttribute::WriteSVGDefList(first.File(), "", 0, 0, page), 1);
    EXPECT_TEXT_EQ(first.Text(), backgroundOnly);

    auto* object = new CQELObject;
    object->SetAttribute(used);
    page->AddObject(object);
    OutputCapture second;
    EXPECT_EQ(CQELAttribute::WriteSVGDefList(second.File(), "", 0, 0, page), 1);
    EXPECT_TEXT_EQ(second.Text(), backgroundOnly + DefinitionOf(*used));
}
