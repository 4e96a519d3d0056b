// The send step's decisions: the package builder's records, the space
// checks on the total size, and where the page goes after the preparation
// and the upload in each mode.
#include "hostwizard/pages/SendProgressRules.h"

#include "hostwizard/PellamData.h"
#include "hostwizard/WizardProgress.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace SendRules;

constexpr uint64_t MiB = 1048576;

// Builds the raw bytes of one builder record, so that the tests feed OnRecord through the same
// byte interface as the page. The kind comes first, the value starts at byte 4, the amount
// follows, and the text starts at byte 12.
std::vector<BYTE> Record(DWORD kind, DWORD value, DWORD amount, const char* text = "") {
    CWizardProgressRecord record;
    record.code = kind;
    // The record's own field keeps 16 bits. For 0x10005 it holds 5, and the 1 is put back into
    // bytes 6 and 7 below.
    record.value = WORD(value);
    record.secondValue = amount;
    // Copying one byte less than the field leaves its last byte alone, so a long text cannot
    // overwrite the end of the field.
    std::strncpy(record.text, text, sizeof record.text - 1);
    const auto bytes = record.Bytes();
    std::vector<BYTE> result(bytes.begin(), bytes.end());
    // The high half of the value word travels too; the page reads the low one.
    result[6] = BYTE(value >> 16);
    result[7] = BYTE(value >> 24);
    return result;
}

std::vector<CPlanEntry> Plans(std::initializer_list<DWORD> sizes) {
    std::vector<CPlanEntry> plans;
    for (DWORD size : sizes) {
        // Only the size matters to the space checks, so the other fields keep their defaults.
        CPlanEntry plan;
        plan.size = size;
        plans.push_back(plan);
    }
    return plans;
}

// Holds a CPrepareProgress and the facts it is given with each record. By default the first plan
// of 20 MiB is chosen and the disk has room for 1 TiB, so a small total passes both space checks
// unless a test changes the facts.
struct Fixture {
    std::vector<CPlanEntry> plans = Plans({20 * MiB, 50 * MiB, 100 * MiB, 0});
    SpaceFacts facts;
    CPrepareProgress progress;
    Fixture() {
        // The facts point at this object's own vector, so a test may replace or shorten plans in
        // place and the next record sees the change. A copied Fixture would still point at the
        // plans of the one it was copied from.
        facts.plans = &plans;
        facts.planIndex = 0;
        facts.freeSpace = [] { return uint64_t(1) << 40; };
    }
    int Send(const std::vector<BYTE>& bytes) { return Send(bytes, bytes.size()); }
    // The count is passed apart from the buffer, so that a test can announce a length that differs
    // from the bytes it holds.
    int Send(const std::vector<BYTE>& bytes, size_t count) {
        return progress.OnRecord(bytes.data(), count, facts);
    }
};

// Uses one CPrepareProgress for the whole run, so each row depends on the rows before it. The
// offset of 20 set by the first record still applies to the third, 50 - 20 = 30, and the final
// report and last code stay set once they have arrived. Inserting or moving a row changes the
// values expected after it.
TEST(SendProgressRecords, EachKindMovesTheBarAndTheFlags) {
    struct Step {
        DWORD kind;
        DWORD value;
        DWORD amount;
        const char* text;
        int bar;
        const char* status;
        int stop;
        int finalReport;
        int lastCode;
    };
    // One run of records, each checked after it arrives.
    const Step steps[] = {
        {2, 20, 0, "", 0, "", 0, 0, 0},  // first major position becomes the offset
        {2, 40, 0, "", 20, "", 0, 0, 0}, // later ones count from it
        {3, 50, 0, "a.htm", 30, "Preparing file a.htm", 0, 0, 0},
        {2, 0x10005, 0, "", 5, "", 0, 0, 0}, // only the low 16 bits: 5 - 20 < 0 gives 5
        {6, 10, 100000, "", 0, "", 0, 0, 0}, // step 100 / (10 + 10) = 5
        {4, 1, 0, "b.gif", 5, "Processing file b.gif", 0, 0, 0},
        {4, 1, 0, "", 10, "", 0, 0, 0},
        {4, 100, 0, "", 100, "", 0, 0, 0},
        {7, 0, 0, "", 0, "", 0, 0, 0},
        {1, 60, 0, "", 0, "", 0, 1, 0},
        {0, 0, 104, "", 0, "", 0, 1, 104},
        {5, 0, 0, "", 0, "", 0, 1, 104},
        {8, 0, 0, "", 0, "", 1, 1, 104}, // unknown kinds stop the builder
    };
    Fixture f;
    // A record of kind 4 advances the bar by its value times the step, 1 * 5 and again 1 * 5 for a
    // bar of 10. The next one would reach 10 + 100 * 5 = 510 and is held at 100. Status text lasts
    // for one record: one that brings no text leaves it empty.
    for (const Step& step : steps) {
        const int answer = f.Send(Record(step.kind, step.value, step.amount, step.text));
        const std::string where = "kind " + std::to_string(step.kind);
        EXPECT_EQ(f.progress.BarPosition(), step.bar) << where;
        EXPECT_STREQ(f.progress.StatusText(), step.status) << where;
        EXPECT_EQ(answer, step.stop) << where;
        EXPECT_EQ(f.progress.FinalReport(), step.finalReport) << where;
        EXPECT_EQ(f.progress.LastReportCode(), step.lastCode) << where;
    }
    // The step from the record of kind 6 outlives the later reset of the bar by kind 7.
    EXPECT_DOUBLE_EQ(f.progress.Step(), 5.0);
    EXPECT_STREQ(f.progress.Percentage(), "0%");
}

// Only a count of exactly 272 bytes is taken as a record. The answer is then the stop flag as it
// stood, so a bad record neither stops a running builder nor lets a stopped one go on.
TEST(SendProgressRecords, ARecordOfAnotherSizeIsIgnoredAndAnsweredWithTheStopFlag) {
    const struct {
        size_t count;
        int stopBefore;
    } cases[] = {{271, 0}, {273, 0}, {271, 1}, {0, 1}};
    for (const auto& c : cases) {
        Fixture f;
        f.progress.SetStop(c.stopBefore);
        std::vector<BYTE> bytes = Record(3, 50, 0, "x.htm");
        // The buffer is longer than any count in the table, so announcing 273 bytes stays inside
        // it.
        bytes.resize(300);
        EXPECT_EQ(f.Send(bytes, c.count), c.stopBefore) << c.count;
        EXPECT_STREQ(f.progress.StatusText(), "") << c.count;
        EXPECT_EQ(f.progress.BarPosition(), 0) << c.count;
    }
}

TEST(SendProgressRecords, AnUnterminatedTextIsReadWithinItsField) {
    Fixture f;
    std::vector<BYTE> bytes = Record(3, 0, 0);
    // Overwrites the whole text field, its last byte included, so no terminator is left. The '!'
    // pushed behind it would show up in the status text if reading ran past the field.
    std::memset(bytes.data() + 12, 'x', CWizardProgressRecord::textSize);
    bytes.push_back('!'); // beyond the record: never read
    f.Send(bytes, CWizardProgressRecord::size);
    EXPECT_EQ(std::string(f.progress.StatusText()),
              "Preparing file " + std::string(CWizardProgressRecord::textSize, 'x'));
}

// A record of kind 6 carries the total size in its amount. The total must be smaller than the free
// space and may exceed the limit by at most 1 MiB: with a 20 MiB plan, 21 MiB passes and one byte
// more is refused. A free account is held to 25 MiB whatever plan is chosen, so the 100 MiB plan
// at index 2 does not help it.
TEST(SendProgressRecords, TheTotalSizeChecksFreeSpaceThenThePlanLimit) {
    struct Case {
        const char* name;
        int planIndex;
        BOOL freeAccount;
        uint64_t freeSpace;
        DWORD total;
        int stop;
        Notice notice;
        int overLimit;
        // The limit reported to the user is the plain one, without the tolerance: 20 MiB and not
        // 21.
        uint64_t limit;
    };
    const Case cases[] = {
        {"limit plus tolerance passes", 0, FALSE, 1ull << 40, DWORD(21 * MiB), 0, Notice::none, 0,
         0},
        {"one byte more refuses", 0, FALSE, 1ull << 40, DWORD(21 * MiB + 1), 1, Notice::planLimit,
         1, 20 * MiB},
        {"second plan", 1, FALSE, 1ull << 40, DWORD(51 * MiB), 0, Notice::none, 0, 0},
        {"free account ignores its plan", 2, TRUE, 1ull << 40, DWORD(26 * MiB), 0, Notice::none, 0,
         0},
        {"free account limit is 25 MiB", 2, TRUE, 1ull << 40, DWORD(26 * MiB + 1), 1,
         Notice::planLimit, 1, 25 * MiB},
        {"free space equal to the total is too little", 0, FALSE, 1000, 1000, 1,
         Notice::lowDiskSpace, 0, 0},
        {"free space checked first", 0, FALSE, 1000, DWORD(100 * MiB), 1, Notice::lowDiskSpace, 0,
         0},
        {"index past the plan count", 4, FALSE, 1ull << 40, 10, 1, Notice::none, 0, 0},
        {"negative index", -1, FALSE, 1ull << 40, 10, 1, Notice::none, 0, 0},
    };
    for (const Case& c : cases) {
        Fixture f;
        // An index outside the plans, 4 with four entries or -1, stops the builder without a
        // notice and without marking the plan as over its limit.
        f.facts.planIndex = c.planIndex;
        f.facts.freeAccount = c.freeAccount;
        const uint64_t freeSpace = c.freeSpace;
        f.facts.freeSpace = [freeSpace] { return freeSpace; };
        // Starting with the flag set shows that the check writes it both ways; a flag that was
        // only ever raised would fail the passing rows.
        f.progress.SetStop(TRUE); // a pass clears it
        EXPECT_EQ(f.Send(Record(6, 3, c.total)), c.stop) << c.name;
        EXPECT_EQ(f.progress.PendingNotice(), c.notice) << c.name;
        EXPECT_EQ(f.progress.OverLimit(), c.overLimit) << c.name;
        // The limit has a meaning only together with the planLimit notice, so the 0 in the other
        // rows is not checked.
        if (c.notice == Notice::planLimit)
            EXPECT_EQ(f.progress.NoticeLimit(), c.limit) << c.name;
    }
}

TEST(SendProgressRecords, AnIndexOfFiveFitsAFivePlanSetOnly) {
    Fixture f;
    // Assigning to plans leaves the pointer in facts valid, since it refers to the vector object
    // and not to its storage.
    f.plans = Plans({MiB, MiB, MiB, MiB, MiB, 100 * MiB});
    f.facts.planIndex = 5;
    EXPECT_EQ(f.Send(Record(6, 1, 10)), 0);
    // With six entries index 5 is the last one. After this removal five are left and the same
    // index lies past the end, so the same record is refused.
    f.plans.pop_back();
    EXPECT_EQ(f.Send(Record(6, 1, 10)), 1);
}

// The expected steps agree with 100 / (count + total / 10000) in whole-number division of the
// total: 9999 adds nothing to a count of 4 and gives 25, while 60000 adds 6 and gives 10. A total
// of 0 is a case of its own, because the formula alone would give 25 for it.
TEST(SendProgressRecords, TheStepIsZeroWhenCountOrTotalIsZero) {
    const struct {
        DWORD count;
        DWORD total;
        double step;
    } cases[] = {{0, 5000, 0.0}, {4, 0, 0.0}, {4, 9999, 25.0}, {4, 60000, 10.0}};
    for (const auto& c : cases) {
        Fixture f;
        f.Send(Record(6, c.count, c.total));
        EXPECT_DOUBLE_EQ(f.progress.Step(), c.step) << c.count << "/" << c.total;
    }
}

// Bytes are divided by 1048576 and the rest is dropped, so one byte short of a megabyte reads 0
// MB. The ull suffixes keep the larger products in 64 bits.
TEST(SendProgressMessages, SizesAreWholeMegabytesGroupedInThrees) {
    const struct {
        uint64_t bytes;
        const char* text;
    } cases[] = {{1073741824ull, "1,024 MB"}, {1048575, "0 MB"},
                 {1048576, "1 MB"},           {1234ull * MiB, "1,234 MB"},
                 {999ull * MiB, "999 MB"},    {1234567ull * MiB, "1,234,567 MB"}};
    for (const auto& c : cases)
        EXPECT_STREQ(FormatMegabytes(c.bytes), c.text) << c.bytes;
}

TEST(SendProgressMessages, ThePlanLimitMessageNamesTheLimitFirst) {
    const CString paid = PlanLimitMessage(30 * MiB, 20 * MiB, FALSE);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the message begins with this text. What follows it is left open.
    EXPECT_EQ(std::string(paid).rfind("The total size of you web site transfer exceeds your "
                                      "current plan limit of 20 MB. Your files require 30 MB.",
                                      0),
              0u)
        << paid;
    const CString free = PlanLimitMessage(30 * MiB, 25 * MiB, TRUE);
    EXPECT_NE(std::string(free).find("free site limit of 25 MB. Your files require 30 MB."),
              std::string::npos)
        << free;
}

// Codes 12, 18 and 100 lead to a completion text that depends on the mode, and in mode 2 also on
// the changed flag. The failure codes in the table return to the previous page in modes 2 and 4
// but go on to the next one in modes 1 and 6. Codes 1 and 106 go back without a notice, code 1
// even in mode 1. A result of 0 leaves the page where it is, as for code 0 and for code 12 in mode
// 3.
TEST(SendProgressDecisions, ThePreparationResultSaysWhereThePageGoes) {
    struct Case {
        int code;
        int mode;
        BOOL changed;
        int result;
        int completionId;
        Notice notice;
        Move move;
        const char* operation;
    };
    const Case cases[] = {
        {0, 4, FALSE, 0, 0, Notice::none, Move::none, ""},
        {12, 1, FALSE, 1, 264, Notice::none, Move::next, ""},
        {18, 6, FALSE, 1, 264, Notice::none, Move::next, ""},
        {100, 2, TRUE, 1, 266, Notice::none, Move::next, ""},
        {100, 2, FALSE, 1, 267, Notice::none, Move::next, ""},
        {12, 4, FALSE, 1, 265, Notice::none, Move::next, ""},
        {12, 5, FALSE, 1, 0, Notice::trialEmptyFolder, Move::endWizard, ""},
        {12, 3, FALSE, 0, 0, Notice::none, Move::none, ""},
        {102, 1, FALSE, 1, 0, Notice::applicationError, Move::next, "delete files"},
        {103, 4, FALSE, 1, 0, Notice::applicationError, Move::back, "move files"},
        {104, 6, FALSE, 1, 0, Notice::applicationError, Move::next, "write to file"},
        {105, 2, FALSE, 1, 0, Notice::applicationError, Move::back, "process files"},
        {107, 1, FALSE, 1, 0, Notice::tooBig, Move::next, ""},
        {110, 4, FALSE, 1, 0, Notice::applicationError, Move::back, "process web files"},
        {106, 4, FALSE, 1, 0, Notice::none, Move::back, ""},
        {1, 1, FALSE, 1, 0, Notice::none, Move::back, ""},
    };
    for (const Case& c : cases) {
        const PrepareOutcome outcome = HandlePrepareResult(c.code, c.mode, c.changed);
        const std::string where = std::to_string(c.code) + " in mode " + std::to_string(c.mode);
        EXPECT_EQ(outcome.result, c.result) << where;
        EXPECT_EQ(outcome.completionId, c.completionId) << where;
        EXPECT_EQ(outcome.notice, c.notice) << where;
        EXPECT_EQ(outcome.move, c.move) << where;
        EXPECT_STREQ(outcome.operation, c.operation) << where;
        // The end result counts only when the wizard is closed, so the other rows leave it
        // unchecked.
        if (c.move == Move::endWizard)
            EXPECT_EQ(outcome.endResult, 0) << where;
    }
    const PrepareOutcome deleting = HandlePrepareResult(102, 1, FALSE);
    EXPECT_EQ(deleting.code1, 2064);
    EXPECT_EQ(deleting.code2, 1);
    EXPECT_EQ(HandlePrepareResult(110, 1, FALSE).code1, 2079);
}

// In the update modes 2 and 4, bothPages decides where a stop or a failure leads: back when it is
// set, otherwise out of the wizard with end result 2. Result 11 ends the wizard in mode 4 even
// with bothPages set, whereas in mode 1 it moves on with completion 298. Mode 5 runs the finish
// step even after a failed transfer.
TEST(SendProgressDecisions, TheUploadResultSaysWhatFollowsInEachMode) {
    struct Case {
        int result;
        int mode;
        bool bothPages;
        bool finish;
        bool failed;
        int completionId;
        Move move;
        int endResult;
    };
    const Case cases[] = {
        {1, 1, false, true, false, 0, Move::none, 0},
        {11, 1, false, false, false, 298, Move::next, 0},
        {10, 6, false, false, false, 0, Move::back, 0},
        {7, 5, false, true, true, 0, Move::none, 0},
        {1, 4, false, true, false, 0, Move::none, 0},
        {11, 4, true, false, false, 0, Move::endWizard, 2},
        {10, 2, true, false, false, 0, Move::back, 0},
        {10, 4, false, false, false, 0, Move::endWizard, 2},
        // Anything else is not a success in the update flows either: nothing
        // is committed, the page goes back as for a stop.
        {7, 4, true, false, true, 0, Move::back, 0},
        {0, 2, false, false, true, 0, Move::endWizard, 2},
    };
    for (const Case& c : cases) {
        const UploadOutcome outcome = DecideUpload(c.result, c.mode, c.bothPages);
        const std::string where = std::to_string(c.result) + " in mode " + std::to_string(c.mode);
        EXPECT_EQ(outcome.finishStep, c.finish) << where;
        EXPECT_EQ(outcome.transferFailed, c.failed) << where;
        EXPECT_EQ(outcome.completionId, c.completionId) << where;
        EXPECT_EQ(outcome.move, c.move) << where;
        EXPECT_EQ(outcome.endResult, c.endResult) << where;
    }
}

// These two decisions follow a finished upload. FinishStepsFor says what is written, and
// CompletionFor says which closing text is shown and whether more settings are saved.
TEST(SendProgressDecisions, TheFinishStepAndTheCompletionFollowTheMode) {
    struct Case {
        int mode;
        bool failed;
        bool commit;
        bool saveFtp;
        bool directory;
        bool error;
    };
    // A failed transfer prevents the commit in mode 1 but not in mode 2. Mode 4 is the one that
    // also saves the FTP parameters and the directory settings, mode 5 writes nothing here, and
    // mode 3 has no finish step and reports an application error.
    const Case steps[] = {
        {1, false, true, false, false, false}, {1, true, false, false, false, false},
        {6, false, true, false, false, false}, {2, true, true, false, false, false},
        {4, false, true, true, true, false},   {5, false, false, false, false, false},
        {3, false, false, false, false, true},
    };
    for (const Case& c : steps) {
        const FinishSteps finish = FinishStepsFor(c.mode, c.failed);
        EXPECT_EQ(finish.commit, c.commit) << c.mode;
        EXPECT_EQ(finish.saveFtpParameters, c.saveFtp) << c.mode;
        EXPECT_EQ(finish.writeDirectorySettings, c.directory) << c.mode;
        EXPECT_EQ(finish.applicationError, c.error) << c.mode;
    }

    struct Done {
        int mode;
        bool failed;
        int payment;
        BOOL changed;
        BOOL freeSite;
        int id;
        bool notice;
        bool siteSettings;
    };
    // In modes 1 and 6 a failure outweighs the payment kind, giving 270 where payment 3 alone
    // would give 192. The domain notice appears in those modes for a site that is not free, even
    // after a failure, but not in mode 4. An unhandled mode such as 3 gives id 0.
    const Done completions[] = {
        {1, false, 1, FALSE, TRUE, 191, false, false},
        {1, false, 3, FALSE, TRUE, 192, false, false},
        {6, true, 3, FALSE, FALSE, 270, true, false},
        {1, false, 1, FALSE, FALSE, 191, true, false},
        {2, false, 1, TRUE, TRUE, 212, false, false},
        {2, false, 1, FALSE, TRUE, 213, false, false},
        {4, false, 1, FALSE, FALSE, 211, false, false},
        {5, false, 1, FALSE, TRUE, 271, false, true},
        {3, false, 1, FALSE, TRUE, 0, false, false},
    };
    for (const Done& c : completions) {
        const Completion completion =
            CompletionFor(c.mode, c.failed, c.payment, c.changed, c.freeSite);
        EXPECT_EQ(completion.id, c.id) << c.mode;
        EXPECT_EQ(completion.domainNotice, c.notice) << c.mode;
        EXPECT_EQ(completion.writeSiteSettings, c.siteSettings) << c.mode;
    }
}

} // namespace
