// The Embed File or Media dialog without its window: each format's controls,
// a shape loaded and stored per format, the Flash values and the class ID
// they keep aside, the sub folder check, the page list with its prompts and
// page links, the trimmed fields, the name cut, made unique and asked about,
// the SVG-extension question and the switch to another shape by its name.
#include "app/editors/media/ImportSession.h"

#include "model/geometry/media/Import.h"
#include "model/page/QELScene.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/ModelTestSupport.h"
#include "support/ProjectFiles.h"
#include "support/ProjectPages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Exercises the dialog's logic on a session object with no window. A session is built on one media
// shape and loads its values into a set of fields; the tests edit those directly or through the
// session's methods, and Store writes them back to the shape. Questions raised on the way go to a
// scripted user interface, which takes its answers from a queue and keeps the texts asked. Answers
// must therefore be queued before the call that asks. The first test needs none of this and checks
// the table of formats alone.
class ImportSessionTest : public ModelSettingsTest {
protected:
    // The order matters: the first page is made current, so the page list leaves it out and offers
    // the other two. Tests refer to the pages by their position here.
    void SetUp() override {
        ModelSettingsTest::SetUp();
        AddFirstElements();
        for (const char* name : {"index", "menu", "Contact"})
            m_pages.push_back(AddProjectPage(name));
        m_pages[0]->MakeCurrent();
    }
    // The name is given first and the shape is not added to any page. It is known to the other
    // sessions all the same: a shape made here appears in their list of names and can cause a name
    // clash, even if the caller drops the pointer.
    static CQELImport* Media(const char* name, int format, const char* path) {
        auto* shape = new CQELImport();
        shape->SetName(name);
        shape->SetMediaType(format);
        shape->SetPath(path);
        return shape;
    }
    // Building a std::string from a null pointer is undefined, so null is read as empty text.
    static std::string Text(const char* text) { return text ? text : ""; }

    std::vector<CQELScene*> m_pages;
    // The sessions are not handed this object, yet their questions arrive here. The record grows
    // over a whole test, so loops compare its size before and after a step.
    CScriptedUserInterface m_ui;
};

// The format number is the index into the table, so the order of the rows is fixed: a shape stores
// that number as its media type. Publish File turns off the six groups of controls, and the page
// controls belong to IFrame and SVG.
TEST(ImportFormats, EachFormatEnablesItsControlsWithItsLabelAndFilter) {
    struct Case {
        int format;
        const char* entry;
        const char* label;
        const char* loopCaption;
        // loop, control, auto start, code base, parameters, page controls
        bool enabled[6];
        const char* filterStart;
    } cases[] = {
        {0, "Publish File", "Sub Folder", "Continuous Play", {0, 0, 0, 0, 0, 0}, "(*.*)|*.*||"},
        {1, "General Plug-in", "Class ID", "Continuous Play", {1, 1, 1, 1, 1, 0}, "(*.*)|*.*||"},
        {2, "HTML (IFrame)", "Class ID", "Use Scroll Bar", {1, 1, 0, 0, 1, 1}, "HTML Files |"},
        {3, "SVG", "Class ID", "Continuous Play", {0, 0, 0, 0, 1, 1}, "(*.svg)|*.svg|"},
        {4, "Java Applet", "Sub Folder", "Continuous Play", {1, 1, 1, 1, 1, 0}, "(*.class)|"},
        {5, "Shockwave", "Class ID", "Continuous Play", {1, 1, 1, 1, 1, 0}, "(*.swf)|*.swf|"},
        {6, "Flash", "Class ID", "Continuous Play", {1, 1, 1, 1, 1, 0}, "(*.swf)|*.swf|"},
        {7, "Quicktime", "Sub Folder", "Continuous Play", {1, 1, 1, 1, 1, 0}, "(*.qt;*.mov;"},
        {8, "Realaudio", "Sub Folder", "Continuous Play", {1, 1, 1, 1, 1, 0}, "(*.ra;*.ram)|"},
        {9, "Video", "Sub Folder", "Continuous Play", {1, 1, 1, 1, 1, 0}, "Video Files |"},
        {10, "Sound/Music", "Sub Folder", "Continuous Play", {1, 1, 1, 1, 1, 0}, "Sound Files |"},
        {11, "Other File Type", "Sub Folder", "Continuous Play", {1, 1, 1, 1, 1, 0}, "(*.*)|*.*||"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const ImportFormat& format = GetImportFormat(c.format);
        EXPECT_STREQ(format.entry, c.entry);
        EXPECT_STREQ(format.classIdLabel, c.label);
        // The label and the sub folder test must agree, because the same text box holds a folder
        // in some formats and a class ID in others. A mismatch would check a class ID as if it
        // were a folder.
        EXPECT_EQ(IsSubFolderFormat(c.format), std::string(c.label) == "Sub Folder");
        EXPECT_STREQ(LoopCaption(c.format), c.loopCaption);
        // Same order as the table's enabled column; the loop below compares by position.
        const bool enabled[6] = {format.loopEnabled,       format.controlEnabled,
                                 format.autoStartEnabled,  format.codebaseEnabled,
                                 format.parametersEnabled, format.pageControls};
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(enabled[k], c.enabled[k]) << "control " << k;
        // A search allowed to match at position 0 alone, which makes it a test for the start of
        // the filter.
        EXPECT_EQ(std::string(format.filter).rfind(c.filterStart, 0), 0u) << format.filter;
    }
}

TEST_F(ImportSessionTest, EveryFormatLoadsAndStoresItsValuesWithBlanksTrimmed) {
    for (int format = 0; format < kImportFormatCount; ++format) {
        SCOPED_TRACE(GetImportFormat(format).entry);
        // The letter follows the format, clipa for 0 and clipb for 1, so no two shapes share a
        // name. A clash would raise a question in Store, and the end of the test expects none.
        CQELImport* shape =
            Media(("clip" + std::string(1, char('a' + format))).c_str(), format, "/media/a.bin");
        shape->SetClassId("sub");
        shape->SetCodebase("base");
        // The shape counts its parameters from 1 and the fields count from 0, so parameter 2
        // appears at index 1 below.
        shape->SetParam(2, "quality", "high");
        shape->SetPlayFlags(CQELImport::kPlayLoop | CQELImport::kPlayControl);
        CImportSession session(shape);
        const ImportFields& loaded = session.Fields();
        EXPECT_EQ(loaded.format, format);
        EXPECT_EQ(Text(loaded.path), "/media/a.bin");
        EXPECT_TRUE(loaded.pageLink.IsEmpty());
        // This holds for Flash and Shockwave as well: loading shows what the shape stores, and the
        // fixed Flash values come in when the format is changed.
        EXPECT_EQ(Text(loaded.classId), "sub");
        EXPECT_EQ(Text(loaded.codebase), "base");
        EXPECT_EQ(Text(loaded.paramNames[1]), "quality");
        EXPECT_EQ(Text(loaded.paramValues[1]), "high");
        EXPECT_TRUE(loaded.loop);
        EXPECT_TRUE(loaded.control);
        EXPECT_FALSE(loaded.autoStart);
        EXPECT_GE(session.NameIndex(), 0);

        ImportFields& fields = session.Fields();
        fields.path = "  /media/b.bin ";
        fields.classId = " media ";
        fields.codebase = "\tcb ";
        fields.paramNames[0] = " autoplay";
        fields.paramValues[0] = "true  ";
        // Loop goes off, auto start goes on and control is not touched, so the stored flags must
        // be control and auto start. This shows that the flags are rebuilt from the three fields
        // and not merely added to.
        fields.loop = false;
        fields.autoStart = true;
        ASSERT_TRUE(session.Store(false));
        EXPECT_EQ(shape->GetMediaType(), format);
        EXPECT_EQ(Text(shape->GetPath()), "/media/b.bin");
        EXPECT_EQ(Text(shape->GetClassId()), "media");
        EXPECT_EQ(Text(shape->GetCodebase()), "cb");
        EXPECT_EQ(Text(shape->GetParamName(1)), "autoplay");
        EXPECT_EQ(Text(shape->GetParamValue(1)), "true");
        // Parameter 2 was not edited and must survive the store of parameter 1.
        EXPECT_EQ(Text(shape->GetParamName(2)), "quality");
        EXPECT_EQ(shape->GetPlayFlags(), CQELImport::kPlayControl | CQELImport::kPlayAutoStart);
    }
    EXPECT_TRUE(m_ui.Questions().empty());
}

// Flash and Shockwave show a fixed class ID and code base, while the typed pair is kept aside. The
// steps go from one of them to the other before leaving, because the fixed values must not be kept
// in place of the typed ones on that change. The second visit to Flash checks that the pair is
// kept aside again.
TEST_F(ImportSessionTest, AFlashFormatShowsItsOwnValuesAndGivesTheTypedOnesBack) {
    CImportSession session(Media("plugin", CQELImport::kMediaPlugin, "a.bin"));
    ImportFields& fields = session.Fields();
    CString message;
    ASSERT_TRUE(session.EditClassId("clsid:1234", message));
    fields.codebase = "http://example.com/plugin.cab";
    struct Step {
        int format;
        const char* classId;
        const char* codebase;
    } steps[] = {
        {CQELImport::kMediaFlash, kFlashClassId, kFlashCodebase},
        {CQELImport::kMediaShockwave, kFlashClassId, kFlashCodebase},
        {CQELImport::kMediaPlugin, "clsid:1234", "http://example.com/plugin.cab"},
        {CQELImport::kMediaFlash, kFlashClassId, kFlashCodebase},
        {CQELImport::kMediaIFrame, "clsid:1234", "http://example.com/plugin.cab"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.format);
        session.ChangeFormat(step.format);
        EXPECT_EQ(Text(fields.classId), step.classId);
        EXPECT_EQ(Text(fields.codebase), step.codebase);
    }
    // The expected ending is 16 characters long, which is where the 16 comes from.
    EXPECT_EQ(std::string(kFlashCodebase).substr(std::string(kFlashCodebase).size() - 16),
              "#version=4,0,2,0");
}

// The format decides whether the text is checked. A drive letter, a leading backslash and a
// doubled backslash are refused in a sub folder, while a single backslash between two names is
// taken. The same kind of text passes in Flash, where the box holds a class ID.
TEST_F(ImportSessionTest, ASubFolderIsCheckedAtEveryChangeAndAClassIdIsNot) {
    struct Case {
        int format;
        const char* typed;
        bool taken;
    } cases[] = {
        {CQELImport::kMediaQuicktime, "movies", true},
        {CQELImport::kMediaQuicktime, "movies\\clips", true},
        {CQELImport::kMediaQuicktime, "c:movies", false},
        {CQELImport::kMediaQuicktime, "\\movies", false},
        {CQELImport::kMediaPublishFile, "a\\\\b", false},
        {CQELImport::kMediaPlugin, "clsid:D27C", true},
        {CQELImport::kMediaFlash, "c:\\x", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CImportSession session(Media("m", c.format, ""));
        // Set directly and so without the check, to give a refused edit an earlier value to leave
        // in place.
        session.Fields().classId = "before";
        CString message;
        EXPECT_EQ(session.EditClassId(c.typed, message), c.taken);
        EXPECT_EQ(Text(session.Fields().classId), c.taken ? c.typed : "before");
        // The message doubles as the sign of a refusal: it stays empty when the text is taken.
        EXPECT_EQ(message.IsEmpty(), c.taken) << message.GetString();
    }
}

TEST_F(ImportSessionTest, ThePageListHoldsTheOtherPagesAfterItsPromptAndFollowsAPageLink) {
    char link[64];
    std::snprintf(link, sizeof link, "page://%04d:%s", m_pages[2]->GetRegistryIndex(), "Contact");
    struct Case {
        const char* source;
        bool pageListMode;
        CQELScene* page;
        bool isPath;
    } cases[] = {
        {link, true, m_pages[2], false},
        // Another case of the same letters is a path.
        {"PAGE://0003:Contact", false, nullptr, true},
        // A link to the current page is not in the list.
        {"page://0001:index", false, nullptr, false},
        {"/media/page.html", false, nullptr, true},
    };
    // A source fills either the path or the page link, never both. The link to the current page
    // keeps its text as a link although no list entry matches, so page-list mode stays off and the
    // page is null. Entry 0 is the prompt and has no page; Contact stands before menu although it
    // was added after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        CImportSession session(Media("frame", CQELImport::kMediaIFrame, c.source));
        ASSERT_EQ(session.Pages().size(), 3u);
        EXPECT_EQ(Text(session.Pages()[0].text), kPageListPromptMany);
        EXPECT_EQ(session.Pages()[0].page, nullptr);
        EXPECT_EQ(Text(session.Pages()[1].text), "Contact");
        EXPECT_EQ(Text(session.Pages()[2].text), "menu");
        EXPECT_TRUE(session.PageListEnabled());
        EXPECT_EQ(session.Fields().pageListMode, c.pageListMode);
        EXPECT_EQ(session.Fields().page, c.page);
        EXPECT_EQ(Text(session.Fields().path), c.isPath ? c.source : "");
        EXPECT_EQ(Text(session.Fields().pageLink), c.isPath ? "" : c.source);
    }

    // A page chosen makes the link that is stored.
    CQELImport* shape = Media("frame2", CQELImport::kMediaIFrame, "/a.html");
    // Starts from a file so that the stored link can only come from the chosen page.
    CImportSession session(shape);
    session.SetPageListMode(true);
    session.ChoosePage(m_pages[1]);
    ASSERT_TRUE(session.Store(false));
    char menuLink[64];
    std::snprintf(menuLink, sizeof menuLink, "page://%04d:menu", m_pages[1]->GetRegistryIndex());
    EXPECT_EQ(Text(shape->GetPath()), menuLink);
    // Browsing ends the page-list mode and stores the file.
    session.BrowseChose("/b.html");
    // Without this the next store would write the page link again instead of the browsed file.
    EXPECT_FALSE(session.Fields().pageListMode);
    ASSERT_TRUE(session.Store(false));
    EXPECT_EQ(Text(shape->GetPath()), "/b.html");
}

TEST_F(ImportSessionTest, AOnePageProjectShowsTheOtherPromptAndNoPageList) {
    // The reset drops the three pages of SetUp, so m_pages must not be used after it in this test.
    // The one page left is the current one, which the list leaves out, so the prompt stands alone.
    CQELMain::ResetModelForTests();
    AddFirstElements();
    AddProjectPage("alone")->MakeCurrent();
    CImportSession session(Media("frame", CQELImport::kMediaIFrame, ""));
    ASSERT_EQ(session.Pages().size(), 1u);
    EXPECT_EQ(Text(session.Pages()[0].text), " Page list is active when project has multple pages");
    EXPECT_FALSE(session.PageListEnabled());
}

// Sixty letters are cut to the limit without a question. A clash always asks, and the answer
// decides the result: yes means the user wants to type another name, so Store returns false, and
// no accepts the replacement and returns true.
TEST_F(ImportSessionTest, ANameIsCutToFortySevenAndAClashMadeUniqueWithItsQuestion) {
    Media("movie", CQELImport::kMediaVideo, "");
    const std::string sixty(60, 'n');
    struct Case {
        const char* what;
        std::string typed;
        std::vector<int> answers;
        bool stored;
        bool asked;
        std::string shown;
    } cases[] = {
        {"sixty letters", sixty, {}, true, false, sixty.substr(0, kImportNameLimit)},
        {"a clash, another name wanted", "movie", {IDYES}, false, true, ""},
        {"a clash taken", "movie", {IDNO}, true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQELImport* shape = Media("clip", CQELImport::kMediaVideo, "");
        CImportSession session(shape);
        session.Fields().name = c.typed.c_str();
        const size_t before = m_ui.Questions().size();
        for (int answer : c.answers)
            m_ui.QueueAnswer(answer);
        EXPECT_EQ(session.Store(false), c.stored);
        EXPECT_EQ(m_ui.Questions().size() - before, c.asked ? 1u : 0u);
        // Read from the shape in the refused case too: the unique name has been set there by then,
        // and the question quotes it.
        const std::string name = shape->GetName();
        // An empty expected name means the replacement is not fixed by the test, which asks just
        // that it differs from the clashing one.
        if (!c.shown.empty())
            EXPECT_EQ(name, c.shown);
        else
            EXPECT_NE(name, "movie");
        // The dialog shows the name that was set.
        EXPECT_EQ(Text(session.Fields().name), name);
        if (c.asked) {
            const std::string question = m_ui.Questions().back().text.GetString();
            EXPECT_EQ(question, "The name you chose,'movie', could not be used.\n\n'" + name +
                                    "' will be used instead.\n\nWould you like to try a "
                                    "different name?");
        }
    }
}

// The question depends on both the format and the page's present extension. Capitals and the
// compressed form .SVGZ count as SVG already, so that page keeps its extension unasked.
TEST_F(ImportSessionTest, AnSvgFramedPageIsOfferedTheSvgExtension) {
    char html[] = "html";
    m_pages[1]->SetPageExtension(html);
    char svg[] = ".SVGZ";
    m_pages[2]->SetPageExtension(svg);
    struct Case {
        const char* what;
        int format;
        CQELScene* page;
        int answer;
        bool asked;
        const char* extension;
    } cases[] = {
        {"svg, html page, yes", CQELImport::kMediaSvg, m_pages[1], IDYES, true, ".svg"},
        {"svg, svg page", CQELImport::kMediaSvg, m_pages[2], IDYES, false, ".SVGZ"},
        {"an iframe is not asked", CQELImport::kMediaIFrame, m_pages[1], IDYES, false, ".html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case turns this page into .svg, and the IFrame case uses the same page and
        // expects .html, so the extension is put back each time. It is set without a dot and read
        // back with one.
        char reset[] = "html";
        m_pages[1]->SetPageExtension(reset);
        CImportSession session(Media("drawing", c.format, ""));
        session.SetPageListMode(true);
        session.ChoosePage(c.page);
        const size_t before = m_ui.Questions().size();
        // Queued just when a question is expected, so no unused answer is left over for a later
        // case.
        if (c.asked)
            m_ui.QueueAnswer(c.answer);
        ASSERT_TRUE(session.Store(false));
        EXPECT_EQ(m_ui.Questions().size() - before, c.asked ? 1u : 0u);
        EXPECT_EQ(Text(c.page->GetHtmlExtension()), c.extension);
    }
}

// The answer decides what happens to the first shape's edits, not whether the switch takes place:
// with yes and with no alike, the session ends on the second shape and shows its path.
TEST_F(ImportSessionTest, TheNameBoxSwitchesShapesAfterAskingWhetherToKeepTheValues) {
    CQELImport* first = Media("first", CQELImport::kMediaSound, "/a.mp3");
    CQELImport* second = Media("second", CQELImport::kMediaVideo, "/b.mp4");
    for (int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer == IDYES ? "yes" : "no");
        // The yes round has stored the changed path, so it is put back before the no round checks
        // that it is kept.
        first->SetPath("/a.mp3");
        CImportSession session(first);
        ASSERT_EQ(session.Names().size(), 2u);
        session.Fields().path = "/changed.mp3";
        m_ui.QueueAnswer(answer);
        // The number is a position in the session's list of names, where the second shape stands
        // at 1.
        session.SwitchTo(1);
        EXPECT_EQ(m_ui.Questions().back().text, CString("Would you like to save the current ?"));
        EXPECT_EQ(session.Shape(), second);
        EXPECT_EQ(Text(session.Fields().path), "/b.mp4");
        EXPECT_EQ(Text(first->GetPath()), answer == IDYES ? "/changed.mp3" : "/a.mp3");
    }
}

} // namespace
