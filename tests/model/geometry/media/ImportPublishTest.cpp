// Embedded media in published pages: each media type's HTML and SVG
// element, the style rule, and the address the element points to.
#include "model/geometry/media/Import.h"
#include "model/output/GeometryHTMLArgs.h"
#include "model/output/PublishContext.h"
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
#include <string>
#include <utility>
#include <vector>

namespace {

// This bit belongs in the option word; the two below belong in the run flags. Write takes both as
// plain DWORDs, so the compiler does not notice if they are swapped.
constexpr DWORD kStylePass = 0x40000;
constexpr DWORD kGather = 0x1000;
// Makes a path inside the publish folder relative to that folder.
constexpr DWORD kRelative = 0x800;

// Holds one media geometry that the tests reconfigure between writes, and a publisher that records
// copy requests in place of carrying them out.
class ImportPublishTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // Installed before anything is written, so that each copy request lands in the recorded
        // calls.
        m_publisher.Install();
        new CQELGeometry; // element 0
        m_media = new CQELImport;
        // The name supplies the element id: Clip becomes IClip in the markup and in the style
        // rule.
        m_media->SetName("Clip");
    }

    enum class Writer { Html, Svg };

    // Writes the element once as HTML or SVG and returns the text. Each call builds a new capture,
    // context and argument set, so what carries over from call to call is the state of m_media and
    // of the publisher.
    std::string Write(Writer writer, DWORD optionWord, DWORD runFlags,
                      const char* folder = "/site/", int width = 320, int height = 240,
                      const char* widthUnit = "px", const char* heightUnit = "px") {
        OutputCapture stream;
        CPublishContext context(stream.Release(), folder, "", "", optionWord, runFlags, 0);
        // The rectangle is 10 by 10 while width and height are 320 by 240, so the numbers in the
        // output tell which of them the writer used.
        CGeometryHTMLArgs args(nullptr, RECT{0, 0, 10, 10}, width, height, widthUnit, heightUnit, 0,
                               "", nullptr);
        // Both writers must return 1, also for media types that have no element and write nothing.
        const int result = writer == Writer::Html ? m_media->WriteHTML(&context, args)
                                                  : m_media->WriteSVG(&context, args);
        EXPECT_EQ(result, 1);
        // The page is written through a buffered stream, so it must be flushed before the text is
        // read, or the end could be missing.
        std::fflush(context.GetPageFile());
        return stream.Text();
    }

    // Its calls add up over a test; a test that counts copies per case has to clear them itself.
    FakePublisher m_publisher;
    CQELImport* m_media = nullptr;
};

} // namespace

// Compares the complete markup of each media type, spaces and line breaks included, so a change in
// the writer's layout shows up here even if the page would look the same.
TEST_F(ImportPublishTest, EachMediaTypeWritesItsHtmlAndSvgElement) {
    struct Case {
        int32_t type;
        const char* path;
        const char* html;
        const char* svg;
    };
    // Types 0 and 12 write nothing, and an SVG element exists for 5, 6 and 9 alone. Type 1 puts
    // the address in parentheses and adds a size of 100 by 100, not the 320 by 240 passed in; type
    // 4 does neither. Type 11 appears twice because the type attribute depends on the file
    // extension: pdf gives application/pdf, xyz leaves the attribute out.
    const Case cases[] = {
        {0, "http://example.com/m/a.pdf", "", ""},
        {1, "http://example.com/m/A.class",
         "<applet id=\"IClip\" code=\"(http://example.com/m/A.class)\" width=\"100\" "
         "height=\"100\" bgcolor=\"#fff\" wmode=\"a&lt;b\" title=\"t\"></applet>\n",
         ""},
        {2, "http://example.com/",
         "<iframe id=\"IClip\" name=\"Clip\" src=\"http://example.com/\" bgcolor=\"#fff\" "
         "wmode=\"a&lt;b\" frameborder=\"0\" scrolling=\"yes\" title=\"t\">\n</iframe>\n",
         ""},
        {3, "http://example.com/d.svg",
         "<embed id=\"IClip\" src=\"http://example.com/d.svg\" bgcolor=\"#fff\" wmode=\"a&lt;b\"  "
         "type=\"image/svg+xml\" pluginspage=\"https://www.w3.org/Graphics/SVG/\" "
         "title=\"t\"></embed>\n",
         ""},
        {4, "http://example.com/A.class",
         "<applet id=\"IClip\" code=\"http://example.com/A.class\" bgcolor=\"#fff\" "
         "wmode=\"a&lt;b\" title=\"t\"></applet>\n",
         ""},
        {5, "http://example.com/m.dcr",
         "<object id=\"IClip\" \n\tclassid=\"clsid:D27C\"\n\tcodebase=\"http://example.com/"
         "cab#v=1&amp;x=2\">\n\t<param name=\"movie\" value=\"http://example.com/m.dcr\"/>\n\t"
         "<param name=\"quality\" value=\"best\"/>\n\t<param name=\"play\" value=\"true\"/>\n\t"
         "<param name=\"loop\" value=\"true\"/>\n\t<param name=\"menu\" value=\"false\"/>\n\t"
         "<param name=\"bgcolor\" value=\"#fff\"/>\n\t<param name=\"wmode\" value=\"a&lt;b\"/>\n"
         "\t<embed id=\"IClip\" src=\"http://example.com/m.dcr\" "
         "type=\"application/x-shockwave-flash\"\n pluginspage=\"https://get.adobe.com/"
         "flashplayer/\"\n\tquality=\"best\" play=\"true\" loop=\"true\" menu=\"false\"  "
         "bgcolor=\"#fff\" wmode=\"a&lt;b\">\n</embed></object>",
         "<foreignObject id=\"IClip\" classid=\"clsid:D27C\"   codebase=\"http://example.com/"
         "cab#v=1&amp;x=2\" width=\"320\" height=\"240\">\n   <param name=\"movie\" "
         "value=\"http://example.com/m.dcr\"/>\n   <param name=\"quality\" value=\"best\"/>\n   "
         "<param name=\"play\" value=\"true\"/>\n   <embed id=\"IClip\" "
         "src=\"http://example.com/m.dcr\" type=\"application/x-shockwave-flash\"\n   "
         "pluginspage=\"https://get.adobe.com/shockwave/\"\n   quality=\"best\" play=\"true\" "
         "width=\"320\" height=\"240\"></embed></foreignObject>"},
        {6, "http://example.com/m.swf",
         "<object id=\"IClip\" \n\tclassid=\"clsid:D27C\"\n\tcodebase=\"http://example.com/"
         "cab#v=1&amp;x=2\">\n\t<param name=\"movie\" value=\"http://example.com/m.swf\"/>\n\t"
         "<param name=\"quality\" value=\"best\"/>\n\t<param name=\"play\" value=\"true\"/>\n\t"
         "<param name=\"loop\" value=\"true\"/>\n\t<param name=\"menu\" value=\"false\"/>\n\t"
         "<param name=\"bgcolor\" value=\"#fff\"/>\n\t<param name=\"wmode\" value=\"a&lt;b\"/>\n"
         "\t<embed id=\"IClip\" src=\"http://example.com/m.swf\" "
         "type=\"application/x-shockwave-flash\"\n pluginspage=\"https://get.adobe.com/"
         "flashplayer/\"\n\tquality=\"best\" play=\"true\" loop=\"true\" menu=\"false\"  "
         "bgcolor=\"#fff\" wmode=\"a&lt;b\">\n</embed></object>",
         "<foreignObject id=\"IClip\" classid=\"clsid:D27C\"   codebase=\"http://example.com/"
         "cab#v=1&amp;x=2\" width=\"320\" height=\"240\">\n   <param name=\"movie\" "
         "value=\"http://example.com/m.swf\"/>\n   <param name=\"quality\" value=\"best\"/>\n   "
         "<param name=\"play\" value=\"true\"/>\n   <embed id=\"IClip\" "
         "src=\"http://example.com/m.swf\" type=\"application/x-shockwave-flash\"\n   "
         "pluginspage=\"https://get.adobe.com/shockwave/\"\n   quality=\"best\" play=\"true\" "
         "width=\"320\" height=\"240\"></embed></foreignObject>"},
        {7, "http://example.com/a.mov",
         "<embed id=\"IClip\" src=\"http://example.com/a.mov\" bgcolor=\"#fff\" wmode=\"a&lt;b\"  "
         "type=\"video/quicktime\" autostart=\"true\" autoplay=\"true\" loop=\"true\" "
         "controller=\"false\" pluginspage=\"https://support.apple.com/downloads/quicktime\" "
         "title=\"t\"></embed>\n",
         ""},
        {8, "http://example.com/a.ra",
         "<embed id=\"IClip\" src=\"http://example.com/a.ra\" bgcolor=\"#fff\" wmode=\"a&lt;b\" "
         "type=\"audio/x-pn-realaudio-plugin\" autostart=\"true\" controls=\"false\" "
         "title=\"t\"></embed>\n",
         ""},
        {9, "http://example.com/a.mpg",
         "<embed id=\"IClip\" src=\"http://example.com/a.mpg\" bgcolor=\"#fff\" wmode=\"a&lt;b\"  "
         "type=\"video/mpeg\" autostart=\"true\" loop=\"true\" controls=\"false\" "
         "title=\"t\"></embed>\n",
         "<video id=\"IClip\" xlink:href=\"http://example.com/a.mpg\" width=\"320\" height=\"240\" "
         "type=\"video/mpeg\" volume = \".8\" repeatCount = \"indefinite\"  bgcolor=\"#fff\" "
         "wmode=\"a&lt;b\" />\n"},
        {10, "http://example.com/a.mid",
         "<embed id=\"IClip\" src=\"http://example.com/a.mid\" bgcolor=\"#fff\" wmode=\"a&lt;b\"  "
         "type=\"audio/midi\" autostart=\"true\" loop=\"true\" controls=\"false\" "
         "title=\"t\"></embed>\n",
         ""},
        {11, "http://example.com/a.pdf",
         "<embed id=\"IClip\" src=\"http://example.com/a.pdf\" bgcolor=\"#fff\" wmode=\"a&lt;b\"  "
         "type=\"application/pdf\" autostart=\"true\" loop=\"true\" controls=\"false\" "
         "title=\"t\"></embed>\n",
         ""},
        {11, "http://example.com/a.xyz",
         "<embed id=\"IClip\" src=\"http://example.com/a.xyz\" bgcolor=\"#fff\" wmode=\"a&lt;b\"   "
         "autostart=\"true\" loop=\"true\" controls=\"false\" title=\"t\"></embed>\n",
         ""},
        {12, "http://example.com/a.mov", "", ""},
    };
    // The control flag stays off, which is why controller, controls, menu and frameborder are
    // expected as false or 0.
    m_media->SetPlayFlags(CQELImport::kPlayAutoStart | CQELImport::kPlayLoop);
    m_media->SetParam(1, "bgcolor", "#fff");
    // A parameter with an empty value must not appear in any of the expected texts.
    m_media->SetParam(2, "unused", "");
    // The less-than sign has to come out as &lt; both in attributes and in param elements; the
    // ampersand in the codebase below likewise becomes &amp;.
    m_media->SetParam(3, "wmode", "a<b");
    m_media->SetClassId("clsid:D27C");
    m_media->SetCodebase("http://example.com/cab#v=1&x=2");
    // This text goes into the HTML of the applet, iframe and embed types as it stands. The object
    // markup of types 5 and 6 and the SVG elements do not carry it.
    m_media->SetExtraImageAttributes(" title=\"t\"");
    // Only type and path change from case to case; the flags, parameters, class id and codebase
    // set above apply to all.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        m_media->SetMediaType(c.type);
        m_media->SetPath(c.path);
        EXPECT_TEXT_EQ(Write(Writer::Html, 0, kGather), c.html);
        const std::string svg = Write(Writer::Svg, 0, kGather);
        EXPECT_TEXT_EQ(svg, c.svg);
        // An empty result means no error was found. Types without an SVG element pass an empty
        // text here.
        EXPECT_EQ(SvgFragmentError(svg), "") << svg;
    }
    EXPECT_TRUE(m_publisher.calls.empty()) << "web addresses are not copied";
}

// A parameter takes the place of the built volume and repeatCount attributes. The first name is
// written Volume, so the match must ignore case, while the output keeps the parameter's spelling.
TEST_F(ImportPublishTest, VideoLeavesOutTheAttributesThatParametersGive) {
    m_media->SetMediaType(CQELImport::kMediaVideo);
    // An extension without a known type, so no type attribute is expected.
    m_media->SetPath("http://example.com/a.unknown");
    // With the loop flag off the built repeatCount is 1, where the looping video of the previous
    // test has indefinite.
    m_media->SetPlayFlags(0);
    m_media->SetParam(1, "Volume", "0.5");
    m_media->SetParam(2, "repeatCount", "3");
    const std::string svg = Write(Writer::Svg, 0, 0);
    // The run of five spaces is part of the expectation: the separators of the attributes left out
    // are still written.
    EXPECT_TEXT_EQ(svg, "<video id=\"IClip\" xlink:href=\"http://example.com/a.unknown\" "
                        "width=\"320\" height=\"240\"     Volume=\"0.5\" repeatCount=\"3\" />\n");
    EXPECT_EQ(SvgFragmentError(svg), "");
    // Null for name and value empties the slot, and the built defaults have to return in the next
    // write.
    m_media->SetParam(1, nullptr, nullptr);
    m_media->SetParam(2, nullptr, nullptr);
    EXPECT_TEXT_EQ(Write(Writer::Svg, 0, 0),
                   "<video id=\"IClip\" xlink:href=\"http://example.com/a.unknown\" width=\"320\" "
                   "height=\"240\"  volume = \".8\" repeatCount = \"1\"  />\n");
}

// Every text of the element with 8-bit characters and a control: SVG pages
// take them as character references, HTML pages in the page's code page; the
// control is dropped from both.
TEST_F(ImportPublishTest, EightBitTextIsReferencedInSvgAndHtml) {
    // Lists parts to search for and not whole elements, since only the converted texts matter
    // here.
    struct Case {
        int32_t type;
        std::vector<std::string> svgParts;
    };
    // Byte 0xE9 becomes 233 and 0xFF becomes 255, but 0x80 becomes 8364, the euro sign: the bytes
    // are read as Windows-1252, where 0x80 to 0x9F do not match the Unicode numbers.
    const Case cases[] = {
        {CQELImport::kMediaFlash,
         {"<foreignObject id=\"IClip\" classid=\"clsid:&#233;\"",
          "codebase=\"http://example.com/&#8364;\"",
          "<param name=\"movie\" value=\"http://example.com/caf&#233;.mpg\"/>"}},
        {CQELImport::kMediaVideo,
         {"<video id=\"IClip\" xlink:href=\"http://example.com/caf&#233;.mpg\"",
          "wmode=\"&#255;\""}},
    };
    // The control 0x07 stands directly behind the accented letter, so the expected caf&#233;.mpg
    // shows that it is dropped without a gap. A hex escape takes in all hex digits that follow, so
    // the character after it must not be one; here it is a dot.
    m_media->SetPath("http://example.com/caf\xe9\x07.mpg");
    m_media->SetClassId("clsid:\xe9");
    m_media->SetCodebase("http://example.com/\x80");
    m_media->SetParam(1, "wmode", "\xff\x01");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        m_media->SetMediaType(c.type);
        const std::string svg = Write(Writer::Svg, 0, 0);
        EXPECT_EQ(SvgFragmentError(svg), "") << svg;
        for (const std::string& part : c.svgParts)
            EXPECT_NE(svg.find(part), std::string::npos) << part << "\n" << svg;
        // Searches for each raw byte of the inputs, controls included, so a text that slipped
        // through unconverted at another place in the element is found too.
        EXPECT_EQ(svg.find_first_of("\x01\x07\x80\xe9\xff"), std::string::npos) << svg;
        const std::string html = Write(Writer::Html, 0, 0);
        // The HTML is held to the same character reference for the path as the SVG.
        EXPECT_NE(html.find("\"http://example.com/caf&#233;.mpg\""), std::string::npos) << html;
        EXPECT_EQ(html.find_first_of("\x01\x07\x80\xe9\xff"), std::string::npos) << html;
    }
}

// The parameter is written where parameters go, in front of the built attributes, and the built
// one of the same name is left out.
TEST_F(ImportPublishTest, AnIFrameParameterReplacesTheBuiltFrameAttribute) {
    m_media->SetPath("http://example.com/");
    // With this flag alone the built values are frameborder 1 and scrolling no, both different
    // from the parameter's auto, so the output shows which source won.
    m_media->SetPlayFlags(CQELImport::kPlayControl);
    struct Case {
        const char* name;
        const char* html;
    };
    // The last case expects both built attributes and nothing of the parameter: its name contains
    // a quote, an equals sign and a space, and written as it stands it would start attributes of
    // its own.
    for (const Case& c : {
             Case{"scrolling", "<iframe id=\"IClip\" name=\"Clip\" src=\"http://example.com/\" "
                               "scrolling=\"auto\" frameborder=\"1\">\n</iframe>\n"},
             Case{"frameborder", "<iframe id=\"IClip\" name=\"Clip\" src=\"http://example.com/\" "
                                 "frameborder=\"auto\" scrolling=\"no\">\n</iframe>\n"},
             // HTML reads attribute names in any case as one name.
             Case{"Scrolling", "<iframe id=\"IClip\" name=\"Clip\" src=\"http://example.com/\" "
                               "Scrolling=\"auto\" frameborder=\"1\">\n</iframe>\n"},
             // A name that cannot be an attribute's stands in no attribute.
             Case{"x=\"1\" onload", "<iframe id=\"IClip\" name=\"Clip\" "
                                    "src=\"http://example.com/\" frameborder=\"1\" "
                                    "scrolling=\"no\">\n</iframe>\n"},
         }) {
        // Slot 1 is overwritten on each pass, so no parameter of an earlier case remains.
        m_media->SetParam(1, c.name, "auto");
        EXPECT_TEXT_EQ(Write(Writer::Html, 0, 0), c.html);
    }
}

// Parameters that repeat a name, or name an attribute the element builds:
// every page kind parses and holds each attribute once. A parameter takes
// the place of a built behaviour attribute, never of the element's id,
// source, size or type; of two parameters of one name the first stands.
TEST_F(ImportPublishTest, EachAttributeStandsOnceWhateverTheParametersAreNamed) {
    using Params = std::vector<std::pair<const char*, const char*>>;
    // The present and absent parts are searched in one of the two outputs, while the checks for
    // repeated attributes and well-formed markup run on both.
    struct Case {
        int32_t type;
        Params params;
        std::vector<std::string> present; // in the HTML, else the SVG when `svg` is set
        std::vector<std::string> absent;
        bool svg = false;
    };
    // For Flash, a quality parameter of low reaches both the param element and the embed, and the
    // built quality="best" goes. With wmode and WMODE the first, a, stands. For sound and video
    // the type parameter is dropped even though this path gives the element no type of its own, so
    // the name is barred by itself and not because of a clash.
    const Case cases[] = {
        {CQELImport::kMediaFlash,
         {{"quality", "low"}},
         {"\n\t play=\"true\" loop=\"true\" menu=\"false\"  quality=\"low\">",
          "<param name=\"quality\" value=\"low\"/>"},
         {"quality=\"best\" "}},
        {CQELImport::kMediaFlash,
         {{"wmode", "a"}, {"WMODE", "b"}, {"Play", "false"}},
         {"\n\tquality=\"best\" loop=\"true\" menu=\"false\"  wmode=\"a\" Play=\"false\">"},
         {"WMODE=\"b\"", " play=\"true\""}},
        {CQELImport::kMediaShockwave,
         {{"src", "javascript:alert(1)"}, {"type", "text/html"}, {"ID", "x"}},
         {"\t<embed id=\"IClip\" src=\"http://example.com/m\" "
          "type=\"application/x-shockwave-flash\"\n"},
         {"src=\"javascript", "type=\"text/html\"", "ID=\"x\""}},
        {CQELImport::kMediaIFrame,
         {{"src", "javascript:alert(1)"}, {"name", "n"}, {"scrolling", "auto"}},
         {"<iframe id=\"IClip\" name=\"Clip\" src=\"http://example.com/m\" scrolling=\"auto\" "
          "frameborder=\"0\">"},
         {"javascript", "name=\"n\""}},
        {CQELImport::kMediaPlugin,
         {{"width", "5"}, {"HEIGHT", "5"}, {"code", "x"}},
         {"width=\"100\" height=\"100\"></applet>"},
         {"=\"5\"", "=\"x\""}},
        {CQELImport::kMediaSvg,
         {{"pluginspage", "p"}, {"type", "t"}, {"align", "left"}},
         {" align=\"left\"  type=\"image/svg+xml\""},
         {"=\"p\"", "=\"t\""}},
        {CQELImport::kMediaJavaApplet,
         {{"code", "x"}, {"id", "y"}},
         {"code=\"http://example.com/m\""},
         {"=\"x\"", "=\"y\""}},
        {CQELImport::kMediaQuicktime,
         {{"loop", "false"}, {"LOOP", "true"}, {"controller", "true"}},
         {" loop=\"false\" controller=\"true\"  type=\"video/quicktime\" autostart=\"true\" "
          "autoplay=\"true\" pluginspage="},
         {"LOOP", "controller=\"false\""}},
        {CQELImport::kMediaRealAudio,
         {{"controls", "all"}, {"autostart", "false"}},
         {" controls=\"all\" autostart=\"false\" type=\"audio/x-pn-realaudio-plugin\"></embed>"},
         {"autostart=\"true\""}},
        {CQELImport::kMediaSound,
         {{"type", "audio/x"}, {"Loop", "false"}, {"controls", "true"}},
         {" Loop=\"false\" controls=\"true\"   autostart=\"true\"></embed>"},
         {"audio/x", "loop=\"true\"", "controls=\"false\""}},
        {CQELImport::kMediaVideo,
         {{"type", "video/x"}, {"volume", "1"}, {"repeatcount", "2"}},
         {"height=\"240\"     volume=\"1\" repeatcount=\"2\" />"},
         {"video/x", "\".8\"", "indefinite"},
         true},
        {CQELImport::kMediaVideo,
         {{"width", "1"}, {"ID", "y"}, {"wmode", "w"}},
         {"width=\"320\" height=\"240\"  volume = \".8\" repeatCount = \"indefinite\"  "
          "wmode=\"w\" />"},
         {"=\"1\"", "=\"y\""},
         true},
    };
    // The path has no extension, so the types that derive their type attribute from it write none.
    m_media->SetPath("http://example.com/m");
    m_media->SetPlayFlags(CQELImport::kPlayAutoStart | CQELImport::kPlayLoop);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        m_media->SetMediaType(c.type);
        // Goes through all slots and not just those of the case, since a null clears what a longer
        // earlier case left behind. Slots count from 1 and the vector from 0, hence n - 1.
        for (int n = 1; n <= CQELImport::kParamCount; ++n) {
            const bool given = n <= int(c.params.size());
            m_media->SetParam(n, given ? c.params[n - 1].first : nullptr,
                              given ? c.params[n - 1].second : nullptr);
        }
        const std::string html = Write(Writer::Html, 0, 0);
        const std::string svg = Write(Writer::Svg, 0, 0);
        // Tested apart from the XHTML check below, because HTML treats names that differ in case
        // as the same attribute, while XML sees WMODE and wmode as two.
        EXPECT_EQ(HtmlRepeatedAttributeError(html), "") << html;
        EXPECT_EQ(XhtmlFragmentError(html), "") << html;
        EXPECT_EQ(SvgFragmentError(svg), "") << svg;
        const std::string& checked = c.svg ? svg : html;
        for (const std::string& part : c.present)
            EXPECT_NE(checked.find(part), std::string::npos) << part << "\n" << checked;
        for (const std::string& part : c.absent)
            EXPECT_EQ(checked.find(part), std::string::npos) << part << "\n" << checked;
    }
}

// In the style pass the HTML writer gives a rule for the element's id in place of the element.
TEST_F(ImportPublishTest, StyleRuleGivesTheSizeAsCssLengths) {
    // Pixels are divided by ten and given in em with two decimals, so 325 becomes 32.50em; a
    // percentage stays as it is. Type 0 gets its rule too, although it has no element.
    for (int32_t type : {0, 2, 9}) {
        m_media->SetMediaType(type);
        EXPECT_TEXT_EQ(Write(Writer::Html, kStylePass, 0, "/site/", 325, 50, "px", "%"),
                       "#IClip {\n  width: 32.50em;\n  height: 50%;\n}\n");
    }
    m_media->SetMediaType(CQELImport::kMediaIFrame);
    EXPECT_EQ(Write(Writer::Svg, kStylePass, 0), "") << "no SVG element for an IFrame";
}

// Follows a path to the address in the markup and to the files handed to the publisher. What
// decides is the kind of path, the media type and the run flags together.
TEST_F(ImportPublishTest, SourceAddressByPathKindAndRunFlags) {
    // A real folder is needed because the sub-folder for a copied file is created on disk.
    TemporaryFolder folder;
    const std::string site = folder.Path();
    // The record's own sub-folder counts during a publish run.
    m_publisher.running = true;
    new CQELScene; // the scratch page
    auto* home = new CQELScene;
    home->SetName("Home", -1);
    // The expected names are asked from the scene class, so the test does not fix how page files
    // are named, just that the address agrees with it.
    const std::string homeHtml = CQELScene::GetHTMLFileName(home);
    const std::string homeSvg = CQELScene::GetSVGFileName(home);
    struct Case {
        int32_t type;
        std::string path;
        DWORD runFlags;
        const char* classId;
        std::string address;
        int copied;                // files handed to the sink
        const char* copySubFolder; // null: none named
    };
    // Web addresses keep their spelling and a ForceURL: prefix is cut off. A page link gives the
    // HTML page for type 2 and the SVG page for type 3; a link to a page that does not exist is
    // treated as a file, and its colon becomes an underscore. For type 7 the class id names the
    // sub-folder: in ../../etc the slashes and the first dot become underscores, which leaves the
    // single folder name _._.._etc. For type 6 it is a real class id, so no sub-folder is named.
    const Case cases[] = {
        {4, "HTTPS://Example.com/x.class", kGather, nullptr, "HTTPS://Example.com/x.class", 0,
         nullptr},
        {4, "ForceURL:mailbox/x.htm", kGather, nullptr, "mailbox/x.htm", 0, nullptr},
        {4, "C:\\applets\\x.class", 0, nullptr, "file://C:/applets/x.class", 0, nullptr},
        {4, "", kGather, nullptr, "", 0, nullptr},
        {4, site + "applets/x.class", kRelative, nullptr, "applets\\x.class", 0, nullptr},
        {2, "page://0001:Home", kGather, nullptr, homeHtml, 0, nullptr},
        {3, "page://0001:Home", 0, nullptr, homeSvg, 0, nullptr},
        {2, "page://0007:Gone", kGather, nullptr, "0007_Gone", 1, nullptr},
        {2, "local.htm", kGather, nullptr, "local.htm", 0, nullptr},
        {2, "local.htm", 0, nullptr, "local.htm", 0, nullptr},
        {2, "C:\\pages\\other.htm", 0, nullptr, "file://C:/pages/other.htm", 0, nullptr},
        {7, "C:\\clips\\a.mov", kGather, "movies", "movies/a.mov", 1, "movies"},
        {7, "C:\\clips\\a.mov", kGather, "../../etc", "_._.._etc/a.mov", 1, "_._.._etc"},
        {7, "C:\\clips\\a.mov", kGather, "..", "__/a.mov", 1, "__"},
        {6, "C:\\clips\\a.swf", kGather, "clsid:D27C", "a.swf", 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Without this the number of copies would include those of earlier cases.
        m_publisher.calls.clear();
        m_media->SetMediaType(c.type);
        m_media->SetPath(c.path.c_str());
        m_media->SetClassId(c.classId);
        m_media->SetPlayFlags(0);
        const std::string html = Write(Writer::Html, 0, c.runFlags, site.c_str());
        // With the play flags at 0 each switch in the expected markup reads false, 0 or no, so the
        // address is what varies within a type.
        const std::string expected =
            c.type == 4 ? "<applet id=\"IClip\" code=\"" + c.address + "\"></applet>\n"
            : c.type == 7
                ? "<embed id=\"IClip\" src=\"" + c.address +
                      "\"  type=\"video/quicktime\" autostart=\"false\" autoplay=\"false\" "
                      "loop=\"false\" controller=\"false\" "
                      "pluginspage=\"https://support.apple.com/downloads/quicktime\"></embed>\n"
            : c.type == 3 ? "<embed id=\"IClip\" src=\"" + c.address +
                                "\"  type=\"image/svg+xml\" "
                                "pluginspage=\"https://www.w3.org/Graphics/SVG/\"></embed>\n"
            : c.type == 6 ? ""
                          : "<iframe id=\"IClip\" name=\"Clip\" src=\"" + c.address +
                                "\" frameborder=\"0\" scrolling=\"no\">\n</iframe>\n";
        // The object markup for type 6 is long and compared in full elsewhere, so here the source
        // attribute is enough.
        if (c.type == 6)
            EXPECT_NE(html.find("src=\"" + c.address + "\""), std::string::npos) << html;
        else
            EXPECT_TEXT_EQ(html, expected);
        // An ASSERT, because the checks below index the first call and need it to exist.
        ASSERT_EQ(int(m_publisher.calls.size()), c.copied);
        if (c.copied) {
            EXPECT_EQ(m_publisher.calls[0].path, c.path);
            EXPECT_EQ(m_publisher.calls[0].kind, 0x20000u);
            // The publisher is told the media type as the sub-kind of the file.
            EXPECT_EQ(m_publisher.calls[0].subKind, DWORD(c.type));
            EXPECT_EQ(m_publisher.calls[0].hasSubFolder, c.copySubFolder != nullptr);
        }
    }
    // Sub-folders named by the project file stay inside the publish folder.
    EXPECT_TRUE(std::filesystem::is_directory(site + "_._.._etc"));
    // The path of the temporary folder ends in a separator, so this names a neighbour of that
    // folder, where a sub-folder taken literally could have ended up.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "../etc"));
}

// A frame opens its address as a page of the site: addresses with a scheme
// of their own (javascript:, data:, ...) leave it without one, however they
// are typed; web and relative addresses are kept.
TEST_F(ImportPublishTest, FramesOpenOnlyWebAndRelativeAddresses) {
    // An expected source of "" means that the element is still written, but with an empty address.
    struct Case {
        const char* path;
        const char* src;
    };
    // The ForceURL: cases show that the scheme is judged after the prefix is cut off, since the
    // rest would otherwise go out as typed. A leading space, mixed case or a tab inside the word
    // must not hide the scheme, as browsers ignore all three. The kept addresses come out
    // unchanged apart from the escaped ampersand.
    const Case cases[] = {
        {"javascript:alert(1)", ""},
        {"ForceURL:javascript:alert(1)", ""},
        {"ForceURL: JavaScript:alert(1)", ""},
        {"ForceURL:java\tscript:alert(1)", ""},
        {"vbscript:msgbox", ""},
        {"ForceURL:data:text/html,<script>alert(1)</script>", ""},
        {"http://example.com/a.htm", "http://example.com/a.htm"},
        {"HTTPS://example.com/a.htm?x=1&y=2", "HTTPS://example.com/a.htm?x=1&amp;y=2"},
        {"ForceURL:https://example.com/", "https://example.com/"},
        {"ForceURL:pages/a.htm", "pages/a.htm"},
        {"local.htm", "local.htm"},
    };
    // The SVG type is written as an embed and not as a frame, yet it has to follow the same rule.
    for (const int32_t type : {CQELImport::kMediaIFrame, CQELImport::kMediaSvg}) {
        m_media->SetMediaType(type);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path);
            m_media->SetPath(c.path);
            const std::string html = Write(Writer::Html, 0, kGather);
            // The leading space ties the match to the start of the attribute, and the closing
            // quote makes it cover the whole value, so an empty source matches only if it really
            // is empty.
            EXPECT_NE(html.find(std::string(" src=\"") + c.src + "\""), std::string::npos) << html;
            // Searches the whole element, since a refused address must not turn up in another
            // attribute either. The part script: covers both javascript: and vbscript:, and
            // script> below covers the tag inside the data: address.
            EXPECT_EQ(html.find("script:"), std::string::npos) << html;
            EXPECT_EQ(html.find("script>"), std::string::npos) << html;
        }
    }
}

// For this type the copy is the whole result: the page gets no markup, but the file still has to
// reach the publisher.
TEST_F(ImportPublishTest, APublishFileWritesNothingButIsCopied) {
    TemporaryFolder folder;
    m_media->SetMediaType(CQELImport::kMediaPublishFile);
    m_media->SetPath("C:\\docs\\report.pdf");
    // As with the video clips, the class id serves as the name of the sub-folder for the copy.
    m_media->SetClassId("docs");
    EXPECT_EQ(Write(Writer::Html, 0, kGather, folder.Path().c_str()), "");
    ASSERT_EQ(m_publisher.calls.size(), 1u);
    EXPECT_EQ(m_publisher.calls[0].path, "C:\\docs\\report.pdf");
    EXPECT_TRUE(m_publisher.calls[0].hasSubFolder);
    // The calls are not cleared before this write, so the count of 1 below means that the SVG pass
    // requested no second copy.
    EXPECT_EQ(Write(Writer::Svg, 0, kGather, folder.Path().c_str()), "");
    EXPECT_EQ(m_publisher.calls.size(), 1u) << "the SVG page has no element for it";
}
