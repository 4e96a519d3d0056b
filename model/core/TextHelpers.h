// Small text helpers of the writers and dialogs: the escaping helpers of the
// model's base (the writers' escapers are in model/output/TextEscapers.h), names made safe for
// scripts, trailing numbers of names, numbers typed as text and address canonicalisation. All text
// is 8-bit; the helpers keep no state.
#pragma once

// GetArchivedStringSize, the bytes a string takes in an archive, lives with
// the archive.
#include "platform/base/CArchive.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// Flags of CanonicalizeURL, with the system's values.
inline constexpr DWORD ICU_NO_ENCODE = 0x20000000;
inline constexpr DWORD ICU_NO_META = 0x08000000;
inline constexpr DWORD ICU_ENCODE_SPACES_ONLY = 0x04000000;

// Replaces '"' by "&quot;", then '<' by "&lt;", then '>' by "&gt;"; returns the
// number of replacements.
int EscapeHTMLChars(CString& text);
// A copy of the text on the heap, for delete[]; null for null.
char* CopyText(const char* text);
// Replaces a heap text field (delete[]) with a copy of the text.
void ReplaceText(char*& field, const char* text);
// Copies the text into `out` (MAX_PATH bytes) with '"' written as "&quot;";
// copying stops before the first character or entity that would not fit in
// 259 characters. A null text gives "".
void EscapeDoubleQuotes(const char* text, char* out);
// Copies the text for a quoted script string inside a double-quoted
// attribute: '"' as "&quot;", every other character as a script string
// escapes it (textescape::AppendScript: '\'' as "\'", '\\' doubled, '<' as
// "\u003c" ...). Copying stops once 260 characters are written; an escape
// begun before that is written whole, so `out` needs 266 bytes. A null text
// gives "".
void EscapeQuotesForScript(const char* text, char* out);
// Finds `name` in the tag text without regard to case (also inside a longer
// word); after it, blanks, '=', blanks and a quote of either kind must follow.
// The value up to the next quote of either kind is copied, in lower case, into
// `out` (at most outSize - 1 characters, always terminated). TRUE only when
// the closing quote was found, also after a value cut to fit; `out` is
// untouched when the name is not found.
BOOL GetQuotedAttribute(const char* tagText, const char* name, char* out, int outSize);
// Copies the ASCII letters and digits among the first `count` characters of
// the text into `out` (count + 1 bytes), dropping digits until the first letter.
void MakeSafeIdentifier(char* out, const char* text, int count);
// Cuts the decimal number off the end of a name of `length` characters: TRUE,
// the name cut in place, `length` set to the cut and `number` to its value
// (at most INT_MAX). At most the last 11 digits are taken. A name without
// trailing digits, or made only of digits, stays; `number` becomes 1 and the
// result is FALSE.
BOOL SplitTrailingNumber(char* name, int& length, int& number);
// `base` followed by `number` in decimal into a field of `size` bytes, cut
// as snprintf's "%s%lld" would cut it; generated names are made one by one
// as a project loads, where the format parser would cost more than the rest.
void FormatNumberedName(char* out, size_t size, const char* base, long long number);
// The text's number as `atof` reads it (0 for no number), in single precision.
float CStringToFloat(const char* text);
// value x 100, rounded half away from zero: 2.5 gives 250, -0.125 gives -13.
int FloatToHundredths(float value);
// Canonicalises an address in place: '\' in the path becomes '/', "." and ".."
// segments of the path are resolved (a relative address keeps its leading
// ".."), and blanks, control and 8-bit characters and "\"<>\\^`{|}" in the path
// and query are percent-encoded (an existing %XX escape is kept). Scheme,
// host, port and fragment stay as they are; an address with a scheme but no
// "//" (mailto:, javascript:) is left alone. FALSE, with the text unchanged,
// for an empty or malformed address (a bad scheme, a missing host, a blank in
// the host, a port that is not a number).
BOOL CanonicalizeURL(CString& url, DWORD flags = 0);
// Replaces the typographic single quotes (bytes 0x91 and 0x92) by '\'' in
// place; returns the terminating NUL (null for null).
char* StraightenQuotes(char* text);
