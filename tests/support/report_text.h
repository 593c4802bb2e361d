#pragma once

#include <string>
#include <vector>

// What the program shows, as the tests expect it byte for byte.
namespace test_support {

// The three banner lines and the empty line, on redirected output.
inline const std::string banner =
    "VELTMORA - Rename Liste erzeugen.\r\n"
    "Linux, Version 1.2 vom 14.06.2006\r\n"
    "Siehe auch https://veltmora.example.org/\r\n"
    "\r\n";

// The part of a failure report between the message and the address.
inline const std::string location_clause =
    " in Zeile Keine Zeilennummer in Modul VELTMORA an Adresse ";

// Four and four upper-case hexadecimal digits around a colon.
inline bool is_address(const std::string& text) {
  if (text.size() != 9 || text[4] != ':') return false;
  for (size_t i = 0; i < 9; ++i)
    if (i != 4 && !((text[i] >= '0' && text[i] <= '9') || (text[i] >= 'A' && text[i] <= 'F')))
      return false;
  return true;
}

// Joins lines with CR LF after each, as the bare listing writes them.
inline std::string crlf(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) joined += line + "\r\n";
  return joined;
}

}  // namespace test_support
