/*
 * Reads dir switches into DirOptions and answers whether hidden entries stay out. apply_switch
 * picks the option by its first letter; for O and A, read_letters walks the rest and uses a lookup
 * function to turn letters into sort keys or attribute tests.
 */
#include "interpreter/dir/dir_options.h"

#include "common/names/ascii_case.h"
#include "interpreter/shell/printable.h"

namespace veltmora::cmd {
namespace {

std::optional<SortKey::Field> sort_field(char letter) {
  switch (letter) {
    case 'N': return SortKey::Field::name;
    case 'E': return SortKey::Field::extension;
    case 'S': return SortKey::Field::size;
    case 'D': return SortKey::Field::date;
    case 'G': return SortKey::Field::directories_first;
    default: return std::nullopt;
  }
}

// The same letter can differ from sort_field: S is size there and system here, D is date there and
// directory here.
std::optional<AttributeTest::Attribute> attribute(char letter) {
  switch (letter) {
    case 'D': return AttributeTest::Attribute::directory;
    case 'H': return AttributeTest::Attribute::hidden;
    case 'S': return AttributeTest::Attribute::system;
    case 'R': return AttributeTest::Attribute::read_only;
    case 'A': return AttributeTest::Attribute::archive;
    default: return std::nullopt;
  }
}

// Reads "[:][-]X[-]Y..." into (letter, negated) pairs; false on a stray '-'
// or an unknown letter.
template <typename Lookup, typename Add>
bool read_letters(std::string_view value, Lookup lookup, Add add) {
  if (value.starts_with(':')) value.remove_prefix(1);
  // Holds for the next letter only: "-sn" gives S negated and N plain.
  bool negated = false;
  for (const char c : value) {
    if (c == '-') {
      if (negated) return false;
      negated = true;
      continue;
    }
    const auto found = lookup(static_cast<char>(names::fold_upper(static_cast<unsigned char>(c))));
    if (!found) return false;
    add(*found, negated);
    negated = false;
  }
  // A '-' still pending here had no letter after it, as in "n-".
  return !negated;
}

}  // namespace

std::optional<std::string> apply_switch(std::string_view text, DirOptions& options) {
  std::string written = "/";
  written += text;
  const std::string shown = printable(written);
  if (text.empty()) return "Ungültiger Schalter - " + shown;
  const char letter = static_cast<char>(names::fold_upper(static_cast<unsigned char>(text[0])));
  const std::string_view value = text.substr(1);
  switch (letter) {
    case 'B':
    case 'S':
    case 'L':
      if (!value.empty()) return "Ungültiger Schalter - " + shown;
      (letter == 'B'   ? options.bare
       : letter == 'S' ? options.recursive
                       : options.lower_case) = true;
      return std::nullopt;
    case 'O': {
      // Keys are gathered apart from options, so an invalid value leaves an earlier order in
      // place.
      std::vector<SortKey> keys;
      const bool ok = read_letters(value, sort_field, [&](SortKey::Field field, bool negated) {
        keys.push_back({field, negated});
      });
      if (!ok) return "Ungültiger Parameter - " + shown;
      if (keys.empty())
        keys = {{SortKey::Field::directories_first, false}, {SortKey::Field::name, false}};
      options.order = std::move(keys);
      return std::nullopt;
    }
    case 'A': {
      std::vector<AttributeTest> tests;
      const bool ok = read_letters(value, attribute, [&](AttributeTest::Attribute a, bool negated) {
        tests.push_back({a, !negated});
      });
      if (!ok) return "Ungültiger Parameter - " + shown;
      // A bare /a stores an empty list, which is not the same as no list: with no test to fail,
      // hidden and system entries are listed too.
      options.attributes = std::move(tests);
      return std::nullopt;
    }
    default: return "Ungültiger Schalter - " + shown;
  }
}

// Hidden entries stay out by default and with "/a-h"; "/a", "/ah" or "/ad" lets them through,
// since none of these tests for not hidden.
bool hides_hidden(const DirOptions& options) {
  if (!options.attributes) return true;
  for (const AttributeTest& test : *options.attributes)
    if (test.attribute == AttributeTest::Attribute::hidden && !test.wanted) return true;
  return false;
}

}  // namespace veltmora::cmd
