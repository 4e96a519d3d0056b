// Whole-block operations on transform blocks that the object files share:
// the stored spare value is never copied, reset or compared.
#pragma once

#include "model/core/TransformBlock.h"

#include <cstring>

// Values 0 to 12 of the source.
inline void CopyBlockValues(CTransformBlock& target, const CTransformBlock& source) {
    double spare = target.spare;
    target = source;
    target.spare = spare;
}

// Values 0 to 12 back to the default block.
inline void ResetBlockValues(CTransformBlock& block) {
    CopyBlockValues(block, CTransformBlock());
}

// Rotation, origin and skew: what both layouts share once they are in step.
inline void CopyShapeValues(CTransformBlock& target, const CTransformBlock& source) {
    target.rot = source.rot;
    target.cos = source.cos;
    target.sin = source.sin;
    target.orx = source.orx;
    target.ory = source.ory;
    target.skx = source.skx;
    target.sky = source.sky;
}

inline bool BlockValuesEqual(const CTransformBlock& first, const CTransformBlock& second) {
    return first.pox == second.pox && first.poy == second.poy && first.scx == second.scx &&
           first.scy == second.scy && first.rot == second.rot && first.cos == second.cos &&
           first.sin == second.sin && first.orx == second.orx && first.ory == second.ory &&
           first.jtx == second.jtx && first.jty == second.jty && first.skx == second.skx &&
           first.sky == second.sky;
}

// A transform block that most objects leave as every object starts it: the
// output block until the object is published, the mobile block of a project
// laid out for the desktop only. While the block holds the default values, or
// the defaults marked never laid out, it points at one copy of them that all
// such blocks share; the first write through ForWrite gives it its own.
// Values are compared byte for byte, so that a stored -0 or spare value is
// never taken for a default and every block writes back the bytes it read.
class CSharedBlock {
public:
    CSharedBlock() = default;
    ~CSharedBlock() { Release(); }
    CSharedBlock(const CSharedBlock&) = delete;
    CSharedBlock& operator=(const CSharedBlock&) = delete;

    const CTransformBlock& Get() const { return *m_block; }
    CTransformBlock& ForWrite() {
        if (IsShared())
            m_block = new CTransformBlock(*m_block);
        return *const_cast<CTransformBlock*>(m_block);
    }
    // Takes the values, sharing them when they are one of the shared blocks.
    void Assign(const CTransformBlock& block) {
        if (const CTransformBlock* shared = SharedEqualTo(block)) {
            Release();
            m_block = shared;
        } else {
            ForWrite() = block;
        }
    }
    // Gives its own copy back once it holds one of the shared blocks' values.
    void Settle() {
        if (!IsShared())
            Assign(*m_block);
    }
    bool IsShared() const { return m_block == &kDefaults || m_block == &kUnset; }

private:
    static constexpr CTransformBlock kDefaults{};
    static constexpr CTransformBlock kUnset = {kUnsetBlockPosition};

    static const CTransformBlock* SharedEqualTo(const CTransformBlock& block) {
        if (std::memcmp(&block, &kDefaults, sizeof block) == 0)
            return &kDefaults;
        if (std::memcmp(&block, &kUnset, sizeof block) == 0)
            return &kUnset;
        return nullptr;
    }
    void Release() {
        if (!IsShared())
            delete m_block;
        m_block = &kDefaults;
    }

    const CTransformBlock* m_block = &kDefaults;
};
