// A clean run holds the window's thread: keepAlive() answers what other
// programs ask meanwhile, and nothing of the window's own runs until the run
// is over (input, closes, system commands, a log-off).
#include "platform/win32/win32_binding.h"

namespace tv {
namespace {

// Shown by Windows beside the window's name when a log-off waits for it.
constexpr const wchar_t* kLogOffRefusal = L"Tolvane is erasing traces; wait until it has finished.";

// Messages for which DefWindowProcW enters a modal loop (Wine's defwnd.c,
// nonclient.c, menu.c): a system command (the system menu by key or mouse, a
// move or a resize by keyboard, the scroll bars), a press on the frame, the
// title bar or its buttons (each tracks the mouse until it is released), a
// right press there, and the system menu asked for at a point.
bool entersModalLoop(UINT message) {
  constexpr UINT kPopupSystemMenu = 0x0313;  // WM_POPUPSYSTEMMENU, from the taskbar
  switch (message) {
    case WM_SYSCOMMAND:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_CONTEXTMENU:
    case kPopupSystemMenu: return true;
    default: return false;
  }
}

// What would run a model event.
bool runsAnEvent(UINT message) {
  switch (message) {
    case WM_COMMAND:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NEXTDLGCTL:
    case WM_CLOSE: return true;
    default: return false;
  }
}

}  // namespace

void Win32Binding::keepAlive() {
  constexpr ULONGLONG kEveryMilliseconds = 200;
  if (handlersRunning_ > 0) inRun_ = true;
  if (hwnd_ == nullptr || keepingAlive_ || GetTickCount64() - keptAliveAt_ < kEveryMilliseconds) return;
  keepingAlive_ = true;
  syncLists();
  // Paints only; a message another thread or program sends is handled inside
  // PeekMessageW. Anything else the filter lets through (Wine's lets posted
  // messages through) waits, posted again, for the program's own message loop.
  std::vector<MSG> later;
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT | PM_QS_SENDMESSAGE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    if (message.message == WM_PAINT)
      DispatchMessageW(&message);
    else
      later.push_back(message);
  }
  for (const MSG& waiting : later) PostMessageW(waiting.hwnd, waiting.message, waiting.wParam, waiting.lParam);
  // A look that answered a sent message ends there (a filtered PeekMessageW
  // then returns nothing more): what still waits to be drawn is drawn now, so
  // that a program asking all the time does not freeze the picture.
  if (hwnd_ != nullptr) RedrawWindow(hwnd_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  keepingAlive_ = false;
  keptAliveAt_ = GetTickCount64();
  if (!inRun_) {
    // Called outside any handler: the look was the whole run, and a log-off
    // it saw waits in the queue for whoever handles events next.
    allowLogOff();
    if (logOffWaiting_ && hwnd_ != nullptr) PostMessageW(hwnd_, WM_ENDSESSION, TRUE, 0);
    logOffWaiting_ = false;
  }
}

bool Win32Binding::deferredDuringRun(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!runGoingOn() || !(runsAnEvent(message) || entersModalLoop(message))) return false;
  PostMessageW(hwnd, message, wParam, lParam);
  return true;
}

bool Win32Binding::modalLoopDeferredDuringRun(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!runGoingOn() || !entersModalLoop(message)) return false;
  PostMessageW(hwnd, message, wParam, lParam);
  return true;
}

// Logging off or shutting down closes the window as its close box does, when
// the end is certain, not when asked. During a run the question is refused
// with a reason the system shows; an end that comes all the same (a forced
// log-off) waits for the run, and Windows may end the process before.
std::optional<LRESULT> Win32Binding::logOffMessage(HWND hwnd, UINT message, WPARAM wParam) {
  if (hwnd != hwnd_) return std::nullopt;
  if (message == WM_QUERYENDSESSION) {
    if (!runGoingOn()) return TRUE;
    refuseLogOff();
    return FALSE;
  }
  if (wParam == FALSE) return 0;  // the end was cancelled
  if (runGoingOn())
    logOffWaiting_ = true;
  else
    unload();
  return 0;
}

void Win32Binding::runEnded() {
  inRun_ = false;
  allowLogOff();
  if (!logOffWaiting_) return;
  logOffWaiting_ = false;
  unload();
}

void Win32Binding::refuseLogOff() {
  if (logOffRefused_) return;
  // Wine 8 has no block reasons (the call fails); the refusal stands all the same.
  ShutdownBlockReasonCreate(hwnd_, kLogOffRefusal);
  logOffRefused_ = true;
}

void Win32Binding::allowLogOff() {
  if (!logOffRefused_) return;
  if (hwnd_ != nullptr) ShutdownBlockReasonDestroy(hwnd_);
  logOffRefused_ = false;
}

}  // namespace tv
