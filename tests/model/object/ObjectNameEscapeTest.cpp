// Object and geometry names as a project file may hold them (the editor only
// makes plain names, a stored name is taken as it stands) reach the pages
// escaped for where they are written: markup attributes in HTML and SVG,
// quoted strings in the page script. Plain names come out unchanged.
#include "model/components/QELAttribute.h"
#include "model/core/OutputFlags.h"
#include "model/core/QELMain.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/output/PublishContext.h"
#include "model/page/QELScene.h"
#include "model/project/ModelSetup.h"
#include "support/EveryKindPage.h"
#include "support/FakePublisher.h"
#include "support/ModelTestSupport.h"
#include "support/OutputCapture.h"
#include "support/SystemTestSupport.h"
#include "support/XmlCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

// Run flag: write no picture files.
constexpr DWORD kNoExport = 0x80000000;
constexpr RECT kPageBox = {0, 0, 800, 600};

// Stored names of the fixture's rounded rectangle (object 2) and their
// replacements of the same length.
constexpr const char* kObjectName = "obj2";
// Four bytes like "obj2", holding a double quote, < and &, which each need an escape in markup.
constexpr const char* kHostileObjectName = "o\"<&";
constexpr const char* kGeometryName = "Rounded";
// Seven bytes like "Rounded". The apostrophe and backslash matter only in script strings, while
// the rest looks like a closing tag.
constexpr const char* kHostileGeometryName = "R'\\</x>";

// LoadRectangle loads the project with plain or replaced names, and Write captures what one writer
// makes of them for a given page kind. The tests then search that text for the escaped names.
class ObjectNameEscapeTest : public ModelSettingsTest {
protected:
    // The tests also call this themselves for each row, after resetting the model, so it has to
    // work more than once on the same fixture.
    void SetUp() override {
        ModelSettingsTest::SetUp();
        InitializeModel();
        m_publisher.Install();
        CQELMain::SetLayoutWord(DWORD(kLayoutDesktopOnly));
        CQELMain::Thread().antiAliasing = 0;
        m_outputFolder = m_folder->Path() + "site/";
        std::filesystem::create_directories(m_outputFolder);
    }
    void TearDown() override {
        // Write resets this word too, but an exception in a writer would skip that step.
        SetPageTypeWord(0);
        ModelSettingsTest::TearDown();
    }

    // The fixture project, with the rectangle's names replaced in its bytes
    // when `hostile`; answers the rectangle.
    CQELObject* LoadRectangle(bool hostile) {
        // Read and written in binary mode, so that no byte of the project changes apart from the
        // names.
        std::ifstream in(FixtureFile("shapes/every-kind.qel"), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (hostile) {
            Replace(bytes, kObjectName, kHostileObjectName);
            Replace(bytes, kGeometryName, kHostileGeometryName);
        }
        const std::string path = m_folder->Path() + "names.qel";
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before it is loaded.
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        EXPECT_EQ(LoadProjectFile(path.c_str()), kResultOk);
        CQELObject* object = CQELObject::GetAt(2);
        // A fatal check is not possible in a function that returns a value, so a missing object
        // comes back as null and the callers stop on it.
        EXPECT_NE(object, nullptr);
        if (object) {
            // Confirms that loading keeps the stored name as it is. Otherwise the tests would only
            // prove that plain names come out well.
            EXPECT_STREQ(object->GetName(), hostile ? kHostileObjectName : kObjectName);
            object->RefreshOutputBlock();
            object->SetBehaviourFlags(CQELObject::kHiddenWhileLoading);
        }
        return object;
    }

    // Both texts must have the same length, or the bytes behind the name would move. A failed
    // check leaves only this function, and the name comparison in LoadRectangle then fails as
    // well.
    static void Replace(std::string& bytes, const std::string& from, const std::string& to) {
        // The stored name with its terminator, found once.
        const size_t at = bytes.find(from + '\0');
        // The terminator in the search keeps "obj2" from matching the start of a longer name such
        // as "obj21".
        ASSERT_NE(at, std::string::npos) << from;
        // A second match would make it unclear which name belongs to the rectangle.
        ASSERT_EQ(bytes.find(from + '\0', at + 1), std::string::npos) << from;
        // Only the name's own bytes are replaced, so its terminator stays in place.
        bytes.replace(at, from.size(), to);
    }

    // The page kind serves as option word and, with the export and document type bits added, as
    // run flags. It also selects the SVG or HTML bit of the page type word, which is set before
    // the context is made and cleared after the context is gone.
    std::string Write(DWORD pageKind, const std::function<void(CPublishContext&)>& write) {
        SetPageTypeWord(pageKind | ((pageKind & kPageKindSvgMask) ? kOutputSvg : kOutputHtml));
        OutputCapture capture;
        {
            CPublishContext context(capture.File(), m_outputFolder.c_str(), "", "", pageKind,
                                    pageKind | kNoExport | kDocTypeHtmlGroup, 0);
            write(context);
            // The file belongs to the capture, which is read after the context has been destroyed.
            context.SetPageFile(nullptr);
        }
        SetPageTypeWord(0);
        return capture.Text();
    }

    FakePublisher m_publisher;
    std::string m_outputFolder;
};

// The names expected for one load: the first two as they appear in markup attributes, the last two
// inside script strings.
struct NameCase {
    bool hostile;
    const char* objectId;   // as written in a markup attribute
    const char* geometryId; // likewise
    const char* objectString;
    const char* geometryString;
};

const NameCase kNameCases[] = {
    {false, "Oobj2", "GRounded", "Oobj2", "GRounded"},
    {true, "Oo&quot;&lt;&amp;", "GR'\\&lt;/x&gt;", "Oo\\\"\\u003c\\u0026",
     "GR\\'\\\\\\u003c/x\\u003e"},
};

} // namespace

TEST_F(ObjectNameEscapeTest, HtmlContainerId) {
    for (const NameCase& c : kNameCases) {
        SCOPED_TRACE(c.hostile);
        // Each row starts from an empty model, so that the rectangle is object 2 again after
        // loading.
        CQELMain::ResetModelForTests();
        SetUp();
        CQELObject* object = LoadRectangle(c.hostile);
        ASSERT_NE(object, nullptr);
        CQELScene* page = GetScene(1);
        const std::string body = Write(kPageKindHtmlScripted, [&](CPublishContext& context) {
            const int zIndex = 4;
            EXPECT_EQ(object->WriteObjectCSS(&context, &zIndex, kPageBox, page), 1);
        });
        EXPECT_NE(body.find(std::string("<div id=\"") + c.objectId + "\""), std::string::npos)
            << body;
        if (c.hostile) {
            // Finding the escaped id is not enough, as the raw name could still appear elsewhere
            // in the text.
            EXPECT_EQ(body.find(kHostileObjectName), std::string::npos) << body;
        }
    }
}

TEST_F(ObjectNameEscapeTest, SvgIds) {
    for (const NameCase& c : kNameCases) {
        SCOPED_TRACE(c.hostile);
        CQELMain::ResetModelForTests();
        SetUp();
        CQELObject* object = LoadRectangle(c.hostile);
        ASSERT_NE(object, nullptr);
        // A gradient shading whose stored name needs escaping as well.
        CQELAttribute shading;
        // The shading's id gets an S in front and is used in a url() reference, where CSS escapes
        // apply. The & (hex 26) becomes \000026 and < (hex 3C) becomes \00003C. All six digits are
        // written so that a following character cannot be read as part of the number.
        shading.SetName(c.hostile ? "s&<" : "Tone");
        shading.SetKind(CQELAttribute::kFillLinear);
        object->SetAttribute(&shading);
        const std::string svg = Write(kPageKindSvgScripted, [&](CPublishContext& context) {
            EXPECT_EQ(object->WriteSVG(&context, 0), 1);
        });
        // The shading is a local variable, so the object must let go of it before the row ends.
        object->SetAttribute(nullptr);
        EXPECT_NE(svg.find(c.hostile ? "url(#Ss\\000026\\00003C)" : "url(#STone)"),
                  std::string::npos)
            << svg;
        // Checks the fragment as a whole, since a stray quote or < could break it at a place the
        // id searches do not look at.
        EXPECT_EQ(SvgFragmentError(svg), "") << svg;
        EXPECT_NE(svg.find(std::string("<g id=\"") + c.objectId + "\""), std::string::npos) << svg;
        EXPECT_NE(svg.find(std::string("<rect id=\"") + c.geometryId + "\""), std::string::npos)
            << svg;
    }
}

TEST_F(ObjectNameEscapeTest, ScriptStrings) {
    for (const NameCase& c : kNameCases) {
        SCOPED_TRACE(c.hostile);
        CQELMain::ResetModelForTests();
        SetUp();
        CQELObject* object = LoadRectangle(c.hostile);
        ASSERT_NE(object, nullptr);
        // Both names close the call as double-quoted strings, object first and geometry second.
        const std::string names =
            std::string("\"") + c.objectString + "\",\"" + c.geometryString + "\");\n";
        // SVG and HTML pages have separate methods for this line, and both must escape the names
        // in the same way.
        for (DWORD kind : {kPageKindSvgScripted, kPageKindHtmlScripted}) {
            const std::string line = Write(kind, [&](CPublishContext& context) {
                int counter = 0;
                const int written =
                    kind == kPageKindSvgScripted
                        ? object->WriteInitO(context.GetPageFile(), "", kind, counter, 1, TRUE)
                        : object->WriteInitOHTML(context.GetPageFile(), "", kind, counter, 1, TRUE);
                EXPECT_EQ(written, 1);
            });
            EXPECT_NE(line.find(names), std::string::npos) << line;
        }
        // This call puts the object's name in single quotes. The same escaped text is expected, as
        // an escaped double quote is valid there too.
        const std::string effects = Write(kPageKindHtmlPlain, [&](CPublishContext& context) {
            int counter = 0;
            EXPECT_EQ(object->WriteInitOb(context.GetPageFile(), "", kPageKindHtmlPlain, counter, 0,
                                          TRUE),
                      1);
        });
        EXPECT_NE(effects.find(std::string(",'") + c.objectString + "');\n"), std::string::npos)
            << effects;
    }
}

TEST_F(ObjectNameEscapeTest, CssSelectors) {
    struct Case {
        bool hostile;
        const char* selector;
    };
    // In a selector the double quote, < and & become \000022, \00003C and \000026. The # and the O
    // stay plain.
    for (const Case& c : {Case{false, "#Oobj2 {"}, Case{true, "#Oo\\000022\\00003C\\000026 {"}}) {
        SCOPED_TRACE(c.hostile);
        CQELMain::ResetModelForTests();
        SetUp();
        CQELObject* object = LoadRectangle(c.hostile);
        ASSERT_NE(object, nullptr);
        CQELScene* page = GetScene(1);
        const std::string css = Write(kPageKindHtmlScripted, [&](CPublishContext& context) {
            // The two bits are added to the option word already set, so the page kind is kept
            // while the same method writes a style rule in place of the container.
            context.SetOptionWord(context.GetOptionWord() | kOptionStyleSheetPass |
                                  kOptionRuleForm);
            const int zIndex = 4;
            EXPECT_EQ(object->WriteObjectCSS(&context, &zIndex, kPageBox, page), 1);
        });
        EXPECT_NE(css.find(c.selector), std::string::npos) << css;
        if (c.hostile) {
            EXPECT_EQ(css.find(kHostileObjectName), std::string::npos) << css;
        }
    }
}

// Link titles as a project may hold them: markup characters, quotes and
// controls. Each page kind stays well-formed and shows the title once
// escaped, never twice.
TEST_F(ObjectNameEscapeTest, HostileLinkTitles) {
    struct Case {
        const char* title;
        const char* htmlTitle; // attribute text in HTML and XHTML
        const char* svgTitle;  // attribute text in SVG
    };
    // The last title shows two rules: the control character 7 is dropped, leaving "bell" and its
    // blank, and the byte E9 becomes the numeric reference &#233;. A title escaped twice would
    // hold &amp;amp; and not match.
    const Case cases[] = {
        {"Plain title", "Plain title", "Plain title"},
        {"R&D <b>\"x\"</b>", "R&amp;D &lt;b&gt;&quot;x&quot;&lt;/b&gt;",
         "R&amp;D &lt;b&gt;&quot;x&quot;&lt;/b&gt;"},
        {"bell\x07 caf\xe9", "bell caf&#233;", "bell caf&#233;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        CQELMain::ResetModelForTests();
        SetUp();
        // The names stay plain here, so a failure can only come from the title.
        CQELObject* object = LoadRectangle(false);
        ASSERT_NE(object, nullptr);
        CQELScene* page = GetScene(1);
        object->SetLink("page.html");
        object->SetLinkTitle(c.title);
        object->SetLinkFlags(CQELObject::kLinkOn | CQELObject::kLinkWriteTitle);

        // Turned on for the HTML pass alone and off again before the checks and the SVG pass, so
        // that it does not carry over into later output.
        CQELMain::Thread().xhtmlSwitch = 1;
        const std::string body = Write(kPageKindHtmlScripted, [&](CPublishContext& context) {
            const int zIndex = 4;
            EXPECT_EQ(object->WriteObjectCSS(&context, &zIndex, kPageBox, page), 1);
        });
        CQELMain::Thread().xhtmlSwitch = 0;
        EXPECT_NE(body.find(std::string("title=\"") + c.htmlTitle + "\""), std::string::npos)
            << body;
        // Needs the XHTML form written above, as the text is checked for being well-formed.
        EXPECT_EQ(XhtmlFragmentError(body), "") << body;

        const std::string svg = Write(kPageKindSvgScripted, [&](CPublishContext& context) {
            EXPECT_EQ(object->WriteSVG(&context, 0), 1);
        });
        EXPECT_NE(svg.find(std::string("title=\"") + c.svgTitle + "\""), std::string::npos) << svg;
        EXPECT_EQ(SvgFragmentError(svg), "") << svg;
    }
}
