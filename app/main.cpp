// Квадрон: entry point.
#include <QApplication>
#include <QMessageBox>
#include <exception>

#include "app/session_end.h"
#include "app/ufrmMain.h"
#include "frame/app_icon.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setWindowIcon(applicationIcon());
  try {
    TfrmMain window;
    SessionEndWatcher sessionEnd([&window] { window.EndSession(); });
    window.show();
    app.exec();
  } catch (const std::exception& error) {
    QMessageBox box(QMessageBox::Critical, applicationTitle(), QString::fromStdString(error.what()), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
  }
  return 0;
}
