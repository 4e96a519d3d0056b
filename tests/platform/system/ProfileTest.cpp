/*
 * Checks that settings are read from the user's branch first, then from the machine's, and then
 * from the caller's default, and that writes reach the user's branch alone. The tests place values
 * through the registry functions and read them through the profile functions, or the other way
 * round, so both must agree on the key paths. The settings live in a temporary folder, and the
 * registry cache is reset where a test wants its reads to come from what was stored.
 */
#include "platform/system/Profile.h"

#include "platform/system/Registry.h"

#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

// The full paths are written out here, not asked from the profile functions, so the tests also pin
// where a section named "Options" is stored. The user's and the machine's paths differ in more
// than the root.
constexpr const char* kUserSection = "Software\\Corvatek\\QELTobbinV2\\Options";
constexpr const char* kMachineSection = "Software\\Corvatek\\Plenwick V2\\Options";

class ProfileTest : public ::testing::Test {
protected:
    // The reset comes after the variable points to the new folder, so nothing cached from earlier
    // settings carries over.
    ProfileTest() : m_settings("QEL_SETTINGS_DIR", m_folder.Path()) { ResetRegistryCache(); }
    // The destructor's body runs before the members are destroyed, so the cache is dropped while
    // the folder and the variable are still in place.
    ~ProfileTest() override { ResetRegistryCache(); }

    // Creates the key if needed and stores one raw value. A failed assertion here leaves this
    // helper only, and the calling test goes on.
    static void Set(HKEY root, const char* path, const char* entry, DWORD type, const void* data,
                    DWORD size) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(root, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueEx(key, entry, 0, type, static_cast<const BYTE*>(data), size),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    static void SetNumber(HKEY root, const char* path, const char* entry, DWORD number) {
        Set(root, path, entry, REG_DWORD, &number, sizeof number);
    }
    static void SetText(HKEY root, const char* path, const char* entry, const char* text) {
        // The size of a text value includes its terminating NUL, hence the added one.
        Set(root, path, entry, REG_SZ, text, DWORD(std::strlen(text) + 1));
    }

    TemporaryFolder m_folder;
    ScopedEnvironment m_settings;
};

TEST_F(ProfileTest, ReadsFallBackFromUserToMachineToDefault) {
    struct Case {
        const char* entry;
        bool inUser;
        bool inMachine;
        UINT expectedNumber;
        const char* expectedText;
    } cases[] = {
        {"Both", true, true, 1, "user"},
        {"UserOnly", true, false, 1, "user"},
        {"MachineOnly", false, true, 2, "machine"},
        {"Neither", false, false, 99, "default"},
    };
    // An entry holds one value of one type, so the number and the text of a case get separate
    // names, such as "BothNumber" and "BothText".
    for (const Case& c : cases) {
        if (c.inUser) {
            SetNumber(HKEY_CURRENT_USER, kUserSection, (std::string(c.entry) + "Number").c_str(),
                      1);
            SetText(HKEY_CURRENT_USER, kUserSection, (std::string(c.entry) + "Text").c_str(),
                    "user");
        }
        if (c.inMachine) {
            SetNumber(HKEY_LOCAL_MACHINE, kMachineSection,
                      (std::string(c.entry) + "Number").c_str(), 2);
            SetText(HKEY_LOCAL_MACHINE, kMachineSection, (std::string(c.entry) + "Text").c_str(),
                    "machine");
        }
    }
    // Makes the reads below load the stored values again.
    ResetRegistryCache();
    for (const Case& c : cases) {
        EXPECT_EQ(GetProfileInt("Options", (std::string(c.entry) + "Number").c_str(), 99),
                  c.expectedNumber)
            << c.entry;
        EXPECT_EQ(GetProfileString("Options", (std::string(c.entry) + "Text").c_str(), "default"),
                  c.expectedText)
            << c.entry;
    }
    EXPECT_EQ(GetProfileString("Missing", "Entry"), "");
    // The default is returned as an unsigned number, so -1 comes back as 0xFFFFFFFF.
    EXPECT_EQ(GetProfileInt("Missing", "Entry", -1), 0xFFFFFFFFu);
}

TEST_F(ProfileTest, EntryOfAnotherTypeCountsAsMissing) {
    SetText(HKEY_CURRENT_USER, kUserSection, "Count", "12");
    SetNumber(HKEY_LOCAL_MACHINE, kMachineSection, "Count", 5);
    SetNumber(HKEY_CURRENT_USER, kUserSection, "Title", 3);
    // The user's "12" is text and is not converted. The search goes on to the machine's number 5.
    EXPECT_EQ(GetProfileInt("Options", "Count", 0), 5u);
    // The user's entry is a number and the machine has none of that name, so the default remains.
    EXPECT_EQ(GetProfileString("Options", "Title", "default"), "default");
}

TEST_F(ProfileTest, WritesGoToTheUserAndReadBack) {
    ASSERT_TRUE(WriteProfileInt("Options", "Count", -2));
    ASSERT_TRUE(WriteProfileString("Options", "Title", "Caf\xe9"));
    // The zero in the middle would cut the data short if it were handled as text.
    const BYTE placement[] = {0x2c, 0x00, 0xff};
    ASSERT_TRUE(WriteProfileBinary("Options", "Placement", placement, sizeof placement));
    ResetRegistryCache();

    EXPECT_EQ(GetProfileInt("Options", "Count", 0), 0xFFFFFFFEu);
    // Section and entry names are found regardless of case.
    EXPECT_EQ(GetProfileString("options", "TITLE"), "Caf\xe9");
    BYTE* data = nullptr;
    UINT bytes = 0;
    ASSERT_TRUE(GetProfileBinary("Options", "Placement", &data, &bytes));
    ASSERT_EQ(bytes, sizeof placement);
    EXPECT_EQ(std::memcmp(data, placement, bytes), 0);
    // The caller owns the returned array and frees it with delete[].
    delete[] data;
    EXPECT_FALSE(GetProfileBinary("Options", "Missing", &data, &bytes));
    // The variable still held the freed pointer before the failed call, so this shows that a
    // failure clears both outputs.
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(bytes, 0u);

    HKEY machine = nullptr;
    // The machine's section was not created by any of the writes above.
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kMachineSection, 0, KEY_READ, &machine),
              ERROR_FILE_NOT_FOUND);
}

TEST_F(ProfileTest, NullValueDeletesTheEntryAndNullEntryTheSection) {
    WriteProfileString("Options", "Keep", "1");
    WriteProfileString("Options", "Drop", "2");
    WriteProfileString("Options\\Nested", "Inner", "3");
    WriteProfileString("Other", "Stay", "4");
    SetText(HKEY_LOCAL_MACHINE, kMachineSection, "Keep", "machine");

    EXPECT_TRUE(WriteProfileString("Options", "Drop", nullptr));
    EXPECT_EQ(GetProfileString("Options", "Drop", "gone"), "gone");
    // The user's value hides the machine's entry of the same name for as long as it exists.
    EXPECT_EQ(GetProfileString("Options", "Keep"), "1");

    EXPECT_TRUE(WriteProfileString("Options", nullptr, nullptr));
    HKEY section = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kUserSection, 0, KEY_READ, &section),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetProfileString("Options", "Keep"), "machine")
        << "the machine's defaults are not the user's to delete";
    // Deleting a section takes the sections nested in it along.
    EXPECT_EQ(GetProfileString("Options\\Nested", "Inner", "gone"), "gone");
    EXPECT_EQ(GetProfileString("Other", "Stay"), "4");
}

TEST_F(ProfileTest, RegistryKeyNamesChooseWhereSettingsLive) {
    // These names apply beyond this test, so the results are gathered first and the usual names
    // restored before anything is compared.
    SetRegistryKey("Other Company");
    SetProfileName("Wizard");
    SetMachineProfileName("Wizard Defaults");
    WriteProfileInt("Pages", "Last", 3);
    SetNumber(HKEY_LOCAL_MACHINE, "Software\\Other Company\\Wizard Defaults\\Pages", "First", 1);
    CString keyPath = GetProfileKeyPath();
    UINT first = GetProfileInt("Pages", "First", 0);
    SetRegistryKey("Corvatek");
    SetProfileName("QELTobbinV2");
    SetMachineProfileName("Plenwick V2");

    EXPECT_EQ(keyPath, "Software\\Other Company\\Wizard");
    EXPECT_EQ(first, 1u);
    HKEY key = nullptr;
    // Opening the key by its full path shows that the write went under the changed names.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Other Company\\Wizard\\Pages", 0, KEY_READ,
                           &key),
              ERROR_SUCCESS);
    RegCloseKey(key);
    // With the usual names back, the value written under the other ones is not found.
    EXPECT_EQ(GetProfileInt("Pages", "Last", 0), 0u);
}

TEST_F(ProfileTest, ReaderThreadSeesWholeValuesWhileAnotherWrites) {
    // Written before the thread starts, so the reader has a value from the first round and does
    // not meet the empty default.
    WriteProfileString("Upload", "Server", "aaaa");
    std::thread writer([] {
        // The two texts differ in length and letters, 4 against 16, so a mixed or cut value would
        // match neither.
        for (int round = 0; round < 50; ++round)
            WriteProfileString("Upload", "Server", round % 2 ? "aaaa" : "bbbbbbbbbbbbbbbb");
    });
    for (int round = 0; round < 200; ++round) {
        CString server = GetProfileString("Upload", "Server");
        ASSERT_TRUE(server == "aaaa" || server == "bbbbbbbbbbbbbbbb") << server.GetString();
    }
    writer.join();
}

} // namespace
