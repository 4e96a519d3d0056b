/*
 * Tests how page objects are read from and written to the object section of a project file,
 * through SerializeObjectSection. A Record holds the values of one object, and a single table of
 * fields says which file versions store each value and what the object shows for it; the record's
 * bytes and the expected readings are both worked out from that table. LoadSection feeds the bytes
 * to the reader, and the checks look at the objects made and the bytes left over. Stored object
 * and page indexes become pointers only once FixUpObjectReferences has run after the load. Objects
 * and components sit in model-wide registries, so loops over cases reset the model for each case.
 */
#include "model/object/ObjectRecord.h"
#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/core/PathHelpers.h"
#include "model/core/ProjectFormat.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/Exceptions.h"
#include "support/ModelTestSupport.h"
#include "support/RecordBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <limits>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace {

// Section puts this word behind the last record. A reader that takes exactly its own bytes leaves
// these four, so a bytesLeft of 4 means that no field was read too short or too long.
constexpr int32_t kSentinel = 0x0B1EC7ED;
// Passed as the save flags. With it the writer adds the path relative to the project for links to
// local files; the load is always called with flags 0 here.
constexpr DWORD kRelativePaths = 0x1000000;

// One object record with every field set. What each field holds and from
// which file version on is the field table below.
struct Record {
    std::string name = "Hero";
    // Exactly 10 bytes: five characters with a blank among them and five NULs. The explicit length
    // and the separate NUL string are needed because a plain literal would end at its first NUL.
    std::string shortNameField = std::string("He ro", 5) + std::string(5, '\0');
    int32_t index = 1;
    int32_t initialValue = 5;
    uint32_t placement = 0x805;
    uint32_t behaviour = 0x12;
    // Has bits 0x2 and 0x4 set, so a default record stores both its title and its address.
    // Clearing either bit removes that whole field from the bytes, not just its text.
    uint32_t packed = 0x1F7F;
    std::string address = "http://example.com/";
    int32_t linkPage = 1;
    std::string title = "Go home";
    std::string attributes = "target=\"_blank\"";
    std::string reservedBytes = "xyz";
    double blocks[3][kBlockValues] = {};
    // One array of two doubles, which takes 4 + 4 + 16 = 24 bytes. No property shows it, so it
    // only tests that the reader steps over it by the right amount.
    std::vector<std::vector<double>> reservedArrays = {{1.5, 2.5}};
    // This and the component indexes below must name elements that MakeComponents creates, or the
    // object shows none for them. Geometry has elements 0 to 3; shading, behaviour, animation path
    // and sound have only 0 and 1.
    int32_t geometry = 2;
    int32_t shading = 1;
    int32_t behaviourIndex = 1;
    int32_t action = 1;
    int32_t group = 3;
    int32_t sound = 1;
    // Object indexes are compared as the raw stored numbers, so they need not name existing
    // objects unless a test also calls FixUpObjectReferences.
    int32_t attachedTo = 2;
    int32_t follower = 3;
    uint32_t outputFlags = 0x10000002;
    int32_t trigger = 4;
    uint32_t imageNaming = 0x200;
    int32_t linkKind = 5;
    uint32_t cssLayout = 0x9;
    uint32_t reservedB = 3;
    uint32_t textScales = 0x2000180;
    std::array<uint32_t, 5> reservedWords = {11, 12, 13, 14, 15};
    std::string code = "data-role=\"x\"";
    std::string accessKey = "k";
    // Empty by default, so the object shows the stored address as its link. Even empty it takes
    // one length byte in the extension.
    std::string fileLink;
    std::string extra = std::string("\x01\x02\x03", 3);
    // When set, it is written in place of the true length while the strings behind it stay as they
    // are, which gives a record whose length and contents disagree.
    std::optional<int32_t> extensionLength;

    // Gives every one of the values its own number, such as 2 * 100 + 3 + 0.5 = 203.5 for value 3
    // of the mobile block, so a swapped block or a shifted value shows up. Halves of this size are
    // exact in a float, so versions that store floats lose nothing.
    Record() {
        for (int block = 0; block < 3; ++block)
            for (int i = 0; i < kBlockValues; ++i)
                blocks[block][i] = block * 100 + i + 0.5;
    }

    // The archived sizes of the three strings (each below 255 characters:
    // one length byte) and the extra data.
    int32_t ExtensionLength() const {
        if (extensionLength)
            return *extensionLength;
        // For the default record this is 13 + 1 for the code, 1 + 1 for the access key, 0 + 1 for
        // the file link and 3 for the extra data, 20 in all. A string of 255 characters or more
        // would need a longer length prefix and make the sum too small.
        return int32_t(code.size() + 1 + accessKey.size() + 1 + fileLink.size() + 1 + extra.size());
    }

    std::vector<BYTE> Build(int version) const;
};

// ---- The record's field table ------------------------------------------------------
// The layout of the object record as a table, in writer order: which versions
// store each field, how it is laid out and what the object shows after
// reading it, or when no file field sets it. Record::Build lays out the bytes
// from it and the version sweep takes its expectations from it, so that
// neither repeats the reader's own version checks.

// A stored field or what the object shows; NoText is a text that is not there
// (a null pointer), unlike an empty one.
struct NoText {
    // Lets two Values be compared with ==. The variant compares the kind of value first, so a
    // missing text never equals an empty string.
    bool operator==(const NoText&) const = default;
};
using Value = std::variant<NoText, int64_t, std::string, std::vector<double>, std::vector<int64_t>,
                           std::vector<std::vector<double>>>;

// Put turns each of these into bytes. Reals is the only one whose bytes depend on the file
// version; the doubles in DoubleArrays stay doubles throughout.
enum class Layout {
    Int32,        // a 32-bit word
    Words,        // 32-bit words, one after the other
    ShortName,    // exactly 10 bytes
    LongName,     // the characters and their NUL
    CountedText,  // int32 n, then n bytes: the characters and their NUL; n = 0 for none
    CountedBytes, // int32 m, then m bytes
    Reals,        // floats in files before version 215, doubles from it
    DoubleArrays, // int32 c, then c times: int32 n and n doubles
    ArchiveText,  // the archive's string form
    Bytes,        // the bytes alone
};

// What the object shows of a property, and what it shows when no field of
// the file sets it (never used for a property that every version stores).
struct Property {
    const char* name;
    // Takes the object by non-const reference because the block properties go through BlockOf,
    // which returns a block that can be changed. It is a plain function pointer, so the lambdas
    // below cannot capture anything.
    Value (*shown)(CQELObject& object);
    // The starting value in ExpectedReadings. It must equal what a newly made object shows, as the
    // sweep checks it for every version that does not store the property.
    Value absent;
};

struct Shows {
    // ExpectedReadings tells properties apart by address, not by name. Two fields that set the
    // same property, such as the two link kind readings, must therefore point to the same Property
    // object.
    const Property* property;
    // Empty: the stored value as read.
    std::optional<Value> value = std::nullopt;
};

// One row of the table. The order of the rows is the order of the bytes, and both version bounds
// are inclusive, so a field whose form changes has two rows that meet without overlapping: one
// ends at the version before the other starts.
struct Field {
    const char* name;
    int first; // first version that stores it
    int last;  // last version that stores it
    Layout layout;
    // Gives the value to lay out. The version is not passed in, so a field that is stored
    // differently in older files needs a row of its own.
    Value (*stored)(const Record& record);
    // Left empty for fields that the object does not show. They are still laid out, and a reader
    // that skipped them wrongly would misread every field behind them.
    std::vector<Shows> shows = {};
    // Stored only when the record's packed flags have this bit.
    uint32_t packedBit = 0;
};

// Lies below every version that is tested, as VersionsThatMatter leaves out 0 and anything under
// it.
constexpr int kEveryVersion = 0;
constexpr int kNewest = kCurrentFileVersion;

// The overloads bring record members and getter results to the same kind of value, so that both
// sides of a comparison match. Signed and unsigned words meet as int64_t, which agrees as long as
// the top bit is clear: -1 and 0xFFFFFFFF would compare unequal.
Value ToValue(int32_t value) {
    return int64_t(value);
}
Value ToValue(uint32_t value) {
    return int64_t(value);
}
Value ToValue(const std::string& value) {
    return value;
}
Value ToValue(const std::array<uint32_t, 5>& words) {
    return std::vector<int64_t>(words.begin(), words.end());
}
Value ToValue(const std::vector<std::vector<double>>& arrays) {
    return arrays;
}
// A null pointer must become NoText before a std::string is made from it, since constructing a
// string from null is undefined. It also keeps the difference between no title and an empty title.
Value ToValue(const char* text) {
    return text ? Value(std::string(text)) : Value(NoText{});
}
// Gives a string in every case, so an empty CString compares as an empty text and not as NoText.
Value ToValue(const CString& text) {
    return std::string(text.GetString());
}

// Turns a pointer to a Record member into the plain function a Field needs, at compile time. The
// member function branch serves ExtensionLength; if constexpr is required because only one of the
// two expressions compiles for a given Member.
template <auto Member> Value Of(const Record& record) {
    if constexpr (std::is_member_function_pointer_v<decltype(Member)>)
        return ToValue((record.*Member)());
    else
        return ToValue(record.*Member);
}
// Takes the half-open range from First to End, so BlockValues<0, 9, 11> is the two values 9.5 and
// 10.5 of a default record. The three ranges used for a block, 0 to 9, 9 to 11 and 11 to
// kBlockValues, cover it without a gap.
template <int Block, int First, int End> Value BlockValues(const Record& record) {
    return std::vector<double>(record.blocks[Block] + First, record.blocks[Block] + End);
}
Value Zero(const Record&) {
    return int64_t(0);
}
// The three words of 4 bytes that close a record. The test that shortens the extension counts back
// over these 12 bytes from the end.
Value ThreeZeros(const Record&) {
    return std::vector<int64_t>{0, 0, 0};
}

// ---- What the object shows

template <typename Component> int64_t IndexOf(const Component* component) {
    // Having no component is shown as -1, while element 0 would show as 0, so a reader that
    // wrongly attached element 0 would be noticed.
    return component ? component->GetRegistryIndex() : -1;
}
template <int First, int End> std::vector<double> Slice(const CTransformBlock& block) {
    // Reads the block as an array that starts at pox. This needs the doubles of CTransformBlock to
    // lie one after the other in file order; inserting or moving a member would shift every index
    // used in this table.
    const double* values = &block.pox;
    return std::vector<double>(values + First, values + End);
}
// Block 0 is the output block, 1 the desktop block and any other number the mobile block, the same
// order in which the record stores them.
CTransformBlock& BlockOf(CQELObject& object, int block) {
    return block == 0 ? object.GetOutputBlock()
                      : (block == 1 ? object.GetDesktopBlock() : object.GetMobileBlock());
}
// The block and the range are template arguments rather than parameters because the lambda must
// convert to a function pointer and so cannot capture. The default comes from a freshly
// constructed CTransformBlock and follows any change to its initial values.
template <int Block, int First, int End> Property BlockProperty(const char* name) {
    return {name,
            [](CQELObject& object) -> Value { return Slice<First, End>(BlockOf(object, Block)); },
            Slice<First, End>(CTransformBlock())};
}

// The default is a placeholder here: the short and the long name field together cover every
// version, so a stored name replaces it in each reading.
const Property kName{"name", [](CQELObject& o) { return ToValue(o.GetName()); }, NoText{}};
const Property kInitialValue{"initial value",
                             [](CQELObject& o) { return ToValue(o.GetInitialValue()); }, NoText{}};
const Property kPlacement{"placement flags",
                          [](CQELObject& o) { return ToValue(o.GetPlacementFlags()); }, int64_t(0)};
const Property kBehaviourFlags{
    "behaviour flags", [](CQELObject& o) { return ToValue(o.GetBehaviourFlags()); }, int64_t(0)};
const Property kLock{"lock", [](CQELObject& o) { return ToValue(o.GetLock()); }, int64_t(0)};
const Property kLinkFlags{"link flags", [](CQELObject& o) { return ToValue(o.GetLinkFlags()); },
                          int64_t(0)};
// Unlike the other flags this one is on by default, so files too old to store the packed flags
// show 1.
const Property kAntiAliasing{
    "anti-aliasing", [](CQELObject& o) { return ToValue(o.GetAntiAliasing()); }, int64_t(1)};
const Property kReRender{"re-render", [](CQELObject& o) { return ToValue(o.GetReRender()); },
                         int64_t(0)};
const Property kLinkKind{"link kind", [](CQELObject& o) { return ToValue(o.GetLinkKind()); },
                         int64_t(0)};
// An object starts with this text as its address, and keeps it when the record's packed flags lack
// bit 0x4. The absent value is therefore neither empty nor NoText.
const Property kLink{"link address", [](CQELObject& o) { return ToValue(o.GetLink()); },
                     std::string("www.")};
const Property kLinkPage{"link page index",
                         [](CQELObject& o) { return ToValue(o.GetStoredLinkPage()); }, int64_t(0)};
const Property kLinkTitle{"link title", [](CQELObject& o) { return ToValue(o.GetLinkTitle()); },
                          NoText{}};
const Property kLinkAttributes{
    "link attributes", [](CQELObject& o) { return ToValue(o.GetLinkAttributes()); }, NoText{}};
const Property kOutputPlace = BlockProperty<0, 0, 9>("output block, pox to ory");
const Property kOutputJoint = BlockProperty<0, 9, 11>("output block, jtx and jty");
const Property kOutputRest = BlockProperty<0, 11, kBlockValues>("output block, skx to the end");
const Property kDesktopPlace = BlockProperty<1, 0, 9>("desktop block, pox to ory");
const Property kDesktopJoint = BlockProperty<1, 9, 11>("desktop block, jtx and jty");
const Property kDesktopRest = BlockProperty<1, 11, kBlockValues>("desktop block, skx to the end");
const Property kMobilePlace = BlockProperty<2, 0, 9>("mobile block, pox to ory");
const Property kMobileJoint = BlockProperty<2, 9, 11>("mobile block, jtx and jty");
const Property kMobileRest = BlockProperty<2, 11, kBlockValues>("mobile block, skx to the end");
// The component properties show a registry index, which equals the stored number only while
// nothing is appended. With an append offset the two would differ.
const Property kGeometry{
    "geometry", [](CQELObject& o) -> Value { return IndexOf(o.GetGeometry()); }, int64_t(-1)};
const Property kShading{"shading", [](CQELObject& o) -> Value { return IndexOf(o.GetAttribute()); },
                        int64_t(-1)};
const Property kBehaviour{"behaviour", [](CQELObject& o) -> Value { return IndexOf(o.GetEvent()); },
                          int64_t(-1)};
const Property kAction{"animation path",
                       [](CQELObject& o) -> Value { return IndexOf(o.GetAction()); }, int64_t(-1)};
const Property kGroup{"enclosing group",
                      [](CQELObject& o) -> Value { return IndexOf(o.GetEnclosingGroup()); },
                      int64_t(-1)};
const Property kSound{"sound", [](CQELObject& o) -> Value { return IndexOf(o.GetSound()); },
                      int64_t(-1)};
// Shows the index as the file holds it. The sweep does not call FixUpObjectReferences, so this
// works although the record names object 2 and the section holds only objects 0 and 1.
const Property kAttachedTo{"attached-to index",
                           [](CQELObject& o) { return ToValue(o.GetStoredAttachedTo()); },
                           int64_t(0)};
const Property kFollower{"follower index",
                         [](CQELObject& o) { return ToValue(o.GetStoredFollower()); }, int64_t(0)};
const Property kOutputFlags{"output flags",
                            [](CQELObject& o) { return ToValue(o.GetOutputFlags()); }, int64_t(0)};
const Property kTrigger{"trigger index",
                        [](CQELObject& o) { return ToValue(o.GetStoredTrigger()); }, int64_t(0)};
const Property kImageNaming{"image-naming flags",
                            [](CQELObject& o) { return ToValue(o.GetImageNamingFlags()); },
                            int64_t(0)};
const Property kCssLayout{"CSS layout flags",
                          [](CQELObject& o) { return ToValue(o.GetCssLayoutFlags()); }, int64_t(0)};
// The default is not 0: a stored word of 0 also reads as this value, which a test further down
// checks.
const Property kTextScales{
    "text scales", [](CQELObject& o) { return ToValue(o.GetTextScaleWord()); }, int64_t(0x1000100)};
// Code and access key are empty strings when absent, whereas link title and attributes are null.
// The difference is part of what the sweep checks.
const Property kCode{"code", [](CQELObject& o) { return ToValue(o.GetCode()); }, std::string()};
const Property kAccessKey{"access key", [](CQELObject& o) { return ToValue(o.GetAccessKey()); },
                          std::string()};
const Property kExtraData{"extra data",
                          [](CQELObject& o) -> Value {
                              // Copied byte by byte with its length, so NULs within the data count
                              // in the comparison and do not end it.
                              const std::vector<BYTE>& data = o.GetExtraData();
                              return std::string(data.begin(), data.end());
                          },
                          std::string()};

// A reading given as a value is what a default Record shows; the others show
// the stored value as read.
const std::vector<Field>& ObjectRecordFields() {
    // clang-format off
    static const std::vector<Field> fields = {
        // Blanks are dropped and the last byte kept becomes the terminator.
        {"name, 10 bytes", kEveryVersion, kFirstVersionWithLongNames - 1, Layout::ShortName,
         Of<&Record::shortNameField>, {{&kName, std::string("Hero")}}},
        {"name", kFirstVersionWithLongNames, kNewest, Layout::LongName, Of<&Record::name>,
         {{&kName}}},
        {"index", kEveryVersion, kNewest, Layout::Int32, Of<&Record::index>},
        {"initial value", kEveryVersion, kNewest, Layout::Int32, Of<&Record::initialValue>,
         {{&kInitialValue}}},
        {"placement flags", kObjectPlacementFrom, kNewest, Layout::Int32, Of<&Record::placement>,
         {{&kPlacement}}},
        // 0x12: the clear bits 0x4 and 0x8 set flags 0x10 and 0x40; the set
        // bits 0x2 and 0x10 clear flags 0x8 and 0x80.
        {"older behaviour word", kObjectBehaviourWordFrom, kObjectBehaviourFlagsFrom - 1,
         Layout::Int32, Of<&Record::behaviour>, {{&kBehaviourFlags, int64_t(0x50)}}},
        {"behaviour flags", kObjectBehaviourFlagsFrom, kNewest, Layout::Int32,
         Of<&Record::behaviour>, {{&kBehaviourFlags}}},
        // 0x1F7F: link flag 0x20 from bit 0x10, 0x4 from bits 0x20 and 0x40,
        // link kind 1 from bit 0x40.
        {"packed flags, older reading", kObjectBehaviourWordFrom, kObjectPackedLinkFlagsFrom - 1,
         Layout::Int32, Of<&Record::packed>,
         {{&kLock, int64_t(1)},
          {&kLinkFlags, int64_t(0x24)},
          {&kLinkKind, int64_t(1)},
          {&kAntiAliasing, int64_t(1)},
          {&kReRender, int64_t(0)}}},
        // 0x1F7F: link flags 0x20, 0x4, 0x40, 0x8, 0x800 and 0x1000 from bits
        // 0x10, 0x20, 0x40, 0x400, 0x800 and 0x1000.
        {"packed flags", kObjectPackedLinkFlagsFrom, kNewest, Layout::Int32, Of<&Record::packed>,
         {{&kLock, int64_t(1)},
          {&kLinkFlags, int64_t(0x1000 | 0x800 | 0x40 | 0x20 | 0x8 | 0x4)},
          {&kAntiAliasing, int64_t(1)},
          {&kReRender, int64_t(1)}}},
        {"link address", kObjectBehaviourWordFrom, kNewest, Layout::CountedText,
         Of<&Record::address>, {{&kLink}}, 0x4},
        {"link page index", kObjectLinkPageFrom, kNewest, Layout::Int32, Of<&Record::linkPage>,
         {{&kLinkPage}}},
        {"link title", kObjectBehaviourWordFrom, kNewest, Layout::CountedText, Of<&Record::title>,
         {{&kLinkTitle}}, 0x2},
        {"link attributes", kObjectAttributesFrom, kNewest, Layout::CountedText,
         Of<&Record::attributes>, {{&kLinkAttributes}}},
        {"reserved bytes", kObjectAttributesFrom, kNewest, Layout::CountedBytes,
         Of<&Record::reservedBytes>},
        {"output block, pox to ory", kEveryVersion, kNewest, Layout::Reals, BlockValues<0, 0, 9>,
         {{&kOutputPlace}}},
        {"output block, jtx and jty", kObjectJointFrom, kNewest, Layout::Reals,
         BlockValues<0, 9, 11>, {{&kOutputJoint}}},
        {"output block, skx to the end", kObjectWholeBlockFrom, kNewest, Layout::Reals,
         BlockValues<0, 11, kBlockValues>, {{&kOutputRest}}},
        {"desktop block, pox to ory", kEveryVersion, kNewest, Layout::Reals, BlockValues<1, 0, 9>,
         {{&kDesktopPlace}}},
        {"desktop block, jtx and jty", kObjectJointFrom, kNewest, Layout::Reals,
         BlockValues<1, 9, 11>, {{&kDesktopJoint}}},
        {"desktop block, skx to the end", kObjectWholeBlockFrom, kNewest, Layout::Reals,
         BlockValues<1, 11, kBlockValues>, {{&kDesktopRest}}},
        {"mobile block, pox to ory", kEveryVersion, kNewest, Layout::Reals, BlockValues<2, 0, 9>,
         {{&kMobilePlace}}},
        {"mobile block, jtx and jty", kObjectJointFrom, kNewest, Layout::Reals,
         BlockValues<2, 9, 11>, {{&kMobileJoint}}},
        {"mobile block, skx to the end", kObjectWholeBlockFrom, kNewest, Layout::Reals,
         BlockValues<2, 11, kBlockValues>, {{&kMobileRest}}},
        {"reserved double arrays", kObjectExtensionFrom, kNewest, Layout::DoubleArrays,
         Of<&Record::reservedArrays>},
        {"geometry index", kEveryVersion, kNewest, Layout::Int32, Of<&Record::geometry>,
         {{&kGeometry}}},
        {"shading index", kEveryVersion, kNewest, Layout::Int32, Of<&Record::shading>,
         {{&kShading}}},
        {"behaviour index", kEveryVersion, kNewest, Layout::Int32, Of<&Record::behaviourIndex>,
         {{&kBehaviour}}},
        {"animation path index", kEveryVersion, kNewest, Layout::Int32, Of<&Record::action>,
         {{&kAction}}},
        {"enclosing group index", kEveryVersion, kNewest, Layout::Int32, Of<&Record::group>,
         {{&kGroup}}},
        {"sound index", kObjectSoundFrom, kNewest, Layout::Int32, Of<&Record::sound>, {{&kSound}}},
        {"attached-to index", kObjectJointFrom, kNewest, Layout::Int32, Of<&Record::attachedTo>,
         {{&kAttachedTo}}},
        {"follower index", kObjectJointFrom, kNewest, Layout::Int32, Of<&Record::follower>,
         {{&kFollower}}},
        // Records of older versions end here.
        {"output flags", kObjectOutputFlagsFrom, kNewest, Layout::Int32, Of<&Record::outputFlags>,
         {{&kOutputFlags}}},
        {"trigger index", kObjectOutputFlagsFrom, kNewest, Layout::Int32, Of<&Record::trigger>,
         {{&kTrigger}}},
        {"reserved", kObjectOutputFlagsFrom, kNewest, Layout::Int32, Zero},
        {"image-naming flags", kObjectOutputFlagsFrom, kNewest, Layout::Int32,
         Of<&Record::imageNaming>, {{&kImageNaming}}},
        {"link kind", kObjectOutputFlagsFrom, kNewest, Layout::Int32, Of<&Record::linkKind>,
         {{&kLinkKind}}},
        {"CSS layout flags", kObjectOutputFlagsFrom, kNewest, Layout::Int32,
         Of<&Record::cssLayout>, {{&kCssLayout}}},
        {"reserved word B", kObjectOutputFlagsFrom, kNewest, Layout::Int32, Of<&Record::reservedB>},
        {"text scales", kObjectOutputFlagsFrom, kNewest, Layout::Int32, Of<&Record::textScales>,
         {{&kTextScales}}},
        {"five reserved words", kObjectExtensionFrom, kNewest, Layout::Words,
         Of<&Record::reservedWords>},
        {"extension length", kObjectExtensionFrom, kNewest, Layout::Int32,
         Of<&Record::ExtensionLength>},
        {"code", kObjectExtensionFrom, kNewest, Layout::ArchiveText, Of<&Record::code>,
         {{&kCode}}},
        {"access key", kObjectExtensionFrom, kNewest, Layout::ArchiveText, Of<&Record::accessKey>,
         {{&kAccessKey}}},
        {"file link", kObjectExtensionFrom, kNewest, Layout::ArchiveText, Of<&Record::fileLink>},
        {"extra data", kObjectExtensionFrom, kNewest, Layout::Bytes, Of<&Record::extra>,
         {{&kExtraData}}},
        {"trailer", kObjectOutputFlagsFrom, kNewest, Layout::Words, ThreeZeros},
    };
    // clang-format on
    return fields;
}

// Used both to lay out the bytes and to work out the expected readings, so the two cannot disagree
// about which fields a record has.
bool IsStored(const Field& field, const Record& record, int version) {
    if (version < field.first || version > field.last)
        return false;
    // A field whose bit is clear leaves no trace at all, not even a zero length. With packed flags
    // of 0x185, for example, the address is stored as 0x4 is set, and the title is left out as 0x2
    // is clear.
    return field.packedBit == 0 || (record.packed & field.packedBit) != 0;
}

// Appends one value in the given layout. The kind of Value must fit the layout, as std::get throws
// std::bad_variant_access on a mismatch; a wrong row in the table thus ends the test at once.
void Put(RecordBytes& out, Layout layout, const Value& value, int version) {
    switch (layout) {
    case Layout::Int32:
        // Keeps the low 32 bits, so -1 becomes FF FF FF FF and an unsigned word gets its own bits
        // back.
        out.Int32(int32_t(std::get<int64_t>(value)));
        break;
    case Layout::Words:
        for (int64_t word : std::get<std::vector<int64_t>>(value))
            out.Int32(int32_t(word));
        break;
    case Layout::ShortName:
    case Layout::Bytes:
        // The string goes out as it stands, without padding or cutting. A short name must
        // therefore already be 10 bytes long, or all later fields of the record move.
        out.Chars(std::get<std::string>(value));
        break;
    case Layout::LongName:
        out.NulText(std::get<std::string>(value));
        break;
    case Layout::CountedText: {
        const std::string& text = std::get<std::string>(value);
        // No text is a bare zero count. The title "Go home", by contrast, is a count of 8 followed
        // by seven characters and a NUL.
        if (text.empty())
            out.Int32(0);
        else
            out.Counted(text.c_str());
        break;
    }
    case Layout::CountedBytes: {
        const std::string& bytes = std::get<std::string>(value);
        // The count is the number of bytes alone, with no terminator: "xyz" is a 3 and three
        // bytes.
        out.Int32(int32_t(bytes.size())).Chars(bytes);
        break;
    }
    case Layout::Reals:
        // The version decides between 8 and 4 bytes a value, so nine values take 72 bytes from
        // version 215 on and 36 before it.
        for (double real : std::get<std::vector<double>>(value))
            if (version >= kFirstVersionWithDoubles)
                out.Double(real);
            else
                out.Float(float(real));
        break;
    case Layout::DoubleArrays: {
        const auto& arrays = std::get<std::vector<std::vector<double>>>(value);
        // Each array carries its own length behind the common count, so no arrays at all is a
        // single zero word.
        out.Int32(int32_t(arrays.size()));
        for (const std::vector<double>& array : arrays) {
            out.Int32(int32_t(array.size()));
            for (double real : array)
                out.Double(real);
        }
        break;
    }
    case Layout::ArchiveText:
        out.ArchiveText(std::get<std::string>(value));
        break;
    }
}

// A stored value as the reader gets it back: reals stored as floats lose
// what a float cannot hold.
Value AsRead(Layout layout, Value value, int version) {
    // Rounds through float just as the file does. A value of 0.1 would be expected as about
    // 0.10000000149, while the halves in a default record come through unchanged.
    if (layout == Layout::Reals && version < kFirstVersionWithDoubles)
        for (double& real : std::get<std::vector<double>>(value))
            real = double(float(real));
    return value;
}

// Walks the table in order and appends what this version stores. The result is one bare record
// without any section frame, so its first byte is the first byte of the name.
std::vector<BYTE> Record::Build(int version) const {
    RecordBytes out;
    for (const Field& field : ObjectRecordFields())
        if (IsStored(field, *this, version))
            Put(out, field.layout, field.stored(*this), version);
    return out.Bytes();
}

// What the object should show of each property after reading `record` from
// a file of `version`: the reading of the last stored field that sets it.
std::vector<std::pair<const Property*, Value>> ExpectedReadings(const Record& record, int version) {
    std::vector<std::pair<const Property*, Value>> readings;
    // Finds the entry of a property or adds it with its default. The reference it returns lasts
    // only until the next call, since adding an entry can move the vector's elements.
    auto entry = [&](const Property* property) -> Value& {
        for (auto& reading : readings)
            if (reading.first == property)
                return reading.second;
        return readings.emplace_back(property, property->absent).second;
    };
    for (const Field& field : ObjectRecordFields()) {
        for (const Shows& shows : field.shows) {
            // The entry is made before the version check on purpose: a property whose field is not
            // stored stays in the list with its default, and so the sweep also checks what is
            // absent.
            Value& expected = entry(shows.property);
            // A later row overwrites an earlier one. Where a version stores both the older packed
            // flags and the separate link kind, the link kind field is further down and decides,
            // as it does in the order of reading.
            if (IsStored(field, record, version))
                expected = shows.value ? *shows.value
                                       : AsRead(field.layout, field.stored(record), version);
        }
    }
    return readings;
}

std::string Describe(const Value& value) {
    std::ostringstream out;
    // Seventeen significant digits are enough to tell any two different doubles apart, so a
    // failure message cannot show two equal numbers for unequal values.
    out << std::setprecision(17);
    std::visit(
        [&](const auto& alternative) {
            using Type = std::decay_t<decltype(alternative)>;
            // Each kind needs its own form of output, and the last branch covers the flat vectors.
            // A vector of vectors has to be caught before it, because its items cannot be
            // streamed. Integers appear in decimal and hex; -1 gives 0x followed by sixteen f
            // digits.
            if constexpr (std::is_same_v<Type, NoText>)
                out << "(no text)";
            else if constexpr (std::is_same_v<Type, int64_t>)
                out << alternative << " (0x" << std::hex << alternative << std::dec << ')';
            else if constexpr (std::is_same_v<Type, std::string>)
                out << '"' << alternative << '"';
            else if constexpr (std::is_same_v<Type, std::vector<std::vector<double>>>)
                out << alternative.size() << " arrays";
            else
                for (const auto& item : alternative)
                    out << item << ' ';
        },
        value);
    return out.str();
}

// The versions where a field starts or stops being stored, each with the one
// before or after, and the last version that stores element 0.
std::vector<int> VersionsThatMatter() {
    // The set sorts the versions and drops duplicates, as many fields start at the same version.
    // These two are added by hand because element 0's record belongs to the section and not to any
    // row of the table.
    std::set<int> versions = {kLastVersionWithElementZero, kLastVersionWithElementZero + 1};
    for (const Field& field : ObjectRecordFields()) {
        // A field from version 212 on contributes 211 and 212. The check below drops what falls
        // outside the range, such as the -1 that comes from kEveryVersion - 1 and the version
        // after kNewest.
        for (int version : {field.first - 1, field.first, field.last, field.last + 1})
            if (version > kEveryVersion && version <= kNewest)
                versions.insert(version);
    }
    return std::vector<int>(versions.begin(), versions.end());
}

// The count is given apart from the records because they need not agree: element 0 is counted even
// in versions that store no record for it, and damaged sections need false counts.
std::vector<BYTE> Section(int32_t count, const std::vector<std::vector<BYTE>>& records) {
    RecordBytes out;
    out.Int32(0x2000000).Int32(count);
    for (const auto& record : records)
        out.Append(record);
    return out.Int32(kSentinel).Bytes();
}

// Files up to version 200 also hold element 0's record.
std::vector<BYTE> SectionFor(int version, std::vector<std::vector<BYTE>> records) {
    // Element 0 is part of the count in every version. Two records give a count of 3, which
    // matches the number of stored records only in the old versions, where element 0's record is
    // added in front.
    int32_t count = int32_t(records.size()) + 1;
    if (version <= kLastVersionWithElementZero) {
        Record zero;
        zero.name = "zero";
        // Old versions read this field and not the long name, so it too must be set, and again to
        // exactly 10 bytes.
        zero.shortNameField = std::string("zero") + std::string(6, '\0');
        // Element 0 refers to no component, so only the test's own records use the ones from
        // MakeComponents.
        zero.geometry = zero.shading = zero.behaviourIndex = zero.action = -1;
        zero.group = zero.sound = -1;
        records.insert(records.begin(), zero.Build(version));
    }
    return Section(count, records);
}

// Keeps the result code together with what is left in the archive, as the archive no longer exists
// when LoadSection returns.
struct LoadResult {
    int result = 0;
    ULONGLONG bytesLeft = 0;
};

// As the codec sees a section: an archive exception is read failure 5.
LoadResult LoadSection(const std::vector<BYTE>& bytes, int version) {
    // The file is built over the caller's bytes, which stay alive for the whole call because they
    // are held by reference until it returns.
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive archive(&file, CArchive::load);
    LoadResult load;
    try {
        load.result = SerializeObjectSection(archive, FALSE, version, 0);
    } catch (const CArchiveException&) {
        load.result = 5;
    }
    // Read after the try block, so a count is also there when the load ended in an exception.
    load.bytesLeft = archive.GetBytesLeft();
    return load;
}

std::vector<BYTE> SaveSection(int version, DWORD flags = 0) {
    CMemFile file;
    CArchive archive(&file, CArchive::store);
    // EXPECT and not ASSERT, because an ASSERT macro returns without a value and cannot be used in
    // a function that returns one.
    EXPECT_EQ(SerializeObjectSection(archive, TRUE, version, flags), 0);
    // An archive buffers what it stores. Without the flush the last bytes may not have reached the
    // file when its data is copied on the next line.
    archive.Flush();
    return file.Data();
}

// SaveSection returns only what the writer wrote, while Section adds the sentinel. The four bytes
// must go before the two can be compared, and the input must hold at least four.
std::vector<BYTE> WithoutSentinel(std::vector<BYTE> bytes) {
    bytes.resize(bytes.size() - 4);
    return bytes;
}

class ObjectRecordTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // The project path is shared by the whole process, and some tests move the project. A copy
        // is kept as a string, with a null path taken as empty, and TearDown sets it back.
        m_projectPath = GetProjectPath() ? GetProjectPath() : "";
    }
    void TearDown() override {
        SetProjectPath(m_projectPath.c_str());
        ModelTest::TearDown();
    }

    // The components the records name: geometries 0..3, one shading,
    // behaviour, animation path and sound besides element 0, and one page.
    void MakeComponents() {
        // Called again after each reset of the model. The old pointers have to go, so that
        // m_geometries[1] is geometry 1 of the present model and not of the one before.
        m_geometries.clear();
        for (int i = 0; i < 4; ++i)
            m_geometries.push_back(new CQELGeometry());
        // Every component enters its registry when it is constructed, so the order of creation
        // fixes its index. The first of each kind becomes element 0, which a stored index cannot
        // name, and the second becomes the usable element 1.
        new CQELAttribute();
        m_shading = new CQELAttribute();
        new CQELEvent();
        m_behaviour = new CQELEvent();
        new CQELAction();
        m_action = new CQELAction();
        new CQELSound();
        m_sound = new CQELSound();
        new CQELScene();
        m_page = new CQELScene();
    }

    std::string m_projectPath;
    std::vector<CQELGeometry*> m_geometries;
    CQELAttribute* m_shading = nullptr;
    CQELEvent* m_behaviour = nullptr;
    CQELAction* m_action = nullptr;
    CQELSound* m_sound = nullptr;
    CQELScene* m_page = nullptr;
};

// ---- Section frame ---------------------------------------------------------------

TEST_F(ObjectRecordTest, ElementZeroAloneWritesTheSectionWordAndCountOne) {
    new CQELObject();
    // The section word and a count of 1, both little-endian. Element 0 is counted but has no
    // record at version 225, so eight bytes are everything.
    std::vector<BYTE> expected = {0x00, 0x00, 0x00, 0x02, 0x01, 0x00, 0x00, 0x00};
    EXPECT_EQ(SaveSection(225), expected);
}

TEST_F(ObjectRecordTest, LoadCreatesElementZeroAndOneObjectPerRecord) {
    Record first;
    Record second;
    second.name = "Second";
    // The count of 3 stands for element 0 and the two records. No components exist here, so the
    // component indexes in the records lie outside their tables and the objects have none.
    LoadResult load = LoadSection(Section(3, {first.Build(225), second.Build(225)}), 225);
    ASSERT_EQ(load.result, 0);
    EXPECT_EQ(load.bytesLeft, 4u);
    ASSERT_EQ(CQELObject::GetCount(), 3);
    EXPECT_STREQ(CQELObject::GetAt(1)->GetName(), "Hero");
    EXPECT_STREQ(CQELObject::GetAt(2)->GetName(), "Second");
}

TEST_F(ObjectRecordTest, FilesUpToVersion200HoldElementZerosRecord) {
    Record zero;
    zero.shortNameField = std::string("zero") + std::string(6, '\0');
    Record object;
    // Here the count equals the number of records, since element 0 has one of its own. Version 200
    // takes the names from the 10-byte field, which is why that field is set and not the long
    // name.
    LoadResult load = LoadSection(Section(2, {zero.Build(200), object.Build(200)}), 200);
    ASSERT_EQ(load.result, 0);
    EXPECT_EQ(load.bytesLeft, 4u);
    ASSERT_EQ(CQELObject::GetCount(), 2);
    EXPECT_STREQ(CQELObject::GetAt(0)->GetName(), "zero");
    EXPECT_STREQ(CQELObject::GetAt(1)->GetName(), "Hero");
}

TEST_F(ObjectRecordTest, WrongSectionWordIsBadSection) {
    std::vector<BYTE> bytes = RecordBytes().Int32(0x1000000).Int32(1).Bytes();
    EXPECT_EQ(LoadSection(bytes, 225).result, 4);
    // The section word is checked before anything is created, so not even element 0 exists after
    // the failure.
    EXPECT_EQ(CQELObject::GetCount(), 0);
}

// ---- Every gate of the field table -------------------------------------------------

TEST_F(ObjectRecordTest, RecordsOfEachVersionReadTheirFieldsAndKeepDefaultsForTheRest) {
    const Record record;
    for (int version : VersionsThatMatter()) {
        SCOPED_TRACE(version);
        CQELMain::ResetModelForTests();
        MakeComponents();
        // Record and section are built for the same version that the reader is told; any
        // disagreement about a field's size moves the rest and shows up in the readings or in the
        // bytes left.
        LoadResult load = LoadSection(SectionFor(version, {record.Build(version)}), version);
        ASSERT_EQ(load.result, 0);
        // Exactly the record's bytes were taken.
        ASSERT_EQ(load.bytesLeft, 4u);
        // The record under test is object 1 in every version: element 0 comes either from its own
        // record in front or from the reader itself.
        CQELObject& object = *CQELObject::GetAt(1);
        for (const auto& [property, expected] : ExpectedReadings(record, version)) {
            const Value shown = property->shown(object);
            EXPECT_TRUE(shown == expected) << property->name << " shows " << Describe(shown)
                                           << ", the field table says " << Describe(expected);
        }
    }
}

// NaN and infinity in a transform block take the field's default; the other
// values of the block are read as stored.
TEST_F(ObjectRecordTest, NonFiniteTransformValuesTakeTheirDefaults) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const CTransformBlock defaults;
    // Block, value within the block and what is stored there. The entry 2, 10 is jty of the mobile
    // block, and 0, 0 is pox of the output block.
    struct Case {
        int block;
        int value;
        double stored;
    } cases[] = {{0, 0, nan}, {0, 2, infinity}, {1, 3, -infinity}, {2, 10, -nan}, {2, 8, nan}};
    // Version 214 stores the values as floats and 225 as doubles. NaN and infinity stay what they
    // are when converted to float, so both ways of reading must catch them.
    for (int version : {214, 225}) {
        SCOPED_TRACE(version);
        CQELMain::ResetModelForTests();
        MakeComponents();
        Record record;
        for (const Case& c : cases)
            record.blocks[c.block][c.value] = c.stored;
        ASSERT_EQ(LoadSection(SectionFor(version, {record.Build(version)}), version).result, 0);
        CQELObject* object = CQELObject::GetAt(1);
        const CTransformBlock* blocks[3] = {&object->GetOutputBlock(), &object->GetDesktopBlock(),
                                            &object->GetMobileBlock()};
        // From version 212 on all 14 values of a block are stored, before that only the first 11,
        // up to jty. Values beyond the stored ones are expected to have their default.
        const int stored = version >= 212 ? 14 : 11;
        for (int block = 0; block < 3; ++block) {
            const double* values = &blocks[block]->pox;
            for (int i = 0; i < kBlockValues; ++i) {
                double expected = record.blocks[block][i];
                if (i >= stored || !std::isfinite(expected))
                    expected = (&defaults.pox)[i];
                // An exact comparison is right even for version 214, because the finite values all
                // end in .5 and are exact in a float.
                EXPECT_EQ(values[i], expected) << "block " << block << " value " << i;
            }
        }
    }
}

TEST_F(ObjectRecordTest, ShortNamesLoseTheirBlanksAndTheirLastByte) {
    struct Case {
        std::string field;
        const char* name;
    } cases[] = {
        {std::string("Rect 1") + std::string(4, '\0'), "Rect1"},
        {"ABCDEFGHIJ", "ABCDEFGHI"},
        {std::string("  a b c d "), "abc"},
    };
    for (const Case& c : cases) {
        CQELMain::ResetModelForTests();
        MakeComponents();
        Record record;
        record.shortNameField = c.field;
        // Version 203 still has the 10-byte name but no record for element 0, hence a count of 2
        // for a single record.
        ASSERT_EQ(LoadSection(Section(2, {record.Build(203)}), 203).result, 0);
        EXPECT_STREQ(CQELObject::GetAt(1)->GetName(), c.name);
    }
}

TEST_F(ObjectRecordTest, LongNameFieldStopsAfter24Bytes) {
    MakeComponents();
    Record record;
    record.name = std::string(24, 'n'); // no terminator within the field
    std::vector<BYTE> bytes = record.Build(225);
    // The name is the first field, so the terminator sits at offset 24. With it gone the reader
    // finds no NUL in the field, stops after 24 bytes and gives the last one up for the
    // terminator, which leaves 23 characters.
    bytes.erase(bytes.begin() + 24); // the builder's terminator
    ASSERT_EQ(LoadSection(Section(2, {bytes}), 225).result, 0);
    EXPECT_STREQ(CQELObject::GetAt(1)->GetName(), std::string(23, 'n').c_str());
}

TEST_F(ObjectRecordTest, StoredTextScalesOfZeroReadAsBothOne) {
    MakeComponents();
    Record record;
    record.textScales = 0;
    // A zero would otherwise mean two scales of nothing; the reader replaces it, and the word and
    // both getters must agree on the result.
    ASSERT_EQ(LoadSection(Section(2, {record.Build(225)}), 225).result, 0);
    const CQELObject* object = CQELObject::GetAt(1);
    EXPECT_EQ(object->GetTextScaleWord(), 0x1000100u);
    EXPECT_EQ(object->GetTextScaleA(), 1.0);
    EXPECT_EQ(object->GetTextScaleB(), 1.0);
}

TEST_F(ObjectRecordTest, ComponentIndicesZeroMinusOneAndOutsideTheTableAreNone) {
    // MakeComponents leaves two shadings, so 2 is the first shading index outside the table. The
    // same 2 would be a valid geometry, as there are four, and is therefore swapped for 1000
    // below.
    for (int32_t stored : {-1, 0, 2, 1000}) {
        CQELMain::ResetModelForTests();
        MakeComponents();
        Record record;
        record.shading = stored;
        record.geometry = stored == 2 ? 1000 : stored;
        ASSERT_EQ(LoadSection(Section(2, {record.Build(225)}), 225).result, 0);
        EXPECT_EQ(CQELObject::GetAt(1)->GetAttribute(), nullptr) << stored;
        EXPECT_EQ(CQELObject::GetAt(1)->GetGeometry(), nullptr) << stored;
    }
}

// ---- Round trips ----------------------------------------------------------------

class ObjectRoundTripTest : public ObjectRecordTest {
protected:
    // Two canonical records that name each other: the first follows the
    // second, which is also the first's trigger.
    void MakeRecords(Record& first, Record& second) {
        // The two records must be exactly what the writer would produce, or the comparison byte by
        // byte fails. That calls for references that agree from both sides: the first has follower
        // 2, and the second is attached to 1.
        first.linkPage = m_page->GetStorageIndex();
        first.attachedTo = 0;
        first.follower = 2;
        first.trigger = 2;
        // The writer puts out zero counts for the reserved arrays and bytes, so the records must
        // not hold any.
        first.reservedArrays.clear();
        first.reservedBytes.clear();
        // What the writer packs: the lock, title, address, page, the link
        // bits, "in flow" (placement 0x4), anti-aliasing and re-render.
        first.packed = 0x1F7F | 0x80;
        second.name = "Second";
        second.index = 2;
        second.attachedTo = 1;
        second.follower = 0;
        second.trigger = 0;
        second.linkPage = 0;
        // Bit 0x2 is missing because the title is cleared below, and 0x4 is there because the
        // address keeps its default. A bit that disagreed with its text would shift the record.
        second.packed = 0x1 | 0x4 | 0x80 | 0x100;
        second.title.clear();
        second.attributes.clear();
        second.reservedArrays.clear();
        second.reservedBytes.clear();
        second.geometry = 1;
        second.shading = -1;
        second.behaviourIndex = -1;
        second.action = -1;
        second.group = -1;
        second.sound = -1;
        second.code.clear();
        second.accessKey.clear();
        second.extra.clear();
    }

    void Load(int version, const std::vector<BYTE>& section) {
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        // FixUpObjectReferences is then skipped.
        ASSERT_EQ(LoadSection(section, version).result, 0);
        FixUpObjectReferences(version);
    }
};

TEST_F(ObjectRoundTripTest, RecordAt225IsWrittenBackByteForByte) {
    MakeComponents();
    Record first;
    Record second;
    MakeRecords(first, second);
    std::vector<BYTE> section = Section(3, {first.Build(225), second.Build(225)});
    Load(225, section);

    const CQELObject* object = CQELObject::GetAt(1);
    EXPECT_EQ(object->GetLinkPage(), m_page);
    EXPECT_EQ(object->GetFollower(), CQELObject::GetAt(2));
    EXPECT_EQ(object->GetReferencedObject(), CQELObject::GetAt(2));
    // The link between the two objects must be set at both ends. The bytes alone would not show
    // that the indexes have become pointers to the right objects.
    EXPECT_EQ(CQELObject::GetAt(2)->GetAttachedTo(), object);
    EXPECT_EQ(SaveSection(225), WithoutSentinel(section));
}

TEST_F(ObjectRoundTripTest, RecordAt224LeavesOutTheFieldsOf225) {
    MakeComponents();
    Record first;
    Record second;
    MakeRecords(first, second);
    Load(225, Section(3, {first.Build(225), second.Build(225)}));

    // Built from the same two records, but without the fields that start at 225, so the table
    // itself says what a file of version 224 holds.
    std::vector<BYTE> expected = Section(3, {first.Build(224), second.Build(224)});
    std::vector<BYTE> saved = SaveSection(224);
    EXPECT_EQ(saved, WithoutSentinel(expected));

    // Read back, the fields of 224 are all there.
    CQELMain::ResetModelForTests();
    MakeComponents();
    Load(224, expected);
    const CQELObject* object = CQELObject::GetAt(1);
    EXPECT_STREQ(object->GetLinkAttributes(), "target=\"_blank\"");
    EXPECT_EQ(object->GetTextScaleWord(), 0x2000180u);
    EXPECT_EQ(object->GetFollower(), CQELObject::GetAt(2));
    // Version 224 has no extension, so the code of the first record is gone, and what remains is
    // the empty default.
    EXPECT_STREQ(object->GetCode(), "");
}

TEST_F(ObjectRoundTripTest, ObjectsBuiltInMemorySurviveASaveAndLoad) {
    MakeComponents();
    // The first object of a model is element 0, which gets no record at 225. The object under test
    // has to be the second one.
    new CQELObject();
    CQELObject* object = new CQELObject();
    ASSERT_EQ(object->SetName("Banner"), 0);
    object->SetGeometry(m_geometries[1]);
    object->SetAttribute(m_shading);
    object->SetLink("mailto:someone@example.com");
    object->SetLinkAttributes("rel=\"nofollow\"");
    object->SetAccessKey("b");
    object->SetCode("<!-- code -->");
    object->SetLinkFlags(CQELObject::kLinkOn | CQELObject::kLinkPopup);
    object->SetLinkPage(m_page);
    object->SetOutputFlags(CQELObject::kHiddenDesktop);
    object->SetTextScaleB(1.5);
    object->GetDesktopBlock().rot = 0.25;
    object->GetMobileBlock().pox = 33;
    std::vector<BYTE> saved = SaveSection(225);

    CQELMain::ResetModelForTests();
    MakeComponents();
    // The bytes of kSentinel in little-endian order, as SaveSection returns the section without
    // it.
    saved.insert(saved.end(), {0xED, 0xC7, 0x1E, 0x0B});
    Load(225, saved);
    const CQELObject* loaded = CQELObject::GetAt(1);
    EXPECT_STREQ(loaded->GetName(), "Banner");
    // The components were made anew after the reset, so this compares with the new geometry 1. The
    // saved index, not the old pointer, has brought the two together.
    EXPECT_EQ(loaded->GetGeometry(), m_geometries[1]);
    EXPECT_EQ(loaded->GetAttribute(), m_shading);
    EXPECT_STREQ(loaded->GetLink(), "mailto:someone@example.com");
    EXPECT_STREQ(loaded->GetLinkAttributes(), "rel=\"nofollow\"");
    EXPECT_STREQ(loaded->GetAccessKey(), "b");
    EXPECT_STREQ(loaded->GetCode(), "<!-- code -->");
    EXPECT_EQ(loaded->GetLinkFlags(), CQELObject::kLinkOn | CQELObject::kLinkPopup);
    EXPECT_EQ(loaded->GetLinkPage(), m_page);
    EXPECT_EQ(loaded->GetOutputFlags(), CQELObject::kHiddenDesktop);
    EXPECT_EQ(loaded->GetTextScaleB(), 1.5);
    EXPECT_EQ(CQELObject::GetAt(1)->GetDesktopBlock().rot, 0.25);
    EXPECT_EQ(CQELObject::GetAt(1)->GetMobileBlock().pox, 33);
}

TEST_F(ObjectRecordTest, WriterCutsAGeneratedNameTo22Characters) {
    new CQELObject();
    CQELObject* object = new CQELObject();
    object->MakeUniqueName(std::string(30, 'q').c_str());
    ASSERT_EQ(std::strlen(object->GetName()), 23u);
    std::vector<BYTE> saved = SaveSection(225);
    std::string expected = std::string(22, 'q') + std::string(1, '\0');
    // The record starts after the section word and the count, 8 bytes in. The 23 bytes from there
    // are the 22 characters that are left and their terminator.
    EXPECT_EQ(std::string(saved.begin() + 8, saved.begin() + 8 + 23), expected);
    // Saving changes the object in memory as well: its name is one character shorter afterwards,
    // so the model and the file agree.
    EXPECT_STREQ(object->GetName(), std::string(22, 'q').c_str());
}

TEST_F(ObjectRecordTest, ShadingIndexIsMinusOneWithoutShadingAndZeroForElementZero) {
    CQELAttribute* zero = new CQELAttribute();
    new CQELObject();
    new CQELObject();                        // obj1, no shading
    CQELObject* withZero = new CQELObject(); // obj2
    withZero->SetAttribute(zero);
    std::vector<BYTE> saved = SaveSection(225);
    saved.insert(saved.end(), {0xED, 0xC7, 0x1E, 0x0B});

    // The shading index follows the name, five words, the link address, the
    // link page, two empty lengths, three blocks, the array count and the
    // geometry index.
    auto shadingIndexOf = [&](const char* name) {
        std::string bytes(saved.begin(), saved.end());
        // The NUL is part of the search, so "obj1" cannot be found at the start of a longer name
        // such as "obj10".
        size_t start = bytes.find(std::string(name) + '\0');
        size_t offset = start + 5 + 5 * 4 + 4 + 5 + 4 + 8 + 3 * 14 * 8 + 4 + 4;
        int32_t value;
        std::memcpy(&value, saved.data() + offset, 4);
        return value;
    };
    EXPECT_EQ(shadingIndexOf("obj1"), -1);
    EXPECT_EQ(shadingIndexOf("obj2"), 0);

    CQELMain::ResetModelForTests();
    new CQELAttribute();
    ASSERT_EQ(LoadSection(saved, 225).result, 0);
    // The file keeps -1 and 0 apart, but the reader turns both into no shading, so a shading at
    // element 0 does not survive a save and load.
    EXPECT_EQ(CQELObject::GetAt(1)->GetAttribute(), nullptr);
    ASSERT_EQ(CQELObject::GetCount(), 3);
    EXPECT_EQ(CQELObject::GetAt(2)->GetAttribute(), nullptr);
}

// ---- Append and fix-up -------------------------------------------------------------

TEST_F(ObjectRecordTest, AppendedReferencesShiftPastTheObjectsAlreadyThere) {
    MakeComponents();
    for (int i = 0; i < 10; ++i)
        new CQELObject();
    // The ten objects take the indexes 0 to 9 and the names obj0 to obj9. A file's element 0 is
    // not added in an append, so file index i ends up at 10 + i - 1.
    CQELMain::SetAppendOffset(kRegistryObjects, 10);
    std::vector<std::vector<BYTE>> records;
    for (int i = 1; i <= 4; ++i) {
        Record record;
        record.name = i == 1 ? "obj3" : "Part" + std::to_string(i);
        // Follower 3 in the file is the third record, and 10 + 3 - 1 = 12 is where that record's
        // object lands.
        record.follower = i == 1 ? 3 : 0;
        record.attachedTo = 0;
        record.trigger = 0;
        record.geometry = record.shading = record.behaviourIndex = -1;
        record.action = record.group = record.sound = -1;
        records.push_back(record.Build(225));
    }
    ASSERT_EQ(LoadSection(Section(5, records), 225).result, 0);
    FixUpObjectReferences(225);
    // Ten objects and four records; the count of 5 in the section includes element 0, for which
    // nothing is created.
    ASSERT_EQ(CQELObject::GetCount(), 14);
    CQELObject* appended = CQELObject::GetAt(10);
    EXPECT_EQ(appended->GetFollower(), CQELObject::GetAt(12));
    // Its stored name is taken; the appended object gets another.
    EXPECT_STRNE(appended->GetName(), "obj3");
    // The index by name must know the replacement name too, and must lead to the appended object
    // and not to the one that had the stored name first.
    EXPECT_EQ(FindObjectByName(appended->GetName()), appended);
    // The objects that were there keep their references.
    EXPECT_EQ(CQELObject::GetAt(5)->GetFollower(), nullptr);
}

TEST_F(ObjectRecordTest, LoadLeavesRoomFor50MoreObjectsThanItRead) {
    struct Case {
        const char* what;
        int objectsBefore; // objects in the table when the load begins
        int appendOffset;  // 0 for a plain load
        int grownTo;       // objects an earlier session held, then reset
        int records;       // records after element 0
        int capacity;
    } cases[] = {
        {"element 0 alone", 0, 0, 0, 0, 51},
        {"two objects", 0, 0, 0, 2, 53},
        {"after a busy session", 0, 0, 300, 2, 53},
        {"appended to ten objects", 10, 10, 0, 2, 3 + 10 + 49},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQELMain::ResetModelForTests();
        for (int i = 0; i < c.grownTo; ++i)
            new CQELObject();
        // Empties the project after the table has grown. In the case with 300 objects the capacity
        // must come back down to 53 and not stay at the earlier size.
        CQELMain::ResetProject(1);
        for (int i = 0; i < c.objectsBefore; ++i)
            new CQELObject();
        CQELMain::SetAppendOffset(kRegistryObjects, c.appendOffset);
        std::vector<std::vector<BYTE>> records;
        for (int i = 1; i <= c.records; ++i) {
            Record record;
            record.name = "Loaded" + std::to_string(i);
            record.geometry = record.shading = record.behaviourIndex = -1;
            record.action = record.group = record.sound = -1;
            records.push_back(record.Build(225));
        }
        ASSERT_EQ(LoadSection(Section(c.records + 1, records), 225).result, 0);
        // A plain load starts from nothing and makes element 0 itself, which the max accounts for;
        // an append keeps the objects that are there and adds only the records.
        EXPECT_EQ(CQELObject::GetCount(), std::max(c.objectsBefore, 1) + c.records);
        EXPECT_EQ(CQELObject::Registry().GetCapacity(), c.capacity);
    }
}

TEST_F(ObjectRecordTest, FixUpLeavesReferencesOutsideTheTableEmpty) {
    MakeComponents();
    Record record;
    record.follower = 50;
    record.attachedTo = 0;
    record.trigger = 7;
    record.linkPage = 9;
    ASSERT_EQ(LoadSection(Section(2, {record.Build(225)}), 225).result, 0);
    // There are two objects and two pages, so 50, 7 and 9 lie outside their tables. Such
    // references end as null, and the load itself still succeeds.
    FixUpObjectReferences(225);
    const CQELObject* object = CQELObject::GetAt(1);
    EXPECT_EQ(object->GetFollower(), nullptr);
    EXPECT_EQ(object->GetReferencedObject(), nullptr);
    EXPECT_EQ(object->GetLinkPage(), nullptr);
}

TEST_F(ObjectRecordTest, FilesBefore105DropTheShadingOfImagesAndTheLinesOfUnshadedShapes) {
    MakeComponents();
    // The kinds and widths are set before the load because the old-version rules look at the
    // geometry that a record names.
    m_geometries[1]->SetKind(CQELGeometry::kKindImage);
    m_geometries[2]->SetStrokeWidth(4);
    Record image;
    image.geometry = 1;
    image.shading = 1;
    image.group = -1;
    Record unshaded;
    unshaded.name = "Plain";
    unshaded.geometry = 2;
    unshaded.shading = -1;
    unshaded.group = -1;
    // Taken before the load, so that the drop by one shows the image's shading to be removed from
    // the registry and not merely detached from the object.
    int shadings = CQELAttribute::GetCount();
    // Version 104 is old enough for element 0's record, which SectionFor puts in front; the two
    // objects are still 1 and 2.
    ASSERT_EQ(LoadSection(SectionFor(104, {image.Build(104), unshaded.Build(104)}), 104).result, 0);
    FixUpObjectReferences(104);
    EXPECT_EQ(CQELObject::GetAt(1)->GetAttribute(), nullptr);
    EXPECT_EQ(CQELAttribute::GetCount(), shadings - 1);
    EXPECT_EQ(m_geometries[2]->GetStrokeWidth(), 0);
}

TEST_F(ObjectRecordTest, LocalFileLinkFollowsAMovedProject) {
    SetProjectPath("C:\\Sites\\Old\\site.qel");
    new CQELObject();
    CQELObject* object = new CQELObject();
    object->SetLink("C:\\Sites\\Old\\files\\menu.pdf");
    object->SetLinkKind(CQELObject::kLinkKindFile);
    // The link lies in the project's folder, so with this flag the writer also stores
    // "files\menu.pdf" relative to it. That stored part is what lets the link follow the project.
    std::vector<BYTE> saved = SaveSection(225, kRelativePaths);
    saved.insert(saved.end(), {0xED, 0xC7, 0x1E, 0x0B});

    CQELMain::ResetModelForTests();
    // Set before the load, since the reader joins the relative path to the folder of the project
    // path that is current at that moment.
    SetProjectPath("D:\\Moved\\site.qel");
    ASSERT_EQ(LoadSection(saved, 225).result, 0);
    EXPECT_STREQ(CQELObject::GetAt(1)->GetLink(), "D:\\Moved\\files\\menu.pdf");
}

TEST_F(ObjectRecordTest, FileLinkIsOnlyWrittenForLocalLinksWithRelativePaths) {
    SetProjectPath("C:\\Sites\\Old\\site.qel");
    new CQELObject();
    CQELObject* object = new CQELObject();
    object->SetLink("C:\\Sites\\Old\\files\\menu.pdf");
    object->SetLinkKind(3);
    // Has the flag but a link kind other than a file; the next size has the kind but not the flag.
    // Each of the two alone must leave the file link empty.
    size_t withoutKind = SaveSection(225, kRelativePaths).size();
    object->SetLinkKind(CQELObject::kLinkKindFile);
    size_t withoutFlag = SaveSection(225, 0).size();
    size_t withBoth = SaveSection(225, kRelativePaths).size();
    EXPECT_EQ(withoutKind, withoutFlag);
    // Only the 14 characters of the relative path are added, because an empty file link already
    // has its length byte.
    EXPECT_EQ(withBoth, withoutFlag + std::strlen("files\\menu.pdf"));
}

// ---- Damaged records ---------------------------------------------------------------

TEST_F(ObjectRecordTest, DamagedCountsAndLengthsAreReadFailures) {
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
    };
    // Builds a record after a change to its fields, for cases where the builder itself can write
    // the false value.
    auto record = [](auto change) {
        Record r;
        change(r);
        return r.Build(225);
    };
    // Overwrites one 32-bit word. The bytes are taken by value, so plainBytes stays intact for the
    // cases that follow.
    auto withLength = [](std::vector<BYTE> bytes, size_t offset, int32_t value) {
        std::memcpy(bytes.data() + offset, &value, 4);
        return bytes;
    };
    Record plain;
    std::vector<BYTE> plainBytes = plain.Build(225);
    // Offsets inside the record: the name, six words, then the address length.
    const size_t addressLength = 5 + 4 * 5;
    // The address length is at offset 25, after a name of 5 bytes and five words. The address
    // takes 4 + 19 + 1 bytes and the link page 4, which puts the title length at 53.
    const size_t titleLength = addressLength + 4 + plain.address.size() + 1 + 4;
    const size_t attributesLength = titleLength + 4 + plain.title.size() + 1;
    const size_t reservedLength = attributesLength + 4 + plain.attributes.size() + 1;
    // The reserved bytes start at 85 and take 4 + 3, then come three blocks of 14 doubles, 336
    // bytes, so the array count is at 428. These offsets hold only for the default values at
    // version 225.
    const size_t arrayCount = reservedLength + 4 + plain.reservedBytes.size() + 3 * 14 * 8;
    const size_t firstArrayLength = arrayCount + 4;

    // The large values also test the size arithmetic: 1 << 28 doubles are 2 to the power of 31
    // bytes, more than an int32_t holds. The short extensions end inside a string: the code needs
    // 14 bytes and is given 5, and in the last case 15 leave one byte for an access key that needs
    // 2.
    std::vector<Case> cases = {
        {"negative count", RecordBytes().Int32(0x2000000).Int32(-1).Bytes()},
        {"count beyond the data", RecordBytes().Int32(0x2000000).Int32(100000).Int32(0).Bytes()},
        {"negative address length", Section(2, {withLength(plainBytes, addressLength, -2)})},
        {"address beyond the data", Section(2, {withLength(plainBytes, addressLength, 1 << 30)})},
        {"title beyond the data", Section(2, {withLength(plainBytes, titleLength, 1 << 30)})},
        {"negative attributes length", Section(2, {withLength(plainBytes, attributesLength, -5)})},
        {"reserved bytes beyond the data",
         Section(2, {withLength(plainBytes, reservedLength, 1 << 30)})},
        {"negative array count", Section(2, {withLength(plainBytes, arrayCount, -1)})},
        {"array count beyond the data", Section(2, {withLength(plainBytes, arrayCount, 1 << 28)})},
        {"array length beyond the data",
         Section(2, {withLength(plainBytes, firstArrayLength, 1 << 28)})},
        {"negative extension length",
         Section(2, {record([](Record& r) { r.extensionLength = -1; })})},
        {"extension beyond the data",
         Section(2, {record([](Record& r) { r.extensionLength = 1 << 30; })})},
        {"extension shorter than the code",
         Section(2, {record([](Record& r) { r.extensionLength = 5; })})},
        {"extension shorter than the strings",
         Section(2, {record([](Record& r) { r.extensionLength = int32_t(r.code.size() + 2); })})},
    };
    for (const Case& c : cases) {
        CQELMain::ResetModelForTests();
        MakeComponents();
        // Failure 5 stands for an archive exception as well as for a 5 returned by the reader, so
        // either way of noticing the damage passes.
        EXPECT_EQ(LoadSection(c.bytes, 225).result, 5) << c.what;
    }
}

TEST_F(ObjectRecordTest, ExtensionThatEndsAfterTheCodeLeavesTheOtherStringsEmpty) {
    MakeComponents();
    Record record;
    record.accessKey.clear();
    record.fileLink.clear();
    record.extra.clear();
    // Only the code: the reader stops once the length is used up.
    std::vector<BYTE> bytes = record.Build(225);
    // The trailer is the last 12 bytes. Just before it are the length bytes of the empty access
    // key and file link, which the next line removes.
    size_t trailer = bytes.size() - 12;
    bytes.erase(bytes.begin() + long(trailer) - 2, bytes.begin() + long(trailer));
    // Counts back from where the trailer starts after the removal: 13 characters of code, their
    // length byte and the 4 bytes of the extension length itself.
    size_t lengthAt = trailer - 2 - 1 - record.code.size() - 4;
    // 14 bytes, the code and its length byte. The stored length has to shrink along with the
    // bytes, or the reader would take part of the trailer for the missing strings.
    int32_t length = int32_t(record.code.size() + 1);
    std::memcpy(bytes.data() + lengthAt, &length, 4);
    ASSERT_EQ(LoadSection(Section(2, {bytes}), 225).result, 0);
    EXPECT_STREQ(CQELObject::GetAt(1)->GetCode(), "data-role=\"x\"");
    EXPECT_STREQ(CQELObject::GetAt(1)->GetAccessKey(), "");
}

} // namespace

// ---- Names a load leaves -------------------------------------------------------------

// The names the objects of a load end with, the name counter after it and the
// name the next new object takes: each record's object is first made under a
// generated name, which may clash with the names read before it and so move
// the counter, though the record's own name replaces it.
TEST_F(ObjectRecordTest, LoadedObjectNamesAndTheNameCounterAreAsRecordByRecord) {
    // The counter usually ends at the number of records, but clashes push it on: "obj2", "x", "y",
    // "z" are four records and leave it at 6. In an append a stored name that is taken gives way,
    // so "obj1" ends as "obj4" and "a" as "a1". A plain load keeps repeated names as they are.
    struct Case {
        const char* what;
        std::vector<std::string> existing; // objects before an append; none: a plain load
        std::vector<std::string> stored;
        int version;
        std::vector<std::string> expected; // every object after the load
        int counter;
        const char* next; // the name of an object made after the load
    };
    const std::string longName(22, 'q');
    const Case cases[] = {
        {"names in the order they were made",
         {},
         {"obj1", "obj2", "obj3"},
         225,
         {"obj0", "obj1", "obj2", "obj3"},
         3,
         "obj4"},
        {"no generated names", {}, {"a", "b", "c"}, 225, {"obj0", "a", "b", "c"}, 3, "obj4"},
        {"a generated name ahead of its turn",
         {},
         {"obj2", "x", "y", "z"},
         225,
         {"obj0", "obj2", "x", "y", "z"},
         6,
         "obj7"},
        {"names made after deletions",
         {},
         {"obj1", "obj4", "obj5", "obj2", "obj9"},
         225,
         {"obj0", "obj1", "obj4", "obj5", "obj2", "obj9"},
         8,
         "obj10"},
        {"a run of taken names",
         {},
         {"obj3", "obj4", "obj5", "obj6", "a", "b"},
         225,
         {"obj0", "obj3", "obj4", "obj5", "obj6", "a", "b"},
         9,
         "obj10"},
        {"the same name twice",
         {},
         {"obj1", "obj1", "obj1"},
         225,
         {"obj0", "obj1", "obj1", "obj1"},
         3,
         "obj4"},
        {"names that only look generated",
         {},
         {"obj02", "OBJ3", "obj-4", "obj", "obj5x", "objx6"},
         225,
         {"obj0", "obj02", "OBJ3", "obj-4", "obj", "obj5x", "objx6"},
         6,
         "obj7"},
        {"numbers too large for the counter",
         {},
         {"obj99999999999", "obj2147483648", "obj9999999"},
         225,
         {"obj0", "obj99999999999", "obj2147483648", "obj9999999"},
         3,
         "obj4"},
        {"a long name", {}, {longName, "obj2"}, 225, {"obj0", longName, "obj2"}, 2, "obj3"},
        {"element 0 stored as a generated name",
         {},
         {"obj1", "obj2", "x"},
         200,
         {"obj1", "obj2", "x"},
         4,
         "obj5"},
        {"appended to objects with generated names",
         {"obj1", "obj2", "obj3"},
         {"obj1", "obj5", "obj6", "a"},
         225,
         {"obj0", "obj1", "obj2", "obj3", "obj4", "obj5", "obj6", "a"},
         7,
         "obj8"},
        {"appended to objects with other names",
         {"a", "b"},
         {"a", "obj3", "c"},
         225,
         {"obj0", "a", "b", "a1", "obj4", "c"},
         5,
         "obj6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQELMain::ResetModelForTests();
        if (!c.existing.empty()) {
            // Element 0 comes first and takes obj0, so the existing names start at object 1, and
            // three of them make an append offset of 4.
            new CQELObject();
            for (const std::string& name : c.existing)
                ASSERT_EQ((new CQELObject())->SetName(name.c_str()), 0);
            CQELMain::SetAppendOffset(kRegistryObjects, CQELObject::GetCount());
        }
        std::vector<std::vector<BYTE>> records;
        for (const std::string& name : c.stored) {
            Record record;
            // Both name fields are set, since the version decides which one is stored. The short
            // one is always 10 bytes: "obj1" gets six NULs, and a longer name is cut to nine
            // characters and one NUL.
            record.name = name;
            record.shortNameField =
                name.substr(0, 9) + std::string(10 - std::min<size_t>(name.size(), 9), '\0');
            record.geometry = record.shading = record.behaviourIndex = -1;
            record.action = record.group = record.sound = -1;
            records.push_back(record.Build(c.version));
        }
        // At version 200 the first stored name belongs to element 0, so the records alone make up
        // the count. From 201 on element 0 is counted without a record.
        const int32_t count =
            int32_t(records.size()) + (c.version <= kLastVersionWithElementZero ? 0 : 1);
        ASSERT_EQ(LoadSection(Section(count, records), c.version).result, 0);
        // Ends the append, so that the object made below and the next case are not handled under
        // its offset.
        CQELMain::SetAppendOffset(kRegistryObjects, 0);
        std::vector<std::string> names;
        for (int i = 0; i < CQELObject::GetCount(); ++i)
            names.push_back(CQELObject::GetAt(i)->GetName());
        EXPECT_EQ(names, c.expected);
        // Has to be checked before the last line of the loop, where making another object moves
        // the counter.
        EXPECT_EQ(CQELObject::GetNameCounter(), c.counter);
        EXPECT_TRUE(CQELObject::Registry().IsNameIndexCurrent());
        // The next name is not simply the counter plus one: with the counter at 8 and obj9 taken
        // by a record, the new object becomes obj10.
        EXPECT_STREQ((new CQELObject())->GetName(), c.next);
    }
}
