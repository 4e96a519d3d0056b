// Whole-block operations on transform blocks that the object files share:
// the stored spare value is never copied, reset or compared.
#pragma once

#include "model/core/TransformBlock.h"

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
