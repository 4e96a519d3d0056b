// The lists a configuration reply carries: the known domain extensions in
// their counted form, kept as the settings keep them, and the promotion
// list, which a reply without one takes away.
#include "hostpeer/PeerFixture.h"

namespace {

using ServerListsTest = PeerTest;

std::string Items(const CStringArray& list) {
    std::string text;
    for (int i = 0; i < list.GetSize(); ++i)
        text += (i ? "|" : "") + std::string(list[i].GetString());
    return text;
}

TEST_F(ServerListsTest, CountedExtensionsFromTheServerStayExactlyThoseItems) {
    StartPeer("41 config 127.0.0.1 ^cnv_StrUpdates=1&StrTlds=3,com,net,org&"
              "^cnv_StrTldEx=1&StrTldExList=co.uk,.uk,org.uk&\n44 record\n");
    CPellamData& data = MakeData(4);
    UseAccount("mysite");
    ASSERT_EQ(data.m_socket.VerifySiteName(), Conversation::done);
    EXPECT_EQ(Items(GetWizardShared().topLevelDomains), "com|net|org");
    EXPECT_EQ(Items(GetWizardShared().extraTopLevelDomains), "co.uk|org.uk");
    m_data.reset();

    // The user's settings keep the counted form, and the next run reads
    // the same three.
    CIniSettings user;
    user.SetFile(m_folder.Path("pellam.ini").c_str());
    EXPECT_STREQ(user.GetString("App Strings", "StrTld", ""), "3,com,net,org");
    GetWizardShared().topLevelDomains.RemoveAll();
    MakeData(4);
    EXPECT_EQ(Items(GetWizardShared().topLevelDomains), "com|net|org");
}

TEST_F(ServerListsTest, AReplyWithoutAPromotionListLeavesNoneBehind) {
    StartPeer("41 times=1 config 127.0.0.1 ^cnv_StrPromo=1&StrPromoList=1,3,12&\n"
              "41 config 127.0.0.1\n44 record\n");
    CPellamData& data = MakeData(4);
    UseAccount("mysite");
    ASSERT_EQ(data.m_socket.VerifySiteName(), Conversation::done);
    const CPromotionFlags& promotion = GetWizardShared().promotion;
    EXPECT_TRUE(promotion.present);
    EXPECT_TRUE(promotion.any);
    std::string positions;
    for (bool position : promotion.positions)
        positions += position ? '1' : '0';
    EXPECT_EQ(positions, "0101000000");

    m_data.reset();
    CPellamData& again = MakeData(4);
    UseAccount("mysite");
    ASSERT_EQ(again.m_socket.VerifySiteName(), Conversation::done);
    EXPECT_EQ(LinesOf(41).size(), 2u);
    EXPECT_FALSE(GetWizardShared().promotion.present);
}

} // namespace
