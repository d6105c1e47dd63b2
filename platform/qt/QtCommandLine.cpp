/*
 * Sorts the arguments into the program's own options, Qt's options and errors by comparing them
 * with fixed names. parse() walks them once; Qt's options are only stepped over, so a line made up
 * of them alone, or an empty one, ends as Run.
 */
#include "platform/qt/QtCommandLine.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace zalvek {
namespace {

using namespace std::string_view_literals;

// The options Qt's application, its GUI and widgets and its X11 platform take (Qt 6), written
// without their dash; Qt takes them with one dash or two.
constexpr std::array qtOptionsWithValue = {
    "platform"sv,    "platformpluginpath"sv, "platformtheme"sv, "plugin"sv, "qwindowgeometry"sv,
    "qwindowicon"sv, "qwindowtitle"sv,       "session"sv,       "style"sv,  "stylesheet"sv,
    "display"sv,     "geometry"sv,           "title"sv,         "icon"sv,   "name"sv,
    "visual"sv,
};
// Matched as prefixes, since the value sits in the same argument: --style=x is stepped over
// without touching the argument after it.
constexpr std::array qtOptionsWithAttachedValue = {"style="sv, "stylesheet="sv, "qmljsdebugger="sv};
constexpr std::array qtFlags = {"reverse"sv, "testability"sv, "widgetcount"sv, "nograb"sv,
                                "dograb"sv};

bool contains(const auto& list, std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

QtCommandLine QtCommandLine::parse(std::span<const char* const> args) {
  QtCommandLine line;
  const auto refuse = [&line](std::string why) {
    line.action_ = Action::Error;
    line.error_ = std::move(why);
    return line;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--help" || arg == "-h") {
      line.action_ = Action::Help;
      return line;
    }
    if (arg == "--version") {
      line.action_ = Action::Version;
      return line;
    }
    if (arg.size() < 2 || arg[0] != '-') return refuse("argument inattendu : " + std::string(arg));
    // Drops one dash or two, so -style and --style both become "style". A lone "-" was refused
    // above, while "--" leaves an empty name that no table holds and ends as an unknown option.
    std::string_view name = arg.substr(arg[1] == '-' ? 2 : 1);
    if (contains(qtFlags, name)) continue;
    if (std::any_of(qtOptionsWithAttachedValue.begin(), qtOptionsWithAttachedValue.end(),
                    [name](std::string_view o) { return name.starts_with(o); })) {
      continue;
    }
    if (contains(qtOptionsWithValue, name)) {
      // The next argument is consumed unread, so in "-title --help" the --help is the title's
      // value and asks for no help. With nothing left, the option is refused.
      if (++i == args.size()) {
        return refuse("l'option " + std::string(arg) + " demande une valeur");
      }
      continue;
    }
    return refuse("option inconnue : " + std::string(arg));
  }
  return line;
}

const char* QtCommandLine::usage() {
  return "Utilisation : zalvek [OPTION]...\n"
         "Montre l'espace libre des disques, avec une alerte quand il devient rare.\n"
         "Lancé alors qu'il tourne déjà, zalvek montre la fenêtre du programme ouvert\n"
         "et se termine.\n"
         "\n"
         "  -h, --help     affiche cette aide et se termine\n"
         "      --version  affiche le nom et la version du programme et se termine\n"
         "\n"
         "Les options de Qt sont acceptées, par exemple -platform wayland ou -display :1.\n";
}

}  // namespace zalvek
