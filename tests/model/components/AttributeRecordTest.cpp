/*
 * Checks the binary form of shadings, as single records and as the list that holds them. Expected
 * bytes are put together by hand with ShadingBytes and compared with what Write stores, or fed to
 * Read through a LoadArchive. The layout depends on the version passed in: stops have points from
 * 199 on, and element 0 is stored up to 200. Damaged input is covered at both levels, where Read
 * throws and SerializeList returns a code. Index and append offset also matter, because names and
 * image references are resolved against what is already loaded.
 */
#include "imaging/Image.h"
#include "model/components/QELAttribute.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/Exceptions.h"
#include "support/ModelTestSupport.h"
#include "support/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Passed wherever the present layout is meant; the tests of older layouts pass 198 to 201 instead.
constexpr int kCurrentVersion = 225;
// First word of a stored list. A list that starts with another value is refused.
constexpr DWORD kListMarker = 0x8000;

// A shading record's fields on top of the plain record bytes.
class ShadingBytes : public BasicRecordBytes<ShadingBytes> {
public:
    // Name, index, six reserved words, kind, reserved word, flags, stop count.
    ShadingBytes& Head(const std::string& name, int32_t index, int32_t kind, DWORD reservedWord,
                       DWORD flags, int32_t stops) {
        Name(name).Int32(index);
        for (int i = 0; i < 6; ++i)
            Int32(0);
        // The casts keep the bit pattern, so a DWORD with its top bit set is stored unchanged.
        return Int32(kind).Int32(int32_t(reservedWord)).Int32(int32_t(flags)).Int32(stops);
    }
    // A stop takes 16 bytes: the colour, the point and a trailing word of zero.
    ShadingBytes& Stop(DWORD colour, int32_t x, int32_t y) {
        return Int32(int32_t(colour)).Int32(x).Int32(y).Int32(0);
    }
    // Up to version 198 a stop is three bytes, with neither transparency nor point.
    ShadingBytes& OldStop(BYTE red, BYTE green, BYTE blue) {
        return Byte(red).Byte(green).Byte(blue);
    }
    // The three reserved bytes as stored (third first) and the image reference.
    ShadingBytes& Tail(BYTE stored0, BYTE stored1, BYTE stored2, int32_t imageReference) {
        // Seven bytes in all, three reserved and four for the reference. Tests that look at a
        // record's end count back by these sizes.
        return Byte(stored0).Byte(stored1).Byte(stored2).Int32(imageReference);
    }
};

class AttributeRecordTest : public ModelTest {};

void ExpectStop(const CQELAttribute& shading, int stop, DWORD colour, int32_t x, int32_t y) {
    // Adds the stop's number to a failure message, since one test checks several stops.
    SCOPED_TRACE(stop);
    EXPECT_EQ(shading.GetColor(stop), colour);
    EXPECT_EQ(shading.GetPoint(stop).x, x);
    EXPECT_EQ(shading.GetPoint(stop).y, y);
}

} // namespace

// ---- Record -----------------------------------------------------------------

TEST_F(AttributeRecordTest, RecordIsWrittenFieldByFieldAndReadBack) {
    // Takes index 0, so the shading under test has index 1, as its expected record says.
    new CQELAttribute;
    auto* shading = new CQELAttribute;
    shading->SetName("Sunset");
    shading->SetKind(CQELAttribute::kFillRadial);
    shading->SetFlags(CQELAttribute::kFlagNonZeroFill | CQELAttribute::kFlagNoRepeatY);
    shading->SetColorCount(3);
    shading->SetColor(0, 0x80FF0000);
    shading->SetPoint(0, POINT{-10, 20});
    shading->SetColor(1, 0x0000FF00);
    shading->SetPoint(1, POINT{40, -45});
    shading->SetColor(2, 0xFF123456);
    shading->SetPoint(2, POINT{3, 4});

    // The lambda writes into an archive that StoredBytes supplies, and the stored bytes come back
    // for comparison.
    std::vector<BYTE> written = StoredBytes(
        [&](CArchive& archive) { EXPECT_EQ(shading->Write(archive, kCurrentVersion), 0); });
    ShadingBytes expected;
    // Kind 11 is the radial fill and 0xC joins the two flags set above. The three bytes of 127 are
    // what a new shading has in its reserved fields, and the last 0 stands for no image.
    expected.Head("Sunset", 1, 11, 0, 0xC, 3)
        .Stop(0x80FF0000, -10, 20)
        .Stop(0x0000FF00, 40, -45)
        .Stop(0xFF123456, 3, 4)
        .Tail(127, 127, 127, 0);
    EXPECT_EQ(written, expected.Bytes());

    auto* read = new CQELAttribute;
    LoadArchive archive(expected);
    EXPECT_EQ(read->Read(*archive, kCurrentVersion), 0);
    // No bytes may be left over, or the next record of a list would be read from the wrong place.
    EXPECT_EQ(archive->GetBytesLeft(), 0u);
    EXPECT_STREQ(read->GetName(), "Sunset");
    // The record says 1, but a shading keeps the index it got when it was created.
    EXPECT_EQ(read->GetRegistryIndex(), 2);
    EXPECT_EQ(read->GetKind(), CQELAttribute::kFillRadial);
    EXPECT_EQ(read->GetFlags(), 0xCu);
    ASSERT_EQ(read->GetStopCount(), 3);
    ASSERT_EQ(read->GetColorArraySize(), 3);
    ExpectStop(*read, 0, 0x80FF0000, -10, 20);
    ExpectStop(*read, 1, 0x0000FF00, 40, -45);
    ExpectStop(*read, 2, 0xFF123456, 3, 4);
    EXPECT_EQ(read->GetImage(), nullptr);
}

TEST_F(AttributeRecordTest, ReservedFieldsSurviveAReadAndWriteInTheirStoredOrder) {
    new CQELAttribute;
    auto* shading = new CQELAttribute;
    ShadingBytes record;
    // Name and index match what the shading already has, so writing it back can be compared with
    // the whole record. The reserved bytes differ from each other, which would show a swapped
    // order.
    record.Head("shd1", 1, 2, 0x12345678, 0, 2)
        .Stop(0xDEDEDE, 0, 0)
        .Stop(0x4D4D4D, 45, 0)
        .Tail(0x01, 0x02, 0x03, 0);
    LoadArchive archive(record);
    shading->Read(*archive, kCurrentVersion);
    EXPECT_EQ(shading->GetReservedWord(), 0x12345678u);

    std::vector<BYTE> written =
        StoredBytes([&](CArchive& out) { shading->Write(out, kCurrentVersion); });
    EXPECT_EQ(written, record.Bytes());

    // A copy carries them too.
    auto* copy = new CQELAttribute(shading);
    std::vector<BYTE> copied =
        StoredBytes([&](CArchive& out) { copy->Write(out, kCurrentVersion); });
    ShadingBytes expected;
    // Name and index are the copy's own; the rest must match the source.
    expected.Head("shd2", 2, 2, 0x12345678, 0, 2)
        .Stop(0xDEDEDE, 0, 0)
        .Stop(0x4D4D4D, 45, 0)
        .Tail(0x01, 0x02, 0x03, 0);
    EXPECT_EQ(copied, expected.Bytes());
}

TEST_F(AttributeRecordTest, StoredNameKeepsTenCharacters) {
    new CQELAttribute;
    auto* shading = new CQELAttribute;
    shading->SetName("ABCDEFGHIJKLMNOP");
    // Memory holds 13 characters and the record 10, so a name of 11 to 13 characters comes back
    // shorter after saving and loading.
    ASSERT_STREQ(shading->GetName(), "ABCDEFGHIJKLM");
    std::vector<BYTE> written =
        StoredBytes([&](CArchive& out) { shading->Write(out, kCurrentVersion); });
    ASSERT_GE(written.size(), 10u);
    EXPECT_EQ(std::string(written.begin(), written.begin() + 10), "ABCDEFGHIJ");

    CMemFile file(written.data(), UINT(written.size()));
    CArchive archive(&file, CArchive::load);
    auto* read = new CQELAttribute;
    read->Read(archive, kCurrentVersion);
    EXPECT_STREQ(read->GetName(), "ABCDEFGHIJ");
}

TEST_F(AttributeRecordTest, Version199StoresStopsWithPoints) {
    auto* shading = new CQELAttribute;
    ShadingBytes record;
    record.Head("old199", 4, 10, 0, 0x8, 2)
        .Stop(0x40102030, -25, 15)
        .Stop(0x00405060, 30, -5)
        .Tail(127, 127, 127, 0);
    LoadArchive archive(record);
    // Version 199 is the oldest with full stops. The record uses the same layout as the current
    // one, and its stored index 4 is ignored here too.
    shading->Read(*archive, 199);
    EXPECT_EQ(archive->GetBytesLeft(), 0u);
    EXPECT_STREQ(shading->GetName(), "old199");
    EXPECT_EQ(shading->GetRegistryIndex(), 0);
    EXPECT_EQ(shading->GetKind(), CQELAttribute::kFillLinear);
    EXPECT_EQ(shading->GetFlags(), 0x8u);
    ExpectStop(*shading, 0, 0x40102030, -25, 15);
    ExpectStop(*shading, 1, 0x00405060, 30, -5);
}

TEST_F(AttributeRecordTest, Version198StoresOpaqueColourBytesAndNoPoints) {
    auto* shading = new CQELAttribute;
    ShadingBytes record;
    record.Head("old198", 1, 10, 0, 0, 3)
        .OldStop(255, 0, 0)
        .OldStop(0, 128, 255)
        .OldStop(1, 2, 3)
        .Tail(127, 127, 127, 0);
    LoadArchive archive(record);
    shading->Read(*archive, 198);
    EXPECT_EQ(archive->GetBytesLeft(), 0u);
    ASSERT_EQ(shading->GetStopCount(), 3);
    // Red is the low byte; the transparency byte is 0; the points keep the
    // defaults of a new shading.
    ExpectStop(*shading, 0, 0x0000FF, 0, 0);
    // The bytes 0, 128, 255 become 0xFF8000, with blue highest. The point (45, 0) is what a new
    // shading has in its second stop.
    ExpectStop(*shading, 1, 0xFF8000, 45, 0);
    ExpectStop(*shading, 2, 0x030201, 0, 0);
    EXPECT_EQ(shading->GetTransparencyAt(0), 0);
}

// A shading never ends up with fewer than two stops after a read. What the record holds is used
// first and the default stops fill the gap; a negative count is taken as none.
TEST_F(AttributeRecordTest, FewerThanTwoStoredStopsAreCompletedWithTheDefaultStops) {
    struct Case {
        const char* what;
        int version;
        int32_t storedStops;
        ShadingBytes stops;
        DWORD colour0;
        POINT point0;
    };
    std::vector<Case> cases;
    cases.push_back({"one stop",
                     kCurrentVersion,
                     1,
                     ShadingBytes().Stop(0x11223344, 5, 6),
                     0x11223344,
                     {5, 6}});
    cases.push_back({"one old stop", 198, 1, ShadingBytes().OldStop(9, 8, 7), 0x070809, {0, 0}});
    cases.push_back({"no stop", kCurrentVersion, 0, ShadingBytes(), 0xDEDEDE, {0, 0}});
    cases.push_back({"negative count", kCurrentVersion, -5, ShadingBytes(), 0xDEDEDE, {0, 0}});
    cases.push_back(
        {"most negative count", kCurrentVersion, INT32_MIN, ShadingBytes(), 0xDEDEDE, {0, 0}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* shading = new CQELAttribute;
        // Gives the second stop values that are not the defaults, so the check below can tell a
        // restored default from a leftover.
        shading->SetColor(1, 0x99999999);
        shading->SetPoint(1, POINT{-1, -1});
        ShadingBytes record;
        // The stored count and the stops that follow are separate, so a count of -5 can go with no
        // stops at all.
        record.Head("few", 1, 10, 0, 0, c.storedStops).Append(c.stops).Tail(1, 2, 3, 0);
        LoadArchive archive(record);
        shading->Read(*archive, c.version);
        EXPECT_EQ(archive->GetBytesLeft(), 0u);
        EXPECT_EQ(shading->GetStopCount(), 2);
        ASSERT_EQ(shading->GetColorArraySize(), 2);
        ExpectStop(*shading, 0, c.colour0, c.point0.x, c.point0.y);
        ExpectStop(*shading, 1, 0x4D4D4D, 45, 0);
        // The record after the stops is read in step.
        std::vector<BYTE> written =
            StoredBytes([&](CArchive& out) { shading->Write(out, kCurrentVersion); });
        ASSERT_GE(written.size(), 7u);
        // The last seven bytes are the tail. Leaving out the four of the image reference gives the
        // reserved bytes, which are 1, 2, 3 only if reading went on at the right place.
        EXPECT_EQ(std::vector<BYTE>(written.end() - 7, written.end() - 4),
                  (std::vector<BYTE>{1, 2, 3}));
        delete shading;
    }
}

TEST_F(AttributeRecordTest, ManyStopsAreReadWhenTheFileHoldsThemAndWrittenBackTheSame) {
    struct Case {
        // The counts all lie above 256, the largest array size the damaged-record test accepts
        // after a failure. A large count is therefore valid as long as the data backs it.
        int version;
        int32_t stops;
    } cases[] = {{kCurrentVersion, 257}, {kCurrentVersion, 1000}, {198, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << ", " << c.stops << " stops");
        ShadingBytes record;
        record.Head("many", 0, 10, 0, 0, c.stops);
        // Each stop's values come from its number, so a lost or shifted stop shows in the last
        // one.
        for (int32_t stop = 0; stop < c.stops; ++stop) {
            if (c.version >= 199)
                record.Stop(DWORD(stop) * 0x010101, stop, -stop);
            else
                record.OldStop(BYTE(stop), BYTE(stop >> 8), 7);
        }
        record.Tail(1, 2, 3, 0);
        auto* shading = new CQELAttribute;
        LoadArchive archive(record);
        EXPECT_EQ(shading->Read(*archive, c.version), 0);
        EXPECT_EQ(archive->GetBytesLeft(), 0u);
        ASSERT_EQ(shading->GetStopCount(), c.stops);
        ASSERT_EQ(shading->GetColorArraySize(), c.stops);
        const int32_t last = c.stops - 1;
        if (c.version >= 199) {
            ExpectStop(*shading, int(last), DWORD(last) * 0x010101, last, -last);
            // The record can be compared byte for byte because it has the current layout and
            // states index 0, which the shading has.
            EXPECT_EQ(StoredBytes([&](CArchive& out) { shading->Write(out, kCurrentVersion); }),
                      record.Bytes());
        } else {
            // Writing uses the current layout, so an old record has no byte comparison. Stop 299
            // is 0x12B, giving red 0x2B, green 0x01 and blue 7.
            EXPECT_EQ(shading->GetColor(int(last)), RGB(BYTE(last), BYTE(last >> 8), 7));
        }
        // Frees index 0 for the next case, whose record states that index again.
        delete shading;
    }
}

TEST_F(AttributeRecordTest, DamagedRecordIsRefusedAsTheEndOfTheFile) {
    struct Case {
        const char* what;
        int version;
        ShadingBytes bytes;
    };
    std::vector<Case> cases;
    // The count claims over two thousand million stops while one is stored, so memory must not be
    // set aside on the count's word.
    cases.push_back(
        {"stop count far beyond the data", kCurrentVersion,
         ShadingBytes().Head("x", 1, 2, 0, 0, 0x7FFFFFFF).Stop(0, 0, 0).Tail(0, 0, 0, 0)});
    cases.push_back({"many stops, none stored", kCurrentVersion,
                     ShadingBytes().Head("x", 1, 2, 0, 0, 100000).Tail(0, 0, 0, 0)});
    // Three stops need 48 bytes, but 32 bytes of stops and the seven of the tail follow, so the
    // read runs out within the third.
    cases.push_back(
        {"one stop short", kCurrentVersion,
         ShadingBytes().Head("x", 1, 2, 0, 0, 3).Stop(0, 0, 0).Stop(0, 0, 0).Tail(0, 0, 0, 0)});
    // Four old stops need 12 bytes and 3 + 7 = 10 are there, so the tail is used up as colour
    // before the data ends.
    cases.push_back({"old stops short", 198,
                     ShadingBytes().Head("x", 1, 2, 0, 0, 4).OldStop(1, 2, 3).Tail(0, 0, 0, 0)});
    // The count of 0 is fine; the data ends where the four bytes of the reference should start.
    cases.push_back({"image reference missing", kCurrentVersion,
                     ShadingBytes().Head("x", 1, 2, 0, 0, 0).Byte(0).Byte(0).Byte(0)});
    cases.push_back({"name cut short", kCurrentVersion, ShadingBytes().Byte('s').Byte('h')});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQELAttribute shading;
        LoadArchive archive(c.bytes);
        // Catching the exception here lets the test check its cause as well as its type.
        try {
            shading.Read(*archive, c.version);
            ADD_FAILURE() << "no exception";
        } catch (const CArchiveException& error) {
            EXPECT_EQ(error.m_cause, CArchiveException::endOfFile);
        }
        // After a failed read the shading still has its two stops or more, and its array hasn't
        // grown to the size the record claimed.
        EXPECT_GE(shading.GetStopCount(), 2);
        EXPECT_LE(shading.GetColorArraySize(), 256);
    }
}

TEST_F(AttributeRecordTest, AppendedNamesAreMadeUniqueOtherwiseKept) {
    for (int i = 0; i < 3; ++i)
        new CQELAttribute; // shd0, shd1, shd2
    ShadingBytes record;
    record.Head("shd1", 1, 2, 0, 0, 2).Stop(0, 0, 0).Stop(0, 0, 0).Tail(0, 0, 0, 0);

    // Without an append offset the stored name is taken as it is, even though another shading is
    // already called "shd1".
    auto* loaded = new CQELAttribute;
    LoadArchive first(record);
    loaded->Read(*first, kCurrentVersion);
    EXPECT_STREQ(loaded->GetName(), "shd1");

    // Four shadings exist by now. An offset above zero marks the load as an append, and from then
    // on a clashing name is changed.
    CQELMain::SetAppendOffset(kRegistryAttributes, 4);
    auto* appended = new CQELAttribute;
    LoadArchive second(record);
    appended->Read(*second, kCurrentVersion);
    // "shd1" and "shd2" are taken; the clash counter moves on to a free name.
    EXPECT_STREQ(appended->GetName(), "shd3");
}

TEST_F(AttributeRecordTest, ImageReferenceIsOneBasedAndShiftedByTheImagesBeforeTheLoad) {
    CImage* images[4];
    for (auto*& image : images)
        image = new CImage;
    new CQELAttribute;

    struct Case {
        const char* what;
        int imageOffset;
        int32_t reference;
        CImage* expected;
    };
    // The table index is the reference - 1 plus the offset, with a negative offset taken as 0.
    // Offset 2 and reference 2 give index 3, the last image; reference 3 gives index 4, which is
    // past the four images and yields null. The largest reference would overflow a 32-bit sum, and
    // it too must yield null.
    const Case cases[] = {
        {"first image", 0, 1, images[0]},
        {"third image", 0, 3, images[2]},
        {"shifted by an append", 2, 2, images[3]},
        {"negative offset counts as zero", -3, 2, images[1]},
        {"past the table", 2, 3, nullptr},
        {"negative reference", 0, -1, nullptr},
        {"largest reference", 2, INT32_MAX, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQELMain::SetAppendOffset(kRegistryImages, c.imageOffset);
        CQELAttribute shading;
        // Starts with an image in place, so a null result shows that a bad reference clears it and
        // doesn't just leave it alone.
        shading.SetImage(images[1]);
        ShadingBytes record;
        record.Head("img", 1, 3, 0, 0, 2).Stop(0, 0, 0).Stop(0, 0, 0).Tail(0, 0, 0, c.reference);
        LoadArchive archive(record);
        shading.Read(*archive, kCurrentVersion);
        EXPECT_EQ(shading.GetImage(), c.expected);
        shading.SetImage(nullptr);
    }

    // Reference 0 leaves the image as it was.
    CQELMain::SetAppendOffset(kRegistryImages, 0);
    CQELAttribute shading;
    shading.SetImage(images[2]);
    ShadingBytes record;
    record.Head("img", 1, 3, 0, 0, 2).Stop(0, 0, 0).Stop(0, 0, 0).Tail(0, 0, 0, 0);
    LoadArchive archive(record);
    shading.Read(*archive, kCurrentVersion);
    EXPECT_EQ(shading.GetImage(), images[2]);

    // Writing stores the table index + 1.
    std::vector<BYTE> written =
        StoredBytes([&](CArchive& out) { shading.Write(out, kCurrentVersion); });
    ASSERT_GE(written.size(), 4u);
    // The image at index 2 is stored as 3, lowest byte first.
    EXPECT_EQ(std::vector<BYTE>(written.end() - 4, written.end()), (std::vector<BYTE>{3, 0, 0, 0}));
    shading.SetImage(nullptr);
}

// ---- List -------------------------------------------------------------------

TEST_F(AttributeRecordTest, ListOfOnlyElementZeroHasNoRecord) {
    new CQELAttribute;
    std::vector<BYTE> written = StoredBytes([](CArchive& archive) {
        EXPECT_EQ(CQELAttribute::SerializeList(archive, TRUE, kCurrentVersion, 0), 0);
    });
    ShadingBytes expected;
    // The count includes element 0, so it is 1 here although no record follows. The third word is
    // the registry's growth step.
    expected.Int32(int32_t(kListMarker)).Int32(1).Int32(CQELAttribute::kRegistryGrowth);
    EXPECT_EQ(written, expected.Bytes());
}

TEST_F(AttributeRecordTest, ListRoundTripRecreatesEveryShadingAfterElementZero) {
    auto* background = new CQELAttribute;
    // Makes element 0 differ from a new shading, so the check after loading can show that it
    // wasn't stored.
    background->SetKind(CQELAttribute::kFillLinear);
    auto* flat = new CQELAttribute;
    flat->SetName("Flat");
    flat->SetColor(0, 0x20304050);
    auto* cylinder = new CQELAttribute;
    cylinder->SetName("Cyl");
    cylinder->SetKind(CQELAttribute::kFillCylinder);
    // The third stop gets a point below but no colour, and its colour is stored as 0.
    cylinder->SetColorCount(3);
    cylinder->SetPoint(2, POINT{7, -7});

    std::vector<BYTE> written = StoredBytes([](CArchive& archive) {
        EXPECT_EQ(CQELAttribute::SerializeList(archive, TRUE, kCurrentVersion, 0), 0);
    });
    ShadingBytes expected;
    // Three shadings are counted and two records follow, for indices 1 and 2.
    expected.Int32(int32_t(kListMarker)).Int32(3).Int32(CQELAttribute::kRegistryGrowth);
    expected.Head("Flat", 1, 2, 0, 0, 2)
        .Stop(0x20304050, 0, 0)
        .Stop(0x4D4D4D, 45, 0)
        .Tail(127, 127, 127, 0);
    expected.Head("Cyl", 2, 12, 0, 0, 3)
        .Stop(0xDEDEDE, 0, 0)
        .Stop(0x4D4D4D, 45, 0)
        .Stop(0, 7, -7)
        .Tail(127, 127, 127, 0);
    EXPECT_EQ(written, expected.Bytes());

    // The registry has to be empty, or the load would append after the shadings just written. The
    // bytes are held apart from the model and survive this.
    CQELMain::ResetModelForTests();
    CMemFile file(written.data(), UINT(written.size()));
    CArchive archive(&file, CArchive::load);
    EXPECT_EQ(CQELAttribute::SerializeList(archive, FALSE, kCurrentVersion, 0), 0);
    EXPECT_EQ(archive.GetBytesLeft(), 0u);
    ASSERT_EQ(CQELAttribute::GetCount(), 3);
    // Element 0 is not stored: a fresh one stands in.
    EXPECT_EQ(CQELAttribute::GetAt(0)->GetKind(), CQELAttribute::kFillFlat);
    EXPECT_STREQ(CQELAttribute::GetAt(1)->GetName(), "Flat");
    EXPECT_EQ(CQELAttribute::GetAt(1)->GetColor(0), 0x20304050u);
    EXPECT_STREQ(CQELAttribute::GetAt(2)->GetName(), "Cyl");
    EXPECT_EQ(CQELAttribute::GetAt(2)->GetStopCount(), 3);
    EXPECT_EQ(CQELAttribute::GetAt(2)->GetPoint(2).y, -7);
}

TEST_F(AttributeRecordTest, ListsUpToVersion200StoreElementZero) {
    ShadingBytes first;
    first.Head("Backdrop", 0, 10, 0, 0, 2)
        .Stop(0x111111, 1, 2)
        .Stop(0x222222, 3, 4)
        .Tail(0, 0, 0, 0);
    ShadingBytes second;
    second.Head("Other", 1, 2, 0, 0, 2).Stop(0x333333, 0, 0).Stop(0x444444, 0, 0).Tail(0, 0, 0, 0);

    struct Case {
        int version;
        ShadingBytes section;
        const char* elementZero;
        const char* elementOne;
    };
    std::vector<Case> cases;
    // Both sections state a count of 2. Version 200 stores two records for it, while 201 stores
    // one and leaves element 0 to be created with its default name "shd0".
    cases.push_back(
        {200,
         ShadingBytes().Int32(int32_t(kListMarker)).Int32(2).Int32(7).Append(first).Append(second),
         "Backdrop", "Other"});
    cases.push_back({201,
                     ShadingBytes().Int32(int32_t(kListMarker)).Int32(2).Int32(7).Append(second),
                     "shd0", "Other"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // Each case needs an empty registry, because element 0 comes from the load.
        CQELMain::ResetModelForTests();
        LoadArchive archive(c.section);
        EXPECT_EQ(CQELAttribute::SerializeList(*archive, FALSE, c.version, 0), 0);
        EXPECT_EQ(archive->GetBytesLeft(), 0u);
        ASSERT_EQ(CQELAttribute::GetCount(), 2);
        EXPECT_STREQ(CQELAttribute::GetAt(0)->GetName(), c.elementZero);
        EXPECT_STREQ(CQELAttribute::GetAt(1)->GetName(), c.elementOne);
        EXPECT_EQ(CQELAttribute::GetAt(1)->GetColor(0), 0x333333u);
    }
}

TEST_F(AttributeRecordTest, ListReadIntoAFilledRegistryAppendsAfterIt) {
    auto* background = new CQELAttribute;
    new CQELAttribute;
    ShadingBytes section;
    section.Int32(int32_t(kListMarker)).Int32(2).Int32(50);
    section.Head("Extra", 1, 2, 0, 0, 2).Stop(0, 0, 0).Stop(0, 0, 0).Tail(0, 0, 0, 0);
    LoadArchive archive(section);
    EXPECT_EQ(CQELAttribute::SerializeList(*archive, FALSE, kCurrentVersion, 0), 0);
    // The stated count of 2 covers element 0 and one record. Since element 0 exists already, no
    // second one is made, and 2 + 1 = 3 shadings remain.
    ASSERT_EQ(CQELAttribute::GetCount(), 3);
    EXPECT_EQ(CQELAttribute::GetAt(0), background);
    EXPECT_STREQ(CQELAttribute::GetAt(2)->GetName(), "Extra");
}

TEST_F(AttributeRecordTest, ListWithAWrongMarkerReadsNothingMore) {
    ShadingBytes section;
    section.Int32(0x40000).Int32(1).Int32(50);
    LoadArchive archive(section);
    EXPECT_EQ(CQELAttribute::SerializeList(*archive, FALSE, kCurrentVersion, 0), 4);
    // Just the marker has been read; the count and the growth step, four bytes each, are still
    // there.
    EXPECT_EQ(archive->GetBytesLeft(), 8u);
    EXPECT_EQ(CQELAttribute::GetCount(), 0);
}

TEST_F(AttributeRecordTest, ListCountThatTheDataCannotHoldIsAReadFailure) {
    ShadingBytes oneRecord;
    oneRecord.Head("a", 1, 2, 0, 0, 0).Tail(0, 0, 0, 0);
    struct Case {
        const char* what;
        int version;
        int32_t count;
    };
    // The section holds a single record. A count of 3 needs two at the current version, where
    // element 0 is left out; a count of 2 needs two at version 200, where it is stored.
    const Case cases[] = {
        {"negative count", kCurrentVersion, -1},
        {"most negative count", kCurrentVersion, INT32_MIN},
        {"largest count", kCurrentVersion, INT32_MAX},
        {"one record more than stored", kCurrentVersion, 3},
        {"element zero stored too", 200, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShadingBytes section;
        section.Int32(int32_t(kListMarker)).Int32(c.count).Int32(50).Append(oneRecord);
        LoadArchive archive(section);
        // At list level a read failure comes back as the code 5, whereas a single record's Read
        // throws.
        EXPECT_EQ(CQELAttribute::SerializeList(*archive, FALSE, c.version, 0), 5);
        // Nothing stays behind, neither element 0 nor a record that could be read before the data
        // ran out.
        EXPECT_EQ(CQELAttribute::GetCount(), 0);
    }
}
