/*
 * Checks the script text that CQELEvent publishes for behaviours: an objs array of targets
 * followed by an initEvt call. Most tests adjust a blank or fully set stored record, read it
 * through the binary list loader, resolve its references and capture what the writer puts into a
 * file. References are stored as registry positions, so the fixture fills the tables first, and a
 * page has to be added before a record can name it.
 */
#include "model/components/BehaviourRecordBytes.h"
#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "support/ComponentTest.h"
#include "support/GoldenText.h"
#include "support/ModelTestSupport.h"
#include "support/OutputCapture.h"
#include "support/ProjectPages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// A behaviour with nothing set: no name, no link text, record format 0.
StoredBehaviour Blank() {
    StoredBehaviour b;
    b.name = "";
    b.index = 0;
    b.linkText.reset();
    b.recordFormat = 0;
    return b;
}

StoredBehaviour Everything() {
    // Starts from a record with its settings filled in and neutralises three of them. The tests
    // that use it add no page, so the page position becomes 0.
    StoredBehaviour b = EveryBehaviourSetting();
    b.name = "";
    b.index = 0;
    b.page = 0;
    return b;
}

// Reads the behaviours as the list of a whole project and resolves them.
std::vector<CQELEvent*> LoadBehaviours(const std::vector<StoredBehaviour>& stored) {
    RecordBytes bytes;
    // The stored count is one higher than the number of records because registry position 0 counts
    // too: two records give 3 and end up at positions 1 and 2.
    bytes.Word(0x100000).Int32(int32_t(stored.size() + 1)).Int32(10);
    for (const StoredBehaviour& behaviour : stored)
        bytes.Append(BehaviourRecord(behaviour));
    // Append offsets are static state. With none set, a stored chain of 2 means registry position
    // 2.
    CQELMain::ClearAppendOffsets();
    LoadArchive archive(bytes);
    EXPECT_EQ(CQELEvent::SerializeList(*archive, FALSE, 225, 0), 0);
    // Resolving waits until the whole list is read, since a chain may name a later record.
    CQELEvent::FixUpAfterLoad();
    std::vector<CQELEvent*> loaded;
    for (int i = 1; i < CQELEvent::GetCount(); ++i)
        loaded.push_back(CQELEvent::GetAt(i));
    return loaded;
}

// What a writer puts into its file.
std::string Written(const std::function<int(FILE*)>& write) {
    int result = 0;
    std::string text = CapturedOutput(write, &result);
    // Writers report success with TRUE, whereas the tests expect 0 from SerializeList and Write.
    // EXPECT is used because ASSERT cannot stand in a function that returns a value.
    EXPECT_EQ(result, TRUE);
    return text;
}

std::string Published(CQELEvent* behaviour, DWORD outputFlags = 0x4) {
    return Written([&](FILE* file) { return behaviour->WriteJS(file, 0, outputFlags); });
}

class EventScriptTest : public ComponentTablesTest {
protected:
    void SetUp() override {
        ComponentTablesTest::SetUp();
        AddTableElements(5, true);
    }
};

TEST_F(EventScriptTest, NewBehaviourPublishesNoTargetsAndASpaceAsLink) {
    // This one takes registry position 0, so the behaviour under test gets 1, which is the first
    // argument of initEvt.
    new CQELEvent();
    CQELEvent* behaviour = new CQELEvent();
    EXPECT_TEXT_EQ(
        Published(behaviour),
        "var objs =new Array(0,0);\n"
        "initEvt(1,0,0,0,' ',0,0,0,0,0,0,' ',0,0,0,0,0,0,14,0xc000000a,0x0,0,0,0,0,0,0,0,0,"
        "0,0,0,\" \",0,0,objs);\n");
}

TEST_F(EventScriptTest, EverySettingReachesItsArgument) {
    StoredBehaviour second = Blank();
    std::vector<CQELEvent*> loaded = LoadBehaviours({Everything(), second});
    // In objs the leading 3 is the number of targets and 4,1,3 are their positions. Each key is
    // written twice, as a character and as its code: 'k',107.
    EXPECT_TEXT_EQ(Published(loaded[0]),
                   "var objs =new Array(3\n,4,1,3);\n\n"
                   "initEvt(1,1073741896,150,9,'k',107,1,2,32772,300,11,'r',114,3,4,4,1,2,32958,"
                   "0xc000400a,0x3,-1,2,3,4,3,2,4,77,2,2,3,\"http://example.org/a\",2,3,objs);\n");
}

TEST_F(EventScriptTest, BehaviourObjectsThatAreNotShownPublishAsZero) {
    std::vector<CQELEvent*> loaded = LoadBehaviours({Everything(), Blank()});
    m_objects[4]->SetDeleted(1); // the triggered trigger-behaviour object
    m_objects[2]->SetDeleted(1); // the reset trigger-behaviour object, also an enter object
    // One 4 and two 2s turn into 0 compared with the previous test. The target list still names
    // object 4, so being deleted does not take an object out of objs.
    EXPECT_TEXT_EQ(Published(loaded[0]),
                   "var objs =new Array(3\n,4,1,3);\n\n"
                   "initEvt(1,1073741896,150,9,'k',107,1,2,32772,300,11,'r',114,3,4,0,1,2,32958,"
                   "0xc000400a,0x3,-1,2,3,4,3,2,4,77,2,0,3,\"http://example.org/a\",0,3,objs);\n");
}

TEST_F(EventScriptTest, LinkValueFollowsTheLinkActions) {
    CQELScene* page = AddProjectPage();
    std::string html = CQELScene::GetHTMLFileName(page);
    std::string svg = CQELScene::GetSVGFileName(page);
    ASSERT_NE(html, svg);
    StoredBehaviour both = Blank();
    // 0x8000 selects the link text and 0x4000 the page. With both set the text wins, and without a
    // text the page's file name is used.
    both.triggeredActions = 0xC000;
    both.linkText = "http://example.org";
    both.page = page->GetStorageIndex();
    StoredBehaviour pageOnly = both;
    pageOnly.triggeredActions = 0x4000;
    StoredBehaviour noText = both;
    noText.linkText.reset();
    StoredBehaviour neither = both;
    neither.triggeredActions = 0x2;
    std::vector<CQELEvent*> loaded = LoadBehaviours({both, pageOnly, noText, neither});

    auto link = [](const std::string& line) {
        // Keys stand in single quotes, so the first double quote opens the link. Links with an
        // escaped quote would be cut short here.
        size_t start = line.find('"');
        return line.substr(start + 1, line.find('"', start + 1) - start - 1);
    };
    EXPECT_EQ(link(Published(loaded[0])), "http://example.org");
    EXPECT_EQ(link(Published(loaded[1])), html);
    // Output flag 0x80 makes the same behaviour name the page's SVG file instead of its HTML file.
    EXPECT_EQ(link(Published(loaded[1], 0x80)), svg);
    EXPECT_EQ(link(Published(loaded[2])), html);
    EXPECT_EQ(link(Published(loaded[3])), " ");
}

TEST_F(EventScriptTest, QuotesInKeysAndLinksCannotEndTheScriptLiteral) {
    StoredBehaviour quoted = Blank();
    quoted.triggeredActions = 0x8000;
    quoted.linkText = "a\"b\\c</script>";
    quoted.triggerKey = '\'';
    // A carriage return is published as a space, with its code 13 kept in the next argument.
    quoted.resetKey = '\r';
    std::vector<CQELEvent*> loaded = LoadBehaviours({quoted});
    EXPECT_TEXT_EQ(Published(loaded[0]),
                   "var objs =new Array(0,0);\n"
                   "initEvt(1,0,0,0,'\\'',39,0,0,0,0,0,' ',13,0,0,0,0,0,32768,0xc000000a,0x0,0,0,0,"
                   "0,0,0,0,0,0,0,0,\"a\\\"b\\\\c\\u003c/script\\u003e\",0,0,objs);\n");
}

TEST_F(EventScriptTest, SavingPublishesTheRecordFormat77) {
    new CQELEvent();
    CQELEvent* behaviour = new CQELEvent();
    CMemFile file;
    CArchive archive(&file, CArchive::store);
    // Write matters here for its effect on the behaviour: the record format, 0 in a new one, is
    // published as 77 afterwards.
    ASSERT_EQ(behaviour->Write(archive, 225), 0);
    EXPECT_NE(Published(behaviour).find(",0,0,0,77,0,0,0,\" \""), std::string::npos);
}

TEST_F(EventScriptTest, PageListHoldsTheBehavioursThePageUsesOrAChainReaches) {
    StoredBehaviour chaining = Blank();
    chaining.chain = 2;
    std::vector<CQELEvent*> loaded = LoadBehaviours({chaining, Blank(), Blank()});
    CQELScene* page = AddProjectPage();
    // Object 1 brings in behaviour 1, whose chain brings in 2. Nothing on the page leads to 3,
    // which appears only in the list written without a page.
    m_objects[1]->SetEvent(loaded[0]);
    page->AddObject(m_objects[1]);

    auto indices = [](const std::string& text) {
        std::string found;
        // Takes the single character after the eight of the call's opening, so it works for
        // one-digit positions only.
        for (size_t at = text.find("initEvt("); at != std::string::npos;
             at = text.find("initEvt(", at + 1))
            found += text[at + 8];
        return found;
    };
    EXPECT_EQ(
        indices(Written([&](FILE* file) { return CQELEvent::WriteJSList(file, 0, 0x4, page); })),
        "12");
    EXPECT_EQ(
        indices(Written([&](FILE* file) { return CQELEvent::WriteJSList(file, 0, 0x4, nullptr); })),
        "123");
}

} // namespace
