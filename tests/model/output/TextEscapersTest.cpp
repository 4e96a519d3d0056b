/*
 * Pins down how text is made fit for each place it can land in a page: markup, attributes, script
 * strings, script inside attributes, CSS names and XML. One table of input and expected output per
 * target goes through a shared helper, with much the same awkward inputs repeated so that the
 * targets can be compared. The remaining tests cover the yes-or-no checks on addresses and
 * attribute names, and the length of the prefix that needs no escaping.
 */
#include "model/output/TextEscapers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct EscapeCase {
    const char* text;
    const char* expected;
};

using Escaper = CString (*)(const char*);

// Runs one escaper over its table. Results are compared as std::string, so by content, with the
// input shown on failure. Every call also checks that a null text gives an empty result.
void ExpectEscapes(Escaper escape, std::initializer_list<EscapeCase> cases) {
    for (const EscapeCase& c : cases)
        EXPECT_EQ(std::string(escape(c.text).GetString()), c.expected) << c.text;
    EXPECT_EQ(std::string(escape(nullptr).GetString()), "");
}

// The same hostile inputs for every target: markup, quotes, a backslash, the
// end of a script element, controls and Windows-1252 letters (0xE9 e-acute,
// 0x80 the euro sign, 0x81 a byte the code page leaves free).
TEST(TextEscapers, HtmlTextAndAttributeEscapeMarkupAndReferenceEightBitCharacters) {
    // Both escapers must pass the same table. An ampersand is escaped even where it already begins
    // a reference, so "&amp;" comes out as "&amp;amp;" and the reader sees the text exactly as it
    // was given.
    for (Escaper escape : {&EscapeHtmlText, &EscapeAttribute}) {
        ExpectEscapes(escape, {
                                  {"plain_Name-2", "plain_Name-2"},
                                  {"R&D \"<b>\" &amp;", "R&amp;D &quot;&lt;b&gt;&quot; &amp;amp;"},
                                  {"it's a\\b", "it's a\\b"},
                                  {"</script>", "&lt;/script&gt;"},
                                  // XHTML pages take no controls but tab and line breaks.
                                  {"tab\there\nline\r\x01\x07\x1f", "tab\there\nline\r"},
                                  // Pages declare UTF-8 by default: a code-page
                                  // byte as it stands would show as a broken
                                  // character there.
                                  {"caf\xe9 \x80 \x9f \xff", "caf&#233; &#8364; &#376; &#255;"},
                              });
    }
}

TEST(TextEscapers, ScriptStringCannotEndTheStringOrTheScript) {
    ExpectEscapes(EscapeScriptString,
                  {
                      {"plain_Name-2", "plain_Name-2"},
                      {"say \"hi\" it's", "say \\\"hi\\\" it\\'s"},
                      {"back\\slash", "back\\\\slash"},
                      {"</script><!-- ]]>", "\\u003c/script\\u003e\\u003c!-- ]]\\u003e"},
                      {"a&amp;b", "a\\u0026amp;b"},
                      {"line\nbreak\r\ttab\x01\x7f", "line\\nbreak\\r\\ttab\\u0001\\u007f"},
                      // 8-bit text as code points: SVG pages are UTF-8.
                      {"caf\xe9 \x80 \x81", "caf\\u00e9 \\u20ac \\u0081"},
                  });
}

TEST(TextEscapers, ScriptInAttributeEscapesForTheScriptThenTheAttribute) {
    ExpectEscapes(EscapeScriptInAttribute, {
                                               {"plain_Name-2", "plain_Name-2"},
                                               {"say \"hi\" it's", "say \\&quot;hi\\&quot; it\\'s"},
                                               {"back\\slash", "back\\\\slash"},
                                               {"</script>&", "\\u003c/script\\u003e\\u0026"},
                                               {"line\nbreak\x01", "line\\nbreak\\u0001"},
                                               {"caf\xe9", "caf\\u00e9"},
                                           });
}

// Escapes are padded to six hexadecimal digits, the most CSS reads for one character. In "a b" the
// letter after the space is itself a hexadecimal digit: a short \20 followed by b would be read as
// the single code 20B, whereas \000020b ends where it should.
TEST(TextEscapers, CssNameKeepsIdentifierCharactersAndEscapesTheRest) {
    ExpectEscapes(EscapeCssName,
                  {
                      {"plain_Name-2", "plain_Name-2"},
                      {"a b", "a\\000020b"},
                      {"x{}#.", "x\\00007B\\00007D\\000023\\00002E"},
                      {"&\"<'>\\", "\\000026\\000022\\00003C\\000027\\00003E\\00005C"},
                      {"tab\t\x01", "tab\\000009\\000001"},
                      // Unicode code points of the Windows-1252 bytes.
                      {"caf\xe9\x80\x81", "caf\\0000E9\\0020AC\\000081"},
                  });
}

// In the controls case the literal is split before "b" because a \x escape takes in every
// hexadecimal digit that follows, and "\x1fb" would be one character too large for a char.
TEST(TextEscapers, XmlDropsForbiddenControlsAndReferencesEightBitCharacters) {
    ExpectEscapes(EscapeXml, {
                                 {"plain_Name-2", "plain_Name-2"},
                                 {"R&D \"<b>\"", "R&amp;D &quot;&lt;b&gt;&quot;"},
                                 {"it's a\\b", "it's a\\b"},
                                 {"a\x01\x08\x0b\x0c\x1f"
                                  "b",
                                  "ab"},
                                 {"tab\there\nline\r", "tab\there\nline\r"},
                                 {"caf\xe9 \x80 \x9f \xff", "caf&#233; &#8364; &#376; &#255;"},
                             });
}

// A colon marks a scheme only when it comes before any slash, question mark or hash, so
// "page.html?next=a:b" is still relative. The cases with blanks and controls matter because
// browsers drop leading ones, and tabs and line breaks anywhere, before reading the scheme:
// "java\tscript:" would run as script.
TEST(TextEscapers, OnlyHttpHttpsAndRelativeAddressesAreOpened) {
    struct Case {
        const char* address;
        bool opened;
    };
    for (const Case& c :
         {Case{"http://example.com/page.html", true}, Case{"HTTPS://example.com/", true},
          Case{"page.html", true}, Case{"../up/page.html", true}, Case{"/root.html", true},
          Case{"//example.com/x", true}, Case{"page.html?next=a:b", true}, Case{"#top", true},
          Case{"", true}, Case{"javascript:alert(1)", false}, Case{"JavaScript:alert(1)", false},
          Case{" \x01javascript:alert(1)", false}, Case{"java\tscript:alert(1)", false},
          Case{"java\r\nscript:alert(1)", false},
          Case{"data:text/html,<script>alert(1)</script>", false},
          Case{"vbscript:msgbox(1)", false}, Case{"file:///etc/passwd", false}})
        EXPECT_EQ(IsOpenableAddress(c.address), c.opened) << c.address;
}

// Names are accepted or refused whole, not escaped. A space, an equals sign, a slash or ">" would
// end the name in the markup and let the rest be read as something else. Digits, hyphens and dots
// may appear later in a name but not first, and the colon of a prefixed name is refused too.
TEST(TextEscapers, AttributeNamesAreLettersDigitsAndFewMarks) {
    struct Case {
        const char* name;
        bool isName;
    };
    for (const Case& c :
         {Case{"wmode", true}, Case{"allowFullScreen", true}, Case{"data-x_1.2", true},
          Case{"_private", true}, Case{"", false}, Case{"1st", false}, Case{"-x", false},
          Case{"..", false}, Case{"a b", false}, Case{"a=b", false}, Case{"a\"b", false},
          Case{"a'b", false}, Case{"a>b", false}, Case{"a/b", false}, Case{"x:y", false},
          Case{"caf\xe9", false}, Case{"a\tb", false}})
        EXPECT_EQ(IsAttributeName(c.name), c.isName) << c.name;
}

} // namespace

// The strictest escaper sets the limit for each character. "-_x9Z." keeps 5 of its 6 characters
// because the CSS escaper rewrites the dot, although HTML would leave it, and "x\x7f" keeps 1
// because the script escaper rewrites the delete character.
TEST(TextEscapers, TheKeptPrefixEndsAtTheFirstCharacterAnEscaperMayChange) {
    const struct {
        const char* text;
        size_t kept;
    } cases[] = {{nullptr, 0},     {"", 0},       {"obj12", 5}, {"a b", 1},
                 {"\xe9t\xe9", 0}, {"-_x9Z.", 5}, {"G&amp", 1}, {"x\x7f", 1}};
    for (const auto& test : cases) {
        EXPECT_EQ(KeptPrefixLength(test.text), test.kept) << (test.text ? test.text : "(null)");
        // What is kept is what every escaper leaves as it stands.
        const std::string kept(test.text ? test.text : "", test.kept);
        // Each escaper must return the prefix unchanged, so a character wrongly counted as kept
        // fails for the target that rewrites it.
        EXPECT_EQ(std::string(EscapeXml(kept.c_str())), kept);
        EXPECT_EQ(std::string(EscapeCssName(kept.c_str())), kept);
        EXPECT_EQ(std::string(EscapeScriptString(kept.c_str())), kept);
        EXPECT_EQ(std::string(EscapeHtmlText(kept.c_str())), kept);
    }
}
