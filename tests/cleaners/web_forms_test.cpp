// Form History on Chromium's Web Data: what was typed goes from `autofill`
// and `autocomplete`, whichever of them the profile has, with a line each;
// the watch is asked to look again in both; a Web Data with neither stays
// whole and is named. Saved cards stay.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "cleaners/cleaners.h"
#include "platform/standin/databases_standin.h"
#include "platform/standin/registry_standin.h"
#include "tests/cleaners/browser_profiles.h"
#include "tests/cleaners/cleaner_harness.h"
#include "tests/platform/standin_files_fixture.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

class NotingDatabases : public StandinDatabases {
 public:
  using StandinDatabases::StandinDatabases;
  void leftAlone(const std::wstring& item) override { left.push_back(item); }
  void expectGone(const DatabasePlace& place, const std::string& query) override {
    // The query is kept as text along with the path, so that a test can run it again on a database
    // of its choice.
    checks.emplace_back(place.path(), query);
  }
  std::vector<std::wstring> left;
  std::vector<std::pair<std::wstring, std::string>> checks;
};

// This starts at the bracket and ends with the semicolon, so it follows a table's name directly.
// Each INSERT into such a table gives six values in this order.
const std::string kTypedColumns =
    "(name VARCHAR, value VARCHAR, value_lower VARCHAR, date_created INTEGER, date_last_used INTEGER, count INTEGER);";

struct ChromiumFormHistory : ::testing::Test {
  ScratchDrive drive;
  StandinText text;
  StandinFiles files{text};
  NotingDatabases databases{files, text};
  StandinRegistry registry;
  CleanerHarness harness{registry, text, false, {.files = &files, .databases = &databases}};
  fs::path chrome = drive.root() / "users" / "me" / "AppData" / "Local" / "Google" / "Chrome" / "User Data" / "Default";
  // This is the Windows spelling of the file `chrome / "Web Data"` under the mapped drive. The two
  // must change together, since the clean reports this one and the test reads the other.
  std::wstring webData = L"C:\\users\\me\\AppData\\Local\\Google\\Chrome\\User Data\\Default\\Web Data";

  ChromiumFormHistory() {
    files.mapDrive('C', drive.root());
    for (const char* folder : {"windows", "Program Files", "users/me/Documents"})
      fs::create_directories(drive.root() / folder);
  }
};

// One fixture serves all three cases, so each round first drops the profile, the status lines and
// the noted checks of the round before. `left` needs no clearing because every round expects it to
// be empty.
TEST_F(ChromiumFormHistory, WhatWasTypedGoesFromEitherTableOrBothAndTheWatchLooksInEach) {
  struct Case {
    const char* name;
    std::vector<std::string> tables;
  };
  const Case cases[] = {
      {"autofill alone, as before", {"autofill"}},
      {"autocomplete alone, as now", {"autocomplete"}},
      {"both", {"autofill", "autocomplete"}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    fs::remove_all(chrome);
    harness.status.clear();
    databases.checks.clear();
    std::string sql =
        "CREATE TABLE credit_cards(guid VARCHAR PRIMARY KEY, name_on_card VARCHAR);"
        "INSERT INTO credit_cards VALUES('c','Kept Name');";
    std::vector<std::wstring> expected;
    for (const std::string& table : each.tables) {
      sql += "CREATE TABLE " + table + kTypedColumns + "INSERT INTO " + table + " VALUES('email','" + table +
             "@typed.example','',1,1,1);";
      // The lines are expected in the order of `tables`, which puts `autofill` before
      // `autocomplete` when both exist.
      expected.push_back(L"-->email: " + std::wstring(table.begin(), table.end()) + L"@typed.example");
    }
    inDatabase(chrome / "Web Data", sql);
    // The copy lies outside `chrome`, or the search below for "typed.example" would find the text
    // in it.
    const fs::path before = drive.root() / "before.sqlite";
    // `copy_file` fails when its target exists, and the round before left one there.
    fs::remove(before);
    fs::copy_file(chrome / "Web Data", before);

    WebForms(harness.context);

    EXPECT_EQ(harness.lines(), expected);
    EXPECT_EQ(filesHolding(chrome, "typed.example"), std::vector<std::string>{});
    EXPECT_EQ(rowsIn(chrome / "Web Data", "SELECT name_on_card FROM credit_cards"),
              std::vector<std::string>{"Kept Name"});
    EXPECT_TRUE(databases.left.empty());
    // The watch's query finds every entry typed before the clean, and none after.
    ASSERT_EQ(databases.checks.size(), 1u);
    EXPECT_EQ(databases.checks[0].first, webData);
    // There is one typed row per table, so the single noted query has to give 1, 1 and 2 rows in
    // the three cases. It must also run where one of the tables is absent.
    EXPECT_EQ(rowsIn(before, databases.checks[0].second).size(), each.tables.size());
    EXPECT_EQ(rowsIn(chrome / "Web Data", databases.checks[0].second), std::vector<std::string>{});
  }
}

// The columns are the usual ones and only the table's name is strange, so matching columns must
// not be enough for a table to be cleaned.
TEST_F(ChromiumFormHistory, AWebDataWithNeitherTableStaysWholeAndIsNamed) {
  inDatabase(chrome / "Web Data", "CREATE TABLE typed_elsewhere" + kTypedColumns +
                                      "INSERT INTO typed_elsewhere VALUES('q','kept','',1,1,1);");
  const std::string before = bytesOf(chrome / "Web Data");

  WebForms(harness.context);

  EXPECT_TRUE(harness.lines().empty());
  // Comparing bytes rather than rows also catches a rewrite of the file that leaves its contents
  // the same.
  EXPECT_EQ(bytesOf(chrome / "Web Data"), before);
  EXPECT_EQ(databases.left, std::vector<std::wstring>{webData + L" (of a layout Tolvane does not know)"});
  EXPECT_TRUE(databases.checks.empty());
}

}  // namespace
}  // namespace tv
