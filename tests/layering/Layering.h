// The layering check: which folder's C++ files may include which, read from
// one table (tests/layering/layers.txt describes its form), and the includes
// of a source tree held against it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace layering {

struct Layer {
    std::string folder;
    // What every file of the layer may include, then what its .cpp files may
    // include on top: folders or files, `*` or `wx`.
    std::vector<std::string> uses;
    std::vector<std::string> sourceUses;
};

struct Forbidden {
    std::string folder;
    std::string target;
    bool pending = false;
};

struct LayerTable {
    std::vector<Layer> layers;
    std::vector<Forbidden> forbidden;
};

// Reads the table; each mistake in it (a line of no known form, a name that
// is no folder of the table) is added to `errors` with its line number.
LayerTable ParseLayerTable(const std::string& text, std::vector<std::string>& errors);

struct Finding {
    std::string file; // relative to the tree's root
    int line = 0;     // 0 when the finding is about the file itself
    std::string message;
    bool pending = false;
};

// Every include of the C++ files under `root` that the table does not allow,
// and every C++ file that lies in no layer. Hidden folders, node_modules and
// build trees (folders holding a CMakeCache.txt) are skipped.
std::vector<Finding> CheckTree(const std::filesystem::path& root, const LayerTable& table);

std::string Describe(const Finding& finding);

} // namespace layering
