#include "platform/system/SecretProtection.h"

#include "support/ProcessRun.h"
#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

// A secret service of the test's own: what it holds, whether it answers.
struct FakeSecretService {
    static inline bool answers = true;
    static inline std::string stored;
    static inline int stores = 0;

    static int Lookup(std::string& keyText) {
        if (!answers)
            return -1;
        if (stored.empty())
            return 0;
        keyText = stored;
        return 1;
    }
    static bool Store(const std::string& keyText) {
        ++stores;
        stored = keyText;
        return true;
    }
    static void Reset() {
        answers = true;
        stored.clear();
        stores = 0;
    }
};

const SecretKeyService kFakeService = {FakeSecretService::Lookup, FakeSecretService::Store};

// The user's config folder in a temporary folder; no secret service, so the
// key lives in the key file.
class SecretProtectionTest : public ::testing::Test {
protected:
    SecretProtectionTest() {
        FakeSecretService::Reset();
        InstallSecretKeyService(nullptr);
    }
    ~SecretProtectionTest() override { InstallSecretKeyService(nullptr); }

    static unsigned ModeOf(const std::string& path) {
        struct stat info;
        return ::stat(path.c_str(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0u;
    }

    TemporaryFolder m_folder;
    ScopedEnvironment m_config{"XDG_CONFIG_HOME", m_folder.Path("config")};
};

TEST_F(SecretProtectionTest, RoundTripThroughAKeyFileOnlyTheUserReads) {
    const std::string secret = "p\xE4ss word=;\"x\"";
    const std::string first = ProtectSecret(secret);
    ASSERT_TRUE(IsProtectedSecret(first)) << first;
    EXPECT_EQ(first.find(secret), std::string::npos);
    EXPECT_EQ(first.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(GetSecretKeyFilePath(), m_folder.Path("config/QELTobbinV2/secret.key"));
    EXPECT_EQ(ModeOf(GetSecretKeyFilePath()), 0600u);
    // A fresh nonce each time: equal secrets do not give equal texts.
    EXPECT_NE(ProtectSecret(secret), first);

    // A later run (the key forgotten) reads the key file again.
    InstallSecretKeyService(nullptr);
    std::string back;
    ASSERT_TRUE(UnprotectSecret(first, back));
    EXPECT_EQ(back, secret);
    std::string empty;
    ASSERT_TRUE(UnprotectSecret(ProtectSecret(""), empty));
    EXPECT_EQ(empty, "");
}

TEST_F(SecretProtectionTest, AskingForTheKeyMakesNone) {
    EXPECT_FALSE(HasSecretKey());
    EXPECT_FALSE(std::filesystem::exists(GetSecretKeyFilePath()));
    ASSERT_FALSE(ProtectSecret("x").empty());
    InstallSecretKeyService(nullptr); // forget the key; the file still holds it
    EXPECT_TRUE(HasSecretKey());
    std::filesystem::remove(GetSecretKeyFilePath());
    InstallSecretKeyService(nullptr);
    EXPECT_FALSE(HasSecretKey());
}

TEST_F(SecretProtectionTest, DamagedOrForeignTextsDoNotOpen) {
    const std::string good = ProtectSecret("hunter2");
    ASSERT_FALSE(good.empty());
    std::string flipped = good;
    flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
    const std::string cases[] = {
        "hunter2",                        // no marker: not a protected value
        "P1:",                            // nothing sealed
        "P1:AAAA",                        // shorter than nonce and tag
        "P1:" + good.substr(3, 20),       // cut
        flipped,                          // one character changed
        good + "=",                       // not base64 any more
        "P1: " + good.substr(3),          // a blank inside
        "p1:" + good.substr(3),           // the marker is exact
        std::string("P1:\0\0\0\0", 7),    // NUL bytes
        "P1:" + std::string(200000, 'A'), // far too long
    };
    for (const std::string& text : cases) {
        std::string secret = "left over";
        EXPECT_FALSE(UnprotectSecret(text, secret)) << text.substr(0, 40);
        EXPECT_EQ(secret, "");
    }
}

TEST_F(SecretProtectionTest, AnotherKeyDoesNotOpenTheValue) {
    const std::string sealed = ProtectSecret("hunter2");
    std::filesystem::remove(GetSecretKeyFilePath());
    InstallSecretKeyService(nullptr);
    std::string secret;
    EXPECT_FALSE(UnprotectSecret(sealed, secret));
}

TEST_F(SecretProtectionTest, KeyFileReadableByOthersIsTightenedAndKept) {
    const std::string sealed = ProtectSecret("hunter2");
    std::filesystem::permissions(GetSecretKeyFilePath(), std::filesystem::perms(0644));
    InstallSecretKeyService(nullptr);
    std::string secret;
    EXPECT_TRUE(UnprotectSecret(sealed, secret));
    EXPECT_EQ(secret, "hunter2");
    EXPECT_EQ(ModeOf(GetSecretKeyFilePath()), 0600u);
}

TEST_F(SecretProtectionTest, DamagedKeyFileIsNeitherUsedNorReplaced) {
    std::filesystem::create_directories(m_folder.Path("config/QELTobbinV2"));
    WriteTextFile(GetSecretKeyFilePath(), "not a key\n");
    std::filesystem::permissions(GetSecretKeyFilePath(), std::filesystem::perms(0600));
    EXPECT_EQ(ProtectSecret("hunter2"), "");
    EXPECT_EQ(ReadTextFile(GetSecretKeyFilePath()), "not a key\n");
}

TEST_F(SecretProtectionTest, ServiceThatAnswersHoldsTheKeyAndNoFileIsMade) {
    InstallSecretKeyService(&kFakeService);
    const std::string sealed = ProtectSecret("hunter2");
    ASSERT_TRUE(IsProtectedSecret(sealed));
    EXPECT_EQ(FakeSecretService::stores, 1);
    EXPECT_FALSE(std::filesystem::exists(GetSecretKeyFilePath()));

    // The next run finds the key in the service and stores nothing new.
    InstallSecretKeyService(&kFakeService);
    std::string secret;
    ASSERT_TRUE(UnprotectSecret(sealed, secret));
    EXPECT_EQ(secret, "hunter2");
    EXPECT_EQ(FakeSecretService::stores, 1);

    // Without the service's key the value does not open.
    FakeSecretService::stored.clear();
    InstallSecretKeyService(&kFakeService);
    EXPECT_FALSE(UnprotectSecret(sealed, secret));
}

TEST_F(SecretProtectionTest, KeyFileMovesIntoAServiceThatAppears) {
    FakeSecretService::answers = false;
    InstallSecretKeyService(&kFakeService);
    const std::string sealed = ProtectSecret("hunter2");
    ASSERT_TRUE(std::filesystem::exists(GetSecretKeyFilePath()));
    EXPECT_EQ(FakeSecretService::stores, 0);

    FakeSecretService::answers = true;
    InstallSecretKeyService(&kFakeService);
    std::string secret;
    ASSERT_TRUE(UnprotectSecret(sealed, secret));
    EXPECT_EQ(secret, "hunter2");
    EXPECT_EQ(FakeSecretService::stores, 1);
    // From now on the service alone opens it.
    std::filesystem::remove(GetSecretKeyFilePath());
    InstallSecretKeyService(&kFakeService);
    EXPECT_TRUE(UnprotectSecret(sealed, secret));
}

} // namespace

// The desktop's service is reached through its library, opened when a secret
// is first needed; with no session bus to answer, the key goes to the key
// file and what it sealed opens again.
TEST_F(SecretProtectionTest, WithNoDesktopServiceAnsweringTheKeyFileHoldsTheKey) {
    ScopedEnvironment bus{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + m_folder.Path("no-bus")};
    InstallDesktopSecretService();
    const std::string sealed = ProtectSecret("a secret");
    ASSERT_TRUE(IsProtectedSecret(sealed)) << sealed;
    EXPECT_EQ(ModeOf(GetSecretKeyFilePath()), 0600u);
    InstallDesktopSecretService();
    EXPECT_TRUE(HasSecretKey());
    std::string back;
    ASSERT_TRUE(UnprotectSecret(sealed, back));
    EXPECT_EQ(back, "a secret");
}

// Where the cipher library cannot be loaded, nothing is sealed or opened and
// the key file stays as it is: the callers' failure roads apply, and the
// process goes on. The case runs again in a process of its own whose loader
// finds a file that is no library under the cipher library's name.
TEST_F(SecretProtectionTest, WithoutTheCipherLibraryNothingIsSealedOrOpened) {
    if (const char* sealed = std::getenv("QEL_TEST_SEALED_WITHOUT_CIPHER")) {
        ScopedEnvironment config{"XDG_CONFIG_HOME", std::getenv("QEL_TEST_CONFIG_HOME")};
        EXPECT_EQ(ProtectSecret("another secret"), "");
        EXPECT_FALSE(HasSecretKey());
        std::string back;
        EXPECT_FALSE(UnprotectSecret(sealed, back));
        EXPECT_EQ(back, "");
        return;
    }
    const std::string sealed = ProtectSecret("a secret");
    ASSERT_TRUE(IsProtectedSecret(sealed)) << sealed;
    auto keyFile = [] {
        std::stringstream text;
        text << std::ifstream(GetSecretKeyFilePath()).rdbuf();
        return text.str();
    };
    const std::string key = keyFile();
    ASSERT_FALSE(key.empty());

    const std::string libraries = m_folder.Path("libraries/");
    std::filesystem::create_directory(libraries);
    std::ofstream(libraries + "libcrypto.so.3") << "not a library\n";
    const ProcessRun run = RunProcess(
        {"/proc/self/exe",
         "--gtest_filter=SecretProtectionTest.WithoutTheCipherLibraryNothingIsSealedOrOpened"},
        {"LD_LIBRARY_PATH=" + libraries, "QEL_TEST_SEALED_WITHOUT_CIPHER=" + sealed,
         "QEL_TEST_CONFIG_HOME=" + m_folder.Path("config")});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
    EXPECT_EQ(keyFile(), key);
    std::string back;
    EXPECT_TRUE(UnprotectSecret(sealed, back));
    EXPECT_EQ(back, "a secret");
}
