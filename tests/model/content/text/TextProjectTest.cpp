// Text objects in a whole project: the shape fixture of the text kinds loads,
// resaves to its own bytes (through the program and through the test tool)
// and shows its fields in the dump; a damaged text length fails the load.
#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/content/text/Text.h"
#include "model/core/PathHelpers.h"
#include "model/core/ProjectFormat.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/project/ProjectFile.h"
#include "support/ModelTestSupport.h"
#include "support/ProjectFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = FileBytes;

std::string FixturePath() {
    return FixtureFile("shapes/text.qel");
}

CQELText* TextNamed(const char* name) {
    return dynamic_cast<CQELText*>(CQELGeometry::FindByName(name));
}

class TextProjectTest : public ModelSettingsTest {
protected:
    std::string Path(const char* name) { return m_folder->Path() + name; }

    static void AddText(CQELScene* page, CQELText* text, const char* name, const char* content) {
        text->SetName(name);
        text->AppendText(0, content);
        auto* object = new CQELObject;
        object->SetGeometry(text);
        page->AddObject(object);
    }

    // A page with a title, a counter, rich text, placed CSS code and header
    // code.
    static void BuildProject() {
        CQELMain::ResetMediaStrings();
        AddFirstElements();
        auto* page = new CQELScene;
        page->SetName("index", -1);

        auto* title = new CQELText(CQELText::kKindTitle);
        title->SetFontFace("Verdana");
        title->SetEffects(CQELText::kEffectBold);
        AddText(page, title, "Heading", "Welcome\r\nhome");
        auto* counter = new CQELText(CQELText::kKindCounter);
        counter->SetTextColor(RGB(200, 0, 0));
        AddText(page, counter, "Visits", "000123");
        auto* rich = new CQELText(CQELText::kKindRichText);
        rich->SetStreamFormat(CQELText::kStreamRTF);
        AddText(page, rich, "Story",
                "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl ;\\red255\\green0"
                "\\blue0;}\\f0\\fs20 Caf\\'e9 \\cf1\\b red\\b0\\par}");
        auto* css = new CQELText(CQELText::kKindGenericCode);
        css->SetPlacement(CQELText::kPlaceInCSS);
        AddText(page, css, "Extra", "p { margin: 0 }\r\nh1 { color: navy }");
        page->AppendHeaderCode("<meta name=\"robots\" content=\"noindex\">");
    }
};

} // namespace

// The committed fixture is what the builder gives once saved and loaded,
// written by this test when QEL_WRITE_FIXTURES=1.
TEST_F(TextProjectTest, FixtureHoldsTheTextKindsAndResavesToItsOwnBytes) {
    BuildProject();
    SettledProject settled;
    ASSERT_NO_FATAL_FAILURE(SettleBuiltProject(Path(""), FixturePath(), &settled));
    const FileBytes& fixture = settled.fixture;

    ASSERT_NO_FATAL_FAILURE(LoadIntoEmptyModel(FixturePath()));
    CQELText* title = TextNamed("Heading");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetTextKind(), CQELText::kKindTitle);
    EXPECT_STREQ(title->GetFontFace(), "Verdana");
    EXPECT_STREQ(title->GetText(), "Welcome\r\nhome");
    CQELText* css = TextNamed("Extra");
    ASSERT_NE(css, nullptr);
    EXPECT_TRUE(css->IsCodeInCSS());
    EXPECT_STREQ(css->GetText(), "p { margin: 0 }\nh1 { color: navy }");
    ASSERT_NE(TextNamed("Story"), nullptr);
    EXPECT_EQ(TextNamed("Story")->GetStreamFormat(), CQELText::kStreamRTF);
    CQELScene* page = CQELScene::GetAt(1);
    ASSERT_NE(page, nullptr);
    EXPECT_STREQ(page->GetHeaderCodeText(), "<meta name=\"robots\" content=\"noindex\">");

    ExpectResavesTo(Path("resaved.qel"), fixture);

    ExpectToolResavesTo(FixturePath(), Path("tool.qel"), fixture);
    const ToolRun run = RunQelTool("dump '" + FixturePath() + "'");
    EXPECT_EQ(run.status, 0);
    const std::string& dump = run.output;
    EXPECT_NE(dump.find("\"textKind\":3,\"textType\":\"Generic Code\",\"placement\":2"),
              std::string::npos)
        << dump;
    EXPECT_NE(dump.find("\"face\":\"Verdana\",\"fontSize\":24"), std::string::npos) << dump;
}

// A text length beyond the bytes of the file is a read failure; the project
// that loaded before stays the project's path.
TEST_F(TextProjectTest, DamagedTextLengthFailsTheLoadCleanly) {
    BuildProject();
    const std::string saved = Path("saved.qel");
    ASSERT_EQ(SaveProjectFile(saved.c_str(), kCurrentFileVersion), kResultOk);
    Bytes bytes = ReadFileBytes(saved);
    // The counter's capacity and length: 1023 and 6.
    const int32_t counter[] = {1023, 6, CQELText::kKindCounter};
    const auto* pattern = reinterpret_cast<const BYTE*>(counter);
    const auto found = std::search(bytes.begin(), bytes.end(), pattern, pattern + sizeof counter);
    ASSERT_NE(found, bytes.end());
    const int32_t damaged = 0x7FFFFFF0;
    std::memcpy(&*found + sizeof(int32_t), &damaged, sizeof damaged);
    const std::string broken = Path("broken.qel");
    WriteFileBytes(broken, bytes);

    ASSERT_EQ(LoadProjectFile(saved.c_str()), kResultOk);
    EXPECT_EQ(LoadProjectFile(broken.c_str()), kResultReadFailure);
    EXPECT_STREQ(GetProjectPath(), saved.c_str());
}
