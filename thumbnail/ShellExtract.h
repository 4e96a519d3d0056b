// The small component interfaces through which a file manager's thumbnail
// road asks for a project's picture: the same operations, result codes and
// interface identifiers as the desktop shell's image-extraction interfaces,
// declared here for this library and its thumbnailer command.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"
#include "thumbnail/QELExtract.h"

#include <cstdint>

using HRESULT = int32_t;

// Sixteen bytes without padding (4 + 2 + 2 + 8), the standard layout of an identifier, so the
// order and widths of the fields must stay.
struct GUID {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
};
using IID = GUID;
using CLSID = GUID;
// The three integers are compared first, so the byte loop runs only for identifiers that agree in
// all of them.
inline bool operator==(const GUID& a, const GUID& b) {
    if (a.data1 != b.data1 || a.data2 != b.data2 || a.data3 != b.data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.data4[i] != b.data4[i])
            return false;
    return true;
}

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
// The failure codes have the top bit set, so the cast makes them negative: 0x80004001 becomes
// -2147467263. S_FALSE is 1 and therefore counts as a success in a sign test; compare with S_OK
// where the two must differ.
inline constexpr HRESULT E_NOTIMPL = HRESULT(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = HRESULT(0x80004002);
inline constexpr HRESULT E_POINTER = HRESULT(0x80004003);
inline constexpr HRESULT E_FAIL = HRESULT(0x80004005);
inline constexpr HRESULT E_PENDING = HRESULT(0x8000000A);
inline constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = HRESULT(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = HRESULT(0x80040111);

// Flags of GetLocation.
inline constexpr DWORD IEIFLAG_ASYNC = 0x0001;
inline constexpr DWORD IEIFLAG_CACHE = 0x0002;

// This identifier and the next four differ only in data1, so that field alone tells them apart.
inline constexpr IID IID_IUnknown = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IClassFactory = {
    0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IPersist = {
    0x0000010C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IPersistFile = {
    0x0000010B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IDispatch = {
    0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IExtractImage = {
    0xBB2E617C, 0x0920, 0x11D1, {0x9A, 0x0B, 0x00, 0xC0, 0x4F, 0xC2, 0xD6, 0xC1}};
inline constexpr IID IID_IExtractImage2 = {
    0x953BB1EE, 0x93B4, 0x11D1, {0x98, 0xA3, 0x00, 0xC0, 0x4F, 0xB6, 0x87, 0xDA}};
// {7D41E2A9-5C3B-4F86-9E1A-2B6C8D0F3A57}
inline constexpr CLSID CLSID_QELExtractExtractor = {
    0x7D41E2A9, 0x5C3B, 0x4F86, {0x9E, 0x1A, 0x2B, 0x6C, 0x8D, 0x0F, 0x3A, 0x57}};
// {5C81D4E2-9A37-4B60-8E2F-C3A1B7D90E64}, declared by the type library; the
// object does not answer it.
inline constexpr IID IID_IQELExtractExtractor = {
    0x5C81D4E2, 0x9A37, 0x4B60, {0x8E, 0x2F, 0xC3, 0xA1, 0xB7, 0xD9, 0x0E, 0x64}};

// Callers reach these methods through the virtual table, whose slots follow the order of
// declaration. Reordering or inserting a method here shifts the slots of each interface derived
// from it.
struct IUnknown {
    virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    // Protected and not virtual, so delete on an interface pointer does not compile. A holder
    // gives up its reference through Release instead.
    ~IUnknown() = default;
};

struct IPersist : IUnknown {
    virtual HRESULT GetClassID(CLSID* classId) = 0;

protected:
    ~IPersist() = default;
};

// Single inheritance keeps the slots of IPersist and IUnknown in front, so a pointer to this
// interface also serves as either of those.
struct IPersistFile : IPersist {
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(const WCHAR* fileName, DWORD mode) = 0;
    virtual HRESULT Save(const WCHAR* fileName, BOOL remember) = 0;
    virtual HRESULT SaveCompleted(const WCHAR* fileName) = 0;
    virtual HRESULT GetCurFile(WCHAR** fileName) = 0;

protected:
    ~IPersistFile() = default;
};

// Extract takes no size, so the wanted size and colour depth have to arrive through GetLocation
// beforehand.
struct IExtractImage : IUnknown {
    virtual HRESULT GetLocation(WCHAR* pathBuffer, DWORD pathLength, DWORD* priority,
                                const SIZE* size, DWORD colourDepth, DWORD* flags) = 0;
    // The raster belongs to the caller.
    virtual HRESULT Extract(QELRaster** raster) = 0;

protected:
    ~IExtractImage() = default;
};

// Adds its one method after those of IExtractImage, which keep their slots.
struct IExtractImage2 : IExtractImage {
    virtual HRESULT GetDateStamp(FILETIME* stamp) = 0;

protected:
    ~IExtractImage2() = default;
};

// By the component convention, a non-null outer asks for aggregation; CLASS_E_NOAGGREGATION is the
// code for refusing it.
struct IClassFactory : IUnknown {
    virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;

protected:
    ~IClassFactory() = default;
};

extern "C" {
// C linkage keeps the four names unmangled, so a host can look them up by name in the loaded
// library.
HRESULT DllCanUnloadNow(void);
HRESULT DllGetClassObject(const CLSID* classId, const IID* iid, void** object);
HRESULT DllRegisterServer(void);
HRESULT DllUnregisterServer(void);
}
