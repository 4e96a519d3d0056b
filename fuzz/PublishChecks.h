// What the publish fuzzer asks of a published folder: XHTML and SVG pages are
// well-formed XML; HTML pages parse into the elements and attributes the
// writers make and no others; every quoted string in a page's scripts ends
// where the writer ended it; and nothing lies beside the folder. The first
// fault stops the process with the file and what is wrong with it.
#pragma once

#include "fuzz/WriteGuard.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

enum class PageCheck { kHtml, kXhtml, kSvg };

// The names of what the page writers put into HTML pages, as the HTML parser
// gives them (lower case). The page's own markup from code objects and extra
// attributes is not in the fuzzed projects.
inline const std::set<std::string, std::less<>>& HtmlElementNames() {
    static const std::set<std::string, std::less<>> names = {
        "html",     "head",     "body",  "title",  "meta",   "base",   "link",   "style",
        "script",   "noscript", "div",   "span",   "p",      "br",     "a",      "img",
        "map",      "area",     "embed", "param",  "object", "applet", "iframe", "noembed",
        "bgsound",  "video",    "audio", "source", "form",   "input",  "select", "option",
        "textarea", "label",    "table", "tbody",  "tr",     "td",     "th",     "caption",
        "ul",       "ol",       "li",    "dl",     "dt",     "dd",     "h1",     "h2",
        "h3",       "font",     "b",     "i",      "u",      "s",      "strike", "sub",
        "sup",      "strong",   "em",    "center", "hr",     "pre",    "tt",     "frameset",
        "frame",    "nobr",     "wbr",   "svg",
    };
    return names;
}

inline const std::set<std::string, std::less<>>& HtmlAttributeNames() {
    static const std::set<std::string, std::less<>> names = {
        "id",
        "name",
        "class",
        "style",
        "title",
        "lang",
        "dir",
        "content",
        "http-equiv",
        "charset",
        "href",
        "src",
        "alt",
        "type",
        "rel",
        "media",
        "language",
        "target",
        "accesskey",
        "tabindex",
        "width",
        "height",
        "border",
        "bordercolor",
        "align",
        "valign",
        "bgcolor",
        "background",
        "color",
        "face",
        "size",
        "cellpadding",
        "cellspacing",
        "colspan",
        "rowspan",
        "cols",
        "rows",
        "frameborder",
        "scrolling",
        "marginwidth",
        "marginheight",
        "hspace",
        "vspace",
        "action",
        "method",
        "enctype",
        "value",
        "checked",
        "selected",
        "disabled",
        "readonly",
        "multiple",
        "maxlength",
        "wrap",
        "for",
        "classid",
        "codebase",
        "code",
        "archive",
        "pluginspage",
        "quality",
        "play",
        "loop",
        "menu",
        "autostart",
        "autoplay",
        "controller",
        "controls",
        "volume",
        "hidden",
        "enablejavascript",
        "usemap",
        "shape",
        "coords",
        "nowrap",
        "onclick",
        "ondblclick",
        "onmouseover",
        "onmouseout",
        "onmousedown",
        "onmouseup",
        "onmousemove",
        "onload",
        "onunload",
        "onresize",
        "onkeydown",
        "onkeyup",
        "onkeypress",
        "onfocus",
        "onblur",
        "onchange",
        "onsubmit",
        "onreset",
        "xmlns",
        "xml:lang",
    };
    return names;
}

inline bool IsWordCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

// Empty when every quoted string of the script is whole, else what is wrong.
// The scripts the writers make are calls, assignments and literals: a string
// holds no line break and no "</", and what follows it is an operator or
// punctuation, never a word or another quote. A string that a text ended
// early leaves its rest as code and runs into one of these.
inline std::string ScriptStringError(std::string_view script) {
    const size_t size = script.size();
    for (size_t i = 0; i < size; ++i) {
        const char c = script[i];
        if (c == '/' && i + 1 < size && script[i + 1] == '/') {
            while (i < size && script[i] != '\n')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < size && script[i + 1] == '*') {
            const size_t end = script.find("*/", i + 2);
            if (end == std::string_view::npos)
                return "a comment is not closed";
            i = end + 1;
            continue;
        }
        if (c != '"' && c != '\'')
            continue;
        const size_t start = i;
        size_t j = i + 1;
        for (; j < size && script[j] != c; ++j) {
            if (script[j] == '\\') {
                ++j;
                continue;
            }
            if (script[j] == '\n' || script[j] == '\r')
                return "a line break inside the string at " + std::to_string(start);
            if (script[j] == '<' && j + 1 < size && script[j + 1] == '/')
                return "\"</\" inside the string at " + std::to_string(start);
        }
        if (j >= size)
            return "the string at " + std::to_string(start) + " is not closed";
        size_t next = j + 1;
        while (next < size && (script[next] == ' ' || script[next] == '\t'))
            ++next;
        if (next < size &&
            (IsWordCharacter(script[next]) || script[next] == '"' || script[next] == '\''))
            return "the string at " + std::to_string(start) + " is followed by '" +
                   std::string(1, script[next]) + "'";
        i = j;
    }
    return "";
}

// Whether a position inside a tag lies within one of its quoted attribute
// values (the writers escape '<' in values, so the tag starts at the last
// '<').
inline bool InsideQuotedValue(const std::string& xml, size_t at) {
    const size_t tag = xml.rfind('<', at);
    return tag != std::string::npos &&
           std::count(xml.begin() + long(tag), xml.begin() + long(at), '"') % 2 != 0;
}

[[noreturn]] inline void PageFault(const std::string& file, const std::string& what,
                                   std::string_view context = {}) {
    std::fprintf(stderr, "%s: %s\n", file.c_str(), what.c_str());
    if (!context.empty())
        std::fprintf(stderr, "---\n%.*s\n---\n", int(std::min<size_t>(context.size(), 4000)),
                     context.data());
    std::abort();
}

inline bool IsMediaElement(std::string_view name) {
    return name == "embed" || name == "object" || name == "applet" || name == "iframe" ||
           name == "video" || name == "audio";
}

inline std::string NodeText(xmlNode* node) {
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return text;
}

// Walks the parsed page: script elements' strings, and for HTML the names.
// `mediaNames` are the names the project gives its media parameters, which
// media elements carry as attributes of their own.
inline void CheckTree(xmlNode* node, const std::string& file, bool html,
                      const std::set<std::string, std::less<>>& mediaNames) {
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        const std::string name = reinterpret_cast<const char*>(node->name);
        if (html && !HtmlElementNames().count(name))
            PageFault(file, "an element no writer makes: " + name);
        if (html) {
            for (xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
                std::string attributeName = reinterpret_cast<const char*>(attribute->name);
                if (attribute->ns && attribute->ns->prefix)
                    attributeName = reinterpret_cast<const char*>(attribute->ns->prefix) +
                                    (":" + attributeName);
                if (!HtmlAttributeNames().count(attributeName) &&
                    !(IsMediaElement(name) && mediaNames.count(attributeName)))
                    PageFault(file,
                              "an attribute no writer makes: " + attributeName + " on " + name);
            }
        }
        if (name == "script") {
            const std::string script = NodeText(node);
            const std::string error = ScriptStringError(script);
            if (!error.empty())
                PageFault(file, "script: " + error, script);
        }
        CheckTree(node->children, file, html, mediaNames);
    }
}

inline void CheckPage(const std::string& file, const std::string& text, PageCheck check,
                      const std::set<std::string, std::less<>>& mediaNames) {
    if (check == PageCheck::kHtml) {
        htmlDocPtr document = htmlReadMemory(text.data(), int(text.size()), "page.html", nullptr,
                                             HTML_PARSE_NONET | HTML_PARSE_NOERROR |
                                                 HTML_PARSE_NOWARNING | HTML_PARSE_NOBLANKS);
        if (!document)
            PageFault(file, "the HTML parser gives no document", text);
        CheckTree(xmlDocGetRootElement(document), file, true, mediaNames);
        xmlFreeDoc(document);
        return;
    }
    // The XHTML page's document type declares the one entity the writers use
    // besides XML's own, &nbsp;; its declaration is not fetched.
    // Sounds write their loop count unquoted, as HTML does; the check gives
    // it quoted values. The page's 8-bit text is read as Latin-1, which gives
    // every byte a character (the five bytes Windows-1252 leaves free too), so
    // that only the markup decides whether the page is well-formed.
    std::string xml = text;
    if (check == PageCheck::kXhtml) {
        for (size_t at = xml.find("&nbsp;"); at != std::string::npos; at = xml.find("&nbsp;", at))
            xml.replace(at, 6, "&#160;");
        for (size_t at = xml.find(" loop="); at != std::string::npos;
             at = xml.find(" loop=", at + 6)) {
            // Only the players' own attribute, not the same text inside
            // another attribute's quoted value.
            const size_t tag = xml.rfind('<', at);
            if (tag == std::string::npos ||
                (xml.compare(tag, 6, "<embed") != 0 && xml.compare(tag, 8, "<bgsound") != 0) ||
                InsideQuotedValue(xml, at))
                continue;
            const size_t value = at + 6;
            if (value < xml.size() && xml[value] != '"') {
                const size_t end = xml.find_first_of(" >", value);
                if (end == std::string::npos)
                    break;
                xml.insert(end, "\"");
                xml.insert(value, "\"");
            }
        }
    }
    xmlResetLastError();
    xmlDocPtr document = xmlReadMemory(xml.data(), int(xml.size()), "page.xml",
                                       check == PageCheck::kXhtml ? "iso-8859-1" : nullptr,
                                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!document) {
        const xmlError* last = xmlGetLastError();
        const int line = last ? last->line : 0;
        // The lines around the fault.
        size_t from = 0;
        for (int n = 1; n < line - 3 && from != std::string::npos; ++n)
            from = xml.find('\n', from + 1);
        PageFault(file,
                  "not well-formed at line " + std::to_string(line) + ": " +
                      (last && last->message ? last->message : "no document"),
                  from == std::string::npos ? std::string_view(xml)
                                            : std::string_view(xml).substr(from, 600));
    }
    CheckTree(xmlDocGetRootElement(document), file, false, mediaNames);
    xmlFreeDoc(document);
}

inline std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// `around` holds the publish folder `folder` and nothing else.
inline void CheckPublishFolder(const std::string& around, const std::string& folder,
                               PageCheck check, const char* runName,
                               const std::set<std::string, std::less<>>& mediaNames) {
    namespace fs = std::filesystem;
    const fs::path site = fs::path(folder).parent_path();
    for (const fs::directory_entry& entry : fs::directory_iterator(around))
        if (entry.path() != site)
            PageFault(entry.path().string(), std::string(runName) + ": written beside the folder");
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(site)) {
        if (!entry.is_regular_file())
            continue;
        const std::string extension = entry.path().extension().string();
        const std::string name = std::string(runName) + " " + entry.path().string();
        if (extension == ".html" || extension == ".htm")
            CheckPage(name, FileText(entry.path()),
                      check == PageCheck::kXhtml ? PageCheck::kXhtml : PageCheck::kHtml,
                      mediaNames);
        else if (extension == ".svg")
            CheckPage(name, FileText(entry.path()), PageCheck::kSvg, mediaNames);
        else if (extension == ".js") {
            const std::string script = FileText(entry.path());
            const std::string error = ScriptStringError(script);
            if (!error.empty())
                PageFault(name, "script: " + error, script);
        }
    }
}
