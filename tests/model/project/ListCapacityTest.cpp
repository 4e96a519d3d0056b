// The table capacities a load leaves: they are written back into the next
// file, so a load followed by a save must not depend on what the session
// did before.
#include "support/ModelTestSupport.h"
#include "support/RecordBytes.h"

#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/core/ProjectFormat.h"
#include "model/geometry/GeometryList.h"
#include "model/geometry/QELGeometry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

struct ListKind {
    const char* name;
    int32_t marker;
    bool capacityFirst; // geometries store the capacity before the count
    int (*serialize)(CArchive&, BOOL, int, DWORD);
    std::function<void()> create;
    std::function<int()> capacity;
};

std::vector<ListKind> Kinds() {
    return {
        {"shadings", 0x8000, false, CQELAttribute::SerializeList, [] { new CQELAttribute; },
         [] { return CQELAttribute::Registry().GetCapacity(); }},
        {"behaviours", 0x100000, false, CQELEvent::SerializeList, [] { new CQELEvent; },
         [] { return CQELEvent::Registry().GetCapacity(); }},
        {"animation paths", 0x40000, false, CQELAction::SerializeList, [] { new CQELAction; },
         [] { return CQELAction::Registry().GetCapacity(); }},
        {"geometries", kSectionGeometries, true, SerializeGeometryList, [] { new CQELGeometry; },
         [] { return CQELGeometry::Registry().GetCapacity(); }},
    };
}

class ListCapacityTest : public ModelTest {
protected:
    // A list holding element 0 alone, read after `before` instances.
    static void ReadEmptyList(const ListKind& kind, int32_t storedCapacity, int before) {
        for (int i = 0; i < before; ++i)
            kind.create();
        LoadArchive archive(RecordBytes()
                                .Int32(kind.marker)
                                .Int32(kind.capacityFirst ? storedCapacity : 1)
                                .Int32(kind.capacityFirst ? 1 : storedCapacity));
        ASSERT_EQ(kind.serialize(*archive, FALSE, 225, 0), 0);
    }
};

} // namespace

TEST_F(ListCapacityTest, LoadSetsTheCapacityByEachListsRule) {
    struct Case {
        int32_t stored;
        int before;
        int shadings, behaviours, paths, geometries;
    } cases[] = {
        // Shadings: count + (before - 1) + 50. Behaviours and paths: stored
        // + (before - 1), or count + 10 when that is not above the count.
        // Geometries: stored + (before - 1) when appending, or count + 50.
        {30, 0, 51, 30, 30, 30},
        {30, 5, 55, 34, 34, 34},
        {1, 0, 51, 11, 11, 51},
        {0, 0, 51, 11, 11, 51},
        {0x7FFFFFFF, 3, 53, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF},
    };
    for (const Case& c : cases) {
        const int expected[] = {c.shadings, c.behaviours, c.paths, c.geometries};
        int at = 0;
        for (const ListKind& kind : Kinds()) {
            SCOPED_TRACE(std::string(kind.name) + ", stored " + std::to_string(c.stored) +
                         ", before " + std::to_string(c.before));
            CQELMain::ResetModelForTests();
            ReadEmptyList(kind, c.stored, c.before);
            EXPECT_EQ(kind.capacity(), expected[at++]);
        }
    }
}

TEST_F(ListCapacityTest, LoadThenSaveDoesNotDependOnEarlierGrowth) {
    for (const ListKind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        // A session that once held many instances has a large capacity.
        CQELMain::ResetModelForTests();
        for (int i = 0; i < 300; ++i)
            kind.create();
        CQELMain::ResetProject(1);
        ReadEmptyList(kind, 60, 0);
        const int afterBusySession = kind.capacity();

        CQELMain::ResetModelForTests();
        ReadEmptyList(kind, 60, 0);
        EXPECT_EQ(kind.capacity(), afterBusySession);
    }
}
