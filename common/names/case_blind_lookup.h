#pragma once

#include <optional>
#include <string>
#include <string_view>

// How one name of a DOS path is found among the Linux names of a directory;
// the program's file services and the bundled interpreter both look up this
// way.
namespace names {

// Which spelling of a name is tried first. A name as a user typed it keeps
// its exact spelling first; a name that DOS has upper-cased finds the
// lower-case spelling, in which DOS creates files, first.
enum class SpellingFirst { exact, lower_case };

// The spelling on disk of name in directory, ignoring the case of A-Z and
// a-z: the exact and the all-lower-case spelling in the order asked for,
// then the first other match in byte order. None when no entry matches, or
// when the name holds a '/', which must never become a Linux separator.
std::optional<std::string> find_spelling(const std::string& directory, std::string_view name,
                                         SpellingFirst first = SpellingFirst::exact);

// The spelling that comes first in that order: the one that find_spelling
// tries first and that wins wherever an entry has it.
std::string first_spelling(std::string_view name, SpellingFirst first);

// find_spelling's answer once its first spelling has just been looked up
// in vain: the same lookups after that one.
std::optional<std::string> find_other_spelling(const std::string& directory, std::string_view name,
                                               SpellingFirst first = SpellingFirst::exact);

}  // namespace names
