#include "model/core/Registry.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A minimal registry class with the conventions every model class follows.
class CTestComponent : public CQELMain {
public:
    static CQELRegistry<CTestComponent> s_registry;

    CTestComponent() {
        s_registry.Insert(this);
        CString name;
        name.Format("shd%d", s_registry.TakeCreationNumber());
        s_registry.MakeUniqueName(this, m_name, sizeof m_name, name);
    }
    // Joins filed, or unfiled as a record's instance does, and is named at
    // once (a behaviour) or later (`name` null: what a record read then
    // names).
    enum JoinAs { kFiled, kUnfiled };
    CTestComponent(JoinAs join, const char* name) {
        if (join == kUnfiled)
            s_registry.InsertUnfiled(this);
        else
            s_registry.Insert(this);
        if (name)
            s_registry.MakeUniqueName(this, m_name, sizeof m_name, name);
    }
    explicit CTestComponent(const CTestComponent& source) : CQELMain() {
        s_registry.Insert(this);
        s_registry.MakeUniqueName(this, m_name, sizeof m_name, source.m_name);
    }
    ~CTestComponent() override { s_registry.Remove(this); }

    int GetRegistryIndex() const { return m_index; }
    void SetRegistryIndex(int index) { m_index = index; }
    const char* GetName() const { return m_name; }
    void Rename(const char* name) {
        CQELRegistry<CTestComponent>::CopyName(m_name, sizeof m_name, name);
        s_registry.NameChanged(this);
    }

    static void DeleteAll() { s_registry.DeleteAll(); }

private:
    int m_index = -1;
    char m_name[16] = {};
};

CQELRegistry<CTestComponent> CTestComponent::s_registry(10);

class RegistryTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        CTestComponent::DeleteAll();
        CTestComponent::s_registry.ResetCounters();
    }
    void TearDown() override {
        CTestComponent::DeleteAll();
        ModelTest::TearDown();
    }
    std::vector<CTestComponent*> Make(int count) {
        std::vector<CTestComponent*> made;
        for (int i = 0; i < count; ++i)
            made.push_back(new CTestComponent);
        return made;
    }
};

} // namespace

TEST_F(RegistryTest, LookupOutsideTheCountIsNull) {
    auto made = Make(1);
    auto& registry = CTestComponent::s_registry;
    EXPECT_EQ(registry.GetAt(0), made[0]);
    EXPECT_EQ(registry.GetAt(1), nullptr);
    EXPECT_EQ(registry.GetAt(-1), nullptr);
}

TEST_F(RegistryTest, RemovalMovesLaterInstancesDownAndRenumbersThem) {
    auto made = Make(5);
    delete made[2];
    auto& registry = CTestComponent::s_registry;
    ASSERT_EQ(registry.GetCount(), 4);
    EXPECT_EQ(registry.GetAt(2), made[3]);
    EXPECT_EQ(registry.GetAt(3), made[4]);
    EXPECT_EQ(made[3]->GetRegistryIndex(), 2);
    EXPECT_EQ(made[4]->GetRegistryIndex(), 3);
    EXPECT_EQ(registry.GetAt(4), nullptr);
}

TEST_F(RegistryTest, CapacityGrowsInStepsBeforeTheCountReachesIt) {
    Make(9);
    EXPECT_EQ(CTestComponent::s_registry.GetCapacity(), 10);
    Make(1); // the tenth fills the array: the step is taken at once
    EXPECT_EQ(CTestComponent::s_registry.GetCapacity(), 20);
}

// The capacity is written into project files: after a big project the next
// one starts from nothing, as the first did, and grows in the same steps.
TEST_F(RegistryTest, DeleteAllStartsTheCapacityOver) {
    auto& registry = CTestComponent::s_registry;
    for (const int made : {45, 3}) {
        SCOPED_TRACE(made);
        Make(made);
        EXPECT_EQ(registry.GetCapacity(), (made / 10 + 1) * 10);
        CTestComponent::DeleteAll();
        EXPECT_EQ(registry.GetCapacity(), 0);
        EXPECT_EQ(registry.GetCount(), 0);
    }
    auto again = Make(2);
    EXPECT_EQ(registry.GetCapacity(), 10);
    EXPECT_EQ(registry.FindByName(again[1]->GetName()), again[1]);
}

TEST_F(RegistryTest, DefaultNamesFollowTheCreationCounterWhichDeleteAllRestarts) {
    auto made = Make(3);
    EXPECT_STREQ(made[2]->GetName(), "shd2");
    CTestComponent::DeleteAll();
    auto again = Make(1);
    EXPECT_STREQ(again[0]->GetName(), "shd0");
}

TEST_F(RegistryTest, ClashRetriesWithThreeLettersAndTheNeverResetClashCounter) {
    auto made = Make(2); // shd0, shd1
    auto* copy = new CTestComponent(*made[0]);
    // shd0 is taken; the clash counter gives shd1, also taken, then shd2.
    EXPECT_STREQ(copy->GetName(), "shd2");
    EXPECT_EQ(CTestComponent::s_registry.GetClashCounter(), 2);

    CTestComponent::DeleteAll();
    auto fresh = Make(1);
    auto* secondCopy = new CTestComponent(*fresh[0]);
    EXPECT_STREQ(secondCopy->GetName(), "shd3"); // clash counter kept across DeleteAll
}

TEST_F(RegistryTest, OnlyEarlierInstancesCountAsAClash) {
    auto made = Make(2);
    made[0]->Rename("shd1"); // now equal to the later instance's name
    CTestComponent::s_registry.MakeUniqueName(made[1], const_cast<char*>(made[1]->GetName()), 16,
                                              "shd1");
    // The later instance is the one that moves; the earlier one keeps the name.
    EXPECT_STREQ(made[0]->GetName(), "shd1");
    EXPECT_STRNE(made[1]->GetName(), "shd1");
    auto* third = new CTestComponent;
    EXPECT_EQ(CTestComponent::s_registry.FindByName("shd1"), made[0]);
    (void)third;
}

TEST_F(RegistryTest, ClashRuleGivesTheFirstFreeThreeLetterNameFromTheCounter) {
    struct Case {
        std::vector<const char*> held; // names of the instances made before
        const char* candidate;
        const char* expected;
        int clashes; // how far the clash counter moves
    };
    const Case cases[] = {
        {{"shd0"}, "free", "free", 0},
        {{"shd0"}, "shd0", "shd1", 1},
        // Numbers are tried in order, each taken one moving the counter on.
        {{"shd0", "shd1", "shd2"}, "shd0", "shd3", 3},
        {{"pattern"}, "pattern", "pat1", 1},
        {{"pattern", "pat1"}, "pattern", "pat2", 2},
        {{"ab"}, "ab", "ab1", 1},
        {{""}, "", "1", 1},
        // The candidate is cut to the field before it is compared.
        {{"abcdefghijklmno"}, "abcdefghijklmnopq", "abc1", 1},
        // A taken name that the clash rule would give is skipped too.
        {{"abc1", "abcd"}, "abcd", "abc2", 2},
    };
    auto& registry = CTestComponent::s_registry;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.candidate);
        CTestComponent::DeleteAll();
        registry.ResetCounters();
        std::vector<CTestComponent*> held = Make(int(c.held.size()));
        for (size_t i = 0; i < held.size(); ++i)
            held[i]->Rename(c.held[i]);
        auto* made = new CTestComponent;
        const int clashesBefore = registry.GetClashCounter();
        registry.MakeUniqueName(made, const_cast<char*>(made->GetName()), 16, c.candidate);
        EXPECT_STREQ(made->GetName(), c.expected);
        EXPECT_EQ(registry.GetClashCounter() - clashesBefore, c.clashes);
        EXPECT_EQ(registry.FindByName(c.expected), made);
        for (size_t i = 0; i < held.size(); ++i)
            EXPECT_EQ(registry.FindByName(c.held[i]), held[i]);
        EXPECT_TRUE(registry.IsNameIndexCurrent());
    }
}

TEST_F(RegistryTest, NameLookupFollowsRenamesRemovalsAndTheFirstPosition) {
    auto made = Make(4); // shd0 .. shd3
    auto& registry = CTestComponent::s_registry;
    made[3]->Rename("same");
    made[1]->Rename("same");
    EXPECT_EQ(registry.FindByName("same"), made[1]);
    EXPECT_EQ(registry.FindOther("same", made[1]), made[3]);
    EXPECT_EQ(registry.FindByName("shd1"), nullptr);
    delete made[1];
    EXPECT_EQ(registry.FindByName("same"), made[3]);
    EXPECT_EQ(registry.FindOther("same", made[3]), nullptr);
    made[0]->Rename("same");
    EXPECT_EQ(registry.FindByName("same"), made[0]);
    EXPECT_EQ(registry.FindByName(nullptr), nullptr);
    EXPECT_TRUE(registry.IsNameIndexCurrent());
}

TEST_F(RegistryTest, NameLookupMatchesAScanThroughManyRenamesAndRemovals) {
    auto& registry = CTestComponent::s_registry;
    // The first instance in position order with the name, found the slow way.
    auto scan = [&registry](const std::string& name) -> CTestComponent* {
        for (int i = 0; i < registry.GetCount(); ++i)
            if (name == registry.GetAt(i)->GetName())
                return registry.GetAt(i);
        return nullptr;
    };
    std::vector<CTestComponent*> live = Make(300);
    unsigned state = 12345;
    auto next = [&state](unsigned range) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % range;
    };
    for (int step = 0; step < 3000; ++step) {
        const std::string name = "n" + std::to_string(next(40)); // many share a name
        switch (next(6)) {
        case 0:
            live[next(unsigned(live.size()))]->Rename(name.c_str());
            break;
        case 1:
            if (live.size() > 1) {
                size_t at = next(unsigned(live.size()));
                delete live[at];
                live.erase(live.begin() + long(at));
            }
            break;
        case 2:
            live.push_back(new CTestComponent);
            break;
        case 3:
            live.push_back(new CTestComponent(CTestComponent::kUnfiled, name.c_str()));
            break;
        case 4:
            // Named later, after lookups that must see it under its first name.
            live.push_back(new CTestComponent(CTestComponent::kUnfiled, nullptr));
            ASSERT_EQ(registry.FindByName(""), scan("")) << step;
            if (next(2))
                live.back()->Rename(name.c_str());
            break;
        default:
            break;
        }
        ASSERT_EQ(registry.FindByName(name.c_str()), scan(name)) << step;
    }
    for (int n = 0; n < 40; ++n) {
        const std::string name = "n" + std::to_string(n);
        EXPECT_EQ(registry.FindByName(name.c_str()), scan(name)) << name;
    }
    EXPECT_TRUE(registry.IsNameIndexCurrent());
}

TEST_F(RegistryTest, ProjectResetDeletesThroughTheInstalledHook) {
    auto previous = CQELMain::InstallDeleteAll(kRegistryAttributes, &CTestComponent::DeleteAll);
    Make(3);
    CQELMain::ResetProject(1);
    EXPECT_EQ(CTestComponent::s_registry.GetCount(), 0);
    CQELMain::InstallDeleteAll(kRegistryAttributes, previous);
}

TEST_F(RegistryTest, LoadOffsetsShiftAppendedReferences) {
    // Appending a file with shadings 0..2 to a project of five: the file's
    // elements 1 and 2 land at 5 and 6; its stored reference 2 resolves to 6.
    CQELMain::SetAppendOffset(kRegistryAttributes, 5);
    EXPECT_EQ(2 + CQELMain::GetLoadOffset(kRegistryAttributes), 6);
    // Images store index + 1 and have no element 0: the offset is the count.
    CQELMain::SetAppendOffset(kRegistryImages, 4);
    EXPECT_EQ(CQELMain::GetLoadOffset(kRegistryImages), 4);
    // No load in progress: every offset 0.
    CQELMain::ClearAppendOffsets();
    for (int registry = 0; registry < kRegistryCount; ++registry)
        EXPECT_EQ(CQELMain::GetLoadOffset(ModelRegistry(registry)), 0);
    CQELMain::SetAppendOffset(kRegistryObjects, 1);
    EXPECT_EQ(CQELMain::GetLoadOffset(kRegistryObjects), 0);
}

// An instance that joins unfiled is named as one filed at once would be: the
// same names, clash counter and lookups, whether it is removed, renamed or
// followed by another.
TEST_F(RegistryTest, UnfiledInstancesAreNamedAndFoundAsFiledOnes) {
    auto& registry = CTestComponent::s_registry;
    const std::vector<std::string> candidates = {"shd0", "shd0", "abc", "shd1", "abc", "abc1"};
    auto run = [&](bool unfiled) {
        CTestComponent::DeleteAll();
        registry.ResetCounters();
        std::vector<std::string> names;
        std::vector<CTestComponent*> made = Make(2); // shd0, shd1
        for (const std::string& candidate : candidates) {
            auto* item = new CTestComponent(
                unfiled ? CTestComponent::kUnfiled : CTestComponent::kFiled, candidate.c_str());
            names.push_back(item->GetName());
            EXPECT_EQ(registry.FindByName(item->GetName()), item) << candidate;
            EXPECT_EQ(registry.FindOther(item->GetName(), item), nullptr) << candidate;
            made.push_back(item);
        }
        names.push_back(std::to_string(registry.GetClashCounter()));
        return names;
    };
    const std::vector<std::string> filed = run(false);
    EXPECT_EQ(run(true), filed);
    EXPECT_TRUE(registry.IsNameIndexCurrent());

    // Removed before it is filed, and filed by the next insertion.
    auto* gone = new CTestComponent(CTestComponent::kUnfiled, "gone");
    EXPECT_EQ(registry.FindByName("gone"), gone);
    delete gone;
    EXPECT_EQ(registry.FindByName("gone"), nullptr);
    auto* kept = new CTestComponent(CTestComponent::kUnfiled, "kept");
    auto* after = new CTestComponent;
    EXPECT_TRUE(registry.IsNameIndexCurrent());
    EXPECT_EQ(registry.FindByName("kept"), kept);
    EXPECT_EQ(registry.FindOther(after->GetName(), after), nullptr);
}
