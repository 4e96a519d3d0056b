// The common base class with run-time class records: class name, schema,
// base class and creation by name. The archive uses the records to store and
// re-create objects; model classes use them for kind tests.
#pragma once

#include "platform/base/WinTypes.h"

class CArchive;
class CObject;

struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema; // 0xFFFF: not serializable
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    // Null when the class has no creation function.
    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;

    // The registered class of that name (exact, case-sensitive), or null.
    static const CRuntimeClass* FromName(const char* className);
    static CObject* CreateObject(const char* className);

    // Archive form: WORD schema, WORD name length, the name's bytes.
    void Store(CArchive& archive) const;
    // Reads the archive form and looks the class up; null for an unknown class
    // or a damaged record. The schema read is returned through `schema`.
    static const CRuntimeClass* Load(CArchive& archive, UINT* schema);
};

// Adds a class record to the by-name registry; the IMPLEMENT_ macros call it
// from a static initialiser.
struct CRuntimeClassRegistration {
    explicit CRuntimeClassRegistration(const CRuntimeClass* runtimeClass);
};

// Marks a schema number that readers accept in any version; the archive
// passes the stored number on through GetObjectSchema.
inline constexpr UINT VERSIONABLE_SCHEMA = 0x80000000u;

class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual void Serialize(CArchive& archive);
    BOOL IsKindOf(const CRuntimeClass* runtimeClass) const;
    BOOL IsSerializable() const;

    static const CRuntimeClass classCObject;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                                                                \
public:                                                                                            \
    static const CRuntimeClass class##class_name;                                                  \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                              \
    DECLARE_DYNAMIC(class_name)                                                                    \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name)                                                                 \
    DECLARE_DYNCREATE(class_name)                                                                  \
    friend CArchive& operator>>(CArchive& archive, class_name*& object);

#define QEL_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, create)                    \
    const CRuntimeClass class_name::class##class_name = {                                          \
        #class_name, int(sizeof(class_name)), schema, create, RUNTIME_CLASS(base_class_name)};     \
    const CRuntimeClass* class_name::GetRuntimeClass() const {                                     \
        return RUNTIME_CLASS(class_name);                                                          \
    }                                                                                              \
    static const CRuntimeClassRegistration qelRegistration##class_name(RUNTIME_CLASS(class_name));

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                             \
    QEL_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                           \
    CObject* class_name::CreateObject() {                                                          \
        return new class_name;                                                                     \
    }                                                                                              \
    QEL_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, schema)                                      \
    CObject* class_name::CreateObject() {                                                          \
        return new class_name;                                                                     \
    }                                                                                              \
    QEL_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, class_name::CreateObject)      \
    [[maybe_unused]] CArchive& operator>>(CArchive& archive, class_name*& object) {                \
        object = static_cast<class_name*>(archive.ReadObject(RUNTIME_CLASS(class_name)));          \
        return archive;                                                                            \
    }
