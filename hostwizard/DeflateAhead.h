// Deflating an archive's files ahead of the archive builder. libzip packs one
// entry after another on the calling thread, and deflating at the highest
// level is most of that work; here worker threads deflate the files in the
// order they were added, and encrypt them with the archive password, while
// libzip takes each entry's finished bytes and only writes them. The bytes held at any
// time stay within a budget: a worker waits before starting a file while
// the files ahead of libzip already hold that much.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct zip;
struct zip_source;

class CDeflateAhead {
public:
    // Files larger than this are left to libzip, which streams them.
    static constexpr uint64_t largestFile = 16 * 1024 * 1024;

    // `level`: 1 to 9. With a password, the entries are encrypted the
    // traditional PKWARE way.
    // `budget`: the bytes the files ahead of libzip may hold at once.
    static constexpr uint64_t defaultBudget = 64 * 1024 * 1024;
    CDeflateAhead(int level, std::string password, uint64_t budget = defaultBudget);
    ~CDeflateAhead();
    CDeflateAhead(const CDeflateAhead&) = delete;
    CDeflateAhead& operator=(const CDeflateAhead&) = delete;

    // Queues a file and hands back a source of the archive that yields its
    // deflated bytes (waiting for them when libzip gets there first), or
    // null when libzip cannot make one. The source reports the file's
    // size, CRC and time, so libzip neither compresses nor sums it again;
    // an unreadable file fails the source as libzip's own would. With a
    // password, the caller marks the entry encrypted without giving libzip
    // the password, so that libzip takes the bytes as they are.
    zip_source* Add(struct zip* archive, const std::string& nativePath);
    bool Encrypts() const { return !m_password.empty(); }
    // False when no worker could be started: libzip packs on its own.
    bool HasWorkers() const { return !m_workers.empty(); }

private:
    struct Slot {
        std::string nativePath;
        bool claimed = false;
        bool done = false;
        int error = 0; // errno of a failed read
        std::vector<uint8_t> deflated;
        uint64_t deflatedSize = 0; // outlives the bytes, for libzip's last look
        bool released = false;
        bool abandoned = false; // let go of while a worker deflated it
        uint64_t size = 0;
        uint32_t crc = 0;
        int64_t mtime = 0;
        uint32_t mode = 0;
        uint64_t held = 0;     // what the slot counts against the budget
        uint8_t salt[11] = {}; // the encryption header's random bytes
    };
    struct Reader;

    void Work();
    void Deflate(Slot& slot) const;
    void Encrypt(Slot& slot) const;
    Slot& WaitFor(size_t index);
    // libzip is done with the slot: its bytes leave the budget.
    void Release(size_t index);
    // Under the lock, for a slot that is done.
    void GiveBack(Slot& slot);

    const int m_level;
    std::string m_password;
    const uint64_t m_budget;
    uint32_t m_crcTable[256]; // zlib's, copied once
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Slot> m_slots;
    size_t m_nextToClaim = 0;
    size_t m_oldestHeld = 0;
    uint64_t m_heldBytes = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};
