// The Wayland test's player: a pointer and a keyboard of the compositor's
// seat, made through the virtual-pointer and virtual-keyboard protocols,
// driven by commands read one a line from standard input. Each command is
// answered "ok" once the compositor has taken it (a round trip), or
// "error: ..." on a line of its own.
//
//   move X Y        the pointer to X Y of the output layout
//   down [BUTTON]   press left (the default), middle or right
//   up [BUTTON]     release it
//   key NAME...     press and release each key, named by its keysym
//                   (xkbcommon's names: 1, KP_1, Num_Lock, Escape, r)
//
// The keyboard has the US layout of the evdev rules, so its keys carry the
// key codes of a PC keyboard. It keeps its own modifier state as a real
// one does: Num_Lock locks the keypad's digits on until pressed again.
#define _GNU_SOURCE
#include <errno.h>
#include <linux/input-event-codes.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

static struct wl_seat* seat;
static struct zwlr_virtual_pointer_manager_v1* pointer_manager;
static struct zwp_virtual_keyboard_manager_v1* keyboard_manager;
static struct wl_output* output;
static int32_t output_width, output_height;

static void output_geometry(void* data, struct wl_output* o, int32_t x, int32_t y, int32_t pw, int32_t ph,
                            int32_t subpixel, const char* make, const char* model, int32_t transform) {
  (void)data, (void)o, (void)x, (void)y, (void)pw, (void)ph, (void)subpixel, (void)make, (void)model, (void)transform;
}
static void output_mode(void* data, struct wl_output* o, uint32_t flags, int32_t width, int32_t height,
                        int32_t refresh) {
  (void)data, (void)o, (void)refresh;
  if (flags & WL_OUTPUT_MODE_CURRENT) output_width = width, output_height = height;
}
static void output_done(void* data, struct wl_output* o) { (void)data, (void)o; }
static void output_scale(void* data, struct wl_output* o, int32_t factor) { (void)data, (void)o, (void)factor; }
static const struct wl_output_listener output_listener = {
    .geometry = output_geometry, .mode = output_mode, .done = output_done, .scale = output_scale};

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
  (void)data, (void)version;
  if (strcmp(interface, wl_seat_interface.name) == 0 && !seat) {
    seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
  } else if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
    pointer_manager = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
  } else if (strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0) {
    keyboard_manager = wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1);
  } else if (strcmp(interface, wl_output_interface.name) == 0 && !output) {
    output = wl_registry_bind(registry, name, &wl_output_interface, 1);
    wl_output_add_listener(output, &output_listener, NULL);
  }
}
static void global_remove(void* data, struct wl_registry* registry, uint32_t name) {
  (void)data, (void)registry, (void)name;
}
static const struct wl_registry_listener registry_listener = {global, global_remove};

static uint32_t now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (uint32_t)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

static struct xkb_keymap* keymap;
static struct xkb_state* state;
static struct zwp_virtual_keyboard_v1* keyboard;
static struct zwlr_virtual_pointer_v1* pointer;

// Hands the compositor the keymap, as a file it maps.
static int send_keymap(void) {
  char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
  if (!text) return -1;
  const size_t size = strlen(text) + 1;
  const int fd = memfd_create("keymap", MFD_CLOEXEC);
  if (fd < 0 || write(fd, text, size) != (ssize_t)size) {
    free(text);
    return -1;
  }
  free(text);
  zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, (uint32_t)size);
  close(fd);
  return 0;
}

// The key code that gives `sym` at the lowest level of the first layout, 0 if none.
static xkb_keycode_t keycode_of(xkb_keysym_t sym) {
  for (xkb_level_index_t level = 0; level < 4; ++level)
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= xkb_keymap_max_keycode(keymap); ++code) {
      const xkb_keysym_t* syms = NULL;
      const int n = xkb_keymap_key_get_syms_by_level(keymap, code, 0, level, &syms);
      for (int i = 0; i < n; ++i)
        if (syms[i] == sym) return code;
    }
  return 0;
}

static void send_key(xkb_keycode_t code, int pressed) {
  xkb_state_update_key(state, code, pressed ? XKB_KEY_DOWN : XKB_KEY_UP);
  // The protocol carries evdev codes: XKB's are 8 higher.
  zwp_virtual_keyboard_v1_key(keyboard, now_ms(), code - 8,
                              pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
  zwp_virtual_keyboard_v1_modifiers(keyboard, xkb_state_serialize_mods(state, XKB_STATE_MODS_DEPRESSED),
                                    xkb_state_serialize_mods(state, XKB_STATE_MODS_LATCHED),
                                    xkb_state_serialize_mods(state, XKB_STATE_MODS_LOCKED),
                                    xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE));
}

static uint32_t button_code(const char* name) {
  if (!name || strcmp(name, "left") == 0) return BTN_LEFT;
  if (strcmp(name, "middle") == 0) return BTN_MIDDLE;
  if (strcmp(name, "right") == 0) return BTN_RIGHT;
  return 0;
}

// Carries out one command line; returns an error text, or NULL.
static const char* run(char* line) {
  char* save = NULL;
  const char* verb = strtok_r(line, " \t\n", &save);
  if (!verb) return "empty command";
  if (strcmp(verb, "move") == 0) {
    const char* xs = strtok_r(NULL, " \t\n", &save);
    const char* ys = strtok_r(NULL, " \t\n", &save);
    if (!xs || !ys) return "move needs X and Y";
    const long x = strtol(xs, NULL, 10), y = strtol(ys, NULL, 10);
    if (x < 0 || y < 0 || x >= output_width || y >= output_height) return "the point is off the output";
    zwlr_virtual_pointer_v1_motion_absolute(pointer, now_ms(), (uint32_t)x, (uint32_t)y, (uint32_t)output_width,
                                            (uint32_t)output_height);
    zwlr_virtual_pointer_v1_frame(pointer);
  } else if (strcmp(verb, "down") == 0 || strcmp(verb, "up") == 0) {
    const uint32_t button = button_code(strtok_r(NULL, " \t\n", &save));
    if (!button) return "unknown button";
    zwlr_virtual_pointer_v1_button(pointer, now_ms(), button,
                                   verb[0] == 'd' ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_frame(pointer);
  } else if (strcmp(verb, "key") == 0) {
    const char* name;
    int any = 0;
    while ((name = strtok_r(NULL, " \t\n", &save))) {
      const xkb_keysym_t sym = xkb_keysym_from_name(name, XKB_KEYSYM_NO_FLAGS);
      const xkb_keycode_t code = sym == XKB_KEY_NoSymbol ? 0 : keycode_of(sym);
      if (!code) return "no key has that name";
      send_key(code, 1);
      send_key(code, 0);
      any = 1;
    }
    if (!any) return "key needs a name";
  } else {
    return "unknown command";
  }
  return NULL;
}

int main(void) {
  struct wl_display* display = wl_display_connect(NULL);
  if (!display) {
    fprintf(stderr, "wlinput: no Wayland display\n");
    return 1;
  }
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, NULL);
  wl_display_roundtrip(display);
  wl_display_roundtrip(display);  // the output's mode
  if (!seat || !pointer_manager || !keyboard_manager || output_width <= 0) {
    fprintf(stderr, "wlinput: the compositor offers no seat, output, virtual pointer or virtual keyboard\n");
    return 1;
  }
  struct xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  const struct xkb_rule_names names = {.rules = "evdev", .model = "pc105", .layout = "us"};
  keymap = context ? xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : NULL;
  state = keymap ? xkb_state_new(keymap) : NULL;
  if (!state) {
    fprintf(stderr, "wlinput: no US keymap\n");
    return 1;
  }
  pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(pointer_manager, seat);
  keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(keyboard_manager, seat);
  if (send_keymap() != 0 || wl_display_roundtrip(display) < 0) {
    fprintf(stderr, "wlinput: the keymap was not taken\n");
    return 1;
  }
  setvbuf(stdout, NULL, _IOLBF, 0);
  char line[512];
  while (fgets(line, sizeof line, stdin)) {
    const char* error = run(line);
    if (wl_display_roundtrip(display) < 0) {
      printf("error: the compositor closed the connection (%s)\n", strerror(errno));
      return 1;
    }
    if (error) {
      printf("error: %s\n", error);
    } else {
      printf("ok\n");
    }
  }
  zwp_virtual_keyboard_v1_destroy(keyboard);
  zwlr_virtual_pointer_v1_destroy(pointer);
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return 0;
}
