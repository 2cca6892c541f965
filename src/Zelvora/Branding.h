#pragma once
// The product's name and the maker's details that the windows show and the About page opens.
// Name, maker and version come from the build (cmake/Product.cmake); the rest is here.
#include "Product.h"

namespace Branding {

// Also the application title: the caption of the options window, which a later start looks up.
inline constexpr wchar_t ProductName[] = L"" ZELVORA_PRODUCT_NAME;
inline constexpr wchar_t MakerName[] = L"" ZELVORA_MAKER_NAME;
inline constexpr wchar_t WebSite[] = L"https://www.example.com/zelvora/";
inline constexpr wchar_t FeedbackAddress[] = L"feedback@example.com";
inline constexpr wchar_t Copyright[] = L"Copyright \u00A9 2004-2024, " ZELVORA_MAKER_NAME;
// The open-source project the product is based on, and its author.
inline constexpr wchar_t CreditedProjectPage[] = L"https://example.org/projects/zelvora/";
inline constexpr wchar_t CreditedAuthor[] = L"Example Author";

} // namespace Branding
