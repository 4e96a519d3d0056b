// The page object in SVG pages: its group element with the matrix and the
// shading, the overflow and image-fill clip paths around the geometry's own
// SVG, and its sound.
#include "imaging/Image.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELSound.h"
#include "model/core/OutputFlags.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/group/Group.h"
#include "model/object/ObjectPublishTestSupport.h"
#include "model/object/QELObject.h"
#include "model/output/PublishContext.h"
#include "model/project/ModelSetup.h"
#include "support/FakePublisher.h"
#include "support/GoldenText.h"
#include "support/ModelTestSupport.h"
#include "support/OutputCapture.h"
#include "support/SystemTestSupport.h"
#include "support/XmlCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <locale.h>
#include <string>

namespace {

// Run flag: write no picture files.
constexpr DWORD kNoExport = 0x80000000;

// The table tests below rerun SetUp inside one test body, after ResetModelForTests and without a
// TearDown between. Whatever SetUp does must therefore bear repeating, while the folder and the
// publisher last for the whole test.
class ObjectSvgTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // Another suite may have left the group without member writers.
        InitializeModel();
        // Goes in before the elements are made and before anything is written, so that whatever
        // publishing hands over is recorded in m_publisher.calls.
        m_publisher.Install();
        new CQELObject;    // element 0
        new CQELGeometry;  // element 0
        new CQELAttribute; // element 0
        new CQELSound;     // element 0
        // The transform and the page type word are state outside the objects. Both are set again
        // here, so a matrix expected below does not depend on what ran before.
        CQELMain::ResetTransform();
        SetPageTypeWord(kPageKindSvgScripted);
    }
    void TearDown() override {
        // Clears the word that SetUp set, so that the SVG page type does not carry over into the
        // tests of another suite.
        SetPageTypeWord(0);
        ModelTest::TearDown();
    }

    // An object at (100, 50), scale 2 x 0.5, with the geometry; drawn
    // without the renderer unless a case asks for it.
    static CQELObject* MakeObject(const char* name, CQELGeometry* geometry) {
        // The name becomes the group's id with an O in front, so "item" gives "Oitem". Scale 2 x
        // 0.5 without rotation at (100, 50) gives matrix(2,0,0,0.5,100,50), the matrix in
        // kPlainGroup. The pointer goes back to the test so that it can change the object before
        // writing.
        auto* object = new CQELObject;
        object->SetName(name);
        object->SetGeometry(geometry);
        object->SetPositionPoint(DoublePoint{100, 50});
        object->SetScale(2, 0.5);
        object->SetReRender(0);
        object->SetAntiAliasing(0);
        return object;
    }

    // Pictures are never exported; folders the paths need are made in a
    // temporary publish folder.
    std::string Svg(CQELObject* object, DWORD runFlags = 0) {
        // The capture outlives the inner block: the context writes into the file that Release
        // gives it, and the text is read once the context is gone.
        OutputCapture output;
        {
            CPublishContext context(output.Release(), m_folder.Path().c_str(), "", "",
                                    kPageKindSvgScripted, runFlags | kNoExport, 0);
            // A return of 1 means that the whole object was written; AFullDiskIsReported covers
            // the 0. This is an EXPECT, so after a failure the text is still collected and shown.
            EXPECT_EQ(object->WriteSVG(&context, 3), 1);
            // Output to a C stream is buffered. Without the flush, Text could read the file before
            // the last part of the markup has reached it.
            std::fflush(context.GetPageFile());
        }
        const std::string text = output.Text();
        // Runs for every text made through this helper, so a test that compares just a part of the
        // output still notices markup that is not well formed. An empty result means no error.
        EXPECT_EQ(SvgFragmentError(text), "") << text;
        return text;
    }

    // Made once per test and not by SetUp, so its path stays the same when a table test starts the
    // model over. Expected addresses built from it before the loop stay right.
    TemporaryFolder m_folder;
    FakePublisher m_publisher;
};

// The opening tag of the objects at (100, 50), scale 2 x 0.5.
const std::string kPlainGroup = "<g id=\"Oitem\" style=\"fill:none;fill-rule:evenodd;\" "
                                "transform=\"matrix(2.00,0.00,0.00,0.50,100.00,50.00)\">\n";

TEST_F(ObjectSvgTest, GroupElementOfEveryKind) {
    struct Case {
        const char* name;
        int32_t kind;
        std::string svg;
    };
    // The shape's box runs from (-20, -10) to (20, 10) in the object's own coordinates, and the
    // group's matrix scales it. The image case differs: its matrix has no scale, so the size goes
    // into the element, 40 * 2 = 80 wide and 20 * 0.5 = 10 high, which puts the corner at (-40,
    // -5).
    const Case cases[] = {
        // The plain shape and media without a type have no SVG of their own.
        {"plain", CQELGeometry::kKindPlain, kPlainGroup + "</g>\n"},
        {"path", CQELGeometry::kKindPath,
         kPlainGroup + "<path id=\"Gshape\" style=\"stroke:rgb( 17, 34, 51);stroke-width:0;\" "
                       "d=\"\nM 0,0 L 0,0 M -20,-10 L 20,10  z\"/>\n</g>\n"},
        // The picture is not PNG or JPEG yet (never loaded): the renderer
        // draws it, so the matrix keeps the translation only.
        {"image", CQELGeometry::kKindImage,
         "<g id=\"Oitem\" style=\"fill:none;fill-rule:evenodd;\" "
         "transform=\"matrix(1.00,0.00,0.00,1.00,100.00,50.00)\">\n"
         "<image id=\"Gshape\" xlink:href=\"itemshapepg0p0.png\" x=\"-40px\" y=\"-5px\" "
         "width=\"80px\" height=\"10px\">\n<title></title>\n</image>\n</g>\n"},
        {"rectangle", CQELGeometry::kKindRect,
         kPlainGroup + "<rect id=\"Gshape\" x=\"-20\" y=\"-10\" width=\"40\" height=\"20\" "
                       "style=\"stroke:rgb( 17, 34, 51);stroke-width:0\" />\n</g>\n"},
        {"ellipse", CQELGeometry::kKindEllipse,
         kPlainGroup + "<ellipse id=\"Gshape\" cx=\"0\" cy=\"0\" rx=\"20.00\" ry=\"10.00\"  "
                       "style=\"stroke:rgb( 17, 34, 51);stroke-width:0\" />\n</g>\n"},
        {"polygon", CQELGeometry::kKindPolygon,
         kPlainGroup + "<polyline id=\"Gshape\" style=\"fill:none;stroke:rgb( 17, 34, 51);"
                       "stroke-width:0;\" points=\"\n -20,10 0,-10 20,10\"/>\n</g>\n"},
        {"media", CQELGeometry::kKindMedia, kPlainGroup + "</g>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the model over for this case. SetUp has to follow, because the reset model needs
        // its element 0 of each kind and the SVG page type again before an object is made.
        CQELMain::ResetModelForTests();
        SetUp();
        CQELObject* object = MakeObject("item", MakePublishShape(c.kind));
        EXPECT_TEXT_EQ(Svg(object), c.svg);
    }
}

TEST_F(ObjectSvgTest, ShadingAndRendererChooseTheOpeningTag) {
    struct Case {
        const char* name;
        int32_t kind;
        int32_t fill; // -1: no shading
        bool rendered;
        std::string opening;
    };
    // With a rotation of 30 degrees the scale mixes into all four terms: 2 * cos = 1.73, 2 * sin =
    // 1.00, -0.5 * sin = -0.25 and 0.5 * cos = 0.43. The flat fill leaves the style empty and
    // relies on the class; gradient and tiled picture name the fill by url(#Sfill). For the
    // rendered image rotation and scale are both gone from the matrix.
    const Case cases[] = {
        {"no shading", CQELGeometry::kKindRect, -1, false,
         "<g id=\"Oitem\" style=\"fill:none;fill-rule:evenodd;\" "
         "transform=\"matrix(1.73,1.00,-0.25,0.43,100.00,50.00)\">\n"},
        {"flat fill", CQELGeometry::kKindRect, CQELAttribute::kFillFlat, false,
         "<g id=\"Oitem\" class=\"Sfill\" style=\"\" "
         "transform=\"matrix(1.73,1.00,-0.25,0.43,100.00,50.00)\">\n"},
        {"transparency filter", CQELGeometry::kKindEllipse, CQELAttribute::kFillTransparency, false,
         "<g id=\"Oitem\" class=\"Sfill\" style=\"\" filter=\"url(#Ffill)\" "
         "transform=\"matrix(1.73,1.00,-0.25,0.43,100.00,50.00)\">\n"},
        {"gradient", CQELGeometry::kKindPolygon, CQELAttribute::kFillLinear, false,
         "<g id=\"Oitem\" class=\"Sfill\" style=\"fill:url(#Sfill);fill-rule:evenodd;\" "
         "transform=\"matrix(1.73,1.00,-0.25,0.43,100.00,50.00)\">\n"},
        {"tiled picture", CQELGeometry::kKindPath, CQELAttribute::kFillImageTiled, false,
         "<g id=\"Oitem\" class=\"Sfill\" style=\"fill:url(#Sfill);fill-rule:evenodd;\" "
         "transform=\"matrix(1.73,1.00,-0.25,0.43,100.00,50.00)\">\n"},
        {"image drawn by the renderer: translation only, pattern fill", CQELGeometry::kKindImage,
         CQELAttribute::kFillFlat, true,
         "<g id=\"Oitem\" class=\"Sfill\" style=\"fill:url(#Sfill);fill-rule:evenodd;\" "
         "transform=\"matrix(1.00,0.00,0.00,1.00,100.00,50.00)\">\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQELMain::ResetModelForTests();
        SetUp();
        CQELObject* object = MakeObject("item", MakePublishShape(c.kind));
        object->SetRotation(M_PI / 6);
        // With -1 the object gets no attribute, which is the case where the tag has no class and
        // says fill:none itself. Otherwise the attribute's name gives the class, "fill" becoming
        // "Sfill".
        if (c.fill >= 0) {
            auto* shading = new CQELAttribute;
            shading->SetName("fill");
            shading->SetKind(c.fill);
            object->SetAttribute(shading);
        }
        object->SetReRender(c.rendered ? 1 : 0);
        const std::string text = Svg(object);
        // Keeps the first line with its newline, since the geometry's markup is covered by the
        // test above. If there were no newline, npos + 1 wraps to 0, the text is empty and the
        // comparison fails.
        EXPECT_TEXT_EQ(text.substr(0, text.find('\n') + 1), c.opening);
    }
}

// A damaged file's object may reach past the coordinate range: its size
// stops at the range's edge and the group is still written.
TEST_F(ObjectSvgTest, ObjectReachingPastTheCoordinateRangeIsStillWritten) {
    auto* geometry = MakePublishShape(CQELGeometry::kKindEllipse);
    // Each edge still fits a 32-bit integer, whose limit is 2147483647, but the width of
    // 4000000000 does not. The scale of 4 then takes the edges themselves to 8000000000.
    geometry->SetBoundRect(RECT{-2000000000, -2000000000, 2000000000, 2000000000});
    CQELObject* object = MakeObject("huge", geometry);
    object->SetScale(4, 4);
    object->SetPlacementFlags(CQELObject::kPlaceWidthPercent | CQELObject::kPlaceHeightPercent);
    const std::string svg = Svg(object);
    // Looks for the opening tag alone, so the clamped numbers are not fixed here. Svg has already
    // checked that the write succeeded and that the markup is well formed.
    EXPECT_NE(svg.find("<g id=\"Ohuge\""), std::string::npos) << svg;
}

TEST_F(ObjectSvgTest, OverflowClipAndDocumentFlow) {
    struct Case {
        const char* name;
        DWORD cssLayout;
        DWORD placement;
        std::string svg;
    };
    // The clip rectangle is the unscaled box, 40 x 20, although the object is scaled. The clip
    // path is applied on the group, and SVG reads its coordinates in the system of the element
    // that refers to it, so the group's matrix scales the clip too.
    const std::string clip =
        "<clipPath id=\"CTshape\"><rect x=\"-20\" y=\"-10\" width=\"40\" height=\"20\"/>"
        "</clipPath>\n"
        "<g id=\"Oitem\" style=\"fill:none;fill-rule:evenodd;clip-path:url(#CTshape);\" "
        "transform=\"matrix(2.00,0.00,0.00,0.50,100.00,50.00)\" onclick=\"go()\">\n";
    const std::string ellipse =
        "<ellipse id=\"Gshape\" cx=\"0\" cy=\"0\" rx=\"20.00\" "
        "ry=\"10.00\"  style=\"stroke:rgb( 17, 34, 51);stroke-width:0\" />\n";
    // Hidden and scrolled overflow give the same clip, and auto gives none. The last case sets
    // hidden as well, to show that an object in the flow loses its group and with it the matrix,
    // the code text and the clip.
    const Case cases[] = {
        {"overflow hidden", CQELObject::kCssOverflowHidden, 0, clip + ellipse + "</g>\n"},
        {"overflow scrolled", CQELObject::kCssOverflowScroll, 0, clip + ellipse + "</g>\n"},
        {"overflow auto", CQELObject::kCssOverflowAuto, 0,
         "<g id=\"Oitem\" style=\"fill:none;fill-rule:evenodd;\" "
         "transform=\"matrix(2.00,0.00,0.00,0.50,100.00,50.00)\" onclick=\"go()\">\n" +
             ellipse + "</g>\n"},
        {"in the flow: no group, no clip", CQELObject::kCssOverflowHidden, CQELObject::kPlaceInFlow,
         ellipse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQELMain::ResetModelForTests();
        SetUp();
        CQELObject* object = MakeObject("item", MakePublishShape(CQELGeometry::kKindEllipse));
        object->SetCssLayoutFlags(c.cssLayout);
        object->SetPlacementFlags(c.placement);
        // The code text goes into the opening tag as it stands.
        object->SetCode(" onclick=\"go()\"");
        EXPECT_TEXT_EQ(Svg(object), c.svg);
    }
}

TEST_F(ObjectSvgTest, ImageFillClipsThePictureToTheShape) {
    struct Case {
        const char* name;
        DWORD runFlags;
        std::string address; // the picture's address, escaped for the attribute
        size_t sinkCalls;
    };
    // The picture's name holds an ampersand and two quotes. The first two cases keep them and
    // escape them as &amp; and &quot;. The gathered copy has underscores for the quotes, while the
    // ampersand stays in the name and is still escaped.
    const Case cases[] = {
        {"absolute path", 0, m_folder.Path() + "art/a&amp;b &quot;1&quot;.png", 0},
        {"relative to the publish folder", kOutputRelativeAddresses,
         "art/a&amp;b &quot;1&quot;.png", 0},
        {"copied with the site under a safe name, handed to the sink once", kOutputGatherFiles,
         "images/a&amp;b _1_.png", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQELMain::ResetModelForTests();
        SetUp();
        // Set for each case after SetUp has installed the publisher. The subfolder "images" shows
        // up in the address of the gathered case alone.
        m_publisher.running = true;
        m_publisher.profileSubFolder = "images";
        auto* shading = new CQELAttribute;
        shading->SetName("photo");
        const std::string picture = m_folder.Path() + "art/a&b \"1\".png";
        shading->SetImageFill6(new CImage(picture.c_str(), -1, TRUE, FALSE));
        std::string first;
        // Two objects share one shading, so the same picture is written twice. A sink count of 1
        // for both shows that the second object does not hand the file over again.
        for (const char* name : {"one", "two"}) {
            CQELObject* object = MakeObject(name, MakePublishShape(CQELGeometry::kKindRect));
            object->SetAttribute(shading);
            const std::string text = Svg(object, c.runFlags);
            // The full comparison is made for object "one". The text of "two" still goes through
            // the checks in Svg, and its writing counts towards the sink calls.
            if (first.empty())
                first = text;
        }
        EXPECT_TEXT_EQ(
            first, "<g id=\"Oone\" class=\"Sphoto\" style=\"fill:url(#Sphoto);fill-rule:evenodd;\" "
                   "transform=\"matrix(2.00,0.00,0.00,0.50,100.00,50.00)\">\n"
                   "<clipPath id=\"Cshape\" x=\"-20\" y=\"-10\" width=\"40\" height=\"20\">\n"
                   "<rect id=\"Gshape\" x=\"-20\" y=\"-10\" width=\"40\" height=\"20\" "
                   "style=\"stroke:rgb( 17, 34, 51);stroke-width:0\" />\n"
                   "</clipPath>\n"
                   "<image style=\"clip-path:url(#Cshape)\" xlink:href=\"" +
                       c.address +
                       "\" x=\"-20\" y=\"-10\" width=\"40\" height=\"20\"></image></g>\n");
        // Checked after both objects are written, since the count is about the pair. The one case
        // that expects a call stands last in the table.
        EXPECT_EQ(m_publisher.calls.size(), c.sinkCalls);
    }
}

TEST_F(ObjectSvgTest, LinkAnchorSurroundsTheGeometryAndTheImageFill) {
    struct Case {
        const char* name;
        bool imageFill;
        std::string svg;
    };
    const std::string anchor = "<a xlink:href=\"http://example.com/a?x=1&amp;y=2\">";
    const std::string rect = "<rect id=\"Gshape\" x=\"-20\" y=\"-10\" width=\"40\" "
                             "height=\"20\" style=\"stroke:rgb( 17, 34, 51);stroke-width:0\" />\n";
    // The anchor opens inside the group, so the matrix applies to what it holds. With an image
    // fill it must enclose the clip path and the image, because the visible picture is the image
    // element and would otherwise not be part of the link.
    const Case cases[] = {
        {"plain shape", false, kPlainGroup + anchor + rect + "</a>\n</g>\n"},
        {"image fill: the anchor closes after the image element", true,
         "<g id=\"Oitem\" class=\"Sphoto\" style=\"fill:url(#Sphoto);fill-rule:evenodd;\" "
         "transform=\"matrix(2.00,0.00,0.00,0.50,100.00,50.00)\">\n" +
             anchor + "<clipPath id=\"Cshape\" x=\"-20\" y=\"-10\" width=\"40\" height=\"20\">\n" +
             rect +
             "</clipPath>\n<image style=\"clip-path:url(#Cshape)\" "
             "xlink:href=\"C:/pics/photo.png\" x=\"-20\" y=\"-10\" width=\"40\" "
             "height=\"20\"></image></a>\n</g>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQELMain::ResetModelForTests();
        SetUp();
        CQELObject* object = MakeObject("item", MakePublishShape(CQELGeometry::kKindRect));
        object->SetLink("example.com/a?x=1&y=2");
        object->SetLinkKind(2);
        // The address and the kind are set separately from this flag, which is what switches the
        // link on for the object.
        object->SetLinkFlags(CQELObject::kLinkOn);
        if (c.imageFill) {
            auto* shading = new CQELAttribute;
            shading->SetName("photo");
            // The path is given with backslashes and expected with forward slashes,
            // C:/pics/photo.png, as an address in the page needs them.
            shading->SetImageFill6(new CImage("C:\\pics\\photo.png", -1, TRUE, FALSE));
            object->SetAttribute(shading);
        }
        EXPECT_TEXT_EQ(Svg(object), c.svg);
    }
}

TEST_F(ObjectSvgTest, SoundIsWrittenEvenWithoutTheObjectsOwnElement) {
    struct Case {
        const char* name;
        bool geometry;
        DWORD outputFlags;
        std::string svg;
    };
    const std::string audio = "<a:audio id=\"Ssnd1\" xlink:href=\"file://C:/sounds/ding.wav\" "
                              "volume=\"10\" begin=\"indefinite\" end=\"indefinite\"  "
                              "repeatDur=\"false\"></a:audio>\n";
    // The audio element follows the group's closing tag and is not inside it. An object with no
    // geometry, or one whose output flags exclude SVG pages, therefore loses its group and shape
    // but still writes the same audio text.
    const Case cases[] = {
        {"no geometry", false, 0, audio},
        {"excluded from SVG pages", true, kPageKindSvgMask, audio},
        {"written", true, 0,
         kPlainGroup +
             "<rect id=\"Gshape\" x=\"-20\" y=\"-10\" width=\"40\" height=\"20\" "
             "style=\"stroke:rgb( 17, 34, 51);stroke-width:0\" />\n</g>\n" +
             audio},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQELMain::ResetModelForTests();
        SetUp();
        // SetUp has already made sound 0, so this one is the next, in line with the id "Ssnd1" in
        // the expected text.
        auto* sound = new CQELSound;
        sound->SetPath("C:\\sounds\\ding.wav");
        CQELObject* object =
            MakeObject("item", c.geometry ? MakePublishShape(CQELGeometry::kKindRect) : nullptr);
        object->SetOutputFlags(c.outputFlags);
        object->SetSound(sound);
        EXPECT_TEXT_EQ(Svg(object), c.svg);
    }
}

TEST_F(ObjectSvgTest, GroupMembersAreWrittenAsObjects) {
    CQELGeometry* geometry = nullptr;
    // This constructor takes the address of the pointer and fills it with the geometry it makes,
    // here a group. The cast below depends on that, and so do the members, which are added to the
    // geometry and not to the owner.
    auto* owner = new CQELObject(&geometry, nullptr);
    owner->SetName("grp");
    geometry->SetName("cluster");
    auto* group = dynamic_cast<CQELGroup*>(geometry);
    group->AddMember(MakeObject("m1", MakePublishShape(CQELGeometry::kKindRect)));
    CQELObject* second = MakeObject("m2", MakePublishShape(CQELGeometry::kKindEllipse));
    // MakePublishShape names its shapes "shape", as the first member's id "Gshape" shows. A
    // different name here shows that the id comes from each member's own geometry.
    second->GetGeometry()->SetName("oval");
    group->AddMember(second);
    // The owner stands at the origin; each member carries its own matrix.
    EXPECT_TEXT_EQ(Svg(owner), "<g id=\"Ogrp\" style=\"fill:none;fill-rule:evenodd;\" "
                               "transform=\"matrix(1.00,0.00,0.00,1.00,0.00,0.00)\">\n"
                               "<g id=\"Gcluster\">\n"
                               "<g id=\"Om1\" style=\"fill:none;fill-rule:evenodd;\" "
                               "transform=\"matrix(2.00,0.00,0.00,0.50,100.00,50.00)\">\n"
                               "<rect id=\"Gshape\" x=\"-20\" y=\"-10\" width=\"40\" height=\"20\" "
                               "style=\"stroke:rgb( 17, 34, 51);stroke-width:0\" />\n"
                               "</g>\n"
                               "<g id=\"Om2\" style=\"fill:none;fill-rule:evenodd;\" "
                               "transform=\"matrix(2.00,0.00,0.00,0.50,100.00,50.00)\">\n"
                               "<ellipse id=\"Goval\" cx=\"0\" cy=\"0\" rx=\"20.00\" ry=\"10.00\"  "
                               "style=\"stroke:rgb( 17, 34, 51);stroke-width:0\" />\n"
                               "</g>\n"
                               "</g>\n"
                               "</g>\n");
}

TEST_F(ObjectSvgTest, AFullDiskIsReported) {
    CQELObject* object = MakeObject("item", MakePublishShape(CQELGeometry::kKindRect));
    OutputCapture output(20);
    // Builds the context directly and does not use Svg, because that helper expects a return of 1
    // and complete markup, and neither holds when the output cannot take the text.
    CPublishContext context(output.Release(), m_folder.Path().c_str(), "", "", kPageKindSvgScripted,
                            kNoExport, 0);
    // The failed write has to come back as 0 from WriteSVG itself, since that is how a caller
    // learns that the page is incomplete.
    EXPECT_EQ(object->WriteSVG(&context, 0), 0);
}

TEST_F(ObjectSvgTest, NumbersUseAPeriodUnderACommaLocale) {
    CQELObject* object = MakeObject("item", MakePublishShape(CQELGeometry::kKindEllipse));
    // Both factors have decimals other than zero, so a comma in their place would give
    // matrix(2,50,...), where SVG would read the comma as a separator between two numbers.
    object->SetScale(2.5, 0.25);
    // Replaces just the number formatting, which holds the decimal sign; the other categories come
    // from the default C locale. The result is null when the system does not have this locale.
    locale_t german = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", locale_t(nullptr));
    if (!german)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/deps.sh generates it)";
    // Changes the locale of this thread alone and returns the one in use before, which is needed
    // to put it back.
    locale_t previous = uselocale(german);
    const std::string text = Svg(object);
    // The old locale comes back first, since a locale must not be freed while a thread uses it.
    // Doing both before the check also means that a failing comparison leaves no comma locale
    // behind.
    uselocale(previous);
    freelocale(german);
    EXPECT_NE(text.find("matrix(2.50,0.00,0.00,0.25,100.00,50.00)"), std::string::npos) << text;
}

} // namespace
