// Checks a source tree's includes against the layer table:
//   qel_layering_check SOURCE_DIR TABLE
// Prints every finding; fails on a mistake in the table or on any finding
// that is not marked pending.
#include "layering/Layering.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE_DIR TABLE\n", argv[0]);
        return 2;
    }
    std::ifstream stream(argv[2], std::ios::binary);
    if (!stream) {
        std::fprintf(stderr, "cannot read the layer table %s\n", argv[2]);
        return 2;
    }
    const std::string text((std::istreambuf_iterator<char>(stream)),
                           std::istreambuf_iterator<char>());
    std::vector<std::string> errors;
    const layering::LayerTable table = layering::ParseLayerTable(text, errors);
    for (const std::string& error : errors)
        std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
    if (!errors.empty())
        return 1;

    int enforced = 0;
    int pending = 0;
    for (const layering::Finding& finding : layering::CheckTree(argv[1], table)) {
        std::printf("%s\n", layering::Describe(finding).c_str());
        ++(finding.pending ? pending : enforced);
    }
    std::printf("%d includes against the layer table, %d more pending\n", enforced, pending);
    return enforced == 0 ? 0 : 1;
}
