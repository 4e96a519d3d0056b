/*
 * Builds the key lists of two printable forms, fills a template with them and prints the copy
 * through lp. FaxFormKeys or CheckFormKeys turn the facts into keys; PrintForm loads the template,
 * has FillFormTemplate replace the placeholders, writes the result to a temporary file and waits
 * for lp before deleting it. Nothing is kept between calls, and failures come back as text in a
 * PrintResult.
 */
#include "hostwizard/pages/PaymentForms.h"

#include "platform/base/NumberFormat.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace PaymentForms {

namespace {

constexpr char kPlaceholderEnd = '*';
constexpr const char* kPrintProgram = "lp";

std::string Text(const CString& text) {
    return std::string(text ? (const char*)text : "");
}

// Each key carries its closing ">>", so "city>>" cannot match a longer name that merely begins
// with "city". The opening "<<" is left out because FillFormTemplate has already passed it when it
// compares.
FormKeys CustomerKeys(const FormFacts& facts) {
    return {{"sitename>>", "http://" + Text(facts.displayName)},
            {"flname>>", Text(facts.firstName) + " " + Text(facts.lastName)},
            {"address1>>", Text(facts.street)},
            {"address2>>", Text(facts.street2)},
            {"city>>", Text(facts.city)},
            {"state>>", Text(facts.state)},
            {"zip>>", Text(facts.zip)},
            {"country>>", Text(facts.country)},
            {"email>>", Text(facts.email)},
            {"hphone>>", Text(facts.dayPhone)},
            {"fphone>>", Text(facts.faxPhone)}};
}

float ReadPrice(const char* text) {
    // strtod follows the decimal sign of the current locale; without this a price such as "9.95"
    // could stop at the period and be read as 9.
    const ScopedCNumericLocale cLocale;
    return float(std::strtod(text ? text : "", nullptr));
}

// The program's path when PATH holds it, else empty.
std::string FindOnPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    size_t start = 0;
    // An empty entry means the current folder. The "<=" lets the empty entry after a trailing
    // colon have its turn: for "/bin:" the second pass starts at 5, the length of the string. The
    // pass that reaches the end sets start beyond it and so ends the loop.
    while (start <= folders.size()) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, end - start);
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::string();
}

// Runs the program with the arguments and waits for it; its exit status,
// or -1 when it could not be started.
int RunAndWait(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // posix_spawn needs the closing null. The other pointers borrow the strings in arguments,
    // which outlive the call.
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    // A signal can interrupt the wait. Trying again keeps PrintForm from deleting the file while
    // the child still runs.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    // A child ended by a signal has no exit status and is reported as -1 too.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string TemporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

PrintResult Failure(const std::string& text) {
    PrintResult result;
    result.message = text.c_str();
    return result;
}

} // namespace

FormKeys FaxFormKeys(const FormFacts& facts) {
    FormKeys keys = CustomerKeys(facts);
    keys.emplace_back("faxnum>>", Text(facts.serviceFax));
    keys.emplace_back("supnum>>", Text(facts.servicePhone));
    return keys;
}

FormKeys CheckFormKeys(const FormFacts& facts) {
    FormKeys keys = CustomerKeys(facts);
    // With a plan price of 9.95 and a domain fee of 15, the three amounts come out as 59.70, 15.00
    // and 74.70.
    const float sixMonths = 6 * ReadPrice(facts.planPrice);
    const float domainFee = facts.domainFee;
    keys.emplace_back("6m>>", Text(FormatC("%4.2f", double(sixMonths))));
    keys.emplace_back("df>>", Text(FormatC("%4.2f", double(domainFee))));
    keys.emplace_back("total>>", Text(FormatC("%4.2f", double(sixMonths + domainFee))));
    CString address;
    address.Format("%s %s, %s, %s  %s", (const char*)facts.serviceAddress1,
                   (const char*)facts.serviceAddress2, (const char*)facts.serviceCity,
                   (const char*)facts.serviceState, (const char*)facts.serviceZip);
    keys.emplace_back("mailaddr>>", Text(address));
    keys.emplace_back("supnum>>", Text(facts.servicePhone));
    return keys;
}

std::string FillFormTemplate(const std::string& form, const FormKeys& keys) {
    std::string out;
    out.reserve(form.size());
    size_t at = 0;
    while (at < form.size()) {
        const char ch = form[at++];
        // The length test must come before form[at]. It also keeps keyStart from passing the end
        // of the form, where compare would throw.
        if (ch != '<' || at >= form.size() || form[at] != '<') {
            out += ch;
            continue;
        }
        // "<<" at at - 1: the key starts after the second "<".
        const size_t keyStart = at + 1;
        const std::pair<std::string, std::string>* match = nullptr;
        for (const auto& key : keys) {
            if (form.compare(keyStart, key.first.size(), key.first) == 0 &&
                keyStart + key.first.size() <= form.size()) {
                match = &key;
                break;
            }
        }
        // In "<<<zip>>" the first "<" is copied and the next two open the key.
        if (!match) {
            // One "<" goes out; the second is read again.
            out += ch;
            continue;
        }
        // The width runs from the first "<" through the star. "<<zip>>*" is 8 wide, so "12345"
        // gets three blanks after it and "123456789" loses its last digit.
        const size_t placeholderStart = at - 1;
        const size_t star = form.find(kPlaceholderEnd, keyStart);
        // Without a star the placeholder reaches to the end of the form, and everything after it
        // is overwritten.
        const size_t end = star == std::string::npos ? form.size() : star + 1;
        const std::string& text = match->second;
        for (size_t n = 0; n < end - placeholderStart; ++n)
            out += n < text.size() ? text[n] : ' ';
        at = end;
    }
    return out;
}

PrintResult PrintForm(const char* installationFolder, const char* templateName,
                      const FormKeys& keys) {
    std::string folder = installationFolder ? installationFolder : "";
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    const std::string templatePath = folder + templateName;
    std::ifstream input(templatePath, std::ios::binary);
    if (!input)
        return Failure(std::string("The form \"") + templateName + "\" is missing from \"" +
                       folder + "\".");
    const std::string form((std::istreambuf_iterator<char>(input)),
                           std::istreambuf_iterator<char>());
    // Looked up before the temporary file exists, so this exit has nothing to remove.
    const std::string printer = FindOnPath(kPrintProgram);
    if (printer.empty())
        return Failure("Printing is not available: the \"lp\" command was not found.");

    // The filled form holds the customer's name and address: a private file.
    std::string path = TemporaryFolder() + "/tmpform-XXXXXX";
    // mkstemp writes the chosen name over the X characters, which is why path must be writable and
    // afterwards names the file.
    const int file = mkstemp(path.data());
    if (file < 0)
        return Failure("The filled form could not be written to the temporary folder.");
    fchmod(file, S_IRUSR | S_IWUSR);
    const std::string filled = FillFormTemplate(form, keys);
    bool written = true;
    // write may take only part of the data, so done moves on by what was accepted. A count of 0 is
    // treated as a failure, which keeps the loop from spinning.
    for (size_t done = 0; done < filled.size() && written;) {
        const ssize_t count = write(file, filled.data() + done, filled.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        written = count > 0;
        if (written)
            done += size_t(count);
    }
    close(file);
    if (!written) {
        unlink(path.c_str());
        return Failure("The filled form could not be written to the temporary folder.");
    }
    const int status = RunAndWait(printer, {kPrintProgram, path});
    // Done before the status is looked at, so a refused form leaves no file behind either.
    unlink(path.c_str());
    // The -1 for a program that did not start or did not exit normally lands here as well.
    if (status != 0)
        return Failure("The form could not be printed: \"lp\" refused it.");
    PrintResult result;
    result.printed = true;
    return result;
}

} // namespace PaymentForms
