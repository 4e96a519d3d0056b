// What a published folder's pages point at: the relative addresses of their
// src, href and xlink:href attributes and of their style sheets' url()
// values, and which of them name no file inside the folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

// Addresses with a scheme and fragments alone are not files.
inline std::vector<std::string> RelativeReferences(const std::string& page) {
    static const std::regex attribute(R"((?:src|href|xlink:href)\s*=\s*["']([^"']*)["'])",
                                      std::regex::icase);
    static const std::regex url(R"(url\(\s*['"]?([^'")]+))");
    static const std::regex scheme("^[A-Za-z][A-Za-z0-9+.-]*:");
    std::vector<std::string> references;
    for (const std::regex* pattern : {&attribute, &url}) {
        for (auto it = std::sregex_iterator(page.begin(), page.end(), *pattern);
             it != std::sregex_iterator(); ++it) {
            std::string reference = (*it)[1].str();
            reference = reference.substr(0, reference.find_first_of("?#"));
            if (reference.empty() || std::regex_search(reference, scheme))
                continue;
            references.push_back(reference);
        }
    }
    return references;
}

// "page: reference" for every reference of the folder's pages and style
// sheets that is absolute, leaves the folder or names no file.
inline std::vector<std::string> UnresolvedReferences(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> unresolved;
    const fs::path root = fs::canonical(folder);
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".html" && extension != ".htm" && extension != ".svg" &&
            extension != ".css")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        for (const std::string& reference : RelativeReferences(text.str())) {
            const fs::path target = fs::weakly_canonical(entry.path().parent_path() / reference);
            const std::string relative = fs::relative(target, root).string();
            if (reference[0] == '/' || relative.empty() || relative.rfind("..", 0) == 0 ||
                !fs::is_regular_file(target))
                unresolved.push_back(entry.path().filename().string() + ": " + reference);
        }
    }
    return unresolved;
}
