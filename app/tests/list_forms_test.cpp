// What counts as the program's own list, and so may be written anew, and
// what is an edit that must be kept aside first.
#include "app/list_forms.h"

#include <gtest/gtest.h>

#include <string>

namespace app {
namespace {

// One row of the table: as_written picks the list form to check against, and untouched is the
// answer expected for bytes, true for the program's own list and false for an edit.
struct FormCase {
  // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
  // and underscores.
  const char* name;
  bool (*as_written)(std::string_view);
  std::string bytes;
  bool untouched;
};

class ListForm : public ::testing::TestWithParam<FormCase> {};

TEST_P(ListForm, TellsTheProgramsOwnListFromAnEdit) {
  EXPECT_EQ(GetParam().as_written(GetParam().bytes), GetParam().untouched);
}

// A last line without its end still counts as the program's own when it merely stops early: in ren
// "bc" "b the second name agrees with the first as far as it goes, while in ren "a" "b" it already
// differs. Quotes inside a name are allowed, as in x" "y written twice.
INSTANTIATE_TEST_SUITE_P(
    Lists, ListForm,
    ::testing::Values(
        FormCase{"empty", as_written_aus, "", true},
        FormCase{"aus_lines", as_written_aus, "ren \"a\" \"a\"\r\nren \"b c\" \"b c\"\r\n", true},
        FormCase{"aus_renamed", as_written_aus, "ren \"a\" \"a\"\r\nren \"b\" \"c\"\r\n", false},
        FormCase{"aus_quote_in_name", as_written_aus, "ren \"x\" \"y\" \"x\" \"y\"\r\n", true},
        FormCase{"aus_line_feed_only", as_written_aus, "ren \"a\" \"a\"\n", false},
        FormCase{"aus_line_added", as_written_aus, "ren \"a\" \"a\"\r\nrem\r\n", false},
        FormCase{"aus_cut_by_a_stop", as_written_aus, "ren \"a\" \"a\"\r\nren \"bc\" \"b", true},
        FormCase{"aus_cut_line_edited", as_written_aus, "ren \"a\" \"b\"", false},
        FormCase{"aus_cut_at_start", as_written_aus, "re", true},
        FormCase{"aus_in_aut_form", as_written_aus, "exe \"a\"\r\n", false},
        FormCase{"aur_line", as_written_aur, "ren \"a b\" - \"a b\" \"a b\"\r\n", true},
        FormCase{"aur_edited", as_written_aur, "ren \"a\" - \"a\" \"b\"\r\n", false},
        FormCase{"aut_line", as_written_aut, "exe \"a.txt\"\r\nexe \"\"\r\n", true},
        FormCase{"aut_edited", as_written_aut, "exe \"a.txt\" /x\r\n", false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace app
