// The About page: the product, its version and maker, and the three links.
#include "MainForm.h"

#include "Branding.h"
#include "ShellUtils.h"

namespace {

constexpr int AboutPage = 2;
constexpr Bounds AboutPanel{8, 18, 337, 311};

// A place on the panel, counted like the panel itself.
constexpr Bounds OnPanel(int left, int top, int width, int height) {
    return {AboutPanel.Left + left, AboutPanel.Top + top, width, height};
}

FontSpec TimesNewRoman(int height, bool bold = false) {
    return {L"Times New Roman", height, bold, false, ARABIC_CHARSET};
}

} // namespace

void TformOption::CreateAboutPage() {
    constexpr DWORD shown = WS_VISIBLE;
    // "&" is drawn as itself on this page.
    constexpr DWORD plain = shown | SS_NOPREFIX;
    // The links are reached with the Tab key and opened with Enter or the space bar.
    constexpr DWORD link = shown | WS_TABSTOP | WS_GROUP;
    pnlAbout.Bevelled = true;
    AddControl(pnlAbout, AboutPage, {AboutPanel}, L"", shown);

    lblAppName.ActiveFontColor = clBlue;
    lblAppName.Centered = true;
    lblAppName.ShowAccelChar = false;
    lblAppName.ShowHint = true;
    lblAppName.OnClick = [this] { lblAppNameClick(); };
    AddControl(
        lblAppName, AboutPage,
        {.Place = OnPanel(45, 30, 248, 42), .Font = TimesNewRoman(37, true), .FontColor = clBlack},
        Branding::ProductName, link);

    // Fixed in size: start-up replaces its text.
    AddControl(lblVersion, AboutPage, {.Place = OnPanel(3, 78, 332, 27), .Font = TimesNewRoman(21)},
               L"Ver. 1.0.0.0", plain | SS_CENTER);

    lblWritten.AutoSize = true;
    AddControl(lblWritten, AboutPage,
               {.Place = OnPanel(109, 148, 15, 19), .Font = TimesNewRoman(16)}, L"by", plain);

    lblAuthor.ActiveFontColor = clBlue;
    lblAuthor.ShowAccelChar = false;
    lblAuthor.ShowHint = true;
    lblAuthor.Hint = L"E-mail us...";
    lblAuthor.OnClick = [this] { lblAuthorClick(); };
    AddControl(
        lblAuthor, AboutPage,
        {.Place = OnPanel(130, 142, 97, 27), .Font = TimesNewRoman(24), .FontColor = clBlack},
        Branding::MakerName, link);

    lblDate.AutoSize = true;
    AddControl(lblDate, AboutPage, {.Place = OnPanel(32, 216, 274, 19), .Font = TimesNewRoman(16)},
               Branding::Copyright, plain);

    lblLegalNotice1.AutoSize = true;
    AddControl(lblLegalNotice1, AboutPage,
               {.Place = OnPanel(64, 273, 209, 15), .Font = TimesNewRoman(13), .FontColor = clGray},
               L"This product is based on open-source  ", plain);

    // Blue already, so only the underline shows the pointer over it.
    lblLegalNotice2.ActiveFontColor = clBlue;
    lblLegalNotice2.ShowAccelChar = false;
    lblLegalNotice2.ShowHint = true;
    lblLegalNotice2.OnClick = [this] { ZelvoraClick(); };
    AddControl(lblLegalNotice2, AboutPage,
               {.Place = OnPanel(78, 291, 86, 15), .Font = TimesNewRoman(13), .FontColor = clBlue},
               Branding::ProductName, link);

    lblLegalNotice3.AutoSize = true;
    AddControl(lblLegalNotice3, AboutPage,
               {.Place = OnPanel(170, 291, 92, 15), .Font = TimesNewRoman(13), .FontColor = clGray},
               std::wstring(L"by ") + Branding::CreditedAuthor, plain);
}

// A build made without the project's address has no page to open: its links open nothing
// rather than hand the shell an empty target.
void TformOption::lblAppNameClick() {
    if (*Branding::WebSite)
        TShellUtils::ShellOpen(*services_.Shell, Branding::WebSite);
}

void TformOption::lblAuthorClick() {
    TShellUtils::ShellOpen(*services_.Shell, std::wstring(L"mailto:") + Branding::FeedbackAddress +
                                                 L"?subject=Zelvora Feedback");
}

void TformOption::ZelvoraClick() {
    if (*Branding::CreditedProjectPage)
        TShellUtils::ShellOpen(*services_.Shell, Branding::CreditedProjectPage);
}
