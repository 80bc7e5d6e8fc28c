// Records every failure reported while it lives, in place of the installed
// callback, and puts that callback back when it goes.
#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/failure_report.h"

namespace tv {

// The constructor installs a callback that appends a copy of every report to a list, and the
// destructor moves the displaced callback back in. Recorders therefore nest like a stack and must
// go in the reverse order of their making. The callback holds the recorder's own address, which is
// why a recorder can be neither copied nor moved.
struct ReportedFailure {
  std::string operation;
  std::uint32_t error = 0;
  std::wstring subject;

  bool operator==(const ReportedFailure&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const ReportedFailure& f) {
    out << f.operation << " error " << f.error << " subject \"";
    for (wchar_t c : f.subject) out << (c < 0x80 ? static_cast<char>(c) : '?');
    return out << '"';
  }
};

class FailureRecorder {
 public:
  FailureRecorder()
      : previous_(
            setFailureCallback([this](std::string_view operation, std::uint32_t error, std::wstring_view subject) {
              entries_.push_back({std::string(operation), error, std::wstring(subject)});
            })) {}
  ~FailureRecorder() { setFailureCallback(std::move(previous_)); }
  FailureRecorder(const FailureRecorder&) = delete;
  FailureRecorder& operator=(const FailureRecorder&) = delete;

  const std::vector<ReportedFailure>& entries() const { return entries_; }
  void clear() { entries_.clear(); }

 private:
  // Declared before previous_, whose initializer installs the callback: the list must already
  // exist when the first report arrives.
  std::vector<ReportedFailure> entries_;
  FailureCallback previous_;
};

}  // namespace tv
