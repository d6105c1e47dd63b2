// zalvek_picture_tool SOURCE_DIR OUTPUT_DIR [LABEL_FONT_FILE]
//
// Builds every picture file of the program from the readable sources: the .ico and .bmp files the
// Windows resources include, the desktop icons, the compiled-in pixel table and a preview sheet
// whose labels are set in LABEL_FONT_FILE (else in Qt's default font).
// It runs on the build machine, also when the program is cross-built for another system, and
// needs no display: Qt draws on its offscreen platform.
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "BmpWriter.h"
#include "IcoWriter.h"
#include "ImageListStrip.h"
#include "PictureSources.h"
#include "PngWriter.h"
#include "PreviewSheet.h"
#include "TableWriter.h"

namespace fs = std::filesystem;
using namespace zalvek::picturetool;

namespace {

constexpr int desktopSizes[] = {16, 24, 32, 48, 64, 128, 256};

void writeFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error(path.string() + ": cannot write");
}

void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  writeFile(path, std::string(bytes.begin(), bytes.end()));
}

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A font file of our choosing rather than whatever the machine's font configuration picks, so
// that every build machine draws the same sheet.
QFont labelFont(const std::string& fontFile) {
  QFont font;
  if (!fontFile.empty()) {
    const int id = QFontDatabase::addApplicationFont(QString::fromStdString(fontFile));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) throw std::runtime_error(fontFile + ": not a font Qt can read");
    font = QFont(families.first());
  }
  font.setPixelSize(14);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::NoSubpixelAntialias);
  return font;
}

void generate(const fs::path& sources, const fs::path& out, const std::string& fontFile) {
  const PictureSources s = PictureSources::load(sources.string());

  writeFile(out / "MAINICON.ico", ico16Colours({s.programIcon32, s.programIcon16}));
  const Raster strip = imageListStrip({s.programIcon16, s.alert16}, 16, 4, 2);
  writeFile(out / "ImageList1.bmp", bmp24(strip));
  writeFile(out / "ImageList1Mask.bmp", bmpMask(strip));
  writeFile(out / "TTRAYICON.bmp", bmp16Colours(s.trayPalette24));

  std::vector<PreviewSheet::Item> sizes;
  for (int size : desktopSizes) {
    const Raster icon = s.desktopIcon(size);
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    writeFile(out / "hicolor" / folder / "apps" / "zalvek.png", pngRgba(icon));
    sizes.push_back({std::to_string(size), icon});
  }
  writeFile(out / "hicolor" / "scalable" / "apps" / "zalvek.svg", readText(s.svgPath));

  writeFile(out / "PicturesData.cpp", picturesTableSource(s));

  const Raster sheet = PreviewSheet::render(
      {
          {"MAINICON 32x32", s.programIcon32},
          {"MAINICON 16x16", s.programIcon16},
          {"ImageList1 #0", s.programIcon16},
          {"ImageList1 #1", s.alert16},
          {"TTRAYICON 24x24", s.trayPalette24},
      },
      sizes, {"ImageList1 bitmap 64x32, 4 by 2 cells", strip}, 16, labelFont(fontFile));
  writeFile(out / "preview.png", pngRgba(sheet));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: zalvek_picture_tool SOURCE_DIR OUTPUT_DIR [LABEL_FONT_FILE]\n";
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);  // Qt sets text only with an application object
  try {
    generate(argv[1], argv[2], argc == 4 ? argv[3] : "");
  } catch (const std::exception& e) {
    std::cerr << "zalvek_picture_tool: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
