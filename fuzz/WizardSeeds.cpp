// Writes the wizard fuzzers' seed files, made with the wizard's own codec
// and the shared secrets: envelopes of each flag, account files of several
// versions, account bodies with and without parameter text, parameter texts
// and stored password values of both forms, server replies of each command
// and a site file map.
//
//     wizard_seeds FOLDER   ->   FOLDER/{package,accountfile,accountbody,
//                                        paramblock,storedpassword,
//                                        wizardreply,filemap}/*
#include "hostwizard/AccountData.h"
#include "hostwizard/AccountStore.h"
#include "hostwizard/Package.h"
#include "hostwizard/SitePackaging.h"
#include "hostwizard/StoredValue.h"
#include "hostwizard/WizardSecrets.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<BYTE>;

// A failed open leaves the stream in a failed state in which write does nothing, so the one test
// at the end covers both steps.
bool Save(const fs::path& path, const void* data, size_t size) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(static_cast<const char*>(data), std::streamsize(size));
    return bool(file);
}

// The length comes from the string, so no closing zero reaches the file.
bool SaveText(const fs::path& path, const std::string& text) {
    return Save(path, text.data(), text.size());
}

// The flags go in before Pack, which works on the data under them. The bytes are returned by value
// and so outlive the local package.
Bytes MakeEnvelope(const void* data, size_t size, uint32_t flags) {
    CPackage package;
    package.SetFlags(flags);
    package.Pack(data, size);
    return package.GetBuffer();
}

// Writes two packages one after the other, first the four bytes of the version in the machine's
// own byte order, then the record. The archive is declared after the file it points to and is
// therefore destroyed before it.
bool AccountFile(const fs::path& path, int32_t version, const Bytes& record) {
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive archive(&file, CArchive::store);
    for (const Bytes& data :
         {Bytes(reinterpret_cast<BYTE*>(&version), reinterpret_cast<BYTE*>(&version) + 4),
          record}) {
        CPackage package;
        if (!package.Pack(data.data(), data.size()))
            return false;
        package.Serialize(archive);
    }
    return true;
}

} // namespace

// Exits with 2 on a wrong argument count, 1 when the secrets are missing or a seed could not be
// written, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    ::setenv("QEL_WIZARD_SECRETS", QEL_WIZARD_SECRETS_FILE, 1);
    // The variable set just above replaces one the caller may have set, so the secrets file fixed
    // at build time is the one asked for.
    if (!GetWizardSecrets()) {
        std::fprintf(stderr, "wizard_seeds: no secrets at %s\n", QEL_WIZARD_SECRETS_FILE);
        return 1;
    }
    const fs::path root = argv[1];
    for (const char* folder : {"package", "accountfile", "accountbody", "paramblock",
                               "storedpassword", "wizardreply", "filemap"})
        fs::create_directories(root / folder);
    // Each save below stands to the left of the && with this flag, so a failure is remembered but
    // the remaining seeds are still written.
    bool written = true;

    const std::string sample = "^cnv_DomainsAdd=2&NumDomains=1&Suf=com&";
    // No flag, each of the three low bits alone, then all three together (1 + 2 + 4 = 7).
    for (uint32_t flags : {0u, 1u, 2u, 4u, 7u}) {
        // The added 1 packs the text's closing zero with it.
        const Bytes envelope = MakeEnvelope(sample.c_str(), sample.size() + 1, flags);
        written = Save(root / "package" / ("flags" + std::to_string(flags)), envelope.data(),
                       envelope.size()) &&
                  written;
    }

    CAccountData account;
    account.SetSiteName("seed-site");
    account.m_password = "pw12";
    account.m_lastName = "Doe";
    account.m_email = "jane@example.com";
    account.m_domainSuffixes.Add("com");
    account.m_domainSuffixes.Add("net");
    // The preferred suffix is the second in the list on purpose of the order: BuildDomainsText
    // then has to move "net" in front of "com".
    account.m_preferredSuffix = "net";
    account.m_publisherIdentity = "Pub:1";
    BYTE identity[Identity::size] = {};
    account.PackIdentity(identity);
    Bytes record(identity, identity + Identity::size);
    // The packed identity is only the front of a file record; the rest is filled with zeros up to
    // the full size.
    record.resize(Identity::fileRecordSize, 0);
    // Nine bytes are the name without its closing zero.
    std::memcpy(record.data() + Identity::displayNameOffset, "seed-site", 9);
    // The record stays the same for each file; only the version package in front of it differs.
    for (int32_t version : {4, 3, 1, -3})
        written = AccountFile(root / "accountfile" / ("version" + std::to_string(version)), version,
                              record) &&
                  written;

    const Bytes body = account.BuildAccountBody(TRUE, "New", "0");
    written = Save(root / "accountbody" / "domains", body.data(), body.size()) && written;
    const Bytes plain = account.BuildAccountBody(FALSE, "", "");
    // Even without domains the body ends in a parameter text with the publisher identity, so the
    // save is cut at the fixed part.
    written = Save(root / "accountbody" / "fixed", plain.data(), AccountBody::fixedSize) && written;

    written = SaveText(root / "paramblock" / "domains", sample) && written;
    written =
        SaveText(root / "paramblock" / "escapes", "^cnv_S=3&a%&b=c%=d&e=f%%&^cnv_=1&msg=x&k=v") &&
        written;

    CString legacy;
    EncodeStoredValue("oldpassword", legacy);
    written = SaveText(root / "storedpassword" / "legacy", legacy.str()) && written;
    written = SaveText(root / "storedpassword" / "protected",
                       "P1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA") &&
              written;

    // Replies: the first byte picks the command (41, 44, 51, 45, 46, 49, 23).
    auto reply = [&](const char* name, BYTE selector, Bytes body) {
        // The body is a copy, so the caller's bytes stay as they were. The selector moves
        // everything up by one: an offset of 8 in a body below is 9 in the file.
        body.insert(body.begin(), selector);
        written = Save(root / "wizardreply" / name, body.data(), body.size()) && written;
    };
    Bytes config(1296, 0);
    // The address is copied with its nine characters only; the zeros around it end the text.
    std::memcpy(&config[8], "127.0.0.1", 9);
    const std::string updates = "^cnv_StrUpdates=2&StrVersion=7&StrTlds=3,com,net,org&";
    config.insert(config.end(), updates.begin(), updates.end());
    config.push_back(0);
    reply("config", 0, config);
    // Only the fixed part of the body with domains is used, without its parameter text; the next
    // reply reuses it behind four leading bytes.
    Bytes accountReply(body.begin(), body.begin() + AccountBody::fixedSize);
    reply("signin", 1, accountReply);
    Bytes reserved = {0, 1, 0, 2};
    reserved.insert(reserved.end(), accountReply.begin(), accountReply.end());
    reply("reserve", 2, reserved);
    const std::string domains = "^cnv_Domains=1&Suf=com&";
    Bytes domainReply = {0, 1, 0, 0, 0, 1};
    domainReply.insert(domainReply.end(), domains.begin(), domains.end());
    domainReply.push_back(0);
    reply("domains", 3, domainReply);
    const std::string created = "^cnv_AcctAdd5=2&UserMessage=Welcome aboard&VirtRC=0&";
    Bytes createReply = {0, 1, 0, 0};
    createReply.insert(createReply.end(), created.begin(), created.end());
    createReply.push_back(0);
    reply("create", 4, createReply);
    const std::string trial = "http://free.example.net/?sitename=trial";
    // Unlike the parameter texts above, this one gets no closing zero.
    reply("trial", 5, Bytes(trial.begin(), trial.end()));
    Bytes chunk(283, 0);
    std::memcpy(chunk.data(), "H1", 2);
    chunk[259] = 200;
    chunk[275] = 200;
    chunk[277] = 1;
    reply("chunk", 6, chunk);

    CSiteFileMap map;
    // Each doubled backslash is a single one in the key, so the keys mix both kinds of separator,
    // at one and at two levels.
    for (const char* key : {"/site\\index.htm", "/site\\sub\\page.htm"}) {
        auto* mark = new CFileMark;
        mark->m_size = 10;
        mark->m_checksum = 1000;
        map.m_map.SetAt(key, mark);
    }
    // The map's Save reports success as 0, the reverse of the Save above.
    written = map.Save((root / "filemap" / "two").c_str()) == 0 && written;
    return written ? 0 : 1;
}
