/*
 * Tests how a Fault thrown by a handler becomes an error box, on a simulated backend with a
 * virtual clock. Work is posted or a control is moved, the Application shows the message, and the
 * backend records each box with its text, times and depth. Answers queued beforehand set how long
 * a box stays open, during which posted work and timers still run. Without an Application the
 * fault reaches the caller instead.
 */
#include <gtest/gtest.h>

#include "platform/sim/SimBackend.h"
#include "toolkit/Application.h"
#include "toolkit/Fault.h"
#include "toolkit/Timer.h"
#include "toolkit/TrackBar.h"

namespace zalvek {
namespace {

// The last character alone decides, by its order and not by whether it is punctuation: "Liste,"
// stays as it is, while "Quoi ?" gets a stop. An empty message has no last character and stays
// empty.
TEST(ErrorBox, AddsAFullStopAfterCharactersThatSortAfterIt) {
  struct Case {
    const char* message;
    const char* shown;
  };
  const Case cases[] = {
      {"Division flottante par zéro", "Division flottante par zéro."},
      {"Débordement d'entier", "Débordement d'entier."},
      {"Fin.", "Fin."},       // already a full stop
      {"Fin-", "Fin-"},       // 0x2D sorts before "."
      {"Fin/", "Fin/."},      // 0x2F sorts after it
      {"Quoi ?", "Quoi ?."},  // "?" is 0x3F
      {"Liste,", "Liste,"},   // 0x2C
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
  // Queued behind the faulting work, this shows that the fault ends only its own handler and not
  // the loop.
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
  // The box opens at 0 and closes at 3000 ms, so the ticks at 1000, 2000 and 3000 are the three
  // expected.
  sim.answerNextBox({MessageBoxResult::Ok, std::chrono::milliseconds(3000)});
  long long clickedAt = -1;
  sim.post([&] {
    // Posted before the throw, the input is already waiting when the box opens and must be held
    // back until it closes.
    sim.postInput([&] { clickedAt = sim.now().count(); });
    throw Fault("Erreur");
  });
  sim.runUntilIdle();
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(clickedAt, 3000);  // handled once the box has closed
}

TEST(ErrorBox, ATimerWhoseEveryTickFaultsShowsOneBoxAtATime) {
  SimBackend sim;
  Application app(sim);
  Timer timer(&app);  // every second
  int ticks = 0;
  timer.setOnTimer([&](Component*) {
    ++ticks;
    // The handler throws right after posting, so this work can run only in the loop of the box
    // that its own fault opens. That puts the second box at depth 2.
    if (ticks == 1) sim.post([] { throw Fault("Autre"); });  // runs inside the timer's box
    throw Fault("Erreur");
  });
  // Answers are used in the order the boxes open: "Erreur" opens at 1000 and stays 3500 ms, until
  // 4500; "Autre" closes at once.
  sim.answerNextBox({MessageBoxResult::Ok, std::chrono::milliseconds(3500)});
  sim.answerNextBox({MessageBoxResult::Ok, std::chrono::milliseconds(0)});
  // Stops 1 ms before the tick at 5000, so that the reopening can be checked apart.
  sim.advance(std::chrono::milliseconds(4999));
  EXPECT_EQ(ticks, 4);  // at 1000, then 2000 to 4000 inside the box
  // The ticks inside the box added none of their own; another fault still got its box.
  ASSERT_EQ(sim.boxes().size(), 2u);
  EXPECT_EQ(sim.boxes()[0].request.text, "Erreur.");
  EXPECT_EQ(sim.boxes()[0].closedAt.count(), 4500);
  EXPECT_EQ(sim.boxes()[1].request.text, "Autre.");
  EXPECT_EQ(sim.boxes()[1].depth, 2);
  // Once the box is closed, the next fault opens one again.
  sim.advance(std::chrono::milliseconds(1));
  ASSERT_EQ(sim.boxes().size(), 3u);
  EXPECT_EQ(sim.boxes()[2].openedAt.count(), 5000);
}

// Unlike a timer's ticks, each change is reported in its own right. The position is stored before
// the handler runs, so its fault does not undo the move.
TEST(ErrorBox, AFaultingEventGetsABoxEachTimeAndTheControlKeepsTheChange) {
  SimBackend sim;
  Application app(sim);
  TrackBar bar(&app, "TrackBar1");
  bar.setOnChange([](Component*) { throw Fault("Seuil"); });
  bar.userMoved(3);
  bar.userMoved(4);
  EXPECT_EQ(sim.boxes().size(), 2u);
  EXPECT_EQ(bar.position(), 4);
}

TEST(EventRaising, PassesTheSenderAndTheEventsArguments) {
  SimBackend sim;
  Application app(sim);
  Timer sender(&app, "TrayIcon1");
  // The handler checks its arguments and then faults: the box proves that it ran at all, since
  // expectations in a handler never called would pass unnoticed.
  std::function<void(Component*, int, int)> onMouseUp = [&](Component* s, int x, int y) {
    EXPECT_EQ(s, &sender);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 34);
    throw Fault("Clic");
  };
  raiseEvent(sender, onMouseUp, 12, 34);
  ASSERT_EQ(sim.boxes().size(), 1u);
  EXPECT_EQ(sim.boxes()[0].request.text, "Clic.");
}

// Both ways of raising must test for an empty handler before calling it, as calling an empty
// std::function throws.
TEST(EventRaising, AnEventWithoutHandlerDoesNothing) {
  SimBackend sim;
  Application app(sim);
  Timer sender(&app);
  raiseEvent(sender, NotifyEvent{});
  raiseRecurringEvent(sender, NotifyEvent{});
  EXPECT_TRUE(sim.boxes().empty());
}

// The bar has no owner and no Application exists here to show a box, so userMoved lets the fault
// through, with the new position already stored.
TEST(EventRaising, OutsideAnApplicationTheFaultGoesToTheCaller) {
  TrackBar bar(nullptr, "TrackBar1");
  bar.setOnChange([](Component*) { throw Fault("Seuil"); });
  EXPECT_THROW(bar.userMoved(3), Fault);
  EXPECT_EQ(bar.position(), 3);
}

}  // namespace
}  // namespace zalvek
