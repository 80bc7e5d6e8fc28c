/*
 * Launches the program and drives its window from outside through window messages. The window and
 * its controls are found by properties whose names start with "tolvane:", and a control is looked
 * up afresh for each call. Most messages are sent and waited for, so an action has been handled
 * when its method returns; a program that gives no answer in time raises an exception instead of
 * hanging the suite. Free functions beside the class handle paths, polling, list order and the
 * program's value under the Run key.
 */
#include "tests/e2e/running_program.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace e2e {

namespace {

constexpr wchar_t kRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
// Milliseconds. It also bounds the work a click sets off, because the reply comes only when the
// handler has returned.
constexpr DWORD kReplyTimeout = 60000;

std::wstring programPath() { return pathFromEnvironment("TOLVANE_EXE"); }

struct FindWindow {
  DWORD processId;
  HWND found;
};

// Stops at the first visible window of the process that carries the form's property; returning
// FALSE ends the enumeration. Without the visibility test a form still being set up could be taken
// as ready.
BOOL CALLBACK findTopWindow(HWND hwnd, LPARAM param) {
  auto* find = reinterpret_cast<FindWindow*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid == find->processId && GetPropW(hwnd, L"tolvane:Form1") != nullptr && IsWindowVisible(hwnd)) {
    find->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

struct FindControl {
  std::wstring property;
  HWND found;
};

// EnumChildWindows also goes through nested children, so a control inside a container is found as
// well.
BOOL CALLBACK findChild(HWND hwnd, LPARAM param) {
  auto* find = reinterpret_cast<FindControl*>(param);
  if (GetPropW(hwnd, find->property.c_str()) != nullptr) {
    find->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

// The return value is the message's own result, which may rightly be 0; failure to deliver or
// answer is therefore thrown, not returned.
LRESULT sendWithTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(hwnd, message, wParam, lParam, SMTO_NORMAL, kReplyTimeout, &result))
    throw std::runtime_error("the program did not answer a message");
  return static_cast<LRESULT>(result);
}

}  // namespace

// The build gives Unix paths; Wine shows the Unix root as Z:.
void sortAsTheList(std::vector<std::wstring>& lines) {
  // Orders by the user's locale without regard to case. Lines that compare equal, such as two
  // differing only in case, keep the order they came in, so the caller's order matters for them.
  std::stable_sort(lines.begin(), lines.end(), [](const std::wstring& a, const std::wstring& b) {
    return CompareStringW(GetUserDefaultLCID(), NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) == CSTR_LESS_THAN;
  });
}

// Turns "/build/a.exe" into "Z:\build\a.exe"; a path that does not start with a slash gets no
// drive. An unset variable throws.
std::wstring pathFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) throw std::runtime_error(std::string(name) + " is not set");
  std::wstring path(value, value + std::strlen(value));
  if (!path.empty() && path[0] == L'/') path = L"Z:" + path;
  for (auto& c : path)
    if (c == L'/') c = L'\\';
  return path;
}

// The condition is tested before the deadline, so it runs at least once even with 0 milliseconds,
// and once more after the last sleep.
bool waitFor(const std::function<bool()>& condition, DWORD milliseconds) {
  const ULONGLONG deadline = GetTickCount64() + milliseconds;
  for (;;) {
    if (condition()) return true;
    if (GetTickCount64() >= deadline) return false;
    Sleep(50);
  }
}

RunningProgram::RunningProgram() {
  // CreateProcessW may write to its command line, so it needs a modifiable buffer.
  std::wstring commandLine = L"\"" + programPath() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_))
    throw std::runtime_error("cannot start the program");
  WaitForInputIdle(process_.hProcess, 30000);
  FindWindow find{process_.dwProcessId, nullptr};
  // Up to 600 tries with 50 ms between them allow about 30 seconds for the window to show.
  for (int tries = 0; tries < 600 && find.found == nullptr; ++tries) {
    EnumWindows(findTopWindow, reinterpret_cast<LPARAM>(&find));
    if (find.found == nullptr) Sleep(50);
  }
  if (find.found == nullptr) {
    // A constructor that throws gets no destructor call, so the process has to be ended here.
    TerminateProcess(process_.hProcess, 1);
    throw std::runtime_error("the program's window did not appear");
  }
  window_ = find.found;
}

RunningProgram::~RunningProgram() {
  // A wait of 0 only asks whether the process still runs. Termination is asynchronous, hence the
  // second wait before the handles are closed.
  if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
    TerminateProcess(process_.hProcess, 1);
    WaitForSingleObject(process_.hProcess, 5000);
  }
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
}

// Throws when nothing matches, so callers never receive a null window.
HWND RunningProgram::control(const std::wstring& name) const {
  FindControl find{L"tolvane:" + name, nullptr};
  EnumChildWindows(window_, findChild, reinterpret_cast<LPARAM>(&find));
  if (find.found == nullptr) throw std::runtime_error("the window has no control named this way");
  return find.found;
}

GUITHREADINFO RunningProgram::windowThread() const {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(process_.dwThreadId, &info);
  return info;
}

// On input size is the buffer's capacity in characters, on return the length without the
// terminator.
std::wstring RunningProgram::imagePath() const {
  wchar_t path[MAX_PATH * 2];
  DWORD size = MAX_PATH * 2;
  if (!QueryFullProcessImageNameW(process_.hProcess, 0, path, &size)) return L"";
  return std::wstring(path, size);
}

void RunningProgram::press(const std::wstring& name) { sendWithTimeout(control(name), BM_CLICK, 0, 0); }

void RunningProgram::clickAt(const std::wstring& container, int xTwips, int yTwips) {
  HWND target = control(container);
  // 15 twips make one pixel at 96 dpi, so (300, 150) becomes (20, 10); a remainder is dropped.
  const LPARAM at = MAKELPARAM(xTwips / 15, yTwips / 15);
  // Sent rather than posted, so the click has been handled when this returns.
  sendWithTimeout(target, WM_MOUSEMOVE, 0, at);
  sendWithTimeout(target, WM_LBUTTONDOWN, MK_LBUTTON, at);
  sendWithTimeout(target, WM_LBUTTONUP, 0, at);
}

bool RunningProgram::checked(const std::wstring& name) const {
  return sendWithTimeout(control(name), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool RunningProgram::enabled(const std::wstring& name) const { return IsWindowEnabled(control(name)) != FALSE; }

bool RunningProgram::visible(const std::wstring& name) const {
  // Reads the control's own style bit. IsWindowVisible would also say no when a parent is hidden.
  return (GetWindowLongW(control(name), GWL_STYLE) & WS_VISIBLE) != 0;
}

std::vector<std::wstring> RunningProgram::listLines(const std::wstring& name) const {
  HWND list = control(name);
  std::vector<std::wstring> lines;
  const auto count = sendWithTimeout(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    // LB_GETTEXT writes a terminator too, so "abc" needs 4 characters; the resize below cuts back
    // to the 3 it reports. An error gives an empty line.
    std::wstring line(static_cast<size_t>(sendWithTimeout(list, LB_GETTEXTLEN, i, 0)) + 1, L'\0');
    const auto length = sendWithTimeout(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line.data()));
    line.resize(length < 0 ? 0 : static_cast<size_t>(length));
    lines.push_back(line);
  }
  return lines;
}

// Gives -1 (LB_ERR) when nothing is selected.
int RunningProgram::listSelection(const std::wstring& name) const {
  return static_cast<int>(sendWithTimeout(control(name), LB_GETCURSEL, 0, 0));
}

bool RunningProgram::closeAndWait() {
  // Posted, so the wait below starts without needing a reply from a window that is closing.
  PostMessageW(window_, WM_CLOSE, 0, 0);
  return waitForExit();
}

// The session end is sent even after a refusal; the result tells only what the program answered.
bool RunningProgram::askThenLogOff() {
  const bool agreed = askToLogOff();
  logOff();
  return agreed;
}

bool RunningProgram::askToLogOff() {
  return sendWithTimeout(window_, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF) != FALSE;
}

void RunningProgram::logOff() {
  DWORD_PTR ignored = 0;
  // A missing reply is ignored here, unlike in sendWithTimeout, since the program may end while
  // handling the message.
  SendMessageTimeoutW(window_, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, kReplyTimeout, &ignored);
}

bool RunningProgram::waitForExit(DWORD milliseconds) {
  return WaitForSingleObject(process_.hProcess, milliseconds) == WAIT_OBJECT_0;
}

// False for a missing key or value, another type, or text beyond the buffer, with *data left
// unchanged. Registry strings may be stored with or without terminators, so trailing ones are
// stripped.
bool startupEntry(std::wstring* data) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
  wchar_t buffer[2048];
  DWORD size = sizeof buffer;
  DWORD type = 0;
  const LONG result = RegQueryValueExW(key, L"Tolvane", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || type != REG_SZ) return false;
  *data = std::wstring(buffer, size / sizeof(wchar_t));
  while (!data->empty() && data->back() == L'\0') data->pop_back();
  return true;
}

// Creates the Run key if it is missing and replaces an earlier value.
void setStartupEntry(const std::wstring& data) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    throw std::runtime_error("cannot open the Run key");
  RegSetValueExW(key, L"Tolvane", 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                 static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

// A key or value that is already absent is no error, so this can be called in any state.
void removeStartupEntry() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
  RegDeleteValueW(key, L"Tolvane");
  RegCloseKey(key);
}

}  // namespace e2e
