#include "document/DocumentTestSupport.h"

#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/system/Profile.h"

#include <cstring>

TEST_F(DocumentTest, NewProjectHasTwoPagesAndSixDefaultComponents) {
    ASSERT_EQ(CQELScene::GetCount(), 2);
    EXPECT_EQ(m_document->GetPageClipboard(), CQELScene::GetAt(0));
    EXPECT_STREQ(CQELScene::GetAt(1)->GetName(), "index");
    EXPECT_EQ(GetCurrentScene(), CQELScene::GetAt(1));
    EXPECT_STREQ(CQELObject::GetAt(0)->GetName(), "[no object]");
    EXPECT_STREQ(CQELGeometry::GetAt(0)->GetName(), "[no geometry]");
    EXPECT_STREQ(CQELAttribute::GetAt(0)->GetName(), "[no shading]");
    EXPECT_STREQ(CQELSound::GetAt(0)->GetName(), "[no sound]");
    EXPECT_STREQ(CQELEvent::GetAt(0)->GetName(), "[no behavior]");
    EXPECT_STREQ(CQELAction::GetAt(0)->GetName(), "[no action]");
    EXPECT_EQ(m_document->GetAttachSource(), CQELObject::GetAt(0));
    EXPECT_EQ(m_document->GetTitle(), "unnamed");
    EXPECT_FALSE(m_document->IsModified());
    // A second New starts over with the same two pages.
    m_document->OnFileNew();
    EXPECT_EQ(CQELScene::GetCount(), 2);
}

TEST_F(DocumentTest, EmptyPathNameEmptiesPathAndTitle) {
    m_document->SetPathName("/tmp/site.qel", FALSE);
    EXPECT_EQ(m_document->GetTitle(), "site");
    m_document->SetPathName("");
    EXPECT_TRUE(m_document->GetPathName().IsEmpty());
    EXPECT_TRUE(m_document->GetTitle().IsEmpty());
}

TEST_F(DocumentTest, ProjectNumbersFollowTheStoredNumber) {
    // None stored: the previous next number plus one.
    const int next = m_document->GetNextProjectNumber();
    m_document->OnNewDocument();
    EXPECT_EQ(m_document->GetLastSavedProjectNumber(), next + 1);
    EXPECT_EQ(m_document->GetNextProjectNumber(), next + 2);
    EXPECT_EQ(CQELMain::GetProjectNumber(), next + 2);

    WriteProfileInt("Document", "ProjectNo", 40);
    m_document->OnNewDocument();
    EXPECT_EQ(m_document->GetLastSavedProjectNumber(), 40);
    EXPECT_EQ(m_document->GetNextProjectNumber(), 41);
    // A new project writes nothing; a save does.
    EXPECT_EQ(GetProfileInt("Document", "ProjectNo", 0), 40U);
    SaveAs("numbered.qel");
    EXPECT_EQ(GetProfileInt("Document", "ProjectNo", 0), 41U);
}

TEST_F(DocumentTest, LinksListSwitchFollowsItsFlagsBit) {
    EXPECT_TRUE(m_frame.linksListChecked);
    m_document->SetFlags(m_document->GetFlags() & ~kFlagSaveLinksList);
    m_document->OnNewDocument();
    EXPECT_FALSE(m_frame.linksListChecked);
}
