// The list frame and the load steps that the record tests of the component
// classes share: the section head, the list as the writer stores it, the
// list read alone or as the codec runs it (with the fix-up), one record read.
#pragma once

#include "model/core/QELMain.h"
#include "support/ComponentTest.h"
#include "support/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

template <typename T> struct ComponentListHarness {
    static constexpr int kCurrentVersion = 225;

    static RecordBytes Head(uint32_t marker, int32_t count, int32_t capacity) {
        return RecordBytes().Word(marker).Int32(count).Int32(capacity);
    }
    static std::vector<BYTE> Stored(int version = kCurrentVersion) {
        return StoredBytes([version](CArchive& archive) {
            EXPECT_EQ(T::SerializeList(archive, TRUE, version, 0), 0);
        });
    }
    static int Read(const RecordBytes& bytes, int version = kCurrentVersion) {
        LoadArchive archive(bytes);
        return T::SerializeList(*archive, FALSE, version, 0);
    }
    // A load of a whole project: the items the records refer to count as
    // read by the same load.
    static int Load(const RecordBytes& bytes, int version = kCurrentVersion) {
        CQELMain::ClearAppendOffsets();
        const int result = Read(bytes, version);
        if (result == 0)
            T::FixUpAfterLoad();
        return result;
    }
    // A new instance reads the record, which must be used up exactly.
    static T* ReadOne(const RecordBytes& record, int version) {
        LoadArchive archive(record);
        T* item = new T();
        EXPECT_EQ(item->Read(*archive, version), 0);
        EXPECT_EQ(archive->GetBytesLeft(), 0u) << "version " << version;
        return item;
    }
};

// The record tests' fixture: the list steps for the section of `kMarker`,
// and the tables the records refer to.
template <typename T, uint32_t kMarker> class ComponentListTest : public ComponentTablesTest {
protected:
    using List = ComponentListHarness<T>;
    static constexpr int kCurrentVersion = List::kCurrentVersion;

    static RecordBytes ListHead(int32_t count, int32_t capacity) {
        return List::Head(kMarker, count, capacity);
    }
    static std::vector<BYTE> StoredList() { return List::Stored(); }
    static int ReadList(const RecordBytes& bytes, int version = kCurrentVersion) {
        return List::Read(bytes, version);
    }
    static int Load(const RecordBytes& bytes, int version = kCurrentVersion) {
        return List::Load(bytes, version);
    }
};
