// main() of the window tests: one QApplication, offscreen unless told otherwise.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef _WIN32
#include <windows.h>

#include <string>

namespace {

// The windows load and save the game's key in HKEY_CURRENT_USER. Each test
// process gets a private key in its place, removed at its end, so that tests
// running side by side neither see each other's records nor touch the
// player's. (Not a volatile key: the game's key could not be made under it.)
const std::wstring privateKey = L"Software\\Norvane\\kvadron-tests\\" + std::to_wstring(GetCurrentProcessId());

void usePrivateRegistry() {
  RegDeleteTreeW(HKEY_CURRENT_USER, privateKey.c_str());
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, privateKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
          ERROR_SUCCESS ||
      RegOverridePredefKey(HKEY_CURRENT_USER, key) != ERROR_SUCCESS) {
    std::fputs("cannot give the tests a private registry key\n", stderr);
    std::exit(1);
  }
}

void removePrivateRegistry() {
  RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
  RegDeleteTreeW(HKEY_CURRENT_USER, privateKey.c_str());
}

}  // namespace
#endif

// The windows' help builds the solver's tables into the user's cache folder
// unless a test hands in its own: every window test's default is the suite's
// own cache, which the first program to need the tables fills.
void usePrivateCache() {
  const std::string folder = ::testing::TempDir() + "kvadron-test-cache";
#ifdef _WIN32
  _putenv_s("LOCALAPPDATA", folder.c_str());
#else
  setenv("XDG_CACHE_HOME", folder.c_str(), 1);
#endif
}

// A test that ends the program (a termination signal, the session's end)
// leaves the application asked to exit, and every dialog's event loop after
// it would then return at once. Running the application's own loop once
// after each test clears that, as a new process would start.
class ClearProgramEnd : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override {
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QApplication::exec();
  }
};

int main(int argc, char** argv) {
#ifdef _WIN32
  usePrivateRegistry();
#endif
  usePrivateCache();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Closing a main window must not end the process: the next test goes on.
  QApplication::setQuitOnLastWindowClosed(false);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new ClearProgramEnd);
  const int status = RUN_ALL_TESTS();
#ifdef _WIN32
  removePrivateRegistry();
#endif
  return status;
}
