// The test deciphers with libcrypto's DES on its own, deprecated in
// OpenSSL 3 but present.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "hostwizard/Package.h"

#include "hostwizard/DesBlock.h"
#include "hostwizard/WizardSecrets.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/Exceptions.h"
#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <openssl/des.h>

namespace {

// Copies the four bytes instead of casting the pointer, because offsets such as 93 are not aligned
// for a uint32_t. The value is read in the host's byte order, and the caller must keep offset + 4
// within the vector.
uint32_t U32At(const std::vector<uint8_t>& bytes, size_t offset) {
    uint32_t value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

std::string Hex(const uint8_t* bytes, size_t length) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < length; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

// The cascade written out from its table with libcrypto alone:
// E4 D0 E5 D1 E6 D2 E7 D3 E4 under the keys of the key text.
void ReferenceEncipher(const uint8_t keyText[64], uint8_t block[8]) {
    // Nine steps use eight keys: key 4 serves both the first and the last step, and each step
    // works on the result of the one before it.
    const struct {
        int mode;
        int key;
    } steps[] = {{DES_ENCRYPT, 4}, {DES_DECRYPT, 0}, {DES_ENCRYPT, 5},
                 {DES_DECRYPT, 1}, {DES_ENCRYPT, 6}, {DES_DECRYPT, 2},
                 {DES_ENCRYPT, 7}, {DES_DECRYPT, 3}, {DES_ENCRYPT, 4}};
    for (const auto& step : steps) {
        DES_cblock key;
        DES_key_schedule schedule;
        // Key n is the eight bytes starting at 8 * n, so key 7 takes bytes 56 to 63 and includes
        // the NUL that ends the key text.
        std::memcpy(key, keyText + 8 * step.key, 8);
        // The unchecked call skips the parity and weak-key tests, which keys made of text
        // characters would not be sure to pass.
        DES_set_key_unchecked(&key, &schedule);
        DES_cblock in;
        DES_cblock out;
        std::memcpy(in, block, 8);
        DES_ecb_encrypt(&in, &out, &schedule, step.mode);
        std::memcpy(block, out, 8);
    }
}

// A source that draws 5, 12, 19, ... (mod 347), so envelopes are repeatable.
class SeededEnvelopes {
public:
    SeededEnvelopes() {
        // The lambda holds a pointer to this object, so the object must stay in place while
        // envelopes are made, and the destructor has to take the source out again.
        SetEnvelopeRandomSource([this](uint32_t bound) { return (m_next += 7) % bound; });
    }
    ~SeededEnvelopes() { SetEnvelopeRandomSource(nullptr); }

private:
    // Unsigned arithmetic wraps: the start value is 0xFFFFFFFE, and adding 7 before the first draw
    // gives 5.
    uint32_t m_next = 5 - 7;
};

TEST(DesEngine, PublishedVector) {
    const uint8_t key[8] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
    uint8_t block[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    CDesEngine engine;
    engine.SetKey(key, false);
    engine.Process(block);
    EXPECT_EQ(Hex(block, 8), "85E813540F0AB405");
    CDesEngine back;
    // The second argument of SetKey picks the direction. Process changes the block in place, so
    // this engine starts from the first one's output and must bring back the original bytes.
    back.SetKey(key, true);
    back.Process(block);
    EXPECT_EQ(Hex(block, 8), "0123456789ABCDEF");
}

// The expected bytes come from ReferenceEncipher, which shares only the key bytes with the code
// under test. It handles the three blocks one by one, so a match also shows that no block depends
// on its neighbour.
TEST(EnvelopeCascade, FollowsTheTableAndItsInverseUndoesIt) {
    CEnvelopeKeys keys;
    ASSERT_TRUE(keys.Generate(CEnvelopeKeys::drawn));
    uint8_t data[24];
    // 37 is odd, so the 24 byte values all differ and a swapped or repeated block would be
    // noticed.
    for (int i = 0; i < 24; ++i)
        data[i] = uint8_t(i * 37 + 1);
    uint8_t expected[24];
    std::memcpy(expected, data, sizeof data);
    for (int block = 0; block < 3; ++block)
        ReferenceEncipher(keys.KeyBytes(), expected + 8 * block);

    EncipherBlocks(keys, data, sizeof data);
    EXPECT_EQ(Hex(data, 24), Hex(expected, 24));
    DecipherBlocks(keys, data, sizeof data);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(data[i], uint8_t(i * 37 + 1));
}

TEST(EnvelopeKeys, TextsAndParsing) {
    SeededEnvelopes seeded;
    CEnvelopeKeys keys;
    ASSERT_TRUE(keys.Generate(CEnvelopeKeys::drawn));
    // 21 indices of three hex digits make the 63 characters of index text. The key text has the
    // same shape, with the table entry for each index in place of the index, and its closing NUL
    // brings it to the 64 bytes needed for eight DES keys.
    ASSERT_EQ(keys.Indices().size(), 21u);
    EXPECT_EQ(keys.IndexText().substr(0, 9), "00500C013"); // 5, 12, 19
    EXPECT_EQ(keys.IndexText().size(), 63u);
    const CWizardSecrets* secrets = GetWizardSecrets();
    char first[4];
    std::snprintf(first, sizeof first, "%03X", unsigned(secrets->keyTable[5]));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(keys.KeyBytes()), 3), first);
    EXPECT_EQ(keys.KeyBytes()[63], 0);

    CEnvelopeKeys parsed;
    EXPECT_TRUE(parsed.Parse(keys.IndexText().c_str()));
    EXPECT_EQ(std::memcmp(parsed.KeyBytes(), keys.KeyBytes(), 64), 0);
    // The rows are no text, 20 indices, a last index one past the end of the table, a character
    // that is not a hex digit, and 22 indices. The accepted text after the loop ends in 15a, which
    // is 346, the highest index, and shows that lower-case digits are read too.
    const std::string bad[] = {"", keys.IndexText().substr(0, 60),
                               keys.IndexText().substr(0, 60) + "15B", // 347
                               keys.IndexText().substr(0, 60) + "0G0", keys.IndexText() + "000"};
    for (const std::string& text : bad)
        EXPECT_FALSE(CEnvelopeKeys().Parse(text.c_str())) << text;
    EXPECT_TRUE(CEnvelopeKeys().Parse((keys.IndexText().substr(0, 60) + "15a").c_str()));
}

TEST(EnvelopeKeys, ScrambleComplementsTheStepPositionsReversesAndComplements) {
    const CWizardSecrets* secrets = GetWizardSecrets();
    // The list of touched positions below is worked out for steps 3 and 7, so these checks stop
    // the test if the steps change.
    ASSERT_EQ(secrets->stepA, 3);
    ASSERT_EQ(secrets->stepB, 7);
    uint8_t block[65] = {};
    ScrambleKeyBlock(block, 3, 7);
    // Steps 3 and 7 touch 3, 7, 6, 14, ... 27, 63; 21 is reached twice and
    // ends as it was. After the reversal position p lands on 64 - p, and
    // the final complement turns every untouched zero into 0xFF.
    const int touched[] = {3, 6, 7, 9, 12, 14, 15, 18, 24, 27, 28, 35, 42, 49, 56, 63};
    for (int p = 0; p < 65; ++p) {
        // Position 1 looks up 64 - 1 = 63, which was touched: its zero became 0xFF and the final
        // complement made it zero again. Position 43 looks up 21, which was complemented twice and
        // so ends as 0xFF like the untouched ones.
        const bool wasTouched =
            std::find(std::begin(touched), std::end(touched), 64 - p) != std::end(touched);
        EXPECT_EQ(block[p], wasTouched ? 0x00 : 0xFF) << p;
    }
    UnscrambleKeyBlock(block, 3, 7);
    for (uint8_t byte : block)
        EXPECT_EQ(byte, 0);
}

TEST(Envelope, SizesAndHeaderFields) {
    // An envelope is 97 bytes of header plus the data padded to a multiple of 8. One byte gives 97
    // + 8 = 105, nine give 97 + 16 = 113 and 170 give 97 + 176 = 273. Eight bytes also give 105,
    // since a full block gets no extra padding.
    const struct {
        size_t length;
        size_t envelope;
    } cases[] = {{1, 105}, {8, 105}, {9, 113}, {170, 273}};
    const CWizardSecrets* secrets = GetWizardSecrets();
    for (const auto& c : cases) {
        std::vector<uint8_t> data(c.length, 0x5A);
        CPackage package;
        ASSERT_TRUE(package.Pack(data.data(), data.size()));
        const auto& bytes = package.GetBuffer();
        ASSERT_EQ(bytes.size(), c.envelope) << c.length;
        EXPECT_EQ(U32At(bytes, 0), secrets->firstGuard);
        EXPECT_EQ(U32At(bytes, 4), 0x10000u);
        EXPECT_EQ(U32At(bytes, 8), 0u);
        EXPECT_EQ(U32At(bytes, 16), secrets->secondGuard);
        EXPECT_EQ(U32At(bytes, 20), c.length);
        EXPECT_EQ(U32At(bytes, 24), c.envelope - 97);
        // The key block takes 65 bytes from offset 28, which puts this field at 93 and the data at
        // 97.
        EXPECT_EQ(U32At(bytes, 93), 64u);
        // The checksum is a plain sum over the stored bytes, after enciphering and with the
        // padding included. The header is not part of it.
        uint32_t sum = 0;
        for (size_t i = 97; i < bytes.size(); ++i)
            sum += bytes[i];
        EXPECT_EQ(U32At(bytes, 12), sum);

        CPackage back;
        ASSERT_TRUE(back.Unpack(bytes.data(), bytes.size()));
        ASSERT_EQ(back.GetPlainLength(), c.length);
        EXPECT_EQ(std::memcmp(back.GetPlainData(), data.data(), c.length), 0);
    }
    CPackage empty;
    EXPECT_FALSE(empty.Pack(nullptr, 4));
    EXPECT_FALSE(empty.Pack("x", 0));
}

TEST(Envelope, FlagsChangeWhatIsStored) {
    const char text[] = "plain text!";
    // Bit 1 stores the data unenciphered, bit 2 leaves the checksum at zero and unchecked, and bit
    // 4 leaves the key block unscrambled. The values 0 and 7 cover none and all of them together.
    for (uint32_t flags : {0u, 1u, 2u, 4u, 7u}) {
        SCOPED_TRACE(flags);
        CPackage package;
        package.SetFlags(flags);
        // The size counts the closing NUL, so 12 bytes are packed and the text can be compared as
        // a C string after unpacking.
        ASSERT_TRUE(package.Pack(text, sizeof text));
        std::vector<uint8_t> bytes = package.GetBuffer();
        EXPECT_EQ(U32At(bytes, 8), flags);
        const bool plain = std::memcmp(bytes.data() + 97, text, sizeof text) == 0;
        EXPECT_EQ(plain, (flags & 1) != 0);
        if (flags & 2) {
            EXPECT_EQ(U32At(bytes, 12), 0u);
        }
        // An unscrambled key block shows its index text in the clear.
        const bool indicesInClear =
            std::all_of(bytes.begin() + 28, bytes.begin() + 91,
                        [](uint8_t ch) { return std::isxdigit(ch) != 0; }) &&
            bytes[91] == 0;
        EXPECT_EQ(indicesInClear, (flags & 4) != 0);

        // One changed data byte is caught unless the checksum is switched off.
        bytes[100] ^= 0x40;
        CPackage back;
        EXPECT_EQ(back.Unpack(bytes.data(), bytes.size()), (flags & 2) != 0);
        // Flipping the same bit again restores the byte. The same package object is then used once
        // more, so an Unpack that failed must not spoil the next one.
        bytes[100] ^= 0x40;
        ASSERT_TRUE(back.Unpack(bytes.data(), bytes.size()));
        EXPECT_EQ(back.GetFlags(), flags);
        EXPECT_STREQ(reinterpret_cast<const char*>(back.GetPlainData()), text);
    }
}

// Keys are drawn anew for each Pack, and the indices travel in the envelope. That is why equal
// texts give different bytes and a fresh package can still open either one.
TEST(Envelope, TwoEnvelopesOfOneTextDifferAndBothOpen) {
    CPackage first;
    CPackage second;
    ASSERT_TRUE(first.Pack("same", 4));
    ASSERT_TRUE(second.Pack("same", 4));
    EXPECT_NE(first.GetBuffer(), second.GetBuffer());
    CPackage back;
    ASSERT_TRUE(back.Unpack(second.GetBuffer().data(), second.GetLength()));
    EXPECT_EQ(std::memcmp(back.GetPlainData(), "same", 4), 0);
}

TEST(Envelope, GoldenEnvelopeFromASeededSource) {
    // The source has to be in place before Pack, which draws the key indices. With the draws
    // fixed, the whole envelope can be compared byte for byte, so a change to the layout, the
    // scrambling or the cascade shows here.
    SeededEnvelopes seeded;
    CPackage package;
    ASSERT_TRUE(package.Pack("golden", 6));
    const auto& bytes = package.GetBuffer();
    // Guards, version, flags 0, checksum, lengths 6 and 8, the scrambled key
    // block of indices 5, 12, 19 ..., the capacity 64 and one enciphered block.
    EXPECT_EQ(Hex(bytes.data(), bytes.size()),
              "E9C3517A0000010000000000290600000FB6942D0600000008000000"
              "FF00CEC6CFBEC7CF33C7CFBCC8CFCA37CFBAC9CFC8C930CFC9CFC6CACF32CACFBDCBCFCB3430BB"
              "CC30C9CCCFB9CD30C7CD3031CD30BECE30CC3130BCCF30CACFCF"
              "40000000"
              "E671A48CF0FEFABA");
}

TEST(Envelope, ForgedEnvelopesAreNotGenuine) {
    CPackage package;
    package.SetFlags(Envelope::noChecksum);
    ASSERT_TRUE(package.Pack("0123456789abcdef", 16));
    const std::vector<uint8_t> good = package.GetBuffer();
    const CWizardSecrets* secrets = GetWizardSecrets();

    // Both helpers change a fresh copy of the good envelope, so a row differs from it in a single
    // field.
    auto withU32 = [&](size_t offset, uint32_t value) {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + offset, &value, 4);
        return bytes;
    };
    auto withKeyText = [&](const std::string& text) {
        std::vector<uint8_t> bytes = good;
        uint8_t block[65] = {};
        std::memcpy(block, text.data(), std::min<size_t>(text.size(), 65));
        // The flags of the good envelope do not include 4, so Unpack will unscramble this block.
        // The forged text has to be scrambled first to arrive as written.
        ScrambleKeyBlock(block, secrets->stepA, secrets->stepB);
        std::memcpy(bytes.data() + 28, block, 65);
        return bytes;
    };
    // The good envelope holds 16 data bytes, 113 in all. So a padded length of 24 reaches past the
    // end, and a plain length of 17 is one more than the padded 16. 0xFFFFFFF8 is a multiple of 8
    // that would wrap to 89 if 97 were added in 32 bits. Sixty-four 'A's leave the only zero byte
    // in the 65th place, and 96 bytes are one short of a header.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"first guard", withU32(0, secrets->firstGuard + 1)},
        {"version", withU32(4, 0x10001)},
        {"second guard", withU32(16, ~secrets->secondGuard)},
        {"checksum without its flag", withU32(12, 1)},
        {"padded past what arrived", withU32(24, 24)},
        {"padded not a multiple of 8", withU32(24, 12)},
        {"plain past padded", withU32(20, 17)},
        {"4 GiB padded", withU32(24, 0xFFFFFFF8u)},
        {"no NUL in the key text", withKeyText(std::string(64, 'A'))},
        {"too few indices", withKeyText(std::string(60, '0'))},
        {"index 347", withKeyText(std::string(60, '0') + "15B")},
        {"short", std::vector<uint8_t>(good.begin(), good.begin() + 96)},
    };
    for (const auto& c : cases) {
        CPackage back;
        EXPECT_FALSE(back.Unpack(c.bytes.data(), c.bytes.size())) << c.what;
        // A refused envelope leaves the package empty, with nothing of the bad bytes to be read by
        // mistake.
        EXPECT_EQ(back.GetLength(), 0u) << c.what;
    }
    CPackage back;
    EXPECT_FALSE(back.Unpack(nullptr, 200));
}

TEST(Envelope, ArchiveFormRoundTripsAndRefusesLengthsPastTheFile) {
    TemporaryFolder folder;
    const std::string path = folder.Path("env.bin");
    CPackage package;
    ASSERT_TRUE(package.Pack("archived", 8));
    {
        // The inner scope ends the archive first and then the file, so everything is on disk
        // before the file is read back.
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive archive(&file, CArchive::store);
        package.Serialize(archive);
    }
    const std::string stored = ReadTextFile(path);
    // The archive form puts an eight-byte length, low byte first, before the envelope: 0x69 is
    // 105. The explicit count in the next comparison is needed because the expected text contains
    // NULs.
    ASSERT_EQ(stored.size(), 8 + 105u);
    EXPECT_EQ(stored.substr(0, 8), std::string("\x69\0\0\0\0\0\0\0", 8));
    {
        CFile file(path.c_str(), CFile::modeRead);
        CArchive archive(&file, CArchive::load);
        CPackage back;
        back.Serialize(archive);
        EXPECT_EQ(back.GetBuffer(), package.GetBuffer());
    }
    // A length of 4 GiB is refused before a buffer is made for it.
    WriteTextFile(path, std::string("\xFF\xFF\xFF\xFF\0\0\0\0abc", 11));
    CFile file(path.c_str(), CFile::modeRead);
    CArchive archive(&file, CArchive::load);
    CPackage back;
    EXPECT_THROW(back.Serialize(archive), CArchiveException);
}

class CountingProgress : public IChecksumProgress {
public:
    void Progress(int value, int total) override {
        EXPECT_EQ(value, 0);
        EXPECT_EQ(total, 1);
        ++calls;
    }
    int calls = 0;
};

TEST(Checksum, SumsBytesAndReportsEvery10048Bytes) {
    EXPECT_EQ(CChecksum().Sum(reinterpret_cast<const uint8_t*>("abc"), 3), 294u);
    CountingProgress progress;
    CChecksum checksum(&progress);
    // 10047 bytes are 156 blocks of 64, which is 9984, and a tail of 63. The tail does not count
    // towards the next report.
    std::vector<uint8_t> data(10047, 1);
    EXPECT_EQ(checksum.Sum(data.data(), data.size()), 10047u);
    EXPECT_EQ(progress.calls, 0); // 156 whole blocks and a tail
    // The count towards a report carries over between calls on one object: 9984 + 64 = 10048. The
    // returned sum does not, and covers just the bytes of this call.
    EXPECT_EQ(checksum.Sum(data.data(), 64), 64u);
    EXPECT_EQ(progress.calls, 1); // the 157th block passes 10000

    TemporaryFolder folder;
    WriteTextFile(folder.Path("f"), std::string(40000, '\x02'));
    uint32_t sum = 0;
    EXPECT_EQ(CChecksum().SumFile(folder.Path("f").c_str(), &sum), 1);
    // 40000 bytes of value 2 add up to 80000. SumFile hands the sum back through the pointer and
    // returns 1 for success, and 0 for a missing file, an empty path or a null pointer.
    EXPECT_EQ(sum, 80000u);
    EXPECT_EQ(CChecksum().SumFile(folder.Path("missing").c_str(), &sum), 0);
    EXPECT_EQ(CChecksum().SumFile("", &sum), 0);
    EXPECT_EQ(CChecksum().SumFile(folder.Path("f").c_str(), nullptr), 0);
}

} // namespace
