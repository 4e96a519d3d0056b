// The numeric edit field typed into through the X server: what each option
// lets through, a keystroke that would spoil the number swallowed, and text
// set by the program left as it is.
#include "ui/frame/NumEdit.h"
#include "gui/GuiHarness.h"
#include "ui/WxText.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

namespace gui {
namespace {

TEST(NumEditTest, OnlyTypedCharactersThatKeepANumberArriveInTheField) {
    struct Row {
        bool sign, point, exponent;
        const char* start; // set by the program
        long caret;        // -1: at the end
        const char* typed; // "\b" is Backspace
        const char* field;
        bool number;
    } rows[] = {
        {true, true, true, "", -1, "-1.5e+3", "-1.5e+3", true},
        {true, true, true, "", -1, "1e+", "1e+", false},
        {true, true, true, "1.2", -1, ".5", "1.25", true},
        {true, true, true, "", -1, "-.", "-.", true},
        {true, true, true, "", -1, "1 2", "12", true},
        {false, true, true, "", -1, "-3", "3", true},
        {true, false, false, "", -1, "2.5e1", "251", true},
        {true, true, true, "  7", -1, "\b\b", " ", false},
        {true, true, true, "12", 1, "x+", "12", true},
    };
    auto* frame = new wxFrame(nullptr, wxID_ANY, "numbers", wxPoint(40, 40), wxSize(300, 120));
    frame->Show();
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.start) + " + " + row.typed);
        auto* edit = new CNumEdit(frame, wxID_ANY, row.sign, row.point, row.exponent);
        edit->SetSize(10, 10, 200, 30);
        edit->SetValue(row.start);
        RunFor(100);
        edit->SetFocus();
        edit->SetInsertionPoint(row.caret < 0 ? edit->GetLastPosition() : row.caret);
        RunFor(100);
        wxUIActionSimulator simulator;
        for (const char* c = row.typed; *c; ++c) {
            // "+" is the shifted "=" of the server's keyboard.
            if (*c == '+')
                simulator.Char('=', wxMOD_SHIFT);
            else
                simulator.Char(*c == '\b' ? WXK_BACK : int(*c));
            RunFor(30);
        }
        RunFor(100);
        EXPECT_EQ(FromWx(edit->GetValue()), row.field);
        EXPECT_EQ(edit->CheckNumber(FromWx(edit->GetValue()).GetString()) == kNumberComplete,
                  row.number);
        edit->Destroy();
    }
    frame->Destroy();
    RunFor(60);
}

} // namespace
} // namespace gui
