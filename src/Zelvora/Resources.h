#pragma once
// Resource identifiers shared by the resource script and the code.
#define IDI_APP 1
// The eleven pictures of the action list, the menu and the buttons, one strip per size.
#define IDR_PICTURES 300
// The tray pictures: armed and not armed.
// The armed tray picture is the program's own icon, kept once.
#define IDI_TRAY0 IDI_APP
// The one for nothing armed, drawn from a strip of its own at the icon sizes.
#define IDR_TRAY_PICTURES 301
