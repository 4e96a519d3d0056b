/*
 * Picks rectangles out of the dump's text by pattern, without parsing it: an object counts only if
 * its fields stand unspaced in this exact order.
 */
#include "gui/JourneyFixture.h"

#include <regex>

namespace gui {

std::vector<DumpedRectangle> DumpedRectangles(const std::string& dump) {
    static const std::regex geometry(
        "\\{\"name\":\"[^\"]*\",\"kind\":" + std::to_string(kRectangleKind) +
        ",\"left\":(-?\\d+),\"top\":(-?\\d+),\"right\":(-?\\d+),\"bottom\":(-?\\d+),"
        "\"strokeWidth\":(-?\\d+)");
    std::vector<DumpedRectangle> found;
    for (auto it = std::sregex_iterator(dump.begin(), dump.end(), geometry);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& match = *it;
        // Group 0 is the whole match; groups 1 to 5 fill DumpedRectangle in its member order.
        found.push_back({std::stoi(match[1]), std::stoi(match[2]), std::stoi(match[3]),
                         std::stoi(match[4]), std::stoi(match[5])});
    }
    return found;
}

} // namespace gui
