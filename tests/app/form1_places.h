// Points of Form1's client area (twips) where the pointer finds a given
// control, for the tests that move and click like a user.
#pragma once
#include <stdexcept>
#include <string>

#include "platform/toolkit/hit_test.h"
#include "platform/toolkit/window.h"

namespace tv {

struct Place {
  const char* name;  // what lies there: a control's full name, or "Form1" for the window's surface
  int x, y;
  const char* under = nullptr;  // a tab's lower image, found there while the upper one is hidden
};

inline constexpr Place kPlaces[] = {
    {"Label7", 1200, 1000},
    {"Frame3", 1850, 1300},
    {"imgSMP(11)", 700, 1000, "imgSMP(8)"},
    {"Label18", 2800, 1000},
    {"Frame2", 3410, 1300},
    {"imgSMP(6)", 2260, 1000, "imgSMP(9)"},
    {"Label17", 4500, 1000},
    {"Frame1", 5090, 1300},
    {"imgSMP(5)", 3900, 1000, "imgSMP(10)"},
    {"Form1", 6500, 1000},
    {"Label48", 7900, 1050},
    {"imgSMP(7)", 7400, 1050},
    {"Pir", 100, 100},
    {"Label1", 1500, 3450},
    {"Picture13", 3480, 3520},
    {"Picture5", 8340, 2460},  // the Home page's side panel
    // With the About page in front:
    {"Label8", 7000, 2850},
    {"Label6", 7000, 2400},
    {"Label13", 7000, 1900},
    {"Picture8", 2720, 3060},
    {"Label47", 7000, 5700},
};

inline const Place& placeOf(const std::string& name) {
  for (const Place& place : kPlaces)
    if (name == place.name) return place;
  throw std::logic_error("no place for " + name);
}

// Whether the pointer at a place finds what the place names.
inline bool findsItsControl(tk::Window& window, const Place& place) {
  int x = 0, y = 0;
  const std::string found = tk::hitTest(window, place.x, place.y, &x, &y).fullName();
  return found == place.name || (place.under != nullptr && found == place.under);
}

}  // namespace tv
