// Квадрон: entry point.
#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <exception>

#include "ufrmMain.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  app.setWindowIcon(QIcon(QStringLiteral(":/kvadron.png")));
  try {
    TfrmMain window;
    window.show();
    app.exec();
  } catch (const std::exception& error) {
    QMessageBox box(QMessageBox::Critical, applicationTitle(), QString::fromStdString(error.what()),
                    QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
  }
  return 0;
}
