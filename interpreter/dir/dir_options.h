#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltmora::cmd {

struct SortKey {
  enum class Field { name, extension, size, date, directories_first };
  Field field = Field::name;
  bool descending = false;

  bool operator==(const SortKey&) const = default;
};

struct AttributeTest {
  enum class Attribute { directory, hidden, system, read_only, archive };
  Attribute attribute = Attribute::directory;
  bool wanted = true;

  bool operator==(const AttributeTest&) const = default;
};

struct DirOptions {
  bool bare = false;
  bool recursive = false;
  bool lower_case = false;
  // Empty optional: the order the directory gives.
  std::optional<std::vector<SortKey>> order;
  // Empty optional: hidden and system entries are left out, nothing else.
  std::optional<std::vector<AttributeTest>> attributes;

  bool operator==(const DirOptions&) const = default;
};

// Applies one switch (the text after its '/'); a later switch replaces an
// earlier one of the same letter. Returns a message when the switch is invalid.
std::optional<std::string> apply_switch(std::string_view text, DirOptions& options);

// True when hidden entries are left out (and hidden directories not entered by /s).
bool hides_hidden(const DirOptions& options);

}  // namespace veltmora::cmd
