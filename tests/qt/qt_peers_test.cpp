#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <set>
#include <string>
#include <vector>

#include "platform/qt/QtControlPeer.h"
#include "platform/qt/QtFonts.h"
#include "platform/qt/QtLabelWidget.h"
#include "tests/qt/QtFixture.h"
#include "toolkit/CheckBox.h"
#include "toolkit/Form.h"
#include "toolkit/Label.h"
#include "toolkit/ProgressBar.h"
#include "toolkit/Timer.h"
#include "toolkit/ToolBar.h"
#include "toolkit/TrackBar.h"

namespace zalvek::test {
namespace {

// What the widget paints of itself, of the given size, over the given background.
QImage rendered(QWidget& widget, QSize size, const QColor& background) {
  widget.resize(size);
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(background);
  widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

using namespace std::chrono_literals;

// A window like the program's: a label and a bar on the page, a tool bar at the bottom with a
// check box, a track bar and two labels in a row.
class QtPeers : public QtFixture {
 protected:
  QtPeers() {
    form = new Form(&app, "Form1");
    form->setCaption("ZALVEK");
    form->setStayOnTop(true);
    form->setBounds(100, 80, 600, 400);
    label = child<Label>("Label53", 260, 34);
    label->setAccessibleName("C: commentaire");
    bar = child<ProgressBar>("ProgressBar3", 56, 34);
    bar->setBounds(56, 34, 129, 16);
    bar->setAccessibleName("C: taux d'occupation");
    toolBar = child<ToolBar>("ToolBar1", 0, 0);
    toolBar->setHeight(24);
    toolBar->setAlign(Control::Align::Bottom);
    checkBox = new CheckBox(form, "CheckBox1");
    checkBox->setParent(toolBar);
    checkBox->setBounds(0, 2, 20, 16);  // too narrow for its caption in any font
    checkBox->setCaption("Alerte active");
    checkBox->setState(CheckState::Checked);
    trackBar = new TrackBar(form, "TrackBar1");
    trackBar->setParent(toolBar);
    trackBar->setBounds(20, 0, 200, 22);
    trackBar->setRange(0, 100);
    trackBar->setSteps(10, 2);
    trackBar->setPosition(5);
    trackBar->setOnChange([this](Component*) { changes.push_back(trackBar->position()); });
    number = new Label(form, "Label84");
    number->setParent(toolBar);
    number->setBounds(220, 2, 7, 16);
    number->setText("5");
    rest = new Label(form, "Label83");
    rest->setParent(toolBar);
    rest->setBounds(227, 2, 155, 16);
    rest->setText("  % libre    ");
  }

  template <class T>
  T* child(const char* name, int left, int top) {
    auto* c = new T(form, name);
    c->setParent(form);
    c->setBounds(left, top, 37, 13);
    return c;
  }

  void showForm() {
    form->show();
    settle();
  }

  Form* form;
  Label* label;
  ProgressBar* bar;
  ToolBar* toolBar;
  CheckBox* checkBox;
  TrackBar* trackBar;
  Label* number;
  Label* rest;
  std::vector<int> changes;
};

TEST_F(QtPeers, WindowHasATitleBarAndAFrameButNoButtonsAndStaysOnTop) {
  showForm();
  QWidget* window = widgetOf<QWidget>(*form);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), QStringLiteral("ZALVEK"));
  const Qt::WindowFlags flags = window->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowTitleHint);
  EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
  EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(flags & (Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                        Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint));
  EXPECT_EQ(window->width(), form->clientWidth());
  EXPECT_EQ(window->height(), form->clientHeight());

  form->setStayOnTop(false);
  EXPECT_FALSE(window->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(window->isVisible());
}

TEST_F(QtPeers, LabelShowsTheTextAPassLeavesAndMeasuresItsWidth) {
  showForm();
  auto* qlabel = widgetOf<QtLabelWidget>(*label);
  ASSERT_NE(qlabel, nullptr);
  // A pass resets the row, then writes it: only the end reaches the widget.
  label->setText("..........");
  label->setText("4,836Go (5200000000octets) <b>(Local -DATA)</b>");
  EXPECT_NE(qlabel->text(), QString::fromUtf8(label->text().c_str()));
  settle();
  EXPECT_EQ(qlabel->text(), QStringLiteral("4,836Go (5200000000octets) <b>(Local -DATA)</b>"));
  const QFontMetrics metrics(qlabel->font());
  EXPECT_GE(label->width(), metrics.horizontalAdvance(qlabel->text()));
  EXPECT_LE(label->width(), metrics.horizontalAdvance(qlabel->text()) + 3);
  EXPECT_EQ(qlabel->width(), label->width());

  label->setTextColour(colours::green);
  EXPECT_EQ(qlabel->palette().color(QPalette::WindowText), QColor(0, 0x80, 0));
}

// Whoever reads a label's width (a window's layout, at the first showing too) reads the width of
// its text in its font: from the moment the label's peer is made, before the event loop has
// turned, and after a change of font.
TEST_F(QtPeers, ALabelAnswersWithItsTextsWidthFromTheMomentItsPeerIsMade) {
  struct Case {
    const char* text;
    Font font;
  };
  const Case cases[] = {
      {"taux d'occupation", {"MS Sans Serif", 10, true, true}},  // a header: bold italic
      {"disque1", {"MS Sans Serif", 10, false, false}},
      {"disque1", {"MS Sans Serif", 10, false, false}},  // the same text again
      {"Commentaire", {"MS Sans Serif", 16, true, true}},
      {"", {"MS Sans Serif", 10, false, false}},
  };
  std::vector<Label*> labels;
  for (const Case& c : cases) {
    auto* l = child<Label>("Label", 8, 0);
    l->setFont(c.font);
    l->setText(c.text);
    labels.push_back(l);
  }
  const auto measured = [](const Label& l) {
    QtLabelWidget fresh;
    fresh.setFont(toQFont(l.font()));
    fresh.setText(QString::fromUtf8(l.text().c_str()));
    return fresh.textWidth();
  };
  form->show();  // no turn of the event loop
  for (const Label* l : labels) {
    SCOPED_TRACE(l->text());
    EXPECT_EQ(l->width(), measured(*l));
    EXPECT_EQ(widgetOf<QtLabelWidget>(*l)->width(), l->width());
  }
  EXPECT_GT(labels[0]->width(), 37);  // wider than its design: it was measured
  Label& header = *labels[0];
  header.setFont({"MS Sans Serif", 20, true, true});
  EXPECT_EQ(header.width(), measured(header));
}

// The label shapes its text once and both measures and paints from it: it must land on the same
// pixels as Qt's own label, and report the width Qt's metrics give (the advance, or the ink where
// it reaches further).
TEST_F(QtPeers, LabelPaintsAndMeasuresItsTextAsQtWould) {
  struct Case {
    const char* text;
    bool bold;
    bool italic;
  };
  const Case cases[] = {
      {"4,836Go (5200000000octets) (Local -DATA)", false, false},
      {"26%libre", true, false},
      {"ZALVEK ff", true, true},  // an italic's last glyph reaches past its advance
      {"<b>&amp;</b> & x", false, false},
      {"line\nfeed", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    QFont font(QStringLiteral("Carlito"));
    font.setPixelSize(13);
    font.setBold(c.bold);
    font.setItalic(c.italic);
    QPalette palette;
    palette.setColor(QPalette::WindowText, Qt::red);

    QtLabelWidget ours;
    ours.setFont(font);
    ours.setPalette(palette);
    ours.setText(QString::fromUtf8(c.text));
    QLabel qts;
    qts.setTextFormat(Qt::PlainText);
    qts.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    qts.setFont(font);
    qts.setPalette(palette);
    qts.setText(QString::fromUtf8(c.text));
    EXPECT_EQ(rendered(ours, {320, 40}, Qt::white), rendered(qts, {320, 40}, Qt::white));

    // The widest line.
    const QFontMetrics metrics(font);
    int expected = 0;
    for (const QString& line : QString::fromUtf8(c.text).split(QLatin1Char('\n'))) {
      if (line.isEmpty()) continue;
      expected = std::max(
          {expected, metrics.horizontalAdvance(line), metrics.boundingRect(line).right() + 1});
    }
    EXPECT_NEAR(ours.textWidth(), expected, 1);

    // A new font is laid out again.
    font.setPixelSize(26);
    ours.setFont(font);
    EXPECT_NEAR(ours.textWidth(), 2 * expected, 2);
  }
}

// A comment whose figures change paints again only where its characters differ, yet what the
// window shows afterwards is the new text whole; a text that changes length is painted whole.
TEST_F(QtPeers, ALabelWhoseFiguresChangePaintsOnlyThemAgain) {
  QWidget top;
  top.resize(400, 30);
  top.setAutoFillBackground(true);
  auto* ours = new QtLabelWidget();
  ours->setParent(&top);
  ours->setGeometry(10, 5, 380, 16);
  QFont font(QStringLiteral("Carlito"));
  font.setPixelSize(13);
  ours->setFont(font);
  ours->setText(QStringLiteral("4,836Go (5200000000octets) sur 9,1Go (Local -DATA)"));
  top.show();
  settle();

  struct PaintedRects : QObject {
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) rects.push_back(static_cast<QPaintEvent*>(event)->rect());
      return false;
    }
    std::vector<QRect> rects;
  } painted;
  ours->installEventFilter(&painted);
  const auto shows = [&](const QString& text) {
    QtLabelWidget fresh;
    fresh.setFont(font);
    fresh.setText(text);
    const QImage expected = rendered(fresh, ours->size(), top.palette().color(QPalette::Window));
    const QImage screen = top.screen()
                              ->grabWindow(top.winId())
                              .toImage()
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return screen.copy(ours->geometry()) == expected;
  };

  const QString figures = QStringLiteral("4,836Go (5200004096octets) sur 9,1Go (Local -DATA)");
  ours->setText(figures);
  settle();
  ASSERT_EQ(painted.rects.size(), 1u);
  EXPECT_LT(painted.rects[0].width(), ours->textWidth() / 3);
  EXPECT_TRUE(shows(figures));

  painted.rects.clear();
  const QString longer = QStringLiteral("4,84Go (5200004096octets) sur 9,1Go (Local -DATA)");
  ours->setText(longer);
  settle();
  ASSERT_EQ(painted.rects.size(), 1u);
  EXPECT_EQ(painted.rects[0], ours->rect());
  EXPECT_TRUE(shows(longer));
}

TEST_F(QtPeers, ScreenReadersGetTheNameAndTheShownText) {
  showForm();
  label->setText("26%libre");
  bar->setPosition(74);
  settle();
  QAccessibleInterface* text =
      QAccessible::queryAccessibleInterface(widgetOf<QtLabelWidget>(*label));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->role(), QAccessible::StaticText);
  EXPECT_EQ(text->text(QAccessible::Name), QStringLiteral("C: commentaire"));
  ASSERT_NE(text->textInterface(), nullptr);
  EXPECT_EQ(text->textInterface()->text(0, text->textInterface()->characterCount()),
            QStringLiteral("26%libre"));
  // The text's colour tells a row in alert from one that is fine.
  label->setTextColour(colours::red);
  int start = -1;
  int end = -1;
  EXPECT_EQ(text->textInterface()->attributes(3, &start, &end),
            QStringLiteral("color:rgb(255,0,0);"));
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 8);

  QAccessibleInterface* value = QAccessible::queryAccessibleInterface(widgetOf<QProgressBar>(*bar));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->text(QAccessible::Name), QStringLiteral("C: taux d'occupation"));
  ASSERT_NE(value->valueInterface(), nullptr);
  EXPECT_EQ(value->valueInterface()->currentValue().toInt(), 74);

  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(widgetOf<QWidget>(*form));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->role(), QAccessible::Window);
}

TEST_F(QtPeers, AHintIsTheWidgetsTooltipAndTheDescriptionReachesScreenReaders) {
  // A hint set before the widget exists, then changed and taken away.
  bar->setHint("Stable (mesuré sur 3 min)");
  showForm();
  EXPECT_EQ(widgetOf<QProgressBar>(*bar)->toolTip(), QStringLiteral("Stable (mesuré sur 3 min)"));
  const std::string text = "Au rythme actuel : plein dans 3 h 10 (mesuré sur 40 min)";
  for (Control* c : {static_cast<Control*>(label), static_cast<Control*>(bar)}) {
    c->setHint(text);
    c->setAccessibleDescription(text);
  }
  for (QWidget* w : {static_cast<QWidget*>(widgetOf<QtLabelWidget>(*label)),
                     static_cast<QWidget*>(widgetOf<QProgressBar>(*bar))}) {
    EXPECT_EQ(w->toolTip(), QString::fromStdString(text));
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Description), QString::fromStdString(text));
  }
  bar->setHint("");
  EXPECT_EQ(widgetOf<QProgressBar>(*bar)->toolTip(), QString());
}

TEST_F(QtPeers, TheWindowsIconChangesAtOnce) {
  showForm();
  QWidget* window = widgetOf<QWidget>(*form);
  ASSERT_NE(window, nullptr);
  const std::uint32_t yellow = 0xFFFFFF00;
  form->setIconImages({Picture{16, 16, std::vector<std::uint32_t>(256, yellow)}});
  const QIcon icon = window->windowIcon();
  ASSERT_EQ(icon.availableSizes(), QList<QSize>{QSize(16, 16)});
  EXPECT_EQ(icon.pixmap(16, 16).toImage().pixel(8, 8), yellow);
}

TEST_F(QtPeers, ProgressBarShowsThePositionARowEndsWith) {
  showForm();
  auto* qbar = widgetOf<QProgressBar>(*bar);
  ASSERT_NE(qbar, nullptr);
  bar->setPosition(0);
  bar->setPosition(74);
  bar->setColour(colours::lime);
  settle();
  EXPECT_EQ(qbar->minimum(), 0);
  EXPECT_EQ(qbar->maximum(), 100);
  EXPECT_EQ(qbar->value(), 74);
  EXPECT_FALSE(qbar->isTextVisible());
  // The colour is that of the empty part; the filled part keeps the style's own.
  const QImage picture = qbar->grab().toImage();
  const int middle = picture.height() / 2;
  EXPECT_EQ(picture.pixelColor(picture.width() - 4, middle), QColor(0, 0xFF, 0));
  EXPECT_NE(picture.pixelColor(picture.width() / 2, middle), QColor(0, 0xFF, 0));
  EXPECT_EQ(picture.pixelColor(picture.width() / 2, middle).rgb(),
            picture.pixelColor(4, middle).rgb());
  bar->setPosition(150);  // held at the end of the range
  settle();
  EXPECT_EQ(qbar->value(), 100);
}

// What the application's objects are sent: paints by widget, and the other events by type.
class EventCounter : public QObject {
 public:
  EventCounter() { QCoreApplication::instance()->installEventFilter(this); }
  ~EventCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
  int paintsOf(const QObject* widget) const { return static_cast<int>(paints.count(widget)); }
  std::multiset<const QObject*> paints;
  std::multiset<QEvent::Type> sent;

 protected:
  bool eventFilter(QObject* to, QEvent* event) override {
    if (event->type() == QEvent::Paint) paints.insert(to);
    sent.insert(event->type());
    return false;
  }
};

// A pass resets every row and writes it again: the rows' changes reach the widgets in one posted
// event, and a row that ends as it was is neither set nor painted.
TEST_F(QtPeers, APassReachesTheWidgetsInOneEventAndRowsThatEndAsTheyWereAreNotPainted) {
  showForm();
  auto* qlabel = widgetOf<QtLabelWidget>(*label);
  auto* qbar = widgetOf<QProgressBar>(*bar);
  auto* qnumber = widgetOf<QtLabelWidget>(*number);
  label->setText("57%libre");
  bar->setPosition(43);
  settle();
  const auto pass = [&](const char* text, int position) {
    label->setText("..........");
    label->setText({});
    bar->setPosition(0);
    number->setText("?");
    label->setText(text);
    bar->setPosition(position);
    number->setText("5");
  };

  EventCounter unchanged;
  pass("57%libre", 43);
  settle();
  EXPECT_EQ(unchanged.sent.count(QEvent::User), 1u);  // the one batch
  EXPECT_EQ(unchanged.sent.count(QEvent::MetaCall), 0u);
  EXPECT_EQ(unchanged.sent.count(QEvent::LayoutRequest), 0u);
  EXPECT_EQ(unchanged.paintsOf(qlabel), 0);
  EXPECT_EQ(unchanged.paintsOf(qbar), 0);
  EXPECT_EQ(unchanged.paintsOf(qnumber), 0);

  EventCounter changed;
  pass("58%libre", 42);
  settle();
  EXPECT_EQ(changed.sent.count(QEvent::User), 1u);
  EXPECT_EQ(qlabel->text(), QStringLiteral("58%libre"));
  EXPECT_EQ(qbar->value(), 42);
  EXPECT_GE(changed.paintsOf(qlabel), 1);
  EXPECT_GE(changed.paintsOf(qbar), 1);
  EXPECT_EQ(changed.paintsOf(qnumber), 0);
}

// A pass driven by the program's timer is on the screen when the timer's own event ends: what
// the tick changed is neither left for another event nor painted in a later one. An event the
// tick posts ahead of everything else looks at the label as soon as the tick's event is over.
TEST_F(QtPeers, ATimersPassIsPaintedWithinItsOwnEvent) {
  showForm();
  auto* qlabel = widgetOf<QtLabelWidget>(*label);
  label->setText("57%libre");
  settle();

  struct Look : QObject {
    bool event(QEvent* e) override {
      if (e->type() != QEvent::User) return QObject::event(e);
      looked = true;
      text = label->text();
      paintsThen = counter->paintsOf(label);
      return true;
    }
    const QtLabelWidget* label = nullptr;
    const EventCounter* counter = nullptr;
    bool looked = false;
    QString text;
    int paintsThen = 0;
  } look;
  EventCounter counter;
  look.label = qlabel;
  look.counter = &counter;
  auto* timer = new Timer(form, "Timer1");
  timer->setInterval(1);
  timer->setOnTimer([&](Component*) {
    timer->setEnabled(false);
    label->setText("58%libre");
    QCoreApplication::postEvent(&look, new QEvent(QEvent::User), Qt::HighEventPriority);
  });
  ASSERT_TRUE(pumpUntil([&] { return look.looked; }));
  EXPECT_EQ(look.text, QStringLiteral("58%libre"));
  EXPECT_GE(look.paintsThen, 1);
}

// A control in its parent's font takes it from the parent's widget; when only the parent's
// font changes, the child keeps its own.
TEST_F(QtPeers, ControlsInTheirParentsFontShowItAndKeepTheirOwnWhenOnlyTheParentsChanges) {
  showForm();
  auto* qlabel = widgetOf<QtLabelWidget>(*label);
  ASSERT_EQ(label->font(), form->font());
  EXPECT_EQ(qlabel->font().pixelSize(), label->font().pixelHeight);
  const Font before = label->font();
  Font bigger = before;
  bigger.pixelHeight += 6;
  bigger.bold = true;
  form->setFont(bigger);
  EXPECT_EQ(widgetOf<QWidget>(*form)->font().pixelSize(), bigger.pixelHeight);
  EXPECT_EQ(qlabel->font().pixelSize(), before.pixelHeight);
  EXPECT_FALSE(qlabel->font().bold());
  label->setFont(bigger);
  EXPECT_EQ(qlabel->font().pixelSize(), bigger.pixelHeight);
  EXPECT_TRUE(qlabel->font().bold());
}

TEST_F(QtPeers, TrackBarReportsEveryChangeTheUserMakesAndNoneOfTheProgramsOwn) {
  showForm();
  auto* slider = widgetOf<QSlider>(*trackBar);
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->value(), 5);
  EXPECT_EQ(slider->singleStep(), 10);
  EXPECT_EQ(slider->pageStep(), 2);
  EXPECT_EQ(slider->tickPosition(), QSlider::NoTicks);

  trackBar->setPosition(30);
  settle();
  EXPECT_EQ(slider->value(), 30);
  EXPECT_TRUE(changes.empty());

  slider->triggerAction(QAbstractSlider::SliderPageStepAdd);  // a click on the channel
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  QCoreApplication::sendEvent(slider, &right);
  slider->triggerAction(QAbstractSlider::SliderMove);  // no move: nothing to report
  slider->setSliderDown(true);                         // a drag, step by step
  slider->setSliderPosition(45);
  slider->setSliderPosition(46);
  slider->setSliderDown(false);
  EXPECT_EQ(changes, (std::vector<int>{32, 42, 45, 46}));
  EXPECT_EQ(trackBar->position(), 46);
}

TEST_F(QtPeers, CheckBoxClickGoesToTheCheckBoxAndItsCaptionIsNotCut) {
  showForm();
  auto* box = widgetOf<QCheckBox>(*checkBox);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), QStringLiteral("Alerte active"));
  EXPECT_TRUE(box->isChecked());
  EXPECT_GE(checkBox->width(), box->sizeHint().width());
  // The tool bar's row moved along behind the wider check box.
  EXPECT_EQ(trackBar->left(), checkBox->width());
  EXPECT_EQ(widgetOf<QSlider>(*trackBar)->x(), checkBox->width());

  box->click();
  EXPECT_EQ(checkBox->state(), CheckState::Unchecked);
  EXPECT_FALSE(box->isChecked());
  checkBox->setState(CheckState::Checked);  // the program's own change
  EXPECT_TRUE(box->isChecked());
}

TEST_F(QtPeers, FocusGoesToTheTrackBarBeforeTheCheckBox) {
  trackBar->setTabOrder(0);  // made after the check box, but first in the tab order
  checkBox->setTabOrder(1);
  showForm();
  auto* slider = widgetOf<QSlider>(*trackBar);
  auto* box = widgetOf<QCheckBox>(*checkBox);
  QWidget* next = slider->nextInFocusChain();
  while (next != box && next != slider && next->focusPolicy() == Qt::NoFocus) {
    next = next->nextInFocusChain();
  }
  EXPECT_EQ(next, box);
}

TEST_F(QtPeers, AWiderNumberPushesTheRestOfTheToolBarRow) {
  showForm();
  number->setText("100");
  settle();
  EXPECT_EQ(rest->left(), number->left() + number->width());
  EXPECT_EQ(widgetOf<QtLabelWidget>(*rest)->x(), rest->left());
  EXPECT_GT(number->width(), 7);
}

TEST_F(QtPeers, MadeSmallerTheWindowScrollsItsPageAndKeepsTheToolBarInSight) {
  label->setBounds(700, 500, 37, 13);  // beyond the client area
  showForm();
  QWidget* window = widgetOf<QWidget>(*form);
  auto* scroll = window->findChild<QScrollArea*>();
  ASSERT_NE(scroll, nullptr);
  EXPECT_TRUE(scroll->horizontalScrollBar()->isVisible());

  window->resize(300, 150);  // as the user does with the frame
  settle();
  EXPECT_EQ(form->clientWidth(), 300);
  EXPECT_EQ(form->clientHeight(), 150);
  EXPECT_EQ(toolBar->top(), 150 - toolBar->height());
  EXPECT_EQ(toolBar->width(), 300);
  EXPECT_EQ(widgetOf<QWidget>(*toolBar)->geometry(), QRect(0, 126, 300, 24));
  EXPECT_EQ(scroll->geometry(), QRect(0, 0, 300, 126));
  EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
  EXPECT_TRUE(scroll->horizontalScrollBar()->isVisible());
}

}  // namespace
}  // namespace zalvek::test
