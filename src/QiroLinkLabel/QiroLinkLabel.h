#pragma once
#include "Controls.h"

// A text label that shows itself as a hyperlink while the pointer is over it.
class TQiroLinkLabel : public Label {
public:
    std::function<void()> OnClick;
};
