#include "publish/Log.h"

#include "platform/base/FileReplace.h"
#include "platform/base/NativePath.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <fcntl.h>
#include <locale.h>
#include <unistd.h>

namespace {

time_t (*g_clock)() = nullptr;

constexpr const char* kLoggedAtFormat =
    "\r\n============Logged at: %H:%M %A, %B %d, %Y ================\r\n";
constexpr const char* kUsingProfileFormat = "\r\nUsing profile: \"%s\"\r\n\r\n";
constexpr const char* kRedactedPassword = "********";

// strftime under a locale of its own: nothing switches the process locale.
std::string FormatTime(const char* format, time_t when, const char* localeName) {
    struct tm local {};
    localtime_r(&when, &local);
    locale_t locale = newlocale(LC_TIME_MASK, localeName, locale_t(0));
    if (!locale)
        locale = newlocale(LC_TIME_MASK, "C", locale_t(0));
    char buffer[256] = {};
    const size_t length = strftime_l(buffer, sizeof buffer, format, &local, locale);
    freelocale(locale);
    return std::string(buffer, length);
}

} // namespace

time_t PublishNow() {
    return g_clock ? g_clock() : std::time(nullptr);
}

void SetPublishClock(time_t (*clock)()) {
    g_clock = clock;
}

CString FormatLocalDateTime(time_t when) {
    return CString(FormatTime("%c", when, "").c_str());
}

int WritePublishLogFile(const char* path, bool append, const char* profileName,
                        const std::vector<std::string>& lines) {
    if (!path || !*path)
        return 0;
    const std::string nativePath = ToNativePath(path);
    if (nativePath.empty())
        return -1;
    const int mode = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    const int descriptor = ::open(nativePath.c_str(), mode, 0666);
    if (descriptor < 0)
        return -1;
    // The run-time library's own time conventions, as the file always had.
    std::string block = FormatTime(kLoggedAtFormat, PublishNow(), "C");
    CString profileLine;
    profileLine.Format(kUsingProfileFormat, profileName ? profileName : "");
    block += profileLine.GetString();
    for (const std::string& line : lines)
        block += line + "\r\n";
    WriteAll(descriptor, block);
    ::close(descriptor);
    return 0;
}

CString RedactLogLine(const char* text, const char* password) {
    std::string line(text ? text : "");
    // user-info: after "://", up to an '@' that comes before the next '/'.
    for (size_t scheme = line.find("://"); scheme != std::string::npos;
         scheme = line.find("://", scheme + 3)) {
        const size_t start = scheme + 3;
        const size_t end = line.find_first_of("/\\ \t\r\n\"'", start);
        const size_t at = line.rfind('@', end == std::string::npos ? line.size() : end);
        if (at != std::string::npos && at >= start && (end == std::string::npos || at < end))
            line.erase(start, at + 1 - start);
    }
    if (password && *password) {
        const std::string secret(password);
        for (size_t at = line.find(secret); at != std::string::npos;
             at = line.find(secret, at + std::char_traits<char>::length(kRedactedPassword)))
            line.replace(at, secret.size(), kRedactedPassword);
    }
    return CString(line.c_str());
}
