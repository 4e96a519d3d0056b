#include "platform/base/NumberFormat.h"

#include <gtest/gtest.h>

#include <locale.h>

namespace {

// Switches this thread to a comma-decimal locale for the test's duration.
class CommaLocaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_comma = newlocale(LC_ALL_MASK, "de_DE.UTF-8", locale_t(nullptr));
        if (!m_comma)
            GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/deps.sh generates it)";
        m_previous = uselocale(m_comma);
    }
    void TearDown() override {
        if (!m_comma)
            return;
        uselocale(m_previous);
        freelocale(m_comma);
    }
    locale_t m_comma = nullptr;
    locale_t m_previous = nullptr;
};

} // namespace

TEST_F(CommaLocaleTest, FormatCUsesAPeriodWhateverTheThreadLocale) {
    CString local;
    local.Format("%.4f", 1.5);
    ASSERT_EQ(local, "1,5000") << "the locale switch did not take effect";
    EXPECT_EQ(FormatC("%.4f|%.1f|%g", 1.5, -0.25, 2.5), "1.5000|-0.2|2.5");
}

TEST_F(CommaLocaleTest, ScopeRestoresTheThreadLocale) {
    {
        ScopedCNumericLocale scope;
        CString inside;
        inside.Format("%.1f", 0.5);
        EXPECT_EQ(inside, "0.5");
    }
    CString after;
    after.Format("%.1f", 0.5);
    EXPECT_EQ(after, "0,5");
}
