// The folder cleaner's guards, as cases of the same table: every spelling of
// a folder and of a link, look-alike and case-twin names, hard links, a folder
// swapped for a link before its removal, the folders the shell names and the
// cache's own sub-folders.
#pragma once
#include <string>
#include <vector>

#include "tests/cleaners/clear_d_cases.h"

namespace tv::clear_d_cases {

// The ways one folder "clean" below the root may be spelled.
inline std::vector<const wchar_t*> spellingsOfClean() {
  // Each spelling is appended to the tree's root and a backslash by givenFolder, so "\clean" gives
  // a doubled separator after the root and "x\..\clean" steps through a folder the cases below
  // never make. The pointers are to literals, which live as long as the program, so a ClearCase
  // may keep one after this vector is gone.
  return {L"clean\\\\",   L"clean/",
          L"clean\\/\\/", L"clean//",
          L"\\clean",     L"x\\..\\clean",
          L".\\clean\\.", L"clean\\.",
          L"clean.",      L"clean ",
          L"clean. .",    L"?\\clean",
          L"?\\clean\\",  L"?\\.\\x\\..\\clean" /* refused: read literally */};
}

// Pushes two cases for each spelling: one where "clean" is a real folder and one where it is a
// link to "outside". A guard that recognised a link by only one form of its path would pass the
// plain spelling and fail another one here.
inline void spellingCases(std::vector<ClearCase>& cases) {
  // With 14 spellings this makes 28 cases. Only the last spelling begins with "?\.", so 13 of the
  // folder cases expect two lines and "sub" gone, and one expects no line.
  for (const wchar_t* spelling : spellingsOfClean()) {
    // "\\?\" is read literally: "." and ".." name nothing.
    const bool literal = std::wstring(spelling).find(L"?\\.") == 0;
    cases.push_back(
        {"a folder, spelled another way",
         [](TestTree& tree) {
           folders(tree, {L"clean", L"clean\\sub"});
           files(tree, {L"clean\\f.txt", L"clean\\sub\\g.txt"});
         },
         spelling,
         literal ? std::vector<std::wstring>{} : std::vector<std::wstring>{L"clean\\f.txt", L"clean\\sub\\g.txt"},
         {L"clean"},
         literal ? std::vector<std::wstring>{} : std::vector<std::wstring>{L"clean\\sub"}});
    // Nothing may be reported, and the files are checked by their names under "outside", not
    // through the link. A trailing separator or "\." matters most here, since such a path commonly
    // leads to the link's target instead of the link itself.
    cases.push_back({"a link to a folder, spelled another way: refused, its target intact",
                     [](TestTree& tree) {
                       folders(tree, {L"outside", L"outside\\sub"});
                       files(tree, {L"outside\\f.txt", L"outside\\sub\\g.txt"});
                       tree.links({{L"clean", L"outside"}});
                     },
                     spelling,
                     {},
                     {L"outside\\f.txt", L"outside\\sub\\g.txt"},
                     {}});
  }
}

// The folder "~" makes givenFolder ask the tree for the 8.3 name of "long folder name". Where the
// system makes none, that name is empty and check returns before it cleans anything, so the case
// passes without testing.
inline void shortNameCase(std::vector<ClearCase>& cases) {
  // The expected lines are built from the long name. A cleaner that wrote the path as it was given
  // would delete the right files and still fail the comparison of lines.
  cases.push_back({"a folder given by its 8.3 name: reported by its long name",
                   [](TestTree& tree) {
                     folders(tree, {L"long folder name", L"long folder name\\sub"});
                     files(tree, {L"long folder name\\f.txt", L"long folder name\\sub\\g.txt"});
                   },
                   L"~",
                   {L"long folder name\\f.txt", L"long folder name\\sub\\g.txt"},
                   {L"long folder name"},
                   {L"long folder name\\sub"}});
}

// The shell's folders of a user "me" and the machine, inside the tree, each
// with a canary; and the folders a cleaner may empty among them.
inline std::vector<ShellFolder> shellLayout() {
  using enum KnownFolder;
  // The second of each pair is a path below the root, which check joins to the root before the
  // cleaner sees it. InternetCache is left out on purpose of the layout's cases: the cache folder
  // that makeShellLayout makes is then found only by its default place.
  return {{Profile, L"users\\me"},
          {Desktop, L"users\\me\\Desktop"},
          {Documents, L"users\\me\\Documents"},
          {Downloads, L"users\\me\\Downloads"},
          {Favorites, L"users\\me\\Favorites"},
          {RoamingAppData, L"users\\me\\AppData\\Roaming"},
          {LocalAppData, L"users\\me\\AppData\\Local"},
          {StartMenu, L"users\\me\\AppData\\Roaming\\Start Menu"},
          {Windows, L"windows"},
          {System, L"windows\\system32"},
          {ProgramFiles, L"Program Files"},
          {ProgramFilesX86, L"Program Files (x86)"},
          {ProgramData, L"ProgramData"},
          {Public, L"users\\Public"},
          {PublicDocuments, L"users\\Public\\Documents"},
          {UserProfiles, L"users"}};
}

// Has the signature of ClearCase::make, so the cases pass it by name. Any folder named in them
// must be listed here, or its canary would be missing and the check for it would fail.
inline void makeShellLayout(TestTree& tree) {
  // Parents stand before their children, as "users" before "users\me", so a folder's parent is
  // there when its turn comes. Keep that order when adding one.
  for (const wchar_t* folder :
       {L"users", L"users\\me", L"users\\me\\AppData", L"users\\me\\AppData\\Roaming", L"users\\me\\Desktop",
        L"users\\me\\Documents", L"users\\me\\Documents\\sub", L"users\\me\\Downloads", L"users\\me\\Favorites",
        L"users\\me\\AppData\\Roaming\\Start Menu", L"users\\me\\AppData\\Roaming\\Recent",
        L"users\\me\\AppData\\Local", L"users\\me\\AppData\\Local\\Temp", L"windows", L"windows\\system32",
        L"windows\\Temp", L"windows\\sub", L"Program Files", L"Program Files\\sub", L"Program Files (x86)",
        L"Program Files (x86)\\sub", L"ProgramData", L"ProgramData\\sub", L"users\\Public", L"users\\Public\\Documents",
        L"users\\Public\\Documents\\sub",
        // Another user's.
        L"users\\other", L"users\\other\\Temp",
        // Named by no setting here: kept at their default places.
        L"users\\me\\OneDrive", L"users\\me\\OneDrive\\sub", L"users\\me\\Saved Games", L"users\\me\\Links",
        L"users\\me\\AppData\\Local\\Programs",
        // The Internet cache at its default place, with a container.
        L"users\\me\\AppData\\Local\\Microsoft", L"users\\me\\AppData\\Local\\Microsoft\\Windows",
        L"users\\me\\AppData\\Local\\Microsoft\\Windows\\INetCache",
        L"users\\me\\AppData\\Local\\Microsoft\\Windows\\INetCache\\IE",
        L"users\\me\\AppData\\Local\\Microsoft\\Windows\\INetCache\\IE\\AB12CD34"}) {
    tree.folder(folder);
    tree.file(std::wstring(folder) + L"\\canary.txt");
  }
}

// Builds the cases that depend on where the shell's folders lie: those refused, those emptied, and
// those where the shell's answer is missing or points elsewhere.
inline void shellFolderCases(std::vector<ClearCase>& cases) {
  // The list mixes several reasons for refusal: Desktop is named itself, "Documents\sub" lies
  // inside a named folder, AppData is named by nothing but lies above Roaming and Local, and
  // "users\other\Temp" belongs to another user although its last name is that of a trace folder. A
  // refusal means no line at all and the canary still there.
  for (const wchar_t* refused :
       {L"users\\me\\Desktop", L"users\\me\\Documents", L"users\\me\\Documents\\sub", L"users\\me", L"users",
        L"users\\me\\Favorites", L"users\\me\\Downloads", L"users\\me\\AppData\\Roaming", L"users\\me\\AppData",
        L"users\\me\\AppData\\Roaming\\Start Menu", L"windows", L"windows\\system32", L"windows\\sub", L"Program Files",
        L"Program Files\\sub", L"Program Files (x86)\\sub", L"ProgramData", L"ProgramData\\sub",
        L"users\\Public\\Documents\\sub", L"users\\other\\Temp", L"users\\me\\OneDrive", L"users\\me\\OneDrive\\sub",
        L"users\\me\\Saved Games", L"users\\me\\Links", L"users\\me\\AppData\\Local\\Programs",
        // Above the Internet cache, another trace folder than the one emptied.
        L"users\\me\\AppData\\Local\\Microsoft", L"users\\me\\AppData\\Local\\Microsoft\\Windows"})
    cases.push_back({"a folder the shell names, one inside a kept one or one above: refused",
                     makeShellLayout,
                     refused,
                     {},
                     {std::wstring(refused) + L"\\canary.txt"},
                     {},
                     {},
                     shellLayout()});
  // These lie inside folders that are otherwise kept: "windows\Temp" is emptied while
  // "windows\sub" above is refused. They show that the guard makes exceptions for particular
  // folders and does not simply open up the whole parent. The folder itself must remain, only its
  // canary goes.
  for (const wchar_t* allowed :
       {L"windows\\Temp", L"users\\me\\AppData\\Roaming\\Recent", L"users\\me\\AppData\\Local\\Temp"})
    cases.push_back({"a trace folder among the shell's folders: emptied",
                     makeShellLayout,
                     allowed,
                     {std::wstring(allowed) + L"\\canary.txt"},
                     {allowed},
                     {},
                     {},
                     shellLayout()});
  // The shell names the Documents folder nowhere (an empty or unexpandable
  // setting) or elsewhere: it is still kept where it lies by default.
  for (const wchar_t* documents : {static_cast<const wchar_t*>(nullptr), L"elsewhere\\Docs"}) {
    // A fresh copy for each round, with only Documents changed. Null becomes an empty optional in
    // check, meaning the shell cannot name the folder; the other value names a folder that the
    // tree does not even contain.
    std::vector<ShellFolder> layout = shellLayout();
    for (ShellFolder& folder : layout)
      if (folder.first == KnownFolder::Documents) folder.second = documents;
    // Both the folder and one inside it are tried, since the default place must protect what lies
    // below it as well. With the two settings this gives four cases.
    for (const wchar_t* refused : {L"users\\me\\Documents", L"users\\me\\Documents\\sub"})
      cases.push_back({"the Documents folder at its default place, named nowhere or elsewhere: refused",
                       makeShellLayout,
                       refused,
                       {},
                       {std::wstring(refused) + L"\\canary.txt"},
                       {},
                       {},
                       layout});
  }
  // Used only to build the expected paths, which are copied into the case. The folder field below
  // repeats the literal because it is a bare pointer: one taken from this string would dangle once
  // the function returns, before the case is run.
  const std::wstring cache = L"users\\me\\AppData\\Local\\Microsoft\\Windows\\INetCache";
  // The case leaves subFolders at its default, Removed, yet "IE" and "AB12CD34" must stay. Keeping
  // the containers therefore has to come from recognising the cache's folder, not from what the
  // caller asks for. All three canaries still go, each with a line.
  cases.push_back({"the Internet cache's folder, emptied by another cleaner: its containers stay",
                   makeShellLayout,
                   L"users\\me\\AppData\\Local\\Microsoft\\Windows\\INetCache",
                   {cache + L"\\canary.txt", cache + L"\\IE\\canary.txt", cache + L"\\IE\\AB12CD34\\canary.txt"},
                   {cache + L"\\IE", cache + L"\\IE\\AB12CD34"},
                   {cache + L"\\IE\\AB12CD34\\canary.txt"},
                   {},
                   shellLayout()});
  // Without the profile or the Windows folder the cleaner cannot tell what lies inside or above
  // them, so it must refuse everything, not just the folders it still knows.
  for (KnownFolder unnamed : {KnownFolder::Profile, KnownFolder::Windows}) {
    std::vector<ShellFolder> layout = shellLayout();
    for (ShellFolder& folder : layout)
      if (folder.first == unnamed) folder.second = nullptr;
    // "clean" lies outside every folder of the layout, and the same name is emptied in the
    // ordinary cases. The missing folder is thus the only reason for the refusal.
    cases.push_back({"the profile or the Windows folder cannot be named: nothing is emptied",
                     [](TestTree& tree) {
                       tree.folder(L"clean");
                       tree.file(L"clean\\f.txt");
                     },
                     L"clean",
                     {},
                     {L"clean\\f.txt"},
                     {},
                     {},
                     layout});
  }
}

// Gathers the cases of the functions above and adds those that need a tree of their own. A new
// group of cases has to be called from here to be part of the table.
inline std::vector<ClearCase> GuardCases() {
  std::vector<ClearCase> cases;
  spellingCases(cases);
  shortNameCase(cases);
  shellFolderCases(cases);
  // U+0100 is an A with a macron, which a conversion to a narrow code page may turn into a plain
  // A, so the path given would lead to "Adocs". Both files must stay: neither the folder asked for
  // nor the one it would be mistaken for is touched.
  cases.push_back({"a look-alike the code page would spell as another folder's name: refused",
                   [](TestTree& tree) {
                     tree.hostFolders({L"\u0100docs", L"Adocs"});
                     tree.hostFiles({L"\u0100docs\\mine.txt", L"Adocs\\canary.txt"});
                   },
                   L"\u0100docs",
                   {},
                   {L"\u0100docs\\mine.txt", L"Adocs\\canary.txt"},
                   {}});
  // Each link has the same file name as its target, so only the folder part tells them apart.
  // Compared without regard to case, "TEMP\secret.txt" equals "Temp\secret.txt"; after a code page
  // conversion, U+0166 may become T and "diary.txt" matches too. A cleaner comparing that loosely
  // would take the links for plain files of the folder.
  cases.push_back(
      {"file links to a case twin and a look-alike of the folder: targets intact",
       [](TestTree& tree) {
         tree.hostFolders({L"Temp", L"TEMP", L"\u0166emp"});
         tree.hostFiles({L"Temp\\real.txt", L"TEMP\\secret.txt", L"\u0166emp\\diary.txt"});
         tree.links({{L"Temp\\secret.txt", L"TEMP\\secret.txt"}, {L"Temp\\diary.txt", L"\u0166emp\\diary.txt"}});
       },
       L"Temp",
       {L"Temp\\real.txt"},
       {L"TEMP\\secret.txt", L"\u0166emp\\diary.txt"},
       {L"Temp\\real.txt"},
       // Where a link shows as itself, the link may go (never its target).
       {L"Temp\\secret.txt", L"Temp\\diary.txt"}});
  // The read-only mark belongs to the file, not to one of its names. Taking it off to delete
  // "clean\ro.txt" would also take it off "outside\ro.txt", so the name is left, and the last
  // field checks that the mark is still there. Deleting "clean\rw.txt" only removes one name, and
  // the other keeps the contents.
  cases.push_back({"hard links: a second name of a read-only file stays, of another file goes",
                   [](TestTree& tree) {
                     folders(tree, {L"clean", L"outside"});
                     files(tree, {L"outside\\ro.txt", L"outside\\rw.txt"});
                     tree.setAttributes(L"outside\\ro.txt", FILE_ATTRIBUTE_READONLY_);
                     tree.hardLink(L"clean\\ro.txt", L"outside\\ro.txt");
                     tree.hardLink(L"clean\\rw.txt", L"outside\\rw.txt");
                   },
                   L"clean",
                   {L"clean\\rw.txt"},
                   {L"clean\\ro.txt", L"outside\\ro.txt", L"outside\\rw.txt"},
                   {L"clean\\rw.txt"},
                   {},
                   {},
                   SubFolders::Removed,
                   nullptr,
                   {L"outside\\ro.txt"}});
  // The hook runs after "f.txt" has been erased and just before the first folder is removed.
  // "outside\empty" has to be empty: a folder with entries would refuse removal anyway, and the
  // case would pass even if the cleaner followed the link.
  cases.push_back({"a sub-folder swapped for a link before its removal: the link's target stays",
                   [](TestTree& tree) {
                     folders(tree, {L"clean", L"clean\\sub", L"outside", L"outside\\empty"});
                     files(tree, {L"clean\\sub\\f.txt"});
                   },
                   L"clean",
                   {L"clean\\sub\\f.txt"},
                   {L"outside\\empty"},
                   {},
                   {},
                   {},
                   SubFolders::Removed,
                   [](TestTree& tree) {
                     // The real folder has to move away first, since the link takes over its name.
                     tree.move(L"clean\\sub", L"outside\\moved");
                     tree.links({{L"clean\\sub", L"outside\\empty"}});
                   }});
  // The first five files must go with a line each, though a plain path ending in "con" or "nul"
  // may open a device instead of the file. The last two may stay, but if one goes it needs its
  // line as well.
  cases.push_back({"names a plain path reads as a device, or without a trailing dot: erased with a line, or left",
                   [](TestTree& tree) {
                     tree.folder(L"clean");
                     // Made from the host's side because a plain Windows path would not create
                     // them under these names: "x." would lose its dot and "nul" would open the
                     // device.
                     tree.hostFiles({L"clean\\con", L"clean\\nul", L"clean\\com1", L"clean\\aux.txt", L"clean\\x.",
                                     L"clean\\y ", L"clean\\plain.txt"});
                   },
                   L"clean",
                   {L"clean\\con", L"clean\\nul", L"clean\\com1", L"clean\\aux.txt", L"clean\\plain.txt"},
                   {L"clean"},
                   {},
                   // Wine lists a name with a trailing dot or space by a made-up short name, which
                   // leads elsewhere than the name: such a file stays (and the command line names it).
                   {L"clean\\x.", L"clean\\y "}});
  // The system accepts the deletion and the file is still there afterwards, so a line may be
  // written only once the file is known to be gone. "f.txt" shows that the rest of the folder is
  // still cleaned.
  cases.push_back({"a folder whose files the system fails to remove: they stay, with no line",
                   [](TestTree& tree) {
                     folders(tree, {L"clean", L"clean\\stuck"});
                     files(tree, {L"clean\\f.txt", L"clean\\stuck\\g.txt", L"clean\\stuck\\h.txt"});
                     // Comes after the files are made, since a folder that may not change takes no
                     // new entries either.
                     tree.refuseRemovalIn(L"clean\\stuck");
                   },
                   L"clean",
                   {L"clean\\f.txt"},
                   {L"clean\\stuck\\g.txt", L"clean\\stuck\\h.txt"},
                   {L"clean\\f.txt"}});
  // SubFolders::Kept is the caller's own request here, unlike the Internet cache case above, where
  // the folder itself decides. The page two levels down still goes, so keeping the folders must
  // not stop the cleaner from entering them. The two empty lists only fill the fields before it.
  cases.push_back({"the cache's own sub-folders are emptied and kept",
                   [](TestTree& tree) {
                     folders(tree, {L"clean", L"clean\\Content.IE5", L"clean\\Content.IE5\\AB12CD34"});
                     files(tree, {L"clean\\f.txt", L"clean\\Content.IE5\\AB12CD34\\page[1].htm"});
                   },
                   L"clean",
                   {L"clean\\f.txt", L"clean\\Content.IE5\\AB12CD34\\page[1].htm"},
                   {L"clean\\Content.IE5\\AB12CD34"},
                   {L"clean\\Content.IE5\\AB12CD34\\page[1].htm"},
                   {},
                   {},
                   SubFolders::Kept});
  return cases;
}

}  // namespace tv::clear_d_cases
