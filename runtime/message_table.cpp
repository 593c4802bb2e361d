#include "runtime/message_table.h"

#include <cstring>

namespace runtime {

namespace {

// Each text behind its 16-bit key (low byte first), NUL-terminated, in code
// page 437; the key FFFFh ends the table.
constexpr char table[] =
    "\x02\x10Syntaxfehler\0"
    "\x03\x10RETURN ohne GOSUB\0"
    "\x04\x10"
    "Au\xE1"
    "erhalb von DATA\0"
    "\x05\x10Unzul\x84ssiger Funktionsaufruf\0"
    "\x06\x10\x9A"
    "berlauf\0"
    "\x07\x10Speicherkapazit\x84t reicht nicht aus\0"
    "\x09\x10Index au\xE1"
    "erhalb des Bereichs\0"
    "\n\x10"
    "Doppelte Definition\0"
    "\x0B\x10"
    "Division durch Null\0"
    "\r\x10Unvertr\x84gliche Datentypen\0"
    "\x0E\x10Platz f\x81r Zeichenkette nicht ausreichend\0"
    "\x10\x10Zeichenkettenformel zu umfangreich\0"
    "\x13\x10RESUME fehlt\0"
    "\x14\x10RESUME ohne Fehler\0"
    "\x18\x10Laufzeitfehler am Ger\x84t\0"
    "\x19\x10Ger\x84tefehler\0"
    "\x1B\x10Papier zu Ende\0"
    "'\x10"
    "CASE ELSE erwartet\0"
    "(\x10Variable erforderlich\0"
    "2\x10"
    "FIELD \x9A"
    "berlauf\0"
    "3\x10Interner Fehler\0"
    "4\x10"
    "Falscher Dateiname oder Dateinummer\0"
    "5\x10"
    "Datei nicht gefunden\0"
    "6\x10"
    "Falscher Dateimodus\0"
    "7\x10"
    "Datei bereits ge\x94"
    "ffnet\0"
    "8\x10"
    "FIELD-Anweisung aktiv\0"
    "9\x10Ger\x84te-E/A-Fehler\0"
    ":\x10"
    "Datei existiert bereits\0"
    ";\x10"
    "Falsche Satzl\x84nge\0"
    "=\x10"
    "Diskette/Festplatte voll\0"
    ">\x10"
    "Eingabe nach Dateiende\0"
    "?\x10"
    "Falsche Datensatznummer\0"
    "@\x10Unzul\x84ssiger Dateiname\0"
    "C\x10Zu viele Dateien\0"
    "D\x10Ger\x84t nicht verf\x81gbar\0"
    "E\x10\x9A"
    "berlauf des Kommunikationspuffers\0"
    "F\x10Zugriff nicht gestattet\0"
    "G\x10"
    "Diskette nicht bereit\0"
    "H\x10"
    "Datentr\x84gerfehler\0"
    "I\x10"
    "Erweiterte Eigenschaft nicht verf\x81gbar\0"
    "J\x10Umbenennen zwischen Disketten/Festplatte\0"
    "K\x10Pfad-/Datei-Zugriffsfehler\0"
    "L\x10Pfad nicht gefunden\0"
    "\xFF\x10"
    "Fehler kann nicht ausgegeben werden\0"
    "\0\x80Korrigieren Sie die Eingabe\0"
    "\x01\x80"
    "Bytes frei\r\0"
    "\x06\x80Zufallszahl setzen (-32768 to 32767)\0"
    "\x07\x80"
    "Beliebige Taste zum Fortsetzen dr\x81"
    "cken\0"
    "\x08\x80 in \0"
    "\x09\x80 von \0"
    "\n\x80Zeile \0"
    "\x0B\x80Modul \0"
    "\x0C\x80 an Adresse \0"
    "\r\x80*Unterbrochen*\0"
    "\0\x90Zeichenkettenbereich besch\x84"
    "digt\0"
    "\x05\x90"
    "Fehler in EXE-Datei\0"
    "\x06\x90STOP\0"
    "\x07\x90"
    "Au\xE1"
    "erhalb des Stapelbereichs\0"
    "\0\x94Keine Zeilennummer in \0"
    "\0\x98"
    "DOS 2.10 oder h\x94here Version erforderlich\0"
    "\x01\x98"
    "Fehler w\x84hrend der Laufzeitinitialisierung\0"
    "\x02\x98Speicherkapazit\x84t reicht nicht aus\0"
    "\x03\x98"
    "DOS-Speicherbereich Fehler\0"
    "\x04\x98"
    "Far Heap besch\x84"
    "digt\0"
    "\0\x9AR6000\r\n- Stapel\x81"
    "berlauf\r\n\0"
    "\x02\x9AR6002\r\n- Gleitkomma nicht geladen\r\n\0"
    "\x03\x9AR6003\r\n- Ganzzahl dividiert durch 0\r\n\0"
    "\x08\x9AR6008\r\n- Nicht gen\x81gend Speicher f\x81r Argumente\r\n\0"
    "\x09\x9AR6009\r\n- Nicht gen\x81gend Speicher f\x81r Umgebung\r\n\0"
    "\x0C\x9AR6012\r\n- Unzul\x84ssige Verwendung des Near Pointers\r\n\0"
    "\r\x9AR6013\r\n- Unzul\x84ssige Verwendung des Far Pointers\r\n\0"
    "\x0E\x9AR6014\r\n- STRG-UNTBR eingetreten\r\n\0"
    "\x0F\x9AR6015\r\n- Unerwarteter Interrupt\r\n\0"
    "\xFF\x9A\r\nLaufzeitfehler \0"
    "\xFF\xFF";

std::string_view find(uint16_t key) {
  const char* entry = table;
  for (;;) {
    auto found = static_cast<uint16_t>(static_cast<uint8_t>(entry[0]) |
                                       (static_cast<uint8_t>(entry[1]) << 8));
    if (found == 0xFFFF) return {};
    const char* text = entry + 2;
    size_t length = std::strlen(text);
    if (found == key) return std::string_view(text, length);
    entry = text + length + 1;
  }
}

}  // namespace

std::string_view message_text(uint16_t key) {
  std::string_view text = find(key);
  return text.data() ? text : find(unprintable_error_key);
}

}  // namespace runtime
