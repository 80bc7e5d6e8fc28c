// The stand-in registry's text form, after REGEDIT4 files: ANSI text, one
// section per key, one line per value.
#include <cstdio>
#include <istream>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <utility>

#include "platform/standin/registry_standin.h"

namespace tv {
namespace {

struct RootName {
  RegKey key;
  const char* name;
  const char* shortName;
};

constexpr RootName kRootNames[] = {
    {RegKey{0x80000000u}, "HKEY_CLASSES_ROOT", "HKCR"},
    {HKEY_CURRENT_USER_, "HKEY_CURRENT_USER", "HKCU"},
    {HKEY_LOCAL_MACHINE_, "HKEY_LOCAL_MACHINE", "HKLM"},
    {RegKey{0x80000003u}, "HKEY_USERS", "HKU"},
};

[[noreturn]] void Fail(int lineNumber, const std::string& what) {
  throw std::runtime_error("registry text, line " + std::to_string(lineNumber) + ": " + what);
}

std::string TrimRight(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

std::string TrimLeft(const std::string& s) {
  std::size_t i = s.find_first_not_of(" \t");
  return i == std::string::npos ? std::string() : s.substr(i);
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The text between quotes starting at text[*pos] (which is the opening quote),
// with \\ and \" undone; *pos ends after the closing quote.
std::string ParseQuoted(const std::string& text, std::size_t* pos, int lineNumber) {
  std::string out;
  std::size_t i = *pos + 1;
  for (; i < text.size() && text[i] != '"'; ++i) {
    if (text[i] == '\\') {
      if (i + 1 >= text.size() || (text[i + 1] != '\\' && text[i + 1] != '"')) {
        Fail(lineNumber, "a backslash must be written \\\\ inside quotes");
      }
      ++i;
    }
    out += text[i];
  }
  if (i >= text.size()) Fail(lineNumber, "missing closing quote");
  *pos = i + 1;
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::vector<std::uint8_t> ParseHexBytes(const std::string& text, int lineNumber) {
  std::vector<std::uint8_t> bytes;
  std::string digits;
  auto flush = [&] {
    if (digits.size() != 2 || HexDigit(digits[0]) < 0 || HexDigit(digits[1]) < 0) {
      Fail(lineNumber, "bad hex byte '" + digits + "'");
    }
    bytes.push_back(static_cast<std::uint8_t>(HexDigit(digits[0]) * 16 + HexDigit(digits[1])));
    digits.clear();
  };
  for (char c : text) {
    if (c == ' ' || c == '\t') continue;
    if (c == ',') {
      flush();
    } else {
      digits += c;
    }
  }
  if (!digits.empty()) flush();
  return bytes;
}

// One line of the text as the loader reads it: long hex lists go on over
// several lines, each but the last ending in a backslash, and come back joined.
// `first` is the number of its first line, for messages.
struct JoinedLine {
  std::string text;  // without the blanks around it
  int first = 0;
};

// False at the end of the text. *lineNumber counts the lines read so far.
bool ReadJoinedLine(std::istream& in, int* lineNumber, JoinedLine* joined) {
  std::string line;
  if (!std::getline(in, line)) return false;
  joined->first = ++*lineNumber;
  line = TrimRight(line);
  const char lead = TrimLeft(line).empty() ? ' ' : TrimLeft(line).front();
  while (!line.empty() && line.back() == '\\' && lead != '[' && lead != ';') {
    std::string next;
    if (!std::getline(in, next)) break;
    ++*lineNumber;
    line.pop_back();
    line += TrimLeft(TrimRight(next));
  }
  joined->text = TrimLeft(line);
  return true;
}

// A [root\path] or [-root\path] line.
struct SectionHeader {
  RegKey root;
  std::string path;     // as written, without the '-'
  std::string subPath;  // below the root
  bool remove = false;
};

SectionHeader ParseSectionHeader(const std::string& text, int lineNumber) {
  if (text.back() != ']') Fail(lineNumber, "missing ]");
  SectionHeader section;
  section.path = text.substr(1, text.size() - 2);
  section.remove = !section.path.empty() && section.path.front() == '-';
  if (section.remove) section.path.erase(0, 1);
  const std::string& path = section.path;
  const std::string rootName = path.substr(0, path.find('\\'));
  section.subPath = rootName.size() < path.size() ? path.substr(rootName.size() + 1) : std::string();
  for (const RootName& r : kRootNames) {
    if (rootName == r.name || rootName == r.shortName) section.root = r.key;
  }
  if (!section.root) Fail(lineNumber, "unknown root key '" + rootName + "'");
  return section;
}

// A "name"=data or @=data line, split at its '='.
struct ValueLine {
  std::string name;  // empty for @, the default value
  std::string data;
};

ValueLine ParseValueLine(const std::string& text, int lineNumber) {
  std::size_t pos = 0;
  ValueLine line;
  if (text.front() == '@') {
    pos = 1;
  } else if (text.front() == '"') {
    line.name = ParseQuoted(text, &pos, lineNumber);
  } else {
    Fail(lineNumber, "expected a value name or a [key]");
  }
  if (pos >= text.size() || text[pos] != '=') Fail(lineNumber, "expected '=' after the value name");
  line.data = text.substr(pos + 1);
  return line;
}

StandinRegistry::Value ParseDword(const std::string& data, int lineNumber) {
  const std::string digits = data.substr(6);
  if (digits.size() != 8) Fail(lineNumber, "dword: takes eight hex digits");
  DWORD n = 0;
  for (char c : digits) {
    if (HexDigit(c) < 0) Fail(lineNumber, "bad dword digits");
    n = n * 16 + static_cast<DWORD>(HexDigit(c));
  }
  return {REG_DWORD_,
          {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n >> 16),
           static_cast<std::uint8_t>(n >> 24)}};
}

// hex:.. is REG_BINARY; hex(n):.. names the type in hex digits.
StandinRegistry::Value ParseHex(const std::string& data, int lineNumber) {
  DWORD type = REG_BINARY_;
  std::size_t colon = data.find(':');
  if (data[3] == '(') {
    std::size_t close = data.find(')');
    if (close == std::string::npos || close + 1 != colon || close == 4) {
      Fail(lineNumber, "bad hex(type)");
    }
    type = 0;
    for (std::size_t i = 4; i < close; ++i) {
      if (HexDigit(data[i]) < 0) Fail(lineNumber, "bad hex(type)");
      type = type * 16 + static_cast<DWORD>(HexDigit(data[i]));
    }
  }
  return {type, ParseHexBytes(data.substr(colon + 1), lineNumber)};
}

// The value a line's data stands for; none for "-", which deletes the value.
std::optional<StandinRegistry::Value> ParseValueData(const std::string& data, int lineNumber) {
  if (data == "-") return std::nullopt;
  if (!data.empty() && data.front() == '"') {
    std::size_t end = 0;
    std::string s = ParseQuoted(data, &end, lineNumber);
    if (end != data.size()) Fail(lineNumber, "text after the closing quote");
    StandinRegistry::Value value{REG_SZ_, std::vector<std::uint8_t>(s.begin(), s.end())};
    value.data.push_back(0);
    return value;
  }
  if (StartsWith(data, "dword:")) return ParseDword(data, lineNumber);
  if (StartsWith(data, "hex:") || StartsWith(data, "hex(")) return ParseHex(data, lineNumber);
  Fail(lineNumber, "unknown value data '" + data + "'");
}

std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + '"';
}

// A string value is written as text only when its bytes read back the same.
bool WritableAsText(const std::vector<std::uint8_t>& data) {
  if (data.empty() || data.back() != 0) return false;
  for (std::size_t i = 0; i + 1 < data.size(); ++i) {
    if (data[i] == 0 || data[i] == '\n' || data[i] == '\r') return false;
  }
  return true;
}

std::string HexList(const std::vector<std::uint8_t>& data) {
  std::string out;
  char byte[4];
  for (std::size_t i = 0; i < data.size(); ++i) {
    std::snprintf(byte, sizeof byte, "%02x", data[i]);
    if (i > 0) out += ',';
    out += byte;
  }
  return out;
}

std::string FormatData(const StandinRegistry::Value& written) {
  // A string written wide goes in the code page, as the ANSI calls read it.
  const StandinRegistry::Value value{written.type, StandinRegistry::ansiData(written)};
  char buffer[32];
  if (value.type == REG_SZ_ && WritableAsText(value.data)) {
    return Quote(std::string(value.data.begin(), value.data.end() - 1));
  }
  if (value.type == REG_DWORD_ && value.data.size() == 4) {
    DWORD n = 0;
    for (int i = 3; i >= 0; --i) n = (n << 8) | value.data[i];
    std::snprintf(buffer, sizeof buffer, "dword:%08x", static_cast<unsigned>(n));
    return buffer;
  }
  if (value.type == REG_BINARY_) return "hex:" + HexList(value.data);
  std::snprintf(buffer, sizeof buffer, "hex(%x):", static_cast<unsigned>(value.type));
  return buffer + HexList(value.data);
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const StandinRegistry::Value& value) { return out << FormatData(value); }

void StandinRegistry::load(std::istream& in) {
  ++generation_;  // values change: an enumeration under way starts afresh
  int lineNumber = 0;
  bool sawHeader = false;
  std::shared_ptr<Node> current;
  bool inDeletedKey = false;

  JoinedLine line;
  while (ReadJoinedLine(in, &lineNumber, &line)) {
    const std::string& text = line.text;
    if (text.empty() || text.front() == ';') continue;

    if (!sawHeader) {
      if (text != "REGEDIT4" && text != "Windows Registry Editor Version 5.00") {
        Fail(line.first, "expected REGEDIT4");
      }
      sawHeader = true;
      continue;
    }

    if (text.front() == '[') {
      const SectionHeader section = ParseSectionHeader(text, line.first);
      if (section.remove) {
        deleteKey(section.root, section.subPath);
        current = nullptr;
        inDeletedKey = true;
      } else {
        current = findOrCreate(section.root, section.subPath);
        if (!current) Fail(line.first, "bad key path '" + section.path + "'");
        inDeletedKey = false;
      }
      continue;
    }

    const ValueLine value = ParseValueLine(text, line.first);
    if (inDeletedKey) continue;  // values under a [-key] section are ignored, as regedit does
    if (!current) Fail(line.first, "value outside a [key] section");
    std::optional<Value> parsed = ParseValueData(value.data, line.first);
    if (parsed) {
      current->values[value.name] = std::move(*parsed);
    } else {
      current->values.erase(value.name);
    }
  }
  if (!sawHeader) Fail(lineNumber, "expected REGEDIT4");
}

void StandinRegistry::save(std::ostream& out) const {
  out << "REGEDIT4\n";
  // Every key gets a section, so that empty keys come back too; a root only
  // when it holds values of its own.
  struct Pending {
    std::string path;
    std::shared_ptr<Node> node;
    bool isRoot;
  };
  for (const RootName& root : kRootNames) {
    std::vector<Pending> stack{{root.name, rootNode(root.key), true}};
    while (!stack.empty()) {
      Pending item = std::move(stack.back());
      stack.pop_back();
      if (!item.isRoot || !item.node->values.empty()) {
        out << "\n[" << item.path << "]\n";
        for (const auto& [name, value] : item.node->values) {
          out << (name.empty() ? std::string("@") : Quote(name)) << '=' << FormatData(value) << '\n';
        }
      }
      // Pushed in reverse, so sub-keys come out in name order.
      for (auto it = item.node->subkeys.rbegin(); it != item.node->subkeys.rend(); ++it) {
        stack.push_back({item.path + '\\' + it->first, it->second, false});
      }
    }
  }
}

}  // namespace tv
