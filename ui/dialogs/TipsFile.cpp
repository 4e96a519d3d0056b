/*
 * Reads the tips and their count from an ini file and turns the escapes into plain text. A caller
 * gets the path, reads the count, wraps the wanted number into range and then asks for the text.
 */
#include "ui/dialogs/TipsFile.h"

#include "model/core/FolderGlobals.h"
#include "platform/base/IniFile.h"
#include "platform/system/Path.h"

#include <cstdio>
#include <string>

namespace {

constexpr const char* kCountSection = "Count";
constexpr const char* kTipsSection = "QEL";

} // namespace

CString TipsFilePath() {
    return JoinPath(FolderGlobals().programFolder, "tips.ini");
}

int ReadTipCount(const char* tipsPath) {
    // The tips' section name serves here as the key inside the count section. A missing entry
    // counts as 0.
    return int(GetPrivateProfileInt(kCountSection, kTipsSection, 0, tipsPath));
}

int WrapTipNumber(int number, int count) {
    if (number <= 0)
        return count;
    if (number > count)
        return 1;
    return number;
}

CString UnescapeTip(const char* text) {
    std::string result;
    for (const char* cursor = text; *cursor; ++cursor) {
        // Pairs are consumed from the left, so an escaped backslash followed by "n" yields a
        // backslash and an "n", not a line break.
        if (cursor[0] == '\\' && cursor[1] == 'n') {
            result += "\r\n";
            ++cursor;
        } else if (cursor[0] == '\\' && cursor[1] == '\\') {
            result += '\\';
            ++cursor;
        } else {
            result += *cursor;
        }
    }
    return CString(result.c_str());
}

CString ReadTipText(const char* tipsPath, int number) {
    char key[32];
    std::snprintf(key, sizeof key, "tip %d", number);
    char buffer[kTipBufferSize] = {};
    GetPrivateProfileString(kTipsSection, key, "", buffer, sizeof buffer, tipsPath);
    CString text = buffer[0] ? UnescapeTip(buffer) : CString();
    // An entry that is missing or empty gives the fallback text.
    return text.IsEmpty() ? CString(kTipNotFound) : text;
}
