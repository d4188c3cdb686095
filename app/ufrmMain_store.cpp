// The main window's lasting data: loading it at creation, saving it when the
// window closes (and when the session ends), and the records sort.
#include <QApplication>
#include <QCloseEvent>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <string>

#include "app/ufrmMain.h"
#include "game/blank.h"
#include "game/rules.h"
#include "store/registry.h"

namespace {

const std::string registryKeyPath = "SOFTWARE\\Norvane\\Квадрон v3.0";

store::RegistryKey openKey(const std::filesystem::path& file) {
  return store::RegistryKey(registryKeyPath, file.empty() ? store::defaultRegFile() : file);
}

}  // namespace

char32_t systemDecimalSeparator() {
  const QString point = QLocale::system().decimalPoint();
  return point.isEmpty() ? U'.' : point.toUcs4().value(0, U'.');
}

void TfrmMain::Load() {
  store::RegistryKey key = openKey(settings_.registryFile);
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
  TrueColor = readColor("TrueColor", clRed);
  FalseColor = readColor("FalseColor", clWindowText);
  try {
    LngNum = std::int32_t(key.readDword("LngNum"));
  } catch (const store::RegistryError&) {
    LngNum = 1;
  }
}

void TfrmMain::Save() {
  store::RegistryKey key = openKey(settings_.registryFile);
  for (int n = 1; n <= 10; ++n) {
    const auto i = std::size_t(n - 1);
    key.writeString("User" + std::to_string(n), RecordUser[i].toStdString());
    key.writeString("Num" + std::to_string(n), std::to_string(RecordNum[i]));
  }
  // Colours go as the signed 32-bit value they are, widened to a double.
  key.writeBinaryDouble("TrueColor", double(TrueColor));
  key.writeBinaryDouble("FalseColor", double(FalseColor));
  key.writeDword("LngNum", std::uint32_t(LngNum));
  key.commit();
}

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
  QPushButton* endAnyway = box.addButton(QStringLiteral("Выйти без сохранения"), QMessageBox::DestructiveRole);
  box.setDefaultButton(keepPlaying);
  box.setEscapeButton(keepPlaying);
  box.exec();
  return box.clickedButton() == endAnyway;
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
