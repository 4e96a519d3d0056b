// The character-level rules of the published-text escapers: how one 8-bit
// (Windows-1252) character is written in each target. The writers use the
// whole-text family in model/output/TextEscapers.h; these primitives sit in
// the model's base so that its own text helpers follow the same rules.
#pragma once

#include <string>

namespace textescape {

// Markup text or a double-quoted attribute value of HTML and XHTML: '&', '"',
// '<' and '>' as entities; the controls that XML forbids dropped, so that an
// XHTML page stays well-formed; 8-bit characters as character references of
// their Unicode code point, which read the same under whatever character set
// the page declares (UTF-8 unless the project names another); everything
// else as it stands.
void AppendMarkup(std::string& out, char ch);

// Inside a quoted script string of either quote, in a script element of an
// HTML, XHTML or SVG page: '\\', '"' and '\'' behind a backslash; line
// breaks and tabs as \n, \r, \t; other controls, '<', '>' and '&' as \u00XX,
// so that neither "</script>", "]]>" nor an entity can end or change the
// script. 8-bit characters as \u escapes of their code point, so that the
// string reads the same in a page of any character set (SVG pages are UTF-8).
void AppendScript(std::string& out, char ch);

// A character of a CSS identifier after the writers' letter prefix: ASCII
// letters, digits, '_' and '-' as they stand, every other character as a
// six-digit escape of its Unicode code point ("\000026" for '&'), so that
// the selector reads the same in any charset and holds no markup character.
void AppendCssName(std::string& out, char ch);

// XML text or attribute value with no encoding declared (so read as UTF-8):
// the same as markup text.
void AppendXml(std::string& out, char ch);

// The controls below the blank other than tab and line breaks: no characters
// of XML 1.0, not even as references; in HTML, parse errors that show nothing.
bool IsForbiddenInXml(char ch);

// The Unicode code point of a Windows-1252 byte; the five bytes the code page
// leaves free map to the C1 controls of the same value.
unsigned CodePointOf(char ch);

} // namespace textescape
