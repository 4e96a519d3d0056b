// The image geometry's published forms: the HTML image element and its
// style rule, the SVG image element with its frame, and its script line.
#include "imaging/Image.h"
#include "model/core/OutputFlags.h"
#include "model/geometry/image/Sprite.h"
#include "model/object/QELObject.h"
#include "model/output/GeometryHTMLArgs.h"
#include "model/output/PublishContext.h"
#include "model/output/PublishServices.h"
#include "support/FakePublisher.h"
#include "support/GoldenText.h"
#include "support/ModelTestSupport.h"
#include "support/OutputCapture.h"
#include "support/SystemTestSupport.h"
#include "support/XmlCheck.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

constexpr DWORD kStylePass = 0x40000;
constexpr DWORD kGather = 0x1000;
constexpr DWORD kRelative = 0x800;

// Holds one sprite "pic" on the object "Box1". Those names give the element id Gpic and the
// rendered file name Box1picp0.png in the expected texts.
class SpritePublishTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        m_publisher.Install();
        new CQELGeometry; // element 0
        new CQELObject;   // element 0
        m_object = new CQELObject;
        m_object->SetName("Box1");
        m_sprite = new CQELSprite;
        m_sprite->SetName("pic");
        m_sprite->SetFormatWord(false, 2);
        m_sprite->SetMediaOption(false, 0);
        m_object->SetGeometry(m_sprite);
        // These switches belong to the thread, not to the sprite, so they are set here and a test
        // starts from plain HTML without size attributes.
        CQELMain::Thread().xhtmlSwitch = 0;
        CQELMain::Thread().mobileMarkupSwitch = 0;
    }

    enum class Writer { Html, Svg };

    // Runs one writer on a fresh stream and returns its text. The writer has to answer 1 even when
    // it writes nothing. The context takes over the stream, so it must be flushed before the
    // capture is read. The object may be null, and one unit serves both width and height. The
    // defaults of 41 by 30 differ from the sprite's own 100 by 100, which shows where a printed
    // size came from.
    std::string Write(Writer writer, CQELGeometry& geometry, CQELObject* object, DWORD optionWord,
                      DWORD runFlags, const char* folder = "/site/", int width = 41,
                      int height = 30, const char* unit = "px", const char* alt = "Alt") {
        OutputCapture stream;
        CPublishContext context(stream.Release(), folder, "", "", optionWord, runFlags, 0);
        CGeometryHTMLArgs args(object, RECT{0, 0, 10, 10}, width, height, unit, unit, 0, alt,
                               nullptr);
        const int result = writer == Writer::Html ? geometry.WriteHTML(&context, args)
                                                  : geometry.WriteSVG(&context, args);
        EXPECT_EQ(result, 1);
        std::fflush(context.GetPageFile());
        return stream.Text();
    }

    // Makes the object need the high-quality renderer.
    void Enhance(bool on) { m_sprite->SetEnhancementFlags(on ? CQELGeometry::kEnhancementOn : 0); }

    FakePublisher m_publisher;
    CQELObject* m_object = nullptr;
    CQELSprite* m_sprite = nullptr;
};

} // namespace

// A referenced picture is named by its own file. The XHTML switch closes the element with " />",
// and the mobile switch adds the width and height from the arguments. Quotes in the alternative
// text and the ampersand in R&D.png are escaped, while the space in "a b.png" stays.
TEST_F(SpritePublishTest, ReferencedPictureElementFollowsTheRunFlags) {
    struct Case {
        const char* path;
        DWORD runFlags;
        int xhtml;
        int sizes;
        const char* extra;
        const char* alt;
        const char* html;
    };
    for (const Case& c : {
             Case{"C:\\pics\\a.png", 0, 0, 0, "", "Alt",
                  "<img id=\"Gpic\" src=\"file://C:/pics/a.png\" alt=\"Alt\">\n"},
             Case{"/site/img/a b.png", kRelative, 1, 1, "class=\"x\"", "Say \"cheese\"",
                  "<img id=\"Gpic\" src=\"img/a b.png\" width=\"41\" height=\"30\" alt=\"Say "
                  "&quot;cheese&quot;\" class=\"x\" />\n"},
             Case{"C:\\pics\\R&D.png", kGather, 0, 0, "", "",
                  "<img id=\"Gpic\" src=\"R&amp;D.png\" alt=\"\">\n"},
         }) {
        m_sprite->SetImage(new CImage(c.path, -1, TRUE, FALSE), 0);
        m_sprite->SetExtraImageAttributes(c.extra);
        CQELMain::Thread().xhtmlSwitch = c.xhtml;
        CQELMain::Thread().mobileMarkupSwitch = c.sizes;
        EXPECT_TEXT_EQ(
            Write(Writer::Html, *m_sprite, m_object, 0, c.runFlags, "/site/", 41, 30, "px", c.alt),
            c.html);
        // Referring to a file records no published size: the width stays at the sprite's own 100,
        // even in the case that prints 41.
        EXPECT_EQ(m_sprite->GetPublishedWidth(), 100);
        EXPECT_EQ(m_sprite->IsPublishedSizeGiven(), 0);
    }
}

// The mark that a picture has been handed over belongs to the picture, not to the sprite or the
// writer. Two sprites that share one picture, written as HTML and as SVG, therefore give a single
// call.
TEST_F(SpritePublishTest, AGatheredPictureGoesToTheSinkOncePerRun) {
    m_publisher.running = true;
    CImage* picture = new CImage("C:\\pics\\a.png", -1, TRUE, FALSE);
    m_sprite->SetImage(picture, 0);
    auto* second = new CQELSprite;
    second->SetImage(picture, 0);
    auto* other = new CQELObject;
    other->SetGeometry(second);

    Write(Writer::Html, *m_sprite, m_object, 0, kGather);
    Write(Writer::Html, *second, other, 0, kGather);
    Write(Writer::Svg, *second, other, 0, kGather);
    ASSERT_EQ(m_publisher.calls.size(), 1u);
    EXPECT_EQ(m_publisher.calls[0].path, "C:\\pics\\a.png");
    EXPECT_EQ(m_publisher.calls[0].kind, 8u);

    // The next run starts with the marks cleared; a pass that exports
    // nothing hands nothing over.
    ClearImageUseFlags();
    // This pass must leave the picture unmarked too, since the plain gathering pass after it still
    // has to hand it over.
    Write(Writer::Html, *m_sprite, m_object, 0, kGather | 0x80000000);
    EXPECT_EQ(m_publisher.calls.size(), 1u);
    Write(Writer::Html, *m_sprite, m_object, 0, kGather);
    EXPECT_EQ(m_publisher.calls.size(), 2u);
}

// An enhanced object is always rendered in these cases, whether or not its file exists. A dropped
// or pasted picture is rendered when its file is gone and referenced when the file is there. With
// a height of 30, a rendered element says 31 without a stroke and 30 with a stroke of 2.
TEST_F(SpritePublishTest, RenderedPictureElementWhenTheObjectNeedsTheRendererOrTheFileIsGone) {
    TemporaryFolder folder;
    const std::string present = folder.Path() + "here.png";
    // The temporary stream closes at the end of the statement, so the file exists before the first
    // case. Its content is no real picture; the cases depend on its presence.
    std::ofstream(present) << "x";
    struct Case {
        bool enhanced;
        const char* path;
        BYTE dropped;
        int strokeWidth;
        const char* html;
    };
    // The height of the size attributes grows by one without a stroke.
    for (const Case& c : {
             Case{true, present.c_str(), 0, 0,
                  "<img id=\"Gpic\" src=\"Box1picp0.png\" alt=\"Alt\" width=\"41\" height=\"31\">"},
             Case{true, present.c_str(), 0, 2,
                  "<img id=\"Gpic\" src=\"Box1picp0.png\" alt=\"Alt\" width=\"41\" height=\"30\">"},
             Case{false, "/gone/pasted.png", 1, 0,
                  "<img id=\"Gpic\" src=\"Box1picp0.png\" alt=\"Alt\" width=\"41\" height=\"31\">"},
             Case{false, present.c_str(), 1, 0,
                  "<img id=\"Gpic\" src=\"here.png\" width=\"41\" height=\"30\" alt=\"Alt\">\n"},
         }) {
        Enhance(c.enhanced);
        auto* picture = new CImage(c.path, -1, TRUE, FALSE);
        picture->SetDroppedOrPasted(c.dropped);
        m_sprite->SetImage(picture, 0);
        m_sprite->SetStrokeWidth(c.strokeWidth);
        // With this switch on, the referenced element prints its size as well, so the cases differ
        // in the address and the height rather than in having a size.
        CQELMain::Thread().mobileMarkupSwitch = 1;
        EXPECT_TEXT_EQ(Write(Writer::Html, *m_sprite, m_object, 0, kGather, folder.Path().c_str()),
                       c.html);
        // A rendered element ends without a line break and takes the
        // argument record's size.
        const bool rendered = std::string(c.html).back() != '\n';
        EXPECT_EQ(m_sprite->GetPublishedWidth(), rendered ? 41 : 100);
        EXPECT_EQ(m_sprite->IsPublishedSizeGiven(), rendered ? 1 : 0);
    }
}

// From a height of 10 px the rule is written whatever the picture's height. Below that it takes a
// picture taller than the element: at 9 px a height of 20 gives the rule and 9 does not. The small
// case also needs a pixel unit, an object and no enhancement, while at 10 px the object may be
// missing. An object placed in the flow, or the GeoImg100 setting turned off, suppresses the rule
// even at 50 px.
TEST_F(SpritePublishTest, StyleRuleUnlessTheElementIsSmallAndItsPictureNoTaller) {
    const char* rule = "img#Gpic {\n  width: 100%;\n  height: 100%;\n}\n";
    struct Case {
        int height;
        const char* unit;
        int pictureHeight;
        bool enhanced;
        bool withObject;
        bool inFlow;
        bool geoImg100;
        const char* text;
    };
    for (const Case& c : {Case{10, "px", 5, false, true, false, true, rule},
                          Case{9, "px", 20, false, true, false, true, rule},
                          Case{9, "px", 9, false, true, false, true, ""},
                          Case{9, "%", 20, false, true, false, true, ""},
                          Case{9, "px", 20, true, true, false, true, ""},
                          Case{9, "px", 20, false, false, false, true, ""},
                          Case{10, "px", 20, false, false, false, true, rule},
                          Case{50, "px", 20, false, true, true, true, ""},
                          Case{50, "px", 20, false, true, false, false, ""}}) {
        CQELMain::SetGeoImg100(c.geoImg100);
        Enhance(c.enhanced);
        m_object->SetPlacementFlags(c.inFlow ? CQELObject::kPlaceInFlow : 0);
        auto* picture = new CImage;
        // The picture is made in memory, so its height is exact and no file is involved.
        picture->Create(4, c.pictureHeight, 24, 2);
        m_sprite->SetImage(picture, 0);
        EXPECT_TEXT_EQ(Write(Writer::Html, *m_sprite, c.withObject ? m_object : nullptr, kStylePass,
                             0, "/site/", 40, c.height, c.unit),
                       c.text)
            << c.height << c.unit << " picture " << c.pictureHeight;
    }
}

// Both settings are turned on because they lead to output when there is a picture; the empty text
// then comes from the missing picture alone.
TEST_F(SpritePublishTest, WithoutAPictureNothingIsPublished) {
    CQELMain::SetGeoImg100(true);
    CQELMain::Thread().mobileMarkupSwitch = 1;
    for (DWORD option : {DWORD(0), kStylePass}) {
        EXPECT_EQ(Write(Writer::Html, *m_sprite, m_object, option, 0), "");
        EXPECT_EQ(Write(Writer::Svg, *m_sprite, m_object, option, 0), "");
    }
    OutputCapture stream;
    EXPECT_EQ(m_sprite->WriteImageInitJS(stream.File(), "/site/", 0, 0), 1);
    EXPECT_EQ(stream.Text(), "");
}

// A referenced picture fills the sprite's own box, from -50 with a size of 100, and a stroke adds
// a rectangle as its frame. A rendered one takes the arguments' 41 by 30 and is centred with whole
// numbers: half of 41 is cut to 20, giving x = -20 and y = -15, and no rectangle follows. A null
// title still gives an empty title element.
TEST_F(SpritePublishTest, SvgImageElementAtTheBoxOrCentredWhenRendered) {
    // A re-rendered object with a frame would need the renderer.
    m_object->SetReRender(0);
    struct Case {
        bool enhanced;
        const char* path;
        DWORD runFlags;
        int strokeWidth;
        const char* title;
        const char* svg;
    };
    for (const Case& c : {
             Case{false, "C:\\pics\\a.png", 0, 2, "Our <team>",
                  "<image id=\"Gpic\" xlink:href=\"file://C:/pics/a.png\" x=\"-50\" y=\"-50\" "
                  "width=\"100\" height=\"100\">\n<title>Our &lt;team&gt;</title>\n</image>\n"
                  "<rect x=\"-50\" y=\"-50\" width=\"100\" height=\"100\" "
                  "style=\"fill:none;stroke:rgb(255,  0, 16);stroke-width:2\" />\n"},
             Case{false, "/site/img/a.png", kRelative, 0, nullptr,
                  "<image id=\"Gpic\" xlink:href=\"img/a.png\" x=\"-50\" y=\"-50\" width=\"100\" "
                  "height=\"100\">\n<title></title>\n</image>\n"},
             Case{false, "C:\\pics\\a.png", kGather, 0, nullptr,
                  "<image id=\"Gpic\" xlink:href=\"a.png\" x=\"-50\" y=\"-50\" width=\"100\" "
                  "height=\"100\">\n<title></title>\n</image>\n"},
             Case{true, "C:\\pics\\a.png", 0, 2, "T",
                  "<image id=\"Gpic\" xlink:href=\"Box1picp0.png\" x=\"-20px\" y=\"-15px\" "
                  "width=\"41px\" height=\"30px\">\n<title>T</title>\n</image>\n"},
         }) {
        Enhance(c.enhanced);
        m_sprite->SetImage(new CImage(c.path, -1, TRUE, FALSE), 0);
        m_sprite->SetStrokeWidth(c.strokeWidth);
        m_sprite->SetStrokeColor(RGB(255, 0, 16));
        m_object->SetLinkTitle(c.title);
        const std::string svg = Write(Writer::Svg, *m_sprite, m_object, 0, c.runFlags);
        EXPECT_TEXT_EQ(svg, c.svg);
        // Comparing text does not prove that the fragment is well formed, so it is also checked as
        // XML.
        EXPECT_EQ(SvgFragmentError(svg), "") << svg;
    }
    // These values come from the last case, the rendered one. A referenced case placed after it
    // would change what is being tested here.
    EXPECT_EQ(m_sprite->GetPublishedWidth(), 41);
    EXPECT_EQ(m_sprite->IsPublishedSizeGiven(), 1);
}

// SetUp uses geometry indices 0 and 1, and the extra geometry takes 2, which puts this sprite at
// 3. The address becomes a script string, so its quotes get backslashes and not the entities used
// in HTML. A path without a file name still gives a line, with an empty address.
TEST_F(SpritePublishTest, ScriptLineGivesTheIndexAndThePicturesAddress) {
    new CQELGeometry;
    auto* third = new CQELSprite; // table index 3
    struct Case {
        const char* path;
        DWORD runFlags;
        const char* line;
    };
    for (const Case& c : {Case{"C:\\pics\\a.png", 0, "initImg(3,\"file://C:/pics/a.png\");\n"},
                          Case{"/site/img/a.png", kRelative, "initImg(3,\"img/a.png\");\n"},
                          Case{"C:\\pics\\a.png", kGather, "initImg(3,\"a.png\");\n"},
                          Case{"C:\\pics\\", kGather, "initImg(3,\"\");\n"},
                          Case{"C:\\pics\\say\"hi\".png", 0,
                               "initImg(3,\"file://C:/pics/say\\\"hi\\\".png\");\n"}}) {
        third->SetImage(new CImage(c.path, -1, TRUE, FALSE), 0);
        OutputCapture stream;
        EXPECT_EQ(third->WriteImageInitJS(stream.File(), "/site/", 0, c.runFlags), 1);
        EXPECT_EQ(stream.Text(), c.line);
    }
    // Outside a run there is no profile, and the sink takes nothing.
    for (const SinkCall& call : m_publisher.calls)
        EXPECT_EQ(call.profile, nullptr) << call.path;
}

// A picture that only the page's script shows (an object's image while it
// moves, a look a behaviour gives it) goes to the sink when the run gathers
// files, once per run, as the pictures of image elements do; a run that
// writes no files hands on nothing.
TEST_F(SpritePublishTest, ScriptLineHandsAGatheredPictureToTheSinkOnce) {
    new CQELGeometry;
    auto* third = new CQELSprite;
    third->SetImage(new CImage("C:\\pics\\arrow.png", -1, TRUE, FALSE), 0);
    m_publisher.running = true;
    // The picture and its mark are the same throughout, with no clearing in between, so the last
    // two gathering passes cannot both hand it over.
    for (DWORD runFlags : {kGather | kOutputNoPreviewMarks, kRelative, kGather, kGather}) {
        OutputCapture stream;
        EXPECT_EQ(third->WriteImageInitJS(stream.File(), "/site/", 0, runFlags), 1);
    }
    // The stop on a wrong count keeps the lines below from indexing an empty list.
    ASSERT_EQ(m_publisher.calls.size(), 1u);
    EXPECT_EQ(m_publisher.calls[0].path, "C:\\pics\\arrow.png");
    EXPECT_EQ(m_publisher.calls[0].kind, kOutputKindImage);
}
