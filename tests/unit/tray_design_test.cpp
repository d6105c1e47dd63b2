/*
 * Exercises a tray icon that comes from a window design, mostly inside a whole simulated program.
 * Loading the window creates the icon; the tests then send mouse messages, move the simulated
 * clock or restart the shell, and read the outcome from what the backend recorded. Queued messages
 * wait for the loop, so a check depends on whether the queue has been drained or the time advanced
 * before it. The last test loads small broken designs into a bare form instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/SimProgram.h"
#include "toolkit/Design.h"
#include "toolkit/Fault.h"
#include "toolkit/PopupMenu.h"
#include "toolkit/Timer.h"
#include "tray/TrayIcon.h"
#include "tray/TrayIconReader.h"

namespace zalvek {
namespace {

using namespace std::chrono_literals;
using Call = NotifyIconMessage;
using test::SimProgram;

// Keeps just the kind of each recorded call, so a test compares the whole sequence and a surplus
// call fails too.
std::vector<Call> callsOf(const SimBackend& sim) {
  std::vector<Call> out;
  for (const auto& c : sim.shellCalls()) out.push_back(c.message);
  return out;
}

TEST(TrayIconDesign, LoadingTheWindowAddsTheIconBareThenShowsPictureAndTip) {
  SimProgram p;
  TTrayIcon& tray = *p.form->TrayIcon1;
  // A reference to the backend's growing list: calls[2] further down is the entry that p.start()
  // adds.
  const auto& calls = p.sim.shellCalls();
  ASSERT_EQ(callsOf(p.sim), (std::vector<Call>{Call::Add, Call::Modify}));
  EXPECT_EQ(calls[0].data.hIcon, 0u) << "Active comes before Icon and Hint";
  EXPECT_EQ(calls[0].tip, "");
  ASSERT_EQ(p.sim.postedMessages().size(), 1u);
  EXPECT_EQ(p.sim.postedMessages()[0].msg, TTrayIcon::WM_TRAYREFRESH);
  EXPECT_EQ(calls[1].tip, "Zalvek disques actif");
  EXPECT_EQ(calls[1].pictures, p.form->icon().images()) << "the program icon, both sizes";
  EXPECT_EQ(calls[1].pictures.size(), 2u);

  EXPECT_TRUE(tray.active());
  EXPECT_FALSE(tray.showDesigning());
  EXPECT_EQ(tray.popupMenu(), p.form->PopupMenu1);
  EXPECT_EQ(tray.owner(), p.form);

  p.start();  // the loop runs: the refresh arrives before the first pass
  ASSERT_EQ(callsOf(p.sim), (std::vector<Call>{Call::Add, Call::Modify, Call::Modify}));
  EXPECT_EQ(calls[2].tip, "Zalvek disques actif");
  EXPECT_EQ(calls[2].pictures, calls[1].pictures);
  EXPECT_TRUE(p.sim.ticks().empty());
}

TEST(TrayIconDesign, DoubleClickLaysTheRowsOutAgainUntilTheNextPass) {
  for (bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "window hidden" : "window shown");
    SimProgram p;
    p.disk('C', 50, 100);
    p.start();
    // The first pass needs the clock to move. 50 out of 100 gives the 50% that the double click
    // must then wipe out.
    p.sim.advance(1ms);
    ASSERT_EQ(p.rate('C').text(), "50%libre");
    if (hidden) p.form->hide();
    const WindowHandle icon = p.form->TrayIcon1->windowHandle();
    for (unsigned m :
         {wm::leftButtonDown, wm::leftButtonUp, wm::leftButtonDoubleClick, wm::leftButtonUp}) {
      p.sim.mouseOverIcon(icon, 0, m);
    }
    // Delivers the queued clicks without reaching the next pass, which would overwrite the text
    // checked below.
    p.sim.runUntilIdle();
    EXPECT_EQ(p.rate('C').text(), "inconnu");
    EXPECT_EQ(p.comment('C').text(), "inconnu");
    EXPECT_EQ(p.form->visible(), !hidden) << "whether the window is shown does not change";
    p.sim.advance(5000ms);
    EXPECT_EQ(p.rate('C').text(), "50%libre");
  }
}

// The first pass starts at 1 ms and takes 6000 ms, so the click queued during it is handled at
// 6001 ms. By then another tick is due. It runs before the menu opens, and the time is still 6001
// ms because the delay applies once.
TEST(TrayIconDesign, ARightClickHandledLateLetsTheDuePassRunBeforeTheMenuOpens) {
  SimProgram p;
  p.disk('C', 50, 100);
  p.drives().drive('Z').delay = 6000ms;  // the first pass takes six seconds
  p.drives().drive('Z').delayOnce = true;
  std::vector<std::size_t> menusAtPass;
  Timer& timer = *p.form->Timer1;
  // Wraps the form's own handler, so the real pass still runs, and notes before it how many menus
  // have opened. A second entry of 1 instead of 0 would mean that the menu came first.
  timer.setOnTimer([&](Component* s) {
    // The user right-clicks the icon while the first pass is busy.
    if (menusAtPass.empty()) {
      p.sim.setCursorPos(Point{1100, 1000});
      p.sim.mouseOverIcon(p.form->TrayIcon1->windowHandle(), 0, wm::rightButtonUp);
    }
    menusAtPass.push_back(p.sim.menus().size());
    p.form->Timer1Timer(s);
  });
  p.sim.answerNextMenu({nullptr, 100ms});
  p.start();
  p.sim.advance(1ms);
  ASSERT_EQ(p.sim.menus().size(), 1u);
  EXPECT_EQ(p.sim.menus()[0].menu, p.form->PopupMenu1);
  EXPECT_EQ(p.sim.menus()[0].at, (Point{1100, 1000}));
  EXPECT_EQ(p.sim.menus()[0].openedAt, 6001ms);
  EXPECT_EQ(menusAtPass, (std::vector<std::size_t>{0, 0})) << "the second pass ran first";
  ASSERT_EQ(p.sim.ticks().size(), 2u);
  EXPECT_EQ(p.sim.foregroundRequests(), (std::vector<SimBackend::Millis>{6001ms}));
}

TEST(TrayIconDesign, TheIconComesBackWithTheNotificationArea) {
  SimProgram p;
  p.start();
  p.sim.restartShell();
  p.sim.runUntilIdle();
  const auto& call = p.sim.shellCalls().back();
  EXPECT_EQ(call.message, Call::Add);
  EXPECT_EQ(call.tip, "Zalvek disques actif");
  EXPECT_EQ(call.pictures, p.form->TrayIcon1->icon().images());
  EXPECT_EQ(p.sim.trayIcons().size(), 1u);
}

TEST(TrayIconDesign, TheIconLeavesWithTheWindow) {
  SimProgram p;
  p.start();
  // From here p.form dangles, so the checks read the backend alone.
  delete p.form;
  EXPECT_EQ(p.sim.shellCalls().back().message, Call::Delete);
  EXPECT_TRUE(p.sim.trayIcons().empty());
  EXPECT_EQ(p.sim.liveMessageWindows(), 0u);
}

TEST(TrayIconDesign, ADesignOutOfStepWithTheClassIsAFault) {
  struct Case {
    std::vector<DesignProperty> properties;
    ClassMap classes;
    std::string fault;
  };
  // With this map the class is found and loading fails later, at a property; the empty map of the
  // first case fails at the class itself.
  const ClassMap known = {{"TTrayIcon", &readTrayIcon}};
  const Case cases[] = {
      {{{"Active", true}}, {}, "Classe inconnue : TTrayIcon"},
      {{{"Visible", true}}, known, "Propriété inconnue : TrayIcon1.Visible"},
      {{{"Active", std::string("True")}}, known, "Valeur incorrecte : TrayIcon1.Active"},
      {{{"PopupMenu", std::string("PopupMenu9")}}, known, "Composant inconnu : PopupMenu9"},
      {{{"OnDblClick", std::string("FormHide")}}, known, "Gestionnaire inconnu : FormHide"},
  };
  for (const Case& c : cases) {
    SimBackend sim;
    Application app{sim};
    Form form(&app, "Form1");
    FormDesign design;
    DesignItem item;
    item.kind = DesignItem::Kind::Custom;
    item.className = "TTrayIcon";
    item.name = "TrayIcon1";
    item.properties = c.properties;
    design.items.push_back(item);
    try {
      loadDesign(form, design, {}, c.classes);
      // Reached when loading does not throw. An exception of another type passes the catch below
      // and fails the test through GoogleTest.
      ADD_FAILURE() << "no fault for " << c.fault;
    } catch (const Fault& f) {
      EXPECT_EQ(std::string(f.what()), c.fault);
    }
  }
}

}  // namespace
}  // namespace zalvek
