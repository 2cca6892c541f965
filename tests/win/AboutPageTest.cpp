// The About page: the link label's looks, the links' targets and the version text.
#include "FormFixture.h"

#include "Branding.h"
#include "ShellUtils.h"

#include <fstream>
#include <vector>

namespace {

// The three parts of a link label's appearance, compared as one value so that a failed check shows
// all three at once.
struct Look {
    COLORREF color;
    bool underlined;
    bool hand;
    bool operator==(const Look&) const = default;
};

// Google Test finds this overload by argument lookup and uses it to print a Look in failure
// messages, with the colour in hex.
void PrintTo(const Look& look, std::ostream* os) {
    *os << "{colour " << std::hex << look.color << std::dec << ", underlined " << look.underlined
        << ", hand " << look.hand << "}";
}

class AboutPage : public FormFixture {
protected:
    // The colour and cursor come from the design, but the underline comes from the font currently
    // in use. hand is true only for IDC_HAND.
    static Look LookOf(const TQiroLinkLabel& label) {
        return {label.Design().FontColor, label.CurrentFontSpec().Underline,
                label.Design().Cursor == IDC_HAND};
    }
    // The pointer moving onto the label and off it, as the window system reports it.
    static void Enter(const TQiroLinkLabel& label) {
        // The move is at (3,3), inside the label. SendMessageW returns only after the label has
        // handled it, so the look can be checked right away.
        SendMessageW(label.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    }
    static void Leave(const TQiroLinkLabel& label) {
        SendMessageW(label.Handle(), WM_MOUSELEAVE, 0, 0);
    }
};

TEST_F(AboutPage, LinkLabelsLookLikeLinksOnlyUnderThePointer) {
    auto& f = Create();
    const Look normal{clBlack, false, false};
    const Look hovered{clBlue, true, true};
    // A second pass shows that leaving restores everything a later entry depends on.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(LookOf(f.lblAppName), normal);
        Enter(f.lblAppName);
        EXPECT_EQ(LookOf(f.lblAppName), hovered);
        EXPECT_TRUE(f.lblAppName.CurrentFontSpec().Bold) << "other style flags stay";
        Leave(f.lblAppName);
    }
    EXPECT_EQ(LookOf(f.lblAppName), normal);

    // Blue already: only the underline shows.
    EXPECT_EQ(LookOf(f.lblLegalNotice2), (Look{clBlue, false, false}));
    // This label is designed blue, so hovering changes only the underline and the cursor.
    Enter(f.lblLegalNotice2);
    EXPECT_EQ(LookOf(f.lblLegalNotice2), (Look{clBlue, true, true}));
    Leave(f.lblLegalNotice2);
    EXPECT_EQ(LookOf(f.lblLegalNotice2), (Look{clBlue, false, false}));
}

TEST_F(AboutPage, SavedColourUnderlinedDesignAndDesigner) {
    auto& f = Create();
    FontCache fonts;
    TQiroLinkLabel label;
    // The design asks for a grey font, underline and a cross cursor, so the test can show what
    // leaving puts back and what it drops.
    label.Create(f.Handle(),
                 {.Font = FontSpec{L"Times New Roman", 13, true, true},
                  .FontColor = clGray,
                  .Cursor = IDC_CROSS},
                 fonts, FontSpec{}, 4000, L"link", 0);
    std::vector<std::string> calls;
    // The callback records whether it got this label as sender, so a wrong sender shows up in the
    // list.
    label.OnLinkEnter = [&](TQiroLinkLabel& sender) {
        calls.push_back(&sender == &label ? "enter" : "enter from another");
    };
    label.OnLinkLeave = [&](TQiroLinkLabel&) { calls.push_back("leave"); };

    // Entering saves the colour it finds; leaving drops the designed underline and cursor.
    Enter(label);
    // The colour found on entry is kept here so that leaving can restore it.
    EXPECT_EQ(label.FSavedFontColor, clGray);
    Leave(label);
    EXPECT_EQ(LookOf(label), (Look{clGray, false, false}));
    // After leaving, the design has no cursor at all, not the cross it started with.
    EXPECT_EQ(label.Design().Cursor, nullptr);
    EXPECT_TRUE(label.CurrentFontSpec().Bold);

    // In a form designer the look stays, the callbacks still run.
    label.Designing = true;
    // With Designing set, the look after entering stays as it was, grey with no underline.
    Enter(label);
    EXPECT_EQ(LookOf(label), (Look{clGray, false, false}));
    Leave(label);
    // Four entries show that both callbacks ran in each of the two rounds.
    EXPECT_EQ(calls, (std::vector<std::string>{"enter", "leave", "enter", "leave"}));
}

TEST_F(AboutPage, LinksOpenTheirTargetsWithTheShell) {
    auto& f = Create();
    const std::pair<TQiroLinkLabel*, std::wstring> links[] = {
        {&f.lblAppName, Branding::WebSite},
        {&f.lblAuthor,
         std::wstring(L"mailto:") + Branding::FeedbackAddress + L"?subject=Zelvora Feedback"},
        {&f.lblLegalNotice2, Branding::CreditedProjectPage},
    };
    for (const auto& [label, target] : links) {
        // Clearing the recorded calls before each click makes each count belong to one link.
        shell->calls.clear();
        // A press followed by a release at (2,2), inside the label, makes one click.
        SendMessageW(label->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        SendMessageW(label->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        // A build without the project's address opens no page.
        if (target.empty()) {
            EXPECT_TRUE(shell->calls.empty());
            continue;
        }
        // One click must lead to exactly one shell call.
        ASSERT_EQ(shell->calls.size(), 1u);
        EXPECT_EQ(shell->calls[0].verb, L"open");
        EXPECT_EQ(shell->calls[0].file, target);
        EXPECT_EQ(shell->calls[0].show, SW_SHOWNORMAL);
    }
}

TEST_F(AboutPage, VersionTextComesFromTheProgramsVersionBlock) {
    auto& f = Create();
    EXPECT_EQ(f.lblVersion.Text(), L"Ver.1.0.0.42");
    // The label text is this file version with "Ver." in front.
    EXPECT_EQ(TShellUtils::GetFileVersion(f.Services().ProgramPath), L"1.0.0.42");

    // Returns the UserError's message, or "no error" when the call succeeds.
    auto message = [](const std::wstring& file) {
        try {
            (void)TShellUtils::GetFileVersion(file);
        } catch (const UserError& e) {
            return e.Message();
        }
        return std::wstring(L"no error");
    };
    EXPECT_EQ(message((appData / L"missing.exe").wstring()), L"File not found");
    EXPECT_EQ(message(appData.wstring()), L"File not found") << "a folder is no file";
    const auto plain = appData / L"plain.txt";
    std::ofstream(plain) << "no version block here";
    // An existing file without a version block gets its own message, checked here exactly as the
    // code spells it.
    EXPECT_EQ(message(plain.wstring()), L"Could not retreive file version info");
}

// One entry of the program's own US-English version block.
std::wstring VersionEntry(const std::wstring& file, const std::wstring& name) {
    DWORD unused = 0;
    // The size is 0 when the file has no block, and the empty vector then gives "(missing)".
    std::vector<BYTE> block(GetFileVersionInfoSizeW(file.c_str(), &unused));
    void* value = nullptr;
    UINT length = 0;
    if (block.empty() || !GetFileVersionInfoW(file.c_str(), 0, DWORD(block.size()), block.data()) ||
        !VerQueryValueW(block.data(), (L"\\StringFileInfo\\040904E4\\" + name).c_str(), &value,
                        &length))
        return L"(missing)";
    // The value points into block, so it is copied into a string before block is freed.
    return std::wstring(static_cast<const wchar_t*>(value));
}

std::string ManifestText() {
    // A null module handle searches the running program's own resources. The result is empty when
    // the resource is absent.
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    if (!found)
        return {};
    const char* text = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
    // Resource data is not null-terminated, so its length comes from SizeofResource.
    return std::string(text, SizeofResource(nullptr, found));
}

std::wstring TextOf(HWND h) {
    // Window text longer than 127 characters is cut, which would make the comparisons below fail.
    wchar_t text[128] = {};
    GetWindowTextW(h, text, 128);
    return text;
}

TEST_F(AboutPage, NameMakerAndVersionAgreeEverywhere) {
    auto& f = Create();
    const std::wstring program = f.Services().ProgramPath;
    // FileVersion is the reference the other entries, the label and the manifest are held to.
    const std::wstring version = VersionEntry(program, L"FileVersion");
    EXPECT_EQ(VersionEntry(program, L"ProductVersion"), version);
    EXPECT_EQ(f.lblVersion.Text(), L"Ver." + version);
    const std::wstring maker = TextOf(f.lblAuthor.Handle());
    EXPECT_EQ(VersionEntry(program, L"CompanyName"), maker);
    EXPECT_NE(f.lblDate.Text().find(maker), std::wstring::npos) << "copyright holder";
    EXPECT_EQ(VersionEntry(program, L"ProductName"), TextOf(f.lblAppName.Handle()));
    EXPECT_EQ(TextOf(f.Handle()), TextOf(f.lblAppName.Handle())) << "window title";

    const std::string manifest = ManifestText();
    // Each wide character is cut to one byte, which leaves digits and dots unchanged.
    const std::string narrowVersion(version.begin(), version.end());
    EXPECT_NE(manifest.find("version=\"" + narrowVersion + "\""), std::string::npos) << manifest;
}

} // namespace
