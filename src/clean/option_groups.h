// The three option groups: the group boxes of the Home page's side panel, the
// Clean page panel each one's "view" link shows, and their names on the
// command line and in its summary.
#pragma once
#include <array>
#include <cstddef>

namespace tv {

// A group, by its place in kOptionGroups.
enum class Group : std::size_t { Windows, Browser, Programs };

struct OptionGroup {
  Group group;
  const char* box;            // its group box on the Home page
  const wchar_t* name;        // as the command line's summary names it
  const wchar_t* switchName;  // its command-line switch, after "/" or "-"
  int enableBefore;           // the quick-clean button is enabled before this member is ticked
                              // (the member count: after all)
  const char* panel;          // its panel on the Clean page
  const char* viewLink;       // the link that shows that panel
};

inline constexpr std::array<OptionGroup, 3> kOptionGroups = {{
    {.group = Group::Windows,
     .box = "Check1",
     .name = L"Windows",
     .switchName = L"windows",
     .enableBefore = 3,
     .panel = "Picture1",
     .viewLink = "Label20"},
    {.group = Group::Browser,
     .box = "Check2",
     .name = L"Browser",
     .switchName = L"browser",
     .enableBefore = 0,
     .panel = "Picture2",
     .viewLink = "Label21"},
    {.group = Group::Programs,
     .box = "Check3",
     .name = L"Programs",
     .switchName = L"programs",
     .enableBefore = 0,
     .panel = "Picture3",
     .viewLink = "Label22"},
}};

inline const OptionGroup& optionGroup(Group group) { return kOptionGroups[static_cast<std::size_t>(group)]; }

}  // namespace tv
