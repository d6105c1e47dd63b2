#include "platform/qt/QtMessageBox.h"

#include <QMessageBox>
#include <QPointer>

#include "platform/qt/QtText.h"

namespace zalvek {
namespace {

QMessageBox::Icon iconOf(MessageBoxIcon icon) {
  switch (icon) {
    case MessageBoxIcon::Stop:
      return QMessageBox::Critical;
    case MessageBoxIcon::Warning:
      return QMessageBox::Warning;
    case MessageBoxIcon::Information:
      return QMessageBox::Information;
    case MessageBoxIcon::Question:
      return QMessageBox::Question;
    case MessageBoxIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons buttonsOf(MessageBoxButtons buttons) {
  switch (buttons) {
    case MessageBoxButtons::OkCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageBoxButtons::YesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case MessageBoxButtons::Ok:
      break;
  }
  return QMessageBox::Ok;
}

}  // namespace

MessageBoxResult showQtMessageBox(const MessageBoxRequest& request, QWidget* owner) {
  // On the heap: the program may end from inside the box's loop (its quit command, the end of
  // the session), and destroying the owner window then deletes the box with it.
  QPointer<QMessageBox> box =
      new QMessageBox(iconOf(request.icon), toQString(request.caption), toQString(request.text),
                      buttonsOf(request.buttons), owner);
  box->setTextFormat(Qt::PlainText);
  box->setWindowModality(Qt::ApplicationModal);
  box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  const int result = box->exec();
  delete box.data();
  switch (result) {
    case QMessageBox::Ok:
      return MessageBoxResult::Ok;
    case QMessageBox::Cancel:
      return MessageBoxResult::Cancel;
    case QMessageBox::Yes:
      return MessageBoxResult::Yes;
    case QMessageBox::No:
      return MessageBoxResult::No;
    default:
      return closedWithoutButton(request.buttons);  // the window system's close
  }
}

}  // namespace zalvek
