/*
 * Checks the text a group writes when it is published: script lines, an SVG element and HTML. The
 * fixture builds one owner object whose group takes members at known indices, so the expected
 * strings can name those indices. Script writers print straight into a capture, while SVG and HTML
 * go through a publish context that has taken over the capture's stream. The group writes its
 * members through an installed table of writers, so a test that swaps the table saves it first and
 * puts it back at the end.
 */
#include "model/geometry/group/Group.h"

#include "model/core/OutputFlags.h"
#include "model/object/QELObject.h"
#include "model/output/GeometryHTMLArgs.h"
#include "model/output/PublishContext.h"
#include "support/GoldenText.h"
#include "support/ModelTestSupport.h"
#include "support/OutputCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

class GroupOutputTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // The first object and geometry take index 0. Without them the owner would not stand at
        // index 1, which the script lines below print as initGrp(1,...) and ob[1].
        new CQELObject;
        new CQELGeometry;
        CQELGeometry* geometry = nullptr;
        // This constructor makes the group itself and hands it back through the pointer, already
        // carried by the new owner.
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
    // Two members cover -10 to 30 by -5 to 5, and the line gives that box with 2 more on each
    // side: -12,-7,32,7, hence 44 by 14. As one picture the line takes 20 by 10 with no margin.
    // Without members the initialiser still answers 1 though it writes nothing, while the array
    // writer answers 0.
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
        // The reset discards the owner and the group of the last case, so SetUp has to build them
        // again before members are added.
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

// Member indices run from 2 to 63. The break comes after the entry with i = 60, counted from zero,
// so index 62 ends the first line and the next one starts with the comma before 63.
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
    // The installed table is kept and put back after each case. The checks in between are EXPECT,
    // which carry on after a failure and so still reach the restore.
    const GroupMemberWriters installed = GetGroupMemberWriters();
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
        // A table left as constructed has no SVG writer; the group then skips its members but
        // still writes its own element and answers 1.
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
        InstallGroupMemberWriters(installed);
    }
}

// A form control: its form and subtype as the content classes would give
// them; a form holder writes its form element.
class FakeFormControl : public CQELGeometry {
public:
    FakeFormControl(int form, int subtype, const char* element = "")
        : m_form(form), m_subtype(subtype), m_element(element) {
        SetKind(kKindForm);
    }
    int GetFormType() const override { return m_subtype; }
    int GetFormId() const override { return m_form; }
    int WriteHTML(CPublishContext* context, const CGeometryHTMLArgs&) override {
        return std::fprintf(context->GetPageFile(), "<form name=\"%s\">\n", m_element) > 0;
    }
    int m_form;
    int m_subtype;
    const char* m_element;
};

// Code text that the page writers place in the header.
class FakeHeaderCode : public CQELGeometry {
public:
    // The group passes over a member that answers with these values: no expected text in the HTML
    // test mentions it.
    FakeHeaderCode() { SetKind(kKindText); }
    int GetKindCode() const override { return 3; }
    int GetSubKind() const override { return 1; }
};

TEST_F(GroupOutputTest, HtmlWritesTheMembersWithEachFormInOneElement) {
    FakeFormControl* holder = new FakeFormControl(1, CQELGroup::kFormHolderSubtype, "one");
    auto member = [&](const char* name, CQELGeometry* geometry) {
        auto* object = new CQELObject;
        object->SetName(name);
        object->SetGeometry(geometry);
        m_group->AddMember(object);
    };
    member("A", new CQELGeometry);
    member("F1", new FakeFormControl(1, 1));
    member("F2", new FakeFormControl(2, 1));
    member("Code", new FakeHeaderCode);
    member("F1b", new FakeFormControl(1, 2));

    static CQELGeometry* s_holder = nullptr;
    s_holder = holder;
    const GroupMemberWriters installedWriters = GetGroupMemberWriters();
    GroupMemberWriters writers;
    writers.writeObjectCSS = [](CQELObject* object, CPublishContext* context, int counter,
                                const RECT& box) {
        return std::fprintf(context->GetPageFile(), "<css %s %d %ld>\n", object->GetName(), counter,
                            long(box.left)) > 0
                   ? 1
                   : 0;
    };
    writers.writeHTMLDiv = [](CQELObject* object, CPublishContext* context, int, const RECT&) {
        return std::fprintf(context->GetPageFile(), "<div %s>\n", object->GetName()) > 0 ? 1 : 0;
    };
    writers.writePicture = [](CQELGroup& group, CPublishContext* context,
                              const CGeometryHTMLArgs&) {
        return std::fprintf(context->GetPageFile(), "<picture of %s>\n", group.GetName()) > 0 ? 1
                                                                                              : 0;
    };
    // Form 2 has no holder, so the group opens a substitute element named "error in form" around
    // F2.
    writers.findFormHolder = [](int form) { return form == 1 ? s_holder : nullptr; };
    InstallGroupMemberWriters(writers);

    struct Case {
        const char* name;
        DWORD optionWord;
        bool onePicture;
        const char* html;
    };
    // In the body pass F1b moves forward to stand beside F1, since both belong to form 1, and F2
    // follows in an element of its own. A goes through the CSS writer, which receives counter 3
    // and left edge 5 from the arguments.
    const Case cases[] = {
        {"body pass", 0, false,
         "<css A 3 5>\n<form name=\"one\">\n<div F1>\n<div F1b>\n</form>\n\n"
         "<form name=\"error in form\">\n<div F2>\n</form>\n\n"},
        // The style pass leaves the form elements to the body; the writers
        // write the rules.
        {"style-sheet pass", kOptionStyleSheetPass, false,
         "<css A 3 5>\n<div F1>\n<div F2>\n<div F1b>\n"},
        {"one picture", 0, true, "<picture of Cluster>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The members are shared by the cases, so their marks go back to 0 and no case depends on
        // what the one before it wrote.
        m_group->ForEachMember([](CQELObject* object) { object->SetCssWritten(0); });
        CQELMain::Thread().antiAliasing = c.onePicture ? 1 : 0;
        m_owner->SetReRender(c.onePicture ? 1 : 0);
        OutputCapture output;
        {
            CPublishContext context(output.Release(), "", "", "", c.optionWord, 0, 0);
            const CGeometryHTMLArgs args(m_owner, RECT{5, 6, 7, 8}, 0, 0, "", "", 3, "", nullptr);
            EXPECT_EQ(m_group->WriteHTML(&context, args), 1);
            std::fflush(context.GetPageFile());
            EXPECT_TEXT_EQ(output.Text(), c.html);
        }
    }
    InstallGroupMemberWriters(installedWriters);
    CQELMain::Thread().antiAliasing = 0;
}

} // namespace
