#include "PopupMenu.h"

void MenuItem::SetChecked(bool checked) {
    checked_ = checked;
    if (OwnerMenu)
        CheckMenuItem(OwnerMenu, CommandId, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}
