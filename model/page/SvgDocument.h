// The frame every published SVG document of a page shares: the XML
// declaration, the SVG 1.0 document type and the namespaces its root names.
#pragma once

inline constexpr const char* kSvgXmlDeclaration = "<?xml version=\"1.0\" standalone=\"no\"?>\n";
inline constexpr const char* kSvgDocumentType =
    "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.0//EN\" "
    "\"http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd\">\n";
inline constexpr const char* kSvgNamespace = "http://www.w3.org/2000/svg";
inline constexpr const char* kXlinkNamespace = "http://www.w3.org/1999/xlink";
inline constexpr const char* kXhtmlNamespace = "http://www.w3.org/1999/xhtml";
