/*
 * Checks how sounds enter, leave and are named in the sound table in memory. Constructing a
 * CQELSound appends it to the table and names it "snd" plus a counter, while deleting it closes
 * the gap, so the order of construction decides the indexes and names that the tests expect. That
 * is why many sounds are created without keeping the pointer. The last tests link sounds to
 * CQELObject instances, whose references decide which sounds are in use.
 */
#include "model/components/QELSound.h"
#include "model/object/QELObject.h"
#include "support/ModelTestSupport.h"
#include "support/OutputCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class SoundTest : public ModelTest {};

std::vector<std::string> TableNames() {
    std::vector<std::string> names;
    for (int i = 0; i < CQELSound::GetCount(); ++i)
        names.emplace_back(CQELSound::GetAt(i)->GetName());
    return names;
}

// Fills up from whatever the table already holds. The check comes before each construction,
// because a sound made on a full table stays outside it and could not be reached through the
// table.
void FillTable() {
    while (!CQELSound::IsTableFull())
        new CQELSound;
}

} // namespace

TEST_F(SoundTest, NewSoundHasTheDefaults) {
    auto* sound = new CQELSound;
    EXPECT_STREQ(sound->GetName(), "snd0");
    EXPECT_EQ(sound->GetRegistryIndex(), 0);
    EXPECT_TRUE(sound->IsInTable());
    EXPECT_EQ(sound->GetRepeatPlays(), 1);
    EXPECT_EQ(sound->GetPath(), nullptr);
    EXPECT_FALSE(sound->HasPath());
    EXPECT_EQ(sound->GetPublishedMark(), 0u);
    EXPECT_EQ(sound->GetTypeWord(), 0x10000u);
    EXPECT_TRUE(sound->IsKindOf(RUNTIME_CLASS(CQELMain)));
    EXPECT_EQ(CQELSound::GetCount(), 1);
    EXPECT_EQ(CQELSound::GetAt(0), sound);
}

TEST_F(SoundTest, DynamicCreationMakesATableSound) {
    // CreateObject knows only the runtime class, so finding the result at element 0 shows that the
    // default constructor registers the sound.
    CObject* created = RUNTIME_CLASS(CQELSound)->CreateObject();
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->IsKindOf(RUNTIME_CLASS(CQELSound)));
    EXPECT_EQ(CQELSound::GetAt(0), created);
}

TEST_F(SoundTest, NamesCountUpFromTheNameCounter) {
    new CQELSound;
    new CQELSound;
    new CQELSound;
    EXPECT_EQ(TableNames(), (std::vector<std::string>{"snd0", "snd1", "snd2"}));
}

TEST_F(SoundTest, ClashRetriesFromTheNameCounterWithoutAdvancingIt) {
    new CQELSound;
    new CQELSound;
    auto* third = new CQELSound; // the counter now stands at 3
    // "snd0" belongs to the first sound, so the number is replaced by the counter's 3.
    EXPECT_STREQ(third->MakeUniqueName("snd0"), "snd3");
    EXPECT_STREQ(third->MakeUniqueName("Drums"), "Drums");
    // "snd3" is free again, so the counter, still at 3, names the next one.
    auto* fourth = new CQELSound;
    EXPECT_STREQ(fourth->GetName(), "snd3");
    // A clash keeps three letters of the proposal and numbers from 4 now.
    EXPECT_STREQ(fourth->MakeUniqueName("Drums"), "Dru4");
    // When the counter's own number is taken the retries count on.
    auto* fifth = new CQELSound; // snd4, the counter goes to 5
    // The name is free and therefore accepted, although its number is the one the counter would
    // hand out next.
    EXPECT_STREQ(fifth->MakeUniqueName("snd5"), "snd5");
    // The counter's 5 is now held by the renamed fifth sound, so the constructor moves on to 6.
    auto* sixth = new CQELSound;
    EXPECT_STREQ(sixth->GetName(), "snd6");
    EXPECT_STREQ((new CQELSound)->GetName(), "snd7");
}

TEST_F(SoundTest, ASoundKeepsItsOwnNameWhenOnlyItHasIt) {
    auto* sound = new CQELSound;
    // The sound itself must be left out of the clash check, or its own name would count as taken.
    EXPECT_STREQ(sound->MakeUniqueName(sound->GetName()), "snd0");
    // Longer proposals are cut to the name field.
    EXPECT_STREQ(sound->MakeUniqueName("a-very-long-sound-name"), "a-very-long-sou");
}

TEST_F(SoundTest, CopyTakesTheSettingsAndAFreeFormOfTheSourceName) {
    new CQELSound;
    auto* source = new CQELSound;
    source->SetPath("C:\\Music\\Intro.wav");
    source->SetRepeatPlays(CQELSound::kPlayForever);
    source->SetPublishedMark(1);

    // The source's name "snd1" is taken by the source, so the copy becomes "snd" plus the
    // counter's 2.
    auto* copy = new CQELSound(source);
    EXPECT_STREQ(copy->GetName(), "snd2");
    EXPECT_EQ(copy->GetRegistryIndex(), 2);
    ASSERT_NE(copy->GetPath(), nullptr);
    EXPECT_STREQ(copy->GetPath(), "C:\\Music\\Intro.wav");
    // The texts are equal but the pointers differ: each sound has its own buffer.
    EXPECT_NE(copy->GetPath(), source->GetPath());
    EXPECT_EQ(copy->GetRepeatPlays(), -1);
    // The published mark is the one setting here that a copy does not take over; it starts at 0.
    EXPECT_EQ(copy->GetPublishedMark(), 0u);
    // The copy used up a number of the counter.
    EXPECT_STREQ((new CQELSound)->GetName(), "snd3");
}

TEST_F(SoundTest, CopyOfASoundWithoutPathHasNoPath) {
    auto* source = new CQELSound;
    auto* copy = new CQELSound(source);
    EXPECT_EQ(copy->GetPath(), nullptr);
}

TEST_F(SoundTest, PathIsAnOwnCopyAndNullClearsIt) {
    auto* sound = new CQELSound;
    char text[] = "C:\\Music\\a.wav";
    sound->SetPath(text);
    text[0] = 'D';
    EXPECT_STREQ(sound->GetPath(), "C:\\Music\\a.wav");
    // The argument points into the sound's own buffer, so the setter must not release the old text
    // before it has copied the new one.
    sound->SetPath(sound->GetPath());
    EXPECT_STREQ(sound->GetPath(), "C:\\Music\\a.wav");
    // An empty path is kept as an empty string, distinct from null, yet HasPath is false for both.
    sound->SetPath("");
    EXPECT_STREQ(sound->GetPath(), "");
    EXPECT_FALSE(sound->HasPath());
    sound->SetPath(nullptr);
    EXPECT_EQ(sound->GetPath(), nullptr);
}

TEST_F(SoundTest, DeletingASoundMovesTheLaterOnesDown) {
    new CQELSound;
    auto* second = new CQELSound;
    auto* third = new CQELSound;
    auto* fourth = new CQELSound;
    // The sounds at 2 and 3 move to 1 and 2. Their stored registry indexes must follow, and the
    // vacated last place must read as null.
    delete second;
    EXPECT_EQ(CQELSound::GetCount(), 3);
    EXPECT_EQ(CQELSound::GetAt(1), third);
    EXPECT_EQ(CQELSound::GetAt(2), fourth);
    EXPECT_EQ(CQELSound::GetAt(3), nullptr);
    EXPECT_EQ(third->GetRegistryIndex(), 1);
    EXPECT_EQ(fourth->GetRegistryIndex(), 2);
}

TEST_F(SoundTest, LookupsOutsideTheTableOrWithoutMatchGiveNull) {
    auto* sound = new CQELSound;
    EXPECT_EQ(CQELSound::GetAt(-1), nullptr);
    EXPECT_EQ(CQELSound::GetAt(1), nullptr);
    EXPECT_EQ(CQELSound::FindByName("snd0"), sound);
    // Names are compared with regard to case.
    EXPECT_EQ(CQELSound::FindByName("SND0"), nullptr);
    EXPECT_EQ(CQELSound::FindByName(nullptr), nullptr);
}

TEST_F(SoundTest, DeleteAllEmptiesTheTableAndRestartsTheNames) {
    new CQELSound;
    new CQELSound;
    // Any value other than the default will do; it shows that DeleteAll resets the table word as
    // well as the sounds and the name counter.
    CQELSound::SetStoredTableWord(77);
    CQELSound::DeleteAll();
    EXPECT_EQ(CQELSound::GetCount(), 0);
    EXPECT_EQ(CQELSound::GetStoredTableWord(), CQELSound::kDefaultTableWord);
    EXPECT_STREQ((new CQELSound)->GetName(), "snd0");
}

TEST_F(SoundTest, ClearingTheUseFlagsResetsEveryPublishedMark) {
    auto* first = new CQELSound;
    auto* second = new CQELSound;
    first->SetPublishedMark(1);
    second->SetPublishedMark(1);
    CQELSound::ClearSoundUseFlags();
    EXPECT_EQ(first->GetPublishedMark(), 0u);
    EXPECT_EQ(second->GetPublishedMark(), 0u);
}

TEST_F(SoundTest, TableHoldsFiveHundredSounds) {
    FillTable();
    EXPECT_EQ(CQELSound::GetCount(), 500);
    EXPECT_STREQ(CQELSound::GetAt(499)->GetName(), "snd499");
}

TEST_F(SoundTest, SoundPastAFullTableStaysOutsideItAndEmpty) {
    FillTable();
    CQELSound* last = CQELSound::GetAt(499);
    last->SetPath("C:\\Music\\a.wav");

    auto* extra = new CQELSound;
    EXPECT_FALSE(extra->IsInTable());
    EXPECT_EQ(extra->GetRegistryIndex(), -1);
    EXPECT_STREQ(extra->GetName(), "");
    EXPECT_EQ(extra->GetPath(), nullptr);
    EXPECT_EQ(extra->GetRepeatPlays(), 1);
    EXPECT_EQ(CQELSound::GetCount(), 500);
    EXPECT_EQ(CQELSound::GetAt(500), nullptr);

    // The source has a path, but a copy that finds no place in the table does not take it.
    auto* copy = new CQELSound(last);
    EXPECT_FALSE(copy->IsInTable());
    EXPECT_EQ(copy->GetPath(), nullptr);

    // Neither is published even when given a path.
    extra->SetPath("C:\\Music\\b.wav");
    OutputCapture output;
    // The return values differ, 1 here and 0 for HTML and SVG, so the empty output below is what
    // shows that nothing was published.
    EXPECT_EQ(extra->WriteJS(output.File(), "/srv/site/", 0, 0), 1);
    EXPECT_EQ(extra->WriteHTML(output.File(), "/srv/site/", 0, 0), 0);
    EXPECT_EQ(extra->WriteSVG(output.File(), "/srv/site/", 0, 0), 0);
    EXPECT_EQ(output.Text(), "");

    // Deleting them leaves the table as it was; no name number was used.
    delete extra;
    delete copy;
    EXPECT_EQ(CQELSound::GetCount(), 500);
    EXPECT_EQ(CQELSound::GetAt(499), last);
    EXPECT_EQ(last->GetRegistryIndex(), 499);
    // Makes room for one more sound. The 500 sounds of the table used the numbers 0 to 499, so
    // "snd500" shows that the two outside it used none.
    delete CQELSound::GetAt(1);
    EXPECT_STREQ((new CQELSound)->GetName(), "snd500");
}

TEST_F(SoundTest, DeletingASoundClearsTheReferencesOfItsObjects) {
    new CQELObject; // element 0
    auto* first = new CQELObject;
    auto* second = new CQELObject;
    new CQELSound;
    auto* sound = new CQELSound;
    auto* other = new CQELSound;
    first->SetSound(sound);
    second->SetSound(other);
    // Only references to the deleted sound are cleared. The second object keeps its own, although
    // that sound moves from index 2 to 1.
    delete sound;
    EXPECT_EQ(first->GetSound(), nullptr);
    EXPECT_EQ(second->GetSound(), other);
}

TEST_F(SoundTest, UnusedSoundsAreFoundFromTheLastDownToElementOne) {
    new CQELObject; // element 0
    auto* user = new CQELObject;
    auto* secondUser = new CQELObject;
    auto* zero = new CQELSound;
    auto* unusedA = new CQELSound;
    auto* used = new CQELSound;
    auto* unusedB = new CQELSound;
    user->SetSound(used);
    secondUser->SetSound(used);
    (void)unusedA;
    (void)unusedB;

    EXPECT_EQ(used->CountUsers(), 2);
    EXPECT_EQ(unusedA->CountUsers(), 0);
    // Element 0 has no user either but is not counted, which leaves unusedA and unusedB.
    EXPECT_EQ(CQELSound::CountUnused(), 2);
    EXPECT_EQ(CQELSound::GetCount(), 4);
    // Each deletion shifts the later sounds down, which is why the order matters: used moves from
    // 2 to 1. The pointers unusedA and unusedB are dangling from here on.
    EXPECT_EQ(CQELSound::DeleteUnused(), 2);
    EXPECT_EQ(CQELSound::GetCount(), 2);
    EXPECT_EQ(CQELSound::GetAt(0), zero); // element 0 stays, used or not
    EXPECT_EQ(CQELSound::GetAt(1), used);
    EXPECT_EQ(used->GetRegistryIndex(), 1);
}
