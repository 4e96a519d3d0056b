// A stand-in for the hosting wizard library: the nine exports the program
// binds (eight when built with QEL_FAKE_WIZARD_EIGHT), answering from the
// script file that $QEL_FAKE_WIZARD_SCRIPT names. Each call is appended to
// the script's ".calls" file, one line per call (a hand-over of a folder
// adds whether its index.html was there). Script lines:
//
//   answer COMMAND R1 [R2 ...]  the wizard's results in call order; the
//                               last repeats (default 1, finished)
//   throw COMMAND               the command ends abnormally (an exception)
//   name TEXT                   what command 3 writes into its buffer
//   plain TEXT                  command 5's plain password ("plain-" and
//                               the stored text by default)
//   account COMMAND NAME paid|free HOST USER PASSWORD PORT ROOT PUBROOT PASSIVE
//                               an account written into the store when
//                               COMMAND runs ("-" for an empty text)
//   remove COMMAND NAME         an account deleted when COMMAND runs
#include "hostwizard/SendraExports.h"
#include "platform/system/Registry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr const char* kScriptVariable = "QEL_FAKE_WIZARD_SCRIPT";
constexpr const char* kAccountsKey = "Software\\Fernhall\\KTRX\\NexloXuCloud\\Accounts\\";

std::vector<std::vector<std::string>> ScriptLines() {
    std::vector<std::vector<std::string>> lines;
    const char* path = std::getenv(kScriptVariable);
    if (!path)
        return lines;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        std::vector<std::string> fields;
        for (std::string word; words >> word;)
            fields.push_back(word == "-" ? std::string() : word);
        if (!fields.empty() && fields[0][0] != '#')
            lines.push_back(fields);
    }
    return lines;
}

std::string CallsPath() {
    const char* path = std::getenv(kScriptVariable);
    return path ? std::string(path) + ".calls" : std::string();
}

int CallsSoFar(int command) {
    std::ifstream file(CallsPath());
    const std::string prefix = "command=" + std::to_string(command) + " ";
    int count = 0;
    for (std::string line; std::getline(file, line);)
        count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

void RecordCall(const std::string& line) {
    const std::string path = CallsPath();
    if (path.empty())
        return;
    std::ofstream file(path, std::ios::app);
    file << line << "\n";
}

std::string Text(const char* text) {
    return text ? text : "(null)";
}

void SetText(HKEY key, const char* name, const std::string& value) {
    RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                  DWORD(value.size() + 1));
}

void WriteAccount(const std::vector<std::string>& fields) {
    // account COMMAND NAME TYPE HOST USER PASSWORD PORT ROOT PUBROOT PASSIVE
    if (fields.size() < 11)
        return;
    HKEY account = nullptr;
    const std::string name = kAccountsKey + fields[2];
    if (RegCreateKeyEx(HKEY_CURRENT_USER, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                       &account, nullptr) != ERROR_SUCCESS)
        return;
    const DWORD type = fields[3] == "free" ? 1 : 0;
    RegSetValueEx(account, "XuIType", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&type),
                  sizeof type);
    HKEY ftp = nullptr;
    if (RegCreateKeyEx(account, "FtpInfo", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &ftp, nullptr) ==
        ERROR_SUCCESS) {
        SetText(ftp, "Host", fields[4]);
        SetText(ftp, "User", fields[5]);
        SetText(ftp, "Password", fields[6]);
        SetText(ftp, "Port", fields[7]);
        SetText(ftp, "RootPath", fields[8]);
        SetText(ftp, "PubrootPath", fields[9]);
        SetText(ftp, "Passive", fields[10]);
        RegCloseKey(ftp);
    }
    RegCloseKey(account);
}

void RemoveAccount(const std::vector<std::string>& fields) {
    if (fields.size() >= 3)
        SHDeleteKey(HKEY_CURRENT_USER, (kAccountsKey + fields[2]).c_str());
}

int Run(int command, char* text1, char* text2, const char* text3, const char* text4, int number1,
        int number2) {
    // The program writes the store too: read it afresh.
    ResetRegistryCache();
    const auto lines = ScriptLines();
    const int earlier = CallsSoFar(command);
    std::ostringstream call;
    call << "command=" << command << " text1=" << Text(text1) << " text2=" << Text(text2)
         << " text3=" << Text(text3) << " text4=" << Text(text4) << " number1=" << number1
         << " number2=" << number2;
    // What a hand-over found in the folder: whether the site's first page
    // was there.
    if ((command == SENDRA_COMMAND_UPDATE_SITE || command == SENDRA_COMMAND_TRIAL_SITE) && text3) {
        struct stat status {};
        call << " index=" << (::stat((std::string(text3) + "/index.html").c_str(), &status) == 0);
    }
    RecordCall(call.str());
    int result = 1;
    std::string accountName;
    std::string plain = std::string("plain-") + Text(text1);
    for (const auto& fields : lines) {
        const int target = fields.size() > 1 ? std::atoi(fields[1].c_str()) : -1;
        if (fields[0] == "answer" && target == command && fields.size() > 2) {
            const size_t pick = std::min(size_t(earlier) + 2, fields.size() - 1);
            result = std::atoi(fields[pick].c_str());
        } else if (fields[0] == "throw" && target == command) {
            throw std::runtime_error("fake wizard: abnormal end");
        } else if (fields[0] == "name" && fields.size() > 1) {
            accountName = fields[1];
        } else if (fields[0] == "plain") {
            plain = fields.size() > 1 ? fields[1] : std::string();
        } else if (fields[0] == "account" && target == command) {
            WriteAccount(fields);
        } else if (fields[0] == "remove" && target == command) {
            RemoveAccount(fields);
        }
    }
    if (command == SENDRA_COMMAND_OPEN_ACCOUNT && text1) {
        std::snprintf(text1, SENDRA_COMMAND_BUFFER_SIZE, "%s", accountName.c_str());
    } else if (command == SENDRA_COMMAND_PLAIN_PASSWORD) {
        if (!text1 || !text2)
            return 0;
        std::snprintf(text2, SENDRA_COMMAND_BUFFER_SIZE, "%s", plain.c_str());
    }
    return result;
}

} // namespace

extern "C" {

SENDRA_EXPORT int32_t SendraProcessCommand(SendraWindow owner, SendraInstance instance,
                                           int32_t command, char* text1, char* text2,
                                           const char* text3, const char* text4, int32_t number1,
                                           int32_t number2) {
    if (!owner)
        return 0;
    if (!instance)
        return 1;
    return Run(command, text1, text2, text3, text4, number1, number2);
}

SENDRA_EXPORT int32_t SendraCloseAccount(SendraWindow, const char*, SendraInstance) {
    return 0;
}
SENDRA_EXPORT int32_t SendraPublishWebSite(SendraWindow, const char*, SendraInstance, const char*) {
    return 0;
}
SENDRA_EXPORT int32_t SendraTrialPublish(SendraWindow, const char*, SendraInstance, const char*) {
    return 0;
}
SENDRA_EXPORT int32_t SendraUpdateAccount(SendraWindow, const char*, SendraInstance) {
    return 0;
}
SENDRA_EXPORT int32_t SendraB2BUpdateSite(SendraWindow, const char*, SendraInstance, const char*,
                                          int32_t) {
    return 0;
}
SENDRA_EXPORT int32_t SendraQueryInfo(SendraWindow, SendraQueryRecord*, SendraInstance) {
    return 0;
}
#ifndef QEL_FAKE_WIZARD_EIGHT
SENDRA_EXPORT int32_t SendraSetInfo(SendraWindow, SendraSetRecord*, SendraInstance) {
    return 0;
}
#endif
SENDRA_EXPORT int32_t SendraOpenAccount(SendraWindow, SendraInstance, const char*) {
    return 0;
}
}
