// Draws the program's pictures and writes them for the resource compiler, or as PNG previews
// for people to look at.
//
//   icongen OUTDIR         tray0.ico, tray1.ico, app.ico (multi-size icons), pictures.strip
//                          (image0 ... image10 side by side, one strip per size) and
//                          tray.strip (tray1 at the icons' sizes)
//   icongen --png OUTDIR   NAME-SIZE.png for every picture and size, and sheet.png
#include "Pictures.h"
#include "PngWriter.h"
#include "StripWriter.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

namespace {

using namespace icongen;
namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

void WriteResources(const fs::path& dir) {
    std::vector<std::vector<Canvas>> strips(kImageSizes.size());
    // The tray's picture for nothing armed: the program draws it from a strip, a fifth of
    // an icon's bytes. Its other picture is the program's icon.
    std::vector<std::vector<Canvas>> trayStrips(kIconSizes.size());
    for (std::size_t i = 0; i < kIconSizes.size(); ++i)
        trayStrips[i].push_back(Render(PictureNamed("tray1"), kIconSizes[i]));
    for (const Picture& picture : AllPictures()) {
        if (picture.sizes == &kImageSizes) {
            for (std::size_t i = 0; i < kImageSizes.size(); ++i)
                strips[i].push_back(Render(picture, kImageSizes[i]));
            continue;
        }
        std::vector<Canvas> canvases;
        for (int size : *picture.sizes)
            canvases.push_back(Render(picture, size));
        WriteFile(dir / (std::string(picture.name) + ".ico"), EncodeIco(canvases));
    }
    WriteFile(dir / "pictures.strip", EncodeStrips(strips));
    WriteFile(dir / "tray.strip", EncodeStrips(trayStrips));
}

// Every picture at every size in one row, on a light and on a dark background.
Bytes ContactSheet() {
    constexpr int kCell = 72;
    constexpr int kPad = 8;
    const std::size_t columns = std::max(kImageSizes.size(), kIconSizes.size());
    const int panelWidth = static_cast<int>(columns) * kCell + kPad;
    const int width = 2 * panelWidth;
    const int height = static_cast<int>(AllPictures().size()) * kCell + kPad;
    Bytes rgba(static_cast<std::size_t>(width * height * 4));
    const auto put = [&](int x, int y, std::array<double, 3> rgb) {
        const auto i = static_cast<std::size_t>((y * width + x) * 4);
        for (std::size_t c = 0; c < 3; ++c)
            rgba[i + c] = static_cast<std::uint8_t>(std::lround(rgb[c]));
        rgba[i + 3] = 255;
    };
    const std::array<std::array<double, 3>, 2> backgrounds{{{243, 243, 243}, {32, 32, 32}}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            put(x, y, backgrounds[static_cast<std::size_t>(x / panelWidth)]);
    int row = 0;
    for (const Picture& picture : AllPictures()) {
        int column = 0;
        for (int size : *picture.sizes) {
            const Canvas canvas = Render(picture, size);
            for (std::size_t panel = 0; panel < 2; ++panel) {
                const int left = static_cast<int>(panel) * panelWidth + kPad + column * kCell;
                const int top = kPad + row * kCell;
                const auto& bg = backgrounds[panel];
                for (int y = 0; y < size; ++y)
                    for (int x = 0; x < size; ++x) {
                        const auto px = canvas.Pixel8(x, y);
                        const double a = px[3] / 255.0;
                        put(left + x, top + y,
                            {px[0] * a + bg[0] * (1 - a), px[1] * a + bg[1] * (1 - a),
                             px[2] * a + bg[2] * (1 - a)});
                    }
            }
            ++column;
        }
        ++row;
    }
    return EncodePng(width, height, rgba);
}

void WritePreviews(const fs::path& dir) {
    for (const Picture& picture : AllPictures())
        for (int size : *picture.sizes)
            WriteFile(dir / (std::string(picture.name) + "-" + std::to_string(size) + ".png"),
                      EncodePng(Render(picture, size)));
    WriteFile(dir / "sheet.png", ContactSheet());
}

int Usage() {
    std::cerr << "usage: icongen OUTDIR\n"
                 "       icongen --png OUTDIR\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const bool previews = !args.empty() && args[0] == "--png";
    if (args.size() != (previews ? 2u : 1u) || args.back().empty() || args.back()[0] == '-')
        return Usage();
    try {
        const fs::path dir = args.back();
        fs::create_directories(dir);
        if (previews)
            WritePreviews(dir);
        else
            WriteResources(dir);
    } catch (const std::exception& e) {
        std::cerr << "icongen: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
