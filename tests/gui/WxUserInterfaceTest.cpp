// The wx answers to the core's questions: message box buttons and answers,
// also for a question asked from another thread.
#include "ui/WxUserInterface.h"
#include "gui/GuiHarness.h"
#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>
#include <wx/msgdlg.h>

#include <atomic>
#include <thread>

namespace gui {
namespace {

// Calls CWxUserInterface the way the core does, with Win32 flags, and checks that the wx box
// behind it gives back Win32 answers. A ModalAnswerer, made before each question, closes the box,
// since MessageBox blocks until it is answered. The last test needs no box: it checks when the key
// state counts as readable.
TEST(WxUserInterfaceTest, TheBoxAnswersWithTheButtonPressed) {
    CWxUserInterface userInterface;
    struct Case {
        UINT type;
        int button;
        int answer;
    } cases[] = {
        {MB_OK, wxID_OK, IDOK},
        {MB_OKCANCEL | MB_ICONQUESTION, wxID_CANCEL, IDCANCEL},
        {MB_YESNOCANCEL | MB_ICONEXCLAMATION, wxID_NO, IDNO},
        {MB_YESNO, wxID_YES, IDYES},
        {MB_RETRYCANCEL, wxID_OK, IDRETRY},
    };
    for (const Case& c : cases) {
        bool buttonFound = false;
        ModalAnswerer press([&c, &buttonFound](wxDialog& dialog) {
            // EndModal accepts any id, even one without a button, so the button is looked up
            // separately to show that the type really offers it. For MB_RETRYCANCEL the Retry
            // answer sits on wxID_OK.
            buttonFound = dialog.FindWindow(c.button) != nullptr;
            dialog.EndModal(c.button);
        });
        EXPECT_EQ(userInterface.MessageBox("Question", "Plenwick", c.type), c.answer) << c.type;
        EXPECT_TRUE(buttonFound) << c.type;
    }
}

// A text with Windows line ends shows one break per line, not an empty
// line between them.
TEST(WxUserInterfaceTest, TheBoxShowsWindowsLineEndsAsOneBreak) {
    CWxUserInterface userInterface;
    wxString shown;
    ModalAnswerer press([&shown](wxDialog& dialog) {
        // A dialog of another kind leaves shown empty, and the comparison below then fails.
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(&dialog))
            shown = box->GetMessage();
        dialog.EndModal(wxID_OK);
    });
    userInterface.MessageBox("The check is complete.\r\n3 words checked.", "Plenwick", MB_OK);
    EXPECT_EQ(shown, "The check is complete.\n3 words checked.");
}

TEST(WxUserInterfaceTest, AQuestionFromAnotherThreadIsAskedOnTheInterfaceThread) {
    CWxUserInterface userInterface;
    // 0 means not yet answered, as no message box answer has that value. The worker writes it
    // while this thread polls it, hence the atomic.
    std::atomic<int> answer{0};
    ModalAnswerer press([](wxDialog& dialog) { dialog.EndModal(wxID_NO); });
    std::thread worker([&] {
        answer = userInterface.MessageBox("Replace the file?", "Plenwick", MB_YESNOCANCEL);
    });
    // This thread has to keep running events so that the box can open here. Joining first would
    // deadlock: the worker waits for the answer and this thread for the worker.
    EXPECT_TRUE(RunUntil([&] { return answer.load() != 0; }, 5000));
    worker.join();
    EXPECT_EQ(answer.load(), IDNO);
    EXPECT_EQ(press.Answered(), 1);
}

TEST(WxUserInterfaceTest, UnderWaylandAHeldKeyReadsAsNotHeld) {
    // GDK_BACKEND decides when it is set: "x11" is readable even with a Wayland display,
    // "wayland,x11" is not even without one. When it is unset, WAYLAND_DISPLAY decides.
    struct Case {
        const char* backend;
        const char* wayland;
        bool readable;
    } cases[] = {
        {"x11", nullptr, true},          {"x11", "wayland-0", true},
        {"wayland", "wayland-0", false}, {"wayland,x11", nullptr, false},
        {nullptr, "wayland-0", false},   {nullptr, nullptr, true},
    };
    for (const Case& c : cases) {
        ScopedEnvironment backend("GDK_BACKEND", c.backend);
        ScopedEnvironment wayland("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(CanReadKeyState(), c.readable)
            << (c.backend ? c.backend : "-") << " " << (c.wayland ? c.wayland : "-");
    }
    ScopedEnvironment backend("GDK_BACKEND", "wayland");
    CWxUserInterface userInterface;
    EXPECT_FALSE(userInterface.IsKeyDown(VK_CONTROL));
}

} // namespace
} // namespace gui
