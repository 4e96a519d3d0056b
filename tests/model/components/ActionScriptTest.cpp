/*
 * Pins the initAct calls an action writes for the published page, and which actions the list
 * writer includes. The fixture fills the tables and creates element 0, so the action under test
 * gets index 1. LoadAction supplies one with distinctive values by reading a record and resolving
 * its references. Each test then captures the output and compares it as exact text, where flag
 * words appear as signed decimals: 0x1000000 is written as 16777216.
 */
#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "support/ComponentTest.h"
#include "support/ModelTestSupport.h"
#include "support/OutputCapture.h"
#include "support/ProjectPages.h"
#include "support/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

class ActionScriptTest : public ComponentTablesTest {
protected:
    void SetUp() override {
        // The base set-up comes first, before the tables are filled.
        ComponentTablesTest::SetUp();
        AddTableElements(4, false);
        new CQELAction();
    }

    // An action with every setting, read from a current-version record
    // (the settings have no setters) and resolved like a loaded one.
    CQELAction* LoadAction(uint32_t motionFlags, int32_t pathObject) {
        // Ten zero bytes form an empty name. With the words and floats below they make up the 98
        // bytes of a current record, so the order of these blocks must follow the record layout.
        std::vector<BYTE> bytes(10, 0);
        const uint32_t head[] = {0, motionFlags, uint32_t(pathObject), 75, 2550, 120, uint32_t(-1)};
        for (uint32_t word : head)
            PutWord(bytes, word);
        PutFloat(bytes, 0.25f);
        const uint32_t references[] = {3, 0, 0, 1, 2}; // slots 1 to 4, shading
        for (uint32_t word : references)
            PutWord(bytes, word);
        PutFloat(bytes, 90.5f);
        PutFloat(bytes, 1.5f);
        PutFloat(bytes, 0.75f);
        const uint32_t tail[] = {0x400C00, 0, 2500, 0, 0, 0};
        for (uint32_t word : tail)
            PutWord(bytes, word);
        CMemFile file(bytes.data(), UINT(bytes.size()));
        CArchive archive(&file, CArchive::load);
        CQELAction* action = new CQELAction();
        EXPECT_EQ(action->Read(archive, 225), 0);
        // Offsets left by an earlier load would shift the references, so they are cleared before
        // the indexes are resolved: stored object 2 must become m_objects[2].
        CQELMain::ClearAppendOffsets();
        CQELAction::FixUpAfterLoad();
        return action;
    }
};

TEST_F(ActionScriptTest, NewActionPublishesItsDefaults) {
    CQELAction* action = new CQELAction();
    int result = 0;
    std::string line = CapturedOutput(
        [&](FILE* file) { return action->WriteJS(file, 0x4, 0x4, nullptr); }, &result);
    EXPECT_EQ(result, TRUE);
    EXPECT_EQ(line,
              "initAct(1,0,16777216,0,100,1000,0.00,0,1,1,1000,0.00,0.00,0.00,0,0,0,0,0,0);\n");
}

TEST_F(ActionScriptTest, PathOnThePagePublishesItsIndexWithoutTheMethodBits) {
    CQELObject* path = m_objects[2];
    path->SetGeometry(m_geometries[2]);
    CQELAction* action = LoadAction(0x91002020, 2);
    ASSERT_EQ(action->GetObject(), path);
    CQELScene* page = AddProjectPage();
    page->AddObject(path);

    struct Case {
        DWORD mode;
        const char* expected;
    };
    // The flags 0x91002020 come out as 0x90002020, written as -1879039968: bit 0x1000000 is
    // dropped and the path index 2 is given. The two modes differ only in the rotation, which is
    // 90.50 with 0x10 and 0.00 with 0x4.
    const Case cases[] = {
        {0x10, "initAct(1,0,-1879039968,2,75,2550,0.25,120,-1,-1,2500,90.50,1.50,0.75,4197376,"
               "0,1,0,3,2);\n"},
        {0x4, "initAct(1,0,-1879039968,2,75,2550,0.25,120,-1,-1,2500,0.00,1.50,0.75,4197376,"
              "0,1,0,3,2);\n"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(
            CapturedOutput([&](FILE* file) { return action->WriteJS(file, test.mode, 0, page); }),
            test.expected);
    }
}

TEST_F(ActionScriptTest, PathThatThePageCannotShowIsLeftOut) {
    CQELObject* path = m_objects[2];
    path->SetGeometry(m_geometries[2]);
    CQELAction* action = LoadAction(0x91002020, 2);
    CQELScene* page = AddProjectPage();
    CQELScene* otherPage = AddProjectPage();
    otherPage->AddObject(path);
    // Without a usable path its index is 0 and the flags become 0x91000000, written as
    // -1862270976. The bits 0x2020 go, while 0x1000000, dropped for a path on the page, stays.
    const char* expected = "initAct(1,0,-1862270976,0,75,2550,0.25,120,-1,-1,2500,0.00,1.50,"
                           "0.75,4197376,0,1,0,3,2);\n";

    EXPECT_EQ(CapturedOutput([&](FILE* file) { return action->WriteJS(file, 0, 0, page); }),
              expected);
    EXPECT_EQ(CapturedOutput([&](FILE* file) { return action->WriteJS(file, 0, 0, nullptr); }),
              expected);
    // The path now is on the page, so its deleted state alone can be what keeps it out of the last
    // output.
    page->AddObject(path);
    path->SetDeleted(1);
    EXPECT_EQ(CapturedOutput([&](FILE* file) { return action->WriteJS(file, 0, 0, page); }),
              expected);
}

TEST_F(ActionScriptTest, EmptySlotsLoseTheirInUseBits) {
    CQELAction* action = LoadAction(0xF2000404, 0);
    // Slots 1 and 4 hold geometries; 2 and 3 are empty.
    std::string line =
        CapturedOutput([&](FILE* file) { return action->WriteJS(file, 0, 0, nullptr); });
    // 0xF2000404 becomes 0x92000404, since 0x60000000 covers the two empty slots. The geometries
    // are not written in slot order: the 1 of slot 4 comes second and the 3 of slot 1 fourth,
    // before the shading 2.
    EXPECT_EQ(line, "initAct(1,0,-1845492732,0,75,2550,0.25,120,-1,-1,2500,0.00,1.50,0.75,"
                    "4197376,0,1,0,3,2);\n");
}

TEST_F(ActionScriptTest, PageListHoldsTheActionsThePageOrABehaviourUses) {
    CQELAction* onPage = new CQELAction();
    CQELAction* started = new CQELAction();
    new CQELAction(); // used by nothing
    CQELScene* page = AddProjectPage();
    m_objects[1]->SetAction(onPage);
    page->AddObject(m_objects[1]);
    // A behaviour that starts action 2: its record with the action index.
    new CQELEvent();
    std::vector<BYTE> record(136, 0);
    // The action index is stored at byte 120 with its low byte first, so this single byte is
    // enough for an index of 2.
    record[120] = BYTE(started->GetRegistryIndex());
    CMemFile file(record.data(), UINT(record.size()));
    CArchive archive(&file, CArchive::load);
    CQELEvent* behaviour = new CQELEvent();
    ASSERT_EQ(behaviour->Read(archive, 225), 0);
    CQELMain::ClearAppendOffsets();
    CQELEvent::FixUpAfterLoad();
    // If the reference had not resolved, the page list below would lack action 2 for the wrong
    // reason.
    ASSERT_EQ(behaviour->GetAction(), started);

    // The behaviour is not attached to this page in the test, yet the action it starts is listed;
    // action 3, which nothing uses, is left out.
    std::string withPage =
        CapturedOutput([&](FILE* file) { return CQELAction::WriteJSList(file, 0, 0, page); });
    // Without a page there is no filter, so action 3 follows the other two. Element 0 is not
    // written in either case.
    std::string all =
        CapturedOutput([&](FILE* file) { return CQELAction::WriteJSList(file, 0, 0, nullptr); });
    EXPECT_EQ(withPage, "initAct(1,0,16777216,0,100,1000,0.00,0,1,1,1000,0.00,0.00,0.00,0,0,0,"
                        "0,0,0);\n"
                        "initAct(2,0,16777216,0,100,1000,0.00,0,1,1,1000,0.00,0.00,0.00,0,0,0,"
                        "0,0,0);\n");
    EXPECT_EQ(all, withPage + "initAct(3,0,16777216,0,100,1000,0.00,0,1,1,1000,0.00,0.00,0.00,"
                              "0,0,0,0,0,0);\n");
}

} // namespace
