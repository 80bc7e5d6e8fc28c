// A small window bound to the real Win32 binding, and the ways another program
// looks at it: window properties, classes, styles, places, messages.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/toolkit/window.h"
#include "platform/win32/text_win32.h"
#include "platform/win32/win32_binding.h"

namespace tv {

inline constexpr tk::Color kRed = tk::rgb(255, 0, 0);
inline constexpr tk::Color kGreen = tk::rgb(0, 160, 0);
inline constexpr tk::Color kMagenta = tk::rgb(255, 0, 255);
inline constexpr tk::Color kBlue = tk::rgb(96, 133, 182);

// The window, 400 x 300 pixels (places in twips, pixels in comments):
//   cmdGo      button  300,20 80x30         lblTop   label on the window 200,20
//   picFront   picture 20,20 100x100, red   picBack  picture 60,60 100x100, green (behind picFront)
//   picPanel   picture 20,140 300x140, white, holding (front first):
//     chkOption  check box 10,10 120x20
//     lstStatus  sorted list 140,10 150x100
//     lstHidden  unsorted list, hidden
//     lblLink    label 10,40 100x20, magenta background
//     lblUnder   transparent label at the same place, behind lblLink
//     imgSMP(3)  image 10,70 20x20, green shield
//     shpEdge    shape over the whole panel (a black outline)
//     linSep     red line from 10,110 to 110,110
struct BoundWindow {
  Win32Text text;
  tk::Window window{"TestForm", {0, 0, 6000, 4500}, [this](const std::wstring& a, const std::wstring& b) {
                      return text.CompareIgnoreCase(a, b);
                    }};
  tk::CommandButton& cmdGo = window.add<tk::CommandButton>(window, "cmdGo", tk::Twips{4500, 300, 1200, 450});
  tk::PictureBox& picFront = window.add<tk::PictureBox>(window, "picFront", tk::Twips{300, 300, 1500, 1500});
  tk::PictureBox& picBack = window.add<tk::PictureBox>(window, "picBack", tk::Twips{900, 900, 1500, 1500});
  tk::PictureBox& picPanel = window.add<tk::PictureBox>(window, "picPanel", tk::Twips{300, 2100, 4500, 2100});
  tk::Label& lblTop = window.add<tk::Label>(window, "lblTop", tk::Twips{3000, 300, 1200, 300});
  tk::CheckBox& chkOption = window.add<tk::CheckBox>(picPanel, "chkOption", tk::Twips{150, 150, 1800, 300});
  tk::ListBox& lstStatus = window.add<tk::ListBox>(picPanel, "lstStatus", tk::Twips{2100, 150, 2250, 1500}, true);
  tk::ListBox& lstHidden = window.add<tk::ListBox>(picPanel, "lstHidden", tk::Twips{2100, 1650, 2250, 300}, false);
  tk::Label& lblLink = window.add<tk::Label>(picPanel, "lblLink", tk::Twips{150, 600, 1500, 300});
  tk::Label& lblUnder = window.add<tk::Label>(picPanel, "lblUnder", tk::Twips{150, 600, 1500, 300});
  tk::Image& image = window.add<tk::Image>(picPanel, "imgSMP", tk::Twips{150, 1050, 300, 300}, 3);
  tk::Shape& shpEdge = window.add<tk::Shape>(picPanel, "shpEdge", tk::Twips{0, 0, 4500, 2100});
  tk::Line& linSep = window.add<tk::Line>(picPanel, "linSep", tk::Twips{150, 1650, 1500, 0});
  std::vector<std::string> log;  // what the handlers saw, in order

  BoundWindow() {
    window.setCaption(L"Binding test");
    window.setBackColor(kBlue);
    cmdGo.setCaption(L"Go");
    picFront.setBackColor(kRed);
    picBack.setBackColor(kGreen);
    chkOption.setCaption(L"Option");
    lstHidden.setVisible(false);
    lblLink.setCaption(L"Link");
    lblLink.setBackColor(kMagenta);
    lblUnder.setCaption(L"Under");
    lblUnder.transparent = true;
    linSep.setForeColor(kRed);
    image.setArt(tk::Art::ShieldGreen);
    shpEdge.border = true;
    shpEdge.transparent = true;
    for (tk::Control* c :
         {static_cast<tk::Control*>(&window), static_cast<tk::Control*>(&picPanel), static_cast<tk::Control*>(&lblLink),
          static_cast<tk::Control*>(&lblUnder), static_cast<tk::Control*>(&image), static_cast<tk::Control*>(&shpEdge),
          static_cast<tk::Control*>(&lblTop)}) {
      c->onClick = [this, c] { log.push_back("click " + c->fullName()); };
      c->onMouseDown = [this, c](const tk::MouseEvent& e) {
        log.push_back("down " + c->fullName() + " " + std::to_string(e.button) + " " + std::to_string(e.shift) + " " +
                      std::to_string(e.x) + "," + std::to_string(e.y));
      };
      c->onMouseMove = [this, c](const tk::MouseEvent& e) {
        log.push_back("move " + c->fullName() + " " + std::to_string(e.button) + " " + std::to_string(e.x) + "," +
                      std::to_string(e.y));
      };
    }
    chkOption.onClick = [this] { log.push_back("chkOption " + std::to_string(chkOption.value())); };
  }
};

struct BindingTest : ::testing::Test, BoundWindow {
  Win32Binding binding{window, GetModuleHandleW(nullptr)};

  HWND top() const { return binding.hwnd(); }
  HWND hwndOf(const tk::Control& control) { return reinterpret_cast<HWND>(binding.handleOf(control)); }

  // The child window carrying the property "tolvane:<name>", as another program finds it.
  HWND named(const std::string& name) const {
    struct Search {
      std::wstring property;
      HWND found;
    } search{L"tolvane:" + std::wstring(name.begin(), name.end()), nullptr};
    EnumChildWindows(
        top(),
        [](HWND hwnd, LPARAM param) -> BOOL {
          auto* s = reinterpret_cast<Search*>(param);
          if (GetPropW(hwnd, s->property.c_str()) == nullptr) return TRUE;
          s->found = hwnd;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

  // Sends what the mouse would at a point of a window's client area (pixels).
  static void mouse(HWND hwnd, UINT message, int x, int y, WPARAM keys = 0) {
    SendMessageW(hwnd, message, keys, MAKELPARAM(x, y));
  }
  static void click(HWND hwnd, int x, int y) {
    mouse(hwnd, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    mouse(hwnd, WM_LBUTTONUP, x, y);
  }
};

// A window's place in its parent's client area, in pixels.
inline RECT placeInParent(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

inline std::wstring className(HWND hwnd) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return name;
}

inline std::wstring windowText(HWND hwnd) {
  wchar_t text[256] = {};
  GetWindowTextW(hwnd, text, 256);
  return text;
}

inline std::vector<std::wstring> listLines(HWND list) {
  std::vector<std::wstring> lines;
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    std::wstring line(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)) + 1, L'\0');
    const LRESULT length = SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line.data()));
    line.resize(length < 0 ? 0 : static_cast<std::size_t>(length));
    lines.push_back(line);
  }
  return lines;
}

}  // namespace tv
