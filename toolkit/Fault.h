#pragma once

#include <stdexcept>
#include <string>

namespace zalvek {

// A fault raised by the program's own code; its message is UTF-8 French text shown to the user.
class Fault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace zalvek
