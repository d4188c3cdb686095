// Keyboard layouts: XKB groups under X11 (through xkbcommon, as Qt's own X11
// plugin reads them), the layout list of the Windows desktop on Windows.
#include "frame/keyboard_layouts.h"

#include <QKeyEvent>
#include <algorithm>

std::vector<int> layoutOrder(int count, int current) {
  std::vector<int> order;
  order.reserve(std::size_t(std::max(0, count)));
  if (current >= 0 && current < count) order.push_back(current);
  for (int i = 0; i < count; ++i)
    if (i != current) order.push_back(i);
  return order;
}

#if defined(Q_OS_WIN)

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

QStringList layoutCharacters(const QKeyEvent& event) {
  const auto virtualKey = UINT(event.nativeVirtualKey());
  const auto scanCode = UINT(event.nativeScanCode());
  if (virtualKey == 0) return {};
  const int count = GetKeyboardLayoutList(0, nullptr);
  if (count <= 0) return {};
  std::vector<HKL> layouts(static_cast<std::size_t>(count));
  layouts.resize(std::size_t(std::max(0, GetKeyboardLayoutList(count, layouts.data()))));
  const auto current = std::find(layouts.begin(), layouts.end(), GetKeyboardLayout(0));
  const BYTE noModifiers[256] = {};
  QStringList characters;
  for (const int i : layoutOrder(int(layouts.size()), int(current - layouts.begin()))) {
    wchar_t typed[8] = {};
    // Flag 4: leave the keyboard's dead-key state as it is.
    const int n = ToUnicodeEx(virtualKey, scanCode, noModifiers, typed, 8, 4, layouts[std::size_t(i)]);
    if (n == 1) characters.append(QString::fromWCharArray(typed, 1));
  }
  return characters;
}

#elif defined(KVADRON_X11)

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>
#include <QAbstractNativeEventFilter>
#include <QGuiApplication>

#include "frame/x11_connection.h"

namespace {

// The desktop's keymap, read from the X server once and read again after the
// server says the keyboard or its layouts changed.
class X11Keymap : public QAbstractNativeEventFilter {
 public:
  static X11Keymap* instance() {
    static X11Keymap* keymap = create();
    return keymap;
  }

  QStringList characters(xkb_keycode_t keycode, xkb_layout_index_t current) {
    if (!keymap_) keymap_ = xkb_x11_keymap_new_from_device(context_, connection_, device_, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap_) return {};
    QStringList characters;
    const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(keymap_, keycode);
    if (layouts == 0) return {};
    // A key with fewer layouts than the keyboard wraps the current one round, as XKB does.
    for (const int layout : layoutOrder(int(layouts), int(current % layouts))) {
      const xkb_keysym_t* symbols = nullptr;
      const int n = xkb_keymap_key_get_syms_by_level(keymap_, keycode, xkb_layout_index_t(layout), 0, &symbols);
      if (n < 1) continue;
      const char32_t character = xkb_keysym_to_utf32(symbols[0]);
      if (character != 0) characters.append(QString::fromUcs4(&character, 1));
    }
    return characters;
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // XKB's events share one code; their second byte says which one it is:
    // 0 a new keyboard, 1 a new mapping (setxkbmap, a layout added).
    if ((event->response_type & 0x7f) == xkbEvent_ && event->pad0 <= 1 && keymap_) {
      xkb_keymap_unref(keymap_);
      keymap_ = nullptr;
    }
    return false;
  }

 private:
  static X11Keymap* create() {
    xcb_connection_t* connection = x11Connection();
    if (!connection) return nullptr;
    std::uint8_t firstEvent = 0;
    if (!xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &firstEvent, nullptr))
      return nullptr;
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (device < 0 || !context) return nullptr;
    auto* keymap = new X11Keymap(connection, context, device, firstEvent);
    qGuiApp->installNativeEventFilter(keymap);
    return keymap;
  }

  X11Keymap(xcb_connection_t* connection, xkb_context* context, std::int32_t device, std::uint8_t xkbEvent)
      : connection_(connection), context_(context), device_(device), xkbEvent_(xkbEvent) {}

  xcb_connection_t* const connection_;
  xkb_context* const context_;
  const std::int32_t device_;
  const std::uint8_t xkbEvent_;
  xkb_keymap* keymap_ = nullptr;
};

}  // namespace

QStringList layoutCharacters(const QKeyEvent& event) {
  X11Keymap* keymap = X11Keymap::instance();
  if (!keymap || event.nativeScanCode() == 0) return {};
  // The X key state names the current group in bits 13 and 14.
  const auto current = xkb_layout_index_t((event.nativeModifiers() >> 13) & 3);
  return keymap->characters(xkb_keycode_t(event.nativeScanCode()), current);
}

#else

QStringList layoutCharacters(const QKeyEvent&) { return {}; }

#endif
