/*
 * Tests the new name of each rename first and the old one only when the new one fails, through one
 * CharsetCheck that serves the whole list. UTF-8 goes to is_utf8; another character set goes
 * through a single iconv converter, opened once and reset before each name. An undo list gets no
 * warnings.
 */
#include "interpreter/lists/name_charset.h"

#include <iconv.h>

#include <cerrno>
#include <string>

#include "common/names/locale_charset.h"
#include "interpreter/shell/printable.h"

namespace veltmora::cmd {
namespace {

// Whether the bytes read as text in `charset`; a set that iconv does not
// know takes everything.
class CharsetCheck {
 public:
  explicit CharsetCheck(std::string charset) : charset_(std::move(charset)) {
    if (charset_ != "UTF-8") converter_ = iconv_open("UTF-8", charset_.c_str());
  }
  ~CharsetCheck() {
    if (converter_ != invalid) iconv_close(converter_);
  }
  CharsetCheck(const CharsetCheck&) = delete;
  CharsetCheck& operator=(const CharsetCheck&) = delete;

  const std::string& name() const { return charset_; }

  bool valid(std::string_view text) {
    if (charset_ == "UTF-8") return is_utf8(text);
    if (converter_ == invalid) return true;
    // The converter is shared by all names, so a name that failed could leave a shift state behind
    // that would spoil the verdict on the next one.
    iconv(converter_, nullptr, nullptr, nullptr, nullptr);
    auto* in = const_cast<char*>(text.data());
    std::size_t in_left = text.size();
    char buffer[256];
    while (in_left > 0) {
      char* out = buffer;
      std::size_t out_left = sizeof buffer;
      // Only the verdict counts, so each round overwrites the buffer. E2BIG means that its 256
      // bytes are full and the loop goes on with the rest; a bad byte or a character cut short at
      // the end fails the name.
      if (iconv(converter_, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1) &&
          errno != E2BIG)
        return false;
    }
    return true;
  }

 private:
  static inline const auto invalid = reinterpret_cast<iconv_t>(-1);
  std::string charset_;
  iconv_t converter_ = invalid;
};

}  // namespace

std::vector<ListProblem> charset_warnings(const RenameList& list) {
  std::vector<ListProblem> warnings;
  if (list.undo) return warnings;
  CharsetCheck check(names::locale_charset());
  for (const ListRename& rename : list.renames) {
    if (check.valid(rename.target) || !check.valid(rename.source)) continue;
    warnings.push_back({rename.line, "Warnung: Neuer Name nicht in " + check.name() +
                                         ", der alte schon - " + printable(rename.target)});
  }
  return warnings;
}

}  // namespace veltmora::cmd
