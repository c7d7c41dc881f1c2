#pragma once

#include <QPushButton>
#include <QSize>
#include <QWidget>

// A push button. Its "OnClick" property names the handler, a slot of the form taking the
// sender (QObject*), that a click runs.
class TButton : public QPushButton {
  Q_OBJECT
 public:
  explicit TButton(QWidget* parent = nullptr);
};

// A top-level window laid out by a form description (a Qt Designer file compiled into the
// form). A form class calls its description's setupUi(this) and then Loaded(), which
//   - places the window: the dynamic properties "Left" and "Top" are its screen position and
//     the description's size is its outer size, frame included;
//   - binds every TButton's OnClick to the form's slot of that name; a name with no such slot
//     throws Exception.
// An exception thrown by a handler stops at the event's edge and goes to the application's
// exception display; the window stays open.
class TForm : public QWidget {
  Q_OBJECT
 public:
  explicit TForm(QWidget* parent = nullptr);

 protected:
  void Loaded();
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  void BindHandlers();
  void FitOuterSize();

  QSize outerSize_;  // the size the window takes on screen, frame included
  bool framed_ = false;
};
