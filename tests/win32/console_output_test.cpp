// Where the command line's text goes and in which code page: the standard
// handles the program was given, the ANSI code page for a pipe or a file, and
// "?" for a character the code page lacks.
#include "platform/win32/console_output_win32.h"

#include <gtest/gtest.h>

#include <string>

namespace tv {
namespace {

TEST(ConsoleOutput, EncodesWithoutLookAlikes) {
  const struct {
    const wchar_t* text;
    UINT codePage;
    const char* bytes;
  } cases[] = {
      {L"-->C:\\caf\u00e9", 1252, "-->C:\\caf\xe9"},
      {L"\u0142\u00f3d\u017a", 1252,
       "?\xf3"
       "d?"},  // no "l" for the barred l, no "z" for z with a dot
      {L"caf\u00e9 \u0142", CP_UTF8, "caf\xc3\xa9 \xc5\x82"},
      {L"caf\u00e9", 850, "caf\x82"},
      {L"", 1252, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePage);
    EXPECT_EQ(ConsoleOutput::encode(c.text, c.codePage), c.bytes);
  }
}

TEST(ConsoleOutput, WritesToTheHandlesItWasGivenInTheAnsiCodePage) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
  ASSERT_TRUE(CreatePipe(&outRead, &outWrite, &inherit, 1 << 16));
  ASSERT_TRUE(CreatePipe(&errRead, &errWrite, &inherit, 1 << 16));
  EXPECT_TRUE(ConsoleOutput::usable(outWrite));
  EXPECT_FALSE(ConsoleOutput::usable(nullptr));
  EXPECT_FALSE(ConsoleOutput::usable(INVALID_HANDLE_VALUE));
  EXPECT_EQ(ConsoleOutput::codePageFor(outWrite), static_cast<UINT>(CP_ACP)) << "a pipe is no console";

  const HANDLE savedOut = GetStdHandle(STD_OUTPUT_HANDLE), savedErr = GetStdHandle(STD_ERROR_HANDLE);
  SetStdHandle(STD_OUTPUT_HANDLE, outWrite);
  SetStdHandle(STD_ERROR_HANDLE, errWrite);
  {
    ConsoleOutput console;
    console.out(L"->Deleting Temp Files");
    console.out(L"-->C:\\caf\u00e9.tmp");
    console.err(L"Not erased: C:\\held.tmp");
  }
  SetStdHandle(STD_OUTPUT_HANDLE, savedOut);
  SetStdHandle(STD_ERROR_HANDLE, savedErr);
  CloseHandle(outWrite);
  CloseHandle(errWrite);

  auto readAll = [](HANDLE pipe) {
    std::string bytes;
    char buffer[512];
    DWORD read = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
    CloseHandle(pipe);
    return bytes;
  };
  EXPECT_EQ(readAll(outRead),
            "->Deleting Temp Files\r\n-->C:\\" + ConsoleOutput::encode(L"caf\u00e9", CP_ACP) + ".tmp\r\n");
  EXPECT_EQ(readAll(errRead), "Not erased: C:\\held.tmp\r\n");
}

}  // namespace
}  // namespace tv
