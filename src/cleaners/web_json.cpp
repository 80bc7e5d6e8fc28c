#include "cleaners/web_json.h"

namespace tv {
namespace {

constexpr int kDeepest = 128;

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  std::optional<JsonValue> document() {
    JsonValue value;
    if (!read(value, 0)) return std::nullopt;
    skipSpace();
    if (at_ != text_.size()) return std::nullopt;
    return value;
  }

 private:
  void skipSpace() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
      ++at_;
  }
  bool take(char c) {
    skipSpace();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  bool word(std::string_view w) {
    if (text_.substr(at_, w.size()) != w) return false;
    at_ += w.size();
    return true;
  }

  bool read(JsonValue& value, int depth) {
    if (depth > kDeepest) return false;
    skipSpace();
    if (at_ >= text_.size()) return false;
    const char c = text_[at_];
    if (c == '{') return readObject(value, depth);
    if (c == '[') return readArray(value, depth);
    if (c == '"') {
      value.kind = JsonValue::Kind::String;
      return readString(value.text);
    }
    if (word("true") || word("false")) {
      value.kind = JsonValue::Kind::Boolean;
      return true;
    }
    if (word("null")) return true;
    return readNumber(value);
  }

  bool readObject(JsonValue& value, int depth) {
    value.kind = JsonValue::Kind::Object;
    ++at_;
    if (take('}')) return true;
    do {
      skipSpace();
      std::wstring name;
      if (at_ >= text_.size() || text_[at_] != '"' || !readString(name) || !take(':')) return false;
      value.members.emplace_back(std::move(name), JsonValue{});
      if (!read(value.members.back().second, depth + 1)) return false;
    } while (take(','));
    return take('}');
  }

  bool readArray(JsonValue& value, int depth) {
    value.kind = JsonValue::Kind::Array;
    ++at_;
    if (take(']')) return true;
    do {
      value.items.emplace_back();
      if (!read(value.items.back(), depth + 1)) return false;
    } while (take(','));
    return take(']');
  }

  bool readNumber(JsonValue& value) {
    const std::size_t start = at_;
    while (at_ < text_.size() && std::string_view("+-0123456789.eE").find(text_[at_]) != std::string_view::npos) ++at_;
    if (at_ == start) return false;
    value.kind = JsonValue::Kind::Number;
    for (std::size_t i = start; i < at_; ++i) value.text += static_cast<wchar_t>(text_[i]);
    return true;
  }

  bool hex4(unsigned* code) {
    if (at_ + 4 > text_.size()) return false;
    *code = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = text_[at_++];
      *code <<= 4;
      if (h >= '0' && h <= '9') *code |= static_cast<unsigned>(h - '0');
      else if (h >= 'a' && h <= 'f') *code |= static_cast<unsigned>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F') *code |= static_cast<unsigned>(h - 'A' + 10);
      else return false;
    }
    return true;
  }

  void append(std::wstring& out, unsigned code) {
    if constexpr (sizeof(wchar_t) == 2) {
      if (code >= 0x10000) {
        code -= 0x10000;
        out += static_cast<wchar_t>(0xD800 + (code >> 10));
        out += static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
        return;
      }
    }
    out += static_cast<wchar_t>(code);
  }

  // One UTF-8 character; false for bytes that are not UTF-8.
  bool readUtf8(std::wstring& out) {
    const auto lead = static_cast<unsigned char>(text_[at_++]);
    int more = 0;
    unsigned code = 0;
    if (lead < 0x80) code = lead;
    else if ((lead & 0xE0) == 0xC0) code = lead & 0x1F, more = 1;
    else if ((lead & 0xF0) == 0xE0) code = lead & 0x0F, more = 2;
    else if ((lead & 0xF8) == 0xF0) code = lead & 0x07, more = 3;
    else return false;
    for (int i = 0; i < more; ++i) {
      if (at_ >= text_.size() || (static_cast<unsigned char>(text_[at_]) & 0xC0) != 0x80) return false;
      code = (code << 6) | (static_cast<unsigned char>(text_[at_++]) & 0x3F);
    }
    static constexpr unsigned kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (code < kLeast[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    append(out, code);
    return true;
  }

  bool readString(std::wstring& out) {
    ++at_;  // the opening quote
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '"') {
        ++at_;
        return true;
      }
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        if (!readUtf8(out)) return false;
        continue;
      }
      if (++at_ >= text_.size()) return false;
      const char e = text_[at_++];
      switch (e) {
        case '"': out += L'"'; break;
        case '\\': out += L'\\'; break;
        case '/': out += L'/'; break;
        case 'b': out += L'\b'; break;
        case 'f': out += L'\f'; break;
        case 'n': out += L'\n'; break;
        case 'r': out += L'\r'; break;
        case 't': out += L'\t'; break;
        case 'u': {
          unsigned code = 0;
          if (!hex4(&code)) return false;
          if (code >= 0xD800 && code <= 0xDBFF && text_.substr(at_, 2) == "\\u") {
            const std::size_t back = at_;
            at_ += 2;
            unsigned low = 0;
            if (hex4(&low) && low >= 0xDC00 && low <= 0xDFFF) code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            else at_ = back;
          }
          append(out, code);
          break;
        }
        default: return false;
      }
    }
    return false;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

const JsonValue* JsonValue::member(std::wstring_view name) const {
  for (const auto& [key, value] : members)
    if (key == name) return &value;
  return nullptr;
}

std::optional<JsonValue> parseJson(std::string_view utf8) {
  if (utf8.starts_with("\xEF\xBB\xBF")) utf8.remove_prefix(3);
  return Reader(utf8).document();
}

}  // namespace tv
