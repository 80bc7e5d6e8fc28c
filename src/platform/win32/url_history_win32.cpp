/*
 * Creates, clears and releases the URL history object through COM. The caller holds the interface
 * pointer as a number in a ComObject and must pass it to Release before this object is destroyed,
 * since the destructor may shut COM down on the thread.
 */
#include "platform/win32/url_history_win32.h"

#include <windows.h>
// after windows.h, which they need
#include <objbase.h>
#include <urlhist.h>

namespace tv {
namespace {

// {3C374A40-BAE4-11CF-BF7D-00AA006946EE}
constexpr CLSID kUrlHistoryClass = {0x3C374A40, 0xBAE4, 0x11CF, {0xBF, 0x7D, 0x00, 0xAA, 0x00, 0x69, 0x46, 0xEE}};
// {AFA0DC11-C313-11D0-831A-00C04FD5AE38}
constexpr IID kUrlHistoryStg2 = {0xAFA0DC11, 0xC313, 0x11D0, {0x83, 0x1A, 0x00, 0xC0, 0x4F, 0xD5, 0xAE, 0x38}};

IUrlHistoryStg2* toHistory(ComObject object) { return reinterpret_cast<IUrlHistoryStg2*>(object.bits()); }

}  // namespace

Win32UrlHistory::~Win32UrlHistory() {
  if (comInitialized_) CoUninitialize();
}

HRESULT Win32UrlHistory::CreateUrlHistory(ComObject* object) {
  *object = ComObject{};
  // S_FALSE (COM already up on this thread) counts as success and needs its own CoUninitialize.
  // After RPC_E_CHANGED_MODE the flag stays false, so the destructor leaves COM alone, and
  // creation is still tried.
  if (!comInitialized_) comInitialized_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  void* created = nullptr;
  const HRESULT result = CoCreateInstance(kUrlHistoryClass, nullptr, CLSCTX_INPROC_SERVER, kUrlHistoryStg2, &created);
  if (SUCCEEDED(result)) *object = ComObject{reinterpret_cast<std::uintptr_t>(created)};
  return result;
}

HRESULT Win32UrlHistory::ClearHistory(ComObject object) {
  if (!object) return E_POINTER;
  return toHistory(object)->ClearHistory();
}

void Win32UrlHistory::Release(ComObject object) {
  if (object) toHistory(object)->Release();
}

}  // namespace tv
