// Forms on a published page: the first form geometry of a form opens the
// form element, its controls (wherever they stand in the list) are written
// inside it, and the element is never written as an object of its own nor
// opened a second time; the page's queries count the controls and not the
// element.
#include "model/content/form/FormButton.h"
#include "model/content/form/FormHolder.h"
#include "model/content/table/TableTestSupport.h"
#include "model/object/ObjectHtmlTestSupport.h"
#include "model/output/OutputFileSink.h"
#include "model/page/QELScene.h"
#include "model/project/ProjectFile.h"
#include "support/ModelTestSupport.h"
#include "support/TestPaths.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace object_html_test;

namespace {

constexpr DWORD kHtmlRun = kOutputHtml | kDocTypeHtmlGroup;

class FormPageTest : public ObjectHtmlTest {
protected:
    void SetUp() override {
        ObjectHtmlTest::SetUp();
        CQELMain::Thread().xhtmlSwitch = 0;
        CQELMain::Thread().mobileMarkupSwitch = 0;
    }
    void TearDown() override {
        SetPageTypeWord(0);
        ObjectHtmlTest::TearDown();
    }

    // Forms are named by their objects: the writers use the geometry names.
    CQELObject* PlaceForm(CQELForm* form, const char* name, int y) {
        CQELObject* object = Place(form, name, 100, y);
        form->SetName(name);
        return object;
    }

    std::string Body() {
        SetPageTypeWord(kPageKindHtmlStatic | kOutputHtml);
        int result = 0;
        const std::string body =
            Run(kPageKindHtmlStatic, kHtmlRun | kNoExport,
                [&](CPublishContext& context) { result = m_page->WriteObjects(&context); });
        EXPECT_EQ(result, 1);
        return body;
    }
};

} // namespace

TEST_F(FormPageTest, FormElementsOpenTheirFormsAroundTheirControls) {
    auto* search = new CQELFormHolder; // id 0
    auto* order = new CQELFormHolder;  // id 1
    order->SetAction("/cgi-bin/order");
    order->SetMethod("POST");
    order->InsertItem(order->GetLastItemIndex() + 1, "source", "web", "");
    ASSERT_EQ(order->GetElementId(), 1);

    // A control listed before its element, one after it, an older plain form
    // of the same form, and a control whose element is gone.
    PlaceForm(new CQELFormButton(CQELFormButton::kTextBox, 1), "Early", 40);
    PlaceForm(order, "Order", 60);
    Place(new CQELRect(40, 20), "Between", 200, 80);
    PlaceForm(new CQELFormButton(CQELFormButton::kSubmit, 1), "Send", 100);
    auto* legacy = new CQELForm;
    ASSERT_EQ(legacy->GetFormElementId(), 1);
    PlaceForm(legacy, "Legacy", 120);
    PlaceForm(search, "Search", 140);
    PlaceForm(new CQELFormButton(CQELFormButton::kReset, 7), "Stray", 160);

    EXPECT_EQ(m_page->CountFormControls(1), 3);
    EXPECT_EQ(m_page->CountFormControls(0), 0);
    EXPECT_TRUE(m_page->UsesGeometry(order));
    EXPECT_FALSE(m_page->UsesGeometry(search));

    const std::string body = Body();
    std::vector<size_t> at;
    const char* const kOrderStart =
        "<form id=\"OOrder\" name=\"Order\" action=\"/cgi-bin/order\" method=\"POST\"";
    for (const char* text : {
             // The first control opens its element's form and gathers the rest.
             kOrderStart,
             "<input type=\"hidden\" name=\"source\" value=\"web\">",
             "<input type=\"text\" id=\"GEarly\"",
             "<input type=\"submit\" id=\"GSend\"",
             "<img name=\"GLegacy\"",
             // The element's own place opens nothing: its form is written.
             "</form>\n\n<div id=\"OBetween\"",
             "<form id=\"OSearch\" name=\"Search\" action=\"\" method=\"GET\"",
             "</form>",
             "<form name=\"error in form\">",
             "<input type=\"reset\" id=\"GStray\"",
             "</form>",
         }) {
        const size_t from = at.empty() ? 0 : at.back() + 1;
        at.push_back(body.find(text, from));
        ASSERT_NE(at.back(), std::string::npos) << text << "\n" << body;
    }
    EXPECT_EQ(body.find(kOrderStart, at.front() + 1), std::string::npos) << body;
    // An element is never written as a positioned object of its own.
    EXPECT_EQ(body.find("<div id=\"OOrder\""), std::string::npos) << body;
    EXPECT_EQ(body.find("<div id=\"OSearch\""), std::string::npos) << body;
}

// A control listed before its element, on the page or in a group: the form
// is written once, around the control, in HTML and in XHTML.
TEST_F(FormPageTest, AnElementAfterItsControlIsNotOpenedAgain) {
    struct Case {
        const char* name;
        bool xhtml;
        bool inGroup;
        const char* start;
    };
    const Case kCases[] = {
        {"HTML page", false, false, "<form id=\"OOrder\" name=\"Order\" action=\"\""},
        {"XHTML page", true, false, "<form id=\"Order\" action=\"\""},
        {"HTML group", false, true, "<form id=\"OOrder\" name=\"Order\" action=\"\""},
        {"XHTML group", true, true, "<form id=\"Order\" action=\"\""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        CQELMain::Thread().xhtmlSwitch = c.xhtml ? 1 : 0;
        new CQELFormHolder; // id 0: controls name elements from 1 on
        auto* order = new CQELFormHolder;
        CQELObject* early = PlaceForm(
            new CQELFormButton(CQELFormButton::kTextBox, order->GetElementId()), "Early", 40);
        CQELObject* element = PlaceForm(order, "Order", 60);
        Place(new CQELRect(40, 20), "After", 200, 80);
        if (c.inGroup) {
            CQELGeometry* geometry = nullptr;
            auto* owner = new CQELObject(&geometry, nullptr);
            owner->SetName("Cluster");
            auto* group = dynamic_cast<CQELGroup*>(geometry);
            ASSERT_NE(group, nullptr);
            group->SetName("GCluster");
            for (CQELObject* member : {early, element}) {
                m_page->RemoveObject(member);
                group->AddMember(member);
            }
            m_page->AddObject(owner);
        }
        const std::string body = Body();
        const size_t start = body.find(c.start);
        ASSERT_NE(start, std::string::npos) << body;
        EXPECT_EQ(body.find(c.start, start + 1), std::string::npos) << body;
        const size_t control = body.find("id=\"GEarly\"", start);
        EXPECT_NE(control, std::string::npos) << body;
        EXPECT_NE(body.find("</form>", control), std::string::npos) << body;
        EXPECT_EQ(body.find("</form>", body.find("</form>", control) + 1), std::string::npos)
            << body;
    }
    CQELMain::Thread().xhtmlSwitch = 0;
}

TEST_F(FormPageTest, AnElementAfterATableOfItsControlsIsNotOpenedAgain) {
    new CQELFormHolder; // id 0: controls name elements from 1 on
    auto* order = new CQELFormHolder;
    CQELTable* table = nullptr;
    CQELObject* tableObject = table_test::TableObject("Sheet", 1, 2, &table);
    auto* box = new CQELFormButton(CQELFormButton::kTextBox, order->GetElementId());
    box->SetName("GBox");
    auto* boxObject = new CQELObject;
    boxObject->SetName("Box");
    boxObject->SetGeometry(box);
    table->SetCell(0, boxObject, true);
    tableObject->GetLayoutTransform().pox = 100;
    tableObject->GetLayoutTransform().poy = 40;
    m_page->AddObject(tableObject);
    PlaceForm(order, "Order", 120);
    Place(new CQELRect(40, 20), "After", 200, 160);

    const std::string body = Body();
    const std::string start = "<form id=\"OOrder\" name=\"Order\"";
    const size_t at = body.find(start);
    ASSERT_NE(at, std::string::npos) << body;
    EXPECT_EQ(body.find(start, at + 1), std::string::npos) << body;
    const size_t control = body.find("name=\"", body.find("<input", at));
    EXPECT_NE(control, std::string::npos) << body;
    EXPECT_EQ(body.find("</form>", body.find("</form>", at) + 1), std::string::npos) << body;
    EXPECT_NE(body.find("id=\"OAfter\""), std::string::npos) << body;
}

namespace {

class FormXhtmlPageTest : public ModelSettingsTest {};

// The form fixture's selection list published as XHTML with labels that
// hold a bare '&', a reference XML forbids and one it allows: every page
// is well-formed as xmllint reads it, and the allowed reference stays.
TEST_F(FormXhtmlPageTest, OptionLabelsWithAmpersandsLeaveXhtmlPagesWellFormed) {
    ASSERT_EQ(LoadProjectFile(FixtureFile("browser/form.qel").c_str()), 0);
    CQELFormButton* list = nullptr;
    for (int index = 0; index < CQELGeometry::GetCount() && !list; ++index) {
        auto* control = dynamic_cast<CQELFormButton*>(CQELGeometry::GetAt(index));
        if (control && control->GetSubKind() == CQELFormButton::kSelectionList)
            list = control;
    }
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->GetLastItemIndex(), 3);
    list->SetConvertChars(TRUE);
    list->SetItemLabel(1, "Fish & Chips");
    list->SetItemLabel(2, "&amp;<b>&#0;");
    list->SetItemLabel(3, "&amp; &#x41; &#233; &bogus; &#xD800;");
    const std::string folder = m_folder->Path("site/");
    std::filesystem::create_directories(folder);
    COutputFileSink sink;
    sink.Install();
    sink.BeginRun();
    int first = 1;
    int last = CQELScene::GetCount() - 1;
    ASSERT_EQ(CQELMain::PublishPages(&first, &last, folder.c_str(), "", "", nullptr, 0,
                                     kOutputHtml | kPageKindHtmlStatic | kDocTypeXhtmlGroup,
                                     nullptr),
              0);
    sink.EndRun();
    int pages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".html")
            continue;
        ++pages;
        const std::string page = ReadTextFile(entry.path());
        ASSERT_NE(page.find("Fish &amp; Chips"), std::string::npos) << page;
        EXPECT_NE(page.find("&amp;&lt;b&gt;&amp;#0;"), std::string::npos) << page;
        EXPECT_NE(page.find("&amp; &#x41; &#233; &amp;bogus; &amp;#xD800;"), std::string::npos)
            << page;
        const ToolRun lint =
            RunShellCommand("xmllint --noout --nonet '" + entry.path().string() + "' 2>&1");
        EXPECT_EQ(lint.status, 0) << lint.output;
        EXPECT_EQ(lint.output, "") << entry.path();
    }
    EXPECT_GT(pages, 0);
}

} // namespace
