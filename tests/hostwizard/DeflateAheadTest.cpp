// Files deflated (and encrypted) on worker threads ahead of libzip: the
// archive must open with unzip exactly as one libzip packed by itself,
// whatever the budget makes the workers wait for.
#include "hostwizard/DeflateAhead.h"
#include "support/ProcessRun.h"
#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>
#include <random>
#include <zip.h>

namespace {

class DeflateAheadTest : public ::testing::Test {
protected:
    // Packs `names` (files of the folder) with a deflater of the given
    // budget: libzip's answer to closing the archive.
    int Pack(const std::vector<std::string>& names, const std::string& password, uint64_t budget) {
        CDeflateAhead ahead(9, password, budget);
        int error = 0;
        zip_t* archive = zip_open(Archive().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        EXPECT_NE(archive, nullptr);
        if (!archive)
            return -1;
        for (const std::string& name : names) {
            zip_source_t* source = ahead.Add(archive, m_folder.Path(name));
            EXPECT_NE(source, nullptr);
            const zip_int64_t index = zip_file_add(archive, name.c_str(), source, 0);
            EXPECT_GE(index, 0);
            if (!password.empty())
                zip_file_set_encryption(archive, zip_uint64_t(index), ZIP_EM_TRAD_PKWARE, nullptr);
        }
        if (zip_close(archive) == 0)
            return 0;
        const int code = zip_error_code_zip(zip_get_error(archive));
        zip_discard(archive);
        return code;
    }
    std::string Archive() const { return m_folder.Path("out.zip"); }

    TemporaryFolder m_folder;
};

TEST_F(DeflateAheadTest, TheArchiveOpensWithThePasswordWhateverTheBudget) {
    // Empty, tiny, compressible and random files; the one-byte budget makes
    // every worker wait for libzip before it starts the next file.
    std::mt19937 random(3);
    std::vector<std::string> names;
    for (size_t n = 0; n < 24; ++n) {
        const size_t size = n == 0 ? 0 : n == 1 ? 1 : (n * 7919) % 90000;
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; ++i)
            bytes[i] = n % 2 ? char(random()) : "<p>text</p>\n"[i % 12];
        names.push_back("file" + std::to_string(n) + ".bin");
        WriteTextFile(m_folder.Path(names.back()), bytes);
    }
    for (const std::string password : {"TipUpRaz!", ""}) {
        for (uint64_t budget : {uint64_t(1), CDeflateAhead::defaultBudget}) {
            SCOPED_TRACE("password '" + password + "' budget " + std::to_string(budget));
            ASSERT_EQ(Pack(names, password, budget), 0);
            const ProcessRun test =
                RunProcess({"/usr/bin/unzip", "-P", password, "-tq", Archive()});
            EXPECT_EQ(test.status, 0) << test.output;
            if (!password.empty()) {
                EXPECT_NE(RunProcess({"/usr/bin/unzip", "-P", "wrong", "-tq", Archive()}).status,
                          0);
            }
            // The bytes come back as they were.
            for (const std::string& name : {names[1], names[6], names[7]}) {
                const ProcessRun shown =
                    RunProcess({"/usr/bin/unzip", "-P", password, "-p", Archive(), name});
                EXPECT_EQ(shown.output, ReadTextFile(m_folder.Path(name))) << name;
            }
        }
    }
}

TEST_F(DeflateAheadTest, AnArchiveDiscardedWhileFilesAreDeflatedLetsGoOfThem) {
    // As a cancelled packing does: libzip frees the sources while workers
    // are still busy with some of them.
    std::vector<std::string> names;
    for (int n = 0; n < 40; ++n) {
        names.push_back("page" + std::to_string(n) + ".htm");
        WriteTextFile(m_folder.Path(names.back()), std::string(200000, char('a' + n % 26)));
    }
    for (uint64_t budget : {uint64_t(1), CDeflateAhead::defaultBudget}) {
        CDeflateAhead ahead(9, "TipUpRaz!", budget);
        int error = 0;
        zip_t* archive = zip_open(Archive().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(archive, nullptr);
        for (const std::string& name : names)
            ASSERT_GE(
                zip_file_add(archive, name.c_str(), ahead.Add(archive, m_folder.Path(name)), 0), 0);
        zip_discard(archive);
    }
}

TEST_F(DeflateAheadTest, AFileThatCannotBeReadFailsTheArchiveAsARead) {
    WriteTextFile(m_folder.Path("before.htm"), "<p>here</p>");
    WriteTextFile(m_folder.Path("after.htm"), "<p>here</p>");
    EXPECT_EQ(Pack({"before.htm", "gone.htm", "after.htm"}, "TipUpRaz!", 1), ZIP_ER_READ);
}

} // namespace
