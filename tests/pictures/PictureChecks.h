#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/pictures/DecodedImage.h"

namespace zalvek::picturetest {

// Coarse colour classes, so the checks hold for crisp 16-colour pixels and anti-aliased PNGs.
enum class Tone { Transparent, White, Black, Grey, Blue, Yellow, Other };

Tone toneOf(std::uint32_t argb);
std::string toneNames(const std::vector<Tone>& tones);

// The tones met walking from (x, y) in steps of (dx, dy) to the picture's edge, with repeats and
// Other dropped, and runs shorter than `minRun` pixels (anti-aliasing seams) left out.
std::vector<Tone> walk(const DecodedImage& image, int x, int y, int dx, int dy, int minRun = 1);

// Share (0 to 1) of the picture's silhouette pixels, the shown ones beside a transparent one,
// that stand out from a background of colour `rgb`.
double silhouetteContrast(const DecodedImage& image, std::uint32_t rgb);

// gtest assertions on the drawing; `crisp` asks for the ray checks that need whole pixels.
void expectInformationBubble(const DecodedImage& image, bool crispEdges);
void expectAlertTriangle(const DecodedImage& image);
void expectVisibleOnLightAndDark(const DecodedImage& image);
void expectSamePixels(const DecodedImage& actual, const DecodedImage& expected);

// A part of a picture, as cells of an image list.
DecodedImage crop(const DecodedImage& image, int left, int top, int width, int height);

}  // namespace zalvek::picturetest
