#include "ui/WxText.h"

#include "platform/base/CodePage.h"

wxString ToWx(const char* text) {
    if (!text)
        return wxString();
    return wxString::FromUTF8(AnsiToUtf8(text));
}

CString FromWx(const wxString& text) {
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return CString(Utf8ToAnsi(std::string_view(utf8.data(), utf8.length())).c_str());
}
