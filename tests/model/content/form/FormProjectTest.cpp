// Forms in a whole project: the shape fixture of the form kinds loads,
// resaves to its own bytes (through the program and through the test tool)
// and shows its fields in the dump; an older version resaves as well.
#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/content/form/FormButton.h"
#include "model/content/form/FormHolder.h"
#include "model/core/ProjectFormat.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/project/ProjectFile.h"
#include "support/ModelTestSupport.h"
#include "support/ProjectFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = FileBytes;

std::string FixturePath() {
    return FixtureFile("shapes/form.qel");
}

template <typename Form> Form* Named(const char* name) {
    return dynamic_cast<Form*>(CQELGeometry::FindByName(name));
}

class FormProjectTest : public ModelSettingsTest {
protected:
    std::string Path(const char* name) { return m_folder->Path() + name; }

    static void Put(CQELScene* page, CQELForm* form, const char* name) {
        form->SetName(name);
        auto* object = new CQELObject;
        object->SetGeometry(form);
        object->SetName(name);
        page->AddObject(object);
    }

    // A page with two form elements and one control of every kind.
    static void BuildProject() {
        CQELMain::ResetMediaStrings();
        AddFirstElements();
        auto* page = new CQELScene;
        page->SetName("index", -1);

        // The first element takes id 0, which new controls never name.
        Put(page, new CQELFormHolder, "Search");
        auto* element = new CQELFormHolder;
        element->SetAction("/cgi-bin/order");
        element->SetMethod("POST");
        element->SetSubmitHandler("return check(this)");
        element->InsertItem(element->GetLastItemIndex() + 1, "source", "web", "");
        element->SetItalic(TRUE);
        Put(page, element, "Order");
        for (int kind = 0; kind < CQELFormButton::kKindCount; ++kind) {
            auto* control = new CQELFormButton(kind, element->GetElementId());
            control->SetConvertChars(TRUE);
            const std::string name = "Field" + std::to_string(kind);
            Put(page, control, name.c_str());
        }
        auto* list = Named<CQELFormButton>("Field10");
        list->InsertItem(list->GetLastItemIndex() + 1, "Small", "s", "0");
        list->InsertItem(list->GetLastItemIndex() + 1, "Large", "l", "1");
        auto* area = Named<CQELFormButton>("Field6");
        area->SetItemValue(0, "line one\r\nline two");
        area->SetFontFace("Courier New", 0, 0x31);
        area->SetFontSize(11);
        area->SetSpareText("kept");
        auto* box = Named<CQELFormButton>("Field5");
        box->SetBorderStyle(CQELForm::kBorderInset);
        box->SetStrokeWidth(3);
        box->SetTextColor(RGB(0, 0, 128));
        box->SetDisabled(TRUE);
    }
};

} // namespace

// The committed fixture is what the builder gives once saved and loaded,
// written by this test when QEL_WRITE_FIXTURES=1.
TEST_F(FormProjectTest, FixtureHoldsTheFormKindsAndResavesToItsOwnBytes) {
    BuildProject();
    SettledProject settled;
    ASSERT_NO_FATAL_FAILURE(SettleBuiltProject(Path(""), FixturePath(), &settled));
    const FileBytes& fixture = settled.fixture;

    ASSERT_NO_FATAL_FAILURE(LoadIntoEmptyModel(FixturePath()));
    auto* element = Named<CQELFormHolder>("Order");
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetMethod(), "POST");
    EXPECT_EQ(element->GetItemLabel(1), "source");
    auto* area = Named<CQELFormButton>("Field6");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetControlKind(), CQELFormButton::kTextArea);
    EXPECT_EQ(area->GetItemValue(0), "line one\r\nline two");
    EXPECT_STREQ(area->GetSpareText(), "kept");
    EXPECT_EQ(area->GetHolder(), element);
    auto* list = Named<CQELFormButton>("Field10");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetLastItemIndex(), 2);
    EXPECT_EQ(CQELForm::CountControlsOfHolder(element->GetElementId()), 11);
    // A new element after the load takes an id of its own.
    auto* added = new CQELFormHolder;
    EXPECT_NE(added->GetElementId(), element->GetElementId());
    delete added;

    ExpectResavesTo(Path("resaved.qel"), fixture);

    ExpectToolResavesTo(FixturePath(), Path("tool.qel"), fixture);
    const ToolRun run = RunQelTool("dump '" + FixturePath() + "'");
    EXPECT_EQ(run.status, 0);
    const std::string& dump = run.output;
    EXPECT_NE(dump.find("\"formType\":1,\"formKind\":\"Form: Text Area\",\"controlKind\":6"),
              std::string::npos)
        << dump;
    EXPECT_NE(dump.find("\"method\":\"POST\""), std::string::npos) << dump;
}

TEST_F(FormProjectTest, TheOlderVersionKeepsTheItemListsInTheFormRecord) {
    BuildProject();
    const std::string older = Path("older.qel");
    ASSERT_EQ(SaveProjectFile(older.c_str(), kPreviousFileVersion), kResultOk);
    CQELMain::ResetModelForTests();
    ASSERT_EQ(LoadProjectFile(older.c_str()), kResultOk);
    auto* list = Named<CQELFormButton>("Field10");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetItemLabel(2), "Large");
    EXPECT_EQ(Named<CQELFormHolder>("Order")->GetSubmitHandler(), "return check(this)");
    const std::string again = Path("again.qel");
    ASSERT_EQ(SaveProjectFile(again.c_str(), kPreviousFileVersion), kResultOk);
    // A load sizes the shading list by its own rule, so the first save of a
    // built project may differ there; the loaded file re-saves to its bytes.
    CQELMain::ResetModelForTests();
    ASSERT_EQ(LoadProjectFile(again.c_str()), kResultOk);
    const std::string third = Path("third.qel");
    ASSERT_EQ(SaveProjectFile(third.c_str(), kPreviousFileVersion), kResultOk);
    EXPECT_EQ(ReadFileBytes(third), ReadFileBytes(again));
}
