// Shared helpers of the window tests: layout tables, the shipped language
// file, and events delivered as the platform does.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <filesystem>
#include <ostream>
#include <span>

// Test failures print texts readably.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

// The languages.ini the build puts beside every program.
inline std::filesystem::path shippedLanguages() {
  return (QCoreApplication::applicationDirPath() + QStringLiteral("/languages.ini")).toStdString();
}

// One control of a layout table: its name, its parent's name, its place.
struct Placed {
  const char* name;
  const char* parent;
  QRect geometry;
};

// Every control of the table stands in its parent at its place.
inline void expectLayout(const QWidget* window, std::span<const Placed> rows) {
  for (const Placed& r : rows) {
    const auto* widget = window->findChild<QWidget*>(QLatin1String(r.name));
    ASSERT_NE(widget, nullptr) << r.name;
    EXPECT_EQ(widget->geometry(), r.geometry) << r.name;
    EXPECT_EQ(widget->parentWidget()->objectName(), QLatin1String(r.parent)) << r.name;
  }
}

// A key press as the platform delivers it to the window: to its QWindow.
inline void sendKey(QWidget* form, int key, Qt::KeyboardModifiers mods, quint32 scanCode, const QString& text,
                    bool autoRepeat = false) {
  QKeyEvent press(QEvent::KeyPress, key, mods, scanCode, 0, 0, text, autoRepeat);
  QCoreApplication::sendEvent(form->windowHandle(), &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, scanCode, 0, 0, text, autoRepeat);
  QCoreApplication::sendEvent(form->windowHandle(), &release);
}

// The pointer moving to `widget`'s point `at`, as the platform reports it.
inline void movePointer(QWidget* widget, QPoint at) {
  QWidget* form = widget->window();
  const QPoint local = widget->mapTo(form, at);
  QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(form->mapToGlobal(local)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(form->windowHandle(), &move);
}
