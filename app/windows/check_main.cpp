// zalvek-check on Windows: one pass over the drive letters, reported to a monitoring engine (a
// plugin's status and exit code for NSClient++ and the like, or windows_exporter's textfile).
// A console program.

#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "check/CheckProgram.h"
#include "platform/win32/Win32DecimalSymbol.h"
#include "platform/win32/Win32Drives.h"
#include "platform/win32/Win32Text.h"

namespace {

// Each letter's volume is its root; a drive that did not answer within the pass's deadline is
// stuck (one without its medium answers at once, absent).
class Win32Directory : public zalvek::DriveDirectory {
 public:
  explicit Win32Directory(const zalvek::Win32Drives& drives) : drives_(drives) {}
  std::string mountPointOf(char letter) override {
    const DWORD map = GetLogicalDrives();
    if (letter < 'A' || letter > 'Z' || (map & (1u << (letter - 'A'))) == 0) return {};
    return std::string{letter, ':', '\\'};
  }
  std::vector<zalvek::StuckVolume> stuckVolumes() override {
    std::vector<zalvek::StuckVolume> stuck;
    for (char letter : drives_.stuckLetters()) {
      stuck.push_back({std::string{letter, ':', '\\'}, letter});
    }
    return stuck;
  }

 private:
  const zalvek::Win32Drives& drives_;
};

std::vector<std::string> arguments() {
  std::vector<std::string> args;
  int count = 0;
  LPWSTR* list = CommandLineToArgvW(GetCommandLineW(), &count);
  if (list == nullptr) return args;
  for (int i = 1; i < count; ++i) args.push_back(zalvek::toUtf8(list[i]));
  LocalFree(list);
  return args;
}

// UTF-8 to a pipe or a file (what an engine reads); to a console in its own characters.
int finish(const zalvek::CheckRun& run) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  bool written = true;
  if (GetConsoleMode(out, &mode)) {
    const std::wstring text = zalvek::toWide(run.output);
    DWORD done = 0;
    written = WriteConsoleW(out, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
  } else if (!run.output.empty()) {
    DWORD done = 0;
    written =
        WriteFile(out, run.output.data(), static_cast<DWORD>(run.output.size()), &done, nullptr) &&
        done == run.output.size();
  }
  return written ? run.exitCode : 3;
}

}  // namespace

int main() {
  zalvek::CheckOptions options;
  if (const auto end = zalvek::readArguments(arguments(), options)) return finish(*end);
  // A drive that never answers keeps its worker thread; it is let go, not waited for.
  zalvek::Win32Drives drives;
  Win32Directory directory(drives);
  return finish(zalvek::runCheck(options, {drives, directory, zalvek::win32DecimalSymbol()}));
}
