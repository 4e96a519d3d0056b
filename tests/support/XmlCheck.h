// Whether a fragment of an SVG page is well-formed XML: the fragment is
// parsed by libxml2 inside an svg element that declares the SVG and xlink
// namespaces, as the page around it does.
#pragma once

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <string>

// Empty when the fragment parses, else the parser's first message.
inline std::string SvgFragmentError(const std::string& fragment) {
    const std::string page = "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                             "xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n" +
                             fragment + "</svg>\n";
    xmlResetLastError();
    xmlDocPtr document = xmlReadMemory(page.data(), int(page.size()), "fragment.svg", nullptr,
                                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    std::string error;
    if (!document) {
        const xmlError* last = xmlGetLastError();
        error = last && last->message ? last->message : "not well-formed";
    }
    xmlFreeDoc(document);
    return error;
}

// Empty when an XHTML fragment of a page body parses as XML, else the
// parser's first message. The fragment may use the one HTML entity that the
// writers put into body markup, &nbsp;.
inline std::string XhtmlFragmentError(const std::string& fragment) {
    const std::string page =
        "<!DOCTYPE div [<!ENTITY nbsp \"&#160;\">]>\n<div>\n" + fragment + "</div>\n";
    xmlResetLastError();
    xmlDocPtr document = xmlReadMemory(page.data(), int(page.size()), "fragment.xhtml", nullptr,
                                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    std::string error;
    if (!document) {
        const xmlError* last = xmlGetLastError();
        error = last && last->message ? last->message : "not well-formed";
    }
    xmlFreeDoc(document);
    return error;
}
