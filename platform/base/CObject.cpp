/*
 * Keeps the registry of run-time class records by name and answers kind, creation and
 * serialization questions from them. Static registrations fill the map at start-up; Load reads a
 * name from an archive and finds its record there, and CreateObject makes the instance. One mutex
 * guards the map.
 */
#include "platform/base/CObject.h"

#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

// A local static is built on first use, so registrations in other source files can run in any
// order.
std::mutex& RegistryMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, const CRuntimeClass*>& ClassesByName() {
    static std::map<std::string, const CRuntimeClass*> classes;
    return classes;
}

// Class names in an archive are short identifiers; anything longer is damage.
constexpr WORD kMaxClassNameLength = 64;

} // namespace

const CRuntimeClass CObject::classCObject = {"CObject", int(sizeof(CObject)), 0xFFFF, nullptr,
                                             nullptr};

static const CRuntimeClassRegistration qelRegistrationCObject(&CObject::classCObject);

CRuntimeClassRegistration::CRuntimeClassRegistration(const CRuntimeClass* runtimeClass) {
    std::lock_guard lock(RegistryMutex());
    // Keeps the pointer, so the record must outlive the registry; a later class of the same name
    // replaces the earlier one.
    ClassesByName()[runtimeClass->m_lpszClassName] = runtimeClass;
}

CObject* CRuntimeClass::CreateObject() const {
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    // A class counts as derived from itself, and the null base of CObject ends the walk.
    for (const CRuntimeClass* current = this; current; current = current->m_pBaseClass)
        if (current == base)
            return TRUE;
    return FALSE;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* className) {
    if (!className)
        return nullptr;
    std::lock_guard lock(RegistryMutex());
    auto it = ClassesByName().find(className);
    return it == ClassesByName().end() ? nullptr : it->second;
}

CObject* CRuntimeClass::CreateObject(const char* className) {
    const CRuntimeClass* runtimeClass = FromName(className);
    return runtimeClass ? runtimeClass->CreateObject() : nullptr;
}

void CRuntimeClass::Store(CArchive& archive) const {
    WORD length = WORD(std::strlen(m_lpszClassName));
    // The cast keeps the low 16 bits, so a schema of 0x80000003 is stored as 3, without the
    // VERSIONABLE_SCHEMA mark.
    archive << WORD(m_wSchema) << length;
    archive.Write(m_lpszClassName, length);
}

const CRuntimeClass* CRuntimeClass::Load(CArchive& archive, UINT* schema) {
    WORD storedSchema = 0;
    WORD length = 0;
    archive >> storedSchema >> length;
    if (schema)
        *schema = storedSchema;
    // At most 63 bytes fit beside the terminator. A longer name is refused before its bytes are
    // read, though the schema has already been returned.
    if (length >= kMaxClassNameLength)
        return nullptr;
    char name[kMaxClassNameLength];
    if (archive.Read(name, length) != length)
        return nullptr;
    name[length] = '\0';
    return FromName(name);
}

const CRuntimeClass* CObject::GetRuntimeClass() const {
    return &classCObject;
}

void CObject::Serialize(CArchive&) {}

BOOL CObject::IsKindOf(const CRuntimeClass* runtimeClass) const {
    // The virtual call supplies the record of the object's actual class.
    return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
}

BOOL CObject::IsSerializable() const {
    return GetRuntimeClass()->m_wSchema != 0xFFFF;
}
