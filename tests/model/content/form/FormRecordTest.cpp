// The form records laid out by hand for the two versions that differ (the
// item lists inside the record up to 224, an extension length from 225): the
// reader takes every field and the writer gives the same bytes back; a too
// long spare text stops the read, and later ints before an end marker are
// skipped.
#include "model/content/form/FormButton.h"
#include "model/content/form/FormHolder.h"
#include "model/core/ProjectFormat.h"
#include "model/geometry/GeometryKinds.h"
#include "model/geometry/GeometryTestSupport.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Builds stored form records field by field, reads them through the form factory and the forms'
// own readers, and compares what the getters and writers give back. FormFields holds the values
// that FormRecord lays out in stored order; ControlRecord and the form element test append the
// derived part, with an end marker of its own, and the trailer. The fixture's Read and Write take
// record and trailer in the same order, so the output can be compared with the whole input. The
// table index is part of the record, so the expected fields must be built before the form is
// created.
constexpr uint32_t kEndMarker = 0xFEFEFEFE;

struct FormFields {
    // Two points, x before y: the second is (20, 50), which is why GetCorner(1).y reads 50.
    int32_t corners[4] = {-20, -10, 20, 50};
    int32_t formType = 1;
    int32_t formNumber = 4;
    int32_t elementId = 2;
    int32_t placement = 2;
    int32_t borderStyle = 3;
    uint32_t flags = 0x00000101; // disabled, checked; converted
    int32_t fontSize = 12;
    uint32_t fontFlags = 0x01800081; // bold set, underline default, italic 0, strike default 1
    uint32_t alignWord = 2;
    uint32_t colorWord = 0x00102030;
    std::string face = "Verdana";
    uint32_t pitchCharset = 0x00000022;
    int32_t imageIndex = 0;
    std::string spare = "memo";
    std::vector<std::string> labels = {"choice", "One"};
    std::vector<std::string> values = {"v", "1"};
    std::vector<std::string> texts = {"", "x"};
    std::string formCode = "tabindex=\"2\"";
    int32_t extension = 0; // bytes written after the extension length
    int32_t extraInts = 0; // ints before the end marker
    // The geometry table index the new form takes, which the writer stores.
    int32_t index = CQELGeometry::GetCount();
};

BaseFields FormBase(int32_t index) {
    BaseFields base;
    base.name = "ctl";
    base.index = index;
    base.width = base.right - base.left; // the writer stores the box's extents
    base.height = base.bottom - base.top;
    base.motionOn = 0;
    base.motion.clear();
    return base;
}

// The order of the calls is the stored layout itself, so a field moved here shifts everything read
// after it.
RecordBytes FormRecord(int version, const FormFields& f) {
    RecordBytes bytes = BaseRecord(version, FormBase(f.index));
    bytes.Int32(29);
    for (int32_t value : f.corners)
        bytes.Int32(value);
    bytes.Int32(f.formType)
        .Int32(f.formNumber)
        .Int32(f.elementId)
        .Int32(f.placement)
        .Int32(f.borderStyle)
        .Word(f.flags)
        .Int32(f.fontSize)
        .Word(f.fontFlags)
        .Word(f.alignWord)
        .Word(f.colorWord)
        .ArchiveText(f.face)
        .Word(f.pitchCharset)
        .Int32(f.imageIndex);
    // The stored length counts the terminator: "memo" is stored as 5 and then its text. An empty
    // text is a lone 0 with no bytes behind it.
    if (f.spare.empty())
        bytes.Int32(0);
    else
        bytes.Int32(int32_t(f.spare.size()) + 1).NulText(f.spare);
    if (version <= 224) {
        bytes.ArchiveTextList(f.labels).ArchiveTextList(f.values).ArchiveTextList(f.texts);
        bytes.ArchiveText(f.formCode);
    }
    bytes.Int32(0);
    // The extension length is there even when it is 0; a length of 3 is followed by three filler
    // bytes.
    if (version >= 225) {
        bytes.Int32(f.extension);
        for (int i = 0; i < f.extension; ++i)
            bytes.Byte(0xAB);
    }
    // Filler ints may hold any value but kEndMarker, which would end the skipping early.
    for (int i = 0; i < f.extraInts; ++i)
        bytes.Int32(0x1234);
    return bytes.Word(kEndMarker);
}

// The form part has closed with its own end marker, so the control's kind and the int after it
// form a second part with a second marker. The trailer gets the same lists and control text as the
// form part, so the two places can't disagree in a version that stores them in the record.
RecordBytes ControlRecord(int version, const FormFields& f, int32_t kind) {
    RecordBytes bytes = FormRecord(version, f);
    bytes.Int32(kind).Int32(0).Word(kEndMarker);
    TrailerFields trailer;
    trailer.word1 = 0;
    trailer.word2 = 0;
    trailer.labels = f.labels;
    trailer.values = f.values;
    trailer.texts = f.texts;
    trailer.controlText = f.formCode;
    return bytes.Append(Trailer(version, trailer));
}

class FormRecordTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // Takes the first table slot, so the index stored by the forms under test is not 0 and a
        // writer that dropped it would show.
        new CQELGeometry; // element 0
    }

    // Reads one record as the geometry list does after the kind code and
    // form type.
    static CQELForm* Read(const RecordBytes& bytes, int version, int formType, int* result) {
        LoadArchive archive(bytes);
        // The type comes from the caller because it precedes the record in the list and is not at
        // the head of these bytes.
        CQELForm* form = CQELForm::CreateForm(formType);
        *result = form->ReadRecord(*archive, version, 0);
        // A failed read can leave the archive in the middle of the record, so the trailer is read
        // only after a result of 0. The form is returned either way.
        if (*result == 0)
            form->ReadTrailer(*archive, version);
        return form;
    }

    static std::vector<BYTE> Write(CQELForm& form, int version) {
        return StoredBytes([&](CArchive& archive) {
            form.WriteRecord(archive, version, 0);
            form.WriteTrailer(archive, version);
        });
    }
};

} // namespace

TEST_F(FormRecordTest, ControlRecordReadsAndWritesBackByteForByte) {
    for (int version : {kPreviousFileVersion, kCurrentFileVersion}) {
        SCOPED_TRACE(version);
        // Built anew in each pass and before Read: the control of the first pass is not deleted
        // here, so the next one takes another index.
        const FormFields fields;
        const RecordBytes bytes = ControlRecord(version, fields, CQELFormButton::kFileUpload);
        int result = -1;
        auto* control =
            dynamic_cast<CQELFormButton*>(Read(bytes, version, CQELForm::kTypeControl, &result));
        ASSERT_NE(control, nullptr);
        ASSERT_EQ(result, 0);
        EXPECT_STREQ(control->GetName(), "ctl");
        EXPECT_EQ(control->GetControlKind(), CQELFormButton::kFileUpload);
        EXPECT_EQ(control->GetCorner(1).y, 50);
        EXPECT_EQ(control->GetFormNumber(), 4);
        EXPECT_EQ(control->GetFormElementId(), 2);
        EXPECT_EQ(control->GetBorderPlacement(), 2);
        EXPECT_EQ(control->GetBorderStyle(), CQELForm::kBorderDotted);
        EXPECT_TRUE(control->IsDisabled());
        EXPECT_TRUE(control->IsChecked());
        EXPECT_FALSE(control->IsReadOnly());
        EXPECT_TRUE(control->IsConvertChars());
        EXPECT_EQ(control->GetFontSize(), 12);
        EXPECT_TRUE(control->IsBold());
        // Whether a style follows the default and whether it is on are separate answers: bold is
        // on by its own setting, while strike-out follows a default that is on.
        EXPECT_FALSE(control->IsBoldDefault());
        EXPECT_TRUE(control->IsUnderlineDefault());
        EXPECT_FALSE(control->IsItalicDefault());
        EXPECT_TRUE(control->IsStrikeOutDefault());
        EXPECT_TRUE(control->IsStrikeOut());
        EXPECT_EQ(control->GetTextAlign(), 2);
        // The word is taken over unchanged as a COLORREF, whose low byte is red: red 0x30, green
        // 0x20, blue 0x10.
        EXPECT_EQ(control->GetTextColor(), COLORREF(0x00102030));
        EXPECT_STREQ(control->GetFontFaceName().GetString(), "Verdana");
        EXPECT_EQ(control->GetPitchAndFamily(), 0x22);
        EXPECT_STREQ(control->GetSpareText(), "memo");
        EXPECT_EQ(control->GetItemLabel(0), "choice");
        EXPECT_EQ(control->GetItemText(1), "x");
        EXPECT_EQ(control->GetControlText(), "tabindex=\"2\"");
        // Comparing the bytes also covers fields with no check above, such as the image index.
        EXPECT_EQ(Write(*control, version), bytes.Bytes());
    }
}

TEST_F(FormRecordTest, FormElementRecordReadsAndWritesBack) {
    for (int version : {kPreviousFileVersion, kCurrentFileVersion}) {
        SCOPED_TRACE(version);
        FormFields fields;
        // Keeps the type inside the record in line with the kTypeElement form that Read creates.
        fields.formType = 10;
        RecordBytes bytes = FormRecord(version, fields);
        // The element's own id, apart from the elementId of 2 in the form part. The texts after it
        // are action, method, enctype, submit handler and reset handler.
        bytes.Int32(7)
            .ArchiveText("/cgi/send")
            .ArchiveText("POST")
            .ArchiveText("multipart/form-data")
            .ArchiveText("return ok()")
            .ArchiveText("")
            .Int32(0)
            .Word(kEndMarker);
        TrailerFields trailer;
        trailer.word1 = trailer.word2 = 0;
        trailer.labels = fields.labels;
        trailer.values = fields.values;
        trailer.texts = fields.texts;
        trailer.controlText = fields.formCode;
        bytes.Append(Trailer(version, trailer));
        int result = -1;
        auto* element =
            dynamic_cast<CQELFormHolder*>(Read(bytes, version, CQELForm::kTypeElement, &result));
        ASSERT_NE(element, nullptr);
        ASSERT_EQ(result, 0);
        EXPECT_EQ(element->GetElementId(), 7);
        EXPECT_EQ(element->GetAction(), "/cgi/send");
        EXPECT_EQ(element->GetEnctype(), "multipart/form-data");
        EXPECT_EQ(element->GetSubmitHandler(), "return ok()");
        EXPECT_EQ(element->GetResetHandler(), "");
        // The lookup has to follow the id from the record, not the one the element had when it was
        // created.
        EXPECT_EQ(CQELFormHolder::FindById(7), element);
        EXPECT_EQ(Write(*element, version), bytes.Bytes());
        // New elements take ids above the stored one.
        auto* fresh = new CQELFormHolder;
        EXPECT_EQ(fresh->GetElementId(), 8);
        delete fresh;
        // Without this the element of the first pass would still hold id 7 when the second version
        // looks it up.
        delete element;
    }
}

TEST_F(FormRecordTest, LaterFieldsBeforeTheEndMarkersAreSkipped) {
    FormFields fields;
    fields.extension = 3;
    fields.extraInts = 2;
    RecordBytes bytes = FormRecord(kCurrentFileVersion, fields);
    // The 99 is an unknown field of the control part, skipped up to the second marker. The last
    // int lies beyond the record and must stay unread.
    bytes.Int32(CQELFormButton::kRadio).Int32(0).Int32(99).Word(kEndMarker).Int32(0x5151);
    LoadArchive archive(bytes);
    CQELForm* control = CQELForm::CreateForm(CQELForm::kTypeControl);
    EXPECT_EQ(control->ReadRecord(*archive, kCurrentFileVersion, 0), 0);
    EXPECT_EQ(control->GetSubKind(), CQELFormButton::kRadio);
    EXPECT_STREQ(control->GetSpareText(), "memo");
    // Exactly the 4 bytes of 0x5151 remain; skipping too far or stopping too soon would change the
    // count.
    EXPECT_EQ(archive.BytesLeft(), 4u);
}

TEST_F(FormRecordTest, ASpareTextLongerThanTheLimitStopsTheRead) {
    struct Case {
        int formType;
        int result; // of the form's own reader
    };
    // Controls report the read failure; a form element goes on.
    const Case kCases[] = {{CQELForm::kTypePlain, 1},
                           {CQELForm::kTypeControl, kResultReadFailure},
                           {CQELForm::kTypeElement, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.formType);
        FormFields fields;
        // The limit of 260 includes the terminator: 260 characters need 261 and are refused, while
        // the 259 below need 260 and fit.
        fields.spare = std::string(260, 's'); // stored length 261
        const RecordBytes bytes = FormRecord(kCurrentFileVersion, fields);
        LoadArchive archive(bytes);
        std::unique_ptr<CQELForm> form(CQELForm::CreateForm(c.formType));
        EXPECT_EQ(form->ReadForm(*archive, kCurrentFileVersion), c.result);
        // A refused text leaves the pointer null, even for the form element, whose reader still
        // returns 0.
        EXPECT_EQ(form->GetSpareText(), nullptr);
    }
    FormFields fits;
    fits.spare = std::string(259, 's'); // stored length 260
    const RecordBytes bytes = FormRecord(kCurrentFileVersion, fits);
    LoadArchive archive(bytes);
    std::unique_ptr<CQELForm> form(CQELForm::CreateForm(CQELForm::kTypePlain));
    EXPECT_EQ(form->ReadForm(*archive, kCurrentFileVersion), 0);
    EXPECT_EQ(std::string(form->GetSpareText()).size(), 259u);
}

TEST_F(FormRecordTest, TheListElementCarriesTheFormTypeAfterTheKind) {
    const GeometryKindEntry* entry = FindGeometryKind(CQELGeometry::kKindForm);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->subtype, nullptr);
    CQELFormHolder element;
    CQELFormButton control(CQELFormButton::kButton, 1);
    EXPECT_EQ(entry->subtype(element), 10);
    EXPECT_EQ(entry->subtype(control), 1);
    // The archive holds nothing but the type, since create needs it to choose the class before
    // there is an object to read the record.
    LoadArchive archive(RecordBytes().Int32(10));
    std::unique_ptr<CQELGeometry> made(entry->create(*archive, kCurrentFileVersion));
    EXPECT_NE(dynamic_cast<CQELFormHolder*>(made.get()), nullptr);
}
