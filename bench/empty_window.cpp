// The yardstick for start-up, memory and the close: an empty Qt window of the
// main window's size, borderless, and nothing else; with --close-button, a
// button where the game has its close button, which closes the window.
#include <QApplication>
#include <QToolButton>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowFlag(Qt::FramelessWindowHint);
  window.setFixedSize(259, 387);
  if (QApplication::arguments().contains(QStringLiteral("--close-button"))) {
    auto* close = new QToolButton(&window);
    close->setText(QStringLiteral("X"));
    close->setAutoRaise(true);
    close->setGeometry(234, 4, 20, 20);
    QObject::connect(close, &QToolButton::clicked, &window, &QWidget::close);
  }
  window.show();
  return app.exec();
}
