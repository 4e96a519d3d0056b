// The sectioned parameter text that every request and reply to the hosting
// servers carries, and the small command files the wizard writes for itself:
// "^cnv_<section>=<count>&" followed by "key=value&" for each pair, with "&",
// "=" and "%" escaped by a "%" in front of them.
#pragma once

#include "platform/base/WinTypes.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CParamPair {
public:
    CParamPair(std::string key, std::string value)
        : m_key(std::move(key)), m_value(std::move(value)) {}
    virtual ~CParamPair() = default;
    const std::string& Key() const { return m_key; }
    const std::string& Value() const { return m_value; }

private:
    std::string m_key;
    std::string m_value;
};

class CParamSection {
public:
    // The name field holds this many characters; longer names are refused.
    static constexpr size_t maximumNameLength = 99;
    static constexpr size_t maximumPairs = 99;

    explicit CParamSection(std::string name) : m_name(std::move(name)) {}
    virtual ~CParamSection() = default;
    const std::string& Name() const { return m_name; }
    std::vector<std::unique_ptr<CParamPair>>& Pairs() { return m_pairs; }
    const std::vector<std::unique_ptr<CParamPair>>& Pairs() const { return m_pairs; }

private:
    std::string m_name;
    std::vector<std::unique_ptr<CParamPair>> m_pairs;
};

class CParamBlock {
public:
    static constexpr size_t maximumSections = 99;
    // A text is read no further than this many entries.
    static constexpr size_t maximumEntries = 10000;
    // The marker key's prefix, and the section an unnamed marker opens.
    static constexpr const char* markerPrefix = "^cnv_";
    static constexpr const char* errorSection = "ErrorCondition";

    CParamBlock() = default;
    virtual ~CParamBlock() = default;
    CParamBlock(const CParamBlock&) = delete;
    CParamBlock& operator=(const CParamBlock&) = delete;

    // Appends the pair, adding the section when it is missing. FALSE only for
    // a null argument; a pair that does not fit (a full section, a full table
    // of sections, a name too long) is dropped and still reports TRUE.
    BOOL SetValue(const char* section, const char* key, const char* value);
    BOOL SetInt(const char* section, const char* key, int number);
    // The value of the `occurrence`-th pair with that key (from 0), or null.
    // The text belongs to the block until it is cleared.
    const char* GetValueAt(const char* section, const char* key, int occurrence) const;
    const char* GetValue(const char* section, const char* key) const {
        return GetValueAt(section, key, 0);
    }
    // atoi of the value, or -1 when there is none.
    int GetIntAt(const char* section, const char* key, int occurrence) const;
    int GetInt(const char* section, const char* key) const { return GetIntAt(section, key, 0); }
    // GetInt, or the default when that gives -1.
    int GetIntDefault(const char* section, const char* key, int defaultValue) const;
    // -1 when the section is absent.
    int GetPairCount(const char* section) const;
    // Replaces the content with what the text holds; null does nothing.
    // Pairs with no section to go into (before the first marker, or after a
    // marker whose section could not be added) are dropped.
    void Parse(const char* text);
    // The encoded text, rebuilt when the block changed; null when empty.
    const char* GetText();
    // Its length with the terminating zero; 0 without text.
    unsigned GetTextLength();
    unsigned Format();
    void Clear();
    int AddSection(const char* name);
    int FindSection(const char* name) const;

private:
    const CParamSection* FindSectionByName(const char* name) const;

    std::vector<std::unique_ptr<CParamSection>> m_sections;
    std::optional<std::string> m_text;
    bool m_changed = false;
};

// The grammar's escaping and its reverse; nullopt for a null text.
std::optional<std::string> EscapeParamText(const char* text);
std::optional<std::string> UnescapeParamText(const char* text);
