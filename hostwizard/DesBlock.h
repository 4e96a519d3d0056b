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
