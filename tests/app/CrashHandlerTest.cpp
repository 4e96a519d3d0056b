#include "app/CrashHandler.h"

#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/mman.h>
#include <sys/wait.h>

namespace {

// Faults of a real program, none of them undefined behaviour the sanitized
// build would stop first: a write into a page that may not be written, an
// abort, and an integer division by zero.
void WriteIntoProtectedPage() {
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
}

__attribute__((no_sanitize("integer-divide-by-zero"))) int Divide(int divisor) {
    return 7 / divisor;
}

void DivideByZero() {
    volatile int zero = 0;
    std::exit(Divide(zero) == 0 ? 3 : 4);
}

void Abort() {
    std::abort();
}

void Terminate() {
    std::terminate();
}

// Each fault runs in a child process of its own (a death test), forked where
// the fault is made, so that it writes into this test's folder.
class CrashHandlerTest : public ::testing::Test {
protected:
    CrashHandlerTest() { GTEST_FLAG_SET(death_test_style, "fast"); }
    std::string DumpFile() const { return m_folder.Path("data/") + kCrashDumpFileName; }
    TemporaryFolder m_folder;
};

TEST_F(CrashHandlerTest, FaultsEndWithCode1AndAReport) {
    struct Case {
        void (*fault)();
        const char* signal;
        const char* reason;
    } cases[] = {
        {WriteIntoProtectedPage, "signal: 11 SIGSEGV", "reason: fatal signal"},
        {Abort, "signal: 6 SIGABRT", "reason: fatal signal"},
        {DivideByZero, "signal: 8 SIGFPE", "reason: fatal signal"},
        {Terminate, "signal: 0 none", "reason: terminate"},
    };
    const std::string folder = m_folder.Path("data");
    for (const Case& c : cases) {
        std::filesystem::remove(DumpFile());
        EXPECT_EXIT(
            {
                InstallProcessCrashHandlers(folder.c_str(), "2.0.7");
                c.fault();
            },
            ::testing::ExitedWithCode(1), "")
            << c.signal;
        const std::string report = ReadTextFile(DumpFile());
        EXPECT_EQ(report.rfind("QELTobbinV2 crash report\nversion: 2.0.7\n", 0), 0u) << report;
        EXPECT_NE(report.find(c.signal), std::string::npos) << report;
        EXPECT_NE(report.find(c.reason), std::string::npos) << report;
        EXPECT_NE(report.find("address: 0x"), std::string::npos) << report;
        // The backtrace names frames of this test program.
        const size_t backtrace = report.find("backtrace:\n");
        ASSERT_NE(backtrace, std::string::npos) << report;
        EXPECT_NE(report.find("app_tests", backtrace), std::string::npos) << report;
        EXPECT_EQ(std::filesystem::status(DumpFile()).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms(0600));
    }
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QEL_ADDRESS_SANITIZER 1
#endif
#endif

// The signal's own end; the address sanitizer reports a fault itself and
// exits instead.
bool EndedBy(int status, int signal) {
#ifdef QEL_ADDRESS_SANITIZER
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        return true;
#endif
    return WIFSIGNALED(status) && WTERMSIG(status) == signal;
}

TEST_F(CrashHandlerTest, NothingIsWrittenWhenTheHandlersAreNotInstalled) {
    EXPECT_EXIT(
        Abort(), [](int status) { return EndedBy(status, SIGABRT); }, "");
    EXPECT_EXIT(
        WriteIntoProtectedPage(), [](int status) { return EndedBy(status, SIGSEGV); }, "");
    EXPECT_FALSE(std::filesystem::exists(DumpFile()));
    EXPECT_FALSE(std::filesystem::exists(kCrashDumpFileName));
}

} // namespace
