#include "ImageLists.h"

#include "Pictures.h"
#include "UserError.h"

UniqueImageList LoadImageList(int firstIcon, int count, int size) {
    UniqueImageList list(ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, count, 0));
    if (!list)
        throw UserError(L"Cannot create the image list");
    // Blank places first, so a missing picture moves none of the others.
    ImageList_SetImageCount(list.get(), static_cast<UINT>(count));
    for (int i = 0; i < count; ++i) {
        if (UniqueIcon icon = LoadIconResource(firstIcon + i, size))
            ImageList_ReplaceIcon(list.get(), i, icon.get());
    }
    return list;
}
