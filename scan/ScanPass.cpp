#include "scan/ScanPass.h"

#include <array>

#include "scan/DriveTrends.h"
#include "scan/Percent.h"
#include "scan/RowTexts.h"
#include "scan/StatusColours.h"
#include "toolkit/Application.h"
#include "toolkit/Backend.h"
#include "toolkit/CheckBox.h"
#include "toolkit/Colour.h"
#include "toolkit/DriveQueries.h"
#include "toolkit/Fault.h"
#include "toolkit/Form.h"
#include "toolkit/ImageList.h"
#include "toolkit/Label.h"
#include "toolkit/ProgressBar.h"
#include "toolkit/Timer.h"
#include "toolkit/TrackBar.h"
#include "tray/TrayIcon.h"

namespace zalvek {
namespace {

const char* const pendingText = "..........";
const char* const absentText = "...absent...";
const char* const noDiskText = "pas de disque";
// The sound type of the system's default beep.
constexpr unsigned MB_OK = 0;

}  // namespace

void ScanPass::run() {
  ctx_.timer.setInterval(intervalMs);
  AlertRaised_ = false;
  // Before the window is first shown there are no rows to write.
  if (!ctx_.rows.filled()) return;
  // The counts start at 0 in every pass, so a first drive whose query fails reads no stale data.
  m_ = Measurement{};
  ctx_.drives.beginPass();
  for (int row = firstRow; row <= RowTable::rows; ++row) visitDrive(row);
}

void ScanPass::visitDrive(int row) {
  Label& rate = *ctx_.rows.rateLabel(row);
  Label& comment = *ctx_.rows.commentLabel(row);
  ProgressBar& bar = *ctx_.rows.bar(row);

  m_.RootPath = rootPathOf(static_cast<char>('@' + row));
  try {
    m_.measure(ctx_.drives);
  } catch (const std::exception&) {
    m_.TotalBytes = Fixed4::faultValue();
  }

  // A drive whose percentage cannot be formed (total of 0) shows as broken instead of ending the
  // pass, so the later rows stay current.
  bool percentOk = true;
  try {
    m_.FreePercent = freePercent(m_.FreeBytes, m_.TotalBytes);
  } catch (const Fault&) {
    percentOk = false;
  }

  rate.setText(pendingText);
  comment.setText({});
  bar.setPosition(0);
  ctx_.Threshold = ctx_.trackBar.position();

  bool present = false;
  if (!m_.QueryOk) {
    rate.setText(absentText);
    comment.setText({});
    bar.setPosition(0);
    bar.setColour(colours::black);
  } else if (!percentOk) {
    brokenRow(row);
  } else {
    present = presentRow(row);
  }

  if (m_.TotalBytes == Fixed4::faultValue()) {
    rate.setText(noDiskText);
    comment.setText({});
    present = false;
  }
  showTrend(row, present);
}

bool ScanPass::presentRow(int row) {
  try {
    sizeAndKindText(row);
  } catch (const std::exception&) {
    // The comment keeps what was written before the fault.
  }
  std::int32_t position = 0;
  try {
    m_.FreeRate = freeRate(m_.FreePercent);
    position = barPosition(m_.FreeRate);
  } catch (const Fault&) {
    brokenRow(row);
    return false;
  }
  ctx_.rows.bar(row)->setPosition(position);
  rateText(row);
  volumeLabelText(row);
  coloursAndAlert(row);
  return true;
}

void ScanPass::brokenRow(int row) {
  ctx_.rows.rateLabel(row)->setText(noDiskText);
  ctx_.rows.commentLabel(row)->setText({});
  ctx_.rows.bar(row)->setPosition(0);
}

void ScanPass::appendToComment(int row, std::string_view piece) {
  Label& comment = *ctx_.rows.commentLabel(row);
  comment.setText(comment.text() + std::string(piece));
}

void ScanPass::sizeAndKindText(int row) {
  appendToComment(row, freeAndTotalText(m_.FreeBytes, m_.TotalBytes, ctx_.app.decimalSeparator()));
  // The kind query may fail; the sizes written so far stay.
  appendToComment(row, kindSuffix(ctx_.drives.getDriveType(m_.RootPath)));
}

void ScanPass::rateText(int row) {
  ctx_.rows.rateLabel(row)->setText(zalvek::rateText(m_.FreeRate));
}

void ScanPass::volumeLabelText(int row) {
  appendToComment(row, zalvek::volumeLabelText(ctx_.drives.getVolumeLabel(m_.RootPath)) + ")");
}

void ScanPass::coloursAndAlert(int row) {
  ProgressBar& bar = *ctx_.rows.bar(row);
  // Strict and signed, on the position as the bar holds it: a rate below 0 is held as 100 and
  // is below every threshold from 1. The position is read for each test.
  const auto belowThreshold = [&] { return bar.position() > 100 - ctx_.Threshold; };

  const Colour text = textColour(belowThreshold());
  ctx_.rows.rateLabel(row)->setTextColour(text);
  ctx_.rows.commentLabel(row)->setTextColour(text);

  if (belowThreshold() && kindMayAlert(ctx_.drives.getDriveType(m_.RootPath)) &&
      ctx_.checkBox.state() == CheckState::Checked) {
    ctx_.app.backend().beep(MB_OK);
    AlertRaised_ = true;
    showPicture(alertPicture);
    bar.setColour(colours::red);
  } else if (!AlertRaised_) {
    showPicture(normalPicture);
    bar.setColour(normalBarColour(ctx_.drives.getDriveType(m_.RootPath)));
  }
  // After an alert in this pass, a drive that does not alert keeps its bar colour and leaves the
  // alert picture in place.
}

void ScanPass::showTrend(int row, bool measured) {
  std::string text;
  if (measured) {
    const TrendHistory::Volume volume{ctx_.drives.volumeIdentity(m_.RootPath),
                                      m_.TotalBytes.stored / Fixed4::scale};
    text = ctx_.trends.measured(row, ctx_.app.backend().uptime(), volume,
                                m_.FreeBytes.stored / Fixed4::scale);
  } else {
    ctx_.trends.lost(row);
  }
  for (Control* c : std::array<Control*, 4>{ctx_.rows.letterLabel(row), ctx_.rows.rateLabel(row),
                                            ctx_.rows.commentLabel(row), ctx_.rows.bar(row)}) {
    c->setHint(text);
    c->setAccessibleDescription(text);
  }
}

void ScanPass::showPicture(int index) {
  // The window and the tray keep their native icon while the picture stays the same, so
  // showing it again at every drive costs a comparison.
  ctx_.images.getIcon(index, picture_);
  ctx_.window.setIcon(picture_);
  ctx_.trayIcon.setIcon(&ctx_.window.icon());
}

}  // namespace zalvek
