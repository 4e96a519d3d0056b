// The form base and its two tables: box and handles, the font values with
// their use-default states and the CSS text they give, borders, the controls'
// defaults by kind, and the form-element ids that controls refer to.
#include "model/content/form/Form.h"
#include "model/content/form/FormButton.h"
#include "model/content/form/FormHolder.h"
#include "platform/gdi/TextRender.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Nothing here deletes the forms: each case keeps them as locals, so they leave the form table in
// their destructors when the case or an inner block ends.
class FormTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // The pointer is not kept, because constructing the geometry is enough to enter it into
        // the model. The forms a case makes then come after it and do not take the first place.
        new CQELGeometry; // element 0
    }
};

// Starts from an empty text, so the result holds just what this one call gave. It returns a
// std::string so that the cases can compare it whole or search it with find.
std::string OwnCSS(const CQELForm& form) {
    CString text;
    form.GetOwnFontCSS(text);
    return text.GetString();
}

} // namespace

// A width of 101 cannot be split evenly about the origin: the left corner gets -50 and the right
// one 51, and 51 - (-50) gives back 101. Two equal corners still make a box of 1 by 1, so a width
// or height never reads as zero there.
TEST_F(FormTest, SetSizeKeepsTheOddUnitOnTheRightAndEqualCornersGiveAUnitBox) {
    CQELForm form;
    form.SetSize(101, 30);
    EXPECT_EQ(form.GetCorner(0).x, -50);
    EXPECT_EQ(form.GetCorner(1).x, 51);
    EXPECT_EQ(form.GetWidth(), 101);
    form.SetCorner(0, POINT{5, 7});
    form.SetCorner(1, POINT{5, 7});
    // SetCorner is called once for each corner, and the bounds are recalculated after both are in
    // place, before the width and height are read.
    form.RecalcBounds();
    EXPECT_EQ(form.GetWidth(), 1);
    EXPECT_EQ(form.GetHeight(), 1);
    form.SetCorner(0, POINT{10, 20});
    form.SetCorner(1, POINT{30, 60});
    // The corners (10,20) and (30,60) have their middle at (20,40), which is returned. Taken off
    // both corners it leaves (-10,-20) and (10,20). RecalcBounds is not called here, yet the
    // bottom already reads 20, so Recenter brings the box up to date itself.
    const POINT centre = form.Recenter();
    EXPECT_EQ(centre.x, 20);
    EXPECT_EQ(centre.y, 40);
    EXPECT_EQ(form.GetCorner(0).x, -10);
    EXPECT_EQ(form.GetBoundRect().bottom, 20);
}

// The form table counts from 1: the second form has number 2, stands at index 2 and is what
// GetFormAt(2) returns. The label of item 0 is the form's own name.
TEST_F(FormTest, NewFormsAreNamedAndNumberedByTheFormTable) {
    CQELForm first;
    CQELForm second;
    EXPECT_STREQ(first.GetName(), "form1");
    EXPECT_STREQ(second.GetName(), "form2");
    EXPECT_EQ(second.GetFormNumber(), 2);
    EXPECT_EQ(first.GetItemLabel(0), "form1");
    EXPECT_EQ(first.GetKind(), CQELGeometry::kKindForm);
    // The leading space belongs to the value, so code that compares a face with this text must
    // include it.
    EXPECT_STREQ(first.GetFontFaceName().GetString(), " [default]");
    {
        // The third form lives for this block alone. Its destructor takes it out of the table, the
        // count falls from 3 to 2, and the second form keeps its index because the one removed
        // stood after it.
        CQELForm third;
        EXPECT_EQ(CQELForm::GetFormCount(), 3);
    }
    EXPECT_EQ(CQELForm::GetFormCount(), 2);
    EXPECT_EQ(CQELForm::GetFormAt(2), &second);
    EXPECT_EQ(second.GetFormTableIndex(), 2);
}

// Reading stops at the first character that is not part of the number, so "14pt" gives 14, and the
// sign of "-12" is dropped. A single character is accepted even when it is no digit and gives 0,
// while "ab" is refused.
TEST_F(FormTest, FontSizeTextTakesTheLeadingNumber) {
    struct Case {
        const char* text;
        BOOL accepted;
        int size;
    };
    const Case kCases[] = {
        {"0", TRUE, 0}, {"x", TRUE, 0}, {"ab", FALSE, 9}, {"-12", TRUE, 12}, {"14pt", TRUE, 14}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        CQELForm form;
        // The size of 9 tells a refused text from one accepted as 0: after "ab" the form must
        // still hold 9, after "x" it must hold 0.
        form.SetFontSize(9);
        EXPECT_EQ(form.SetFontSizeText(c.text), c.accepted);
        EXPECT_EQ(form.GetFontSize(), c.size);
    }
}

// Each setter also takes its value off default, which is why SetBold alone makes the weight line
// appear. The lines come in a fixed order and not in the order of the calls: bold is set before
// the colour but written after it.
TEST_F(FormTest, OwnFontCSSHoldsOnlyTheValuesNotOnDefault) {
    CQELForm form;
    EXPECT_EQ(OwnCSS(form), "");
    form.SetBold(TRUE);
    EXPECT_EQ(OwnCSS(form), "  font-weight: bold;\n");
    form.SetUnderline(TRUE);
    form.SetStrikeOut(TRUE);
    // A COLORREF keeps red in its lowest byte, so this value is 0x563412 as a number. Expecting
    // #123456 proves that the channels are written in CSS order and not as the raw number.
    form.SetTextColor(RGB(0x12, 0x34, 0x56));
    form.SetTextAlign(2);
    EXPECT_EQ(OwnCSS(form), "  color: #123456;\n  font-weight: bold;\n"
                            "  text-decoration: underline line-through;\n  text-align: right;\n");
    // Strike-out goes back to default and adds nothing, but underline is now explicitly off, which
    // differs from being on default. The line must therefore say none instead of vanishing, or the
    // text could still take an underline from its surroundings.
    form.SetStrikeOutDefault(TRUE);
    form.SetUnderline(FALSE);
    EXPECT_NE(OwnCSS(form).find("  text-decoration: none;\n"), std::string::npos);
}

// The high four bits of the GDI pitch-and-family value choose the fallback: 0x30 is modern and
// gives monospace, 0x20 is swiss and gives sans-serif, 0x10 is roman and gives serif. 0x70 is none
// of the GDI families, so the face stands alone.
TEST_F(FormTest, FaceNamesAreQuotedWhenSpacedAndGetTheirFamilyFallback) {
    struct Case {
        const char* face;
        int pitchAndFamily;
        const char* line;
    };
    const Case kCases[] = {
        {"Courier New", 0x31, "  font-family: 'Courier New', monospace;\n"},
        {"Arial", 0x22, "  font-family: Arial, sans-serif;\n"},
        {"Georgia", 0x12, "  font-family: Georgia, serif;\n"},
        {"Odd", 0x70, "  font-family: Odd;\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.face);
        CQELForm form;
        form.SetFontFace(c.face, 0, c.pitchAndFamily);
        EXPECT_EQ(OwnCSS(form), c.line);
    }
}

TEST_F(FormTest, BorderCSSNamesTheStyleAndClampsTheWidthInside) {
    struct Case {
        int style;
        int width;
        int boxWidth;
        int boxHeight;
        const char* css;
    };
    // Style 4 has a CSS name of its own here, while 12 falls back to solid and 10 gives no border
    // lines at all. In the third row a width of 7 does not fit a box 6 high and becomes 3, half
    // that height, so the box size is part of the case.
    const Case kCases[] = {
        {4, 2, 100, 30, "  border-width: 2;\n  border-color: #0a0b0c;\n  border-style: dashdot;\n"},
        {12, 2, 100, 30, "  border-width: 2;\n  border-color: #0a0b0c;\n  border-style: solid;\n"},
        {1, 7, 10, 6, "  border-width: 3;\n  border-color: #0a0b0c;\n  border-style: solid;\n"},
        {10, 2, 100, 30, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.style);
        CQELForm form;
        form.SetSize(c.boxWidth, c.boxHeight);
        form.SetBorderStyle(c.style);
        form.SetStrokeWidth(c.width);
        form.SetStrokeColor(RGB(0x0a, 0x0b, 0x0c));
        CString css;
        // The call succeeds for style 10 too, so an empty text means that there is no border and
        // not that the call failed.
        EXPECT_TRUE(form.AppendBorderCSS(css, RECT{}));
        EXPECT_EQ(std::string(css.GetString()), c.css);
    }
}

TEST_F(FormTest, ControlsTakeTheDefaultsOfTheirKind) {
    // The holder id 0 passed here is not kept: the control reports element id 1.
    CQELFormButton checkbox(CQELFormButton::kCheckbox, 0);
    EXPECT_EQ(checkbox.GetWidth(), 60);
    EXPECT_EQ(checkbox.GetHeight(), 20);
    EXPECT_EQ(checkbox.GetBorderStyle(), CQELForm::kBorderNone);
    EXPECT_EQ(checkbox.GetFormElementId(), 1);
    EXPECT_EQ(checkbox.GetFormType(), CQELForm::kTypeControl);
    EXPECT_EQ(checkbox.GetItemValue(0), "Checkbox");
    // A checkbox takes a new width, but its height stays between 15 and 20: 40 is cut to 20 and 5
    // is raised to 15. The width has the lower limit of 15 as well.
    checkbox.SetSize(100, 40);
    EXPECT_EQ(checkbox.GetWidth(), 100);
    EXPECT_EQ(checkbox.GetHeight(), 20);
    checkbox.SetSize(5, 5);
    EXPECT_EQ(checkbox.GetWidth(), 15);
    EXPECT_EQ(checkbox.GetHeight(), 15);

    CQELFormButton list(CQELFormButton::kSelectionList, 3);
    EXPECT_TRUE(list.IsReadOnly());
    EXPECT_EQ(list.GetFormElementId(), 3);
    EXPECT_STREQ(list.GetTypeName(), "Form: Selection List");
    // An image control differs from the text box below in its border: it is placed outside and has
    // width 0, where the text box starts with 1.
    CQELFormButton image(CQELFormButton::kImage, 1);
    EXPECT_EQ(image.GetBorderPlacement(), CQELForm::kPlaceOutside);
    EXPECT_TRUE(image.IsImageControl());
    EXPECT_EQ(image.GetBorderWidth(), 0);
    CQELFormButton text(CQELFormButton::kTextBox, 1);
    EXPECT_EQ(text.GetHeight(), 20);
    EXPECT_EQ(text.GetBorderWidth(), 1);
}

// Radio buttons are grouped by sharing a name. The first one has no group to join and gets a name
// from the form table; the second takes that name over, although a checkbox was made in between.
TEST_F(FormTest, NewRadioButtonsJoinTheGroupOfTheLastOne) {
    CQELFormButton first(CQELFormButton::kRadio, 1);
    const std::string firstName = first.GetItemLabel(0).GetString();
    EXPECT_EQ(firstName.rfind("form", 0), 0u);
    CQELFormButton other(CQELFormButton::kCheckbox, 1);
    CQELFormButton second(CQELFormButton::kRadio, 1);
    EXPECT_EQ(std::string(second.GetItemLabel(0).GetString()), firstName);
    EXPECT_EQ(CQELForm::FindLastRadioButton(), &second);
}

TEST_F(FormTest, FormElementsGiveIdsAndAreFoundByThem) {
    EXPECT_EQ(CQELFormHolder::FindById(0), nullptr);
    // The holders are made with new because the case deletes them midway and watches what happens
    // to the table and to the control. Ids start at 0, so the second holder has id 1.
    auto* first = new CQELFormHolder;
    auto* second = new CQELFormHolder;
    EXPECT_EQ(first->GetElementId(), 0);
    EXPECT_EQ(second->GetElementId(), 1);
    EXPECT_EQ(second->GetFormType(), CQELForm::kTypeElement);
    EXPECT_STREQ(second->GetMethod().GetString(), "GET");
    EXPECT_EQ(CQELFormHolder::FindById(1), second);
    EXPECT_EQ(CQELFormHolder::FindById(-1), nullptr);
    EXPECT_EQ(CQELFormHolder::FindById(7), nullptr);
    EXPECT_EQ(CQELFormHolder::GetAt(2), nullptr);

    // The control is tied to its holder by the id 1. The lookup finds the holder while it exists
    // and gives null once it is deleted, as the last check shows.
    CQELFormButton control(CQELFormButton::kButton, 1);
    EXPECT_EQ(control.GetHolder(), second);
    EXPECT_EQ(CQELForm::CountControlsOfHolder(1), 1);
    EXPECT_EQ(CQELForm::IsFormElementInUse(second), 1);
    // The element at index 0 counts itself.
    EXPECT_EQ(CQELForm::IsFormElementInUse(first), 1);

    // Deleting the first holder closes the gap in the table, so the second moves from index 1 to
    // index 0. An index must not be kept across a deletion.
    delete first;
    EXPECT_EQ(second->GetElementIndex(), 0);
    EXPECT_EQ(CQELFormHolder::GetAt(0), second);
    delete second;
    // With no holder left the last id given is back at -1, one below the first id.
    EXPECT_EQ(CQELFormHolder::GetLastIdGiven(), -1);
    EXPECT_EQ(control.GetHolder(), nullptr);
}

TEST_F(FormTest, CopiesCarryTheValuesAndCompareEqual) {
    CQELFormButton control(CQELFormButton::kTextArea, 1);
    control.SetBold(TRUE);
    control.SetSpareText("note");
    control.SetItemValue(0, "Hello");
    CQELFormButton copy(&control);
    EXPECT_EQ(copy.GetControlKind(), CQELFormButton::kTextArea);
    EXPECT_TRUE(copy.IsBold());
    EXPECT_STREQ(copy.GetSpareText(), "note");
    EXPECT_EQ(copy.GetItemValue(0), "Hello");
    // Copies get a form number of their own.
    EXPECT_TRUE(control.FormDiffers(&copy));
    CQELFormButton assigned(CQELFormButton::kButton, 1);
    // The target starts as a button and must take over the control kind along with the texts and
    // font values, or the comparison would find a difference.
    assigned.AssignControl(control);
    EXPECT_FALSE(assigned.ControlDiffers(&control));
    // One changed value is enough to make the controls differ: the target loses the note that it
    // had just taken over.
    assigned.SetSpareText(nullptr);
    EXPECT_TRUE(assigned.ControlDiffers(&control));
}
