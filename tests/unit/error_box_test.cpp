#include <gtest/gtest.h>

#include "platform/sim/SimBackend.h"
#include "toolkit/Application.h"
#include "toolkit/Fault.h"
#include "toolkit/Timer.h"

namespace zalvek {
namespace {

TEST(ErrorBox, AddsAFullStopAfterCharactersThatSortAfterIt) {
  struct Case {
    const char* message;
    const char* shown;
  };
  const Case cases[] = {
      {"Division flottante par zéro", "Division flottante par zéro."},
      {"Débordement d'entier", "Débordement d'entier."},
      {"Fin.", "Fin."},         // already a full stop
      {"Fin-", "Fin-"},         // 0x2D sorts before "."
      {"Fin/", "Fin/."},        // 0x2F sorts after it
      {"Quoi ?", "Quoi ?."},    // "?" is 0x3F
      {"Liste,", "Liste,"},     // 0x2C
      {"Dossier 1", "Dossier 1."},
      {"", ""},
      {"accentué é", "accentué é."},  // any non-ASCII character sorts after "."
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Application::errorBoxText(c.message), c.shown) << c.message;
  }
}

TEST(ErrorBox, AFaultEscapingAHandlerIsShownAndTheProgramGoesOn) {
  SimBackend sim;
  Application app(sim);
  app.setTitle("ZALVEK");
  bool resumed = false;
  sim.post([&] {
    throw Fault("Pas assez de timers disponibles");
    resumed = true;  // never reached
  });
  bool later = false;
  sim.post([&] { later = true; });
  sim.runUntilIdle();

  ASSERT_EQ(sim.boxes().size(), 1u);
  const auto& box = sim.boxes()[0].request;
  EXPECT_EQ(box.text, "Pas assez de timers disponibles.");
  EXPECT_EQ(box.caption, "ZALVEK");
  EXPECT_EQ(box.icon, MessageBoxIcon::Stop);
  EXPECT_EQ(box.buttons, MessageBoxButtons::Ok);
  EXPECT_FALSE(resumed);
  EXPECT_TRUE(later);
}

TEST(ErrorBox, WindowsTakeNoInputWhileTheBoxIsOpenButTicksGoOn) {
  SimBackend sim;
  Application app(sim);
  Timer timer(&app);
  int ticks = 0;
  timer.setOnTimer([&](Component*) { ++ticks; });  // every second
  sim.answerNextBox({MessageBoxResult::Ok, std::chrono::milliseconds(3000)});
  long long clickedAt = -1;
  sim.post([&] {
    sim.postInput([&] { clickedAt = sim.now().count(); });
    throw Fault("Erreur");
  });
  sim.runUntilIdle();
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(clickedAt, 3000);  // handled once the box has closed
}

}  // namespace
}  // namespace zalvek
