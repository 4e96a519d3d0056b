/*
 * Checks that the bitmap maker installed into CQELMain gives a 32-bit bitmap of the requested
 * size, and null when either dimension is negative. Each test installs the maker first, because
 * creation goes through that hook, and teardown clears it for the next test.
 */
#include "model/core/ScreenBitmap.h"

#include "platform/gdi/Mfc.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ScreenBitmapTest : public ModelTest {
protected:
    void TearDown() override {
        CQELMain::InstallCreateScreenBitmap(nullptr);
        ModelTest::TearDown();
    }
};

TEST_F(ScreenBitmapTest, InstalledMakerGivesAScreenCompatibleBitmapOfTheSize) {
    InstallScreenBitmapMaker();
    // The caller owns the bitmap, so the unique_ptr deletes it.
    std::unique_ptr<CBitmap> bitmap(CQELMain::CreateScreenBitmap(64, 48));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info = {};
    ASSERT_EQ(bitmap->GetBitmap(&info), int(sizeof info));
    EXPECT_EQ(info.bmWidth, 64);
    EXPECT_EQ(info.bmHeight, 48);
    // The screen's depth, not the one bit of a fresh memory device context.
    EXPECT_EQ(info.bmBitsPixel, 32);
}

TEST_F(ScreenBitmapTest, SizeNoBitmapCanHaveGivesNone) {
    InstallScreenBitmapMaker();
    EXPECT_EQ(CQELMain::CreateScreenBitmap(-1, 10), nullptr);
    EXPECT_EQ(CQELMain::CreateScreenBitmap(10, -1), nullptr);
}

} // namespace
