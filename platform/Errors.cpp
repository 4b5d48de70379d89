/*
 * Turns the runtime's error numbers into German standard texts and throws them as LaufzeitFehler,
 * with a detail appended where one is given. A refusal travels inside the exception both as its
 * words, which serve as the detail, and as the Abweisung itself. The errno of a failed system call
 * maps onto a few of these numbers; a name too long gets a sentence of its own before it is
 * thrown.
 */
#include "platform/Errors.h"

#include <cerrno>

namespace platform {

QString fehlerText(int nummer)
{
    switch (nummer) {
    case 5: return QStringLiteral("Unzulässiger Prozeduraufruf oder ungültiges Argument");
    case 6: return QStringLiteral("Überlauf");
    case 7: return QStringLiteral("Nicht genügend Speicher");
    case 9: return QStringLiteral("Index außerhalb des gültigen Bereichs");
    case 11: return QStringLiteral("Division durch Null");
    case 13: return QStringLiteral("Typen unverträglich");
    case 52: return QStringLiteral("Dateiname oder -nummer falsch");
    case 53: return QStringLiteral("Datei nicht gefunden");
    case 55: return QStringLiteral("Datei bereits geöffnet");
    case 57: return QStringLiteral("Geräte-Ein-/Ausgabefehler");
    case 58: return QStringLiteral("Datei existiert bereits");
    case 61: return QStringLiteral("Datenträger voll");
    case 62: return QStringLiteral("Einlesen hinter Dateiende");
    case 64: return QStringLiteral("Dateiname falsch");
    case 68: return QStringLiteral("Gerät nicht verfügbar");
    case 70: return QStringLiteral("Zugriff verweigert");
    case 71: return QStringLiteral("Datenträger nicht bereit");
    case 75: return QStringLiteral("Fehler beim Zugriff auf Pfad/Datei");
    case 76: return QStringLiteral("Pfad nicht gefunden");
    case 380: return QStringLiteral("Unzulässiger Eigenschaftswert");
    case 424: return QStringLiteral("Objekt erforderlich");
    case 482: return QStringLiteral("Druckerfehler");
    default: return {};
    }
}

// Joins text and detail: 53 with "/a/b" gives "Datei nicht gefunden: /a/b"; an unknown number with
// a detail gives the detail alone, and with neither gives "".
static QString volltext(int nummer, const QString& zusatz)
{
    const QString basis = fehlerText(nummer);
    if (zusatz.isEmpty())
        return basis;
    return basis.isEmpty() ? zusatz : basis + QStringLiteral(": ") + zusatz;
}

// The text is built twice, for what() and for m_text, so both always hold the same words.
LaufzeitFehler::LaufzeitFehler(int nummer, const QString& zusatz)
    : std::runtime_error(volltext(nummer, zusatz).toStdString()),
      m_nummer(nummer), m_text(volltext(nummer, zusatz)), m_zusatz(zusatz)
{
}

LaufzeitFehler::LaufzeitFehler(int nummer, Abweisung abweisung) : LaufzeitFehler(nummer, abweisung.text())
{
    // The delegated constructor has already set number and text; only the refusal is still
    // missing.
    m_abweisung = std::move(abweisung);
}

bool zusatzInWorten(const QString& zusatz)
{
    // "/etc/x" and "" give false, "Kein Platz" gives true.
    return !zusatz.isEmpty() && !zusatz.startsWith(QLatin1Char('/'));
}

void fehler(int nummer, const QString& zusatz)
{
    throw LaufzeitFehler(nummer, zusatz);
}

void abweisen(int nummer, const Abweisung& abweisung)
{
    throw LaufzeitFehler(nummer, abweisung);
}

int systemFehlerNummer(int errnoWert)
{
    switch (errnoWert) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ErrDatentraegerVoll;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return ErrZugriffVerweigert;
    case ENOENT:
    case ENOTDIR:
        return ErrPfadNichtGefunden;
    case EIO:
        return ErrGeraetEinAusgabe;
    case ENAMETOOLONG:
        return ErrDateinameUngueltig;
    default:
        // Any errno not listed above, such as EBUSY, gives 75.
        return ErrPfadZugriff;
    }
}

void systemFehler(int errnoWert, const QString& zusatz)
{
    // fehler never returns, so this branch ends here and the generic throw below only sees other
    // errnos.
    if (errnoWert == ENAMETOOLONG)
        fehler(ErrDateinameUngueltig, QStringLiteral("Der Name von »") + zusatz
                                          + QStringLiteral("« ist zu lang: das Dateisystem erlaubt höchstens 255 Bytes "
                                                           "je Datei- oder Ordnername."));
    fehler(systemFehlerNummer(errnoWert), zusatz);
}

}  // namespace platform
