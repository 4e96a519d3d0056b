// The upload's request headers and identity envelopes made ahead: each
// opens to the identity under keys of its own, whether made by the threads
// or by the caller, and a maker that cannot make them says so.
#include "hostwizard/EnvelopesAhead.h"

#include "hostwizard/MessageFrame.h"
#include "hostwizard/Package.h"
#include "hostwizard/WizardSecrets.h"
#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(EnvelopesAheadTest, EveryPrefixOpensToTheIdentityUnderKeysOfItsOwn) {
    std::vector<BYTE> identity(170);
    for (size_t i = 0; i < identity.size(); ++i)
        identity[i] = BYTE(i * 7 + 1);
    // No thread: the caller makes each one; more threads than the stock.
    for (int threads : {0, 1, 3}) {
        SCOPED_TRACE(threads);
        CEnvelopesAhead maker(23, 283, identity.data(), identity.size(), 2, threads);
        EXPECT_EQ(maker.Running(), threads > 0);
        std::set<std::vector<BYTE>> seen;
        std::vector<BYTE> prefix(30000, 0xAB); // the last request's buffer is handed back
        for (int n = 0; n < 20; ++n) {
            ASSERT_TRUE(maker.Take(prefix));
            RequestHeader header;
            ASSERT_GE(prefix.size(), Frame::headerSize);
            ASSERT_TRUE(ParseRequestHeader(prefix.data(), header));
            EXPECT_EQ(header.command, 23);
            EXPECT_EQ(header.payloadLength, 283u);
            ASSERT_EQ(prefix.size(), Frame::headerSize + header.identityLength);
            CPackage package;
            ASSERT_TRUE(package.Unpack(prefix.data() + Frame::headerSize, header.identityLength));
            EXPECT_EQ(std::vector<BYTE>(package.GetPlainData(),
                                        package.GetPlainData() + package.GetPlainLength()),
                      identity);
            seen.insert(prefix);
        }
        EXPECT_EQ(seen.size(), 20u);
    }
}

TEST(EnvelopesAheadTest, WithoutTheWizardsSecretsNoneIsMade) {
    const BYTE identity[170] = {1, 2, 3};
    {
        ScopedEnvironment secrets("QEL_WIZARD_SECRETS", "/nonexistent/wizard-secrets.ini");
        InstallWizardSecrets(nullptr);
        CEnvelopesAhead maker(23, 283, identity, sizeof identity, 2);
        std::vector<BYTE> prefix;
        EXPECT_FALSE(maker.Take(prefix));
        EXPECT_TRUE(prefix.empty());
    }
    InstallWizardSecrets(nullptr);
    std::vector<BYTE> prefix;
    EXPECT_TRUE(CEnvelopesAhead(23, 283, identity, sizeof identity, 2).Take(prefix));
}

} // namespace
