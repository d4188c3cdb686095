// The yardstick for start-up and memory: an empty Qt window of the main
// window's size, borderless, and nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowFlag(Qt::FramelessWindowHint);
  window.setFixedSize(259, 387);
  window.show();
  return app.exec();
}
