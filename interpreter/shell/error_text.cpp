/*
 * Maps errno values to fixed German texts, several values sharing one where the user would be told
 * the same. Values not listed are shown by number.
 */
#include "interpreter/shell/error_text.h"

#include <cerrno>

namespace veltmora::cmd {

std::string error_text(int error) {
  switch (error) {
    case EACCES:
    case EPERM: return "Zugriff nicht gestattet";
    case ENOENT: return "Datei nicht gefunden";
    // Speaks of the path, not the file: on Windows errno_of sends ERROR_PATH_NOT_FOUND here.
    case ENOTDIR: return "Pfad nicht gefunden";
    case EEXIST:
    case ENOTEMPTY: return "Datei existiert bereits";
#ifdef EDQUOT  // Windows has no quotas of this kind
    case EDQUOT:
#endif
    case ENOSPC: return "Diskette/Festplatte voll";
    case EMFILE:
    case ENFILE: return "Zu viele Dateien";
    // On Windows this text also covers every code errno_of does not know, since EIO is its
    // default.
    case EIO: return "Datenträgerfehler";
    case ENXIO:
    case ENODEV: return "Gerät nicht verfügbar";
    case EXDEV: return "Umbenennen zwischen Disketten/Festplatte";
    case ENOMEM: return "Speicherkapazität reicht nicht aus";
    case EROFS: return "Schreibgeschützter Datenträger";
    case EBUSY:
    case ETXTBSY: return "In Gebrauch";
    case EISDIR: return "Ist ein Verzeichnis";
    case ENAMETOOLONG: return "Name zu lang";
    case ELOOP: return "Symbolischer Verweis im Pfad";
    case EFBIG: return "Datei zu groß";
    case EMLINK: return "Zu viele Verweise";
    case EINVAL:
    case ENOSYS:
    case EOPNOTSUPP: return "Vom Dateisystem nicht unterstützt";
    // On Linux EPIPE, for example, gives "Systemfehler 32".
    default: return "Systemfehler " + std::to_string(error);
  }
}

}  // namespace veltmora::cmd
