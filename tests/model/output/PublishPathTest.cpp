/*
 * Follows a publish record through its life: construction from the values a writer knows,
 * completion of its paths by CQELGeometry::MakeImagePaths, and the hand-over by AddPublishPath.
 * The fixture's FakePublisher stands at the receiving end once Install has been called, logging
 * each call and giving back a preset answer.
 */
#include "model/output/PublishPath.h"
#include "model/geometry/QELGeometry.h"
#include "support/FakePublisher.h"
#include "support/ModelTestSupport.h"
#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Stand-ins for the run's objects; only their addresses are used.
char g_storage[3];
// Each pointer takes its own byte of the storage, so no two compare equal. They must never be
// dereferenced, since no object lives there.
CQELExportProfiles* const kProfile = reinterpret_cast<CQELExportProfiles*>(&g_storage[0]);
CQELObject* const kSource = reinterpret_cast<CQELObject*>(&g_storage[1]);
CPublishContext* const kContext = reinterpret_cast<CPublishContext*>(&g_storage[2]);

class PublishPathTest : public ModelTest {
protected:
    FakePublisher m_publisher;
};

} // namespace

TEST_F(PublishPathTest, NewRecordKeepsWhatTheWriterKnowsAndEmptyTexts) {
    const char* folder = "/srv/site/";
    CPublishPath record(kSource, 0x20000, 5, folder, kContext, nullptr);
    EXPECT_EQ(record.m_source, kSource);
    EXPECT_EQ(record.m_kind, 0x20000u);
    EXPECT_EQ(record.m_flags, 5u);
    EXPECT_EQ(record.m_folder, folder);
    EXPECT_EQ(record.m_context, kContext);
    EXPECT_TRUE(record.m_subFolder.IsEmpty());
    EXPECT_STREQ(record.m_fileName, "");
    EXPECT_STREQ(record.m_localPath, "");
    EXPECT_STREQ(record.m_relativeAddress, "");
}

TEST_F(PublishPathTest, SubFolderIsTheRecordsOwnCopy) {
    char subFolder[] = "media";
    CPublishPath record(nullptr, 8, 0, "/srv/site/", nullptr, subFolder);
    // Changing the caller's array after construction tells a copy from a kept pointer, which would
    // now read "Xedia".
    subFolder[0] = 'X';
    EXPECT_STREQ(record.m_subFolder.GetString(), "media");
}

TEST_F(PublishPathTest, SinkGetsLocalPathKindAndFlagsWithoutSubFolder) {
    m_publisher.sinkAnswer = 7;
    m_publisher.Install();

    // The record does carry a sub-folder here; otherwise finding none at the sink would prove
    // nothing.
    CPublishPath record(nullptr, 0x20000, 3, "/srv/site/", nullptr, "clips");
    std::strcpy(record.m_localPath, "/srv/site/clips/intro.mp4");
    EXPECT_EQ(AddPublishPath(kProfile, record), 7);
    ASSERT_EQ(m_publisher.calls.size(), 1u);
    EXPECT_EQ(m_publisher.calls[0].profile, kProfile);
    EXPECT_EQ(m_publisher.calls[0].path, "/srv/site/clips/intro.mp4");
    EXPECT_EQ(m_publisher.calls[0].kind, 0x20000u);
    EXPECT_EQ(m_publisher.calls[0].subKind, 3u);
    EXPECT_FALSE(m_publisher.calls[0].hasSubFolder);
    EXPECT_EQ(m_publisher.calls[0].option, 0);

    // Outside a publish run nothing is handed over.
    EXPECT_EQ(AddPublishPath(nullptr, record), 0);
    // The count is still 1 from the first call, so the 0 above came back without the sink being
    // asked; the sink would have answered 7.
    EXPECT_EQ(m_publisher.calls.size(), 1u);
}

TEST_F(PublishPathTest, FileNameSetByTheWriterSurvivesCompletion) {
    TemporaryFolder folder;
    m_publisher.Install();

    CQELGeometry geometry;
    CPublishPath record(nullptr, 8, 0, folder.Path().c_str(), nullptr, nullptr);
    // The name has to be in the record before MakeImagePaths runs, because the test is about a
    // name that is already there.
    std::strcpy(record.m_fileName, "texture.png");
    EXPECT_TRUE(geometry.MakeImagePaths(record));
    EXPECT_STREQ(record.m_fileName, "texture.png");
    // Without a sub-folder the local path is the folder text and the name.
    EXPECT_EQ(std::string(record.m_localPath), folder.Path("texture.png"));
    EXPECT_STREQ(record.m_relativeAddress, "texture.png");
}
