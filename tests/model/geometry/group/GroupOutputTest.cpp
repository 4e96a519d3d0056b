#include "model/geometry/group/Group.h"

#include "model/ModelTestSupport.h"
#include "model/object/QELObject.h"
#include "model/publish/GeometryHTMLArgs.h"
#include "model/publish/PublishContext.h"
#include "support/GoldenText.h"
#include "support/OutputCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

class GroupOutputTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        new CQELObject;
        new CQELGeometry;
        CQELGeometry* geometry = nullptr;
        m_owner = new CQELObject(&geometry, nullptr);
        m_group = dynamic_cast<CQELGroup*>(geometry);
        m_group->SetName("Cluster");
    }

    // Members at object indices 2, 3, ...
    void AddMembers(int count) {
        for (int i = 0; i < count; ++i) {
            auto* member = new CQELObject;
            auto* geometry = new CQELGeometry;
            geometry->SetBoundRect(RECT{-10, -5, 10, 5});
            member->SetGeometry(geometry);
            member->SetPositionPoint(DoublePoint{20.0 * i, 0});
            m_group->AddMember(member);
        }
    }

    CQELObject* m_owner = nullptr;
    CQELGroup* m_group = nullptr;
};

TEST_F(GroupOutputTest, ScriptDataOfAGroup) {
    struct Case {
        const char* name;
        int members;
        bool onePicture;
        const char* initialiser;
        const char* arrays;
        int arraysAnswer;
    };
    const Case cases[] = {
        {"no members: nothing", 0, false, "", "", 0},
        {"two members", 2, false,
         "var pobj =new  Array(2,3);\n"
         "initGrp(1,17,44,14,-12,-7,32,7,2,pobj);\n",
         " ob[1].gsz=2; ob[1].grp = new Array(2,3);\n", 1},
        {"published as one picture", 1, true,
         "var pobj =new  Array(2);\n"
         "initGrp(1,81,20,10,-10,-5,10,5,1,pobj);\n",
         " ob[1].gsz=1; ob[1].grp = new Array(2);\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQELMain::ResetModelForTests();
        SetUp();
        AddMembers(c.members);
        m_group->SetPublishedSize(20, 10, c.onePicture ? 1 : 0);
        OutputCapture initialiser;
        EXPECT_EQ(m_group->WriteGeometryInitJS(initialiser.File(), 0, 0), 1);
        EXPECT_TEXT_EQ(initialiser.Text(), c.initialiser);
        OutputCapture arrays;
        EXPECT_EQ(m_group->WriteGroupJS(arrays.File(), GetObjectIndex(m_owner)), c.arraysAnswer);
        EXPECT_TEXT_EQ(arrays.Text(), c.arrays);
    }
}

TEST_F(GroupOutputTest, LongMemberArraysBreakTheLineAfterEverySixtiethIndex) {
    AddMembers(62);
    OutputCapture output;
    ASSERT_EQ(m_group->WriteGeometryInitJS(output.File(), 0, 0), 1);
    std::string expected = "var pobj =new  Array(";
    for (int i = 0; i < 62; ++i) {
        expected += (i ? "," : "") + std::to_string(i + 2);
        if (i == 60)
            expected += "\n";
    }
    expected += ");\n";
    const std::string text = output.Text();
    EXPECT_TEXT_EQ(text.substr(0, expected.size()), expected);
}

TEST_F(GroupOutputTest, SvgElementHoldsTheMembersElements) {
    AddMembers(2);
    struct Case {
        const char* name;
        bool writers;
        const char* svg;
    };
    const Case cases[] = {
        {"the member writers installed", true,
         "<g id=\"GCluster\">\n<member 2 at 7/>\n<member 3 at 7/>\n</g>\n"},
        {"no member writer yet", false, "<g id=\"GCluster\">\n</g>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroupMemberWriters writers;
        if (c.writers)
            writers.writeSVG = [](CQELObject* member, CPublishContext* context, int counter) {
                return std::fprintf(context->GetPageFile(), "<member %d at %d/>\n",
                                    GetObjectIndex(member), counter) > 0
                           ? 1
                           : 0;
            };
        InstallGroupMemberWriters(writers);
        OutputCapture output;
        {
            CPublishContext context(output.Release(), "", "", "", 0, 0, 0);
            const CGeometryHTMLArgs args(m_owner, RECT{}, 0, 0, "", "", 7, "", nullptr);
            EXPECT_EQ(m_group->WriteSVG(&context, args), 1);
            std::fflush(context.GetPageFile());
            EXPECT_TEXT_EQ(output.Text(), c.svg);
        }
        InstallGroupMemberWriters({});
    }
}

} // namespace
