// Квадрон: entry point.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMessageBox>
#include <exception>

#include "app/session_end.h"
#include "app/stored_game.h"
#include "app/ufrmMain.h"
#include "frame/app_icon.h"
#include "frame/modal_focus.h"

int main(int argc, char* argv[]) {
#ifdef _WIN32
  // FreeType draws the shipped Liberation faces as on Linux; Windows' GDI
  // engine under Wine draws none of them bold.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "windows:fontengine=freetype");
#endif
  QApplication app(argc, argv);
  QApplication::setWindowIcon(applicationIcon());
  // The desktop entry's name: a Wayland shell finds the window's icon and
  // entry by it (the window's app_id), since Qt cannot set a window icon there.
  QGuiApplication::setDesktopFileName(QStringLiteral(KVADRON_APP_ID));
  // Also for the message boxes of the main window; every dialog sets it too.
  keepFocusWithModalWindow();
  try {
    TfrmMain window;
    SessionEndWatcher sessionEnd([&window] { window.SaveForSession(); }, [&window] { window.EndSession(); });
    // When the display connection is lost, Qt ends the process from inside
    // its event handling; the copy saved then is taken whenever the loop
    // waits, so it holds every change the handlers made.
    SaveAtExit saveAtExit({});
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &window,
                     [&window, &saveAtExit] {
                       if (window.ended()) {
                         saveAtExit.forget();
                       } else {
                         saveAtExit.keep(window.storedGame());
                       }
                     });
    window.show();
    app.exec();
  } catch (const std::exception& error) {
    QMessageBox box(QMessageBox::Critical, applicationTitle(), QString::fromStdString(error.what()), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
  }
  return 0;
}
