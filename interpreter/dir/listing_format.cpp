/*
 * Turns a finished Listing into text and writes it to a file descriptor, as bare names or as dated
 * lines grouped by directory. write_listing makes one Output and hands it to one of two
 * formatters, which append to the string behind bytes() and call line_done() after an entry's
 * line, so that full pieces leave on the way. What remains, including the closing totals, goes out
 * in finish(), which also tells whether a write failed.
 */
#include "interpreter/dir/listing_format.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "common/names/ascii_case.h"
#include "interpreter/shell/printable.h"

namespace veltmora::cmd {
namespace {

constexpr std::string_view line_end = "\r\n";

// The listing's bytes go out in pieces of this size as they are made, so
// that the listing is never held a second time as text.
constexpr std::size_t piece_size = 256 * 1024;

// Pieces end with whole lines, so a terminal's escaping, which works line by
// line, gives what it gives for the whole listing.
class Output {
 public:
  explicit Output(const ListingTarget& target) : target_(target) {
    // A piece is checked only after a whole line and so may overshoot piece_size; the spare 1024
    // bytes absorb a small overshoot without a reallocation.
    bytes_.reserve(piece_size + 1024);
  }

  // The formatters keep this reference for their whole run; flush() empties the string but never
  // replaces it, so the reference stays good.
  std::string& bytes() { return bytes_; }

  // After each line: a full piece is written out.
  void line_done() {
    if (bytes_.size() >= piece_size) flush();
  }

  // Must come last: no destructor flushes, so text appended after this call would be lost.
  bool finish() {
    flush();
    return ok_;
  }

 private:
  void flush() {
    const std::string shown =
        target_.terminal ? printable_listing(bytes_, target_.utf8_terminal) : std::string();
    // rest only views shown or bytes_, so both must stay unchanged until the loop ends.
    std::string_view rest = target_.terminal ? std::string_view(shown) : std::string_view(bytes_);
    // write may take only part of the bytes, so the loop goes on with the remainder, and an
    // interrupted call is repeated. After any other error ok_ stays false and later pieces are
    // dropped unwritten.
    while (ok_ && !rest.empty()) {
      const ssize_t written = ::write(target_.fd, rest.data(), rest.size());
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) ok_ = false;
      if (written > 0) rest.remove_prefix(static_cast<std::size_t>(written));
    }
    bytes_.clear();
  }

  const ListingTarget& target_;
  std::string bytes_;
  bool ok_ = true;
};

void append_text(std::string& out, std::string_view text, bool lower_case) {
  const std::size_t start = out.size();
  out.append(text);
  if (lower_case)
    for (std::size_t i = start; i < out.size(); ++i)
      out[i] = static_cast<char>(names::fold_lower(static_cast<unsigned char>(out[i])));
}

void append_path(std::string& out, const std::string& directory, std::string_view name,
                 bool lower_case) {
  append_text(out, directory, lower_case);
  if (!directory.ends_with('\\')) out += '\\';
  append_text(out, name, lower_case);
}

void format_bare(const Listing& listing, const DirOptions& options, Output& output) {
  std::string& out = output.bytes();
  for (const Entry& entry : listing.entries) {
    if (options.recursive)
      append_path(out, listing.directories[entry.directory], listing.name(entry),
                  options.lower_case);
    else
      append_text(out, listing.name(entry), options.lower_case);
    out += line_end;
    output.line_done();
  }
}

std::string entry_line(const Entry& entry, const EntryDetails& details) {
  const std::time_t seconds = static_cast<std::time_t>(details.mtime_ns / 1'000'000'000);
  std::tm local{};
  ::localtime_r(&seconds, &local);
  char when[32];
  std::strftime(when, sizeof when, "%Y-%m-%d  %H:%M", &local);
  char line[96];
  // Both forms put 19 characters between time and name (4 + 5 + 10 and 2 + 15 + 2), so the names
  // line up.
  if (entry.kind() == EntryKind::directory)
    std::snprintf(line, sizeof line, "%s    <DIR>          ", when);
  else
    std::snprintf(line, sizeof line, "%s  %15llu  ", when,
                  static_cast<unsigned long long>(details.size));
  return line;
}

void format_long(const Listing& listing, const DirOptions& options, Output& output) {
  std::string& out = output.bytes();
  std::uint64_t files = 0;
  std::uint64_t directories = 0;
  std::uint64_t bytes = 0;
  for (std::size_t i = 0; i < listing.entries.size(); ++i) {
    const Entry& entry = listing.entries[i];
    // Relies on a directory's entries standing together: directory indexes 0, 0, 1 give two
    // headings, but 0, 1, 0 would give three.
    if (i == 0 || listing.entries[i - 1].directory != entry.directory) {
      if (i != 0) out += line_end;
      out += " Verzeichnis von ";
      append_text(out, printable(listing.directories[entry.directory]), options.lower_case);
      out += line_end;
      out += line_end;
    }
    const EntryDetails& details = listing.details[i];
    out += entry_line(entry, details);
    append_text(out, listing.name(entry), options.lower_case);
    out += line_end;
    output.line_done();
    if (entry.kind() == EntryKind::directory) {
      ++directories;
    } else {
      ++files;
      bytes += details.size;
    }
  }
  // An empty listing prints nothing, not even zero totals.
  if (listing.entries.empty()) return;
  char summary[128];
  std::snprintf(summary, sizeof summary,
                "\r\n%10llu Datei(en) %15llu Bytes\r\n%10llu Verzeichnis(se)\r\n",
                static_cast<unsigned long long>(files), static_cast<unsigned long long>(bytes),
                static_cast<unsigned long long>(directories));
  out += summary;
}

}  // namespace

bool write_listing(const ListingTarget& target, const Listing& listing, const DirOptions& options) {
  Output output(target);
  if (options.bare)
    format_bare(listing, options, output);
  else
    format_long(listing, options, output);
  return output.finish();
}

}  // namespace veltmora::cmd
