#include "LXFoundation/FoundationExtensions/Cast.h"

#include <cxxabi.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>

namespace lx::foundation {
namespace {

std::string demangled(const char* mangled) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

bool isIdentifierCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// Drops every namespace or class qualifier ("std::", "(anonymous namespace)::").
std::string withoutQualifiers(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  std::size_t i = 0;
  while (i < name.size()) {
    static constexpr std::string_view anonymous = "(anonymous namespace)::";
    if (name.compare(i, anonymous.size(), anonymous) == 0) {
      i += anonymous.size();
      continue;
    }
    if (isIdentifierCharacter(name[i])) {
      std::size_t end = i;
      while (end < name.size() && isIdentifierCharacter(name[end])) ++end;
      if (name.compare(end, 2, "::") == 0) {
        i = end + 2;
        continue;
      }
      out.append(name, i, end - i);
      i = end;
      continue;
    }
    out.push_back(name[i]);
    ++i;
  }
  return out;
}

}  // namespace

std::string typeName(const std::type_info& type) {
  std::string name = demangled(type.name());
  static const std::array<std::pair<std::string_view, std::string_view>, 6> shortNames = {{
      {"std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >", "string"},
      {"std::__cxx11::basic_string<char16_t, std::char_traits<char16_t>, std::allocator<char16_t> >", "u16string"},
      {"std::__cxx11::basic_string<char32_t, std::char_traits<char32_t>, std::allocator<char32_t> >", "u32string"},
      {"std::basic_string_view<char, std::char_traits<char> >", "string_view"},
      {"std::basic_string_view<char16_t, std::char_traits<char16_t> >", "u16string_view"},
      {"std::basic_string_view<char32_t, std::char_traits<char32_t> >", "u32string_view"},
  }};
  for (const auto& [longName, shortName] : shortNames) replaceAll(name, longName, shortName);
  return withoutQualifiers(name);
}

}  // namespace lx::foundation
