// The yardstick for start-up, memory and the close: a plain Qt window of the
// main window's size, borderless, with one label (so that it loads a font
// and draws text, as any window does); with --close-button, a button where
// the game has its close button, which closes the window.
#include <QApplication>
#include <QLabel>
#include <QToolButton>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowFlag(Qt::FramelessWindowHint);
  window.setFixedSize(259, 387);
  auto* label = new QLabel(QStringLiteral("Квадрон v3.3"), &window);
  label->move(16, 7);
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
