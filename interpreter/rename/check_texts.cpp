/*
 * Builds the German texts for what the check finds in a line. A line number handed in is that of
 * the other line in the conflict, and names go through printable() before they enter a text.
 */
#include "interpreter/rename/check_texts.h"

#include "interpreter/shell/printable.h"

namespace veltmora::cmd::check_text {

std::string not_found(std::string_view source) {
  return "Datei nicht gefunden - " + printable(source);
}

std::string renamed_before(std::size_t line, std::string_view source) {
  return "Schon in Zeile " + std::to_string(line) + " umbenannt - " + printable(source);
}

std::string same_file(std::size_t line) {
  return "Dieselbe Datei wie in Zeile " + std::to_string(line);
}

std::string target_twice(std::size_t line, bool same_spelling, std::string_view target) {
  return (same_spelling ? "Neuer Name schon in Zeile " : "Neuer Name gleicht dem in Zeile ") +
         std::to_string(line) + " - " + printable(target);
}

std::string target_exists(std::string_view target, std::string_view spelling) {
  std::string message = "Neuer Name schon vorhanden - " + printable(target);
  // The spelling on disk is added only where it differs: A.txt against an existing a.txt ends in
  // "(als a.txt)".
  if (spelling != target) message += " (als " + printable(spelling) + ")";
  return message;
}

}  // namespace veltmora::cmd::check_text
