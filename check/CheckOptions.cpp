/*
 * Turns the check's command line into a CheckOptions and supplies the usage and help texts. Each
 * argument is looked up in one option table, its value is taken from the same argument or the next
 * one, and the long name then selects the field to fill. The first mistake throws
 * std::invalid_argument with a French message, so a caller gets complete options or none. Drive
 * kinds are handled by name, and the names accepted here must stay those that kindName returns.
 */
#include "check/CheckOptions.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string_view>

namespace zalvek {
namespace {

constexpr std::array<std::string_view, 6> kindNames{"fixed",     "network", "cdrom",
                                                    "removable", "ramdisk", "unknown"};

[[noreturn]] void invalid(const std::string& why) {
  throw std::invalid_argument(why);
}

// "D", "d", "D:", "D:\" or "D:/" name a letter.
std::optional<char> letterOf(std::string_view text) {
  if (text.empty() || text.size() > 3) return std::nullopt;
  const char c = text[0];
  // Only ASCII letters are raised, by hand, so the locale has no effect.
  const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  if (upper < 'A' || upper > 'Z') return std::nullopt;
  if (text.size() >= 2 && text[1] != ':') return std::nullopt;
  if (text.size() == 3 && text[2] != '\\' && text[2] != '/') return std::nullopt;
  return upper;
}

// Text that is not a letter is kept as a mount point without a check that it exists: "d:" adds
// 'D', while "/srv/" adds "/srv". The root "/" keeps its only slash, and repeated drives are added
// again.
void addDrive(CheckOptions& options, std::string_view text) {
  if (const auto letter = letterOf(text)) {
    options.letters.push_back(*letter);
    return;
  }
  std::string mountPoint(text);
  while (mountPoint.size() > 1 && mountPoint.back() == '/') mountPoint.pop_back();
  options.mountPoints.push_back(std::move(mountPoint));
}

// Takes one name per turn: "cdrom,network" adds "cdrom", drops 6 characters, then adds "network"
// and returns. Names are case-sensitive, and an empty item, as after the comma in "cdrom,", is
// refused as unknown.
void addKinds(CheckOptions& options, std::string_view text) {
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view name = text.substr(0, comma);
    if (std::find(kindNames.begin(), kindNames.end(), name) == kindNames.end()) {
      invalid("type de lecteur inconnu « " + std::string(name) +
              " » (fixed, network, cdrom, removable, ramdisk, unknown)");
    }
    options.excludedKinds.emplace_back(name);
    if (comma == std::string_view::npos) return;
    text.remove_prefix(comma + 1);
  }
}

// Both spellings of an option lead to its row, and longName is also the key of the dispatch in
// parseCheckOptions. A new row needs a branch there, or the option is accepted and does nothing.
struct OptionSpec {
  char shortName;  // 0: none
  std::string_view longName;
  bool takesValue;
};

constexpr std::array<OptionSpec, 8> specs{{
    {'w', "warning", true},
    {'c', "critical", true},
    {'d', "drive", true},
    {'x', "exclude-kind", true},
    {0, "stuck-unknown", false},
    {0, "prometheus", true},
    {'h', "help", false},
    {'V', "version", false},
}};

}  // namespace

// Reads all the arguments even after --help or --version, so a later mistake still throws; if both
// are given, the last one wins.
CheckOptions parseCheckOptions(const std::vector<std::string>& args) {
  CheckOptions options;
  bool criticalGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    const OptionSpec* spec = nullptr;
    std::optional<std::string_view> value;
    // A bare "--" fits neither form and is reported as an unknown option; a bare "-" is reported
    // as a surplus argument.
    if (arg.size() > 2 && arg.substr(0, 2) == "--") {
      const std::string_view body = arg.substr(2);
      const std::size_t equals = body.find('=');
      const std::string_view name = body.substr(0, equals);
      for (const OptionSpec& s : specs) {
        if (s.longName == name) spec = &s;
      }
      if (spec != nullptr && equals != std::string_view::npos) {
        if (!spec->takesValue)
          invalid("l'option --" + std::string(name) + " ne prend pas de valeur");
        // Only the first '=' separates, so "--prometheus=a=b" gives the value "a=b".
        value = body.substr(equals + 1);
      }
    } else if (arg.size() >= 2 && arg[0] == '-' && arg[1] != '-') {
      for (const OptionSpec& s : specs) {
        if (s.shortName == arg[1]) spec = &s;
      }
      if (spec != nullptr && arg.size() > 2) {
        // Flags cannot be grouped: "-hV" is refused, whereas "-w10%" carries the value "10%".
        if (!spec->takesValue) invalid("option inconnue : " + std::string(arg));
        value = arg.substr(2);
      }
    }
    if (spec == nullptr) {
      invalid((arg.size() > 1 && arg[0] == '-' ? "option inconnue : " : "argument en trop : ") +
              std::string(arg));
    }
    if (spec->takesValue && !value) {
      if (i + 1 == args.size()) {
        invalid("l'option --" + std::string(spec->longName) + " demande une valeur");
      }
      // The next argument is taken as it stands, even if it starts with a dash, and the index
      // moves past it so that it is not read as an option.
      value = args[++i];
    }
    // "--warning=" has a value, though an empty one, so it stops here instead of taking the next
    // argument. Past this test, an option that takes a value has a non-empty one, which the
    // dereferences below rely on.
    if (spec->takesValue && value->empty()) {
      invalid("l'option --" + std::string(spec->longName) + " demande une valeur non vide");
    }

    const std::string_view name = spec->longName;
    if (name == "warning") {
      addThresholdPart(options.warning, *value);
    } else if (name == "critical") {
      addThresholdPart(options.critical, *value);
      criticalGiven = true;
    } else if (name == "drive") {
      addDrive(options, *value);
    } else if (name == "exclude-kind") {
      addKinds(options, *value);
    } else if (name == "stuck-unknown") {
      options.stuckUnknown = true;
    } else if (name == "prometheus") {
      // The value is a view into args, so it is copied for the options to outlive them.
      options.prometheusFile = std::string(*value);
    } else if (name == "help") {
      options.action = CheckOptions::Action::Help;
    } else if (name == "version") {
      options.action = CheckOptions::Action::Version;
    }
  }
  // Set only when no -c was given: with "-c 20G" alone, the 5% must not be added as a second
  // condition. The help text states this figure too.
  if (!criticalGiven) options.critical.percent = 5;
  return options;
}

std::string kindName(DriveKind kind) {
  switch (kind) {
    case DriveKind::Fixed:
      return "fixed";
    case DriveKind::Remote:
      return "network";
    case DriveKind::CdRom:
      return "cdrom";
    case DriveKind::Removable:
      return "removable";
    case DriveKind::RamDisk:
      return "ramdisk";
    // A kind without a case of its own is named "unknown", which -x accepts as well.
    default:
      return "unknown";
  }
}

std::string usageText() {
  return "Usage : zalvek-check [-w SEUIL]... [-c SEUIL]... [-d LECTEUR]... [-x TYPE[,TYPE]...]\n"
         "                     [--stuck-unknown] [--prometheus FICHIER]\n"
         "        zalvek-check --help | --version\n";
}

// The version macro must be a string literal, since it is joined to its neighbours at compile
// time. The defaults, the 50 ms delay and the exit codes are plain text here and must be changed
// along with the code they describe.
std::string helpText() {
  return "zalvek-check " ZALVEK_VERSION
         "\n"
         "Vérifie l'espace libre des lecteurs C: à Z: en un passage, avec les chiffres et les\n"
         "textes de la fenêtre de Zalvek, pour un moteur de supervision : greffon Nagios, Icinga\n"
         "ou Monitoring Plugins (par défaut), ou fichier texte du collecteur de node_exporter.\n"
         "\n" +
         usageText() +
         "\n"
         "Options :\n"
         " -w, --warning=SEUIL\n"
         "    WARNING quand l'espace libre d'un lecteur passe sous SEUIL : « 10% » (pourcentage\n"
         "    entier), « 20G » (unités binaires K, M, G, T, P, ou KiB, MiB, GiB...), « 50GB »\n"
         "    (unités décimales kB, MB, GB, TB, PB) ou un nombre d'octets. Donnée deux fois, en %\n"
         "    et en octets, l'alerte demande les deux : « -w 10% -w 50G », sous 10 % et sous 50 "
         "Gio.\n"
         " -c, --critical=SEUIL\n"
         "    CRITICAL, de même (par défaut : 5%, le seuil d'alerte de la fenêtre).\n"
         " -d, --drive=LECTEUR\n"
         "    Ne vérifie que ce lecteur : une lettre (« D » ou « D: ») ou un point de montage\n"
         "    (« /media/data »). Peut être répété. Un lecteur choisi absent donne UNKNOWN.\n"
         " -x, --exclude-kind=TYPE[,TYPE]...\n"
         "    Laisse de côté les lecteurs de ces types : fixed, network, cdrom, removable,\n"
         "    ramdisk, unknown. Peut être répété.\n"
         " --stuck-unknown\n"
         "    Un volume qui ne répond pas dans le délai du passage (50 ms) donne UNKNOWN au lieu\n"
         "    de CRITICAL.\n"
         " --prometheus=FICHIER\n"
         "    Écrit les métriques au format du collecteur « textfile » de node_exporter dans\n"
         "    FICHIER (remplacé d'un coup : fichier temporaire puis renommage), puis sort avec 0.\n"
         "    Métriques : zalvek_free_bytes, zalvek_size_bytes, zalvek_free_ratio, zalvek_stuck,\n"
         "    zalvek_alert (sous le seuil critique, hors CD-ROM) ; étiquettes letter, mountpoint,\n"
         "    kind, label.\n"
         " -h, --help\n"
         "    Affiche cette aide.\n"
         " -V, --version\n"
         "    Affiche la version.\n"
         "\n"
         "Un CD-ROM n'est jamais en alerte, comme dans la fenêtre. Codes de sortie : 0 OK,\n"
         "1 WARNING, 2 CRITICAL, 3 UNKNOWN.\n"
         "\n"
         "Exemples :\n"
         "  zalvek-check -w 10% -c 5%\n"
         "  zalvek-check -w 10% -w 50G -c 5% -c 20G -x cdrom,network\n"
         "  zalvek-check -d / -d /srv -c 2G\n"
         "  zalvek-check --prometheus /var/lib/prometheus/node-exporter/zalvek.prom\n";
}

}  // namespace zalvek
