// The option groups: the group boxes of the Home page's side panel, the Clean
// page panel each one's "view" link shows, and their names on the command
// line and in its summary. The first three are the window's from the start;
// the fourth, today's browsers, is ticked only by the user.
#pragma once
#include <array>
#include <cstddef>

namespace tv {

// A group, by its place in kOptionGroups.
enum class Group : std::size_t { Windows, Browser, Programs, Web };

struct OptionGroup {
  Group group;
  const char* box;            // its group box on the Home page
  const wchar_t* caption;     // its panel's heading, and its box's text on the side panel
  const wchar_t* name;        // as the command line's summary names it
  const wchar_t* switchName;  // its command-line switch, after "/" or "-"
  int enableBefore;           // the quick-clean button is enabled before this member is ticked
                              // (the member count: after all)
  const char* panel;          // its panel on the Clean page
  const char* viewLink;       // the link that shows that panel
  // Its box and options are ticked when the window starts, and selected by a
  // command line that names no option. The other groups' ticks are the
  // user's, remembered from one start to the next (remembered_options.h).
  bool startsTicked;
  // The box's text on the side panel where the heading is too long for it.
  const wchar_t* boxCaption = nullptr;

  const wchar_t* sidePanelCaption() const { return boxCaption ? boxCaption : caption; }
};

inline constexpr std::array<OptionGroup, 4> kOptionGroups = {{
    {.group = Group::Windows,
     .box = "Check1",
     .caption = L"Windows",
     .name = L"Windows",
     .switchName = L"windows",
     .enableBefore = 3,
     .panel = "Picture1",
     .viewLink = "Label20",
     .startsTicked = true},
    {.group = Group::Browser,
     .box = "Check2",
     .caption = L"Browser",
     .name = L"Browser",
     .switchName = L"browser",
     .enableBefore = 0,
     .panel = "Picture2",
     .viewLink = "Label21",
     .startsTicked = true},
    {.group = Group::Programs,
     .box = "Check3",
     .caption = L"Programs",
     .name = L"Programs",
     .switchName = L"programs",
     .enableBefore = 0,
     .panel = "Picture3",
     .viewLink = "Label22",
     .startsTicked = true},
    {.group = Group::Web,
     .box = "Check4",
     .caption = L"Edge, Chrome, Firefox",
     .name = L"Web browsers",
     .switchName = L"web",
     .enableBefore = 0,
     .panel = "Picture6",
     .viewLink = "Label25",
     .startsTicked = false,
     .boxCaption = L"Today's browsers"},
}};

inline const OptionGroup& optionGroup(Group group) { return kOptionGroups[static_cast<std::size_t>(group)]; }

}  // namespace tv
