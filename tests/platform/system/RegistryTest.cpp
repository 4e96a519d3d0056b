/*
 * Checks the registry calls against hive files on disk. Every test runs with QEL_SETTINGS_DIR
 * pointing into a temporary folder, so keys and values go to user.reg or machine.reg there instead
 * of the user's own settings. ResetRegistryCache is the hinge of most tests: after it, the next
 * call has to read the file again, which turns a plain read-back into a check of what was stored.
 * Some tests write through the calls and then inspect the file; others write the file by hand and
 * look at what loads. A test that changes the file or the variable behind the registry's back must
 * reset before it reads.
 */
#include "platform/system/Registry.h"

#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace {

// Fixture that gives each test an empty settings folder and a cold cache. The static helpers
// return the call's result code so that tests can expect failures; Create and Open report a
// failure themselves and return the handle, which the test closes.
class RegistryTest : public ::testing::Test {
protected:
    // The registry state is shared by the whole process, so hives loaded by an earlier test are
    // dropped before the first call here.
    RegistryTest() : m_settings("QEL_SETTINGS_DIR", m_folder.Path()) { ResetRegistryCache(); }
    // A destructor's body runs before the members are destroyed, so the cache is dropped while the
    // folder and the variable still exist.
    ~RegistryTest() override { ResetRegistryCache(); }

    // Creates missing parents along the path too. EXPECT is used because the ASSERT macros cannot
    // stand in a function that returns a value; after a failure the test goes on with whatever
    // handle it got, null unless the call set one.
    HKEY Create(HKEY root, const char* path, REGSAM access = KEY_ALL_ACCESS) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyEx(root, path, 0, nullptr, 0, access, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        return key;
    }
    // Unlike Create, this expects the key to exist, and it has no default access, so each test
    // states the rights it relies on.
    HKEY Open(HKEY root, const char* path, REGSAM access) {
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyEx(root, path, 0, access, &key), ERROR_SUCCESS);
        return key;
    }
    // The size counts the closing NUL: "hello" is passed as 6 bytes. Since strlen stops at the
    // first NUL, lists with embedded NULs must go to RegSetValueEx directly.
    static LONG SetText(HKEY key, const char* name, const char* text) {
        return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                             DWORD(std::strlen(text) + 1));
    }
    // Passes the number's bytes as they lie in memory. The expected vectors, such as {10, 0, 0, 0}
    // for 10, therefore assume a little-endian machine.
    static LONG SetNumber(HKEY key, const char* name, DWORD number) {
        return RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                             sizeof number);
    }
    // The value's type and bytes, or an empty vector with type REG_NONE.
    static std::vector<BYTE> Query(HKEY key, const char* name, DWORD* type = nullptr) {
        // Two calls: the first passes no buffer and learns type and size, the second fetches the
        // bytes. A missing value and an empty one both give an empty vector, so only the type
        // tells them apart.
        DWORD size = 0;
        DWORD foundType = REG_NONE;
        if (RegQueryValueEx(key, name, nullptr, &foundType, nullptr, &size) != ERROR_SUCCESS) {
            // Set again so that the result does not depend on what a failed call left in the two
            // variables.
            foundType = REG_NONE;
            size = 0;
        }
        std::vector<BYTE> data(size);
        // An empty value has nothing to fetch, and the data pointer of an empty vector may be
        // null.
        if (size > 0) {
            EXPECT_EQ(RegQueryValueEx(key, name, nullptr, nullptr, data.data(), &size),
                      ERROR_SUCCESS);
        }
        if (type)
            *type = foundType;
        return data;
    }
    // Takes a view so that embedded and closing NULs count. Callers give the length explicitly
    // where they matter: ("default", 8) is seven letters and the NUL.
    static std::vector<BYTE> Bytes(std::string_view text) {
        return std::vector<BYTE>(text.begin(), text.end());
    }

    // The file behind HKEY_CURRENT_USER. HKEY_LOCAL_MACHINE is kept in machine.reg in the same
    // folder.
    std::string UserHive() const { return m_folder.Path("user.reg"); }

    // Must stay declared before m_settings: members are initialised in this order, and m_settings
    // is built from this folder's path.
    TemporaryFolder m_folder;
    ScopedEnvironment m_settings;
};

TEST_F(RegistryTest, ValuesOfEveryTypeSurviveTheFileByteForByte) {
    // Text holds Windows-1252 bytes, escapes and a line break, which must
    // all come back exactly.
    const std::string text = "Caf\xe9 \"Ole\" C:\\dir\\ ;\n\x01\x7f\xff";
    // The length is spelled out because a plain literal would end at the NUL after "one": 3 + 1 +
    // 3 letters and NULs, then two closing NULs, make 9.
    const std::string list("one\0tw\xf6\0\0", 9);
    const std::string binary("\x00\x01\xff\x80", 4);
    // The name holds a percent sign, brackets and a byte above 0x7F. Key lines in the file use
    // brackets as delimiters and % as the escape, so these only survive if they are escaped on the
    // way out.
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Corvatek\\Caf\xe9 %20 [x]");
    ASSERT_EQ(SetNumber(key, "Count", 10), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, "Title \xe9\\\"", text.c_str()), ERROR_SUCCESS);
    // A null name stands for the key's default value, which the table below reads back under the
    // empty name.
    ASSERT_EQ(SetText(key, nullptr, "default"), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, "Names", 0, REG_MULTI_SZ,
                            reinterpret_cast<const BYTE*>(list.data()), DWORD(list.size())),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, "Blob", 0, REG_BINARY,
                            reinterpret_cast<const BYTE*>(binary.data()), DWORD(binary.size())),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, "Empty", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
    RegCloseKey(key);

    // Without this the queries could be answered from memory and the file format would go
    // untested.
    ResetRegistryCache();
    key = Open(HKEY_CURRENT_USER, "Software\\Corvatek\\Caf\xe9 %20 [x]", KEY_READ);
    // Text is expected with its NUL, hence size() + 1. "Empty" has no bytes, so its type check is
    // what proves that it was stored at all.
    struct Case {
        const char* name;
        DWORD type;
        std::vector<BYTE> data;
    } cases[] = {
        {"Count", REG_DWORD, {10, 0, 0, 0}},
        {"Title \xe9\\\"", REG_SZ, Bytes(std::string_view(text.c_str(), text.size() + 1))},
        {"", REG_SZ, Bytes(std::string_view("default", 8))},
        {"Names", REG_MULTI_SZ, Bytes(list)},
        {"Blob", REG_BINARY, Bytes(binary)},
        {"Empty", REG_BINARY, {}},
    };
    for (const Case& c : cases) {
        DWORD type = REG_NONE;
        EXPECT_EQ(Query(key, c.name, &type), c.data) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
    }
    RegCloseKey(key);
}

TEST_F(RegistryTest, FileIsARegistryExportThatPeopleCanRead) {
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Corvatek\\QELTobbinV2\\Settings");
    // The results of these calls are not checked here; a failed one shows up as a missing line in
    // the file.
    SetNumber(key, "Count", 10);
    SetText(key, "Title", "Caf\xe9 \"Ole\" C:\\dir");
    SetText(key, "", "default");
    // The array is 5 bytes, a, NUL, b, NUL and the literal's own NUL, which gives 61,00,62,00,00
    // in the file.
    const char list[] = "a\0b\0";
    RegSetValueEx(key, "Names", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(list), sizeof list);
    const BYTE blob[] = {0x2c, 0x00, 0xff};
    RegSetValueEx(key, "Window", 0, REG_BINARY, blob, sizeof blob);
    RegCloseKey(key);

    // Read straight from disk with no reset or flush in between: the calls above must already have
    // written it.
    std::string file = ReadTextFile(UserHive());
    // The second entry is one block, so the search also proves that the values follow their key
    // line directly and in the order they were set. The first shows that a parent key without
    // values still gets a line of its own.
    const char* expectedLines[] = {
        "[HKEY_CURRENT_USER\\Software]\n",
        "[HKEY_CURRENT_USER\\Software\\Corvatek\\QELTobbinV2\\Settings]\n"
        "\"Count\"=dword:0000000a\n"
        "\"Title\"=\"Caf\\xe9 \\\"Ole\\\" C:\\\\dir\"\n"
        "@=\"default\"\n"
        "\"Names\"=hex(7):61,00,62,00,00\n"
        "\"Window\"=hex:2c,00,ff\n",
    };
    for (const char* expected : expectedLines)
        EXPECT_NE(file.find(expected), std::string::npos) << expected << "\nin:\n" << file;
}

TEST_F(RegistryTest, ReadsAHandWrittenHiveFile) {
    // Covers what an editor may produce and the writer does not: CRLF line ends, blank lines,
    // comments in between, and hex digits in upper case.
    WriteTextFile(UserHive(), "; written by hand\r\n"
                              "\r\n"
                              "[HKEY_CURRENT_USER\\Software\\Caf%e9]\r\n"
                              "\"Size\"=dword:FFFFFFFE\r\n"
                              "\"Name\"=\"a\\\\b \\\"c\\\" \\xE9\"\r\n"
                              "@=\"root text\"\r\n"
                              "\"List\"=hex(7):61,00,00\r\n"
                              "\"Raw\"=hex:\r\n");
    // Opened in another case than the file uses, while the byte 0xE9 is given exactly, because it
    // does not fold.
    HKEY key = Open(HKEY_CURRENT_USER, "software\\CAF\xe9", KEY_READ);
    DWORD type = REG_NONE;
    // dword:FFFFFFFE is the number, so the lowest byte, FE, comes first in memory.
    EXPECT_EQ(Query(key, "Size", &type), (std::vector<BYTE>{0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(type, REG_DWORD);
    // Nine characters after unescaping plus the NUL make 10; the file itself writes no NUL for
    // text.
    EXPECT_EQ(Query(key, "Name"), Bytes(std::string_view("a\\b \"c\" \xe9", 10)));
    EXPECT_EQ(Query(key, nullptr), Bytes(std::string_view("root text", 10)));
    EXPECT_EQ(Query(key, "List", &type), Bytes(std::string_view("a\0\0", 3)));
    EXPECT_EQ(type, REG_MULTI_SZ);
    // "hex:" with nothing after it is a value of zero bytes, not a damaged line. Passing neither
    // buffer nor size asks only whether it exists and of what type.
    EXPECT_EQ(RegQueryValueEx(key, "Raw", nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    RegCloseKey(key);
}

TEST_F(RegistryTest, EnumerationFollowsInsertionOrderAcrossReload) {
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Order");
    // Chosen so that insertion order differs both from byte order (Mid, Zeta, alpha) and from
    // alphabetical order (alpha, Mid, Zeta); a sorted container would be noticed.
    for (const char* name : {"Zeta", "alpha", "Mid"})
        RegCloseKey(Create(key, name));
    for (const char* name : {"b", "A", "c"})
        SetNumber(key, name, 1);
    // Replacing a value keeps its place.
    SetNumber(key, "B", 2);
    RegCloseKey(key);
    ResetRegistryCache();

    key = Open(HKEY_CURRENT_USER, "Software\\Order", KEY_READ);
    std::vector<std::string> keys;
    char name[64];
    for (DWORD index = 0;; ++index) {
        // In and out: the capacity goes in, the length without the NUL comes out. It must be set
        // again on each pass, or after "Zeta" the buffer would be declared as 4 bytes and "alpha"
        // would not fit.
        DWORD size = sizeof name;
        LONG result = RegEnumKeyEx(key, index, name, &size, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        // ASSERT, not EXPECT: the loop ends only on ERROR_NO_MORE_ITEMS, so another error could
        // otherwise repeat without end.
        ASSERT_EQ(result, ERROR_SUCCESS);
        EXPECT_EQ(size, std::strlen(name));
        keys.push_back(name);
    }
    std::vector<std::string> values;
    for (DWORD index = 0;; ++index) {
        DWORD size = sizeof name;
        DWORD type = 0;
        BYTE data[4];
        DWORD dataSize = sizeof data;
        LONG result = RegEnumValue(key, index, name, &size, nullptr, &type, data, &dataSize);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(result, ERROR_SUCCESS);
        // The first byte is the whole number here, as the values are below 256 and stored lowest
        // byte first.
        values.push_back(std::string(name) + "=" + std::to_string(data[0]));
    }
    RegCloseKey(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"Zeta", "alpha", "Mid"}));
    // "B" replaced the number of "b" but neither its place nor its spelling.
    EXPECT_EQ(values, (std::vector<std::string>{"b=2", "A=1", "c=1"}));
}

TEST_F(RegistryTest, KeyAndValueNamesIgnoreAsciiCase) {
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\MixedCase");
    SetNumber(key, "Name", 7);
    RegCloseKey(key);

    DWORD disposition = 0;
    key = nullptr;
    // The doubled and the trailing backslash are deliberate: empty parts of a path are skipped, so
    // this still names Software\MixedCase.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\\\mixedCASE\\", 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    EXPECT_EQ(Query(key, "nAME"), (std::vector<BYTE>{7, 0, 0, 0}));
    RegCloseKey(key);
    // Only ASCII letters fold: 0xC9 and 0xE9 are different names.
    RegCloseKey(Create(HKEY_CURRENT_USER, "Software\\\xe9"));
    HKEY other = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\\xc9", 0, KEY_READ, &other),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(other, nullptr);
}

TEST_F(RegistryTest, QueryReportsTheSizeNeededWithMoreData) {
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Sizes");
    SetText(key, "Text", "hello");
    RegCloseKey(Create(key, "Child"));

    DWORD size = 0;
    EXPECT_EQ(RegQueryValueEx(key, "Text", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 6u) << "text counts its NUL";
    // A marker text that shows whether a refused query wrote anything into the buffer.
    char buffer[16] = "untouched";
    // Room for the five letters but not for the NUL. The call must refuse as a whole rather than
    // deliver a cut text, and must report 6.
    size = 5;
    EXPECT_EQ(
        RegQueryValueEx(key, "Text", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
        ERROR_MORE_DATA);
    EXPECT_EQ(size, 6u);
    EXPECT_STREQ(buffer, "untouched");
    size = 6;
    EXPECT_EQ(
        RegQueryValueEx(key, "Text", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
        ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "hello");
    EXPECT_EQ(RegQueryValueEx(key, "Missing", nullptr, nullptr, nullptr, &size),
              ERROR_FILE_NOT_FOUND);

    // Enumeration counts the name's NUL in the buffer it needs.
    size = 5;
    EXPECT_EQ(RegEnumKeyEx(key, 0, buffer, &size, nullptr, nullptr, nullptr, nullptr),
              ERROR_MORE_DATA);
    // On failure the size is the space needed, "Child" plus its NUL; on success it would be the
    // length alone, 5.
    EXPECT_EQ(size, 6u);
    // First the name is the obstacle: "Text" needs 5 bytes and gets 4. Below, the name fits but
    // the data does not, 2 bytes against 6, and the same error comes back with the data size
    // needed.
    size = 4;
    BYTE data[2];
    DWORD dataSize = sizeof data;
    EXPECT_EQ(RegEnumValue(key, 0, buffer, &size, nullptr, nullptr, data, &dataSize),
              ERROR_MORE_DATA);
    size = sizeof buffer;
    EXPECT_EQ(RegEnumValue(key, 0, buffer, &size, nullptr, nullptr, data, &dataSize),
              ERROR_MORE_DATA);
    EXPECT_EQ(dataSize, 6u);
    RegCloseKey(key);
}

TEST_F(RegistryTest, StoredTextAlwaysEndsInOneNul) {
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Text");
    // A missing NUL is added, an existing one is not doubled, text ends at its first NUL ("ab\0cd"
    // keeps 3 bytes), and no data at all becomes a lone NUL.
    struct Case {
        const char* data;
        DWORD size;
        std::string expected;
    } cases[] = {
        {"abc", 3, std::string("abc\0", 4)},
        {"abc", 4, std::string("abc\0", 4)},
        {"ab\0cd", 6, std::string("ab\0", 3)},
        {"", 0, std::string("\0", 1)},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(
            RegSetValueEx(key, "Value", 0, REG_SZ, reinterpret_cast<const BYTE*>(c.data), c.size),
            ERROR_SUCCESS);
        EXPECT_EQ(Query(key, "Value"), Bytes(c.expected)) << c.data;
    }
    // The variable is a full DWORD, but only 2 bytes are declared; a REG_DWORD of any size but 4
    // would leave readers with a partial number.
    DWORD shortNumber = 1;
    EXPECT_EQ(
        RegSetValueEx(key, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&shortNumber), 2),
        ERROR_INVALID_PARAMETER);
    // One byte above the limit, the smallest size that must be refused.
    std::vector<BYTE> tooLarge(kRegistryMaximumValueSize + 1);
    EXPECT_EQ(RegSetValueEx(key, "Large", 0, REG_BINARY, tooLarge.data(), DWORD(tooLarge.size())),
              ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
}

TEST_F(RegistryTest, HandleRefusesWhatItWasNotOpenedFor) {
    // "Value" is set on Child, not on Guarded. The calls below that name it on Guarded must still
    // answer ERROR_ACCESS_DENIED instead of ERROR_FILE_NOT_FOUND, so rights are checked before the
    // lookup.
    HKEY setup = Create(HKEY_CURRENT_USER, "Software\\Guarded\\Child");
    SetNumber(setup, "Value", 1);
    RegCloseKey(setup);
    HKEY reader = Open(HKEY_CURRENT_USER, "Software\\Guarded", KEY_READ);
    HKEY writer = Open(HKEY_CURRENT_USER, "Software\\Guarded", KEY_WRITE);
    HKEY created = nullptr;
    BYTE number[4] = {};
    DWORD size = sizeof number;
    char name[16];
    DWORD nameSize = sizeof name;
    // The calls run while this array is being filled, from top to bottom, all on the same two
    // handles; the loop afterwards only compares the results.
    struct Case {
        const char* operation;
        LONG result;
    } cases[] = {
        {"set value", RegSetValueEx(reader, "New", 0, REG_DWORD, number, 4)},
        {"delete value", RegDeleteValue(reader, "Value")},
        {"create key",
         RegCreateKeyEx(reader, "New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &created, nullptr)},
        {"delete key", RegDeleteKey(reader, "Child")},
        {"delete tree", SHDeleteKey(reader, "Child")},
        {"copy into", SHCopyKey(HKEY_CURRENT_USER, "Software\\Guarded\\Child", reader, 0)},
        {"query through write handle",
         RegQueryValueEx(writer, "Value", nullptr, nullptr, number, &size)},
        {"enumerate through write handle",
         RegEnumKeyEx(writer, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, ERROR_ACCESS_DENIED) << c.operation;
    EXPECT_EQ(created, nullptr);
    // Opening an existing key needs no right on the parent.
    HKEY child = nullptr;
    EXPECT_EQ(RegCreateKeyEx(reader, "Child", 0, nullptr, 0, KEY_READ, nullptr, &child, nullptr),
              ERROR_SUCCESS);
    // Child and its value are still there, so the refused delete calls above changed nothing.
    EXPECT_EQ(Query(child, "Value"), (std::vector<BYTE>{1, 0, 0, 0}));
    for (HKEY key : {reader, writer, child})
        RegCloseKey(key);
}

TEST_F(RegistryTest, BadHandlesAreRefusedWithoutHarm) {
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Doomed");
    HKEY parent = Open(HKEY_CURRENT_USER, "Software", KEY_ALL_ACCESS);
    // Deletes the key while another handle to it is still open.
    ASSERT_EQ(RegDeleteKey(parent, "Doomed"), ERROR_SUCCESS);
    // The handle outlives its key: use reports ERROR_KEY_DELETED until the handle is closed. It
    // can be closed once, and after that it counts as unknown.
    EXPECT_EQ(SetNumber(key, "Value", 1), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(SetNumber(key, "Value", 1), ERROR_INVALID_HANDLE);
    // An address that was never handed out as a handle; it has to be recognised as foreign, not
    // used as a key.
    int notAKey = 0;
    EXPECT_EQ(SetNumber(reinterpret_cast<HKEY>(&notAKey), "Value", 1), ERROR_INVALID_HANDLE);
    // Closing a predefined root succeeds, so callers need not tell roots from handles they opened.
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
    RegCloseKey(parent);
}

TEST_F(RegistryTest, DeleteKeyKeepsTreesAndDeleteTreeRemovesThem) {
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Tree\\Branch\\Leaf");
    RegCloseKey(key);
    HKEY tree = Open(HKEY_CURRENT_USER, "Software\\Tree", KEY_ALL_ACCESS);
    // The handle has full access; the refusal comes from Branch still having a sub-key. Once Leaf
    // is gone its name is unknown, hence ERROR_FILE_NOT_FOUND on the second try.
    EXPECT_EQ(RegDeleteKey(tree, "Branch"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKey(tree, "Branch\\Leaf"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(tree, "Branch\\Leaf"), ERROR_FILE_NOT_FOUND);
    // Gives Branch a sub-key again, so that SHDeleteKey has a real tree to remove.
    RegCloseKey(Create(tree, "Branch\\Leaf"));
    EXPECT_EQ(SHDeleteKey(tree, "BRANCH"), ERROR_SUCCESS);
    HKEY gone = nullptr;
    EXPECT_EQ(RegOpenKeyEx(tree, "Branch", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
    // An empty name does not stand for the key behind the handle; it is refused.
    EXPECT_EQ(RegDeleteKey(tree, ""), ERROR_INVALID_PARAMETER);

    SetNumber(tree, "Value", 1);
    EXPECT_EQ(RegDeleteValue(tree, "VALUE"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(tree, "Value"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(tree);

    // Shows that the removal reached the file and not just memory.
    ResetRegistryCache();
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Tree\\Branch", 0, KEY_READ, &gone),
              ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, CopyKeyMergesATreeEvenIntoItself) {
    HKEY source = Create(HKEY_CURRENT_USER, "Software\\Source");
    SetNumber(source, "Top", 1);
    HKEY child = Create(source, "Child");
    SetText(child, "Text", "copied");
    RegCloseKey(child);
    // Lies in the other hive, so the copy crosses from one file to the other. "Top" clashes with
    // the source and must be overwritten, 9 becoming 1, while "Own" exists only here and must
    // stay.
    HKEY destination = Create(HKEY_LOCAL_MACHINE, "Software\\Destination");
    SetNumber(destination, "Top", 9);
    SetNumber(destination, "Own", 2);

    ASSERT_EQ(SHCopyKey(HKEY_CURRENT_USER, "Software\\Source", destination, 0), ERROR_SUCCESS);
    EXPECT_EQ(Query(destination, "Top"), (std::vector<BYTE>{1, 0, 0, 0}));
    EXPECT_EQ(Query(destination, "Own"), (std::vector<BYTE>{2, 0, 0, 0}));
    HKEY copiedChild = Open(destination, "child", KEY_READ);
    EXPECT_EQ(Query(copiedChild, "Text"), Bytes(std::string_view("copied", 7)));
    RegCloseKey(copiedChild);

    // Into its own sub-key: one copy, not an endless descent.
    HKEY inner = Create(source, "Child\\Inner");
    // A null sub-key copies the source key itself.
    ASSERT_EQ(SHCopyKey(source, nullptr, inner, 0), ERROR_SUCCESS);
    HKEY nested = nullptr;
    // Source already contained Child\Inner when the copy began, so the copy holds that path once.
    // A copy that also walked over its own output would create the deeper path tested next.
    EXPECT_EQ(RegOpenKeyEx(inner, "Child\\Inner", 0, KEY_READ, &nested), ERROR_SUCCESS);
    RegCloseKey(nested);
    EXPECT_EQ(RegOpenKeyEx(inner, "Child\\Inner\\Child\\Inner", 0, KEY_READ, &nested),
              ERROR_FILE_NOT_FOUND);
    for (HKEY key : {source, destination, inner})
        RegCloseKey(key);
    EXPECT_TRUE(std::filesystem::exists(m_folder.Path("machine.reg")));
}

TEST_F(RegistryTest, DamagedHiveFileLoadsItsReadablePart) {
    const std::string good = "[HKEY_CURRENT_USER\\Software\\Good]\n\"Kept\"=dword:00000001\n";
    // A single key line of 5000 nested levels, which must be skipped without harming the key that
    // follows it.
    std::string deep = "[HKEY_CURRENT_USER";
    for (int level = 0; level < 5000; ++level)
        deep += "\\k";
    deep += "]\n\"Deep\"=dword:1\n";
    // Damage placed after the good part sits under the Good key, so a value wrongly accepted would
    // show up there as a second one. Damage placed before it tests that a rejected key line takes
    // its values along: "Lost" must not end up under another key. Among the numbers, 123456789 has
    // nine hex digits where a DWORD holds eight, and hex:1,2 has bytes of one digit.
    struct Case {
        const char* damage;
        std::string text;
    } cases[] = {
        {"cut mid-line", good + "\"Cut\"=hex:01,0"},
        {"cut inside text", good + "\"Cut\"=\"abc"},
        {"bad escape", good + "\"Bad\"=\"a\\q\"\n\"Bad2\"=\"a\\x4\"\n"},
        {"bad numbers", good + "\"Bad\"=dword:123456789\n\"Bad2\"=dword:xyz\n\"Bad3\"=hex:1,2\n"},
        {"unknown type", good + "\"Bad\"=hex(2):41,00\n\"Bad2\"=qword:1\n"},
        {"value before any key", "\"Orphan\"=dword:1\n" + good},
        {"unclosed key line", "[HKEY_CURRENT_USER\\Software\\Other\n\"Lost\"=dword:1\n" + good},
        {"other hive", "[HKEY_LOCAL_MACHINE\\Software\\Good]\n\"Lost\"=dword:1\n" + good},
        {"too deep", deep + good},
        {"name too long",
         "[HKEY_CURRENT_USER\\" + std::string(300, 'n') + "]\n\"Lost\"=dword:1\n" + good},
        {"bad key escape", "[HKEY_CURRENT_USER\\a%zz]\n\"Lost\"=dword:1\n" + good},
        {"binary junk", std::string("\0\xff\x01[\"=\n\n\\", 9) + "\n" + good},
    };
    for (const Case& c : cases) {
        WriteTextFile(UserHive(), c.text);
        // Needed after each rewrite, or this case would be answered from the hive loaded for the
        // one before.
        ResetRegistryCache();
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Good", 0, KEY_READ, &key),
                  ERROR_SUCCESS)
            << c.damage;
        EXPECT_EQ(Query(key, "Kept"), (std::vector<BYTE>{1, 0, 0, 0})) << c.damage;
        DWORD size = 0;
        char name[8];
        DWORD nameSize = sizeof name;
        // Index 0 is "Kept", so index 1 must be past the end. Any extra value gives another
        // result, even if its name does not fit the small buffer.
        EXPECT_EQ(RegEnumValue(key, 1, name, &nameSize, nullptr, nullptr, nullptr, &size),
                  ERROR_NO_MORE_ITEMS)
            << c.damage;
        RegCloseKey(key);
    }
}

TEST_F(RegistryTest, HiveFileAboveTheSizeLimitLoadsEmpty) {
    WriteTextFile(UserHive(), "[HKEY_CURRENT_USER\\Software\\Good]\n\"Kept\"=dword:00000001\n");
    // Grows the file to one byte above the limit, filling it with zero bytes. The readable text at
    // its start would load in a smaller file, so size alone decides.
    ASSERT_EQ(::truncate(UserHive().c_str(), off_t(kRegistryMaximumHiveFileSize) + 1), 0);
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Good", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
}

// Files that exist but cannot be loaded: the user's data in them must
// survive every write, which fails until the file loads again.
TEST_F(RegistryTest, HiveThatCannotBeLoadedIsNeverOverwritten) {
    const std::string good = "; QELTobbinV2 settings\n\n[HKEY_CURRENT_USER\\Software\\Kept]\n"
                             "\"Value\"=dword:00000007\n";
    // Three ways to be present yet unloadable. The filler is made of 128-byte comment lines, so
    // the big file is well formed and fails on size alone. Opening a FIFO for reading normally
    // blocks until a writer appears, so a load that did so would hang here.
    struct Case {
        const char* kind;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"17 MB file",
         [&](const std::string& path) {
             std::string text = good;
             const std::string filler = "; " + std::string(125, 'x') + "\n";
             while (text.size() < 17u * 1024 * 1024)
                 text += filler;
             WriteTextFile(path, text);
         }},
        {"FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Clears what the previous case left, be it a file, a FIFO or a folder.
        std::filesystem::remove_all(UserHive());
        c.make(UserHive());
        // Type and size are noted before the registry touches the path, for the comparison after
        // the failed writes. Only a regular file has a meaningful size.
        const auto type = std::filesystem::status(UserHive()).type();
        const auto size = type == std::filesystem::file_type::regular
                              ? std::filesystem::file_size(UserHive())
                              : 0;
        ResetRegistryCache();

        ::testing::internal::CaptureStderr();
        HKEY key = nullptr;
        // Reading treats the hive as empty; only writing reports the trouble, since a write would
        // replace what could not be read.
        EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Kept", 0, KEY_READ, &key),
                  ERROR_FILE_NOT_FOUND);
        EXPECT_EQ(SetNumber(HKEY_CURRENT_USER, "Lost", 1), ERROR_REGISTRY_IO_FAILED);
        EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\New", 0, nullptr, 0, KEY_ALL_ACCESS,
                                 nullptr, &key, nullptr),
                  ERROR_REGISTRY_IO_FAILED);
        EXPECT_EQ(key, nullptr);
        // A second try must fail like the first: the earlier failure may not leave an empty hive
        // behind that counts as loaded.
        EXPECT_EQ(SetNumber(HKEY_CURRENT_USER, "Lost", 2), ERROR_REGISTRY_IO_FAILED);
        // The refused value must not linger in memory either.
        EXPECT_EQ(RegQueryValueEx(HKEY_CURRENT_USER, "Lost", nullptr, nullptr, nullptr, nullptr),
                  ERROR_FILE_NOT_FOUND);
        const std::string log = ::testing::internal::GetCapturedStderr();

        // Logged once, naming the file.
        EXPECT_NE(log.find(UserHive()), std::string::npos) << log;
        // Five calls met the bad file, yet there is a single line; repeated failures stay quiet.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        // The file is as it was.
        EXPECT_EQ(std::filesystem::status(UserHive()).type(), type);
        if (type == std::filesystem::file_type::regular) {
            EXPECT_EQ(std::filesystem::file_size(UserHive()), size);
        }

        // Once it is mended it loads, and writes go through again.
        std::filesystem::remove_all(UserHive());
        WriteTextFile(UserHive(), good);
        // No reset before this: the write itself must try the load again. That "Value" is still 7
        // below shows that it added to the mended file instead of replacing it.
        EXPECT_EQ(SetNumber(HKEY_CURRENT_USER, "Added", 1), ERROR_SUCCESS);
        key = Open(HKEY_CURRENT_USER, "Software\\Kept", KEY_READ);
        EXPECT_EQ(Query(key, "Value"), (std::vector<BYTE>{7, 0, 0, 0}));
        RegCloseKey(key);
    }
}

// A hand-edited file may name keys and values with bytes that a caller who
// enumerates them cannot pass back: such names are left out on load, so that
// whatever enumerates also opens (and opens itself, not its parent).
TEST_F(RegistryTest, NamesThatCannotBeOpenedAfterEnumerationAreSkippedOnLoad) {
    // A caller sees names as C strings. "Name%00Tail" would read as "Name" and open the wrong key,
    // "%00" would read as an empty name and open the parent, and %5c is a backslash, which a path
    // takes as a separator.
    WriteTextFile(UserHive(), "[HKEY_CURRENT_USER\\Software]\n"
                              "\"A\\x00B\"=dword:00000001\n"
                              "\"Good\"=dword:00000002\n"
                              "[HKEY_CURRENT_USER\\Software\\%00]\n"
                              "\"Inside\"=dword:00000003\n"
                              "[HKEY_CURRENT_USER\\Software\\Name%00Tail]\n"
                              "[HKEY_CURRENT_USER\\Software\\Name%00Tail\\Child]\n"
                              "[HKEY_CURRENT_USER\\Software\\Back%5cslash]\n"
                              "[HKEY_CURRENT_USER\\Software\\Name]\n"
                              "\"Depth\"=dword:00000001\n");
    ResetRegistryCache();
    ::testing::internal::CaptureStderr();
    // The first call after the reset, so the load and its message fall within the capture.
    HKEY software = Open(HKEY_CURRENT_USER, "Software", KEY_READ);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(UserHive()), std::string::npos) << log;

    std::vector<std::string> keyNames;
    char name[300];
    for (DWORD index = 0;; ++index) {
        DWORD nameSize = sizeof name;
        if (RegEnumKeyEx(software, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        // Fails for a name with an embedded NUL, where strlen stops short of the reported length.
        ASSERT_EQ(std::strlen(name), nameSize);
        keyNames.push_back(name);
        HKEY child = Open(software, name, KEY_READ);
        // "Depth" exists only under Name, so finding it proves that the name opened that very key
        // and not its parent.
        EXPECT_EQ(Query(child, "Depth"), (std::vector<BYTE>{1, 0, 0, 0})) << name;
        RegCloseKey(child);
    }
    EXPECT_EQ(keyNames, std::vector<std::string>{"Name"});

    std::vector<std::string> valueNames;
    for (DWORD index = 0;; ++index) {
        DWORD nameSize = sizeof name;
        if (RegEnumValue(software, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        ASSERT_EQ(std::strlen(name), nameSize);
        valueNames.push_back(name);
        EXPECT_EQ(RegQueryValueEx(software, name, nullptr, nullptr, nullptr, nullptr),
                  ERROR_SUCCESS);
    }
    EXPECT_EQ(valueNames, std::vector<std::string>{"Good"});
    RegCloseKey(software);
}

// Lookups go through an index by name, which removals must keep in step.
TEST_F(RegistryTest, SiblingsAfterARemovedKeyOrValueStayReachable) {
    HKEY parent = Create(HKEY_CURRENT_USER, "Software\\Siblings");
    for (const char* child : {"a", "b", "c", "d"})
        RegCloseKey(Create(parent, child));
    // Each value's text is its own name, so a lookup that lands on a neighbour is noticed.
    for (const char* value : {"v1", "v2", "v3"})
        ASSERT_EQ(SetText(parent, value, value), ERROR_SUCCESS);
    // Removes an entry that others follow, so c and d move up one place, as do v2 and v3 after the
    // next call. An index still holding the old positions would miss them or find the wrong one.
    ASSERT_EQ(RegDeleteKey(parent, "B"), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteValue(parent, "V1"), ERROR_SUCCESS);
    for (const char* child : {"a", "C", "d"}) {
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyEx(parent, child, 0, KEY_READ, &key), ERROR_SUCCESS) << child;
        RegCloseKey(key);
    }
    HKEY removed = nullptr;
    EXPECT_EQ(RegOpenKeyEx(parent, "b", 0, KEY_READ, &removed), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Query(parent, "v3"), Bytes(std::string_view("v3", 3)));
    EXPECT_EQ(Query(parent, "v2"), Bytes(std::string_view("v2", 3)));
    RegCloseKey(Create(parent, "b"));
    ASSERT_EQ(SetText(parent, "V1", "again"), ERROR_SUCCESS);
    RegCloseKey(parent);

    ResetRegistryCache();
    parent = Open(HKEY_CURRENT_USER, "Software\\Siblings", KEY_READ);
    char name[16];
    std::vector<std::string> names;
    for (DWORD index = 0;; ++index) {
        DWORD nameSize = sizeof name;
        if (RegEnumKeyEx(parent, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        names.push_back(name);
    }
    // A key that is removed and created again counts as new and goes to the end, and the file
    // keeps that order.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "c", "d", "b"}));
    EXPECT_EQ(Query(parent, "v1"), Bytes(std::string_view("again", 6)));
    RegCloseKey(parent);
}

TEST_F(RegistryTest, WritesReplaceTheFileAndLeaveNoTemporaryFile) {
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Atomic");
    // Several writes in a row, so the file is replaced while an older one exists, not just
    // created.
    for (DWORD number = 0; number < 5; ++number)
        ASSERT_EQ(SetNumber(key, "Value", number), ERROR_SUCCESS);
    RegCloseKey(key);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path()))
        names.push_back(entry.path().filename().string());
    // Also shows that machine.reg is not created by writes to the user's hive.
    EXPECT_EQ(names, std::vector<std::string>{"user.reg"});
    struct stat status {};
    ASSERT_EQ(::stat(UserHive().c_str(), &status), 0);
    // The mask drops the file type bits; what remains must be read and write for the owner alone.
    EXPECT_EQ(status.st_mode & 0777, 0600u) << "the user's settings are private";
}

TEST_F(RegistryTest, FailedWriteLeavesMemoryAsTheFileIs) {
    // A file where the settings folder should be: no write can succeed,
    // whoever runs the test.
    WriteTextFile(m_folder.Path("blocked"), "");
    // The parent of this path is a regular file, so the folder can neither exist nor be created.
    ScopedEnvironment blocked("QEL_SETTINGS_DIR", m_folder.Path("blocked/settings"));
    ResetRegistryCache();
    HKEY key = nullptr;
    // Accepts any error; the exact code is checked on SetNumber below.
    EXPECT_NE(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Lost", 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Lost", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    // Differs from ERROR_REGISTRY_IO_FAILED, which marks a hive that exists but could not be
    // loaded. Here there is nothing to load, and it is the writing that fails.
    EXPECT_EQ(SetNumber(HKEY_CURRENT_USER, "Value", 1), ERROR_WRITE_FAULT);
    // The new value was taken back after the failed write, so memory does not promise what the
    // disk lacks.
    EXPECT_EQ(RegQueryValueEx(HKEY_CURRENT_USER, "Value", nullptr, nullptr, nullptr, nullptr),
              ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, SettingsFolderIsCreatedOnTheFirstWrite) {
    // Two levels are missing, so creating just the last folder would not be enough.
    ScopedEnvironment nested("QEL_SETTINGS_DIR", m_folder.Path("a/b"));
    ResetRegistryCache();
    EXPECT_EQ(SetNumber(HKEY_CURRENT_USER, "Value", 1), ERROR_SUCCESS);
    EXPECT_TRUE(std::filesystem::exists(m_folder.Path("a/b/user.reg")));
}

TEST_F(RegistryTest, UserHiveLivesInTheConfigFolderWithoutOverride) {
    ScopedEnvironment noOverride("QEL_SETTINGS_DIR", nullptr);
    // With no override in force, the hive goes to a sub-folder of XDG_CONFIG_HOME, which is
    // pointed into the temporary folder to keep the test away from real settings.
    ScopedEnvironment config("XDG_CONFIG_HOME", m_folder.Path("config"));
    ResetRegistryCache();
    EXPECT_EQ(SetNumber(HKEY_CURRENT_USER, "Value", 1), ERROR_SUCCESS);
    EXPECT_TRUE(std::filesystem::exists(m_folder.Path("config/QELTobbinV2/user.reg")));
    // Drops this hive while both variables still have the values it was loaded under; they go out
    // of scope before the fixture's own reset.
    ResetRegistryCache();
}

} // namespace
