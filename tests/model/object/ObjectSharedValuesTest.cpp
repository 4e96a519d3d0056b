// What objects share while they hold the values every object starts from: the
// output and mobile blocks (which values are shared, that a write through one
// object never reaches another, and that objects keep every byte of their
// blocks through a save, a load, a copy and a second save) and the default
// link address.
#include "support/ModelTestSupport.h"

#include "model/object/ObjectBlocks.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/project/ProjectFile.h"
#include "support/ProjectFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

struct BlockCase {
    const char* name;
    std::function<void(CTransformBlock&)> change; // applied to the default block
    bool shared;
};

const std::vector<BlockCase>& BlockCases() {
    static const std::vector<BlockCase> cases = {
        {"the defaults", [](CTransformBlock&) {}, true},
        {"never laid out", [](CTransformBlock& b) { b.pox = CQELObject::kUnsetPosition; }, true},
        {"laid out", [](CTransformBlock& b) { b.pox = 40, b.poy = 25; }, false},
        {"never laid out, spare value", [](CTransformBlock& b) { b.pox = -1000, b.spare = 3; },
         false},
        {"negative zero position", [](CTransformBlock& b) { b.poy = -0.0; }, false},
        {"the smallest skew", [](CTransformBlock& b) { b.sky = 4.9e-324; }, false},
        {"scaled", [](CTransformBlock& b) { b.scx = 2; }, false},
        {"rotated",
         [](CTransformBlock& b) { b.rot = 0.5, b.cos = std::cos(0.5), b.sin = std::sin(0.5); },
         false},
    };
    return cases;
}

CTransformBlock BlockOf(const BlockCase& c) {
    CTransformBlock block;
    c.change(block);
    return block;
}

bool SameBytes(const CTransformBlock& first, const CTransformBlock& second) {
    return std::memcmp(&first, &second, sizeof first) == 0;
}

class ObjectSharedValuesTest : public ModelSettingsTest {
protected:
    std::string Path(const char* name) { return m_folder->Path() + name; }
};

} // namespace

TEST(SharedBlock, SharesOnlyTheStartingValuesByteForByte) {
    for (const BlockCase& c : BlockCases()) {
        SCOPED_TRACE(c.name);
        CSharedBlock block;
        block.Assign(BlockOf(c));
        EXPECT_EQ(block.IsShared(), c.shared);
        EXPECT_TRUE(SameBytes(block.Get(), BlockOf(c)));
        // A block that got its own copy gives it back once it holds the value.
        CSharedBlock written;
        written.ForWrite() = BlockOf(c);
        EXPECT_FALSE(written.IsShared());
        written.Settle();
        EXPECT_EQ(written.IsShared(), c.shared);
        EXPECT_TRUE(SameBytes(written.Get(), BlockOf(c)));
    }
}

TEST(SharedBlock, AWriteThroughOneBlockLeavesTheOthersAsTheyWere) {
    for (const BlockCase& start : BlockCases()) {
        if (!start.shared)
            continue;
        for (const BlockCase& written : BlockCases()) {
            SCOPED_TRACE(std::string(start.name) + " then " + written.name);
            CSharedBlock first;
            CSharedBlock second;
            first.Assign(BlockOf(start));
            second.Assign(BlockOf(start));
            first.ForWrite() = BlockOf(written);
            first.ForWrite().jty += 1;
            EXPECT_TRUE(SameBytes(second.Get(), BlockOf(start)));
            EXPECT_TRUE(SameBytes(CSharedBlock().Get(), CTransformBlock()));
            CTransformBlock expected = BlockOf(written);
            expected.jty += 1;
            EXPECT_TRUE(SameBytes(first.Get(), expected));
        }
    }
}

TEST_F(ObjectSharedValuesTest, ObjectsKeepEveryByteOfTheirBlocksThroughSaveLoadCopyAndResave) {
    AddFirstElements();
    auto* page = new CQELScene;
    page->SetName("blocks", -1);
    // Every output block beside every mobile block, each pair twice, so that
    // neighbours hold the same values.
    std::vector<std::pair<CTransformBlock, CTransformBlock>> expected;
    for (const BlockCase& output : BlockCases())
        for (const BlockCase& mobile : BlockCases())
            for (int twice = 0; twice < 2; ++twice) {
                auto* object = new CQELObject;
                object->GetOutputBlock() = BlockOf(output);
                object->SetMobileBlock(BlockOf(mobile));
                object->GetDesktopBlock().pox = double(expected.size());
                page->AddObject(object);
                expected.emplace_back(BlockOf(output), BlockOf(mobile));
            }
    const std::string first = Path("first.qel");
    ASSERT_EQ(SaveProjectFile(first.c_str()), kResultOk);
    ASSERT_NO_FATAL_FAILURE(LoadIntoEmptyModel(first));
    ASSERT_EQ(CQELObject::GetCount(), int(expected.size()) + 1);

    auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        for (size_t i = 0; i < expected.size(); ++i) {
            const CQELObject& object = *CQELObject::GetAt(int(i) + 1);
            EXPECT_TRUE(SameBytes(object.GetOutputBlock(), expected[i].first)) << i;
            EXPECT_TRUE(SameBytes(object.GetMobileBlock(), expected[i].second)) << i;
        }
    };
    check("loaded");
    // A load sets words that a built project leaves unset: the second save
    // is the one a third must repeat.
    const std::string second = Path("second.qel");
    ASSERT_EQ(SaveProjectFile(second.c_str()), kResultOk);
    ASSERT_NO_FATAL_FAILURE(LoadIntoEmptyModel(second));
    check("loaded again");
    const std::string third = Path("third.qel");
    ASSERT_EQ(SaveProjectFile(third.c_str()), kResultOk);
    EXPECT_EQ(ReadFileBytes(third), ReadFileBytes(second));

    // Writes through one loaded object reach no other that held the same
    // values, and a copy takes the mobile block of its source.
    CQELMain::SetTargetMobileOnly();
    for (size_t i = 0; i < expected.size(); i += 2) {
        CQELObject* object = CQELObject::GetAt(int(i) + 1);
        object->GetOutputBlock().poy += 7;
        object->GetLayoutTransform().jtx += 5;
        expected[i].first.poy += 7;
        expected[i].second.jtx += 5;
    }
    check("written");
    auto* blank = new CQELObject;
    blank->CopySettings(CQELObject::GetAt(3), true);
    EXPECT_TRUE(SameBytes(std::as_const(*blank).GetMobileBlock(), expected[2].second));
}

TEST_F(ObjectSharedValuesTest, LinkAddressesStayTheirOwnThroughSetCopySaveLoadAndDelete) {
    AddFirstElements();
    auto* page = new CQELScene;
    page->SetName("links", -1);
    const std::vector<const char*> addresses = {
        CQELObject::kDefaultLinkAddress, "www", "www.example.org", "", "WWW.", "www. "};
    std::vector<CQELObject*> objects;
    for (const char* address : addresses)
        for (int twice = 0; twice < 2; ++twice) {
            auto* object = new CQELObject;
            object->SetLink(address);
            page->AddObject(object);
            objects.push_back(object);
        }
    // An object set to the default again, one copied from another, one left
    // as it was made: then the first of each pair gets another address.
    auto* remade = new CQELObject;
    remade->SetLink("elsewhere");
    remade->SetLink(CQELObject::kDefaultLinkAddress);
    page->AddObject(remade);
    auto* copied = new CQELObject;
    copied->CopySettings(objects[2], true);
    page->AddObject(copied);
    for (size_t i = 0; i < objects.size(); i += 2)
        objects[i]->SetLink((std::string(addresses[i / 2]) + "#changed").c_str());

    auto expect = [&](const char* step) {
        SCOPED_TRACE(step);
        for (size_t i = 0; i < addresses.size() * 2; ++i) {
            const std::string expected =
                std::string(addresses[i / 2]) + (i % 2 == 0 ? "#changed" : "");
            EXPECT_STREQ(CQELObject::GetAt(int(i) + 1)->GetLink(), expected.c_str()) << i;
        }
        const int last = CQELObject::GetCount() - 1;
        EXPECT_STREQ(CQELObject::GetAt(last - 1)->GetLink(), CQELObject::kDefaultLinkAddress);
        EXPECT_STREQ(CQELObject::GetAt(last)->GetLink(), "www");
    };
    expect("built");
    const std::string file = Path("links.qel");
    ASSERT_EQ(SaveProjectFile(file.c_str()), kResultOk);
    ASSERT_NO_FATAL_FAILURE(LoadIntoEmptyModel(file));
    expect("loaded");
    // Deleting objects that held the default leaves it to the others.
    delete CQELObject::GetAt(2);
    delete CQELObject::GetAt(CQELObject::GetCount() - 2);
    auto* made = new CQELObject;
    EXPECT_STREQ(made->GetLink(), CQELObject::kDefaultLinkAddress);
    EXPECT_STREQ(CQELObject::GetAt(1)->GetLink(), "www.#changed");
}
