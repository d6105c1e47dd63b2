/*
 * Converts the user's choices to and from the texts a settings store keeps. Reading parses each
 * text, then checks its range, and a failure at either step empties that choice without touching
 * the others. The width is settled before the place, because the reachability test needs it.
 */
#include "window/Choices.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace zalvek {

std::optional<int> wholeNumber(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // "12px" stops at the p, short of the end, and "99999999999" overflows int; both give nothing.
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::optional<bool> switchState(std::string_view text) {
  if (text == "true" || text == "1") return true;
  if (text == "false" || text == "0") return false;
  return std::nullopt;
}

bool placeReachable(Point place, int width, const std::vector<Rect>& screens) {
  // In 64 bits: a kept place may be any int, and the sums must not wrap.
  const long long left = place.x;
  const long long right = left + width;
  const long long top = place.y;
  return std::any_of(screens.begin(), screens.end(), [&](const Rect& s) {
    // Negative when window and screen lie apart. On a screen from 0 to 1920, a 400-wide window at
    // 1880 overlaps by 40 and passes; at 1890 only 30 remain.
    const long long across =
        std::min(right, static_cast<long long>(s.left) + s.width) - std::max(left, 0LL + s.left);
    const bool edgeInside = top >= s.top && top + reachableEdge <= 0LL + s.top + s.height;
    return across >= reachableEdge && edgeInside;
  });
}

namespace {

std::optional<int> number(SettingsStore& store, const char* name) {
  const std::optional<std::string> text = store.read(name);
  return text ? wholeNumber(*text) : std::nullopt;
}

std::optional<int> within(std::optional<int> value, int min, int max) {
  // Both bounds are allowed, and an empty value stays empty.
  return value && *value >= min && *value <= max ? value : std::nullopt;
}

}  // namespace

UserChoices readChoices(SettingsStore& store, const ChoiceLimits& limits) {
  UserChoices choices;
  choices.threshold =
      within(number(store, choiceNames::threshold), limits.thresholdMin, limits.thresholdMax);
  if (const auto text = store.read(choiceNames::alert)) choices.alert = switchState(*text);
  choices.width = within(number(store, choiceNames::width), minWindowWidth, maxWindowWidth);
  const std::optional<int> left = number(store, choiceNames::left);
  const std::optional<int> top = number(store, choiceNames::top);
  // One coordinate alone is no place, so both must parse.
  if (left && top) {
    const Point place{*left, *top};
    // A missing or rejected width falls back to the design's; the frame is added because the place
    // is that of the outer corner.
    const int width = choices.width.value_or(limits.designWidth) + limits.frameWidth;
    if (placeReachable(place, width, limits.screens)) choices.place = place;
  }
  return choices;
}

SettingsStore::Values choiceTexts(const UserChoices& choices) {
  SettingsStore::Values texts;
  if (choices.threshold)
    texts.emplace_back(choiceNames::threshold, std::to_string(*choices.threshold));
  if (choices.alert) texts.emplace_back(choiceNames::alert, *choices.alert ? "true" : "false");
  if (choices.width) texts.emplace_back(choiceNames::width, std::to_string(*choices.width));
  // Left and top are written together, as readChoices needs the pair.
  if (choices.place) {
    texts.emplace_back(choiceNames::left, std::to_string(choices.place->x));
    texts.emplace_back(choiceNames::top, std::to_string(choices.place->y));
  }
  return texts;
}

}  // namespace zalvek
