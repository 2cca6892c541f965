#pragma once
#include "Control.h"

// A list with a check box per item (a list view of one column); a click on the box or the space
// bar ticks an item. It draws its items itself, so they can be as low as the design has them.
class CheckListBox : public Control {
public:
    // The focus left the list.
    std::function<void()> OnExit;
    std::function<void()> OnDblClick;
    std::function<void(wchar_t&)> OnKeyPress;
    // Item height at 96 DPI.
    int ItemHeight = 13;
    // The Tab key goes on from here as from this control, whatever the windows' order.
    Control* TabAfter = nullptr;
    void Place(POINT origin, UINT dpi) override;
    [[nodiscard]] int Count() const;
    [[nodiscard]] std::wstring Item(int index) const;
    void AddItem(const std::wstring& text);
    [[nodiscard]] bool Checked(int index) const;
    void SetChecked(int index, bool checked);
    std::optional<LRESULT> Reflected(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void Make(HWND parent, int id, const std::wstring& text, DWORD style, DWORD exStyle) override;
    const wchar_t* ClassName() const override { return WC_LISTVIEWW; }
    [[nodiscard]] long AccessibleRole(HWND hwnd) const override;
    DWORD KindStyle() const override {
        return LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_OWNERDRAWFIXED | LVS_SINGLESEL |
               LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS;
    }
    std::optional<LRESULT> OnMessage(Message& message) override;

private:
    void Draw(const DRAWITEMSTRUCT& item) const;
    // Check boxes of the item height, where the list looks for clicks on them.
    void MakeBoxes();
    // Boxes, the one column and the item height for the list's size and DPI.
    void FitItems();
    UINT dpi_ = 96;
    UniqueImageList boxes_;
};
