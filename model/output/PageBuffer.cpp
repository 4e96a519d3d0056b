/*
 * Gathers a page in a memory stream and turns the files it names into data: addresses inside its
 * text. Captured pictures and carried files share one record of path, bytes and media type, and
 * both go through InlinePictures, which matches them by their path relative to the output folder.
 * Writers fill File() first; Bytes and PageWithPictures flush the stream before they read it.
 */
#include "model/output/PageBuffer.h"

#include "model/output/PageProtection.h"
#include "platform/base/NativePath.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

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
    // Folder "/out" and folder "/out/" both turn "/out/pictures/a.png" into "pictures/a.png".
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
        // Both neighbours must be delimiters: "a.png" is found inside "x/a.png" too, but the slash
        // before it rules that match out.
        if (at > 0 && end < page.size() && OpensAddress(page[at - 1]) && ClosesAddress(page[end])) {
            page.replace(at, address.size(), replacement);
            // Going on behind the replacement keeps the inserted data from being searched again.
            at += replacement.size();
        } else {
            at = end;
        }
    }
}

// The media type of a carried file: pictures and sounds by their first
// bytes, which are what the browser goes by, else by the name's extension.
std::string MediaTypeOf(const std::vector<unsigned char>& bytes, const std::string& path) {
    // The bytes are compared as unsigned because a plain char may be signed, and 0x89 or 0xff
    // would then never match.
    auto starts = [&](std::string_view magic, size_t at = 0) {
        return bytes.size() >= at + magic.size() &&
               std::equal(magic.begin(), magic.end(), bytes.begin() + std::ptrdiff_t(at),
                          [](char a, unsigned char b) { return (unsigned char)a == b; });
    };
    if (starts("\x89PNG"))
        return "image/png";
    if (starts("\xff\xd8\xff"))
        return "image/jpeg";
    if (starts("GIF8"))
        return "image/gif";
    if (starts("BM"))
        return "image/bmp";
    // A RIFF file names its content at byte 8, after the tag and a four-byte size, so WEBP and
    // WAVE need this second look.
    if (starts("RIFF") && starts("WEBP", 8))
        return "image/webp";
    if (starts("RIFF") && starts("WAVE", 8))
        return "audio/wav";
    if (starts("OggS"))
        return "audio/ogg";
    if (starts("MThd"))
        return "audio/midi";
    // An MP3 without an ID3 tag starts with eleven set bits: 0xff 0xfb passes, as 0xfb & 0xe0 is
    // 0xe0. JPEG's 0xff 0xd8 would not, as 0xd8 & 0xe0 is 0xc0.
    if (starts("ID3") || (bytes.size() >= 2 && bytes[0] == 0xff && (bytes[1] & 0xe0) == 0xe0))
        return "audio/mpeg";
    const size_t dot = path.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : path.substr(dot + 1);
    for (char& c : extension)
        c = char(std::tolower((unsigned char)c));
    if (extension == "svg")
        return "image/svg+xml";
    return "application/octet-stream";
}

} // namespace

CPageBuffer::CPageBuffer() {
    // The stream brings m_data and m_size up to date only on a flush or close, so neither may be
    // read before one.
    m_file = open_memstream(&m_data, &m_size);
}

CPageBuffer::~CPageBuffer() {
    // Closing comes first because it may still move the buffer and set its final size; the wipe
    // needs both, and the stream leaves the buffer for its owner to free.
    if (m_file)
        std::fclose(m_file);
    if (m_data)
        explicit_bzero(m_data, m_size);
    std::free(m_data);
    for (PictureCaptureScope::Picture& file : m_carried)
        explicit_bzero(file.bytes.data(), file.bytes.size());
}

bool CPageBuffer::CarryFile(const std::string& path, const std::string& source) {
    std::ifstream in(source, std::ios::binary);
    if (!in)
        return false;
    PictureCaptureScope::Picture file;
    // The path is what the page's addresses are matched against; the source is only read from.
    file.path = path;
    file.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad())
        return false;
    file.mimeType = MediaTypeOf(file.bytes, path);
    // A file the page names twice travels once.
    for (const PictureCaptureScope::Picture& held : m_carried)
        if (held.path == path)
            return true;
    m_carried.push_back(std::move(file));
    return true;
}

std::string_view CPageBuffer::Bytes() {
    // An empty view stands for a failed stream and for a page with nothing written alike, so
    // PageWithPictures answers false for both.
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
    // The second pass works on the result of the first, which is a further copy of the clear page
    // and is wiped once used.
    std::string rendered = InlinePictures(bytes, outputFolder, m_pictures.Pictures());
    page = InlinePictures(rendered, outputFolder, m_carried);
    explicit_bzero(rendered.data(), rendered.size());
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
        // Each form needs its own search: in "./pictures/a.png" the bare address follows a slash
        // and so does not count as a whole value.
        ReplaceWholeValues(result, "./" + address, data);
        ReplaceWholeValues(result, address, data);
    }
    return result;
}
