/* What a Windows program's windows say, for the Windows e2e run: prints, in
 * UTF-8, every visible top-level window with its title and below it each of
 * its visible controls, one a line, tab-separated:
 *
 *   window  <title> <left> <top>
 *   <class> <kind>[,disabled] <left> <top> <width> <height> <text>
 *
 * A window's place is that of its client area, which is the X window Wine
 * maps for it; a control's rectangle is the part of it that its parents
 * leave visible; the kind is told at control_kind(); places and sizes are in
 * screen pixels (the X server's, under Wine without a virtual desktop).
 * Newlines and tabs in a text print as \n and \t.
 *
 * Build: x86_64-w64-mingw32-gcc -municode -o wintext.exe wintext.c
 */
#include <windows.h>

static HANDLE out;

static void write_utf8(const wchar_t *text, int length) {
  char buffer[8192];
  int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, buffer, sizeof buffer, NULL, NULL);
  DWORD written;
  if (bytes > 0) WriteFile(out, buffer, (DWORD)bytes, &written, NULL);
}

static void write_ascii(const char *text) {
  DWORD written;
  WriteFile(out, text, (DWORD)lstrlenA(text), &written, NULL);
}

/* Writes the text with newlines and tabs escaped. */
static void write_escaped(const wchar_t *text) {
  const wchar_t *start = text;
  for (; *text; ++text) {
    if (*text == L'\r' || *text == L'\n' || *text == L'\t') {
      write_utf8(start, (int)(text - start));
      if (*text == L'\n') write_ascii("\\n");
      if (*text == L'\t') write_ascii("\\t");
      start = text + 1;
    }
  }
  write_utf8(start, (int)(text - start));
}

/* What kind of control it is: "label" (a static text), "check" or
 * "checked" (a check box or radio button, and whether it is ticked),
 * "button" (a push button), "group" (a group box) or "-". */
static const char *control_kind(HWND control, const wchar_t *class_name) {
  LONG style = GetWindowLongW(control, GWL_STYLE);
  if (lstrcmpiW(class_name, L"Static") == 0) {
    switch (style & SS_TYPEMASK) {
      case SS_LEFT: case SS_CENTER: case SS_RIGHT: case SS_SIMPLE: case SS_LEFTNOWORDWRAP: return "label";
      default: return "-";
    }
  }
  if (lstrcmpiW(class_name, L"Button") == 0) {
    switch (style & BS_TYPEMASK) {
      case BS_CHECKBOX: case BS_AUTOCHECKBOX: case BS_RADIOBUTTON: case BS_AUTORADIOBUTTON:
      case BS_3STATE: case BS_AUTO3STATE: {
        DWORD_PTR state = 0;
        SendMessageTimeoutW(control, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 2000, &state);
        return state == BST_CHECKED ? "checked" : "check";
      }
      case BS_GROUPBOX: return "group";
      default: return "button";
    }
  }
  return "-";
}

static BOOL CALLBACK print_control(HWND control, LPARAM unused) {
  (void)unused;
  if (!IsWindowVisible(control)) return TRUE;
  wchar_t class_name[64], text[2048];
  GetClassNameW(control, class_name, 64);
  text[0] = 0;
  /* WM_GETTEXT: a control of another process answers it too. */
  SendMessageTimeoutW(control, WM_GETTEXT, 2048, (LPARAM)text, SMTO_ABORTIFHUNG, 2000, NULL);
  /* The part of the control its parents leave visible: a control may reach
   * past the edge of the dialog that holds it, which cuts it there. */
  RECT r;
  GetWindowRect(control, &r);
  for (HWND parent = GetParent(control); parent; parent = GetParent(parent)) {
    RECT client;
    GetClientRect(parent, &client);
    MapWindowPoints(parent, NULL, (POINT *)&client, 2);
    IntersectRect(&r, &r, &client);
    if (!(GetWindowLongW(parent, GWL_STYLE) & WS_CHILD)) break;
  }
  char numbers[80];
  wsprintfA(numbers, "\t%d\t%d\t%d\t%d\t", (int)r.left, (int)r.top, (int)(r.right - r.left), (int)(r.bottom - r.top));
  write_escaped(class_name);
  write_ascii("\t");
  write_ascii(control_kind(control, class_name));
  write_ascii(IsWindowEnabled(control) ? "" : ",disabled");
  write_ascii(numbers);
  write_escaped(text);
  write_ascii("\n");
  return TRUE;
}

static BOOL CALLBACK print_window(HWND window, LPARAM unused) {
  (void)unused;
  if (!IsWindowVisible(window)) return TRUE;
  wchar_t title[512];
  title[0] = 0;
  GetWindowTextW(window, title, 512);
  if (!*title) return TRUE;  /* the desktop's own helpers */
  POINT origin = {0, 0};
  ClientToScreen(window, &origin);
  char numbers[40];
  wsprintfA(numbers, "\t%d\t%d\n", (int)origin.x, (int)origin.y);
  write_ascii("window\t");
  write_escaped(title);
  write_ascii(numbers);
  EnumChildWindows(window, print_control, 0);
  return TRUE;
}

int wmain(void) {
  out = GetStdHandle(STD_OUTPUT_HANDLE);
  EnumWindows(print_window, 0);
  return 0;
}
