#pragma once
// The program's pictures as icons and as bitmaps that menus can show.
#include "Handles.h"

// Picture `index` of the image list, or when there is none, of the program's picture
// resources at `size` pixels. Empty when neither holds it.
UniqueIcon LoadPicture(HIMAGELIST images, int index, int size);

// A 32-bit premultiplied-alpha bitmap of the icon at `size` pixels, as menu items take them.
UniqueBitmap BitmapFromIcon(HICON icon, int size);
