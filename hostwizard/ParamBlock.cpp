/*
 * Keeps named sections of key and value pairs and turns them into the "^cnv_" text and back.
 * SetValue and Parse append to the sections; lookups scan them in order, ignoring case, so the
 * first match wins. Changes raise a flag, and GetText and GetTextLength rebuild the text when it
 * is set. A pointer from GetText therefore holds until the text is next rebuilt or the block is
 * destroyed.
 */
#include "hostwizard/ParamBlock.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

bool IsEscaped(char ch) {
    return ch == '&' || ch == '=' || ch == '%';
}

bool SameName(const std::string& a, const char* b) {
    return ::strcasecmp(a.c_str(), b) == 0;
}

void AppendEscaped(std::string& out, const std::string& text) {
    for (char ch : text) {
        if (IsEscaped(ch))
            out += '%';
        out += ch;
    }
}

// A '%' is dropped and the character after it is taken as it is, so "a%=b" gives "a=b" and "%%"
// gives "%". A lone '%' at the end disappears.
std::string Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            if (++i == text.size())
                break;
        }
        out += text[i];
    }
    return out;
}

// The first `delimiter` at or after `from` whose preceding character is not
// '%'; npos when there is none.
size_t FindDelimiter(const std::string& text, char delimiter, size_t from) {
    for (size_t i = from; i < text.size(); ++i) {
        if (text[i] == delimiter && (i == 0 || text[i - 1] != '%'))
            return i;
    }
    return std::string::npos;
}

} // namespace

// Pairs are appended, never replaced: after setting the same key twice, GetValue still returns the
// first value and GetValueAt with occurrence 1 the second.
BOOL CParamBlock::SetValue(const char* section, const char* key, const char* value) {
    if (!section || !key || !value)
        return FALSE;
    int index = FindSection(section);
    if (index < 0)
        index = AddSection(section);
    if (index < 0)
        return TRUE;
    auto& pairs = m_sections[size_t(index)]->Pairs();
    if (pairs.size() >= CParamSection::maximumPairs)
        return TRUE;
    pairs.push_back(std::make_unique<CParamPair>(key, value));
    m_changed = true;
    return TRUE;
}

BOOL CParamBlock::SetInt(const char* section, const char* key, int number) {
    return SetValue(section, key, std::to_string(number).c_str());
}

const CParamSection* CParamBlock::FindSectionByName(const char* name) const {
    const int index = FindSection(name);
    return index < 0 ? nullptr : m_sections[size_t(index)].get();
}

const char* CParamBlock::GetValueAt(const char* section, const char* key, int occurrence) const {
    const CParamSection* found = section && key ? FindSectionByName(section) : nullptr;
    if (!found || found->Pairs().empty() || occurrence < 0 ||
        size_t(occurrence) >= found->Pairs().size())
        return nullptr;
    int seen = 0;
    for (const auto& pair : found->Pairs()) {
        // The counter moves on a matching key alone, because && stops before it otherwise. For the
        // keys a, b, a, occurrence 1 of "a" is the third pair.
        if (SameName(pair->Key(), key) && seen++ == occurrence)
            return pair->Value().c_str();
    }
    return nullptr;
}

int CParamBlock::GetIntAt(const char* section, const char* key, int occurrence) const {
    const char* value = GetValueAt(section, key, occurrence);
    return value ? std::atoi(value) : -1;
}

// A stored -1 cannot be told from a missing value and also gives the default; text that is no
// number gives 0 through atoi.
int CParamBlock::GetIntDefault(const char* section, const char* key, int defaultValue) const {
    const int value = GetInt(section, key);
    return value == -1 ? defaultValue : value;
}

int CParamBlock::GetPairCount(const char* section) const {
    const CParamSection* found = section ? FindSectionByName(section) : nullptr;
    return found ? int(found->Pairs().size()) : -1;
}

void CParamBlock::Parse(const char* text) {
    if (!text)
        return;
    Clear();
    const std::string copy(text);
    size_t position = copy.find_first_not_of("&=");
    CParamSection* current = nullptr;
    for (size_t entries = 0;
         position != std::string::npos && position < copy.size() && entries < maximumEntries;
         ++entries) {
        // Both delimiters must be there, so a last entry without its closing '&' is dropped. In
        // "^cnv_A=1&x=2&" the first pass opens section A and the second adds x with the value 2.
        const size_t equals = FindDelimiter(copy, '=', position);
        if (equals == std::string::npos)
            break;
        const size_t ampersand = FindDelimiter(copy, '&', equals + 1);
        if (ampersand == std::string::npos)
            break;
        const std::string_view key(copy.data() + position, equals - position);
        const std::string_view value(copy.data() + equals + 1, ampersand - equals - 1);
        position = ampersand + 1;

        // The marker may stand anywhere in the key; what precedes it is discarded. The count after
        // the '=' is not used.
        const size_t marker = key.find(markerPrefix);
        if (marker != std::string_view::npos) {
            std::string name = Unescape(key.substr(marker + std::strlen(markerPrefix)));
            if (name.empty())
                name = errorSection;
            // AddSection refuses a name that is already there, so the pairs under a repeated
            // marker are dropped rather than joined to the first section.
            const int index = AddSection(name.c_str());
            current = index < 0 ? nullptr : m_sections[size_t(index)].get();
            continue;
        }
        if (!current || current->Pairs().size() >= CParamSection::maximumPairs)
            continue;
        current->Pairs().push_back(std::make_unique<CParamPair>(Unescape(key), Unescape(value)));
        m_changed = true;
    }
}

const char* CParamBlock::GetText() {
    if (m_changed)
        Format();
    return m_text ? m_text->c_str() : nullptr;
}

unsigned CParamBlock::GetTextLength() {
    if (m_changed)
        Format();
    return m_text ? unsigned(m_text->size() + 1) : 0u;
}

unsigned CParamBlock::Format() {
    m_changed = false;
    if (m_sections.empty()) {
        m_text.reset();
        return 0;
    }
    std::string text;
    for (const auto& section : m_sections) {
        // The prefix holds none of the escaped characters and comes out unchanged. A section User
        // with a=1 gives "^cnv_User=1&a=1&".
        AppendEscaped(text, markerPrefix + section->Name());
        text += '=';
        text += std::to_string(section->Pairs().size());
        text += '&';
        for (const auto& pair : section->Pairs()) {
            AppendEscaped(text, pair->Key());
            text += '=';
            AppendEscaped(text, pair->Value());
            text += '&';
        }
    }
    m_text = std::move(text);
    return unsigned(m_text->size() + 1);
}

// The old text stays until the next GetText, which sees the flag and discards it.
void CParamBlock::Clear() {
    m_sections.clear();
    m_changed = true;
}

// Gives the new section's index, or -1, also for a name that exists in another case; SetValue
// looks for the section first for that reason.
int CParamBlock::AddSection(const char* name) {
    if (!name || m_sections.size() >= maximumSections ||
        std::strlen(name) > CParamSection::maximumNameLength || FindSection(name) >= 0)
        return -1;
    m_sections.push_back(std::make_unique<CParamSection>(name));
    m_changed = true;
    return int(m_sections.size() - 1);
}

int CParamBlock::FindSection(const char* name) const {
    if (!name)
        return -1;
    for (size_t i = 0; i < m_sections.size(); ++i) {
        if (SameName(m_sections[i]->Name(), name))
            return int(i);
    }
    return -1;
}

std::optional<std::string> EscapeParamText(const char* text) {
    if (!text)
        return std::nullopt;
    std::string out;
    AppendEscaped(out, text);
    return out;
}

std::optional<std::string> UnescapeParamText(const char* text) {
    if (!text)
        return std::nullopt;
    return Unescape(text);
}
