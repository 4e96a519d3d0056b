// A behaviour record built field by field from the record layout, shared by
// the record and the script tests.
#pragma once

#include "support/RecordBytes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The fields of one record; versions leave out what they did not have.
struct StoredBehaviour {
    // The defaults are what a newly constructed behaviour at index 1 saves. A test compares the
    // two byte for byte, so a changed default here breaks it.
    std::string name = "bhv1";
    int32_t index = 1;
    uint32_t triggerConditions = 0;
    uint32_t triggerTime = 0;
    int32_t triggerEnter = 0;
    int32_t triggerLeave = 0;
    uint32_t triggerValue = 0;
    char triggerKey = 0;
    uint32_t resetConditions = 0;
    int32_t resetEnter = 0;
    int32_t resetLeave = 0;
    uint32_t resetTime = 0;
    uint32_t resetValue = 0;
    char resetKey = 0;
    // References are stored as table numbers and become pointers only in the fix-up after loading.
    int32_t resetTriggerObject = 0;
    int32_t resetResetObject = 0;
    uint32_t triggeredActions = 14;
    uint32_t resetActions = 0xc000000a;
    int32_t triggeredTriggerObject = 0;
    int32_t triggeredResetObject = 0;
    int32_t furtherObjects[2] = {};
    int32_t parameters[4] = {};
    int32_t page = 0;
    // An empty optional is passed on as a null pointer and gives a stored length of 0.
    std::optional<std::string> linkText = "http://www";
    int32_t shading = 0;
    int32_t geometry = 0;
    int32_t action = 0;
    // Saving writes 77 whatever the behaviour held before.
    int32_t recordFormat = 77;
    int32_t chain = 0;
    std::vector<int32_t> targets;
};

inline RecordBytes BehaviourRecord(const StoredBehaviour& b, int version = 225) {
    RecordBytes bytes;
    bytes.Name(b.name).Int32(b.index);
    bytes.Word(b.triggerConditions).Word(b.triggerTime).Int32(b.triggerEnter);
    bytes.Int32(b.triggerLeave).Word(b.triggerValue).Byte(BYTE(b.triggerKey));
    // Version 10 has no reset data. Version 11 adds it without the time, 12 adds the time and 213
    // the key.
    if (version > 10) {
        bytes.Word(b.resetConditions).Int32(b.resetEnter).Int32(b.resetLeave);
        if (version > 11)
            bytes.Word(b.resetTime);
        bytes.Word(b.resetValue);
        if (version > 212)
            bytes.Byte(BYTE(b.resetKey));
        bytes.Int32(b.resetTriggerObject).Int32(b.resetResetObject);
    }
    bytes.Word(b.triggeredActions).Word(b.resetActions);
    bytes.Int32(b.triggeredTriggerObject).Int32(b.triggeredResetObject);
    bytes.Int32(b.furtherObjects[0]).Int32(b.furtherObjects[1]);
    bytes.Int32(b.parameters[0]).Int32(b.parameters[1]).Int32(b.page);
    bytes.Counted(b.linkText ? b.linkText->c_str() : nullptr);
    // Parameter 3 comes before parameter 2, and both follow the link text, apart from the first
    // two.
    bytes.Int32(b.parameters[3]).Int32(b.parameters[2]);
    bytes.Int32(b.shading).Int32(b.geometry).Int32(b.action);
    // The count is taken from the vector, so a record with a wrong count has to be made by
    // patching the finished bytes. With no targets the count is the last four bytes.
    bytes.Int32(b.recordFormat).Int32(b.chain).Int32(int32_t(b.targets.size()));
    for (int32_t target : b.targets)
        bytes.Int32(target);
    return bytes;
}

// Every field set to a value of its own.
inline StoredBehaviour EveryBehaviourSetting() {
    // Name, index and record format keep their defaults. The object, shading, geometry and action
    // numbers stay within 1 to 4, the range the event tests fill.
    StoredBehaviour b;
    b.triggerConditions = 0x40000048;
    b.triggerTime = 150;
    b.triggerEnter = 1;
    b.triggerLeave = 2;
    b.triggerValue = 9;
    b.triggerKey = 'k';
    b.resetConditions = 0x8004;
    b.resetEnter = 3;
    b.resetLeave = 4;
    b.resetTime = 300;
    b.resetValue = 11;
    b.resetKey = 'r';
    b.resetTriggerObject = 2;
    b.resetResetObject = 3;
    b.triggeredActions = 0x80BE;
    b.resetActions = 0xC000400A;
    b.triggeredTriggerObject = 4;
    b.triggeredResetObject = 1;
    b.furtherObjects[0] = 2;
    b.furtherObjects[1] = 3;
    b.parameters[0] = -1;
    b.parameters[1] = 2;
    b.parameters[2] = 3;
    b.parameters[3] = 4;
    b.page = 2;
    b.linkText = "http://example.org/a";
    b.shading = 3;
    b.geometry = 2;
    b.action = 4;
    b.chain = 2;
    // Out of ascending order, so a reader that sorted the targets would be noticed.
    b.targets = {4, 1, 3};
    return b;
}
