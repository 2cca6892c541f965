// The tray menu: a fixed tree whose only changing states are the check mark of "&Disable" and
// whether "&Postpone" can be chosen.
#include "MainForm.h"

#include "ActionCodes.h"
#include "WarningForm.h"

namespace {

// Far above the ids of the child controls and of the dialog keys.
constexpr UINT FirstMenuCommand = 40001;

} // namespace

void TformOption::CreateMenu() {
    const auto actionClick = [this](MenuItem& item) { MenuActionsClick(item); };
    const auto postponeClick = [this](MenuItem& item) {
        static_cast<void>(model_.Postpone(item.Tag));
    };
    struct Row {
        MenuItem& item;
        const wchar_t* caption; // empty: a separator; null: the postpone choice of the Tag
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
        {N5, L"", -1, 0, nullptr},
        {Lock1, L"&Lock", LockPicture, ActionLock, actionClick},
        {DisplayOff1, L"Turn off &display", DisplayOffPicture, ActionDisplayOff, actionClick},
        {N2, L"", -1, 0, nullptr},
        {Disable1, L"&Disable", -1, 0, [this](MenuItem&) { Disable1Click(); }},
        {Postpone1, L"&Postpone", -1, 0, nullptr},
        {Postpone10, nullptr, -1, PostponeChoices[0], postponeClick},
        {Postpone30, nullptr, -1, PostponeChoices[1], postponeClick},
        {Postpone60, nullptr, -1, PostponeChoices[2], postponeClick},
        {N4, L"", -1, 0, nullptr},
        {Exit1, L"E&xit", 6, 0, [this](MenuItem&) { Exit1Click(); }},
    };
    for (const Row& row : rows) {
        row.item.Caption = row.caption ? row.caption : PostponeCaption(row.tag);
        row.item.ImageIndex = row.image;
        row.item.Tag = row.tag;
        // Any use of the menu means a failure the hint shows has been seen.
        row.item.OnClick = [this, click = row.onClick](MenuItem& item) {
            model_.Acknowledge();
            if (click)
                click(item);
        };
    }
    Option1.Default = true;
    Action1.Items = {&Shutdown1,  &Restart1, &Logoff1, &N3,         &Standby1,
                     &Hibernate1, &N5,       &Lock1,   &DisplayOff1};
    Postpone1.Items = {&Postpone10, &Postpone30, &Postpone60};
    // Nothing is armed yet.
    Disable1.SetChecked(true);
    Postpone1.SetEnabled(false);
    PopupMenu1.Items = {&Option1, &N1, &Action1, &N2, &Disable1, &Postpone1, &N4, &Exit1};
    // The menu's pictures have the size of those of ImageList1.
    int size = 0;
    int height = 0;
    ImageList_GetIconSize(ImageList1.get(), &size, &height);
    PopupMenu1.Build(FirstMenuCommand,
                     [this, size](int index) { return pictures_.MenuBitmap(index, size); });
}
