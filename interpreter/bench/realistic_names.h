// File names as photo and document folders hold them: camera names, words in
// mixed case with blanks, dashes and numbers, German letters in UTF-8 and in
// code page 437, extensions in either case; 5 to 60 bytes. Always the same
// names for the same seed, none two equal ignoring the case of A-Z and a-z
// (a case-blind directory could not hold both), none with a byte that a
// rename list cannot quote.
#pragma once

#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <unordered_set>

namespace bench {

class RealisticNames {
 public:
  explicit RealisticNames(unsigned seed = 1) : random_(seed) {}

  std::string next() {
    for (;;) {
      std::string name = candidate();
      if (name.empty()) continue;
      std::string folded = name;
      for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (taken_.insert(std::move(folded)).second) return name;
    }
  }

 private:
  int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random_); }

  std::string number(int digits) {
    std::string text;
    for (int i = 0; i < digits; ++i) text += static_cast<char>('0' + below(10));
    return text;
  }

  std::string camera() {
    static const char* const makes[] = {"IMG_", "DSC", "DSC_", "PXL_", "P", "GOPR", "Screenshot "};
    static const char* const kinds[] = {".JPG", ".jpg", ".jpeg", ".HEIC", ".png", ".MOV", ".mp4"};
    const std::string make = makes[below(std::size(makes))];
    std::string name = make;
    if (make == "PXL_" || make == "Screenshot ") {
      char stamp[80];
      std::snprintf(stamp, sizeof stamp, "20%02d%02d%02d_%02d%02d%02d", 10 + below(17),
                    1 + below(12), 1 + below(28), below(24), below(60), below(60));
      name += stamp;
      if (make == "PXL_") name += number(3);
    } else {
      name += number(4 + below(2));
    }
    if (below(8) == 0) name += below(2) ? "-bearbeitet" : " (2)";
    return name + kinds[below(std::size(kinds))];
  }

  std::string document() {
    // German letters in UTF-8, as a Linux system writes them, and in code
    // page 437, as copied from an old disk (octal escapes end by themselves).
    static const char* const words[] = {"Rechnung",
                                        "RECHNUNG",
                                        "rechnung",
                                        "Urlaub",
                                        "Bewerbung",
                                        "Lebenslauf",
                                        "Protokoll",
                                        "Entwurf",
                                        "final",
                                        "FINAL",
                                        "Kopie",
                                        "copy",
                                        "Scan",
                                        "Vertrag",
                                        "Angebot",
                                        "notes",
                                        "Konzert",
                                        "Bericht",
                                        "Steuer",
                                        "Mietvertrag",
                                        "Gr\303\274\303\237e",
                                        "K\303\266ln",
                                        "M\303\274nchen",
                                        "\303\204nderungen",
                                        "Stra\303\237e",
                                        "\303\234bersicht",
                                        "Caf\303\251",
                                        "Gr\201\341e",
                                        "K\224ln",
                                        "M\201nchen",
                                        "\232bersicht",
                                        "Stra\341e",
                                        "\204nderung"};
    static const char* const kinds[] = {".pdf",  ".PDF", ".docx",   ".doc", ".txt", ".odt",
                                        ".xlsx", ".mp3", ".tar.gz", ".csv", ".TXT", ""};
    static const char* const between[] = {" ", " ", "_", "-", " - "};
    const int length = 5 + below(56);
    const std::string kind = kinds[below(std::size(kinds))];
    std::string name;
    while (name.size() + kind.size() < static_cast<std::size_t>(length)) {
      if (!name.empty()) name += between[below(std::size(between))];
      switch (below(5)) {
        case 0: name.append("20").append(number(2)).append("-").append(number(2)); break;
        case 1: name += number(1 + below(4)); break;
        default: name += words[below(std::size(words))];
      }
    }
    if (name.size() + kind.size() > 60) name.resize(60 - kind.size());
    while (name.ends_with(' ') || name.ends_with('.')) name.pop_back();
    return name + kind;
  }

  std::string candidate() { return below(3) == 0 ? camera() : document(); }

  std::mt19937 random_;
  std::unordered_set<std::string> taken_;
};

}  // namespace bench
