#pragma once
// Pictures as icons and as bitmaps that menus can show.
#include "Handles.h"

// Picture `index` of the image list; empty when it holds none there.
[[nodiscard]] UniqueIcon PictureOf(HIMAGELIST images, int index);

// The program's ICON resource `id` at `size` pixels; empty when there is none.
[[nodiscard]] UniqueIcon LoadIconResource(int id, int size);

// A 32-bit premultiplied-alpha bitmap of the icon at `size` pixels, as menu items take them.
[[nodiscard]] UniqueBitmap BitmapFromIcon(HICON icon, int size);
