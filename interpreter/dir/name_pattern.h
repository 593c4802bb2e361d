#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace veltmora::cmd {

// One file-name pattern (the last part of a dir argument), ready to match.
struct NamePattern {
  enum class Tail {
    plain,               // every character as written
    optional_extension,  // ends in ".*": the ".*" may also match nothing
    no_extension,        // ends in one dot: names without a dot
  };
  std::string text;        // as written
  std::string body;        // what the name must match (the trailing dot removed for no_extension)
  std::string short_body;  // optional_extension: body without its ".*"
  Tail tail = Tail::plain;
};

bool has_wildcards(std::string_view text);

NamePattern compile_name_pattern(std::string_view text);

bool matches(const NamePattern& pattern, std::string_view name);

// '*' any run of characters, '?' exactly one; A-Z/a-z case-blind, all else literal.
bool wildcard_match(std::string_view pattern, std::string_view name);

// Length of the character at pos: a whole UTF-8 sequence, or 1 for any byte
// that does not begin a well-formed one.
std::size_t character_length(std::string_view text, std::size_t pos);

}  // namespace veltmora::cmd
