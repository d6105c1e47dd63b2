#pragma once

#include "toolkit/Design.h"

namespace zalvek {

// The main window's design, at 120 pixels per inch.
const FormDesign& form1Design();

}  // namespace zalvek
