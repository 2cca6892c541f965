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
    pnlAbout.Bevelled = true;
    AddControl(pnlAbout, AboutPage, AboutPanel, L"", shown);

    lblAppName.Font = TimesNewRoman(37, true);
    lblAppName.FontColor = clBlack;
    lblAppName.ActiveFontColor = clBlue;
    lblAppName.Centered = true;
    lblAppName.ShowAccelChar = false;
    lblAppName.ShowHint = true;
    lblAppName.OnClick = [this] { lblAppNameClick(); };
    AddControl(lblAppName, AboutPage, OnPanel(45, 30, 248, 42), Branding::ProductName, shown);

    // Fixed in size: start-up replaces its text.
    lblVersion.Font = TimesNewRoman(21);
    AddControl(lblVersion, AboutPage, OnPanel(3, 78, 332, 27), L"Ver. 1.0.0.0", plain | SS_CENTER);

    lblWritten.Font = TimesNewRoman(16);
    lblWritten.AutoSize = true;
    AddControl(lblWritten, AboutPage, OnPanel(109, 148, 15, 19), L"by", plain);

    lblAuthor.Font = TimesNewRoman(24);
    lblAuthor.FontColor = clBlack;
    lblAuthor.ActiveFontColor = clBlue;
    lblAuthor.ShowAccelChar = false;
    lblAuthor.ShowHint = true;
    lblAuthor.Hint = L"E-mail us...";
    lblAuthor.OnClick = [this] { lblAuthorClick(); };
    AddControl(lblAuthor, AboutPage, OnPanel(130, 142, 97, 27), Branding::MakerName, shown);

    lblDate.Font = TimesNewRoman(16);
    lblDate.AutoSize = true;
    AddControl(lblDate, AboutPage, OnPanel(32, 216, 274, 19), Branding::Copyright, plain);

    lblLegalNotice1.Font = TimesNewRoman(13);
    lblLegalNotice1.FontColor = clGray;
    lblLegalNotice1.AutoSize = true;
    AddControl(lblLegalNotice1, AboutPage, OnPanel(64, 273, 209, 15),
               L"This product is based on open-source  ", plain);

    // Blue already, so only the underline shows the pointer over it.
    lblLegalNotice2.Font = TimesNewRoman(13);
    lblLegalNotice2.FontColor = clBlue;
    lblLegalNotice2.ActiveFontColor = clBlue;
    lblLegalNotice2.ShowAccelChar = false;
    lblLegalNotice2.ShowHint = true;
    lblLegalNotice2.OnClick = [this] { ZelvoraClick(); };
    AddControl(lblLegalNotice2, AboutPage, OnPanel(78, 291, 86, 15), Branding::ProductName, shown);

    lblLegalNotice3.Font = TimesNewRoman(13);
    lblLegalNotice3.FontColor = clGray;
    lblLegalNotice3.AutoSize = true;
    AddControl(lblLegalNotice3, AboutPage, OnPanel(170, 291, 92, 15),
               std::wstring(L"by ") + Branding::CreditedAuthor, plain);

    // They lie on the panel, not on the page's face.
    for (Label* label : {&lblVersion, &lblWritten, &lblDate, &lblLegalNotice1, &lblLegalNotice3})
        label->Backdrop = nullptr;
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
