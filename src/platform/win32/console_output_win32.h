// Where the command line writes: the standard output and error the program
// was given (a file, a pipe or a console), or else the console of the program
// that started it. tolvane.exe is a window program, so the system gives it no
// console of its own: it attaches to its parent's with
// AttachConsole(ATTACH_PARENT_PROCESS) for a stream that was not handed down.
//
// Text goes to a console in the console's output code page
// (GetConsoleOutputCP), and to a file or pipe in the system's ANSI code page:
// every name the program reports came to it through the ANSI calls, so that
// code page holds each one exactly. With neither (started by the task
// scheduler, say) the text goes nowhere.
#pragma once
#include <windows.h>

#include <string>

namespace tv {

class ConsoleOutput {
 public:
  ConsoleOutput();
  ~ConsoleOutput();
  ConsoleOutput(const ConsoleOutput&) = delete;
  ConsoleOutput& operator=(const ConsoleOutput&) = delete;

  // Writes the text, then a line end.
  void out(const std::wstring& line) { write(out_, line + L"\r\n"); }
  void err(const std::wstring& line) { write(err_, line + L"\r\n"); }
  // Writes the text as it is (it ends its own lines).
  void outText(const std::wstring& text) { write(out_, text); }
  void errText(const std::wstring& text) { write(err_, text); }

  // The code page text for this handle is written in.
  static UINT codePageFor(HANDLE handle);
  // A handle the program was given that can be written to.
  static bool usable(HANDLE handle);
  // The text as bytes of the code page; a character it lacks becomes "?".
  static std::string encode(const std::wstring& text, UINT codePage);

 private:
  struct Stream {
    HANDLE handle = nullptr;
    UINT codePage = CP_ACP;
  };
  void write(const Stream& stream, const std::wstring& text);

  Stream out_, err_;
  HANDLE console_ = INVALID_HANDLE_VALUE;  // CONOUT$ of the parent's console, when opened here
};

}  // namespace tv
