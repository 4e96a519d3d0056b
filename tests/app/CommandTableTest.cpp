// The command table: every command a user can give has a way in, none is
// missing, none is there twice, and the keys and mnemonics do not collide.
#include "app/Commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

// Every command id the program's own commands, the document, the view and
// the frame name, whatever carries them out.
constexpr UINT kKnownCommands[] = {
    57600, 57601, 57603, 57604, 57606, 57607, 57608, 57609, 57616, 57617, 57618, 57619, 57620,
    57621, 57622, 57623, 57624, 57625, 57626, 57627, 57628, 57629, 57630, 57631, 57634, 57635,
    57637, 22774, 23922, 57643, 57644, 57664, 57665, 57667, 57669, 57670, 57671, 22956, 22957,
    22941, 23346, 23347, 22987, 22991, 22997, 120,   121,   2148,  23925, 23818, 23205, 23314,
    23315, 23617, 23819, 23820, 23821, 23822, 23823, 23824, 23825, 23826, 23618, 23619, 23657,
    23661, 22789, 22783, 23271, 22812, 22816, 22817, 22818, 22860, 22863, 22859, 22862, 22861,
    22873, 23565, 23566, 23567, 23569, 22942, 23626, 23627, 23348, 23349, 23350, 23351, 23851,
    23852, 23856, 23305, 23352, 105,   23835, 23836, 22932, 23120, 23450, 23479, 23834, 23930,
    23266, 22910, 31986, 22792, 22793, 22799, 22800, 22798, 23726, 22911, 23247, 23642, 22807,
    22839, 22808, 22784, 22819, 22820, 22821, 22823, 22771, 23343, 23012, 23013, 22983, 22907,
    23334, 23335, 22810, 22923, 22924, 23443, 23444, 23264, 23263, 23653, 23654, 23655, 23650,
    23651, 23304, 23832, 106,   22908, 22909, 22947, 23200, 23210, 23311, 23245, 23858, 23859,
    23860, 23857, 23861, 22828, 22845, 23277, 22883, 23628, 23083, 22902, 22796, 22850, 22882,
    23208, 22998, 23790, 22993, 23947, 23082, 22955, 23098, 22963, 22971, 23616, 23863, 22954,
    23441, 23636, 23638, 23637, 23564, 23562, 23563, 23630, 23631, 23632, 23633, 23634, 23635,
    22973, 22785, 22786, 22791, 22794, 22809, 23061, 57856, 22797, 22880, 22904, 23873, 22927,
    22906, 23185, 23891, 22852, 124,   23866, 23259, 23890, 23839, 23864, 114,   23897, 23898,
    23899, 23900, 23901, 23902, 23903, 23904, 23905,
};

// Compares the table with the id list in both directions, so a new command needs a row in the
// table and an entry in kKnownCommands. Either one alone fails.
TEST(CommandTable, EveryCommandHasOneRowAndAWayIn) {
    // The toolbar ids are passed in because a button counts as a way in, and the rows themselves
    // tell only of menus and keys.
    const std::vector<CString> faults = FindTableFaults(CommandTable(), ToolbarCommandIds());
    // Each fault becomes a failure of its own, so one run lists them all instead of ending at the
    // first.
    for (const CString& fault : faults)
        ADD_FAILURE() << fault.GetString();
    for (UINT id : kKnownCommands)
        EXPECT_NE(FindCommand(id), nullptr) << "command " << id << " has no row";
    // No row for an id that nothing names.
    const std::set<UINT> known(std::begin(kKnownCommands), std::end(kKnownCommands));
    // An id entered twice in the list vanishes in the set, but a repeated row is reported by
    // FindTableFaults above.
    for (const CommandRow& row : CommandTable())
        EXPECT_TRUE(known.count(row.id)) << "command " << row.id << " is in the table only";
}

TEST(CommandTable, TheChecksFindAPlantedFault) {
    // Pairs a small table with the exact line the check must report, which keeps the checks from
    // passing the real table merely because they find nothing.
    struct Case {
        const char* what;
        std::vector<CommandRow> rows;
        const char* fault;
    };
    // A sound row with id 57603, the key Ctrl+S and the mnemonic S in the File menu. The cases set
    // a second row against it to cause a clash, and the message then names that second row.
    const CommandRow save{
        kCmdFileSave, CommandOwner::kDocument, CommandMenu::kFile, nullptr, "&Save", "Ctrl+S", 0,
        "Save\nSave"};
    // The last case turns the first one round: an ordinary command must have a way in, while an
    // inert one must not stand in a menu.
    const Case cases[] = {
        {"a row no menu, bar or key reaches",
         {save,
          {kCmdDuplicate, CommandOwner::kDocument, CommandMenu::kNone, nullptr, "Duplicate",
           nullptr, 0, ""}},
         "command 23922 (Duplicate) has no way in: no menu, bar or key"},
        {"an id twice", {save, save}, "command 57603 has two rows"},
        {"one key for two commands",
         {save,
          {kCmdFileSaveAs, CommandOwner::kDocument, CommandMenu::kFile, nullptr, "Save &As",
           "Ctrl+S", 0, ""}},
         "command 57604 takes the key Ctrl+S of another command"},
        {"one mnemonic twice in a menu",
         {save,
          {kCmdFileSaveAs, CommandOwner::kDocument, CommandMenu::kFile, nullptr, "&Save As",
           nullptr, 0, ""}},
         "command 57604 shares its mnemonic with Save"},
        {"a key no keyboard has",
         {{kCmdFileSave, CommandOwner::kDocument, CommandMenu::kFile, nullptr, "&Save",
           "Ctrl+Hyper", 0, ""}},
         "command 57603 names a key no keyboard has: Ctrl+Hyper"},
        {"a command that does nothing, in a menu",
         {{kCmdDrawTable, CommandOwner::kInert, CommandMenu::kInsert, nullptr, "&Table", nullptr, 0,
           ""}},
         "command 23120 does nothing and stands in a menu"},
    };
    for (const Case& c : cases) {
        // No toolbar ids are given, so a bar cannot supply the way in that the first case leaves
        // out.
        const std::vector<CString> faults = FindTableFaults(c.rows, {});
        std::vector<std::string> lines;
        for (const CString& fault : faults)
            lines.push_back(fault.GetString());
        // The expected line may stand anywhere among the faults, so further ones do not fail the
        // case. If it is missing, the message shows the first fault found, or says that there was
        // none.
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.fault), lines.end())
            << c.what << ": " << (lines.empty() ? "no fault found" : lines.front());
    }
    // A button on a bar is a way in.
    EXPECT_TRUE(FindTableFaults({{kCmdDuplicate, CommandOwner::kDocument, CommandMenu::kNone,
                                  nullptr, "Duplicate", nullptr, 0, ""}},
                                {kCmdDuplicate})
                    .empty());
}

TEST(CommandTable, KeysNameTheirCommands) {
    struct Case {
        // Letters are given in upper case whether or not Shift is held; Shift has its own flag.
        int key;
        bool ctrl, alt, shift;
        // 0 means that the combination belongs to no command.
        UINT command;
    };
    // The modifiers must match exactly. Ctrl+S saves and Ctrl+Shift+S is Save As, while B alone,
    // with Ctrl+Alt or with Ctrl+Shift finds nothing, although Ctrl+B has a command.
    const Case cases[] = {
        {'S', true, false, false, kCmdFileSave},
        {'S', true, false, true, kCmdFileSaveAs},
        {'P', true, false, false, kCmdPublishProject},
        {'B', true, false, false, kCmdDisplayGuideBorder},
        {'D', true, false, false, kCmdDisplayGridGuide},
        {'M', true, false, false, kCmdEnableSnapGrid},
        {'1', false, true, false, kCmdShowSelectionOutline},
        {'2', false, true, false, kCmdShowSelectionHandlesOnly},
        {'3', false, true, false, kCmdShowZeroWidthOutlines},
        {'Q', false, true, false, kCmdQuickProperties},
        {kKeyF7, false, false, false, kCmdPreviewHtmlPage},
        {kKeyF9, false, false, false, kCmdPreviewSvgPage},
        {kKeyF5, false, false, false, kCmdInertF5},
        {kKeyF5, true, false, false, kCmdInertCtrlF5},
        {'Z', true, false, false, kCmdUndo},
        {'Y', true, false, false, kCmdRedo},
        {kKeyDelete, false, false, false, kCmdDelete},
        {'B', false, false, false, 0},
        {'B', true, true, false, 0},
        {'B', true, false, true, 0},
        {'1', true, false, false, 0},
        {'Q', false, false, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandOfShortcut(c.key, c.ctrl, c.alt, c.shift), c.command)
            << char(c.key) << " ctrl " << c.ctrl << " alt " << c.alt << " shift " << c.shift;
}

TEST(CommandTable, CommandsWaitingForAWindowAreShownAndMarked) {
    // What later work builds stays in its menu, marked, never hidden.
    for (UINT id : {kCmdCheckLinks}) {
        const CommandRow* row = FindCommand(id);
        // Ends the test on a missing row, because the next lines read through the pointer.
        ASSERT_NE(row, nullptr) << id;
        EXPECT_TRUE(row->IsPending()) << id;
        // Pending and inert commands differ here: a pending one must keep its place in a menu,
        // whereas FindTableFaults reports an inert one that has such a place.
        EXPECT_NE(row->menu, CommandMenu::kNone) << id;
    }
    for (UINT id : {kCmdFileSaveAs, kCmdPageListOrder, kCmdIncludeOnSelectedPages, kCmdInsertText,
                    kCmdShowVertexEditor, kCmdEmbedMedia, kCmdEditMedia, kCmdPageEditor,
                    kCmdPageBackground, kCmdInsertTitle, kCmdImportHtml, kCmdColorEnhance})
        EXPECT_FALSE(IsPendingCommand(id)) << id;
    EXPECT_FALSE(IsPendingCommand(kCmdPublishProject)) << "the publisher sheet is built";
    EXPECT_TRUE(IsInertCommand(kCmdDrawTable));
    // An inert command may still own a key: F5 resolves to this one in the shortcut test.
    EXPECT_TRUE(IsInertCommand(kCmdInertF5));
    // Its name notwithstanding, this command does not count as inert.
    EXPECT_FALSE(IsInertCommand(kCmdPathNothing));
    EXPECT_FALSE(IsInertCommand(kCmdFileSave));
}

} // namespace
