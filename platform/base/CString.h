// An 8-bit string with the members of the class library's string class that the
// model, the writers and the dialogs call. Text is held as the project file
// holds it (Windows-1252 unless a caller says otherwise); conversion to UTF-8
// happens at the edges.
#pragma once

#include "platform/base/WinTypes.h"

#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

class CString;

namespace qel::detail {

// Variadic formatting cannot take class objects, so Format converts a CString
// argument into its character pointer before the arguments reach vsnprintf.
inline const char* FormatArg(const CString& text);
inline const char* FormatArg(const std::string& text) {
    return text.c_str();
}
template <typename T> T FormatArg(T value) requires std::is_scalar_v<T> {
    return value;
}

// printf into `out` with the "long means 32 bits" rule of the model: an `l`
// before d, i, u, x, X, o or c is dropped, so "%ld" takes the int32 that the
// model's LONG fields hold. "%lld" and "%I64d" keep their 64-bit meaning.
void FormatInto(std::string& out, const char* format, va_list args);
void AppendFormatRaw(std::string& out, const char* format, ...);
// The same in the "C" numeric conventions, whatever the thread's locale.
void AppendFormatC(std::string& out, const char* format, ...);

} // namespace qel::detail

class CString {
public:
    CString() = default;
    CString(const char* text) : m_text(text ? text : "") {}
    CString(const char* text, int length)
        : m_text(text ? text : "", text && length > 0 ? size_t(length) : 0) {}
    CString(char ch, int repeat = 1) : m_text(repeat > 0 ? size_t(repeat) : 0, ch) {}
    CString(const unsigned char* text) : CString(reinterpret_cast<const char*>(text)) {}
    explicit CString(std::string text) : m_text(std::move(text)) {}
    explicit CString(std::string_view text) : m_text(text) {}
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(const char* text) {
        m_text = text ? text : "";
        return *this;
    }
    CString& operator=(char ch) {
        m_text.assign(1, ch);
        return *this;
    }

    // Access
    int GetLength() const { return int(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    char GetAt(int index) const;
    void SetAt(int index, char ch);
    char operator[](int index) const { return GetAt(index); }
    operator const char*() const { return m_text.c_str(); }
    const char* GetString() const { return m_text.c_str(); }
    const std::string& str() const { return m_text; }
    std::string_view view() const { return m_text; }

    // Concatenation
    CString& operator+=(const CString& text) {
        m_text += text.m_text;
        return *this;
    }
    CString& operator+=(const char* text) {
        if (text)
            m_text += text;
        return *this;
    }
    CString& operator+=(char ch) {
        m_text += ch;
        return *this;
    }
    void Append(const char* text, int length) {
        if (text && length > 0)
            m_text.append(text, size_t(length));
    }
    void AppendChar(char ch) { m_text += ch; }

    // Comparison: byte-wise, as the class library compares 8-bit strings
    // with strcmp; CompareNoCase folds ASCII letters only.
    int Compare(const char* text) const;
    int CompareNoCase(const char* text) const;
    int Collate(const char* text) const { return Compare(text); }
    int CollateNoCase(const char* text) const { return CompareNoCase(text); }

    // Extraction; counts and positions are clamped as the class library clamps them.
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString SpanIncluding(const char* charSet) const;
    CString SpanExcluding(const char* charSet) const;
    CString Tokenize(const char* tokens, int& start) const;

    // Changes in place
    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();
    int Replace(char oldChar, char newChar);
    int Replace(const char* oldText, const char* newText);
    int Remove(char ch);
    int Insert(int index, char ch);
    int Insert(int index, const char* text);
    int Delete(int index, int count = 1);
    CString& Trim();
    CString& Trim(char target);
    CString& Trim(const char* targets);
    CString& TrimLeft();
    CString& TrimLeft(char target);
    CString& TrimLeft(const char* targets);
    CString& TrimRight();
    CString& TrimRight(char target);
    CString& TrimRight(const char* targets);

    // Searching; -1 when not found.
    int Find(char ch, int start = 0) const;
    int Find(const char* text, int start = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* charSet) const;

    // Formatting with printf semantics (see FormatInto for the `l` rule).
    template <typename... Args> void Format(const char* format, const Args&... args) {
        m_text.clear();
        qel::detail::AppendFormatRaw(m_text, format, qel::detail::FormatArg(args)...);
    }
    template <typename... Args> void AppendFormat(const char* format, const Args&... args) {
        qel::detail::AppendFormatRaw(m_text, format, qel::detail::FormatArg(args)...);
    }
    void FormatV(const char* format, va_list args);
    void AppendFormatV(const char* format, va_list args);

    // String-table text by resource id (see StringTable.h); FALSE when unknown.
    BOOL LoadString(UINT id);

    // Direct buffer access. GetBuffer gives room for at least minLength
    // characters and a terminator; ReleaseBuffer(-1) takes the length up to the
    // first NUL.
    char* GetBuffer(int minLength = 0);
    char* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);
    void FreeExtra() { m_text.shrink_to_fit(); }
    void Preallocate(int length) {
        if (length > 0)
            m_text.reserve(size_t(length));
    }

    friend CString operator+(const CString& a, const CString& b) {
        return CString(a.m_text + b.m_text);
    }
    friend CString operator+(const CString& a, const char* b) {
        CString result(a);
        result += b;
        return result;
    }
    friend CString operator+(const char* a, const CString& b) {
        CString result(a);
        result += b;
        return result;
    }
    friend CString operator+(const CString& a, char b) { return CString(a.m_text + b); }
    friend CString operator+(char a, const CString& b) { return CString(a + b.m_text); }

    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
    friend bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
    friend bool operator!=(const CString& a, const CString& b) { return a.m_text != b.m_text; }
    friend bool operator!=(const CString& a, const char* b) { return a.Compare(b) != 0; }
    friend bool operator!=(const char* a, const CString& b) { return b.Compare(a) != 0; }
    friend bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
    friend bool operator<(const CString& a, const char* b) { return a.Compare(b) < 0; }
    friend bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
    friend bool operator>(const CString& a, const char* b) { return a.Compare(b) > 0; }
    friend bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
    friend bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }

private:
    std::string m_text;
};

inline const char* qel::detail::FormatArg(const CString& text) {
    return text.GetString();
}

template <> struct std::hash<CString> {
    size_t operator()(const CString& text) const noexcept {
        return std::hash<std::string>()(text.str());
    }
};

// Case-insensitive comparison of two 8-bit strings, folding ASCII letters only
// (the behaviour of _stricmp in the "C" locale).
int CompareNoCaseAscii(const char* a, const char* b);
