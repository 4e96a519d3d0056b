// The password question goes through the installed user interface.
#include "publish/PasswordPrompt.h"

#include "platform/ui/ScriptedUserInterface.h"

#include <gtest/gtest.h>

TEST(PasswordPromptTest, AnswersComeFromTheUserInterface) {
    {
        // The scripted interface must end with this block: the prompt after it relies on no
        // interface being there to answer.
        CScriptedUserInterface ui;
        ui.QueuePassword(CString("s3cret"));
        // Answers are used in the order they were queued, so the first prompt gets the text and
        // the second gets this empty answer, which counts as a cancel.
        ui.QueuePassword(std::nullopt);
        CObjExportPassword typed;
        EXPECT_EQ(typed.DoModal(), IDOK);
        EXPECT_EQ(std::string(typed.m_password.GetString()), "s3cret");
        CObjExportPassword cancelled;
        EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
        EXPECT_TRUE(cancelled.m_password.IsEmpty());
        ASSERT_EQ(ui.Questions().size(), 2u);
        EXPECT_EQ(std::string(ui.Questions()[0].caption.GetString()), "Password");
        EXPECT_EQ(std::string(ui.Questions()[0].text.GetString()), "Please enter your password.");
    }
    // Unattended, nobody can type it: the question is cancelled.
    CObjExportPassword unattended;
    EXPECT_EQ(unattended.DoModal(), IDCANCEL);
}
