/*
 * Worker threads read, deflate and, with a password, encrypt queued files, while libzip collects
 * the results through one callback source per file. Add appends a slot and wakes the workers; Work
 * claims slots in that order and fills them through Deflate; Reader::Call waits for a slot to be
 * done and copies its bytes out; Release then returns them to the budget. One mutex guards the
 * slot flags and counters, and one condition variable announces their changes. The sources point
 * back to this object, so it has to outlive them.
 */
#include "hostwizard/DeflateAhead.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

namespace {

// More workers than this gain little: libzip's encryption and writing on
// the calling thread soon becomes the slower side.
constexpr unsigned kMostWorkers = 4;
// The general-purpose flags that name deflate's level.
constexpr uint16_t kLevelFlags = 0x0006;
// The zip format's version 2.0 is the first to know deflate.
constexpr uint8_t kVersionForDeflate = 20;

// The three keys of traditional PKWARE encryption, stirred by every plain
// byte.
class PkwareKeys {
public:
    // Stirs in the password byte by byte, so the keys are ready for the encryption header. The
    // table is borrowed and has to outlive the object.
    PkwareKeys(const std::string& password, const uint32_t* table) : m_table(table) {
        for (char ch : password)
            Update(uint8_t(ch));
    }
    ~PkwareKeys() { OPENSSL_cleanse(m_keys, sizeof m_keys); }
    PkwareKeys(const PkwareKeys&) = delete;
    PkwareKeys& operator=(const PkwareKeys&) = delete;

    // The mask comes from the third key before this byte is stirred in, because a reader knows the
    // plain byte only after unmasking it. From the starting value 0x34567890, temp is 0x7892 and
    // the mask 0xAB. With temp at most 0xFFFF, the product still fits 32 bits.
    uint8_t Encrypt(uint8_t plain) {
        const uint32_t temp = (m_keys[2] & 0xFFFF) | 2;
        const uint8_t cipher = uint8_t(plain ^ uint8_t((temp * (temp ^ 1)) >> 8));
        Update(plain);
        return cipher;
    }

private:
    uint32_t Crc(uint32_t crc, uint8_t byte) const {
        return m_table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    }
    // The order matters: the second key takes the low byte of the first key's new value, and the
    // third the top byte of the second's.
    void Update(uint8_t byte) {
        m_keys[0] = Crc(m_keys[0], byte);
        m_keys[1] = (m_keys[1] + (m_keys[0] & 0xFF)) * 134775813u + 1;
        m_keys[2] = Crc(m_keys[2], uint8_t(m_keys[1] >> 24));
    }

    const uint32_t* m_table;
    uint32_t m_keys[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};

// The encryption header: eleven random bytes, then the CRC's high byte,
// which an archive without data descriptors uses for its password check.
constexpr size_t kPkwareHeader = 12;

// Repeats short and interrupted reads until the length is filled. False leaves the reason in
// errno; a length of zero succeeds without reading.
bool ReadWhole(int descriptor, uint8_t* bytes, size_t length) {
    while (length > 0) {
        const ssize_t read = ::read(descriptor, bytes, length);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0) {
            if (read == 0)
                errno = EIO; // shorter than it was a moment ago
            return false;
        }
        bytes += read;
        length -= size_t(read);
    }
    return true;
}

} // namespace

// What libzip holds for one entry: the slot it reads and how far.
struct CDeflateAhead::Reader {
    CDeflateAhead* owner;
    size_t index;
    uint64_t position = 0;
    zip_error_t error{};

    static zip_int64_t Call(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command);
};

// Clamps the level, so 0 becomes 1 and 12 becomes 9. The CRC table is filled before the first
// thread starts, since workers read it without the lock.
CDeflateAhead::CDeflateAhead(int level, std::string password, uint64_t budget)
    : m_level(std::clamp(level, 1, 9)), m_password(std::move(password)), m_budget(budget) {
    const z_crc_t* table = get_crc_table();
    for (size_t i = 0; i < 256; ++i)
        m_crcTable[i] = uint32_t(table[i]);
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned workers = std::min(kMostWorkers, cores);
    for (unsigned i = 0; i < workers; ++i) {
        try {
            m_workers.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            break; // as many as the system would start
        }
    }
}

// A worker in the middle of a file finishes it before it sees the flag. The password is wiped
// after the joins because Encrypt may be reading it until then.
CDeflateAhead::~CDeflateAhead() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
    if (!m_password.empty())
        OPENSSL_cleanse(m_password.data(), m_password.size());
}

zip_source* CDeflateAhead::Add(zip* archive, const std::string& nativePath) {
    if (m_workers.empty())
        return nullptr; // nobody would deflate it
    // The random part of the encryption header is drawn here, on the
    // caller's thread, rather than by the workers all at once.
    uint8_t salt[sizeof Slot::salt] = {};
    if (!m_password.empty() && RAND_bytes(salt, int(sizeof salt)) != 1)
        return nullptr;
    size_t index = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        index = m_slots.size();
        // Growing a deque at its end leaves references to its elements valid, so a worker can go
        // on filling its slot unlocked while more files are added.
        m_slots.emplace_back();
        m_slots.back().nativePath = nativePath;
        std::memcpy(m_slots.back().salt, salt, sizeof salt);
    }
    m_changed.notify_all();
    auto* reader = new Reader{this, index};
    zip_error_init(&reader->error);
    zip_source_t* source = zip_source_function(archive, Reader::Call, reader);
    if (!source) {
        zip_error_fini(&reader->error);
        delete reader;
        Release(index);
    }
    return source;
}

void CDeflateAhead::Work() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // The oldest file libzip still waits for always goes ahead, so that
        // one large file cannot stall the run on the budget.
        m_changed.wait(lock, [this] {
            while (m_nextToClaim < m_slots.size() && m_slots[m_nextToClaim].claimed)
                ++m_nextToClaim; // given back before it was started
            // The budget is tested before a file's size is added, so it can be overshot: with 60
            // of 64 MiB held, a 16 MiB file still starts and brings the total to 76. The oldest
            // unreleased slot starts whatever is held.
            return m_stopping || (m_nextToClaim < m_slots.size() &&
                                  (m_heldBytes < m_budget || m_nextToClaim == m_oldestHeld));
        });
        if (m_stopping)
            return;
        Slot& slot = m_slots[m_nextToClaim++];
        slot.claimed = true;
        struct stat info {};
        if (::stat(slot.nativePath.c_str(), &info) == 0)
            slot.held = uint64_t(info.st_size);
        m_heldBytes += slot.held;
        // Deflating runs unlocked so that the workers proceed in parallel. The claimed flag keeps
        // other workers off the slot, and readers wait for done, which is set under the lock
        // again.
        lock.unlock();
        Deflate(slot);
        lock.lock();
        slot.done = true;
        if (slot.abandoned) // libzip let go of it while it was being deflated
            GiveBack(slot);
        m_changed.notify_all();
    }
}

// Takes the size from the open descriptor, not from the path looked up in Work, so it belongs to
// the file being read.
void CDeflateAhead::Deflate(Slot& slot) const {
    const int descriptor = ::open(slot.nativePath.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (descriptor < 0 || ::fstat(descriptor, &info) != 0) {
        slot.error = errno;
        if (descriptor >= 0)
            ::close(descriptor);
        return;
    }
    std::vector<uint8_t> plain(size_t(info.st_size));
    const bool read = ReadWhole(descriptor, plain.data(), plain.size());
    // Taken before close, which may change errno.
    slot.error = read ? 0 : errno;
    ::close(descriptor);
    if (!read)
        return;
    slot.size = plain.size();
    slot.mtime = int64_t(info.st_mtime);
    slot.mode = uint32_t(info.st_mode);
    slot.crc = uint32_t(crc32_z(0, plain.data(), plain.size()));
    // Raw deflate, as libzip's own writes it.
    z_stream stream{};
    if (deflateInit2(&stream, m_level, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        slot.error = ENOMEM;
        return;
    }
    slot.deflated.resize(deflateBound(&stream, uLong(plain.size())));
    stream.next_in = plain.data();
    stream.avail_in = uInt(plain.size());
    stream.next_out = slot.deflated.data();
    stream.avail_out = uInt(slot.deflated.size());
    const int result = deflate(&stream, Z_FINISH);
    slot.deflated.resize(stream.total_out);
    slot.deflatedSize = stream.total_out;
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        slot.error = ENOMEM;
        slot.deflated.clear();
        return;
    }
    if (!m_password.empty())
        Encrypt(slot);
}

// Runs after the CRC was taken from the plain bytes, as the header's last byte needs it: a CRC of
// 0xCBF43926 gives 0xCB. The header is encrypted first with the same running keys and counts in
// the size, so 100 deflated bytes become 112.
void CDeflateAhead::Encrypt(Slot& slot) const {
    uint8_t header[kPkwareHeader];
    std::memcpy(header, slot.salt, sizeof slot.salt);
    header[kPkwareHeader - 1] = uint8_t(slot.crc >> 24);
    slot.deflated.insert(slot.deflated.begin(), header, header + kPkwareHeader);
    PkwareKeys keys(m_password, m_crcTable);
    for (uint8_t& byte : slot.deflated)
        byte = keys.Encrypt(byte);
    slot.deflatedSize = slot.deflated.size();
}

// Hands the slot back unlocked, which works because a worker no longer fills a slot once it is
// done. When stopping, the slot may come back unfinished, so callers have to look at done.
CDeflateAhead::Slot& CDeflateAhead::WaitFor(size_t index) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return m_slots[index].done || m_stopping; });
    return m_slots[index];
}

// May run twice for one slot, on close and again on free; the second call finds nothing left to
// subtract.
void CDeflateAhead::Release(size_t index) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Slot& slot = m_slots[index];
        if (!slot.claimed) {
            // Never started: nothing to give back, but the workers must
            // not start it either.
            slot.claimed = slot.done = true;
            slot.nativePath.clear();
        }
        if (slot.done)
            GiveBack(slot);
        else
            slot.abandoned = true; // its worker gives it back when it is through
    }
    m_changed.notify_all();
}

// Zeroing held keeps a repeated call from lowering the total twice. Swapping with an empty vector
// frees the memory, which clear would not. The oldest mark passes released slots in a row: with 0
// and 2 released it stops at 1, and once 1 follows it moves to 3.
void CDeflateAhead::GiveBack(Slot& slot) {
    m_heldBytes -= std::min(m_heldBytes, slot.held);
    slot.held = 0;
    slot.released = true;
    std::vector<uint8_t>().swap(slot.deflated);
    while (m_oldestHeld < m_slots.size() && m_slots[m_oldestHeld].released)
        ++m_oldestHeld;
}

zip_int64_t CDeflateAhead::Reader::Call(void* state, void* data, zip_uint64_t length,
                                        zip_source_cmd_t command) {
    auto* reader = static_cast<Reader*>(state);
    CDeflateAhead& owner = *reader->owner;
    // Unfinished without an error means the object is stopping, hence cancelled; a finished slot
    // opened a second time has no errno of its own and reports EIO.
    auto failed = [&](const Slot& slot) {
        if (slot.error == 0 && !slot.done)
            zip_error_set(&reader->error, ZIP_ER_CANCELLED, 0);
        else
            zip_error_set(&reader->error, ZIP_ER_READ, slot.error ? slot.error : EIO);
        return zip_int64_t(-1);
    };
    switch (command) {
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              ZIP_SOURCE_GET_FILE_ATTRIBUTES, -1);
    case ZIP_SOURCE_STAT: {
        const Slot& slot = owner.WaitFor(reader->index);
        auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &reader->error);
        if (!st)
            return -1;
        if (slot.error || !slot.done)
            return failed(slot);
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC |
                    ZIP_STAT_MTIME | ZIP_STAT_ENCRYPTION_METHOD;
        st->size = slot.size;
        st->comp_size = slot.deflatedSize;
        st->comp_method = ZIP_CM_DEFLATE;
        st->encryption_method = owner.Encrypts() ? ZIP_EM_TRAD_PKWARE : ZIP_EM_NONE;
        st->crc = slot.crc;
        st->mtime = time_t(slot.mtime);
        return sizeof *st;
    }
    case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
        const Slot& slot = owner.WaitFor(reader->index);
        auto* attributes = ZIP_SOURCE_GET_ARGS(zip_file_attributes_t, data, length, &reader->error);
        if (!attributes)
            return -1;
        if (slot.error || !slot.done)
            return failed(slot);
        // What libzip's file source and its deflate layer would say.
        attributes->valid =
            ZIP_FILE_ATTRIBUTES_HOST_SYSTEM | ZIP_FILE_ATTRIBUTES_EXTERNAL_FILE_ATTRIBUTES |
            ZIP_FILE_ATTRIBUTES_VERSION_NEEDED | ZIP_FILE_ATTRIBUTES_GENERAL_PURPOSE_BIT_FLAGS;
        attributes->host_system = ZIP_OPSYS_UNIX;
        // Unix hosts keep the mode in the upper 16 bits: 0100644 becomes 0x81A40000.
        attributes->external_file_attributes = slot.mode << 16;
        attributes->version_needed = kVersionForDeflate;
        const int level = owner.m_level;
        // Levels 1 and 2 are marked fast, 8 and 9 maximum, 3 to 7 normal; the mask limits the
        // claim to these two bits.
        attributes->general_purpose_bit_flags = level < 3 ? 0x0004 : level > 7 ? 0x0002 : 0;
        attributes->general_purpose_bit_mask = kLevelFlags;
        return sizeof *attributes;
    }
    case ZIP_SOURCE_OPEN: {
        const Slot& slot = owner.WaitFor(reader->index);
        if (slot.error || !slot.done || slot.released) // its bytes are read once
            return failed(slot);
        reader->position = 0;
        return 0;
    }
    case ZIP_SOURCE_READ: {
        const Slot& slot = owner.WaitFor(reader->index);
        // The min keeps the subtraction from wrapping. At the end the count is 0, which tells
        // libzip that the data is over.
        const uint64_t left =
            slot.deflated.size() - std::min<uint64_t>(reader->position, slot.deflated.size());
        const uint64_t count = std::min<uint64_t>(left, length);
        if (count)
            std::memcpy(data, slot.deflated.data() + reader->position, size_t(count));
        reader->position += count;
        return zip_int64_t(count);
    }
    case ZIP_SOURCE_CLOSE:
        // libzip has written the entry: its bytes make room for the next.
        owner.Release(reader->index);
        return 0;
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&reader->error, data, length);
    case ZIP_SOURCE_FREE:
        owner.Release(reader->index);
        zip_error_fini(&reader->error);
        delete reader;
        return 0;
    default:
        zip_error_set(&reader->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}
