/*
 * Pins the byte format that CArchive writes and reads. Most cases take one path: the Store helper
 * runs a lambda against a storing archive over a CMemFile and hands back the bytes, which are
 * compared with literals written by hand and then fed through a second CMemFile into a loading
 * archive. Damaged input is built as raw bytes instead, and must end in a CArchiveException. The
 * remaining cases cover how an archive shares its file: the direction it was opened in, its buffer
 * size, write errors, and the file position it leaves behind.
 */
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/CObject.h"
#include "platform/base/Collections.h"
#include "platform/base/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Gives the exact bytes that fill produces. The archive is closed and destroyed before Data is
// read, so output still held in its buffer has reached the file by then.
template <typename Fill> Bytes Store(Fill fill) {
    CMemFile file;
    {
        CArchive archive(&file, CArchive::store);
        fill(archive);
        archive.Close();
    }
    return file.Data();
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes result;
    for (const auto& part : parts)
        result.insert(result.end(), part.begin(), part.end());
    return result;
}

Bytes Repeat(BYTE value, size_t count) {
    return Bytes(count, value);
}

// A small stored class, as old page records hold image objects.
class CStoredThing : public CObject {
    DECLARE_SERIAL(CStoredThing)
public:
    WORD m_value = 0;
    // One method serves both directions, and IsStoring picks which. An object is therefore exactly
    // the two bytes of m_value, low byte first, which the literal object streams below rely on.
    void Serialize(CArchive& archive) override {
        if (archive.IsStoring())
            archive << m_value;
        else
            archive >> m_value;
    }
};
// The 1 is the schema number. It is written after the new-class tag and compared again on load, so
// a stream that carries 7 for this class is refused.
IMPLEMENT_SERIAL(CStoredThing, CObject, 1)

class CStoredChild : public CStoredThing {
    // Adds no data of its own, so it differs from CStoredThing only in its runtime class. That is
    // the one thing ReadObject can judge it by.
    DECLARE_SERIAL(CStoredChild)
};
IMPLEMENT_SERIAL(CStoredChild, CStoredThing, 1)

} // namespace

TEST(ArchiveNumbers, AreLittleEndian) {
    Bytes bytes = Store([](CArchive& archive) {
        archive << BYTE(0x12) << WORD(0x3456) << int32_t(-2) << DWORD(0x01020304) << 1.0f << 2.0;
    });
    // The 23 bytes are 1 + 2 + 4 + 4 + 4 + 8. The integer -2 is FE FF FF FF, 1.0f is 0x3F800000
    // and so ends in 80 3F, and 2.0 is seven zero bytes followed by 0x40.
    Bytes expected = {0x12, 0x56, 0x34, 0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01, 0x00,
                      0x00, 0x80, 0x3F, 0,    0,    0,    0,    0,    0,    0x00, 0x40};
    EXPECT_EQ(bytes, expected);
}

TEST(ArchiveStrings, LengthPrefixFollowsTheLength) {
    // The prefix takes one byte up to 254, three bytes from 255 and seven bytes from 0xFFFE. The
    // last switch comes one value before the 16-bit limit because 0xFFFE after 0xFF already marks
    // wide text, so it cannot also be a length. Length 255, for example, gives 255 + 3 = 258
    // bytes.
    struct Case {
        size_t length;
        Bytes prefix;
        int archivedSize;
    } cases[] = {
        {0, {0x00}, 1},
        {254, {0xFE}, 255},
        {255, {0xFF, 0xFF, 0x00}, 258},
        {0xFFFD, {0xFF, 0xFD, 0xFF}, 0xFFFD + 3},
        {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}, 0xFFFE + 7},
    };
    for (const auto& c : cases) {
        CString text(std::string(c.length, 'a'));
        Bytes bytes = Store([&](CArchive& archive) { archive << text; });
        EXPECT_EQ(bytes, Concat({c.prefix, Repeat('a', c.length)})) << "length " << c.length;
        EXPECT_EQ(GetArchivedStringSize(text), c.archivedSize) << "length " << c.length;
        EXPECT_EQ(int(bytes.size()), c.archivedSize);

        CMemFile file(bytes.data(), UINT(bytes.size()));
        CArchive archive(&file, CArchive::load);
        CString back;
        archive >> back;
        EXPECT_EQ(back.GetLength(), int(c.length));
    }
}

TEST(ArchiveStrings, WideStringIsReadAsAnsi) {
    // 0xFF 0xFFFE marks UTF-16 text; the length that follows counts units.
    Bytes bytes = {0xFF, 0xFE, 0xFF, 0x03, 'a', 0x00, 0xE9, 0x00, 0xAC, 0x20};
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive archive(&file, CArchive::load);
    CString text;
    archive >> text;
    EXPECT_STREQ(text, "a\xE9\x80"); // e-acute and the euro sign in Windows-1252
}

TEST(ArchiveStrings, LengthBeyondTheDataIsDamage) {
    // A prefix claiming 0x7FFFFFFF bytes must fail before anything is allocated.
    Bytes bytes = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a'};
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive archive(&file, CArchive::load);
    CString text;
    EXPECT_THROW(archive >> text, CArchiveException);
}

TEST(ArchiveCounts, StringArrayCountSwitchesToDwordAt0xFFFF) {
    struct Case {
        size_t count;
        Bytes prefix;
    } cases[] = {
        {0, {0x00, 0x00}},
        {3, {0x03, 0x00}},
        {0xFFFE, {0xFE, 0xFF}},
        {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
    };
    for (const auto& c : cases) {
        CStringArray strings;
        // SetSize fills the array with empty strings, which keeps the largest case small: 6 +
        // 65535 bytes.
        strings.SetSize(INT_PTR(c.count));
        Bytes bytes = Store([&](CArchive& archive) { strings.Serialize(archive); });
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + c.prefix.size()), c.prefix);
        EXPECT_EQ(bytes.size(), c.prefix.size() + c.count); // one empty-string byte each

        CMemFile file(bytes.data(), UINT(bytes.size()));
        CArchive archive(&file, CArchive::load);
        CStringArray back;
        back.Serialize(archive);
        EXPECT_EQ(size_t(back.GetSize()), c.count);
    }
}

TEST(ArchiveCounts, CountLargerThanTheDataIsRefused) {
    // The escape is followed by the DWORD 0x10000000, with one byte left after it. A stored string
    // takes at least one byte, so the count cannot be true.
    Bytes bytes = {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x10, 0x00};
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive archive(&file, CArchive::load);
    CStringArray strings;
    EXPECT_THROW(strings.Serialize(archive), CArchiveException);
}

TEST(ArchiveObjects, NewClassThenClassIndexThenObjectReference) {
    CStoredThing first;
    first.m_value = 0x1111;
    CStoredThing second;
    second.m_value = 0x2222;
    Bytes bytes = Store([&](CArchive& archive) {
        // Classes and objects share one run of index numbers, in order of first appearance.
        // Storing &first again must give only its index, with no class tag and no data after it.
        archive << &first << &second << &first << static_cast<CObject*>(nullptr);
    });
    Bytes className = {'C', 'S', 't', 'o', 'r', 'e', 'd', 'T', 'h', 'i', 'n', 'g'};
    Bytes expected = Concat({
        {0xFF, 0xFF, 0x01, 0x00, 0x0C, 0x00}, // new class, schema 1, name length 12
        className,
        {0x11, 0x11},             // first object's data (class is index 1, object index 2)
        {0x01, 0x80, 0x22, 0x22}, // class by index 1, second object (index 3)
        {0x02, 0x00},             // back-reference to object 2
        {0x00, 0x00},             // null
    });
    EXPECT_EQ(bytes, expected);

    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive archive(&file, CArchive::load);
    CObject* a = nullptr;
    CObject* b = nullptr;
    CObject* c = nullptr;
    // Starts as a non-null value so that the check for null below proves the load really overwrote
    // it.
    CObject* d = reinterpret_cast<CObject*>(1);
    archive >> a >> b >> c >> d;
    ASSERT_TRUE(a && a->IsKindOf(RUNTIME_CLASS(CStoredThing)));
    EXPECT_EQ(static_cast<CStoredThing*>(a)->m_value, 0x1111);
    EXPECT_EQ(static_cast<CStoredThing*>(b)->m_value, 0x2222);
    EXPECT_EQ(c, a);
    EXPECT_EQ(d, nullptr);
    // The caller owns loaded objects. Here c is the same object as a, so only a and b are deleted;
    // deleting c as well would free it twice.
    delete a;
    delete b;
}

TEST(ArchiveObjects, DamagedTagsAreArchiveErrors) {
    Bytes className = {'C', 'S', 't', 'o', 'r', 'e', 'd', 'T', 'h', 'i', 'n', 'g'};
    Bytes unknownName = {'N', 'o', 'S', 'u', 'c', 'h'};
    // The high bit of a tag separates classes from objects: 0x0005 asks for object 5, 0x8003 for
    // class 3, and neither exists in a fresh archive. The cut-short object has one of its two data
    // bytes. The last case holds the tag 0x7FFF, which announces a 32-bit tag, with only one of
    // its four bytes present.
    struct Case {
        const char* what;
        Bytes bytes;
        int cause;
    } cases[] = {
        {"reference to an object never read", {0x05, 0x00}, CArchiveException::badIndex},
        {"class index never defined", {0x03, 0x80}, CArchiveException::badIndex},
        {"unknown class name", Concat({{0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00}, unknownName}),
         CArchiveException::badClass},
        {"schema mismatch", Concat({{0xFF, 0xFF, 0x07, 0x00, 0x0C, 0x00}, className, {0, 0}}),
         CArchiveException::badSchema},
        {"object data cut short", Concat({{0xFF, 0xFF, 0x01, 0x00, 0x0C, 0x00}, className, {0x11}}),
         CArchiveException::endOfFile},
        {"big tag form cut short", {0xFF, 0x7F, 0x01}, CArchiveException::endOfFile},
    };
    for (const auto& c : cases) {
        CMemFile file(c.bytes.data(), UINT(c.bytes.size()));
        CArchive archive(&file, CArchive::load);
        try {
            archive.ReadObject(nullptr);
            // ADD_FAILURE records the miss and lets the loop go on, so one bad case does not hide
            // the others.
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const CArchiveException& error) {
            EXPECT_EQ(error.m_cause, c.cause) << c.what;
        }
    }
}

TEST(ArchiveObjects, ExpectedBaseClassIsChecked) {
    CStoredChild child;
    Bytes bytes = Store([&](CArchive& archive) { archive << &child; });
    {
        CMemFile file(bytes.data(), UINT(bytes.size()));
        CArchive archive(&file, CArchive::load);
        // The class argument is a minimum: a derived object is accepted where its base is
        // expected. The second half of the test stores the base and asks for the child, which must
        // throw.
        CObject* object = archive.ReadObject(RUNTIME_CLASS(CStoredThing));
        EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CStoredChild)));
        delete object;
    }
    CStoredThing parent;
    bytes = Store([&](CArchive& archive) { archive << &parent; });
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive archive(&file, CArchive::load);
    EXPECT_THROW(archive.ReadObject(RUNTIME_CLASS(CStoredChild)), CArchiveException);
}

TEST(ArchiveReads, ShortReadRaisesEndOfFileButRawReadReturnsCount) {
    Bytes bytes = {0x01, 0x02, 0x03};
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive archive(&file, CArchive::load);
    int32_t value = 0;
    try {
        archive >> value;
        FAIL() << "no exception";
    } catch (const CArchiveException& error) {
        EXPECT_EQ(error.m_cause, CArchiveException::endOfFile);
    }
    // A new file and archive start again at the first byte, so the count of 3 covers the whole
    // data and does not depend on what the failed read consumed.
    CMemFile again(bytes.data(), UINT(bytes.size()));
    CArchive raw(&again, CArchive::load);
    BYTE buffer[8];
    EXPECT_EQ(raw.Read(buffer, 8), 3u);
}

TEST(ArchiveReads, RawReadsTakeTheBytesInOrderWhereverTheyFallInTheBuffer) {
    // With the smallest buffer, reads sit whole in it, reach its end exactly,
    // cross it or are longer than it; the last one is cut short by the data.
    Bytes bytes(900);
    // The pattern repeats every 251 bytes, which divides neither buffer size, so data taken from
    // the wrong buffer position does not match.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = BYTE(i % 251);
    const struct {
        UINT asked;
        // With 128-byte buffers the first four reads end exactly at offset 128 and the next three
        // at 256. The read of 300 then spans several buffers. By the request for 500 the offset is
        // 761, so 139 of the 900 bytes remain, and the final read gets 0.
        UINT got;
    } reads[] = {{0, 0},     {1, 1},     {7, 7}, {120, 120}, {0, 0},     {1, 1},
                 {127, 127}, {300, 300}, {5, 5}, {200, 200}, {500, 139}, {4, 0}};
    for (int bufferSize : {128, 4096}) {
        SCOPED_TRACE(bufferSize);
        CMemFile file(bytes.data(), UINT(bytes.size()));
        CArchive archive(&file, CArchive::load, bufferSize);
        size_t offset = 0;
        for (const auto& read : reads) {
            SCOPED_TRACE(read.asked);
            // One byte more than asked, filled with 0xEE. The byte just after the returned count
            // must still hold that value, which catches a read that writes too far, also when the
            // data runs out early.
            Bytes out(read.asked + 1, 0xEE);
            ASSERT_EQ(archive.Read(out.data(), read.asked), read.got);
            EXPECT_TRUE(std::equal(out.begin(), out.begin() + read.got, bytes.begin() + offset));
            EXPECT_EQ(out[read.got], 0xEE);
            offset += read.got;
            EXPECT_EQ(archive.GetBytesLeft(), bytes.size() - offset);
        }
    }
}

TEST(ArchiveModes, RawReadFromAStoringArchiveIsRefused) {
    CMemFile file;
    CArchive archive(&file, CArchive::store);
    archive << int32_t(1) << int32_t(2);
    BYTE buffer[4];
    EXPECT_THROW(archive.Read(buffer, 4), CArchiveException);
    // Nothing written here is checked, so the archive is given up with Abort instead of being
    // closed normally.
    archive.Abort();
}

TEST(ArchiveModes, WritingALoadingArchiveIsRefused) {
    Bytes bytes = {0};
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive archive(&file, CArchive::load);
    EXPECT_THROW(archive << BYTE(1), CArchiveException);
}

TEST(ArchiveFiles, FileArchiveRoundTripsAndReportsWriteErrors) {
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/qel-archive-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string path = std::string(folder) + "/project.bin";
    {
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive archive(&file, CArchive::store);
        archive << CString("hello") << int32_t(7);
        // The archive is closed before the file because its buffered bytes still have to be
        // written through that file.
        archive.Close();
        file.Close();
    }
    {
        CFile file(path.c_str(), CFile::modeRead);
        CArchive archive(&file, CArchive::load);
        CString text;
        int32_t number = 0;
        archive >> text >> number;
        EXPECT_EQ(text, "hello");
        EXPECT_EQ(number, 7);
        EXPECT_EQ(archive.GetBytesLeft(), 0u);
    }
    CFile full;
    // On Linux, /dev/full opens normally but fails each write for lack of space. Where it cannot
    // be opened, this part is skipped. The error may surface in Write or only when Close flushes,
    // so both calls stand inside the expected throw.
    if (full.Open("/dev/full", CFile::modeWrite)) {
        CArchive archive(&full, CArchive::store);
        std::string big(1 << 16, 'x');
        EXPECT_THROW(
            {
                archive.Write(big.data(), UINT(big.size()));
                archive.Close();
            },
            CArchiveException);
    }
    // rmdir removes only an empty folder, so the file has to go first.
    std::remove(path.c_str());
    rmdir(folder);
}

TEST(ArchiveFiles, FileIsLeftAtTheFirstByteTheArchiveDidNotTake) {
    // The archive reads ahead in whole buffers; closing it, or deleting it,
    // puts the file back where its reader stopped.
    Bytes bytes(10000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = BYTE(i * 7);
    // The second round leaves the work to the destructor at the end of the inner scope, which must
    // place the file just as Close does.
    for (bool closeFirst : {true, false}) {
        SCOPED_TRACE(closeFirst);
        CMemFile file(bytes.data(), UINT(bytes.size()));
        {
            CArchive archive(&file, CArchive::load, 256);
            int32_t value = 0;
            archive >> value;
            BYTE skipped[300];
            EXPECT_EQ(archive.Read(skipped, sizeof skipped), sizeof skipped);
            EXPECT_EQ(archive.GetBytesLeft(), bytes.size() - 304);
            if (closeFirst)
                archive.Close();
        }
        // Four bytes for the integer plus 300 skipped ones. The next plain read must then give
        // bytes[304], which is 304 * 7 = 2128 cut to a byte, 0x50.
        EXPECT_EQ(file.GetPosition(), 304u);
        BYTE next = 0;
        ASSERT_EQ(file.Read(&next, 1), 1u);
        EXPECT_EQ(next, bytes[304]);
    }
}

TEST(ArchiveFiles, WindowsDrivePathsDoNotOpen) {
    CFile file;
    CFileException error;
    EXPECT_FALSE(file.Open("C:\\Projects\\site.qel", CFile::modeRead, &error));
    EXPECT_FALSE(file.Open("\\\\server\\share\\site.qel", CFile::modeRead, &error));
}

TEST(ArchiveStrings, TextsReadTheSameWhereverTheyFallInTheBuffer) {
    // With the smallest buffer, texts sit whole in it, cross its end, start
    // at its end or are longer than it; each comes back as it was stored.
    const std::vector<size_t> lengths = {0, 1, 5, 100, 126, 127, 128, 129, 254, 255, 300, 1000, 3};
    std::vector<CString> texts;
    for (size_t i = 0; i < lengths.size(); ++i)
        texts.emplace_back(std::string(lengths[i], char('a' + i)));
    Bytes bytes = Store([&](CArchive& archive) {
        for (const auto& text : texts)
            archive << text << BYTE(0x5A);
    });
    for (int bufferSize : {128, 200, 4096}) {
        SCOPED_TRACE(bufferSize);
        CMemFile file(bytes.data(), UINT(bytes.size()));
        CArchive archive(&file, CArchive::load, bufferSize);
        for (const auto& text : texts) {
            // Starts with old contents so that loading the empty text must clear them. The marker
            // after each text shows at once if the text took a byte too many or too few.
            CString back("left over");
            BYTE marker = 0;
            archive >> back >> marker;
            EXPECT_EQ(back, text);
            EXPECT_EQ(marker, 0x5A);
        }
        EXPECT_EQ(archive.GetBytesLeft(), 0u);
    }
}

TEST(ArchiveModes, ReadingTextFromAStoringArchiveIsRefused) {
    CMemFile file;
    CArchive archive(&file, CArchive::store);
    archive << CString("some text") << int32_t(1);
    CString text;
    EXPECT_THROW(archive >> text, CArchiveException);
    archive.Abort();
}
