// What `qeltool dump` (and the dump of the model it prints) says of a
// project's pages.
#pragma once

#include <regex>
#include <string>
#include <vector>

// The pages a dump lists in their order, the scratch page left out.
inline std::vector<std::string> DumpedPageNames(const std::string& dump) {
    static const std::regex page("\\{\"name\":\"([^\"]*)\",\"title\":");
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(dump.begin(), dump.end(), page);
         it != std::sregex_iterator(); ++it) {
        if ((*it)[1] != "<temp>")
            names.push_back((*it)[1]);
    }
    return names;
}
