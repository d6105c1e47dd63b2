/*
 * Turns the command line and one pass over the drives into an exit code and the text to print.
 * readArguments comes first and may end the run with help, version or usage. Otherwise runCheck
 * reads the pass and gives it to the textfile or to the plugin report. A refused argument or a
 * failed pass ends as UNKNOWN with exit code 3.
 */
#include "check/CheckProgram.h"

#include <exception>
#include <stdexcept>

#include "check/AtomicFile.h"
#include "check/PluginReport.h"
#include "check/PrometheusText.h"

namespace zalvek {
namespace {

CheckRun unknown(const std::string& why) {
  return {3, "ZALVEK UNKNOWN - " + why + "\n"};
}

}  // namespace

std::optional<CheckRun> readArguments(const std::vector<std::string>& args, CheckOptions& options) {
  try {
    options = parseCheckOptions(args);
  } catch (const std::invalid_argument& e) {
    CheckRun run = unknown(e.what());
    run.output += usageText() + "Aide : zalvek-check --help\n";
    return run;
  }
  if (options.action == CheckOptions::Action::Help) return CheckRun{0, helpText()};
  if (options.action == CheckOptions::Action::Version) {
    return CheckRun{0, "zalvek-check " ZALVEK_VERSION "\n"};
  }
  return std::nullopt;
}

CheckRun runCheck(const CheckOptions& options, CheckSystem system) {
  try {
    const PassReading pass =
        readPass(system.drives, system.directory, separatorOf(system.decimalSymbol));
    // Drive states do not reach the exit code on this path.
    if (options.prometheusFile) {
      writeFileAtomically(utf8Path(*options.prometheusFile), prometheusText(pass, options));
      return {0, {}};
    }
    const PluginReport report = pluginReport(pass, options);
    return {static_cast<int>(report.state), report.output};
  } catch (const std::exception& e) {
    return unknown(e.what());
  }
}

}  // namespace zalvek
