// One DES engine: the 16 round keys of one 8-byte key, used to encipher or
// to decipher single 8-byte blocks with no chaining.
#pragma once

#include <cstdint>
#include <memory>

class CDesEngine {
public:
    CDesEngine();
    ~CDesEngine();
    CDesEngine(const CDesEngine&) = delete;
    CDesEngine& operator=(const CDesEngine&) = delete;

    // The low bit of every key byte is ignored, as DES does.
    void SetKey(const uint8_t key[8], bool decrypt);
    void Process(uint8_t block[8]) const;

private:
    struct Schedule;
    std::unique_ptr<Schedule> m_schedule;
    bool m_decrypt = false;
};

// Several DES keys for cascades of single-block operations. Three operations
// in a row that alternate between enciphering and deciphering run as one
// triple-DES call, which permutes the block in and out once rather than
// three times; the result is the same as three single operations.
class CDesKeySet {
public:
    // `count` keys of eight bytes each.
    CDesKeySet(const uint8_t* keys, int count);
    ~CDesKeySet();
    CDesKeySet(const CDesKeySet&) = delete;
    CDesKeySet& operator=(const CDesKeySet&) = delete;

    // Enciphers with key a, deciphers with b, enciphers with c; or, when
    // `firstDeciphers`, deciphers with a, enciphers with b, deciphers with c.
    void ProcessThree(uint8_t block[8], int a, int b, int c, bool firstDeciphers) const;

private:
    struct Schedules;
    std::unique_ptr<Schedules> m_schedules;
};
