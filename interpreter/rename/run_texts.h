#pragma once

#include <cstddef>
#include <string>

#include "interpreter/lists/run_output.h"

// What a rename run and its undo say of a step, the same on every machine.
namespace veltmora::cmd::run_text {

// A step that could not be taken.
inline constexpr char file_gone[] = "Datei verschwunden";
inline constexpr char other_file[] = "Nicht mehr dieselbe Datei";
inline constexpr char target_taken[] = "Neuer Name inzwischen vorhanden, nichts überschrieben";

// An undo step that could not be taken, or was taken over a file saved anew.
inline constexpr char old_name_taken[] = "Alter Name inzwischen vergeben, nichts überschrieben";
inline constexpr char other_file_under_new_name[] = "Unter dem neuen Namen steht eine andere Datei";
inline constexpr char saved_anew[] =
    "Unter dem neuen Namen neu gespeichert, trotzdem zurückbenannt";

// "what - name", the name already shown.
inline std::string about(const std::string& what, const std::string& shown) {
  return what + " - " + shown;
}

// "3 Schritte zurückgenommen, 1 nicht".
inline std::string undo_summary(std::size_t taken_back, std::size_t left) {
  std::string text = steps(taken_back) + " zurückgenommen";
  if (left != 0) text += ", " + std::to_string(left) + " nicht";
  return text;
}

}  // namespace veltmora::cmd::run_text
