#pragma once
#include "Controls.h"

#include <vector>

// A tab control whose pages are sets of sibling controls shown and hidden together.
class TabControl : public Control {
public:
    std::vector<std::vector<Control*>> Pages;
    // The user chose another page.
    std::function<void()> OnChange;

    void AddPage(const std::wstring& caption);
    [[nodiscard]] int ActivePage() const;
    void SetActivePage(int page);
    // Where the pages' controls are counted from: the top left of the page area.
    [[nodiscard]] POINT PageOrigin() const;

    // Asks for a picture of the control's face, to paint behind the controls that lie on a
    // page; again after every change of size, theme or colours. It is taken when first painted,
    // so a start does not wait for it before the window shows.
    void Snapshot();
    // A brush of the face, lined up for painting into the device context of `control`.
    [[nodiscard]] HBRUSH PageBrush(HDC dc, HWND control) const;
    // Paints the face where the control lies into a device context of its parent.
    void PaintFace(HDC parentDc) const;
    std::optional<LRESULT> Reflected(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    const wchar_t* ClassName() const override { return WC_TABCONTROLW; }
    [[nodiscard]] long AccessibleRole(HWND hwnd) const override;
    // Paints only where no control of a page lies over it.
    DWORD KindStyle() const override { return WS_CLIPSIBLINGS; }

private:
    void ShowPage(int page);
    [[nodiscard]] POINT Position() const;
    void TakeSnapshot() const;
    // Painting asks for the face, so it is taken from the const painting paths.
    mutable bool faceStale_ = false;
    mutable UniqueBitmap face_;
    mutable UniqueBrush faceBrush_;
};
