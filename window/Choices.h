#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "toolkit/Geometry.h"
#include "toolkit/SettingsStore.h"

namespace zalvek {

// The user's choices that outlast a run. Each holds what the user chose, in this run or an
// earlier one, or nothing: then the choice has the window design's value.
struct UserChoices {
  std::optional<int> threshold;  // the track bar's position
  std::optional<bool> alert;     // "Alerte active" ticked
  std::optional<int> width;      // the window's client width
  std::optional<Point> place;    // the window's top-left corner, its frame included
  friend bool operator==(const UserChoices&, const UserChoices&) = default;
};

// What kept choices are checked against when they are read back.
struct ChoiceLimits {
  int thresholdMin = 0;  // the track bar's range
  int thresholdMax = 100;
  int designWidth = 0;  // the client width a window gets when no width is kept
  int frameWidth = 0;   // what the frame adds to it, left and right
  std::vector<Rect> screens;
};

// The names the choices are kept under.
namespace choiceNames {
inline constexpr const char* threshold = "Threshold";
inline constexpr const char* alert = "Alert";
inline constexpr const char* width = "WindowWidth";
inline constexpr const char* left = "WindowLeft";
inline constexpr const char* top = "WindowTop";
}  // namespace choiceNames

// The widths a window is given back: narrower, it would show nothing of its rows; wider, no
// window system takes it.
inline constexpr int minWindowWidth = 100;
inline constexpr int maxWindowWidth = 32767;
// How much of a window's top edge, where its title bar is, must lie on one screen for the user
// to reach it and drag it, in pixels both ways.
inline constexpr int reachableEdge = 40;

// Reads the kept choices. A text that is missing, not written as choiceTexts writes it, or out
// of range gives nothing for that choice alone; a place from which the window could not be
// reached on any screen (a screen taken away since) gives nothing for the place, and the window
// is centred as designed.
UserChoices readChoices(SettingsStore& store, const ChoiceLimits& limits);

// The texts of the choices that hold a value, under their names.
SettingsStore::Values choiceTexts(const UserChoices& choices);

// The rules readChoices applies, each on its own.
// A whole number as the program writes it: an optional minus sign and decimal digits, nothing
// around them, within int.
std::optional<int> wholeNumber(std::string_view text);
// "true" or "false", or 1 and 0 as a registry's number gives them.
std::optional<bool> switchState(std::string_view text);
// Whether a window with its top-left corner at `place`, `width` wide with its frame, shows at
// least reachableEdge pixels of its top edge on one of the screens.
bool placeReachable(Point place, int width, const std::vector<Rect>& screens);

}  // namespace zalvek
