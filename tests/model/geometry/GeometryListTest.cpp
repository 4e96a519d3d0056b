/*
 * Checks how the geometry list is read from and written to a project archive, using byte records
 * built by hand. A list is a marker, a capacity and a count, followed by elements whose kind code
 * picks a factory from the kind table; the record reader then takes the base record and whatever
 * belongs to the kind. Test shapes are put into that table to observe flags, subtypes and
 * failures. Reading depends on global state: the registry, the append offset that turns a load
 * into an append, and a loading flag that must be off again however the load ends.
 */
#include "model/geometry/GeometryList.h"
#include "model/core/ProjectFormat.h"
#include "model/geometry/GeometryTestSupport.h"
#include "model/geometry/QELGeometry.h"
#include "platform/base/Exceptions.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

namespace {

// A shape with a record of its own: the base record and one more int. A
// stored value of -8 makes its reader fail with the no-memory result.
class RoundShape : public CQELGeometry {
public:
    static constexpr int32_t kKind = CQELGeometry::kKindEllipse;
    static constexpr int32_t kFailingRadius = -8;

    RoundShape() { SetKind(kKind); }
    // Reads nothing from the archive, because this kind has no data between its code and the base
    // record.
    static CQELGeometry* Create(CArchive&, int) { return new RoundShape; }

    int WriteRecord(CArchive& archive, int version, DWORD saveFlags) override {
        writtenFlags = saveFlags;
        // The base record goes first and the radius after it. ReadRecord must keep the same order,
        // or the bytes that follow would be misread.
        const int result = Write(archive, version);
        archive << radius;
        return result;
    }
    int ReadRecord(CArchive& archive, int version, DWORD saveFlags) override {
        // Sampled inside the reader, since the flag is off again by the time a test could ask for
        // it.
        loadingWhileRead = IsLoading();
        readFlags = saveFlags;
        const int result = Read(archive, version);
        archive >> radius;
        // The radius is taken from the archive before the failure is decided, so a failing record
        // has still been read to its end.
        return radius == kFailingRadius ? 8 : result;
    }
    int ResolveMemberRefs() override {
        // Only counts, so a test can tell which geometries a fix-up reached and how often.
        ++resolveCalls;
        return 0;
    }

    int32_t radius = 0;
    DWORD writtenFlags = 0;
    DWORD readFlags = 0;
    bool loadingWhileRead = false;
    int resolveCalls = 0;
};

// A form-like control: a subtype follows the kind code, and its factory
// reads it.
class Control : public CQELGeometry {
public:
    static constexpr int32_t kKind = CQELGeometry::kKindForm;

    Control() { SetKind(kKind); }
    static CQELGeometry* Create(CArchive& archive, int) {
        int32_t subtype = 0;
        // The subtype has to be consumed here: it stands before the base record, which is read
        // only after the factory returns.
        archive >> subtype;
        auto* control = new Control;
        control->subtype = subtype;
        return control;
    }
    static int32_t Subtype(const CQELGeometry& geometry) {
        // The cast is unchecked and relies on the table calling this function for form kinds only,
        // which in these tests are Control objects.
        return static_cast<const Control&>(geometry).subtype;
    }

    int32_t subtype = 0;
};

// Stands in for the text class, whose reader also takes the two old kinds.
class TextShape : public CQELGeometry {
public:
    TextShape() { SetKind(CQELGeometry::kKindText); }
    static CQELGeometry* Create(CArchive&, int) { return new TextShape; }
};

// The table's entry of the kind with this test's reader.
GeometryKindEntry Entry(int32_t kind, GeometryFactory create,
                        GeometrySubtypeFunction subtype = nullptr) {
    GeometryKindEntry entry;
    // Starting from the known entry keeps its other settings; only the kind and the two functions
    // are replaced. An unknown kind has no entry to copy.
    if (const GeometryKindEntry* known = FindGeometryKind(kind))
        entry = *known;
    entry.kind = kind;
    entry.create = create;
    entry.subtype = subtype;
    return entry;
}

GeometryKindEntry Removal(int32_t kind) {
    // An entry with a null factory makes the list behave as if the kind had no reader.
    return Entry(kind, nullptr);
}

RecordBytes ListHeader(int32_t capacity, int32_t count) {
    // The count includes element 0, so from version 201 on a list with one stored element has a
    // count of 2.
    return RecordBytes().Int32(kSectionGeometries).Int32(capacity).Int32(count);
}

BaseFields Named(const std::string& name, int32_t index) {
    BaseFields fields;
    fields.name = name;
    fields.index = index;
    // Worked out once from the default edges. Edges changed later by a test do not alter these two
    // values.
    fields.width = fields.right - fields.left;
    fields.height = fields.bottom - fields.top;
    return fields;
}

// One list element: kind, the base record (and what follows it) and the
// trailer.
RecordBytes Element(int32_t kind, const BaseFields& fields, int version = 225,
                    const RecordBytes& after = RecordBytes()) {
    return RecordBytes()
        .Int32(kind)
        .Append(BaseRecord(version, fields))
        .Append(after)
        .Append(Trailer(version, TrailerFields()));
}

class GeometryListTest : public ModelTest {
protected:
    static int ReadList(const RecordBytes& bytes, int version = 225, DWORD saveFlags = 0) {
        LoadArchive archive(bytes);
        // FALSE means reading. The archive ends with this helper, so tests that check the
        // remaining bytes open their own.
        return SerializeGeometryList(archive.Get(), FALSE, version, saveFlags);
    }
    static std::vector<uint8_t> WriteList(int version = 225, DWORD saveFlags = 0) {
        StoreArchive archive;
        EXPECT_EQ(SerializeGeometryList(archive.Get(), TRUE, version, saveFlags), 0);
        return archive.Bytes();
    }
};

} // namespace

TEST_F(GeometryListTest, ProjectWithOnlyElementZeroWritesTheHeaderAndNoElements) {
    new CQELGeometry;
    EXPECT_EQ(WriteList(), ListHeader(CQELGeometry::kRegistryGrowth, 1).Bytes());

    CQELMain::ResetModelForTests();
    // Element 0 is not in the file, yet it exists afterwards: the reader makes it itself under the
    // name geo0.
    EXPECT_EQ(ReadList(ListHeader(50, 1)), 0);
    ASSERT_EQ(CQELGeometry::GetCount(), 1);
    EXPECT_STREQ(CQELGeometry::GetAt(0)->GetName(), "geo0");
    EXPECT_EQ(CQELGeometry::GetAt(0)->GetKind(), CQELGeometry::kKindPlain);
}

TEST_F(GeometryListTest, ElementsDispatchOnTheKindAndWriteBackByteForByte) {
    ScopedGeometryKind round(Entry(RoundShape::kKind, &RoundShape::Create));
    // The subtype function is needed for writing: the factory reads the subtype on load, and this
    // puts it back on store.
    ScopedGeometryKind control(Entry(Control::kKind, &Control::Create, &Control::Subtype));
    // The count of 4 is element 0 plus three stored elements. The control is put together by hand
    // because its subtype lies between the kind and the base record, where Element has no place
    // for it.
    const RecordBytes list =
        RecordBytes(ListHeader(50, 4))
            .Append(Element(CQELGeometry::kKindPlain, Named("Plain1", 1)))
            .Append(Element(RoundShape::kKind, Named("Round1", 2), 225, RecordBytes().Int32(77)))
            .Append(RecordBytes()
                        .Int32(Control::kKind)
                        .Int32(3)
                        .Append(BaseRecord(225, Named("Ctl1", 3)))
                        .Append(Trailer(225, TrailerFields())));

    ASSERT_EQ(ReadList(list, 225, kDocumentRelativePaths), 0);
    ASSERT_EQ(CQELGeometry::GetCount(), 4);
    EXPECT_STREQ(CQELGeometry::GetAt(0)->GetName(), "geo0");
    // Compares the exact type, since a cast would also accept a derived shape made by the wrong
    // factory.
    EXPECT_EQ(typeid(*CQELGeometry::GetAt(1)), typeid(CQELGeometry));
    EXPECT_STREQ(CQELGeometry::GetAt(1)->GetName(), "Plain1");
    auto* roundShape = dynamic_cast<RoundShape*>(CQELGeometry::GetAt(2));
    ASSERT_NE(roundShape, nullptr);
    EXPECT_STREQ(roundShape->GetName(), "Round1");
    EXPECT_EQ(roundShape->radius, 77);
    EXPECT_EQ(roundShape->readFlags, kDocumentRelativePaths);
    auto* formControl = dynamic_cast<Control*>(CQELGeometry::GetAt(3));
    ASSERT_NE(formControl, nullptr);
    EXPECT_EQ(formControl->subtype, 3);
    EXPECT_STREQ(formControl->GetName(), "Ctl1");
    EXPECT_STREQ(formControl->GetItemText(1), "first");
    EXPECT_FALSE(CQELGeometry::IsLoading());

    // The loaded model must produce the same bytes again, which also covers fields that have no
    // check of their own above.
    EXPECT_EQ(WriteList(225, kDocumentRelativePaths), list.Bytes());
    EXPECT_EQ(roundShape->writtenFlags, kDocumentRelativePaths);
}

TEST_F(GeometryListTest, VersionBelow225ElementsHaveNoTrailer) {
    const RecordBytes list = RecordBytes(ListHeader(50, 2))
                                 .Append(Element(CQELGeometry::kKindPlain, Named("Old", 1), 224));
    ASSERT_EQ(ReadList(list, 224), 0);
    ASSERT_EQ(CQELGeometry::GetCount(), 2);
    EXPECT_STREQ(CQELGeometry::GetAt(1)->GetName(), "Old");
    EXPECT_EQ(WriteList(224), list.Bytes());
}

TEST_F(GeometryListTest, KindWithARecordOfItsOwnButNoReaderFailsWithReadFailure) {
    using G = CQELGeometry;
    for (int32_t kind : {G::kKindPath, G::kKindText, G::kKindImage, G::kKindRect, G::kKindEllipse,
                         G::kKindPolygon, G::kKindGroup, G::kKindTable, G::kKindOldText1,
                         G::kKindOldText2, G::kKindForm, G::kKindNavigation, G::kKindMedia}) {
        CQELMain::ResetModelForTests();
        const bool readAsText = kind == G::kKindOldText1 || kind == G::kKindOldText2;
        // The two old text kinds are looked up under the text kind, so it is the text entry that
        // has to lose its reader for them.
        ScopedGeometryKind none(Removal(readAsText ? G::kKindText : kind));
        const RecordBytes list = RecordBytes(ListHeader(50, 3))
                                     .Append(Element(CQELGeometry::kKindPlain, Named("First", 1)))
                                     .Append(Element(kind, Named("Shape", 2)));
        EXPECT_EQ(ReadList(list), kResultReadFailure) << kind;
        // Element 0 and First remain. The shape with no reader is never created, because its kind
        // is turned down before a record is read.
        EXPECT_EQ(CQELGeometry::GetCount(), 2) << kind;
        EXPECT_FALSE(CQELGeometry::IsLoading());
    }
}

TEST_F(GeometryListTest, PlainAndUnknownKindsAreReadAsPlainGeometriesWithTheBaseRecordAlone) {
    for (int32_t kind : {CQELGeometry::kKindPlain, 1, 0x40000, -7}) {
        CQELMain::ResetModelForTests();
        // The number after the list is a sentinel. It can be read back correctly only if the
        // element consumed its base record and trailer and not a byte more.
        const RecordBytes list =
            RecordBytes(ListHeader(50, 2)).Append(Element(kind, Named("Box", 1))).Int32(0x51E7C0DE);
        LoadArchive archive(list);
        ASSERT_EQ(SerializeGeometryList(archive.Get(), FALSE, 225, 0), 0) << kind;
        int32_t sentinel = 0;
        archive.Get() >> sentinel;
        EXPECT_EQ(sentinel, 0x51E7C0DE) << kind;
        ASSERT_EQ(CQELGeometry::GetCount(), 2);
        EXPECT_EQ(typeid(*CQELGeometry::GetAt(1)), typeid(CQELGeometry)) << kind;
        EXPECT_EQ(CQELGeometry::GetAt(1)->GetKind(), CQELGeometry::kKindPlain) << kind;
        EXPECT_STREQ(CQELGeometry::GetAt(1)->GetName(), "Box");
    }
}

TEST_F(GeometryListTest, OldTextKindsAreReadByTheTextReader) {
    // Only the text kind gets an entry here, so both old kinds must be led to its factory.
    ScopedGeometryKind text(Entry(CQELGeometry::kKindText, &TextShape::Create));
    const RecordBytes list = RecordBytes(ListHeader(50, 3))
                                 .Append(Element(CQELGeometry::kKindOldText1, Named("OldA", 1)))
                                 .Append(Element(CQELGeometry::kKindOldText2, Named("OldB", 2)));
    ASSERT_EQ(ReadList(list), 0);
    ASSERT_EQ(CQELGeometry::GetCount(), 3);
    EXPECT_NE(dynamic_cast<TextShape*>(CQELGeometry::GetAt(1)), nullptr);
    EXPECT_NE(dynamic_cast<TextShape*>(CQELGeometry::GetAt(2)), nullptr);
}

TEST_F(GeometryListTest, WrongMarkerIsABadSectionAndNothingIsRead) {
    LoadArchive archive(RecordBytes().Int32(0x8000).Int32(50).Int32(1));
    EXPECT_EQ(SerializeGeometryList(archive.Get(), FALSE, 225, 0), 4);
    // Three numbers make 12 bytes, and only the 4 of the marker were taken. Not even element 0 has
    // been made.
    EXPECT_EQ(archive.BytesLeft(), 8u);
    EXPECT_EQ(CQELGeometry::GetCount(), 0);
}

TEST_F(GeometryListTest, DamagedCapacityOrCountIsAReadFailureBeforeAnythingIsMade) {
    const RecordBytes element = Element(CQELGeometry::kKindPlain, Named("Box", 1));
    struct Case {
        const char* what;
        int32_t capacity;
        int32_t count;
    };
    // One element follows the header each time, so both large counts promise more than the
    // remaining bytes can hold. They must be refused before element 0 is made, which the count of
    // 0 confirms.
    for (const Case& c : {Case{"negative capacity", -1, 2}, Case{"negative count", 50, -2},
                          Case{"count beyond the bytes", 50, 0x7FFFFFFF},
                          Case{"count far beyond the bytes", 50, 100000}}) {
        CQELMain::ResetModelForTests();
        EXPECT_EQ(ReadList(RecordBytes(ListHeader(c.capacity, c.count)).Append(element)),
                  kResultReadFailure)
            << c.what;
        EXPECT_EQ(CQELGeometry::GetCount(), 0) << c.what;
    }
}

TEST_F(GeometryListTest, LargeStoredCapacityIsAcceptedWithoutReservingIt) {
    // The capacity is the largest 32-bit value, but the count of 2 fits the data. Only the count
    // has to agree with the bytes.
    const RecordBytes list = RecordBytes(ListHeader(0x7FFFFFFF, 2))
                                 .Append(Element(CQELGeometry::kKindPlain, Named("Box", 1)));
    EXPECT_EQ(ReadList(list), 0);
    EXPECT_EQ(CQELGeometry::GetCount(), 2);
}

TEST_F(GeometryListTest, FilesBefore201StoreElementZeroAsTheFirstElement) {
    const RecordBytes list =
        RecordBytes(ListHeader(50, 2))
            .Append(Element(CQELGeometry::kKindPlain, Named("First", 0), 200))
            .Append(Element(CQELGeometry::kKindPlain, Named("Second", 1), 200));
    ASSERT_EQ(ReadList(list, 200), 0);
    ASSERT_EQ(CQELGeometry::GetCount(), 2);
    EXPECT_STREQ(CQELGeometry::GetAt(0)->GetName(), "First");
    EXPECT_STREQ(CQELGeometry::GetAt(1)->GetName(), "Second");
}

TEST_F(GeometryListTest, AppendingShiftsIndicesAndRenamesTakenNamesPlainLoadKeepsThem) {
    const RecordBytes list = RecordBytes(ListHeader(50, 3))
                                 .Append(Element(CQELGeometry::kKindPlain, Named("Twin", 1)))
                                 .Append(Element(CQELGeometry::kKindPlain, Named("Twin", 2)));
    ASSERT_EQ(ReadList(list), 0);
    ASSERT_EQ(CQELGeometry::GetCount(), 3);
    EXPECT_STREQ(CQELGeometry::GetAt(1)->GetName(), "Twin");
    EXPECT_STREQ(CQELGeometry::GetAt(2)->GetName(), "Twin");

    // Append the same file to the project in memory.
    CQELMain::SetAppendOffset(kRegistryGeometries, CQELGeometry::GetCount());
    ASSERT_EQ(ReadList(list), 0);
    ASSERT_EQ(CQELGeometry::GetCount(), 5);
    // "Twin" is taken, so the first becomes Twin1; the second finds that taken too and becomes
    // Twin2. Stored index 2 ends up as registry index 4.
    EXPECT_STREQ(CQELGeometry::GetAt(3)->GetName(), "Twin1");
    EXPECT_STREQ(CQELGeometry::GetAt(4)->GetName(), "Twin2");
    EXPECT_EQ(CQELGeometry::GetAt(4)->GetRegistryIndex(), 4);
}

TEST_F(GeometryListTest, ThinGeometriesGetAStrokeOfOneAfterTheLoad) {
    BaseFields flat = Named("Flat", 1);
    // A box with no extent in either direction and no stroke would be invisible; the load raises
    // its stroke from 0 to 1.
    flat.left = flat.right = flat.top = flat.bottom = 0;
    flat.strokeWidth = 0;
    BaseFields line = Named("Line", 2);
    // Only the width is zero here. The stroke is already 1 and must stay 1, not be raised again.
    line.left = line.right = 5;
    line.strokeWidth = 1;
    const RecordBytes list = RecordBytes(ListHeader(50, 3))
                                 .Append(Element(CQELGeometry::kKindPlain, flat))
                                 .Append(Element(CQELGeometry::kKindPlain, line));
    ASSERT_EQ(ReadList(list), 0);
    EXPECT_EQ(CQELGeometry::GetAt(1)->GetStrokeWidth(), 1);
    EXPECT_EQ(CQELGeometry::GetAt(2)->GetStrokeWidth(), 1);
}

TEST_F(GeometryListTest, RecordReaderFailureEndsTheListAndKeepsWhatWasRead) {
    ScopedGeometryKind round(Entry(RoundShape::kKind, &RoundShape::Create));
    const RecordBytes list =
        RecordBytes(ListHeader(50, 4))
            .Append(Element(RoundShape::kKind, Named("Good", 1), 225, RecordBytes().Int32(1)))
            .Append(Element(RoundShape::kKind, Named("Bad", 2), 225,
                            RecordBytes().Int32(RoundShape::kFailingRadius)))
            .Append(Element(CQELGeometry::kKindPlain, Named("Never", 3)));
    EXPECT_EQ(ReadList(list), 8);
    // Element 0, Good and Bad. The failing shape is already registered and named when its reader
    // gives up, so it stays, while the third element is never reached.
    ASSERT_EQ(CQELGeometry::GetCount(), 3);
    EXPECT_STREQ(CQELGeometry::GetAt(1)->GetName(), "Good");
    EXPECT_STREQ(CQELGeometry::GetAt(2)->GetName(), "Bad");
    EXPECT_FALSE(CQELGeometry::IsLoading());
}

TEST_F(GeometryListTest, LoadingFlagIsOnWhileARecordIsReadAndOffAfterADamagedOne) {
    ScopedGeometryKind round(Entry(RoundShape::kKind, &RoundShape::Create));
    RecordBytes list =
        RecordBytes(ListHeader(50, 3))
            .Append(Element(RoundShape::kKind, Named("Good", 1), 225, RecordBytes().Int32(1)));
    // The second element stops in the middle of its record.
    list.Int32(CQELGeometry::kKindPlain).Chars("Cut");
    // The zeros give the element some bytes but too few, so the archive runs out inside the record
    // and throws instead of returning a result code.
    for (int i = 0; i < 20; ++i)
        list.Int32(0);
    EXPECT_THROW(ReadList(list), CArchiveException);
    // The exception leaves the list reader early, and the flag must be cleared on that way out
    // too.
    EXPECT_FALSE(CQELGeometry::IsLoading());
    auto* first = dynamic_cast<RoundShape*>(CQELGeometry::GetAt(1));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->loadingWhileRead);
}

TEST_F(GeometryListTest, FixUpResolvesMembersOfTheGeometriesTheLoadCreated) {
    new CQELGeometry;
    auto* before = new RoundShape;
    auto* loadedA = new RoundShape;
    auto* loadedB = new RoundShape;

    // With an offset of 0 the load counts as a full one, so the geometries from index 1 on are
    // resolved.
    CQELMain::SetAppendOffset(kRegistryGeometries, 0);
    FixUpGeometries();
    EXPECT_EQ(before->resolveCalls, 1);
    EXPECT_EQ(loadedA->resolveCalls, 1);

    // Index 2 is loadedA, the first geometry of the pretended append. The one at index 1 was there
    // before and must not be resolved a second time.
    CQELMain::SetAppendOffset(kRegistryGeometries, 2);
    FixUpGeometries();
    EXPECT_EQ(before->resolveCalls, 1);
    EXPECT_EQ(loadedA->resolveCalls, 2);
    EXPECT_EQ(loadedB->resolveCalls, 2);
}
