#pragma once
// The product's name and the maker's details that the windows show and the About page opens,
// all from the build (cmake/Product.cmake).
#include "Product.h"

namespace Branding {

// Also the application title: the caption of the options window, which a later start looks up.
inline constexpr wchar_t ProductName[] = L"" ZELVORA_PRODUCT_NAME;
inline constexpr wchar_t MakerName[] = L"" ZELVORA_MAKER_NAME;
inline constexpr wchar_t WebSite[] = L"" ZELVORA_HOMEPAGE;
inline constexpr wchar_t FeedbackAddress[] = L"" ZELVORA_FEEDBACK_ADDRESS;
inline constexpr wchar_t Copyright[] =
    L"Copyright \u00A9 " ZELVORA_COPYRIGHT_YEARS ", " ZELVORA_MAKER_NAME;
// The open-source project the product is based on, and its author.
inline constexpr wchar_t CreditedProjectPage[] = L"" ZELVORA_HOMEPAGE;
inline constexpr wchar_t CreditedAuthor[] = L"" ZELVORA_CREDITED_AUTHOR;
// Groups the program's windows and notifications under its name; the installer gives the
// Start-menu shortcut the same id.
inline constexpr wchar_t AppUserModelId[] = L"" ZELVORA_APP_ID;

} // namespace Branding
