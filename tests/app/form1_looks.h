// The hover looks of Form1 as one line of text, for tables of pointer moves.
#pragma once
#include <cstdio>
#include <string>

#include "platform/toolkit/window.h"

namespace tv {

// Each tab lit (its letter) or at rest ("."), "?" when half lit; the two
// "Update Now" links underlined ("_") or not ("-"); the colour of "Getvale".
inline std::string hoverLooks(tk::Window& window) {
  std::string tabs;
  const struct {
    char letter;
    const char* label;
    int upper;
  } tabRows[] = {{'H', "Label7", 11}, {'C', "Label18", 6}, {'A', "Label17", 5}};
  for (const auto& tab : tabRows) {
    const tk::Color color = window.get(tab.label).foreColor();
    const bool upperShown = window.get("imgSMP", tab.upper).visible();
    tabs += color == 0xF0D68B && !upperShown ? tab.letter : color == tk::kWhite && upperShown ? '.' : '?';
  }
  const auto underline = [&window](const char* name) { return window.get(name).font().underline ? "_" : "-"; };
  const tk::Color getvale = window.get("Label8").foreColor();
  char other[16];
  std::snprintf(other, sizeof other, "%06X", static_cast<unsigned>(getvale));
  const std::string colour = getvale == 0xFF0000 ? "blue" : getvale == 0x800000 ? "navy" : other;
  return "tabs " + tabs + " L48 " + underline("Label48") + " L1 " + underline("Label1") + " L8 " + colour;
}

}  // namespace tv
