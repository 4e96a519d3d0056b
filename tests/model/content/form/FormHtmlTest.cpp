// Published forms: each control's element and CSS rules, the form element's
// start tag with its hidden fields, the page's form CSS in both default
// modes, and well-formed XHTML.
#include "model/content/form/FormButton.h"
#include "model/content/form/FormHolder.h"
#include "model/object/QELObject.h"
#include "model/output/GeometryHTMLArgs.h"
#include "model/output/PublishContext.h"
#include "platform/system/Profile.h"
#include "support/ModelTestSupport.h"
#include "support/OutputCapture.h"
#include "support/XmlCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// With this bit in the option word, WriteHTML writes a control's CSS rules instead of its element.
constexpr DWORD kStylePass = 0x40000;

// Runs the writers into a captured stream and hands back the text. The tests compare this text
// with whole elements where the exact output matters, and search it for single rules where other
// rules may surround them.
class FormHtmlTest : public ModelSettingsTest {
protected:
    void SetUp() override {
        ModelSettingsTest::SetUp();
        new CQELGeometry; // element 0
        new CQELObject;   // element 0
        // The markup switches belong to the thread and outlive a test. Several tests turn XHTML
        // on, so it is cleared here and again in TearDown.
        CQELMain::Thread().xhtmlSwitch = 0;
        CQELMain::Thread().mobileMarkupSwitch = 0;
    }
    void TearDown() override {
        CQELMain::Thread().xhtmlSwitch = 0;
        ModelSettingsTest::TearDown();
    }

    // A control on a page object named "Obj".
    CQELObject* Place(CQELForm* form) {
        auto* object = new CQELObject;
        object->SetName("Obj");
        object->SetGeometry(form);
        return object;
    }

    // The captured stream goes to the context as its page file. The flush has to come before
    // Text(), since the output may still sit in the stdio buffer. A form element is written with a
    // null object, a control with the object that carries it. The box is 100 x 30 pixels in either
    // case.
    static std::string Write(CQELGeometry& geometry, CQELObject* object, DWORD optionWord = 0) {
        OutputCapture stream;
        CPublishContext context(stream.Release(), "/site/", "", "", optionWord, 0, 0);
        CGeometryHTMLArgs args(object, RECT{0, 0, 100, 30}, 100, 30, "px", "px", 3, "", nullptr);
        geometry.WriteHTML(&context, args);
        std::fflush(context.GetPageFile());
        return stream.Text();
    }

    // The CSS writer is static and takes no form: it finds the form elements that a test has
    // created. That is why the CSS tests can create holders and controls without passing them on.
    static std::string WriteCSS() {
        OutputCapture stream;
        CPublishContext context(stream.Release(), "/site/", "", "", 0, 0, 0);
        CQELFormHolder::WriteCSS(&context);
        std::fflush(context.GetPageFile());
        return stream.Text();
    }
};

} // namespace

TEST_F(FormHtmlTest, EachInputKindWritesItsTypeInsideItsPositionedDiv) {
    struct Case {
        int kind;
        const char* element;
    };
    // All nine kinds get the checked and the read-only flag. The word checked appears on each of
    // them, but readonly only on the text box, the password and the file upload. The values are
    // the default captions, as the loop sets none.
    const Case kCases[] = {
        {CQELFormButton::kButton,
         "<input type=\"button\" id=\"Gb\" class=\"dfltf\" name=\"b\" value=\"Button\" checked>\n"},
        {CQELFormButton::kSubmit,
         "<input type=\"submit\" id=\"Gb\" class=\"dfltf\" name=\"b\" value=\"Submit\" checked>\n"},
        {CQELFormButton::kReset,
         "<input type=\"reset\" id=\"Gb\" class=\"dfltf\" name=\"b\" value=\"Reset\" checked>\n"},
        {CQELFormButton::kCheckbox, "<input type=\"checkbox\" id=\"Gb\" class=\"dfltf\" name=\"b\" "
                                    "value=\"Checkbox\" checked>\n"},
        {CQELFormButton::kRadio, "<input type=\"radio\" id=\"Gb\" class=\"dfltf\" name=\"b\" "
                                 "value=\"Radio Button\" checked>\n"},
        {CQELFormButton::kTextBox, "<input type=\"text\" id=\"Gb\" class=\"dfltf\" name=\"b\" "
                                   "value=\"Text Box\" checked readonly>\n"},
        {CQELFormButton::kPassword, "<input type=\"password\" id=\"Gb\" class=\"dfltf\" name=\"b\" "
                                    "value=\"Password\" checked readonly>\n"},
        {CQELFormButton::kFileUpload, "<input type=\"file\" id=\"Gb\" class=\"dfltf\" name=\"b\" "
                                      "value=\"File Upload\" checked readonly>\n"},
        {CQELFormButton::kImage,
         "<input type=\"image\" id=\"Gb\" class=\"dfltf\" name=\"b\" value=\"Image\" checked>\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.kind);
        auto* control = new CQELFormButton(c.kind, 1);
        // The control's name and the label of its item 0 go to different places: the name gives
        // the id "Gb", the label the name attribute.
        control->SetName("b");
        control->SetItemLabel(0, "b");
        control->SetChecked(TRUE);
        control->SetReadOnly(TRUE);
        CQELObject* object = Place(control);
        EXPECT_EQ(Write(*control, object), std::string("<div id=\"OObj\">") + c.element + "</div>");
        // The next case uses the names "b" and "Obj" again, and the expected ids depend on them,
        // so this pair goes first.
        delete control;
        delete object;
    }
}

TEST_F(FormHtmlTest, SelectionListsWriteTheirOptions) {
    auto* list = new CQELFormButton(CQELFormButton::kSelectionList, 1);
    list->SetName("s");
    list->SetItemLabel(0, "pick");
    CQELObject* object = Place(list);
    // A control placed in the flow is written without the positioned div and without its id and
    // class, which leaves the bare element to compare.
    object->SetPlacementFlags(CQELObject::kPlaceInFlow);
    // A drop-down without options: one empty option; the checked flag stays.
    list->SetChecked(TRUE);
    EXPECT_EQ(Write(*list, object), "<select name=\"pick\" checked>\n<option value=\"\"></option>\n"
                                    "</select>\n");
    // Options follow item 0, which holds the control's own label. An option with an empty value
    // gets no value attribute, and the fourth text selects it: "0" leaves One unselected, "x"
    // selects Two.
    list->InsertItem(list->GetLastItemIndex() + 1, "One", "1", "0");
    list->InsertItem(list->GetLastItemIndex() + 1, "Two", "", "x");
    // The read-only flag tells the two forms of a list apart. While it is set the list is a
    // drop-down and the checked flag is written as checked; once it is cleared, the same checked
    // flag is written as multiple.
    list->SetReadOnly(FALSE);
    EXPECT_EQ(Write(*list, object), "<select name=\"pick\" multiple>\n"
                                    "<option value=\"1\"> One</option>\n"
                                    "<option selected> Two</option>\n</select>\n");
    // Without the checked flag the open list has a size instead of multiple. Item 2 is the second
    // option, as item 0 is the control's own, so One alone is left and the size is still "2".
    list->SetChecked(FALSE);
    list->RemoveItem(2);
    EXPECT_NE(Write(*list, object).find("<select name=\"pick\" size=\"2\">"), std::string::npos);
}

TEST_F(FormHtmlTest, TextAreasPublishLineFeedsAndNoSizeInsideATable) {
    auto* area = new CQELFormButton(CQELFormButton::kTextArea, 1);
    area->SetName("t");
    area->SetItemLabel(0, "notes");
    // The stored text has a carriage return and a line feed, and the published text keeps just the
    // line feed.
    area->SetItemValue(0, "a\r\nb");
    CQELObject* object = Place(area);
    EXPECT_EQ(Write(*area, object),
              "<div id=\"OObj\"><textarea id=\"Gt\" class=\"dfltf\" name=\"notes\" rows=\"1\" "
              "cols=\"1\">\na\nb</textarea>\n</div>");
    // In the flow the text area loses its rows and cols too, along with the div, the id and the
    // class.
    object->SetPlacementFlags(CQELObject::kPlaceInFlow);
    EXPECT_EQ(Write(*area, object), "<textarea name=\"notes\">\na\nb</textarea>\n");
    // In the flow the control writes no rules at all.
    EXPECT_EQ(Write(*area, object, kStylePass), "");
}

TEST_F(FormHtmlTest, StylePassWritesTheObjectRuleAndTheControlRule) {
    auto* control = new CQELFormButton(CQELFormButton::kButton, 1);
    control->SetName("b");
    control->SetBold(TRUE);
    control->SetBorderStyle(CQELForm::kBorderDotted);
    control->SetStrokeWidth(2);
    control->SetStrokeColor(RGB(255, 0, 0));
    CQELObject* object = Place(control);
    const std::string css = Write(*control, object, kStylePass);
    // Searching backwards from position 0 can match at the start alone, so this holds only if the
    // object's rule opens the text.
    EXPECT_EQ(css.rfind("#OObj {\n", 0), 0u) << css;
    // The search covers several lines at once and so checks their order as well: size, font, then
    // border. The stroke colour RGB(255, 0, 0) comes out as #ff0000 and the stroke width as the
    // border width.
    EXPECT_NE(css.find("#Gb {\n  width: 100%;\n  height: 100%;\n  font-weight: bold;\n"
                       "  border-width: 2;\n  border-color: #ff0000;\n  border-style: dotted;\n"),
              std::string::npos)
        << css;
}

TEST_F(FormHtmlTest, NamesAndValuesCannotEndTheirAttributes) {
    auto* control = new CQELFormButton(CQELFormButton::kSelectionList, 1);
    // The label of item 0 becomes the name attribute, so its quote has to be written as &quot; or
    // the attribute would end after the a.
    control->SetItemLabel(0, "a\"b");
    control->InsertItem(control->GetLastItemIndex() + 1, "<b>x</b>", "say \"hi\"", "");
    CQELObject* object = Place(control);
    object->SetPlacementFlags(CQELObject::kPlaceInFlow);
    // Without conversion only the option's text keeps its markup.
    control->SetConvertChars(FALSE);
    EXPECT_EQ(Write(*control, object), "<select name=\"a&quot;b\">\n"
                                       "<option value=\"say &quot;hi&quot;\"> <b>x</b></option>\n"
                                       "</select>\n");
    // Conversion changes the option's text alone. The quotes in the name and in the value are
    // escaped with the flag off as well as on.
    control->SetConvertChars(TRUE);
    EXPECT_EQ(Write(*control, object),
              "<select name=\"a&quot;b\">\n"
              "<option value=\"say &quot;hi&quot;\"> &lt;b&gt;x&lt;/b&gt;</option>\n</select>\n");
}

TEST_F(FormHtmlTest, FormElementStartTagCarriesItsAttributesAndHiddenFields) {
    auto* element = new CQELFormHolder;
    element->SetName("f");
    element->SetAction("");
    element->SetMethod("POST");
    element->SetSubmitHandler("return check()");
    element->SetControlText("target=\"_top\"");
    // An item of a form element becomes a hidden field, with the label as its name and the text as
    // its value. The second item has no label and leaves no trace in the output.
    element->InsertItem(element->GetLastItemIndex() + 1, "token", "x\"y", "");
    element->InsertItem(element->GetLastItemIndex() + 1, "", "skipped", "");
    EXPECT_EQ(Write(*element, nullptr),
              "<form id=\"Of\" name=\"f\" action=\"\" method=\"POST\" "
              "enctype=\"application/x-www-form-urlencoded\" onSubmit=\"return check()\" "
              "target=\"_top\">\n<input type=\"hidden\" name=\"token\" value=\"x&quot;y\">\n");
    // Emptied texts drop their attributes altogether, except for the action, which is written even
    // when empty. In XHTML the form and its hidden field are identified by a plain id, without the
    // O prefix and without a name attribute.
    element->SetMethod("");
    element->SetEnctype("");
    element->SetSubmitHandler("");
    element->SetControlText("");
    CQELMain::Thread().xhtmlSwitch = 1;
    EXPECT_EQ(Write(*element, nullptr),
              "<form id=\"f\" action=\"\">\n"
              "<input type=\"hidden\" id=\"token\" value=\"x&quot;y\" />\n");
    // In XHTML the exact text "POST" is turned into lower case, while "Post" passes through as it
    // is.
    element->SetMethod("Post");
    EXPECT_NE(Write(*element, nullptr).find(" method=\"Post\""), std::string::npos);
    element->SetMethod("POST");
    EXPECT_NE(Write(*element, nullptr).find(" method=\"post\""), std::string::npos);
}

// The form's own texts come from the project as they stand: whatever they
// hold stays inside their attribute, in HTML and in XHTML.
TEST_F(FormHtmlTest, FormTextsStayInsideTheirAttributes) {
    struct Case {
        const char* name; // one per form: names are unique
        const char* action;
        const char* method;
        const char* attributes; // as the XHTML start tag writes them after its id
    };
    // The second action tries to close its attribute and tag and to open an element, and the third
    // method tries to add an attribute. The expected texts show both still inside their quotes, as
    // &quot;, &gt; and &lt;.
    const Case kCases[] = {
        {"f", "/echo", "POST", " action=\"/echo\" method=\"post\""},
        {"g", "/echo\"><svg onload=alert(1)>", "POST",
         " action=\"/echo&quot;&gt;&lt;svg onload=alert(1)&gt;\" method=\"post\""},
        {"h", "a&b", "GET\" onclick=\"x",
         " action=\"a&amp;b\" method=\"GET&quot; onclick=&quot;x\""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.action);
        auto* element = new CQELFormHolder;
        element->SetName(c.name);
        element->SetAction(c.action);
        element->SetMethod(c.method);
        // Without an encoding type the XHTML start tag ends right after the method, which lets the
        // expected text be built from the id and the attributes alone.
        element->SetEnctype("");
        CQELMain::Thread().xhtmlSwitch = 1;
        const std::string xhtml = Write(*element, nullptr);
        CQELMain::Thread().xhtmlSwitch = 0;
        EXPECT_EQ(xhtml, std::string("<form id=\"") + c.name + "\"" + c.attributes + ">\n");
        // The writer gives the start tag alone, so the end tag is added to make a complete
        // fragment for the check.
        EXPECT_EQ(XhtmlFragmentError(xhtml + "</form>\n"), "") << xhtml;
        // HTML writes the same action; the one start tag is all there is.
        const std::string html = Write(*element, nullptr);
        // Cuts the expected attributes before the method, which leaves, for the first case, a
        // space and action="/echo". The HTML tag has the same action but writes its id and name
        // differently.
        const std::string action =
            std::string(c.attributes).substr(0, std::string(c.attributes).find(" method"));
        EXPECT_EQ(html.rfind(std::string("<form id=\"O") + c.name + "\" name=\"" + c.name + "\"" +
                                 action + " method=",
                             0),
                  0u)
            << html;
        // The search starts at 1 to pass the tag's own opening bracket. These forms have no hidden
        // fields, so a second one could come only from the texts.
        EXPECT_EQ(html.find('<', 1), std::string::npos) << html;
        // The output ends with the closing bracket and a line feed, so the first closing bracket
        // must be the last but one character.
        EXPECT_EQ(html.find('>'), html.size() - 2) << html;
    }
}

TEST_F(FormHtmlTest, XhtmlFormTagsAreWellFormed) {
    CQELMain::Thread().xhtmlSwitch = 1;
    auto* element = new CQELFormHolder;
    element->SetName("f");
    element->SetMethod("POST");
    element->InsertItem(element->GetLastItemIndex() + 1, "token", "a<b", "");
    // The form's start tag and the controls are gathered into one page, so that the check also
    // sees whether they nest correctly inside the form.
    std::string page = Write(*element, nullptr);
    for (int kind = 0; kind < CQELFormButton::kKindCount; ++kind) {
        auto* control = new CQELFormButton(kind, element->GetElementId());
        control->SetChecked(TRUE);
        // Checked, disabled and the extra item apply to all kinds here, also to those with no use
        // for them, so that each kind writes as many of its optional attributes as it can.
        control->SetDisabled(TRUE);
        control->SetConvertChars(TRUE);
        control->InsertItem(control->GetLastItemIndex() + 1, "One", "1", "1");
        auto* object = new CQELObject;
        object->SetGeometry(control);
        page += Write(*control, object);
    }
    page += "</form>\n";
    // Bare attribute words are not XML; the check gives them values.
    for (const char* word : {" checked", " disabled", " readonly", " multiple", " selected"}) {
        // A bare " checked" becomes checked="checked"; word + 1 leaves out the leading space. The
        // inserted copy follows a quote and not a space, so the next search does not find it
        // again. Words already followed by an equals sign or by a quote stay as they are.
        for (size_t at = page.find(word); at != std::string::npos; at = page.find(word, at + 1)) {
            const size_t end = at + std::string(word).size();
            if (page[end] != '=' && page[end] != '"')
                page.insert(end, std::string("=\"") + (word + 1) + "\"");
        }
    }
    EXPECT_EQ(SvgFragmentError(page), "") << page;
}

TEST_F(FormHtmlTest, FormCSSInTheDefaultModeWritesOneSharedDefaultRule) {
    new CQELFormHolder; // index 0 gets no rule
    auto* plain1 = new CQELFormHolder;
    plain1->SetName("p1");
    auto* plain2 = new CQELFormHolder;
    plain2->SetName("p2");
    // One property that differs from the defaults is enough to give this form a control rule of
    // its own; the two plain forms share .dfltf.
    auto* own = new CQELFormHolder;
    own->SetName("own");
    own->SetItalic(TRUE);
    for (CQELFormHolder* element : {plain1, plain2, own})
        new CQELFormButton(CQELFormButton::kButton, element->GetElementId());
    const std::string css = WriteCSS();
    EXPECT_NE(
        css.find("form#Op1 {\n  visibility: visible;\n  margin: 0px;\n  font-size: 10px;\n}\n"),
        std::string::npos)
        << css;
    EXPECT_NE(css.find("form#Oown {"), std::string::npos);
    size_t count = 0;
    // The first search needs the full head of the rule, the later ones accept any further mention
    // of .dfltf. A count of 1 thus means that the second plain form did not repeat the rule.
    for (size_t at = css.find(".dfltf  {\n  position: absolute;\n"); at != std::string::npos;
         at = css.find(".dfltf", at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << css;
    // The italic line is searched from here on, so that one in an earlier rule would not count.
    const size_t rule = css.find(".defown  {\n  position: absolute;\n");
    ASSERT_NE(rule, std::string::npos) << css;
    EXPECT_NE(css.find("  font-style: italic;\n", rule), std::string::npos);
}

TEST_F(FormHtmlTest, FormCSSInTheGlobalModeWritesTheTagRulesAndOwnValuesOnly) {
    // The setting has to be stored before the CSS is written. If that failed, the default mode
    // would run and the checks below would mislead, so the test stops here.
    ASSERT_TRUE(WriteProfileInt("Settings", "UseGlobalFormDefault", 1));
    new CQELFormHolder;
    auto* plain = new CQELFormHolder;
    plain->SetName("p1");
    auto* own = new CQELFormHolder;
    own->SetName("own");
    own->SetBold(TRUE);
    for (CQELFormHolder* element : {plain, own})
        new CQELFormButton(CQELFormButton::kButton, element->GetElementId());
    const std::string css = WriteCSS();
    EXPECT_EQ(css.rfind("form {\n  visibility: visible;\n  margin: 0px;\n  font-size: 10px;\n}\n"
                        "input,textarea,select  {\n  position: absolute;\n",
                        0),
              0u)
        << css;
    // The tag rules already carry the defaults, so the class of the bold form holds nothing but
    // the bold line, and the plain form has no class at all.
    EXPECT_NE(css.find(".defown {  font-weight: bold;\n}\n"), std::string::npos) << css;
    EXPECT_EQ(css.find("defp1"), std::string::npos);
    EXPECT_EQ(css.find("form#"), std::string::npos);
}

TEST_F(FormHtmlTest, FormCSSIsEmptyWithASingleFormElement) {
    // This lone holder takes index 0, which gets no rule, so even a form with a control in it
    // produces no CSS.
    auto* element = new CQELFormHolder;
    new CQELFormButton(CQELFormButton::kButton, element->GetElementId());
    EXPECT_EQ(WriteCSS(), "");
}

TEST_F(FormHtmlTest, APlainFormIsPublishedAsAPictureAndAnEllipse) {
    auto* form = new CQELForm;
    form->SetName("old");
    form->SetSize(40, 20);
    form->SetStrokeColor(RGB(1, 2, 3));
    form->SetStrokeWidth(2);
    CQELObject* object = Place(form);
    // The picture takes its size from the arguments, 100 x 30, and not from the form's own 40 x
    // 20. Its name is the form's name behind a G.
    EXPECT_EQ(Write(*form, object), "<img name=\"Gold\"  alt=\"\" border = \"0\"  width=\"100px\" "
                                    "height=\"30px\">");
    OutputCapture stream;
    CPublishContext context(stream.Release(), "/site/", "", "", 0, 0, 0);
    // The ellipse gets half the box as its radii: 40 x 20 gives 20 and 10.
    CGeometryHTMLArgs args(object, RECT{0, 0, 40, 20}, 40, 20, "px", "px", 0, "", nullptr);
    EXPECT_EQ(form->WriteSVG(&context, args), 1);
    std::fflush(context.GetPageFile());
    EXPECT_EQ(stream.Text(), "<ellipse id=\"Gold\" cx=\"0\" cy=\"0\" rx=\"20.00\" ry=\"10.00\"  "
                             "style=\"stroke:rgb(  1,  2,  3);stroke-width:2\" />\n");
    // Controls write no SVG.
    auto* control = new CQELFormButton(CQELFormButton::kButton, 1);
    OutputCapture other;
    CPublishContext controlContext(other.Release(), "/site/", "", "", 0, 0, 0);
    // The return value is 1 although nothing is written, so the empty text is what shows that a
    // control has no SVG.
    EXPECT_EQ(control->WriteSVG(&controlContext, args), 1);
    std::fflush(controlContext.GetPageFile());
    EXPECT_EQ(other.Text(), "");
}
