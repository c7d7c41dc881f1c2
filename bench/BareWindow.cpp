// The floor for the program's start-up: a bare Qt Widgets window with one button.
#include <QApplication>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.resize(210, 87);
  QPushButton button(QStringLiteral("Print"), &window);
  button.setGeometry(64, 16, 75, 25);
  window.show();
  return QApplication::exec();
}
