#pragma once
// The maker's details that the About page shows and opens. One place, so a rebranding edits
// only this file.

namespace Branding {

inline constexpr wchar_t MakerName[] = L"Example Software";
inline constexpr wchar_t WebSite[] = L"https://www.example.com/zelvora/";
inline constexpr wchar_t FeedbackAddress[] = L"feedback@example.com";
inline constexpr wchar_t Copyright[] = L"Copyright \u00A9 2004-2024, Example Software";
// The open-source project the product is based on, and its author.
inline constexpr wchar_t CreditedProjectPage[] = L"https://example.org/projects/zelvora/";
inline constexpr wchar_t CreditedAuthor[] = L"Example Author";

} // namespace Branding
