/*
 * Parses the layer table and walks a source tree, turning includes that the table does not permit
 * into findings. ParseLayerTable fills the rows and collects mistakes; CheckTree gathers the C++
 * files, sorts them and hands each to CheckFile. There the file's layer is looked up, its includes
 * are resolved to paths in the tree, and those are held against the row's uses and then the forbid
 * rules. Paths are strings relative to the root with forward slashes, which the prefix comparison
 * in Covers relies on. Rejected rows are left out of the table, so check the parse errors before
 * using it.
 */
#include "layering/Layering.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

namespace layering {

namespace fs = std::filesystem;

namespace {

const char kEveryFolder[] = "*";
const char kWx[] = "wx";

std::vector<std::string> Words(const std::string& text) {
    std::istringstream stream(text);
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

// True when `path` is `folder` or lies under it, compared by whole names.
bool Covers(const std::string& folder, const std::string& path) {
    // The slash test keeps sibling names apart: `low` covers low/Low.h but not lower/Lower.h,
    // where the character after the prefix is `e`.
    return path == folder ||
           (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
            path[folder.size()] == '/');
}

// A name in the table must be a row, a folder above rows or a file inside a
// row; anything else is a typing mistake that would silently allow nothing.
bool NamesSomething(const LayerTable& table, const std::string& name) {
    if (name == kEveryFolder || name == kWx)
        return true;
    // Both directions count: `top` is accepted if only top/gui has a row, and side/Late.h is
    // accepted because the row `side` covers it.
    return std::any_of(table.layers.begin(), table.layers.end(), [&](const Layer& layer) {
        return Covers(name, layer.folder) || Covers(layer.folder, name);
    });
}

// The deepest covering row wins whatever the order of the rows: top/gui/A.cpp belongs to
// `top/gui`, not `top`. The pointer refers into table.layers, so it must not be kept across a
// change to that vector.
const Layer* LayerOf(const LayerTable& table, const std::string& path) {
    const Layer* best = nullptr;
    for (const Layer& layer : table.layers)
        if (Covers(layer.folder, path) && (!best || layer.folder.size() > best->folder.size()))
            best = &layer;
    return best;
}

bool IsHeader(const fs::path& path) {
    const std::string extension = path.extension().string();
    return extension == ".h" || extension == ".hpp" || extension == ".hh" || extension == ".inl";
}

bool IsSource(const fs::path& path) {
    const std::string extension = path.extension().string();
    return extension == ".cpp" || extension == ".cc" || extension == ".cxx" || extension == ".c";
}

struct Include {
    int line = 0;
    bool angled = false;
    std::string spelling;
};

// `#include "x"` and `#include <x>` lines; a commented-out line is not one.
std::vector<Include> ReadIncludes(const fs::path& file) {
    // Binary mode may leave a carriage return at the end of a line; it does no harm, since the
    // spelling stops at the closing quote or bracket.
    std::ifstream stream(file, std::ios::binary);
    std::vector<Include> includes;
    int number = 0;
    for (std::string line; std::getline(stream, line);) {
        ++number;
        size_t at = line.find_first_not_of(" \t");
        if (at == std::string::npos || line[at] != '#')
            continue;
        at = line.find_first_not_of(" \t", at + 1);
        if (at == std::string::npos || line.compare(at, 7, "include") != 0)
            continue;
        at = line.find_first_not_of(" \t", at + 7);
        if (at == std::string::npos || (line[at] != '"' && line[at] != '<'))
            continue;
        // The closing mark must match the opening one, and the spelling is stored without either.
        const char close = line[at] == '"' ? '"' : '>';
        const size_t end = line.find(close, at + 1);
        if (end == std::string::npos)
            continue;
        includes.push_back({number, line[at] == '<', line.substr(at + 1, end - at - 1)});
    }
    return includes;
}

// The tree path that an include names, looked up as the compiler would: beside
// the including file, from the root, from tests/ (the test programs' include
// folder). A quoted include that names no file is taken from the root, so that
// an include of a missing or generated header is still judged by its folder.
std::optional<std::string> Resolve(const fs::path& root, const std::string& includer,
                                   const Include& include) {
    const fs::path spelled(include.spelling);
    const fs::path candidates[] = {
        (fs::path(includer).parent_path() / spelled).lexically_normal(),
        spelled.lexically_normal(),
        (fs::path("tests") / spelled).lexically_normal(),
    };
    for (const fs::path& candidate : candidates) {
        // A path that still begins with `..` after normalising climbs out of the tree, so it is
        // not looked up on disk.
        if (candidate.empty() || *candidate.begin() == "..")
            continue;
        std::error_code error;
        if (fs::is_regular_file(root / candidate, error))
            return candidate.generic_string();
    }
    // The disk lookup comes first, so an angled include of a file in the tree, such as
    // <mid/Mid.h>, is judged like a quoted one.
    if (include.angled)
        return std::nullopt; // a system or library header
    return candidates[1].generic_string();
}

bool IsWxHeader(const Include& include) {
    return include.spelling.rfind("wx/", 0) == 0;
}

// `*` stands for every folder but does not grant wx, which a row has to name itself. With `wx`
// set, `target` is not looked at.
bool Allows(const std::vector<std::string>& uses, const std::string& target, bool wx) {
    return std::any_of(uses.begin(), uses.end(), [&](const std::string& use) {
        if (wx)
            return use == kWx;
        return use == kEveryFolder || Covers(use, target);
    });
}

std::string UsesText(const std::vector<std::string>& uses) {
    std::string text;
    for (const std::string& use : uses)
        text += (text.empty() ? "" : " ") + use;
    return text.empty() ? "nothing outside itself" : text;
}

void CheckFile(const fs::path& root, const std::string& file, const LayerTable& table,
               std::vector<Finding>& findings) {
    const Layer* layer = LayerOf(table, file);
    if (!layer) {
        findings.push_back({file, 0, "lies in no layer of the table", false});
        return;
    }
    const bool source = IsSource(file);
    // A copy, because a source file's extra uses are appended while the row in the table stays
    // unchanged.
    std::vector<std::string> uses = layer->uses;
    if (source)
        uses.insert(uses.end(), layer->sourceUses.begin(), layer->sourceUses.end());

    for (const Include& include : ReadIncludes(root / file)) {
        const std::string shown =
            include.angled ? "<" + include.spelling + ">" : "\"" + include.spelling + "\"";
        // This has to come before Resolve, which returns nothing for an angled header outside the
        // tree and would let <wx/window.h> pass unjudged.
        if (IsWxHeader(include)) {
            if (!Allows(uses, "", true))
                findings.push_back({file, include.line,
                                    "includes " + shown + ": " + layer->folder +
                                        " may not use wx (only " + UsesText(uses) + ")",
                                    false});
            continue;
        }
        const std::optional<std::string> target = Resolve(root, file, include);
        if (!target)
            continue;
        const Layer* targetLayer = LayerOf(table, *target);
        if (!targetLayer) {
            findings.push_back({file, include.line,
                                "includes " + shown + ", which lies in no layer of the table",
                                false});
            continue;
        }
        // A layer may include its own files without listing itself. Comparing row pointers makes a
        // nested row a separate layer: top/A.h needs a use that covers top/gui/A.h, even though
        // `top` is its parent folder.
        if (targetLayer != layer && !Allows(uses, *target, false)) {
            findings.push_back({file, include.line,
                                "includes " + shown + ": " + layer->folder +
                                    (source ? "" : " headers") + " may not use " +
                                    targetLayer->folder + " (only " + UsesText(uses) + ")",
                                false});
            continue;
        }
        // Forbid rules narrow what the row already permits, so they are reached only by includes
        // that passed the check above. The first matching rule decides whether the finding is
        // pending, and the break keeps it to one finding per include.
        for (const Forbidden& rule : table.forbidden) {
            if (Covers(rule.folder, file) && Covers(rule.target, *target)) {
                findings.push_back(
                    {file, include.line,
                     "includes " + shown + ": " + rule.folder + " must not use " + rule.target,
                     rule.pending});
                break;
            }
        }
    }
}

bool SkipFolder(const fs::path& folder) {
    const std::string name = folder.filename().string();
    std::error_code error;
    return (!name.empty() && name[0] == '.') || name == "node_modules" ||
           fs::exists(folder / "CMakeCache.txt", error);
}

} // namespace

LayerTable ParseLayerTable(const std::string& text, std::vector<std::string>& errors) {
    LayerTable table;
    // Rows may name folders whose own rows come later, so names are kept with their line numbers
    // until the whole text is read.
    std::vector<std::pair<int, std::string>> names; // checked once every row is known
    std::istringstream stream(text);
    int number = 0;
    for (std::string line; std::getline(stream, line);) {
        ++number;
        // Without a `#`, find returns npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        const std::vector<std::string> words = Words(line);
        if (words.empty())
            continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        // Tested before the colon form, so `forbid` cannot serve as the folder name of a row.
        if (words[0] == "forbid") {
            if (words.size() < 3 || words.size() > 4 ||
                (words.size() == 4 && words[3] != "pending")) {
                errors.push_back(where + "expected `forbid FOLDER WHAT [pending]`");
                continue;
            }
            table.forbidden.push_back({words[1], words[2], words.size() == 4});
            names.push_back({number, words[1]});
            names.push_back({number, words[2]});
            continue;
        }
        const size_t colon = line.find(':');
        // Without a colon this takes the whole line; the npos test below then rejects it even if
        // it is a single word.
        const std::vector<std::string> folder = Words(line.substr(0, colon));
        if (colon == std::string::npos || folder.size() != 1) {
            errors.push_back(where + "expected `FOLDER : USES [| SOURCE USES]`");
            continue;
        }
        const std::string rest = line.substr(colon + 1);
        const size_t bar = rest.find('|');
        Layer layer{folder[0], Words(rest.substr(0, bar)), {}};
        if (bar != std::string::npos)
            layer.sourceUses = Words(rest.substr(bar + 1));
        // LayerOf may return a parent row, so the folder names are compared as well: `top/gui`
        // after `top` is a new row, a second `top` is a mistake.
        if (LayerOf(table, layer.folder) && LayerOf(table, layer.folder)->folder == layer.folder) {
            errors.push_back(where + layer.folder + " has a row already");
            continue;
        }
        for (const std::string& use : layer.uses)
            names.push_back({number, use});
        for (const std::string& use : layer.sourceUses)
            names.push_back({number, use});
        table.layers.push_back(std::move(layer));
    }
    for (const auto& [line, name] : names)
        if (!NamesSomething(table, name))
            errors.push_back("line " + std::to_string(line) + ": " + name +
                             " is no folder of the table");
    if (table.layers.empty())
        errors.push_back("the table has no layers");
    return table;
}

std::vector<Finding> CheckTree(const fs::path& root, const LayerTable& table) {
    std::vector<std::string> files;
    std::error_code error;
    // The iterator yields what lies below the root but not the root itself, so SkipFolder is not
    // applied to the root.
    for (auto it = fs::recursive_directory_iterator(root, error);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (error)
            break;
        if (it->is_directory(error)) {
            // Has to happen before the iterator advances, since the next increment is what would
            // enter the folder.
            if (SkipFolder(it->path()))
                it.disable_recursion_pending();
            continue;
        }
        if (IsHeader(it->path()) || IsSource(it->path()))
            files.push_back(it->path().lexically_relative(root).generic_string());
    }
    // Directory order is unspecified; sorting gives the same report on each run over the same
    // tree.
    std::sort(files.begin(), files.end());

    std::vector<Finding> findings;
    for (const std::string& file : files)
        CheckFile(root, file, table, findings);
    return findings;
}

std::string Describe(const Finding& finding) {
    std::string text = finding.pending ? "pending: " : "";
    text += finding.file;
    if (finding.line > 0)
        text += ":" + std::to_string(finding.line);
    return text + ": " + finding.message;
}

} // namespace layering
