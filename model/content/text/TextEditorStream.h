// What a text object needs of an editor's control to stream its content in
// and out: the control's text in one of the two stream forms. The text
// editor's window gives its rich-edit engine through it; the model knows
// nothing else of the editor.
#pragma once

#include <string>
#include <string_view>

class CTextEditorStream {
public:
    virtual ~CTextEditorStream() = default;
    // Replaces the control's content (kStreamRTF or kStreamPlainText).
    virtual void StreamInText(int format, std::string_view data) = 0;
    // The control's content in that form.
    virtual std::string StreamOutText(int format) = 0;
};
