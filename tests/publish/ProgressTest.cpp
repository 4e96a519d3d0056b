// The headless progress report: its counters, byte texts, stop answer,
// finished state and the waits another thread makes on it.
#include "publish/Progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

TEST(ProgressTest, TotalCounter) {
    struct Step {
        int add;
        int total;
        const char* text;
    };
    const Step steps[] = {
        {1, 0, "1"},        {1, 0, "2"},        {1, 0, "3"},        {-1, -1, ""},
        {0, 10, "0 of 10"}, {4, -1, "4 of 10"}, {2, 20, "6 of 20"},
    };
    CHeadlessProgress progress;
    for (const Step& step : steps) {
        progress.UpdateTotal(step.add, step.total);
        EXPECT_EQ(progress.TotalText(), step.text) << step.add << ", " << step.total;
    }
}

TEST(ProgressTest, FileBytesAndBar) {
    CHeadlessProgress progress;
    progress.BeginProgress(5);
    unsigned count = 100;
    // No file size known yet: the bar does not move.
    progress.AddBytesSent(count);
    EXPECT_EQ(progress.Position(), 0);
    progress.ShowTransferringFile(1000, "a.gif");
    progress.ShowFileBytes(4000);
    EXPECT_EQ(progress.FileBytesText(), "0 of 1000");
    progress.ShowFileBytes(250);
    EXPECT_EQ(progress.FileBytesText(), "750 of 1000");
    progress.AddBytesSent(count);
    progress.StepProgress();
    EXPECT_EQ(progress.Position(), 101);
    progress.FinishTransfer();
    EXPECT_EQ(progress.Position(), 5);
    EXPECT_EQ(progress.FileBytesText(), "");
    EXPECT_EQ(progress.Lines(), std::vector<std::string>{"Transferring file: a.gif (1000 bytes)"});
}

// Stop twice logs the cancel line twice; every report answers it.
TEST(ProgressTest, StopAnswersEveryReport) {
    CHeadlessProgress progress;
    EXPECT_EQ(progress.AddLine("one"), 0);
    progress.Cancel();
    EXPECT_TRUE(progress.IsFinished());
    progress.Cancel();
    unsigned count = 1;
    for (int answer :
         {progress.AddLine("two"), progress.StepProgress(), progress.SetSourceFile("x"),
          progress.UpdateTotal(1, 0), progress.ShowFileBytes(1), progress.AddBytesSent(count),
          progress.ShowCollectingFile(1, "x")})
        EXPECT_EQ(answer, 1);
    const std::vector<std::string> lines = progress.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Cancel Requested - Transfer Stopped."), 2);
    // A new transfer makes the window live again.
    progress.ShowTransferringFile(1, "y");
    EXPECT_FALSE(progress.IsFinished());
}

// A worker reports while the run's thread waits for the end without
// polling.
TEST(ProgressTest, WaitsEndWhenAnotherThreadFinishesOrCloses) {
    CHeadlessProgress progress;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            progress.AddLine("line");
        progress.FinishTransfer();
    });
    progress.WaitUntilFinished();
    worker.join();
    EXPECT_EQ(progress.Lines().size(), 100u);

    std::thread closer([&] { progress.Close(); });
    progress.WaitUntilClosed();
    closer.join();
    EXPECT_EQ(progress.IsClosed(), 1);
}

TEST(RecordingProgressTest, RecordsCallsAndStopsWhereAsked) {
    CRecordingProgress progress;
    progress.StopAt("StepProgress", 2);
    EXPECT_EQ(progress.StepProgress(), 0);
    progress.SetSourceFile("a.gif");
    EXPECT_EQ(progress.StepProgress(), 1);
    EXPECT_EQ(progress.Calls(),
              (std::vector<std::string>{"StepProgress()", "SetSourceFile(a.gif)", "StepProgress()",
                                        "Cancel()", "FinishTransfer()"}));
}
