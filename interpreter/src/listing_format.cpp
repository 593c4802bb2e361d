#include "listing_format.h"

#include <cstdio>
#include <ctime>

#include "platform/ascii_case.h"
#include "printable.h"

namespace veltmora::cmd {
namespace {

constexpr std::string_view line_end = "\r\n";

void append_text(std::string& out, std::string_view text, bool lower_case) {
  const std::size_t start = out.size();
  out.append(text);
  if (lower_case)
    for (std::size_t i = start; i < out.size(); ++i)
      out[i] = static_cast<char>(platform::fold_lower(static_cast<unsigned char>(out[i])));
}

void append_path(std::string& out, const std::string& directory, std::string_view name,
                 bool lower_case) {
  append_text(out, directory, lower_case);
  if (!directory.ends_with('\\')) out += '\\';
  append_text(out, name, lower_case);
}

std::string format_bare(const Listing& listing, const DirOptions& options) {
  std::string out;
  out.reserve(listing.names.size() + listing.entries.size() * 2);
  for (const Entry& entry : listing.entries) {
    if (options.recursive)
      append_path(out, listing.directories[entry.directory], listing.name(entry),
                  options.lower_case);
    else
      append_text(out, listing.name(entry), options.lower_case);
    out += line_end;
  }
  return out;
}

std::string entry_line(const Entry& entry) {
  const std::time_t seconds = static_cast<std::time_t>(entry.mtime_ns / 1'000'000'000);
  std::tm local{};
  ::localtime_r(&seconds, &local);
  char when[32];
  std::strftime(when, sizeof when, "%Y-%m-%d  %H:%M", &local);
  char line[96];
  if (entry.kind == EntryKind::directory)
    std::snprintf(line, sizeof line, "%s    <DIR>          ", when);
  else
    std::snprintf(line, sizeof line, "%s  %15llu  ", when,
                  static_cast<unsigned long long>(entry.size));
  return line;
}

std::string format_long(const Listing& listing, const DirOptions& options) {
  std::string out;
  std::uint64_t files = 0;
  std::uint64_t directories = 0;
  std::uint64_t bytes = 0;
  for (std::size_t i = 0; i < listing.entries.size(); ++i) {
    const Entry& entry = listing.entries[i];
    if (i == 0 || listing.entries[i - 1].directory != entry.directory) {
      if (i != 0) out += line_end;
      out += " Verzeichnis von ";
      append_text(out, printable(listing.directories[entry.directory]), options.lower_case);
      out += line_end;
      out += line_end;
    }
    out += entry_line(entry);
    append_text(out, listing.name(entry), options.lower_case);
    out += line_end;
    if (entry.kind == EntryKind::directory) {
      ++directories;
    } else {
      ++files;
      bytes += entry.size;
    }
  }
  if (listing.entries.empty()) return out;
  char summary[128];
  std::snprintf(summary, sizeof summary,
                "\r\n%10llu Datei(en) %15llu Bytes\r\n%10llu Verzeichnis(se)\r\n",
                static_cast<unsigned long long>(files), static_cast<unsigned long long>(bytes),
                static_cast<unsigned long long>(directories));
  out += summary;
  return out;
}

}  // namespace

std::string format_listing(const Listing& listing, const DirOptions& options) {
  return options.bare ? format_bare(listing, options) : format_long(listing, options);
}

}  // namespace veltmora::cmd
