/*
 * Starts the program with its standard output and error redirected into two files, waits for it to
 * end, then reads both back and deletes them. The output is decoded from the ANSI code page and
 * cut into lines at each "\r\n", while the errors stay raw bytes. A failed start or a wait that
 * times out is recorded as a test failure, not thrown, so the caller still gets a result.
 */
#include "tests/e2e/program_output.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include "tests/e2e/file_tree.h"
#include "tests/e2e/running_program.h"

namespace e2e {
namespace {

std::wstring profileFile(const std::wstring& name) {
  wchar_t folder[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_PROFILE, nullptr, SHGFP_TYPE_CURRENT, folder);
  return std::wstring(folder) + L"\\" + name;
}

}  // namespace

ProgramOutput runTolvaneForOutput(const std::wstring& arguments, const std::wstring& name) {
  ProgramOutput output;
  const std::wstring outPath = profileFile(name + L"-out.txt"), errPath = profileFile(name + L"-err.txt");
  // TRUE makes both handles inheritable; the child receives them only because CreateProcessW is
  // also told to inherit.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE out = CreateFileW(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
  HANDLE err = CreateFileW(errPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = out;
  startup.hStdError = err;
  std::wstring line = L"\"" + pathFromEnvironment("TOLVANE_EXE") + L"\" " + arguments;
  PROCESS_INFORMATION process{};
  const BOOL started =
      CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
  // The child holds its own copies. These must be closed before DeleteFileW below, since the files
  // were opened without delete sharing.
  CloseHandle(out);
  CloseHandle(err);
  EXPECT_TRUE(started) << "tolvane.exe did not start";
  if (started) {
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 600000), WAIT_OBJECT_0) << "tolvane.exe did not end";
    GetExitCodeProcess(process.hProcess, &output.status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  const std::string bytes = wholeFile(outPath);
  output.errors = wholeFile(errPath);
  DeleteFileW(outPath.c_str());
  DeleteFileW(errPath.c_str());

  std::wstring text(bytes.size(), L'\0');
  text.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()),
                                                           text.data(), static_cast<int>(text.size()))));
  std::size_t start = 0;
  // "a\r\nbc" gives the line "a" and leaves start at 3 of 5, so the check below fails and "bc" is
  // in no line.
  for (std::size_t end; (end = text.find(L"\r\n", start)) != std::wstring::npos; start = end + 2)
    output.lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "a line without its end";
  return output;
}

}  // namespace e2e
