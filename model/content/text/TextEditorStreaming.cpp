// A text's content streamed into and out of an editor's control.
#include "model/content/text/Text.h"
#include "model/content/text/TextEditorStream.h"

// A remembered stream format wins over the kind, since it says how the content is held now; a
// value that is neither form falls back on the kind.
int CQELText::EditorStreamFormat() const {
    if (m_streamFormat == kStreamRTF || m_streamFormat == kStreamPlainText)
        return m_streamFormat;
    return m_textKind == kKindRichText ? kStreamRTF : kStreamPlainText;
}

void CQELText::StreamToEditor(CTextEditorStream& editor) const {
    editor.StreamInText(EditorStreamFormat(),
                        std::string_view(m_text ? m_text : "", m_text ? size_t(m_length) : 0));
}

bool CQELText::StreamFromEditor(CTextEditorStream& editor) {
    const int format = m_textKind == kKindRichText ? kStreamRTF : kStreamPlainText;
    const std::string content = editor.StreamOutText(format);
    // Copied before AllocText touches the buffer, so that a failed allocation or append can put it
    // back.
    const std::string old(m_text ? m_text : "", m_text ? size_t(m_length) : 0);
    if (!AllocText(int(content.size())) ||
        (!content.empty() && AppendText(int(content.size()), content.data()) == 0)) {
        // The old content stays.
        SetText(old.c_str());
        return false;
    }
    // Set only on success, so EditorStreamFormat keeps matching the content held.
    m_streamFormat = format;
    return true;
}
