/*
 * Wraps the system's standard accessible object for a window's client area so that assistive
 * technology reads the program's name, description and, where the system says only "client", role
 * from AccessibleFacts, while every other IAccessible and IDispatch call goes to the system object
 * unchanged. AnswerAccessibleObject is the entry point for WM_GETOBJECT: it accepts only the
 * client object with facts that are not empty, starts COM once, asks the system for its object,
 * wraps it and marshals the wrapper with LresultFromObject. The wrapper owns one reference to the
 * system object and releases it when its own count reaches zero.
 */
#include "Accessibility.h"

#include <ole2.h>
#include <oleacc.h>

#include <new>
#include <utility>

namespace {

// The system's object for a window, with the program's name, role and description in front of it.
class NamedAccessible final : public IAccessible {
public:
    // Takes over the caller's reference to `inner`; the destructor releases it.
    NamedAccessible(IAccessible* inner, AccessibleFacts facts)
        : inner_(inner), facts_(std::move(facts)) {}
    // Copies would share `inner_` and release it twice, so copying is ruled out.
    NamedAccessible(const NamedAccessible&) = delete;
    NamedAccessible& operator=(const NamedAccessible&) = delete;

    // IUnknown, IDispatch and IAccessible are all answered with the same pointer, because
    // IAccessible derives from IDispatch, which derives from IUnknown; each success adds a
    // reference, as COM requires.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out)
            return E_POINTER;
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IDispatch) ||
            riid == __uuidof(IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        // The children's enumeration and the window behind it are the system object's; nothing
        // else is handed on, so the object is always marshalled as this one.
        if (riid == __uuidof(IEnumVARIANT) || riid == __uuidof(IOleWindow))
            return inner_->QueryInterface(riid, out);
        *out = nullptr;
        // Any other interface is refused, and `*out` is left null.
        return E_NOINTERFACE;
    }
    // Atomic, so references taken and dropped on different threads keep an exact count.
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&refs_); }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = InterlockedDecrement(&refs_);
        // The destructor is private, so this is the only place the object is destroyed; `left` is
        // returned because the object may already be gone.
        if (left == 0)
            delete this;
        return left;
    }

    // Type information and late-bound calls are the system object's; its type information
    // describes the same interface.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        return inner_->GetTypeInfoCount(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override {
        return inner_->GetTypeInfo(index, lcid, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                            DISPID* ids) override {
        return inner_->GetIDsOfNames(riid, names, count, lcid, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags,
                                     DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
                                     UINT* argErr) override {
        return inner_->Invoke(id, riid, lcid, flags, params, result, excepInfo, argErr);
    }

    // Parent, children and navigation are the system object's, so children are reported just as
    // the system sees them.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return inner_->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        return inner_->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        return inner_->get_accChild(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        // The program's name applies only to the window itself and only when one is set; a child
        // id or an empty name goes to the system object.
        if (!Self(child) || facts_.Name.empty())
            return inner_->get_accName(child, name);
        // This check comes after the forwarding, so a null pointer in a forwarded call is for the
        // system object to handle.
        if (!name)
            return E_POINTER;
        *name = SysAllocStringLen(facts_.Name.data(), static_cast<UINT>(facts_.Name.size()));
        // A fresh string of the exact length, which the caller frees; for a Name of "Port" this is
        // a 4-character string.
        return *name ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return inner_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        // As with the name: the window itself only, and only when a description is set.
        if (!Self(child) || facts_.Description.empty())
            return inner_->get_accDescription(child, text);
        if (!text)
            return E_POINTER;
        *text = SysAllocStringLen(facts_.Description.data(),
                                  static_cast<UINT>(facts_.Description.size()));
        return *text ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        // The system object is asked first, so `role` is filled in before it is checked.
        const HRESULT hr = inner_->get_accRole(child, role);
        // Only where the system could tell no more than "a window".
        if (Self(child) && facts_.Role != 0 && SUCCEEDED(hr) && role && role->vt == VT_I4 &&
            role->lVal == ROLE_SYSTEM_CLIENT)
            role->lVal = facts_.Role;
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return inner_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return inner_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return inner_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override {
        return inner_->get_accKeyboardShortcut(child, keys);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
        return inner_->get_accFocus(child);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return inner_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return inner_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        return inner_->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override {
        return inner_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long dir, VARIANT start, VARIANT* end) override {
        return inner_->accNavigate(dir, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
        return inner_->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return inner_->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return inner_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return inner_->put_accValue(child, value);
    }

private:
    ~NamedAccessible() { inner_->Release(); }
    // True only for the number CHILDID_SELF; calls about a child by its number, or of another
    // VARIANT type, go to the system object.
    static bool Self(const VARIANT& child) {
        return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
    }

    // Never null: AnswerAccessibleObject builds the wrapper only once it holds a system object.
    IAccessible* inner_;
    AccessibleFacts facts_;
    // The first reference is the creator's, which AnswerAccessibleObject drops after marshalling.
    LONG refs_ = 1;
};

} // namespace

std::optional<LRESULT> AnswerAccessibleObject(HWND hwnd, WPARAM wParam, LPARAM lParam,
                                              const AccessibleFacts& facts) {
    // The object id is a signed 32-bit value carried in `lParam`, so only those 32 bits are
    // compared.
    if (facts.Empty() || static_cast<LONG>(lParam) != OBJID_CLIENT)
        return std::nullopt;
    // Handing an object out takes COM on this thread; asked only once something reads the
    // window, so a start without assistive technology never loads it. Kept to the end.
    static const bool comReady = [] {
        // Runs once, on the first call; RPC_E_CHANGED_MODE means COM is already started on the
        // thread in another mode, and it can still be used.
        const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        return SUCCEEDED(hr) || hr == RPC_E_CHANGED_MODE;
    }();
    if (!comReady)
        return std::nullopt;
    IAccessible* inner = nullptr;
    // The system's own object for the client area; on failure the window's procedure answers the
    // message instead.
    if (FAILED(CreateStdAccessibleObject(hwnd, OBJID_CLIENT, __uuidof(IAccessible),
                                         reinterpret_cast<void**>(&inner))) ||
        !inner)
        return std::nullopt;
    // Without memory, nothing is returned rather than an exception thrown out of the window
    // procedure, and the system object's reference is dropped here because no wrapper took it
    // over.
    auto* named = new (std::nothrow) NamedAccessible(inner, facts);
    if (!named) {
        inner->Release();
        return std::nullopt;
    }
    // When it succeeds, LresultFromObject takes its own reference to the wrapper.
    const LRESULT result = LresultFromObject(__uuidof(IAccessible), wParam, named);
    // Drops the creator's reference; if marshalling failed, this destroys the wrapper and releases
    // the system object with it.
    named->Release();
    // A failure comes back as a negative HRESULT.
    if (result < 0)
        return std::nullopt;
    return result;
}
