// Whether a page, or a fragment of one, is well-formed XML, as libxml2
// parses it. A fragment of an SVG page is parsed inside an svg element that
// declares the SVG and xlink namespaces, as the page around it does.
#pragma once

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <string>

// Empty when the whole document is well-formed XML, else the parser's first
// message. Nothing is fetched: a document type's external subset is not
// loaded.
inline std::string XmlDocumentError(const std::string& text) {
    xmlResetLastError();
    xmlDocPtr document = xmlReadMemory(text.data(), int(text.size()), "page.xml", nullptr,
                                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    std::string error;
    if (!document) {
        const xmlError* last = xmlGetLastError();
        error = last && last->message ? last->message : "not well-formed";
    }
    xmlFreeDoc(document);
    return error;
}

// Empty when the fragment parses, else the parser's first message.
inline std::string SvgFragmentError(const std::string& fragment) {
    const std::string page = "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                             "xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n" +
                             fragment + "</svg>\n";
    return XmlDocumentError(page);
}

// Empty when an XHTML fragment of a page body parses as XML, else the
// parser's first message. The fragment may use the one HTML entity that the
// writers put into body markup, &nbsp;, and its 8-bit text is read in the
// code page the writers' pages declare.
inline std::string XhtmlFragmentError(const std::string& fragment) {
    const std::string page = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n"
                             "<!DOCTYPE div [<!ENTITY nbsp \"&#160;\">]>\n<div>\n" +
                             fragment + "</div>\n";
    return XmlDocumentError(page);
}

// Empty when no element of an HTML fragment holds an attribute twice, as
// libxml2's HTML parser reads it (a name in any case is one name), else the
// parser's message.
inline std::string HtmlRepeatedAttributeError(const std::string& fragment) {
    std::string error;
    xmlSetStructuredErrorFunc(&error, [](void* context, xmlErrorPtr found) {
        auto& first = *static_cast<std::string*>(context);
        if (first.empty() && found && found->code == XML_ERR_ATTRIBUTE_REDEFINED)
            first = found->message ? found->message : "an attribute is repeated";
    });
    const std::string page = "<html><body>\n" + fragment + "</body></html>\n";
    htmlDocPtr document = htmlReadMemory(page.data(), int(page.size()), "page.html", "windows-1252",
                                         HTML_PARSE_NONET | HTML_PARSE_NOWARNING);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    xmlFreeDoc(document);
    while (!error.empty() && error.back() == '\n')
        error.pop_back();
    return error;
}
