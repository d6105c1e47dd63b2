#pragma once

#include <span>
#include <string>

namespace zalvek {

// The Linux program's command line: its own two options, and Qt's standard ones (-platform,
// -display, ...), which are left for Qt to take. It is read before Qt starts, so that asking for
// help or the version, or a mistyped option, needs no display and never reaches a running
// program.
class QtCommandLine {
 public:
  enum class Action { Run, Help, Version, Error };

  // Reads the arguments after the program's name, left to right: the first --help, -h,
  // --version or fault decides.
  static QtCommandLine parse(std::span<const char* const> args);

  Action action() const { return action_; }
  // Why the line was refused, in French, for Error.
  const std::string& error() const { return error_; }

  // The usage text, in French, ending with a new line.
  static const char* usage();

 private:
  Action action_ = Action::Run;
  std::string error_;
};

}  // namespace zalvek
