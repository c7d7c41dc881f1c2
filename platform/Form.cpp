/*
 * Lays out a window from its form description and wires its buttons to slots. After setupUi,
 * Loaded keeps the designed size as the outer size, moves to Left and Top, and binds each
 * TButton's OnClick; showEvent and moveEvent then call FitOuterSize until the frame is known.
 */
#include "platform/Form.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QShowEvent>

#include "platform/Application.h"
#include "platform/Codepage.h"

namespace {

struct FormTexts {
  Q_DECLARE_TR_FUNCTIONS(Form)
};

}  // namespace

TButton::TButton(QWidget* parent) : QPushButton(parent) {}

TForm::TForm(QWidget* parent) : QWidget(parent) {}

void TForm::Loaded() {
  // Taken before the window is shown, while size() is still the description's; FitOuterSize treats
  // it as the size with the frame included.
  outerSize_ = size();
  const QVariant left = property("Left");
  const QVariant top = property("Top");
  if (left.isValid() && top.isValid()) move(left.toInt(), top.toInt());
  BindHandlers();
}

void TForm::BindHandlers() {
  for (TButton* button : findChildren<TButton*>()) {
    const QByteArray handler = button->property("OnClick").toString().toLatin1();
    if (handler.isEmpty()) continue;
    // An OnClick of SaveClick is looked up as SaveClick(QObject*); a slot with other parameters is
    // not found.
    const int index = metaObject()->indexOfMethod(handler + "(QObject*)");
    if (index < 0) {
      throw Exception(FromUnicode(FormTexts::tr("The form has no handler %1 for %2")
                                      .arg(QString::fromLatin1(handler), button->objectName())));
    }
    const QMetaMethod method = metaObject()->method(index);
    connect(button, &QPushButton::clicked, this, [this, button, method] {
      // Caught inside the lambda so that a handler's exception never leaves through Qt's signal
      // delivery.
      try {
        method.invoke(this, Qt::DirectConnection, Q_ARG(QObject*, button));
      } catch (...) {
        Application->HandleException();
      }
    });
  }
}

void TForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FitOuterSize();
}

void TForm::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  FitOuterSize();
}

void TForm::FitOuterSize() {
  // The frame is known only once the window manager has framed the window, which it tells
  // with a move; after that the user's own resizing is left alone.
  if (framed_) return;
  const QSize frame = frameGeometry().size() - geometry().size();
  // Example: a frame geometry of 808x631 around an 800x600 client gives a frame of 8x31, so an
  // outer size of 800x600 asks for a 792x569 client.
  const QSize client = outerSize_ - frame;
  if (client.isValid() && client != size()) resize(client);
  framed_ = !frame.isNull();
}
