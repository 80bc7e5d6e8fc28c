// Closing the window writes or removes the start-up entry, then ends the
// program; the "Close" button ends it at once.
#include "tests/app/form1_fixture.h"

namespace tv {
namespace {

// Checks what becomes of the program's entry under this key when the window closes. The ticked
// state of Che2212ck3 decides at unload whether the entry is written, as the quoted module path,
// or removed; the "Close" button bypasses that step. The program struct makes the key before
// loading the form, because closing does not create it, and tests that need a clean start build a
// new one since an unload ends the program.
constexpr const char* kRunKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

struct ShutdownProgram : Form1Program {
  ShutdownProgram() {
    registry.createKey(HKEY_CURRENT_USER_, kRunKey);
    form.load();
  }
  std::optional<std::string> entry() { return registry.stringValue(HKEY_CURRENT_USER_, kRunKey, "Tolvane"); }
  void close() { app.unload(window); }
};

struct ShutdownTest : ::testing::Test, ShutdownProgram {};

TEST_F(ShutdownTest, TickedBoxWritesTheQuotedProgramPathOverAnOldEntry) {
  const struct {
    const wchar_t* modulePath;
    const char* expected;
  } cases[] = {
      {L"C:\\Program Files\\Tolvane\\tolvane.exe", "\"C:\\Program Files\\Tolvane\\tolvane.exe\""},
      // A program in a drive's root, or renamed: the real file, as it is.
      {L"D:\\tolvane.exe", "\"D:\\tolvane.exe\""},
      {L"C:\\Tools\\Tolvane.scr", "\"C:\\Tools\\Tolvane.scr\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.expected));
    // Put back in every round, so that the handler has an old entry to replace and not the
    // previous round's result.
    registry.setString(HKEY_CURRENT_USER_, kRunKey, "Tolvane", "C:\\old\\tolvane.exe");
    app.modulePath_ = c.modulePath;
    // Called directly and not through app.unload(), so the window stays and the handler can run
    // once for each path.
    form.window().onUnload();
    EXPECT_EQ(entry(), std::optional<std::string>(c.expected));
  }
  // The entry is for the current user, and the machine-wide key stays untouched.
  EXPECT_EQ(registry.stringValue(HKEY_LOCAL_MACHINE_, kRunKey, "Tolvane"), std::nullopt);
}

TEST_F(ShutdownTest, UntickedBoxRemovesTheEntryAndLeavesOtherValues) {
  registry.setString(HKEY_CURRENT_USER_, kRunKey, "Tolvane", "\"C:\\t.exe\"");
  registry.setString(HKEY_CURRENT_USER_, kRunKey, "Other", "other.exe");
  // The box starts ticked, so one click unticks it.
  form.Che2212ck3->userClick();
  close();
  EXPECT_EQ(entry(), std::nullopt);
  EXPECT_EQ(registry.stringValue(HKEY_CURRENT_USER_, kRunKey, "Other"), std::optional<std::string>("other.exe"));
}

TEST_F(ShutdownTest, ClosingUnloadsTheWindowAndEndsOnceEvenWhenNothingCanBeWritten) {
  const struct {
    const char* what;
    // Runs on a form already loaded, so it changes the state that the close finds and not the one
    // that loading saw.
    std::function<void(ShutdownProgram&)> arrange;
  } cases[] = {
      {"ticked", [](ShutdownProgram&) {}},
      {"unticked, no entry", [](ShutdownProgram& t) { t.form.Che2212ck3->setValue(0); }},
      {"no Run key", [](ShutdownProgram& t) { t.registry.deleteKey(HKEY_CURRENT_USER_, kRunKey); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ShutdownProgram t;
    c.arrange(t);
    t.close();
    EXPECT_EQ(t.app.formCount(), 0);
    EXPECT_EQ(t.app.endCount(), 1);
    // Key handles must be closed on every path, including the one where the Run key cannot be
    // opened.
    EXPECT_EQ(t.registry.openKeyCount(), 0);
  }
  ShutdownProgram noKey;
  noKey.registry.deleteKey(HKEY_CURRENT_USER_, kRunKey);
  noKey.close();
  EXPECT_FALSE(noKey.registry.keyExists(HKEY_CURRENT_USER_, kRunKey)) << "the Run key is never created";
}

TEST_F(ShutdownTest, CloseButtonEndsAtOnceAndLeavesTheEntryAsItWas) {
  registry.setString(HKEY_CURRENT_USER_, kRunKey, "Tolvane", "\"C:\\earlier.exe\"");
  // Unticked on purpose: an unload would now remove the entry, so its survival shows that the
  // button skipped that step.
  form.Che2212ck3->setValue(0);
  screen.click(*form.Command4);
  EXPECT_EQ(app.endCount(), 1);
  EXPECT_EQ(entry(), std::optional<std::string>("\"C:\\earlier.exe\""));
  EXPECT_EQ(app.formCount(), 1) << "the unload step does not run";
}

}  // namespace
}  // namespace tv
