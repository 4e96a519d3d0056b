// The controls' faces in the editing view: every kind in the classic look,
// and a few bordered by style, against a golden picture; the face colours
// that the shading, the page and the system give.
#include "model/components/QELAttribute.h"
#include "model/content/form/FormButton.h"
#include "model/object/QELObject.h"
#include "platform/gdi/SystemColors.h"
#include "support/ModelTestSupport.h"
#include "support/RenderGolden.h"

#include <gtest/gtest.h>

namespace {

using render_golden::MatchesGolden;
using render_golden::RenderTarget;

// One tolerance serves the whole sheet, so slight differences in how text and edges are rasterised
// do not fail the comparison.
constexpr int kTolerance = 3;
constexpr int kCellWidth = 110;
constexpr int kCellHeight = 44;

// A COLORREF keeps red in its low byte, while target.Pixel is compared with red in the high one.
// RGB(10, 200, 30) therefore becomes 0x0AC81E here.
uint32_t Rgb(COLORREF colour) {
    return uint32_t(GetRValue(colour)) << 16 | uint32_t(GetGValue(colour)) << 8 | GetBValue(colour);
}

class FormDrawTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // The first geometry and the first object only fill index 0, so that m_object and the
        // controls made by the tests do not land there.
        new CQELGeometry; // element 0
        new CQELObject;   // element 0
        m_object = new CQELObject;
    }

    static void Clear(RenderTarget& target) {
        RECT all{0, 0, target.width(), target.height()};
        target.dc()->FillSolidRect(&all, RGB(255, 255, 255));
    }

    CQELObject* m_object = nullptr;
};

} // namespace

TEST_F(FormDrawTest, EveryControlKindMatchesItsGoldenPicture) {
    // Two columns by eight rows give 16 cells, a bitmap of 220 x 352. The kinds and the five
    // bordered buttons must fit in them: a seventeenth control would start at y = 357, below the
    // bitmap, and be missing from the picture.
    RenderTarget target(2 * kCellWidth, 8 * kCellHeight);
    Clear(target);
    int cell = 0;
    auto place = [&](CQELFormButton& control) {
        // Cells fill row by row with a margin of 5. Cell 3 is the second column of the second row,
        // so its box starts at (115, 49).
        const int x = (cell % 2) * kCellWidth + 5;
        const int y = (cell / 2) * kCellHeight + 5;
        ++cell;
        RECT box{x, y, x + 100,
                 y + (control.GetControlKind() == CQELFormButton::kTextArea ||
                              control.GetControlKind() == CQELFormButton::kSelectionList
                          ? 36
                          : 24)};
        control.DrawForm(target.dc(), box, 0, m_object);
    };
    for (int kind = 0; kind < CQELFormButton::kKindCount; ++kind) {
        auto* control = new CQELFormButton(kind, 1);
        control->SetChecked(kind == CQELFormButton::kCheckbox);
        if (kind == CQELFormButton::kTextArea)
            control->SetItemValue(0, "Two words");
        if (kind == CQELFormButton::kSelectionList) {
            control->SetReadOnly(FALSE);
            control->InsertItem(control->GetLastItemIndex() + 1, "First", "1", "");
            control->InsertItem(control->GetLastItemIndex() + 1, "Second", "2", "");
        }
        place(*control);
    }
    // Bordered by style.
    const int styles[] = {CQELForm::kBorderSolid, CQELForm::kBorderDashed, CQELForm::kBorderDouble,
                          CQELForm::kBorderGroove, CQELForm::kBorderOutset};
    for (int style : styles) {
        auto* control = new CQELFormButton(CQELFormButton::kButton, 1);
        control->SetBorderStyle(style);
        control->SetStrokeWidth(3);
        control->SetStrokeColor(RGB(200, 40, 40));
        // The last style also takes the disabled state, which puts a disabled face into the
        // picture without a cell of its own.
        control->SetDisabled(style == CQELForm::kBorderOutset);
        place(*control);
    }
    EXPECT_TRUE(MatchesGolden(target, "forms-classic.png", kTolerance));
}

TEST_F(FormDrawTest, FaceColoursComeFromTheShadingOrTheSystem) {
    RenderTarget target(120, 40);
    const RECT box{5, 5, 115, 35};
    struct Case {
        int kind;
        bool shaded;
        int32_t fillKind;
        COLORREF expected;
    };
    const COLORREF shade = RGB(10, 200, 30);
    // Without a shading the face is the system's window colour, and a flat fill replaces it. A
    // shading of kind none gives a text box the system colour again, but a file upload still takes
    // the first colour.
    const Case kCases[] = {
        {CQELFormButton::kTextBox, false, 0, GetSysColor(COLOR_WINDOW)},
        {CQELFormButton::kTextBox, true, CQELAttribute::kFillFlat, shade},
        {CQELFormButton::kTextBox, true, CQELAttribute::kFillNone, GetSysColor(COLOR_WINDOW)},
        {CQELFormButton::kFileUpload, true, CQELAttribute::kFillNone, shade},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.kind);
        Clear(target);
        auto* control = new CQELFormButton(c.kind, 1);
        // The sampled pixel lies 3 right of and 15 below the box's corner, where a caption or a
        // border could cover the face. An empty value and no border keep it clear.
        control->SetItemValue(0, "");
        control->SetBorderStyle(CQELForm::kBorderNone);
        // A new object for each case keeps the shading of one case from reaching the next.
        auto* object = new CQELObject;
        if (c.shaded) {
            auto* shading = new CQELAttribute;
            shading->SetKind(c.fillKind);
            shading->SetFirstColor(shade);
            object->SetAttribute(shading);
        }
        control->DrawForm(target.dc(), box, 0, object);
        EXPECT_EQ(target.Pixel(8, 20), Rgb(c.expected));
    }
}
