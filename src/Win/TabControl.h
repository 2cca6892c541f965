#pragma once
#include "Controls.h"

#include <vector>

// A tab control whose pages are sets of sibling controls shown and hidden together.
class TabControl : public Control {
public:
    std::vector<std::vector<Control*>> Pages;
    [[nodiscard]] int ActivePage() const;
    void SetActivePage(int page);
};
