// The one family of escapers for text from a project that goes into
// published pages, one per place the text is written to. Writers escape
// through these and never by hand. Every escaper takes 8-bit (Windows-1252)
// text, gives "" for a null text and leaves plain names (letters, digits,
// '_' and '-') as they stand. The user's own markup (code objects, extra
// attributes, event handlers) is written verbatim and never comes here.
#pragma once

#include "platform/base/CString.h"

#include <cstddef>
#include <string>
#include <string_view>

// Text content of an HTML or XHTML page: '&', '<', '>' and '"' as entities
// and the controls that XML forbids (all below the blank but tab and line
// breaks) dropped.
CString EscapeHtmlText(const char* text);
// The same for one character, for writers that break lines as they go.
void AppendHtmlText(std::string& out, char ch);

// A double-quoted attribute value of an HTML or XHTML page, escaped as text
// content is.
CString EscapeAttribute(const char* text);

// The inside of a quoted script string (either quote) in a script element or
// script file: backslash escapes for quotes, backslashes, line breaks and
// controls, and '<', '>' and '&' as \u escapes so that the string can end
// neither the script element nor a CDATA section; 8-bit characters as \u
// escapes of their code point, whatever the page's character set.
CString EscapeScriptString(const char* text);

// A quoted script string inside a double-quoted event attribute: the script
// escapes, then the attribute's entities, which the browser undoes before the
// script reads the string.
CString EscapeScriptInAttribute(const char* text);

// A name in a CSS selector or url(#...) reference after the writers' letter
// prefix ("#O", "img#G", ".S"): characters other than letters, digits, '_'
// and '-' as six-digit CSS escapes of their code point. The result holds only
// letters, digits, '_', '-' and backslashes, so it also stands inside an attribute
// or a CDATA section as it is.
CString EscapeCssName(const char* text);

// Text or a double-quoted attribute value of an SVG page (XML): the four
// entities, the controls that XML forbids dropped and 8-bit characters as
// character references, so that the page stays well-formed.
CString EscapeXml(const char* text);
// The same for one character, for writers that go through a text character
// by character.
void AppendXmlText(std::string& out, char ch);

// Markup-escaped text that may hold the author's character references (a
// form control's converted labels and values), made fit for an XHTML page:
// an '&' that does not start a well-formed reference to a character XML
// allows (&amp; &lt; &gt; &quot; &apos;, or a decimal or hexadecimal one)
// becomes "&amp;", and the controls XML forbids are dropped. Everything
// else stays as it is.
CString KeepXhtmlReferences(const char* text);

// How many characters at the start of the text every escaper leaves as they
// stand (ASCII letters, digits, '_' and '-'): names, the most common text by
// far, are often all of it. 0 for a null text.
size_t KeptPrefixLength(const char* text);

// The script string, CSS name and XML escapes appended to `out`, for
// writers that gather a whole element before they write it.
void AppendEscapedScriptString(std::string& out, const char* text);
void AppendEscapedCssName(std::string& out, const char* text);
void AppendEscapedXml(std::string& out, const char* text);

// Whether the character is a control that XHTML and SVG pages cannot hold
// (below the blank, other than tab and line breaks), for writers that put
// characters one by one.
bool IsForbiddenControl(char ch);

// Whether the text can stand as an attribute's name in HTML and XML pages as
// it is: an ASCII letter or '_' first, then letters, digits, '_', '-' and '.'.
// Names of other texts cannot be escaped; the writers leave them out.
bool IsAttributeName(std::string_view name);

// Whether a page may open the address: http, https or relative (no scheme);
// javascript:, data: and every other scheme are refused. Browsers drop tabs
// and line breaks anywhere in an address, and blanks and controls at its
// start, before they read the scheme, so this does too.
bool IsOpenableAddress(std::string_view address);
