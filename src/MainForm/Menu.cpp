// The tray menu: a fixed tree whose only changing state is the check mark of "&Disable".
#include "MainForm.h"

#include "ActionCodes.h"

namespace {

// Far above the ids of the child controls and of the dialog keys.
constexpr UINT FirstMenuCommand = 40001;

} // namespace

void TformOption::CreateMenu() {
    const auto actionClick = [this](MenuItem& item) { MenuActionsClick(item); };
    struct Row {
        MenuItem& item;
        const wchar_t* caption; // empty: a separator
        int image;
        int tag;
        std::function<void(MenuItem&)> onClick;
    };
    const Row rows[] = {
        {Option1, L"&Options...", 5, 0, [this](MenuItem&) { Option1Click(); }},
        {N1, L"", -1, 0, nullptr},
        {Action1, L"&Action", 0, 0, nullptr},
        {Shutdown1, L"T&urn Off", 0, ActionTurnOff, actionClick},
        {Restart1, L"&Restart", 1, ActionRestart, actionClick},
        {Logoff1, L"L&og off", 4, ActionLogOff, actionClick},
        {N3, L"", -1, 0, nullptr},
        {Standby1, L"&Standby", 2, ActionStandby, actionClick},
        {Hibernate1, L"&Hibernate", 3, ActionHibernate, actionClick},
        {N2, L"", -1, 0, nullptr},
        {Disable1, L"&Disable", -1, 0, [this](MenuItem&) { Disable1Click(); }},
        {N4, L"", -1, 0, nullptr},
        {Exit1, L"E&xit", 6, 0, [this](MenuItem&) { Exit1Click(); }},
    };
    for (const Row& row : rows) {
        row.item.Caption = row.caption;
        row.item.ImageIndex = row.image;
        row.item.Tag = row.tag;
        row.item.OnClick = row.onClick;
    }
    Option1.Default = true;
    Action1.Items = {&Shutdown1, &Restart1, &Logoff1, &N3, &Standby1, &Hibernate1};
    // Nothing is armed yet.
    Disable1.SetChecked(true);
    PopupMenu1.Items = {&Option1, &N1, &Action1, &N2, &Disable1, &N4, &Exit1};
    // The menu's pictures have the size of those of ImageList1.
    int size = 0;
    int height = 0;
    ImageList_GetIconSize(ImageList1.get(), &size, &height);
    PopupMenu1.Build(FirstMenuCommand,
                     [this, size](int index) { return pictures_.MenuBitmap(index, size); });
}
