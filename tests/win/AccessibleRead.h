#pragma once
// A window's client object read through the accessibility API, as a screen reader reads it.
#include <gtest/gtest.h>
#include <oleacc.h>
#include <windows.h>

#include <ios>
#include <string>

struct Accessible {
    std::wstring name;
    long role = 0;
    std::wstring description;
};

// The name, role and description of a window's client object, as AccessibleObjectFromWindow
// gives them. COM must be started on the thread.
inline Accessible Read(HWND hwnd) {
    IAccessible* object = nullptr;
    const HRESULT hr =
        AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                   reinterpret_cast<void**>(&object));
    if (FAILED(hr) || !object) {
        ADD_FAILURE() << "no accessible object, hr " << std::hex << hr;
        return {};
    }
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    Accessible read;
    BSTR text = nullptr;
    if (object->get_accName(self, &text) == S_OK && text)
        read.name.assign(text, SysStringLen(text));
    SysFreeString(text);
    text = nullptr;
    if (object->get_accDescription(self, &text) == S_OK && text)
        read.description.assign(text, SysStringLen(text));
    SysFreeString(text);
    VARIANT role{};
    VariantInit(&role);
    if (SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4)
        read.role = role.lVal;
    VariantClear(&role);
    object->Release();
    return read;
}
