// What the component tests (behaviours, actions) start from: the tables a
// component refers to, filled as a loaded project fills them, and an action
// read from its record, the only way the model sets most of its settings.
#pragma once

#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "support/ModelTestSupport.h"
#include "support/RecordBytes.h"

#include <array>
#include <cstdint>
#include <vector>

class ComponentTablesTest : public ModelTest {
protected:
    // Element 0 and `count - 1` more of the object, geometry and shading
    // tables, and of the action table when `withActions`; kept in order.
    void AddTableElements(int count, bool withActions) {
        for (int i = 0; i < count; ++i) {
            m_objects.push_back(new CQELObject());
            m_geometries.push_back(new CQELGeometry());
            m_shadings.push_back(new CQELAttribute());
            if (withActions)
                m_actions.push_back(new CQELAction());
        }
    }

    std::vector<CQELObject*> m_objects;
    std::vector<CQELGeometry*> m_geometries;
    std::vector<CQELAttribute*> m_shadings;
    std::vector<CQELAction*> m_actions;
};

// A new action read from a current-version record that starts with the
// seven words `head` (after the name); offset, slots, shading, the floats,
// timing flags and spare value are zero, the path time is 1000 and the
// reserved words are zero.
inline CQELAction* ReadActionRecord(const std::array<uint32_t, 7>& head) {
    std::vector<BYTE> bytes(10, 0);
    for (uint32_t word : head)
        PutWord(bytes, word);
    // Offset, four slots, shading, rotation, scaling, shading amount, timing
    // flags, spare value; path time; three reserved words.
    for (int i = 0; i < 11; ++i)
        PutWord(bytes, 0);
    PutWord(bytes, 1000);
    for (int i = 0; i < 3; ++i)
        PutWord(bytes, 0);
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive archive(&file, CArchive::load);
    CQELAction* action = new CQELAction();
    action->Read(archive, 225);
    return action;
}
