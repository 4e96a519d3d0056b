#include "model/output/PageBuffer.h"

#include "model/output/PageProtection.h"
#include "platform/base/NativePath.h"

#include <cstdlib>
#include <cstring>

namespace {

// The characters a writer puts around an address: attribute quotes, script
// string quotes and CSS url( ).
bool OpensAddress(char c) {
    return c == '"' || c == '\'' || c == '(';
}

bool ClosesAddress(char c) {
    return c == '"' || c == '\'' || c == ')';
}

// The picture's address relative to the output folder, or empty when it
// lies elsewhere.
std::string AddressInFolder(const std::string& path, const char* outputFolder) {
    const std::string folder = ToNativePath(outputFolder ? outputFolder : "");
    std::string native = ToNativePath(path.c_str());
    if (folder.empty() || native.size() <= folder.size() ||
        native.compare(0, folder.size(), folder) != 0)
        return std::string();
    std::string address = native.substr(folder.size());
    while (!address.empty() && address.front() == '/')
        address.erase(0, 1);
    return address;
}

void ReplaceWholeValues(std::string& page, const std::string& address,
                        const std::string& replacement) {
    if (address.empty())
        return;
    size_t at = 0;
    while ((at = page.find(address, at)) != std::string::npos) {
        const size_t end = at + address.size();
        if (at > 0 && end < page.size() && OpensAddress(page[at - 1]) && ClosesAddress(page[end])) {
            page.replace(at, address.size(), replacement);
            at += replacement.size();
        } else {
            at = end;
        }
    }
}

} // namespace

CPageBuffer::CPageBuffer() {
    m_file = open_memstream(&m_data, &m_size);
}

CPageBuffer::~CPageBuffer() {
    if (m_file)
        std::fclose(m_file);
    if (m_data)
        explicit_bzero(m_data, m_size);
    std::free(m_data);
}

std::string_view CPageBuffer::Bytes() {
    if (!m_file || std::fflush(m_file) != 0 || std::ferror(m_file) || !m_data)
        return std::string_view();
    return std::string_view(m_data, m_size);
}

bool CPageBuffer::PageWithPictures(const char* outputFolder, std::string& page) {
    page.clear();
    if (!m_file || !m_pictures.Failures().empty())
        return false;
    const std::string_view bytes = Bytes();
    if (bytes.empty())
        return false;
    page = InlinePictures(bytes, outputFolder, m_pictures.Pictures());
    return true;
}

std::string InlinePictures(std::string_view page, const char* outputFolder,
                           const std::vector<PictureCaptureScope::Picture>& pictures) {
    std::string result(page);
    for (const PictureCaptureScope::Picture& picture : pictures) {
        const std::string address = AddressInFolder(picture.path, outputFolder);
        if (address.empty())
            continue;
        const std::string data =
            "data:" + picture.mimeType + ";base64," + EncodeBase64(picture.bytes);
        ReplaceWholeValues(result, "./" + address, data);
        ReplaceWholeValues(result, address, data);
    }
    return result;
}
