/*
 * Writes the chosen part of a pass as five gauges in Prometheus' text format. prometheusText goes
 * metric by metric rather than drive by drive, because the format wants the samples of one metric
 * together under their HELP and TYPE lines. The labels helpers build the same label set for
 * measured and stuck volumes, and the alert reuses driveState so that it agrees with the plugin's
 * CRITICAL.
 */
#include "check/PrometheusText.h"

#include <charconv>
#include <functional>

#include "check/PluginReport.h"
#include "check/Selection.h"

namespace zalvek {
namespace {

// Only the mount point and the volume label are escaped, as they hold free text; the letter and
// the kind name need none.
std::string labels(std::optional<char> letter, const std::string& mountPoint, DriveKind kind,
                   const std::string& label) {
  return "{letter=\"" + (letter ? std::string{*letter, ':'} : std::string()) + "\",mountpoint=\"" +
         prometheusLabelValue(mountPoint) + "\",kind=\"" + kindName(kind) + "\",label=\"" +
         prometheusLabelValue(label) + "\"}";
}

std::string labels(const DriveReading& d) {
  return labels(d.letter, d.mountPoint, d.kind, d.label);
}

// The shortest text that reads back as the same double.
std::string number(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

struct Metric {
  const char* name;
  const char* help;
};

void header(std::string& text, const Metric& metric) {
  text += std::string("# HELP ") + metric.name + " " + metric.help + "\n# TYPE " + metric.name +
          " gauge\n";
}

}  // namespace

std::string prometheusLabelValue(std::string_view value) {
  std::string escaped;
  for (char c : value) {
    if (c == '\\') {
      escaped += "\\\\";
    } else if (c == '"') {
      escaped += "\\\"";
    } else if (c == '\n') {
      escaped += "\\n";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::string prometheusText(const PassReading& pass, const CheckOptions& options) {
  const Selection chosen = selectDrives(pass, options);
  std::string text;
  const auto perDrive = [&](const Metric& metric,
                            const std::function<std::string(const DriveReading&)>& value) {
    header(text, metric);
    for (const DriveReading* d : chosen.drives) {
      // Broken drives are skipped because their byte counts are both 0, which would make the ratio
      // 0/0.
      if (!d->broken) text += metric.name + labels(*d) + " " + value(*d) + "\n";
    }
  };
  perDrive(
      {"zalvek_free_bytes", "Espace libre du lecteur en octets, celui de la fenêtre de Zalvek."},
      [](const DriveReading& d) { return std::to_string(d.freeBytes); });
  perDrive({"zalvek_size_bytes", "Taille du lecteur en octets, celle de la fenêtre de Zalvek."},
           [](const DriveReading& d) { return std::to_string(d.totalBytes); });
  perDrive({"zalvek_free_ratio", "Part libre du lecteur, de 0 à 1 : octets libres sur taille."},
           [](const DriveReading& d) {
             return number(static_cast<double>(d.freeBytes) / static_cast<double>(d.totalBytes));
           });

  header(text, {"zalvek_stuck",
                "1 pour un volume qui n'a pas répondu dans le délai du passage (50 ms), 0 sinon."});
  // Broken drives are included here: they have no figures, but they are not in the stuck list.
  for (const DriveReading* d : chosen.drives) text += "zalvek_stuck" + labels(*d) + " 0\n";
  for (const StuckReading* v : chosen.stuck) {
    text += "zalvek_stuck" + labels(v->volume.letter, v->volume.mountPoint, v->kind, {}) + " 1\n";
  }

  header(text, {"zalvek_alert",
                "1 pour un lecteur sous le seuil critique (5 % libre par défaut) qui n'est pas un "
                "CD-ROM, comme l'alerte de la fenêtre ; 0 sinon."});
  for (const DriveReading* d : chosen.drives) {
    // A drive that is only at WARNING gives 0.
    const bool alert = !d->broken && driveState(*d, options) == PluginState::Critical;
    text += "zalvek_alert" + labels(*d) + (alert ? " 1\n" : " 0\n");
  }
  return text;
}

}  // namespace zalvek
