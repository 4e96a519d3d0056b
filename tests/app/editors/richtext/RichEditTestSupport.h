// What the engine's tests share: an engine with a recording window and
// owner, sized like a small editor, filled from RTF.
#pragma once

#include "app/editors/richtext/RichEditCore.h"
#include "app/editors/richtext/RichEditRange.h"
#include "support/RecordingRichEdit.h"

#include <gtest/gtest.h>

#include <string>

// GoogleTest builds a new fixture for each test, so text, undo steps and recorded beeps do not
// carry over from one test to the next.
class RichEditEngineTest : public ::testing::Test {
public:
    void SetUp() override {
        m_core.SetHost(&m_host);
        m_core.SetNotify(&m_notify);
        m_core.SetClientSize(400, 300);
    }

    // Takes the body alone and wraps it in the RTF header and closing brace. The ASSERT returns
    // from Load, not from the test that called it, so a failed load is reported and the test goes
    // on.
    void Load(const std::string& rtf) {
        ASSERT_EQ(m_core.StreamIn(SF_RTF, "{\\rtf1\\ansi " + rtf + "}"), RtfReadResult::Ok) << rtf;
    }
    std::string Text() const { return m_core.GetTextRange(0, -1); }
    RichKeyEvent Key(RichKey key, bool shift = false, bool control = false) const {
        RichKeyEvent event;
        event.key = key;
        event.shift = shift;
        event.control = control;
        return event;
    }
    RichKeyEvent Letter(char letter, bool control) const {
        RichKeyEvent event = Key(RichKey::Letter, false, control);
        event.letter = letter;
        return event;
    }
    void Press(RichKey key, bool shift = false, bool control = false) {
        m_core.KeyDown(Key(key, shift, control));
    }
    void Type(const std::string& text) { m_core.TypeText(text); }
    CHARRANGE Selection() const { return m_core.GetSel(); }

    // Declared before the core, which is handed pointers to both recorders, so they are destroyed
    // after it.
    RecordingRichEditHost m_host;
    RecordingRichEditNotify m_notify;
    CRichEditCore m_core;
};
