#pragma once

#include <memory>
#include <string>

#include "platform/sim/SimBackend.h"
#include "toolkit/Application.h"
#include "toolkit/Label.h"
#include "toolkit/ProgressBar.h"
#include "window/Form1.h"

namespace zalvek::test {

// The whole program on the simulated backend: application, main window, scripted drives.
struct SimProgram {
  SimBackend sim;
  Application app{sim};
  TForm1* form = nullptr;

  // The screen is set before the window is made, since the window scales its design to it, and
  // so is the store of the user's choices, which the window reads back as it is made.
  explicit SimProgram(Size screen = {1280, 1024}, int dpi = Form::designDpi,
                      SettingsStore* settings = nullptr) {
    sim.setScreen(screen, dpi);
    app.setTitle("ZALVEK");
    app.setSettingsStore(settings);
    form = new TForm1(app);
  }
  explicit SimProgram(SettingsStore& settings)
      : SimProgram({1280, 1024}, Form::designDpi, &settings) {}

  // Shows the window and lets the loop fall idle: the first pass runs.
  void start() { app.run(); }

  // The first call starts the program and runs the first pass; each later one runs the next
  // pass, five seconds on.
  void pass() {
    if (!passed_) {
      start();
      passed_ = true;
      sim.advance(std::chrono::milliseconds(1));
    } else {
      sim.advance(std::chrono::milliseconds(5000));
    }
  }

  SimDrives& drives() { return sim.simDrives(); }
  Label& rate(char letter) { return *form->rows.rateLabel(letter - '@'); }
  Label& comment(char letter) { return *form->rows.commentLabel(letter - '@'); }
  Label& letterLabel(char letter) { return *form->rows.letterLabel(letter - '@'); }
  ProgressBar& bar(char letter) { return *form->rows.bar(letter - '@'); }

  // A drive of `total` clusters of 4096 bytes, `free` of them free.
  void disk(char letter, std::uint32_t free, std::uint32_t total, DriveKind kind = DriveKind::Fixed,
            std::string label = {}) {
    drives().set(letter, {8, 512, free, total}, kind, std::move(label));
  }

 private:
  bool passed_ = false;
};

}  // namespace zalvek::test
