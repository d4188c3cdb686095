// The main window's lasting data: loading it at creation, saving it when the
// window closes (and when the session ends), and the records sort.
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <string>

#include "app/stored_game.h"
#include "app/ufrmMain.h"
#include "game/blank.h"
#include "game/rules.h"

namespace {

// A path as the player reads it; never throws, whatever bytes a Linux path holds.
QString shownPath(const std::filesystem::path& path) {
#ifdef _WIN32
  return QString::fromStdWString(path.native());
#else
  return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

}  // namespace

char32_t systemDecimalSeparator() {
  const QString point = QLocale::system().decimalPoint();
  return point.isEmpty() ? U'.' : point.toUcs4().value(0, U'.');
}

void TfrmMain::Load() {
  store::RegistryKey key = openGameKey(settings_.registryFile);
  for (int n = 1; n <= 10; ++n) {
    const auto i = std::size_t(n - 1);
    // These two reads are not guarded: a value of another type ends start-up.
    const std::string name = key.readString("User" + std::to_string(n));
    const std::string count = key.readString("Num" + std::to_string(n));
    RecordUser[i] = isBlank(name) ? EmptyRecordName : QString::fromStdString(name);
    RecordNum[i] = isBlank(count) ? EmptyRecordCount : store::moveCountFromText(count, settings_.decimalSeparator);
  }
  const auto readColor = [&key](const char* name, TColor fallback) {
    try {
      return store::colorFromStored(key.readBinaryDouble(name), fallback);
    } catch (const store::RegistryError&) {
      return fallback;
    }
  };
  TrueColor = readColor("TrueColor", DefaultTrueColor);
  FalseColor = readColor("FalseColor", DefaultFalseColor);
  try {
    LngNum = std::int32_t(key.readDword("LngNum"));
  } catch (const store::RegistryError&) {
    LngNum = DefaultLngNum;
  }
  damagedFile_ = key.damagedFile();
}

StoredGame TfrmMain::storedGame() const {
  StoredGame game;
  for (std::size_t i = 0; i < 10; ++i) {
    game.users[i] = RecordUser[i].toStdString();
    game.counts[i] = RecordNum[i];
  }
  game.trueColor = TrueColor;
  game.falseColor = FalseColor;
  game.lngNum = LngNum;
  return game;
}

void TfrmMain::Save() { saveStoredGame(storedGame(), settings_.registryFile); }

void TfrmMain::SortRecords() { rules::sortRecords(RecordUser, RecordNum); }

void TfrmMain::closeEvent(QCloseEvent* event) {
  if (closed_) {
    event->accept();
    return;
  }
  try {
    Save();
  } catch (const std::exception& error) {
    if (!askEndWithoutSaving(QString::fromStdString(error.what()))) {
      event->ignore();  // the game goes on; the next close saves again
      return;
    }
  }
  closed_ = true;
  event->accept();
}

bool TfrmMain::askEndWithoutSaving(const QString& error) {
  QMessageBox box(QMessageBox::Critical, applicationTitle(), error, QMessageBox::NoButton, this);
  box.setTextFormat(Qt::PlainText);
  QPushButton* keepPlaying = box.addButton(QMessageBox::Ok);
  // Where the key can never be written, this is the player's way out.
  QPushButton* endAnyway = box.addButton(texts_.endWithoutSaving, QMessageBox::DestructiveRole);
  box.setDefaultButton(keepPlaying);
  box.setEscapeButton(keepPlaying);
  box.exec();
  return box.clickedButton() == endAnyway;
}

void TfrmMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // After the window is on screen, and once.
  if (!damagedFile_.empty()) QMetaObject::invokeMethod(this, &TfrmMain::tellDamagedFile, Qt::QueuedConnection);
}

void TfrmMain::tellDamagedFile() {
  if (damagedFile_.empty()) return;
  const QString kept = shownPath(std::exchange(damagedFile_, {}));
  QMessageBox box(QMessageBox::Warning, texts_.damagedCaption, texts_.damaged + QLatin1Char('\n') + kept,
                  QMessageBox::Ok, this);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void TfrmMain::SaveForSession() {
  if (!closed_) saveOnEnd();
}

void TfrmMain::saveOnEnd() {
  try {
    Save();
  } catch (const std::exception&) {
    // The program is ending: there is nobody left to ask.
  }
}

void TfrmMain::EndSession() {
  if (closed_) return;
  saveOnEnd();
  closed_ = true;
  hide();
  QCoreApplication::exit(0);
}
