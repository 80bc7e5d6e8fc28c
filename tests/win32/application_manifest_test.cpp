// The application manifest the built tolvane.exe carries, read back twice: as
// the text of its RT_MANIFEST resource, and as Windows' loader reads it into an
// activation context. A manifest the loader rejects keeps the program from
// starting at all, and a statement the loader does not see has no effect.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/app_host_win32.h"

namespace tv {
namespace {

// The program is built into the same folder as this test.
std::wstring programPath() {
  wchar_t self[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  return folderOfPath(std::wstring(self, length)) + L"\\tolvane.exe";
}

// The versions the program runs on, by the GUIDs Windows documents for them.
const std::set<std::string> kSupportedOS = {
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}",  // Windows Vista
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // Windows 7
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // Windows 8
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // Windows 8.1
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // Windows 10 and 11
};

constexpr char kCommonControls[] = "Microsoft.Windows.Common-Controls";

std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string guidText(const GUID& id) {
  char text[40];
  std::snprintf(text, sizeof text, "{%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}",
                static_cast<unsigned long>(id.Data1), id.Data2, id.Data3, id.Data4[0], id.Data4[1], id.Data4[2],
                id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
  return text;
}

// What a comment names declares nothing, so the checks read the text without them.
std::string withoutComments(std::string xml) {
  for (size_t start; (start = xml.find("<!--")) != std::string::npos;) {
    const size_t end = xml.find("-->", start + 4);
    xml.erase(start, end == std::string::npos ? std::string::npos : end + 3 - start);
  }
  return xml;
}

// The start tags of every element with this local name, whatever its
// namespace prefix ("<ms_asmv2:requestedExecutionLevel ...>" counts).
std::vector<std::string> startTags(const std::string& xml, const std::string& localName) {
  std::vector<std::string> tags;
  for (size_t open = xml.find('<'); open != std::string::npos; open = xml.find('<', open + 1)) {
    const size_t nameEnd = xml.find_first_of(" \t\r\n/>", open + 1);
    if (nameEnd == std::string::npos) break;
    std::string name = xml.substr(open + 1, nameEnd - open - 1);
    if (const size_t colon = name.find(':'); colon != std::string::npos) name.erase(0, colon + 1);
    if (name != localName) continue;
    const size_t close = xml.find('>', nameEnd);
    tags.push_back(xml.substr(open, close == std::string::npos ? std::string::npos : close + 1 - open));
  }
  return tags;
}

// An attribute's value in a start tag, quoted either way.
std::optional<std::string> attribute(const std::string& tag, const std::string& name) {
  for (size_t at = tag.find(name); at != std::string::npos; at = tag.find(name, at + 1)) {
    if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
    size_t i = tag.find_first_not_of(" \t\r\n", at + name.size());
    if (i == std::string::npos || tag[i] != '=') continue;
    i = tag.find_first_not_of(" \t\r\n", i + 1);
    if (i == std::string::npos || (tag[i] != '"' && tag[i] != '\'')) continue;
    const size_t end = tag.find(tag[i], i + 1);
    if (end == std::string::npos) return std::nullopt;
    return tag.substr(i + 1, end - i - 1);
  }
  return std::nullopt;
}

// Windows 10 and Wine add MaxVersionTested to each compatibility element,
// which the MinGW headers (the Windows 7 layout) lack; the size of the answer
// tells the two layouts apart.
struct CompatibilityElementWithVersion {
  GUID Id;
  ACTCTX_COMPATIBILITY_ELEMENT_TYPE Type;
  ULONGLONG MaxVersionTested;
};

template <typename Element>
std::optional<std::vector<std::pair<GUID, ACTCTX_COMPATIBILITY_ELEMENT_TYPE>>> elementsIfLaidOutAs(
    const std::vector<BYTE>& answer) {
  constexpr size_t offset = (sizeof(DWORD) + alignof(Element) - 1) / alignof(Element) * alignof(Element);
  DWORD count = 0;
  std::memcpy(&count, answer.data(), sizeof count);
  if (answer.size() != offset + count * sizeof(Element)) return std::nullopt;
  std::vector<std::pair<GUID, ACTCTX_COMPATIBILITY_ELEMENT_TYPE>> elements;
  for (DWORD i = 0; i < count; ++i) {
    Element element;
    std::memcpy(&element, answer.data() + offset + i * sizeof(Element), sizeof element);
    elements.emplace_back(element.Id, element.Type);
  }
  return elements;
}

BOOL CALLBACK collectName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR names) {
  reinterpret_cast<std::vector<ULONG_PTR>*>(names)->push_back(reinterpret_cast<ULONG_PTR>(name));
  return TRUE;
}

BOOL CALLBACK collectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR languages) {
  reinterpret_cast<std::vector<WORD>*>(languages)->push_back(language);
  return TRUE;
}

// The built program, loaded as data only (nothing of it runs), and the
// activation context the loader makes from its manifest.
class ApplicationManifest : public testing::Test {
 protected:
  void SetUp() override {
    path_ = programPath();
    module_ = LoadLibraryExW(path_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module_, nullptr) << "no tolvane.exe beside this test (build the tolvane target); error "
                                << GetLastError();

    ACTCTXW request{};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = path_.c_str();
    request.lpResourceName = CREATEPROCESS_MANIFEST_RESOURCE_ID;
    SetLastError(0xdeadbeef);
    context_ = CreateActCtxW(&request);
    ASSERT_NE(context_, INVALID_HANDLE_VALUE) << "the loader rejects the manifest; error " << GetLastError();
  }

  void TearDown() override {
    if (context_ != INVALID_HANDLE_VALUE) ReleaseActCtx(context_);
    if (module_ != nullptr) FreeLibrary(module_);
  }

  std::string manifestText() const {
    HRSRC found = FindResourceW(module_, CREATEPROCESS_MANIFEST_RESOURCE_ID, RT_MANIFEST);
    if (found == nullptr) return {};
    HGLOBAL loaded = LoadResource(module_, found);
    const DWORD size = SizeofResource(module_, found);
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    return bytes != nullptr ? std::string(static_cast<const char*>(bytes), size) : std::string();
  }

  // The declarations of the manifest, comments left out.
  std::string declarations() const { return withoutComments(manifestText()); }

  // A query of the activation context into a buffer of the size it asks for.
  std::vector<BYTE> query(ULONG infoClass, DWORD index = 0) const {
    SIZE_T needed = 0;
    DWORD subInstance = index;
    QueryActCtxW(0, context_, index != 0 ? &subInstance : nullptr, infoClass, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed, 0xcc);
    if (needed == 0 || !QueryActCtxW(0, context_, index != 0 ? &subInstance : nullptr, infoClass, buffer.data(),
                                     buffer.size(), &needed))
      needed = 0;
    buffer.resize(std::min<SIZE_T>(needed, buffer.size()));
    return buffer;
  }

  std::wstring path_;
  HMODULE module_ = nullptr;
  HANDLE context_ = INVALID_HANDLE_VALUE;
};

TEST_F(ApplicationManifest, IsTheProgramsOnlyManifest) {
  std::vector<ULONG_PTR> names;
  EnumResourceNamesW(module_, RT_MANIFEST, collectName, reinterpret_cast<LONG_PTR>(&names));
  ASSERT_EQ(names, std::vector<ULONG_PTR>{reinterpret_cast<ULONG_PTR>(CREATEPROCESS_MANIFEST_RESOURCE_ID)})
      << "one manifest, the one Windows reads when it starts a program";

  std::vector<WORD> languages;
  EnumResourceLanguagesW(module_, RT_MANIFEST, CREATEPROCESS_MANIFEST_RESOURCE_ID, collectLanguage,
                         reinterpret_cast<LONG_PTR>(&languages));
  EXPECT_EQ(languages.size(), 1u) << "no second copy under another language";

  const std::string text = manifestText();
  EXPECT_EQ(text.rfind("<?xml", 0), 0u) << "the resource is the manifest's text";
  EXPECT_NE(text.find("</assembly>"), std::string::npos) << "the whole of it";
}

TEST_F(ApplicationManifest, RunsAsTheUserWhoStartsIt) {
  const std::vector<std::string> levels = startTags(declarations(), "requestedExecutionLevel");
  ASSERT_EQ(levels.size(), 1u);
  EXPECT_EQ(attribute(levels[0], "level"), "asInvoker");
  EXPECT_EQ(attribute(levels[0], "uiAccess"), "false");

  const std::vector<BYTE> buffer = query(RunlevelInformationInActivationContext);
  ASSERT_GE(buffer.size(), sizeof(ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION));
  const auto* runLevel = reinterpret_cast<const ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION*>(buffer.data());
  EXPECT_EQ(runLevel->RunLevel, ACTCTX_RUN_LEVEL_AS_INVOKER);
  EXPECT_EQ(runLevel->UiAccess, 0u);
}

TEST_F(ApplicationManifest, DeclaresWindowsVistaTo11) {
  std::set<std::string> declared;
  for (const std::string& tag : startTags(declarations(), "supportedOS"))
    declared.insert(lowerCase(attribute(tag, "Id").value_or("(no Id)")));
  EXPECT_EQ(declared, kSupportedOS);

  const std::vector<BYTE> answer = query(CompatibilityInformationInActivationContext);
  ASSERT_GE(answer.size(), sizeof(DWORD));
  auto elements = elementsIfLaidOutAs<CompatibilityElementWithVersion>(answer);
  if (!elements) elements = elementsIfLaidOutAs<COMPATIBILITY_CONTEXT_ELEMENT>(answer);
  ASSERT_TRUE(elements) << "an answer of " << answer.size() << " bytes in neither layout";
  std::set<std::string> seen;
  for (const auto& [id, type] : *elements)
    if (type == ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS) seen.insert(guidText(id));
  EXPECT_EQ(seen, kSupportedOS) << "as the loader reads them";
}

// The window is laid out at fixed pixel sizes: the system scales it as a whole.
TEST_F(ApplicationManifest, LeavesDpiScalingToTheSystem) {
  const std::string text = declarations();
  const struct {
    const char* element;
    const wchar_t* nameSpace;
  } settings[] = {
      {"dpiAware", L"http://schemas.microsoft.com/SMI/2005/WindowsSettings"},
      {"dpiAwareness", L"http://schemas.microsoft.com/SMI/2016/WindowsSettings"},
      {"gdiScaling", L"http://schemas.microsoft.com/SMI/2017/WindowsSettings"},
  };
  for (const auto& setting : settings) {
    SCOPED_TRACE(setting.element);
    EXPECT_TRUE(startTags(text, setting.element).empty()) << "Windows 7 takes any dpiAware, even false, as awareness";

    std::wstring name(setting.element, setting.element + std::char_traits<char>::length(setting.element));
    wchar_t value[64] = L"poison";
    SIZE_T written = 0;
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(QueryActCtxSettingsW(0, context_, setting.nameSpace, name.c_str(), value, 64, &written))
        << "the loader sees " << testing::PrintToString(std::wstring(value));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SXS_KEY_NOT_FOUND));
  }
}

// The window is drawn around the classic controls; version 6 would theme them.
TEST_F(ApplicationManifest, KeepsTheClassicControls) {
  for (const std::string& tag : startTags(declarations(), "assemblyIdentity"))
    EXPECT_NE(attribute(tag, "name"), std::string(kCommonControls)) << tag;

  const std::vector<BYTE> detail = query(ActivationContextDetailedInformation);
  ASSERT_GE(detail.size(), sizeof(ACTIVATION_CONTEXT_DETAILED_INFORMATION));
  const DWORD count = reinterpret_cast<const ACTIVATION_CONTEXT_DETAILED_INFORMATION*>(detail.data())->ulAssemblyCount;
  std::vector<std::wstring> identities;
  for (DWORD index = 1; index <= count; ++index) {
    const std::vector<BYTE> assembly = query(AssemblyDetailedInformationInActivationContext, index);
    ASSERT_GE(assembly.size(), sizeof(ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION)) << index;
    const PCWSTR identity = reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(assembly.data())
                                ->lpAssemblyEncodedAssemblyIdentity;
    identities.emplace_back(identity != nullptr ? identity : L"");
  }
  // The program's own identity is there, so the list is the loader's real one.
  ASSERT_FALSE(identities.empty());
  EXPECT_NE(identities.front().find(L"Tolvane"), std::wstring::npos) << testing::PrintToString(identities.front());
  const std::wstring commonControls(std::begin(kCommonControls), std::end(kCommonControls) - 1);
  for (const std::wstring& identity : identities)
    EXPECT_EQ(identity.find(commonControls), std::wstring::npos) << testing::PrintToString(identity);
}

}  // namespace
}  // namespace tv
