// What a Windows screen reader gets from a program, read as a reader reads
// it: through UI Automation, in a process of its own. Finds the top-level
// window whose title is the argument, listens to focus changes anywhere
// and to property, structure and window events below that window, and
// prints one line for each event as it comes, in UTF-8, fields separated
// by tabs:
//   focus     TICK PID TYPE NAME DESCRIPTION
//   property  TICK PROPERTY NAME VALUE
//   structure TICK KIND NAME
//   event     TICK EVENT NAME
// TICK is the system's milliseconds, TYPE the control type's number. Reads
// commands from its input, one a line: "tree" prints an "element TYPE NAME
// DESCRIPTION" line for each element below the window, then "end tree";
// "quit" (or the input's end) stops it.
#include <initguid.h>
#include <uiautomation.h>
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

CRITICAL_SECTION printing;
IUIAutomation* automation = nullptr;

std::string utf8(const wchar_t* text, int length = -1) {
  if (!text) return {};
  if (length < 0) length = int(wcslen(text));
  std::string out(std::size_t(WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr)), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), int(out.size()), nullptr, nullptr);
  // One event a line: tabs and line ends in a text are shown as spaces.
  for (char& c : out)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return out;
}

std::string bstr(BSTR text) {
  std::string out = text ? utf8(text, int(SysStringLen(text))) : std::string();
  SysFreeString(text);
  return out;
}

std::string nameOf(IUIAutomationElement* element) {
  BSTR name = nullptr;
  return element && SUCCEEDED(element->get_CurrentName(&name)) ? bstr(name) : std::string();
}

// What the element says beside its name: its full description, which a
// reader reads after the name (the help text is another, unused here).
std::string descriptionOf(IUIAutomationElement* element) {
  VARIANT value;
  VariantInit(&value);
  // Wine 10 has not this property yet: "(unread)".
  if (!element || FAILED(element->GetCurrentPropertyValue(UIA_FullDescriptionPropertyId, &value))) return "(unread)";
  std::string text = value.vt == VT_BSTR ? utf8(value.bstrVal, int(SysStringLen(value.bstrVal))) : std::string();
  VariantClear(&value);
  return text;
}

std::string variantText(const VARIANT& value) {
  if (value.vt == VT_BSTR) return utf8(value.bstrVal, int(SysStringLen(value.bstrVal)));
  if (value.vt == VT_I4) return std::to_string(value.lVal);
  if (value.vt == VT_BOOL) return value.boolVal ? "true" : "false";
  return "(vt " + std::to_string(value.vt) + ")";
}

void printLine(const std::string& line) {
  EnterCriticalSection(&printing);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  LeaveCriticalSection(&printing);
}

std::string tick() { return std::to_string(GetTickCount64()); }

// One object listens to every kind: its lifetime is the program's.
class Listener : public IUIAutomationFocusChangedEventHandler,
                 public IUIAutomationPropertyChangedEventHandler,
                 public IUIAutomationStructureChangedEventHandler,
                 public IUIAutomationEventHandler {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IUIAutomationFocusChangedEventHandler)
      *out = static_cast<IUIAutomationFocusChangedEventHandler*>(this);
    else if (iid == IID_IUIAutomationPropertyChangedEventHandler)
      *out = static_cast<IUIAutomationPropertyChangedEventHandler*>(this);
    else if (iid == IID_IUIAutomationStructureChangedEventHandler)
      *out = static_cast<IUIAutomationStructureChangedEventHandler*>(this);
    else if (iid == IID_IUIAutomationEventHandler)
      *out = static_cast<IUIAutomationEventHandler*>(this);
    else
      return *out = nullptr, E_NOINTERFACE;
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE HandleFocusChangedEvent(IUIAutomationElement* sender) override {
    CONTROLTYPEID type = 0;
    int pid = 0;
    if (sender) {
      sender->get_CurrentControlType(&type);
      sender->get_CurrentProcessId(&pid);
    }
    printLine("focus\t" + tick() + "\t" + std::to_string(pid) + "\t" + std::to_string(type) + "\t" + nameOf(sender) +
              "\t" + descriptionOf(sender));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE HandlePropertyChangedEvent(IUIAutomationElement* sender, PROPERTYID property,
                                                       VARIANT value) override {
    printLine("property\t" + tick() + "\t" + std::to_string(property) + "\t" + nameOf(sender) + "\t" +
              variantText(value));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE HandleStructureChangedEvent(IUIAutomationElement* sender, StructureChangeType kind,
                                                        SAFEARRAY*) override {
    printLine("structure\t" + tick() + "\t" + std::to_string(int(kind)) + "\t" + nameOf(sender));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE HandleAutomationEvent(IUIAutomationElement* sender, EVENTID event) override {
    printLine("event\t" + tick() + "\t" + std::to_string(event) + "\t" + nameOf(sender));
    return S_OK;
  }
};

void printTree(HWND window) {
  IUIAutomationElement* root = nullptr;
  IUIAutomationCondition* all = nullptr;
  IUIAutomationElementArray* found = nullptr;
  if (SUCCEEDED(automation->ElementFromHandle(window, &root)) && SUCCEEDED(automation->CreateTrueCondition(&all)) &&
      SUCCEEDED(root->FindAll(TreeScope_Descendants, all, &found)) && found) {
    int count = 0;
    found->get_Length(&count);
    for (int i = 0; i < count; ++i) {
      IUIAutomationElement* element = nullptr;
      if (FAILED(found->GetElement(i, &element)) || !element) continue;
      CONTROLTYPEID type = 0;
      element->get_CurrentControlType(&type);
      printLine("element\t" + std::to_string(type) + "\t" + nameOf(element) + "\t" + descriptionOf(element));
      element->Release();
    }
  } else {
    printLine("note\tthe elements below the window could not be read");
  }
  if (found) found->Release();
  if (all) all->Release();
  if (root) root->Release();
  printLine("end\ttree");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputs("usage: uia_client TITLE\n", stderr);
    return 2;
  }
  InitializeCriticalSection(&printing);
  // Events come on the library's own threads: no message loop is needed.
  if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) ||
      FAILED(CoCreateInstance(CLSID_CUIAutomation, nullptr, CLSCTX_INPROC_SERVER, IID_IUIAutomation,
                              reinterpret_cast<void**>(&automation)))) {
    std::fputs("uia_client: no UI Automation client here\n", stderr);
    return 1;
  }
  HWND window = nullptr;
  for (int tries = 0; !window && tries < 300; ++tries) {
    window = FindWindowW(nullptr, argv[1]);
    if (!window) Sleep(100);
  }
  IUIAutomationElement* root = nullptr;
  if (!window || FAILED(automation->ElementFromHandle(window, &root)) || !root) {
    std::fputs("uia_client: no such window\n", stderr);
    return 1;
  }
  static Listener listener;
  if (FAILED(automation->AddFocusChangedEventHandler(nullptr, &listener))) {
    std::fputs("uia_client: focus changes cannot be listened to\n", stderr);
    return 1;
  }
  // What Wine does not deliver yet is asked for all the same, and shows
  // the day it does.
  PROPERTYID properties[] = {UIA_NamePropertyId, UIA_FullDescriptionPropertyId, UIA_ValueValuePropertyId};
  SAFEARRAY* list = SafeArrayCreateVector(VT_I4, 0, 3);
  for (LONG i = 0; i < 3; ++i) SafeArrayPutElement(list, &i, &properties[i]);
  if (FAILED(automation->AddPropertyChangedEventHandler(root, TreeScope_Subtree, nullptr, &listener, list)))
    printLine("note\tproperty changes cannot be listened to");
  if (FAILED(automation->AddStructureChangedEventHandler(root, TreeScope_Subtree, nullptr, &listener)))
    printLine("note\tstructure changes cannot be listened to");
  for (EVENTID event : {UIA_Window_WindowOpenedEventId, UIA_LiveRegionChangedEventId, UIA_SystemAlertEventId})
    if (FAILED(automation->AddAutomationEventHandler(event, root, TreeScope_Subtree, nullptr, &listener)))
      printLine("note\tevent " + std::to_string(event) + " cannot be listened to");
  printLine("ready\t" + tick());

  char line[256];
  while (std::fgets(line, sizeof line, stdin)) {
    const std::string command(line, strcspn(line, "\r\n"));
    if (command == "quit") break;
    if (command == "tree") printTree(window);
  }
  automation->RemoveAllEventHandlers();
  return 0;
}
