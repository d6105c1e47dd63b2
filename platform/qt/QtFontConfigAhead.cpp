/*
 * Starts FcInit() on a new thread at once, not at wait().
 */
#include "platform/qt/QtFontConfigAhead.h"

#include <fontconfig/fontconfig.h>

namespace zalvek {

QtFontConfigAhead::QtFontConfigAhead()
    : read_(std::async(std::launch::async, [] { FcInit(); }).share()) {}

}  // namespace zalvek
