#pragma once
#include "Handles.h"

// An image list of `count` 32-bit pictures of `size` pixels, from the program's ICON resources
// `firstIcon` onwards; a picture the resources lack stays blank.
[[nodiscard]] UniqueImageList LoadImageList(int firstIcon, int count, int size);
