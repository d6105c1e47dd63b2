// The main window on real windows and common controls, with scripted drives: what the windows
// show against what the controls hold, read back as a user's tools would (window texts,
// control messages, pixels).

#include <windows.h>
//
#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/sim/SimDrives.h"
#include "platform/win32/Win32Backend.h"
#include "platform/win32/Win32ControlPeer.h"
#include "platform/win32/Win32ProgressBarPeer.h"
#include "platform/win32/Win32Text.h"
#include "resources/pictures/Pictures.h"
#include "tests/windows/Win32IconPixels.h"
#include "tests/windows/Win32Pump.h"
#include "toolkit/Application.h"
#include "toolkit/CheckBox.h"
#include "toolkit/Label.h"
#include "toolkit/ProgressBar.h"
#include "toolkit/Timer.h"
#include "toolkit/ToolBar.h"
#include "toolkit/TrackBar.h"
#include "window/Form1.h"

namespace zalvek {
namespace {

using test::dropQuit;
using test::pixelsOffPicture;
using test::pumpFor;

// The whole program on the Win32 backend, its drives scripted; the window is shown and the
// first pass has run.
class Win32Program : public ::testing::Test {
 protected:
  void SetUp() override {
    drives.set('C', {8, 512, 1269531, 4882812}, DriveKind::Fixed, "DATA");
    drives.set('D', {8, 512, 100, 1000}, DriveKind::Remote, "PARTAGE");
    app.setTitle("ZALVEK");
    form = new TForm1(app);
    form->show();
    pumpFor(backend, 300);
  }
  void TearDown() override { dropQuit(); }

  HWND handleOf(const Control* c) { return Win32ControlPeer::of(c)->handle(); }
  HWND handleOf(const std::string& name) {
    return handleOf(dynamic_cast<Control*>(form->findComponent(name)));
  }
  static std::string textOf(HWND hwnd) {
    wchar_t text[512] = {};
    GetWindowTextW(hwnd, text, 512);
    return toUtf8(text);
  }
  static COLORREF pixel(HWND hwnd, int x, int y) {
    HDC dc = GetDC(hwnd);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(hwnd, dc);
    return c;
  }

  SimDrives drives;
  Win32Backend backend{drives, [] { return std::string(","); }};
  Application app{backend};
  TForm1* form = nullptr;
};

TEST_F(Win32Program, EveryRowShowsWhatItsControlsHold) {
  for (int i = 1; i <= RowTable::rows; ++i) {
    for (const Label* label :
         {form->rows.letterLabel(i), form->rows.rateLabel(i), form->rows.commentLabel(i)}) {
      EXPECT_EQ(textOf(handleOf(label)), label->text()) << label->name();
    }
    const ProgressBar* bar = form->rows.bar(i);
    EXPECT_EQ(SendMessageW(handleOf(bar), PBM_GETPOS, 0, 0), bar->position()) << bar->name();
    EXPECT_EQ(SendMessageW(handleOf(bar), PBM_GETRANGE, FALSE, 0), bar->max());
  }
  // The core's UTF-8 reaches the window as UTF-16: "é" is one character there.
  EXPECT_EQ(GetWindowTextLengthW(handleOf(form->rows.commentLabel(4))),
            static_cast<int>(toWide(form->rows.commentLabel(4)->text()).size()));
  EXPECT_NE(toWide(textOf(handleOf(form->rows.commentLabel(4)))).find(L"(R\u00E9seau -PARTAGE)"),
            std::wstring::npos);
  EXPECT_EQ(textOf(handleOf(form->rows.rateLabel(1))), "inconnu");
}

TEST_F(Win32Program, TheWindowHasATitleBarAndASizeableFrameAndNothingInThem) {
  HWND hwnd = handleOf(form);
  const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
  EXPECT_TRUE(style & WS_THICKFRAME);
  EXPECT_FALSE(style & WS_SYSMENU);  // no system menu, no buttons
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  EXPECT_TRUE(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(textOf(hwnd), "ZALVEK");
  RECT client{};
  GetClientRect(hwnd, &client);
  EXPECT_EQ(client.bottom, form->clientHeight());
  EXPECT_EQ(client.right, form->clientWidth());
}

TEST_F(Win32Program, FontsAreTheDesignsAtTheScreensResolution) {
  const int dpi = backend.screenDpi();
  struct Row {
    const char* name;
    int designHeight;
    LONG weight;
    BYTE italic;
  };
  for (const Row& row : {Row{"Label79", 13, FW_BOLD, TRUE}, Row{"Label3", 12, FW_NORMAL, FALSE},
                         Row{"Label84", 13, FW_NORMAL, FALSE}}) {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(handleOf(row.name), WM_GETFONT, 0, 0)),
               sizeof(font), &font);
    EXPECT_EQ(font.lfHeight, -MulDiv(row.designHeight, dpi, Form::designDpi)) << row.name;
    EXPECT_EQ(font.lfWeight, row.weight) << row.name;
    EXPECT_EQ(font.lfItalic, row.italic) << row.name;
  }
}

TEST_F(Win32Program, TheTrackBarReportsEveryKeyAndTheFocusComesToItFirst) {
  HWND track = handleOf(form->TrackBar1);
  EXPECT_TRUE(GetWindowLongPtrW(track, GWL_STYLE) & TBS_NOTICKS);
  EXPECT_EQ(SendMessageW(track, TBM_GETPOS, 0, 0), 5);
  SendMessageW(track, WM_KEYDOWN, VK_RIGHT, 0);  // line step
  EXPECT_EQ(form->TrackBar1->position(), 15);
  EXPECT_EQ(form->Threshold, 15);
  SendMessageW(track, WM_KEYDOWN, VK_NEXT, 0);  // page step
  EXPECT_EQ(form->Threshold, 17);
  pumpFor(backend, 50);
  EXPECT_EQ(textOf(handleOf(form->Label84)), "17");

  HWND first = GetNextDlgTabItem(handleOf(form), nullptr, FALSE);
  EXPECT_EQ(first, track);
  EXPECT_EQ(GetNextDlgTabItem(handleOf(form), first, FALSE), handleOf(form->CheckBox1));
}

TEST_F(Win32Program, AClickOnTheCheckBoxTogglesItsState) {
  HWND box = handleOf(form->CheckBox1);
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
  SendMessageW(box, BM_CLICK, 0, 0);
  EXPECT_EQ(form->CheckBox1->state(), CheckState::Unchecked);
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(textOf(box), "Alerte active");
}

TEST_F(Win32Program, TheBarsEmptyPartShowsItsColourAndTheFilledPartKeepsItsOwn) {
  ProgressBar& bar = *form->rows.bar(3);
  HWND hwnd = handleOf(&bar);
  RECT client{};
  GetClientRect(hwnd, &client);
  for (const Colour colour : {colours::lime, colours::red, colours::yellow}) {
    bar.setColour(colour);
    bar.setPosition(30);
    pumpFor(backend, 100);
    UpdateWindow(hwnd);
    const RECT empty = Win32ProgressBarPeer::emptyPart(client, 0, 100, 30);
    const int y = client.bottom / 2;
    EXPECT_EQ(pixel(hwnd, (empty.left + empty.right) / 2, y), toColorRef(colour));
    EXPECT_EQ(pixel(hwnd, empty.right - 1, y), toColorRef(colour));
    EXPECT_NE(pixel(hwnd, empty.left / 2, y), toColorRef(colour));  // the filled part
  }
}

TEST_F(Win32Program, TheChangesOfOneMessageReachTheWindowsOnceTheLoopTurns) {
  Label& comment = *form->rows.commentLabel(3);
  ProgressBar& bar = *form->rows.bar(3);
  const std::string shown = textOf(handleOf(&comment));
  comment.setText("un");
  comment.setText("deux");
  bar.setPosition(bar.position() == 40 ? 60 : 40);
  // A control gone before then is left out.
  auto* gone = new Label(form, "Gone");
  gone->setParent(form);
  gone->setText("parti");
  delete gone;
  EXPECT_EQ(textOf(handleOf(&comment)), shown);
  pumpFor(backend, 100);
  EXPECT_EQ(textOf(handleOf(&comment)), "deux");
  EXPECT_EQ(SendMessageW(handleOf(&bar), PBM_GETPOS, 0, 0), bar.position());
}

TEST_F(Win32Program, LabelsDrawTheirTextInItsColourOnTheParentsBackground) {
  Label& rate = *form->rows.rateLabel(3);
  rate.setTextColour(colours::red);
  pumpFor(backend, 100);
  HWND hwnd = handleOf(&rate);
  UpdateWindow(GetParent(hwnd));
  RECT r{};
  GetClientRect(hwnd, &r);
  int red = 0;
  for (int x = 0; x < r.right; ++x) {
    for (int y = 0; y < r.bottom; ++y) red += pixel(hwnd, x, y) == RGB(255, 0, 0);
  }
  EXPECT_GT(red, 10);
  EXPECT_EQ(pixel(hwnd, r.right - 1, 0), GetSysColor(COLOR_BTNFACE));
}

TEST_F(Win32Program, AWindowMadeSmallerScrollsItsRowsAboveTheToolBar) {
  HWND hwnd = handleOf(form);
  HWND viewport = FindWindowExW(hwnd, nullptr, L"ZalvekViewport", nullptr);
  HWND page = FindWindowExW(viewport, nullptr, L"ZalvekPage", nullptr);
  RECT outer{};
  GetWindowRect(hwnd, &outer);
  SetWindowPos(hwnd, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);  // as the user would
  pumpFor(backend, 100);
  EXPECT_EQ(form->height(), 200);
  EXPECT_TRUE(GetWindowLongPtrW(viewport, GWL_STYLE) & WS_VSCROLL);

  // The tool bar stays at the bottom of the window; the viewport ends where it starts.
  RECT client{}, toolBar{}, view{};
  GetClientRect(hwnd, &client);
  toolBar = Win32ControlPeer::of(form->ToolBar1)->rectInParent();
  GetWindowRect(viewport, &view);
  EXPECT_EQ(toolBar.bottom, client.bottom);
  EXPECT_EQ(view.bottom - view.top, toolBar.top);

  SendMessageW(viewport, WM_VSCROLL, SB_LINEDOWN, 0);
  SendMessageW(viewport, WM_VSCROLL, SB_LINEDOWN, 0);
  RECT at{};
  GetWindowRect(page, &at);
  MapWindowPoints(HWND_DESKTOP, viewport, reinterpret_cast<POINT*>(&at), 2);
  EXPECT_EQ(at.top, -32);
  SendMessageW(viewport, WM_VSCROLL, SB_BOTTOM, 0);
  SendMessageW(viewport, WM_HSCROLL, SB_BOTTOM, 0);
  GetWindowRect(page, &at);
  MapWindowPoints(HWND_DESKTOP, viewport, reinterpret_cast<POINT*>(&at), 2);
  GetClientRect(viewport, &view);
  EXPECT_EQ(at.bottom, view.bottom);  // the last row just in view
  EXPECT_EQ(at.right, view.right);
}

TEST_F(Win32Program, TheWindowsIconShowsTheAlertPictureWhileADriveAlerts) {
  HWND hwnd = handleOf(form);
  const auto iconOf = [&](WPARAM which) {
    return reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, which, 0));
  };
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  // No drive alerts after the first pass: the normal picture, for the big and the small icon.
  for (WPARAM which : {ICON_BIG, ICON_SMALL}) {
    ASSERT_NE(iconOf(which), nullptr);
    EXPECT_EQ(pixelsOffPicture(iconOf(which), pictures::imageListPicture(0), face), 0);
  }
  drives.set('E', {8, 512, 40, 1000}, DriveKind::Fixed, "PLEIN");  // 4% free
  pumpFor(backend, 5300);                                          // the next pass
  for (WPARAM which : {ICON_BIG, ICON_SMALL}) {
    ASSERT_NE(iconOf(which), nullptr);
    EXPECT_EQ(pixelsOffPicture(iconOf(which), pictures::imageListPicture(1), face), 0);
  }
  HWND bar = handleOf(form->rows.bar(5));
  RECT client{};
  GetClientRect(bar, &client);
  UpdateWindow(bar);
  const RECT empty = Win32ProgressBarPeer::emptyPart(client, 0, 100, form->rows.bar(5)->position());
  EXPECT_EQ(pixel(bar, empty.right - 1, client.bottom / 2), RGB(255, 0, 0));
}

TEST_F(Win32Program, ARightClickOnAControlOpensTheWindowsMenuAtThePointer) {
  // The menu's own loop runs while it is open; a tick of a timer of ours reads it and closes it.
  RECT menu{};
  Timer reader(&app, "Reader");
  reader.setInterval(50);
  reader.setOnTimer([&](Component*) {
    HWND open = FindWindowW(L"#32768", nullptr);
    if (open == nullptr || !IsWindowVisible(open)) return;
    GetWindowRect(open, &menu);
    PostMessageW(open, WM_KEYDOWN, VK_ESCAPE, 0);
  });
  // What a right button's release on a label gives: WM_CONTEXTMENU, passed up to the window.
  HWND label = handleOf(form->rows.rateLabel(3));
  SendMessageW(label, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(label), MAKELPARAM(210, 160));
  EXPECT_EQ(menu.left, 210);
  EXPECT_EQ(menu.top, 160);
}

TEST_F(Win32Program, ARowsHintIsTheTooltipOfEachOfItsControls) {
  const std::vector<Control*> row = {form->rows.letterLabel(4), form->rows.rateLabel(4),
                                     form->rows.commentLabel(4), form->rows.bar(4)};
  const auto toolText = [&](const Control* c) {
    HWND tip = backend.tooltips().window();
    wchar_t text[256] = {};
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = GetParent(handleOf(c));
    tool.uId = reinterpret_cast<UINT_PTR>(handleOf(c));
    tool.lpszText = text;
    SendMessageW(tip, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
    return toUtf8(text);
  };
  for (Control* c : row) c->setHint("Stable (mesuré sur 3 min)");
  ASSERT_NE(backend.tooltips().window(), nullptr);
  EXPECT_EQ(SendMessageW(backend.tooltips().window(), TTM_GETTOOLCOUNT, 0, 0), 4);
  for (const Control* c : row) EXPECT_EQ(toolText(c), "Stable (mesuré sur 3 min)") << c->name();

  for (Control* c : row) c->setHint("Au rythme actuel : plein dans 3 h 10 (mesuré sur 40 min)");
  for (const Control* c : row) {
    EXPECT_EQ(toolText(c), "Au rythme actuel : plein dans 3 h 10 (mesuré sur 40 min)") << c->name();
  }
  // The labels take the mouse, so that their tooltip sees the pointer.
  for (const Control* c : row) {
    RECT r{};
    GetWindowRect(handleOf(c), &r);
    EXPECT_EQ(SendMessageW(handleOf(c), WM_NCHITTEST, 0, MAKELPARAM(r.left + 1, r.top + 1)),
              HTCLIENT)
        << c->name();
  }
  // The pointer resting on the bar brings the tooltip up.
  RECT r{};
  GetWindowRect(handleOf(row[3]), &r);
  SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  for (int i = 0; i < 40 && !IsWindowVisible(backend.tooltips().window()); ++i) {
    pumpFor(backend, 100);
  }
  EXPECT_TRUE(IsWindowVisible(backend.tooltips().window()));

  for (Control* c : row) c->setHint("");
  EXPECT_EQ(SendMessageW(backend.tooltips().window(), TTM_GETTOOLCOUNT, 0, 0), 0);
}

// A label's window is as wide as the label, whose width is its text's as the label draws it, ink
// included (an italic's last glyph reaches past its advance): the text is not cut, and what lines
// up with the label's width lines up with the text on the screen.
TEST_F(Win32Program, ALabelsWindowIsAsWideAsItsTextsInk) {
  struct Case {
    const char* text;
    Font font;
  };
  const Case cases[] = {
      {"taux d'occupation", {"MS Sans Serif", 10, true, true}},
      {"ZALVEK ff", {"MS Sans Serif", 13, true, true}},
      {"inconnu", {"MS Sans Serif", 12, false, false}},
      {"  % libre    ", {"MS Sans Serif", 13, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto* label = new Label(form, "Measured");
    label->setFont(c.font);
    label->setText(c.text);
    label->setParent(form);
    pumpFor(backend, 50);
    // The text drawn as the static control draws it, on white, far from any edge.
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 400, 60);
    ReleaseDC(nullptr, screen);
    const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    const HGDIOBJ oldFont = SelectObject(dc, backend.fonts().get(c.font));
    RECT all{0, 0, 400, 60};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const std::wstring text = toWide(c.text);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &all, DT_SINGLELINE | DT_NOPREFIX);
    int inkRight = 0;
    for (int x = 0; x < 400; ++x) {
      for (int y = 0; y < 60; ++y) {
        if (GetPixel(dc, x, y) != RGB(255, 255, 255)) inkRight = x + 1;
      }
    }
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);

    const RECT window = Win32ControlPeer::of(label)->rectInParent();
    EXPECT_EQ(window.right - window.left, label->width());
    EXPECT_GE(label->width(), inkRight);
    delete label;
  }
}

// The layout puts every bar under the header "taux d'occupation", as wide as its window, and the
// rates 10 pixels right of the bars: at the first showing as at every later layout (shown again,
// a double click on the tray icon), at the usual screen resolutions.
class Win32Layout : public ::testing::TestWithParam<int> {
 protected:
  class ScreenAt : public Win32Backend {
   public:
    ScreenAt(DriveQueries& drives, int dpi)
        : Win32Backend(drives, [] { return std::string(","); }), dpi_(dpi) {}
    int screenDpi() override { return dpi_; }

   private:
    int dpi_;
  };

  void SetUp() override {
    app.setTitle("ZALVEK");
    form = new TForm1(app);
  }
  void TearDown() override { dropQuit(); }

  // Each row's bar and rate label, and the header, as their windows stand in the page.
  struct Columns {
    RECT header;
    std::vector<RECT> bars;
    std::vector<LONG> rateLefts;
  };
  Columns columns() const {
    const auto* header = dynamic_cast<const Control*>(form->findComponent("Label80"));
    Columns c{Win32ControlPeer::of(header)->rectInParent(), {}, {}};
    for (int i = 1; i <= RowTable::rows; ++i) {
      c.bars.push_back(Win32ControlPeer::of(form->rows.bar(i))->rectInParent());
      c.rateLefts.push_back(Win32ControlPeer::of(form->rows.rateLabel(i))->rectInParent().left);
    }
    return c;
  }
  static void expectUnderTheHeader(const Columns& c) {
    for (std::size_t i = 0; i < c.bars.size(); ++i) {
      SCOPED_TRACE(i + 1);
      EXPECT_EQ(c.bars[i].left, c.header.left);
      EXPECT_EQ(c.bars[i].right, c.header.right);
      EXPECT_EQ(c.rateLefts[i], c.bars[i].right + 10);
    }
  }

  SimDrives drives;
  ScreenAt backend{drives, GetParam()};
  Application app{backend};
  TForm1* form = nullptr;
};

TEST_P(Win32Layout, BarsAreAsWideAsTheirHeaderFromTheFirstShowingOn) {
  form->show();
  const Columns first = columns();
  {
    SCOPED_TRACE("first showing");
    expectUnderTheHeader(first);
  }
  pumpFor(backend, 200);
  form->hide();
  form->show();
  pumpFor(backend, 100);
  {
    SCOPED_TRACE("shown again");
    expectUnderTheHeader(columns());
    EXPECT_EQ(columns().rateLefts, first.rateLefts);
  }
  form->FormShow(nullptr);  // what a double click on the tray icon runs
  pumpFor(backend, 100);
  {
    SCOPED_TRACE("double click");
    expectUnderTheHeader(columns());
    EXPECT_EQ(columns().rateLefts, first.rateLefts);
  }
}

INSTANTIATE_TEST_SUITE_P(PixelsPerInch, Win32Layout, ::testing::Values(96, 120));

TEST_F(Win32Program, ACloseRequestEndsTheProgram) {
  SendMessageW(handleOf(form), WM_CLOSE, 0, 0);
  EXPECT_TRUE(app.terminated());
  EXPECT_FALSE(IsWindowVisible(handleOf(form)));
}

}  // namespace
}  // namespace zalvek
