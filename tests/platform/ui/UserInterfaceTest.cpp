/*
 * Checks which button a message box answers with when nobody presses one, what the console
 * interface prints, and how a script can stand in for the user. A CScriptedUserInterface becomes
 * the interface GetUserInterface returns once it is constructed, so AfxMessageBox, GetKeyState and
 * CWaitCursor reach it without being given it. Answers and files must be queued before the call
 * that uses them; questions and file requests are recorded for checking afterwards.
 */
#include "platform/ui/ScriptedUserInterface.h"

#include <gtest/gtest.h>

TEST(MessageBoxDefaults, AnswerIsTheDefaultButtonOfTheBoxType) {
    struct Case {
        UINT type;
        int answer;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_RETRYCANCEL, IDRETRY},
        {0xE, IDOK}, // unknown type: a plain OK box
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DefaultMessageBoxAnswer(c.type), c.answer) << std::hex << c.type;
        EXPECT_EQ(CConsoleUserInterface().MessageBox("text", "caption", c.type), c.answer);
    }
}

TEST(MessageBoxDefaults, TheConsoleShowsCodePageTextAsUtf8) {
    ::testing::internal::CaptureStderr();
    // The bytes are Windows-1252: 0x80 is the euro sign, which becomes E2 82 AC in UTF-8, and 0x92
    // is a curly apostrophe. The caption is split because a hex escape takes in every hex digit
    // that follows, so "\xfcfe" would be read as one number.
    CConsoleUserInterface().MessageBox("Caf\xe9 \x80 don\x92t",
                                       "Pr\xfc"
                                       "fen",
                                       MB_OK);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Pr\xc3\xbc"
              "fen: Caf\xc3\xa9 \xe2\x82\xac don\xe2\x80\x99t\n");
}

TEST(ScriptedInterface, RecordsQuestionsAndGivesQueuedAnswers) {
    CScriptedUserInterface script;
    script.QueueAnswer(IDNO);
    EXPECT_EQ(AfxMessageBox("Save changes?", MB_YESNOCANCEL), IDNO);
    EXPECT_EQ(AfxMessageBox("Done.", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL); // queue empty
    ASSERT_EQ(script.Questions().size(), 2u);
    EXPECT_EQ(script.Questions()[0].text, "Save changes?");
    // AfxMessageBox takes no caption, so the application's own is recorded.
    EXPECT_EQ(script.Questions()[0].caption, "Plenwick");
    EXPECT_EQ(script.Questions()[1].type, MB_OKCANCEL | MB_DEFBUTTON2);
}

TEST(ScriptedInterface, PickersKeysAndWaitCursor) {
    CScriptedUserInterface script;
    script.QueueFile(CString("/tmp/a.qel"));
    // An empty optional plays a cancelled dialog: ChooseFile returns false, yet the request is
    // still recorded.
    script.QueueFile(std::nullopt);
    FileDialogRequest request;
    request.filter = "Projects (*.qel)|*.qel||";
    EXPECT_TRUE(GetUserInterface().ChooseFile(request));
    EXPECT_EQ(request.fileName, "/tmp/a.qel");
    EXPECT_FALSE(GetUserInterface().ChooseFile(request));
    EXPECT_EQ(script.FileRequests().size(), 2u);

    EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
    script.SetKeyDown(VK_CONTROL, true);
    // A held key sets the top bit of the SHORT, which makes it negative.
    EXPECT_LT(GetKeyState(VK_CONTROL), 0);
    {
        CWaitCursor wait;
        EXPECT_EQ(script.WaitCursorDepth(), 1);
    }
    EXPECT_EQ(script.WaitCursorDepth(), 0);
}

TEST(ScriptedInterface, RestoresThePreviousInterfaceWhenDestroyed) {
    CUserInterface* before = &GetUserInterface();
    {
        CScriptedUserInterface outer;
        {
            CScriptedUserInterface inner;
            EXPECT_EQ(&GetUserInterface(), &inner);
        }
        EXPECT_EQ(&GetUserInterface(), &outer);
    }
    EXPECT_EQ(&GetUserInterface(), before);
}
