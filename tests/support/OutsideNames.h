// Project file names as a file manager or a shell hands them to the
// programs (UTF-8): those the program's 8-bit names hold exactly, and those
// they cannot, which every road refuses with why.
#pragma once

#include <string>
#include <vector>

struct OutsideName {
    const char* what;
    const char* name; // relative to a test's folder
    bool held;
};

inline const std::vector<OutsideName>& OutsideNames() {
    static const std::vector<OutsideName> names = {
        {"ASCII", "site.qel", true},
        {"Cafe with an accent", "Caf\xc3\xa9.qel", true},
        {"a folder with a diaeresis", "na\xc3\xafve-dir/x.qel", true},
        {"Greek", "\xce\xa9\xce\xbc\xce\xad\xce\xb3\xce\xb1.qel", false},
        {"Japanese", "\xe6\x97\xa5\xe6\x9c\xac.qel", false},
        {"y with a diaeresis", "\xc3\xbf.qel", true},
        {"a tab", "tab\tin it.qel", true},
    };
    return names;
}

// What the refusal names: the name's first character the 8-bit names lack.
inline std::string RefusedPart(const OutsideName& name) {
    const std::string text(name.name);
    return text.substr(0, text[0] == '\xce' ? 2 : 3);
}
