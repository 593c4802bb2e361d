/*
 * Compiles a file-name pattern with its special endings and matches names against it.
 * compile_name_pattern settles the ending once, as a tail and one or two bodies; matches picks the
 * check for that tail and leaves the characters to wildcard_match, which steps through names with
 * character_length.
 */
#include "interpreter/dir/name_pattern.h"

#include "common/names/ascii_case.h"

namespace veltmora::cmd {

bool has_wildcards(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

NamePattern compile_name_pattern(std::string_view text) {
  NamePattern pattern;
  pattern.text = std::string(text);
  pattern.body = pattern.text;
  // "a.*" keeps its body and gets the short body "a", so it matches both "a.txt" and "a".
  if (text.size() >= 2 && text.ends_with(".*")) {
    pattern.tail = NamePattern::Tail::optional_extension;
    pattern.short_body = std::string(text.substr(0, text.size() - 2));
  } else if (text.ends_with('.') && !text.ends_with("..")) {
    // Reached for "a." but not for "a..", which stays plain with both dots literal.
    pattern.tail = NamePattern::Tail::no_extension;
    pattern.body.pop_back();
  }
  return pattern;
}

bool matches(const NamePattern& pattern, std::string_view name) {
  switch (pattern.tail) {
    case NamePattern::Tail::plain: return wildcard_match(pattern.body, name);
    case NamePattern::Tail::optional_extension:
      return wildcard_match(pattern.body, name) || wildcard_match(pattern.short_body, name);
    case NamePattern::Tail::no_extension:
      // The dot check is needed because '*' also takes dots: "*." has the body "*", which alone
      // would match "a.txt".
      return name.find('.') == std::string_view::npos && wildcard_match(pattern.body, name);
  }
  return false;
}

std::size_t character_length(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  std::size_t length = 1;
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4;
  // A sequence cut off by the end of the text counts as single bytes, which also keeps the loop
  // below in range.
  if (length == 1 || pos + length > text.size()) return 1;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if (next < 0x80 || next > 0xBF) return 1;
  }
  return length;
}

bool wildcard_match(std::string_view pattern, std::string_view name) {
  // Greedy matching with one backtrack point (the last '*'). The star gives
  // up whole characters only, so '?' never sees half a UTF-8 sequence.
  constexpr std::size_t none = std::string_view::npos;
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t star_p = none;
  std::size_t star_n = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star_p = ++p;
      star_n = n;
      if (p == pattern.size()) return true;  // a last star takes whatever is left
      continue;
    }
    if (p < pattern.size() && pattern[p] == '?') {
      ++p;
      n += character_length(name, n);
      continue;
    }
    if (p < pattern.size() && names::fold_upper(static_cast<unsigned char>(pattern[p])) ==
                                  names::fold_upper(static_cast<unsigned char>(name[n]))) {
      ++p;
      ++n;
      continue;
    }
    // With "*ab" and "aab", 'b' fails on the second 'a'; the star then takes the first 'a' and
    // "ab" matches the rest.
    if (star_p == none) return false;
    star_n += character_length(name, star_n);
    n = star_n;
    p = star_p;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace veltmora::cmd
