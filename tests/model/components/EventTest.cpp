/*
 * Checks how behaviours keep their references to objects, geometries, shadings, actions, pages and
 * each other while these are added, copied, counted, detached and deleted. Tests that need
 * particular references describe them as positions, which are packed into a binary record, read
 * through the list loader and resolved to pointers. The fixture puts an element at position 0 of
 * the registries first, so the behaviours under test start at 1. The registries are shared static
 * state: deleting an element moves later ones down and clears the references to it.
 */
#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "support/ComponentTest.h"
#include "support/ModelTestSupport.h"
#include "support/ProjectPages.h"
#include "support/RecordBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The references of one behaviour as a current-version record stores them
// (object, geometry, shading, action and page positions; the chain as the
// position in the same list).
struct StoredBehaviour {
    // The tests name the members in designated initializers, which must follow the declaration
    // order. A 0 stands for a reference the test does not set.
    int32_t triggerEnter = 0;
    int32_t resetLeave = 0;
    int32_t triggeredTriggerObject = 0;
    int32_t furtherObject = 0;
    int32_t page = 0;
    int32_t shading = 0;
    int32_t geometry = 0;
    int32_t action = 0;
    int32_t chain = 0;
    std::vector<int32_t> targets = {};
};

// Packs one record in the order the loader reads it. Fields are recognised by position alone, so a
// word added or dropped here would shift everything after it, including the records that follow.
void PutRecord(std::vector<BYTE>& bytes, const StoredBehaviour& b) {
    bytes.insert(bytes.end(), 10, 0);
    PutWord(bytes, 0); // index
    // The trigger and reset groups have the same shape, five words and a key byte, with the object
    // in the third word.
    const uint32_t trigger[] = {0, 0, uint32_t(b.triggerEnter), 0, 0};
    for (uint32_t word : trigger)
        PutWord(bytes, word);
    bytes.push_back(0); // key
    const uint32_t reset[] = {0, 0, uint32_t(b.resetLeave), 0, 0};
    for (uint32_t word : reset)
        PutWord(bytes, word);
    bytes.push_back(0); // key
    // 14 and 0xc000000a are the action values a new behaviour starts with, and 77 is the record
    // format that a loaded behaviour reports. The number of targets comes last because it tells
    // the reader how many words follow before the next record.
    const uint32_t rest[] = {0,
                             0,
                             14,
                             0xc000000a,
                             uint32_t(b.triggeredTriggerObject),
                             0,
                             0,
                             uint32_t(b.furtherObject),
                             0,
                             0,
                             uint32_t(b.page),
                             0,
                             0,
                             0,
                             uint32_t(b.shading),
                             uint32_t(b.geometry),
                             uint32_t(b.action),
                             77,
                             uint32_t(b.chain),
                             uint32_t(b.targets.size())};
    for (uint32_t word : rest)
        PutWord(bytes, word);
    for (int32_t target : b.targets)
        PutWord(bytes, uint32_t(target));
}

// Reads the behaviours as an appended list of their own and resolves them;
// returns them in list order.
std::vector<CQELEvent*> LoadBehaviours(const std::vector<StoredBehaviour>& stored) {
    std::vector<BYTE> bytes;
    PutWord(bytes, 0x100000);
    // One more than the records, as the list counts its position 0: three records are stored as 4.
    PutWord(bytes, uint32_t(stored.size() + 1));
    PutWord(bytes, uint32_t(stored.size() + 10));
    for (const StoredBehaviour& behaviour : stored)
        PutRecord(bytes, behaviour);
    CQELMain::ClearAppendOffsets();
    int before = CQELEvent::GetCount();
    // Only behaviours get an offset, so object, geometry, shading and action positions still point
    // straight into the fixture's tables. The offset has to be set before reading, and it equals
    // the number of behaviours already present.
    CQELMain::SetAppendOffset(kRegistryEvents, before);
    // The file is given the vector's own buffer, so all bytes must be appended before this point;
    // growing the vector could move them.
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive archive(&file, CArchive::load);
    EXPECT_EQ(CQELEvent::SerializeList(archive, FALSE, 225, 0), 0);
    CQELEvent::FixUpAfterLoad();
    // Clearing comes after the fix-up and keeps this offset from shifting a later load.
    CQELMain::ClearAppendOffsets();
    std::vector<CQELEvent*> loaded;
    // With only the fixture's behaviour present, before is 1 and the first record is found at 1.
    // The maximum skips position 0 if the registry was empty.
    for (int i = std::max(before, 1); i < CQELEvent::GetCount(); ++i)
        loaded.push_back(CQELEvent::GetAt(i));
    return loaded;
}

class EventTest : public ComponentTablesTest {
protected:
    void SetUp() override {
        ComponentTablesTest::SetUp();
        // Element 0 and four more of each registry the behaviours refer to.
        AddTableElements(5, true);
        // Takes position 0, so that the next behaviour gets position 1. The pointer is not kept
        // because the constructor enters the behaviour in the registry.
        new CQELEvent();
    }
};

TEST_F(EventTest, NewBehaviourHasTheDefaults) {
    CQELEvent* behaviour = new CQELEvent();
    EXPECT_STREQ(behaviour->GetName(), "bhv1");
    EXPECT_EQ(behaviour->GetRegistryIndex(), 1);
    EXPECT_EQ(behaviour->GetTriggeredActions(), 14u);
    EXPECT_EQ(behaviour->GetResetActions(), 0xc000000au);
    EXPECT_STREQ(behaviour->GetLinkText(), "http://www");
    EXPECT_EQ(behaviour->GetTargetCount(), 0);
    EXPECT_EQ(behaviour->GetRecordFormat(), 0);
    EXPECT_EQ(behaviour->GetTriggerConditions(), 0u);
    EXPECT_EQ(behaviour->GetChain(), nullptr);
}

TEST_F(EventTest, TargetsAreAddedOnceAndRemovedEverywhere) {
    CQELEvent* behaviour = new CQELEvent();
    CQELObject* a = m_objects[1];
    CQELObject* x = m_objects[2];
    CQELObject* b = m_objects[3];
    behaviour->SetTarget(TRUE, a);
    behaviour->SetTarget(TRUE, x);
    // SetTarget returns the number of targets after the call, so an unchanged 2 shows that a
    // repeated or null object was not added.
    EXPECT_EQ(behaviour->SetTarget(TRUE, x), 2);
    EXPECT_EQ(behaviour->SetTarget(TRUE, nullptr), 2);
    behaviour->SetTarget(TRUE, b);
    ASSERT_EQ(behaviour->GetTargetCount(), 3);

    // Stored lists may name an object twice: a, x, b, x.
    std::vector<CQELEvent*> loaded = LoadBehaviours({StoredBehaviour{.targets = {1, 2, 3, 2}}});
    CQELEvent* twice = loaded[0];
    ASSERT_EQ(twice->GetTargetCount(), 4);
    // A single removal takes out both entries of x: four targets become two, b moves up to index
    // 1, and index 2 is past the end and gives null.
    EXPECT_EQ(twice->SetTarget(FALSE, x), 2);
    EXPECT_EQ(twice->GetTarget(0), a);
    EXPECT_EQ(twice->GetTarget(1), b);
    EXPECT_EQ(twice->GetTarget(2), nullptr);
}

TEST_F(EventTest, AHundredAndFirstTargetIsRefused) {
    CQELEvent* behaviour = new CQELEvent();
    std::vector<CQELObject*> objects;
    for (int i = 0; i < 101; ++i)
        objects.push_back(new CQELObject());
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(behaviour->SetTarget(TRUE, objects[i]), i + 1);
    // A full list reports its unchanged size instead of an error, so a caller has to compare
    // counts to notice the refusal.
    EXPECT_EQ(behaviour->SetTarget(TRUE, objects[100]), 100);
    EXPECT_EQ(behaviour->GetTarget(99), objects[99]);
    // The count itself is the first index past the end, here 100, and reads as null even when the
    // list is full.
    EXPECT_EQ(behaviour->GetTarget(behaviour->GetTargetCount()), nullptr);
    EXPECT_EQ(CQELEvent::CountObjectUsers(objects[100]), 0);
    // Removing one makes room again.
    EXPECT_EQ(behaviour->SetTarget(FALSE, objects[0]), 99);
    EXPECT_EQ(behaviour->SetTarget(TRUE, objects[100]), 100);
}

// A copy starts with the source's targets in their order, repeats and all,
// and each list changes apart from the other afterwards.
TEST_F(EventTest, ACopyHoldsItsOwnListOfTheSourcesTargets) {
    // Repeats positions 1, 2, 3, 4 up to the limit. With 100 entries each object appears 25 times.
    std::vector<int32_t> full;
    for (int i = 0; i < CQELEvent::kMaxTargets; ++i)
        full.push_back(1 + i % 4);
    struct Case {
        const char* what;
        std::vector<int32_t> stored;
    };
    const Case cases[] = {
        {"no target", {}},
        {"one target", {3}},
        {"a full list naming each object many times", full},
    };
    // Created once outside the loop and never part of a stored list, so adding it cannot be
    // mistaken for a repeat.
    CQELObject* extra = new CQELObject();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQELEvent* source = LoadBehaviours({StoredBehaviour{.targets = c.stored}})[0];
        ASSERT_EQ(source->GetTargetCount(), int(c.stored.size()));
        CQELEvent* copy = new CQELEvent(source);
        ASSERT_EQ(copy->GetTargetCount(), source->GetTargetCount());
        for (int i = 0; i < source->GetTargetCount(); ++i)
            EXPECT_EQ(copy->GetTarget(i), m_objects[size_t(c.stored[size_t(i)])]) << i;

        // Removing object 3 drops all its entries from the copy: the full list goes from 100 to
        // 75, then to 76 with the extra object. For the empty list the counts are 0 and 1.
        const int threes = int(std::count(c.stored.begin(), c.stored.end(), 3));
        EXPECT_EQ(copy->SetTarget(FALSE, m_objects[3]), int(c.stored.size()) - threes);
        EXPECT_EQ(copy->SetTarget(TRUE, extra), int(c.stored.size()) - threes + 1);
        // The source keeps its list, and a full one still refuses another.
        ASSERT_EQ(source->GetTargetCount(), int(c.stored.size()));
        for (int i = 0; i < source->GetTargetCount(); ++i)
            EXPECT_EQ(source->GetTarget(i), m_objects[size_t(c.stored[size_t(i)])]) << i;
        const bool full = c.stored.size() == size_t(CQELEvent::kMaxTargets);
        // The copy has room by now, but a full source does not. The extra object therefore has one
        // user in the full case and two otherwise.
        EXPECT_EQ(source->SetTarget(TRUE, extra), int(c.stored.size()) + (full ? 0 : 1));
        EXPECT_EQ(CQELEvent::CountObjectUsers(extra), full ? 1 : 2);
        // Both must go before the next round, or they would still count as users of the extra
        // object.
        delete copy;
        delete source;
    }
}

TEST_F(EventTest, CopyTakesEverySettingWithItsOwnLinkText) {
    StoredBehaviour stored;
    stored.triggerEnter = 2;
    stored.action = 3;
    stored.targets = {4, 1};
    CQELEvent* source = LoadBehaviours({stored})[0];
    source->SetLinkText("http://example.org");

    CQELEvent* copy = new CQELEvent(source);
    // The name is the exception among the copied settings, as each behaviour keeps its own.
    EXPECT_STRNE(copy->GetName(), source->GetName());
    EXPECT_EQ(copy->GetTrigger().enterObject, m_objects[2]);
    EXPECT_EQ(copy->GetAction(), m_actions[3]);
    EXPECT_EQ(copy->GetRecordFormat(), 77);
    ASSERT_EQ(copy->GetTargetCount(), 2);
    EXPECT_EQ(copy->GetTarget(1), m_objects[1]);
    EXPECT_STREQ(copy->GetLinkText(), "http://example.org");
    // Compares addresses, not characters. Each behaviour needs its own buffer, so that clearing
    // the source's text leaves the copy's readable.
    EXPECT_NE(copy->GetLinkText(), source->GetLinkText());
    source->SetLinkText(nullptr);
    EXPECT_STREQ(copy->GetLinkText(), "http://example.org");
    // A missing link text is copied as well: it replaces the text the copy had.
    copy->CopySettings(*source);
    EXPECT_EQ(copy->GetLinkText(), nullptr);
}

TEST_F(EventTest, DeletingABehaviourDropsChainsAndObjectReferencesToIt) {
    // The records take positions 1 to 3, so a chain of 2 links the first to the second.
    std::vector<CQELEvent*> loaded =
        LoadBehaviours({StoredBehaviour{.chain = 2}, StoredBehaviour{}, StoredBehaviour{}});
    CQELEvent* chained = loaded[1];
    ASSERT_EQ(loaded[0]->GetChain(), chained);
    m_objects[1]->SetEvent(chained);
    m_objects[2]->SetEvent(loaded[2]);

    delete chained;
    EXPECT_EQ(loaded[0]->GetChain(), nullptr);
    EXPECT_EQ(m_objects[1]->GetEvent(), nullptr);
    EXPECT_EQ(m_objects[2]->GetEvent(), loaded[2]);
    // The third behaviour moves from position 3 to 2 to close the gap, so positions noted before a
    // deletion are no longer valid.
    EXPECT_EQ(loaded[2]->GetRegistryIndex(), 2);
    EXPECT_EQ(CQELEvent::GetAt(2), loaded[2]);
}

TEST_F(EventTest, RefersToFollowsTheChainButNotTargetsOrComponents) {
    CQELObject* path = m_objects[4];
    path->SetGeometry(m_geometries[4]);
    m_actions[2]->SetObject(path);
    std::vector<CQELEvent*> loaded = LoadBehaviours({
        StoredBehaviour{.furtherObject = 1},                        // refers to object 1
        StoredBehaviour{.chain = 1},                                // through the chain
        StoredBehaviour{.geometry = 3, .chain = 4, .targets = {3}}, // a loop with the next
        StoredBehaviour{.chain = 3}, StoredBehaviour{.action = 2},  // the action's path
        StoredBehaviour{.resetLeave = 2, .chain = 6},               // its own chain
    });
    EXPECT_TRUE(loaded[0]->RefersTo(m_objects[1]));
    EXPECT_TRUE(loaded[1]->RefersTo(m_objects[1]));
    // The third and fourth records chain to each other, so this also shows that the search ends in
    // a loop.
    EXPECT_FALSE(loaded[2]->RefersTo(m_objects[1]));
    // Object 3 is only a target and geometry 3 only a component of this behaviour, and neither
    // counts as a reference. The object of its action does, as the check on path shows.
    EXPECT_FALSE(loaded[2]->RefersTo(m_objects[3]));
    EXPECT_FALSE(loaded[2]->RefersTo(m_geometries[3]));
    EXPECT_TRUE(loaded[4]->RefersTo(path));
    EXPECT_TRUE(loaded[5]->RefersTo(m_objects[2]));
    // This behaviour chains to itself, so a search that finds nothing must still stop.
    EXPECT_FALSE(loaded[5]->RefersTo(m_objects[3]));
    // Null must not match the references that are left unset.
    EXPECT_FALSE(loaded[0]->RefersTo(nullptr));
}

TEST_F(EventTest, RefersToWalksAtMost256Behaviours) {
    // 257 behaviours in a row; only the last names object 1.
    std::vector<StoredBehaviour> chain(257);
    // The record at index i has list position i + 1, so its successor is at i + 2: index 0 chains
    // to position 2, index 255 to position 257.
    for (int i = 0; i < 256; ++i)
        chain[i].chain = i + 2;
    chain[256].triggerEnter = 1;
    std::vector<CQELEvent*> loaded = LoadBehaviours(chain);
    ASSERT_EQ(loaded.size(), 257u);
    ASSERT_EQ(loaded[255]->GetChain(), loaded[256]);
    // The starting behaviour counts towards the limit. From the second one the last is the 256th
    // visited and is found; from the first it would be the 257th.
    EXPECT_TRUE(loaded[1]->RefersTo(m_objects[1]));
    EXPECT_FALSE(loaded[0]->RefersTo(m_objects[1]));
}

TEST_F(EventTest, UseCountsCountEachBehaviourOnce) {
    LoadBehaviours({
        StoredBehaviour{.triggerEnter = 2, .furtherObject = 2, .targets = {2, 3}},
        StoredBehaviour{.triggeredTriggerObject = 2,
                        .page = 0,
                        .shading = 1,
                        .geometry = 1,
                        .action = 1,
                        .chain = 1},
        StoredBehaviour{.shading = 1},
    });
    // The first behaviour names object 2 as enter object, further object and target but counts
    // once; the second adds one through its triggered object.
    EXPECT_EQ(CQELEvent::CountObjectUsers(m_objects[2]), 2);
    // A target alone is enough to count as a user, although RefersTo ignores targets.
    EXPECT_EQ(CQELEvent::CountObjectUsers(m_objects[3]), 1);
    EXPECT_EQ(CQELEvent::CountObjectUsers(m_objects[4]), 0);
    EXPECT_EQ(CQELEvent::CountAttributeUsers(m_shadings[1]), 2);
    EXPECT_EQ(CQELEvent::CountGeometryUsers(m_geometries[1]), 1);
    EXPECT_EQ(CQELEvent::CountActionUsers(m_actions[1]), 1);
    EXPECT_EQ(CQELEvent::CountChainUsers(CQELEvent::GetAt(1)), 1);
    // Behaviours without a sound do not count as users of a null sound.
    EXPECT_EQ(CQELEvent::CountSoundUsers(nullptr), 0);
}

TEST_F(EventTest, DetachingAnObjectClearsTargetsAndReferences) {
    std::vector<CQELEvent*> loaded = LoadBehaviours({
        StoredBehaviour{
            .triggerEnter = 2, .resetLeave = 2, .triggeredTriggerObject = 3, .targets = {1, 2, 3}},
    });
    CQELEvent::DetachObject(m_objects[2]);
    const CQELEvent* behaviour = loaded[0];
    EXPECT_EQ(behaviour->GetTrigger().enterObject, nullptr);
    EXPECT_EQ(behaviour->GetReset().leaveObject, nullptr);
    ASSERT_EQ(behaviour->GetTargetCount(), 2);
    // The targets 1, 2, 3 close up to 1, 3, so object 3 moves from index 2 to 1.
    EXPECT_EQ(behaviour->GetTarget(1), m_objects[3]);
    EXPECT_EQ(CQELEvent::CountObjectUsers(m_objects[2]), 0);
    // This holds through the triggered object, not the target list, and shows that detaching
    // object 2 left that reference alone.
    EXPECT_TRUE(behaviour->RefersTo(m_objects[3]));
}

TEST_F(EventTest, DetachingComponentsClearsOnlyTheMatchingReference) {
    // The two behaviours use different elements of each kind, so clearing by kind instead of by
    // element would show up in the second one.
    std::vector<CQELEvent*> loaded = LoadBehaviours({
        StoredBehaviour{.shading = 1, .geometry = 2, .action = 3, .chain = 2},
        StoredBehaviour{.shading = 2, .geometry = 1, .action = 1},
    });
    CQELEvent::DetachAttribute(m_shadings[1]);
    CQELEvent::DetachGeometry(m_geometries[2]);
    CQELEvent::DetachChain(loaded[1]);
    // No detach call is made for the action: deleting it has to clear the reference by itself.
    delete m_actions[3];
    EXPECT_EQ(loaded[0]->GetAttribute(), nullptr);
    EXPECT_EQ(loaded[0]->GetGeometry(), nullptr);
    EXPECT_EQ(loaded[0]->GetAction(), nullptr);
    EXPECT_EQ(loaded[0]->GetChain(), nullptr);
    EXPECT_EQ(loaded[1]->GetAttribute(), m_shadings[2]);
    EXPECT_EQ(loaded[1]->GetGeometry(), m_geometries[1]);
    EXPECT_EQ(loaded[1]->GetAction(), m_actions[1]);
}

TEST_F(EventTest, PageLinksAreCountedAndDetached) {
    // The page must exist before the load, because its storage index goes into the record and is
    // resolved there.
    CQELScene* page = AddProjectPage();
    std::vector<CQELEvent*> loaded =
        LoadBehaviours({StoredBehaviour{.page = page->GetStorageIndex()}});
    ASSERT_EQ(loaded[0]->GetPageLink(), page);
    EXPECT_EQ(CQELEvent::CountPageLinkUsers(page), 1);
    CQELEvent::DetachPage(page);
    EXPECT_EQ(loaded[0]->GetPageLink(), nullptr);
}

TEST_F(EventTest, UnusedBehavioursAreThoseNoObjectUsesAndNoneChainsTo) {
    std::vector<CQELEvent*> loaded = LoadBehaviours(
        {StoredBehaviour{.chain = 2}, StoredBehaviour{}, StoredBehaviour{}, StoredBehaviour{}});
    m_objects[1]->SetEvent(loaded[2]);
    // Behaviour 1 is used by nobody; 2 is chained to by 1; 3 is an object's.
    EXPECT_EQ(CQELEvent::CountUnused(), 2);
    EXPECT_EQ(CQELEvent::DeleteUnused(), 2);
    EXPECT_EQ(CQELEvent::GetCount(), 3);
    // Behaviour 2 stays although its only user, behaviour 1, has just been deleted, so one call
    // does not go on to what its own deletions leave unused.
    EXPECT_EQ(CQELEvent::GetAt(1), loaded[1]);
    EXPECT_EQ(CQELEvent::GetAt(2), loaded[2]);
}

TEST_F(EventTest, ActionsThatABehaviourStartsAreUsed) {
    std::vector<CQELEvent*> loaded = LoadBehaviours({StoredBehaviour{.action = 2}});
    EXPECT_EQ(m_actions[2]->CountUsers(), 1);
    // Of the five actions, 1, 3 and 4 are deleted. Element 0 is kept without a user, and action 2
    // is kept because the behaviour starts it.
    EXPECT_EQ(CQELAction::DeleteUnused(), 3);
    EXPECT_EQ(CQELAction::GetCount(), 2);
    EXPECT_EQ(loaded[0]->GetAction(), m_actions[2]);
}

} // namespace
