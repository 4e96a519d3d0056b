// The sub-folder dialog's rules: the switch that fills or clears every
// name, the copies into the hidden categories, the checks on OK and a
// profile left alone until the names are stored.
#include "app/editors/publisher/SubFoldersCore.h"

#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the sub-folder dialog's core on one profile in the global table. The core takes the names
// when it is constructed and works on its own copies, so a test prepares the profile first, then
// builds the core, changes it, and looks at Text, Check or, after Store, the profile itself.
// SetText checks a single name as it is typed, while Check goes over the names on OK and reports a
// refusal with the edit field it belongs to.
class SubFoldersCoreTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        CQELExportProfiles::DeleteAll();
        // The table owns the profile; m_profile only points to it and is dead after DeleteAll in
        // TearDown.
        m_profile = new CQELExportProfiles();
    }
    void TearDown() override {
        CQELExportProfiles::DeleteAll();
        ModelTest::TearDown();
    }
    // Clears every category, so a test does not depend on the names a new profile starts with. It
    // must run before the core is built.
    void Empty() {
        for (CString& name : m_profile->subDirectories)
            name.Empty();
    }
    CQELExportProfiles* m_profile = nullptr;
};

TEST_F(SubFoldersCoreTest, UseSubFoldersFillsTheDefaultsAndClearsEveryName) {
    Empty();
    CSubFoldersCore core(*m_profile);
    EXPECT_FALSE(core.UseSubFolders()) << "image and geometry both empty";
    core.ToggleUseSubFolders();
    EXPECT_TRUE(core.UseSubFolders());
    const std::pair<ProfileSubDirectory, const char*> defaults[] = {
        {kSubDirSprite, "image"},   {kSubDirGeo, "geometry"},  {kSubDirCSSFile, "css"},
        {kSubDirCode, "code"},      {kSubDirSound, "media"},   {kSubDirVideo, "media"},
        {kSubDirFile, ""},          {kSubDirRoot, ""},         {kSubDirPlugin, "code"},
        {kSubDirSWF, "media"},      {kSubDirSVG, "media"},     {kSubDirOther, "media"},
        {kSubDirGroup, "geometry"}, {kSubDirText, "geometry"}, {kSubDirScriptFile, "script"},
    };
    // File and root are the two categories that stay empty even with sub-folders on; several
    // others share one folder, such as media.
    for (const auto& [which, name] : defaults)
        EXPECT_EQ(core.Text(which), name) << GetSubDirectoryKey(which);
    core.ToggleUseSubFolders();
    // Runs over all categories, the hidden ones too, so no name can stay behind after switching
    // off.
    for (int which = 0; which < kSubDirCount; ++which)
        EXPECT_TRUE(core.Text(ProfileSubDirectory(which)).IsEmpty())
            << GetSubDirectoryKey(ProfileSubDirectory(which));
}

TEST_F(SubFoldersCoreTest, AStoredImageOrGeometryFolderOpensWithSubFoldersOn) {
    struct Case {
        const char* sprite;
        const char* geometry;
        bool on;
    } cases[] = {{"", "", false}, {"img", "", true}, {"", "geo", true}, {"a", "b", true}};
    // Either of the two names is enough to turn the switch on; the other categories are empty here
    // and do not matter.
    for (const Case& c : cases) {
        Empty();
        m_profile->subDirectories[kSubDirSprite] = c.sprite;
        m_profile->subDirectories[kSubDirGeo] = c.geometry;
        EXPECT_EQ(CSubFoldersCore(*m_profile).UseSubFolders(), c.on) << c.sprite << c.geometry;
    }
}

TEST_F(SubFoldersCoreTest, ChangedTextsAreCheckedAndCopiedIntoTheHiddenCategories) {
    struct Case {
        ProfileSubDirectory changed;
        const char* text;
        std::vector<ProfileSubDirectory> copies;
        bool refused;
    } cases[] = {
        {kSubDirGeo, "pictures", {kSubDirGroup, kSubDirText}, false},
        {kSubDirCode, "js", {kSubDirPlugin}, false},
        {kSubDirVideo, "films", {kSubDirSVG, kSubDirSWF, kSubDirOther}, false},
        {kSubDirSprite, "bad:name", {}, true},
        {kSubDirFile, "bad:name", {}, false}, // no check reaches it
    };
    for (const Case& c : cases) {
        Empty();
        CSubFoldersCore core(*m_profile);
        // An empty message means the text was accepted.
        const CString message = core.SetText(c.changed, c.text);
        EXPECT_EQ(!message.IsEmpty(), c.refused) << c.text;
        // The copies are made by the one SetText call, since the dialog has no fields for these
        // categories.
        for (ProfileSubDirectory copy : c.copies)
            EXPECT_EQ(core.Text(copy), c.text) << GetSubDirectoryKey(copy);
    }
}

TEST_F(SubFoldersCoreTest, OkRefusesLongAndBadNamesAndCancelLeavesTheProfile) {
    struct Case {
        ProfileSubDirectory which;
        std::string stored;
        int refusedEdit; // 0: accepted
        const char* messageStart;
    } cases[] = {
        {kSubDirSprite, std::string(101, 'a'), 2531, "Please enter no more than 100 characters."},
        {kSubDirSprite, std::string(100, 'a'), 0, ""},
        {kSubDirCSSFile, "c:ss", 2542, "The folder name \"c:ss\" contains an invalid character"},
        {kSubDirRoot, "html\\\\twice", 2529, "The folder name"},
        {kSubDirGeo, "fine\\sub", 0, ""},
    };
    // The names go straight into the profile, past SetText, so Check alone must find them. The
    // limit lies between 100 and 101 characters. A single backslash separates nested folders and
    // is accepted, but two in a row are refused.
    for (const Case& c : cases) {
        Empty();
        m_profile->subDirectories[c.which] = c.stored.c_str();
        CSubFoldersCore core(*m_profile);
        const std::optional<SubFolderRefusal> refusal = core.Check();
        if (c.refusedEdit == 0) {
            // The message is read only if the expectation fails, and then a refusal is there, so
            // the empty optional is not dereferenced.
            EXPECT_FALSE(refusal) << c.stored << ": " << refusal->message.GetString();
            continue;
        }
        ASSERT_TRUE(refusal) << c.stored;
        EXPECT_EQ(refusal->editId, c.refusedEdit);
        EXPECT_EQ(refusal->message.Left(int(std::strlen(c.messageStart))), c.messageStart)
            << refusal->message.GetString();
    }

    Empty();
    m_profile->subDirectories[kSubDirSprite] = "kept";
    CSubFoldersCore cancelled(*m_profile);
    // The stored sprite name opens the core with sub-folders on, so this toggle clears every name,
    // though only in the core's copies.
    cancelled.ToggleUseSubFolders();
    cancelled.SetText(kSubDirGeo, "other");
    EXPECT_EQ(m_profile->subDirectories[kSubDirSprite], "kept") << "nothing before Store";
    EXPECT_TRUE(m_profile->subDirectories[kSubDirGeo].IsEmpty());
    // Writes all copies back: the cleared sprite name replaces "kept", and "other" also reaches
    // the text category, which SetText had filled from geometry.
    cancelled.Store(*m_profile);
    EXPECT_TRUE(m_profile->subDirectories[kSubDirSprite].IsEmpty());
    EXPECT_EQ(m_profile->subDirectories[kSubDirText], "other");
}

} // namespace
