// Renaming in the frame's combos and the selection's object text: the
// rename results with the texts the frame shows, and the description of
// each kind of selection.
#include "app/frame/FrameNames.h"

#include "model/content/text/Text.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/group/Group.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "support/ModelTestSupport.h"
#include "support/ProjectPages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The tests go from message building to the renames that use such messages. The first feeds result
// codes straight to ReportObjectNameError, with no model behind it. The fixture then builds a
// project with two pages and named objects, and the combo tests commit typed names against it,
// checking the stored name, the text the combo should show and the message together. Rows of the
// rename tables share one object or page, so each row starts from the name the previous one left.
// The last test reads the selection without renaming anything.
TEST(FrameNames, RenameReportsAndTheirTexts) {
    using K = FrameMessage::Kind;
    struct Case {
        int result;
        const char* typed;
        const char* old;
        bool editing;
        K kind;
        bool beep;
        const char* text;
    };
    // A result of 0 can still bring a message: "a b" against "ab" reports removed characters,
    // while "abc" against "xyz" stays silent. Negative results concern invalid characters and a
    // positive one a name in use. With editing set, errors go to the message pane with a beep;
    // without it, -1 and 7 open a message box with no beep and -2 says nothing. Null names are
    // shown as empty text.
    const Case cases[] = {
        {0, "abc", "abc", true, K::kNone, false, ""},
        {0, "abc", "xyz", false, K::kNone, false, ""},
        {0, "a b", "ab", false, K::kMessagePane, true,
         "The object name you edited, \"a b\", had some invalid characters removed"},
        {-2, "a&b", "ab", true, K::kMessagePane, true,
         "The object name you edited, \"a&b\", had some invalid characters removed"},
        {-1, "123", "old", true, K::kMessagePane, true,
         "The object name you edited contained only invalid characters"},
        {7, "twin", "old", true, K::kMessagePane, true,
         "The object name, \"twin\", is already in use"},
        {-1, "123", "old", false, K::kMessageBox, false,
         "The new object name you entered (\"123\") contains only invalid characters.\nThe "
         "name cannot begin with a digit and may not contain spaces, &,\\,@, etc.\n\nThe "
         "previous name (\"old\") was left in place.\n\nPlease try a different name."},
        {7, "twin", "old", false, K::kMessageBox, false,
         "The new object name (\"twin\") is already in use.\nThe previous name (\"old\") was "
         "left in place.\n\nPlease try a different name."},
        {-2, "a&b", "ab", false, K::kNone, false, ""},
        {7, nullptr, nullptr, true, K::kMessagePane, true,
         "The object name, \"\", is already in use"},
    };
    for (const Case& c : cases) {
        // Streaming a null char pointer into a std::string is undefined, and the last row has null
        // names, hence the substitute text.
        SCOPED_TRACE(std::to_string(c.result) + " " + (c.typed ? c.typed : "(null)"));
        const FrameMessage message = ReportObjectNameError(c.result, c.typed, c.old, c.editing);
        EXPECT_EQ(message.kind, c.kind);
        EXPECT_EQ(message.beep, c.beep);
        EXPECT_EQ(message.text, c.text);
    }
}

// Google Test builds a new fixture for each test, so renames made in one test do not reach the
// next.
class FrameNamesTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // Made before any named object, so that it takes index 0. A clash reports the index of the
        // other object, and 0 already means success, so named objects need indexes above it.
        new CQELObject; // the default object
        m_page = AddProjectPage("Home");
        m_other = AddProjectPage("About");
    }
    // The name must be valid and not yet used, or the expectation on SetName fails. Without a
    // geometry the object stays bare, which the status text test relies on. Objects go on the
    // "Home" page.
    CQELObject* Named(const char* name, CQELGeometry* geometry = nullptr) {
        auto* object = new CQELObject;
        EXPECT_EQ(object->SetName(name), 0);
        if (geometry)
            object->SetGeometry(geometry);
        m_page->AddObject(object);
        return object;
    }
    CQELScene* m_page = nullptr;
    // What the page combo test needs from this page is its name: "About" is taken, so renaming the
    // first page to it must be refused.
    CQELScene* m_other = nullptr;
};

TEST_F(FrameNamesTest, ObjectComboRenames) {
    CQELObject* first = Named("first");
    Named("second");
    using K = FrameMessage::Kind;
    struct Case {
        const char* typed;
        bool tried;
        int result; // -99: any index of another object
        const char* stored;
        const char* comboText;
        K kind;
        const char* text;
    };
    // The order of rows matters, since all of them rename the same object. Row two stores
    // "renamed", and the two refused rows after it must leave that name in place and put it back
    // in the combo. The first row types the current name, so no rename is tried. In the last row
    // the space is dropped from the stored name, while the combo keeps the text as typed.
    const Case cases[] = {
        {"first", false, 0, "first", "first", K::kNone, ""},
        {"renamed", true, 0, "renamed", "renamed", K::kNone, ""},
        {"second", true, -99, "renamed", "renamed", K::kMessagePane,
         "The object name, \"second\", is already in use"},
        {"12 34", true, -1, "renamed", "renamed", K::kMessagePane,
         "The object name you edited contained only invalid characters"},
        {"new name", true, 0, "newname", "new name", K::kMessagePane,
         "The object name you edited, \"new name\", had some invalid characters removed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const ObjectComboRename rename = CommitObjectComboName(first, c.typed);
        EXPECT_EQ(rename.tried, c.tried);
        // The exact index depends on how many objects were made before, so the row only asks for a
        // positive one.
        if (c.result == -99)
            EXPECT_GT(rename.result, 0);
        else
            EXPECT_EQ(rename.result, c.result);
        EXPECT_STREQ(first->GetName(), c.stored);
        EXPECT_EQ(rename.comboText, c.comboText);
        EXPECT_EQ(rename.message.kind, c.kind);
        EXPECT_EQ(rename.message.text, c.text);
    }
    // An object outside the object table is left alone.
    EXPECT_FALSE(CommitObjectComboName(nullptr, "x").tried);
    // The default object from SetUp is refused in the same way as a null pointer.
    EXPECT_FALSE(CommitObjectComboName(CQELObject::GetAt(0), "x").tried);
}

TEST_F(FrameNamesTest, PageComboRenames) {
    struct Case {
        const char* typed;
        bool quiet;
        BOOL committed;
        const char* name;
        const char* comboText;
        FrameMessage::Kind kind;
        bool beep;
    };
    // The rows build on each other: after "Start" is committed, each refused name must leave
    // "Start" in both the page and the combo. A refusal beeps when quiet is set and opens a
    // message box when it is not. Typing the current name is not committed either, but gives no
    // beep or message.
    const Case cases[] = {
        {"Home", true, FALSE, "Home", "Home", FrameMessage::kNone, false},
        {"Start", true, TRUE, "Start", "Start", FrameMessage::kNone, false},
        {"About", true, FALSE, "Start", "Start", FrameMessage::kNone, true},
        {"About", false, FALSE, "Start", "Start", FrameMessage::kMessageBox, false},
        {"", true, FALSE, "Start", "Start", FrameMessage::kNone, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const PageComboRename rename = CommitPageComboName(m_page, c.typed, c.quiet);
        EXPECT_EQ(rename.committed, c.committed);
        EXPECT_STREQ(m_page->GetName(), c.name);
        EXPECT_EQ(rename.comboText, c.comboText);
        EXPECT_EQ(rename.message.kind, c.kind);
        EXPECT_EQ(rename.message.beep, c.beep);
        // A quiet refusal has the kind kNone and still carries a text, so the kind alone does not
        // tell whether the text is empty.
        EXPECT_EQ(rename.message.text.IsEmpty(), !c.beep && c.kind == FrameMessage::kNone);
    }
    EXPECT_FALSE(CommitPageComboName(nullptr, "x", true).committed);
}

TEST_F(FrameNamesTest, SelectionStatusTexts) {
    CQELObject* rect = Named("box", new CQELRect(10, 10));
    CQELObject* bare = Named("bare");
    auto* group = new CQELGroup;
    CQELObject* grouped = Named("grp", group);
    struct Case {
        const CQELObject* object;
        bool multiple;
        std::string text;
    };
    // Type names are read from the geometries, so the table does not depend on their wording.
    const std::string rectType = rect->GetGeometry()->GetTypeName();
    const std::string groupType = group->GetTypeName();
    // The group is made without members, which is why the multiple selection counts 0 items. An
    // object without geometry gives the same text as no object.
    const Case cases[] = {
        {nullptr, false, "Object:  "},         {bare, false, "Object:  "},
        {rect, false, rectType + ": box"},     {grouped, false, groupType + ": grp"},
        {grouped, true, "Selection: 0 items"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string description = BuildSelectionDescription(c.object, c.multiple).GetString();
        std::string expected = c.text;
        // Descriptions of up to 8 characters get the "Object:  " prefix. A type called "Box" would
        // give "Box: box", exactly 8 characters, and so "Object:  Box: box"; one character more
        // and the description stands alone as in the table.
        if (description.size() <= 8 && c.object)
            expected = "Object:  " + description;
        EXPECT_EQ(MakeObjectStatusText(c.object, c.multiple), expected.c_str());
    }
    // No object, an unlocked object and a locked one each have their own image index, so null must
    // not be treated as unlocked.
    EXPECT_EQ(GetLockButtonImage(nullptr), 24);
    EXPECT_EQ(GetLockButtonImage(rect), 3);
    rect->SetLock(1);
    EXPECT_EQ(GetLockButtonImage(rect), 25);

    // The rectangle is entered twice, at 1 and 3, and the later entry has to win. An object that
    // is not listed gives -1.
    const std::vector<const void*> entries = {nullptr, rect, bare, rect};
    EXPECT_EQ(FindObjectComboEntry(entries, rect), 3);
    EXPECT_EQ(FindObjectComboEntry(entries, bare), 2);
    EXPECT_EQ(FindObjectComboEntry(entries, grouped), -1);
}

} // namespace
