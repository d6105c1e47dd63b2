#pragma once

#include <string>

#include "check/CheckOptions.h"
#include "check/DriveReading.h"

namespace zalvek {

// The chosen drives and stuck volumes of a pass in Prometheus' text exposition format, as
// node_exporter's textfile collector reads it: zalvek_free_bytes, zalvek_size_bytes and
// zalvek_free_ratio for each measured drive, zalvek_stuck for every chosen drive and volume (1
// for a volume that did not answer), zalvek_alert for each drive (1 below the critical level,
// never for a CD-ROM); labels letter ("C:", empty without one), mountpoint, kind (kindName) and
// label. Every metric has its HELP and TYPE lines; no timestamps, which the collector refuses.
std::string prometheusText(const PassReading& pass, const CheckOptions& options);

// A label value with \, " and line feeds escaped.
std::string prometheusLabelValue(std::string_view value);

}  // namespace zalvek
