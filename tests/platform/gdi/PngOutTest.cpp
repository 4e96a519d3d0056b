/*
 * Saves a small canvas as a PNG in the temporary directory, checks the file's signature, and
 * expects a null bitmap to be refused.
 */
#include "GdiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

TEST(PngOut, WritesAPngFileOfTheSelectedBitmap) {
    Canvas canvas(3, 2, RGB(10, 20, 30));
    std::filesystem::path path = std::filesystem::temp_directory_path() / "gdi-png-out-test.png";
    ASSERT_TRUE(SaveBitmapPng(canvas.dc(), path.c_str()));
    std::ifstream file(path, std::ios::binary);
    char signature[8] = {};
    file.read(signature, 8);
    // The letters follow one leading non-text byte, so they are at offsets 1 to 3.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    file.close();
    std::filesystem::remove(path);
    EXPECT_FALSE(SaveBitmapPng(static_cast<HBITMAP>(nullptr), path.c_str()));
}

} // namespace
