/*
 * Every dialog the program asks for is routed through one replaceable backend, held under a mutex.
 * Each public function fills a DialogAnfrage, and fragen either hands it to the installed backend
 * or builds a default answer when none is installed. DialogSkript is one such backend. It records
 * each request, runs an optional hook, and answers from a queue, falling back to the same defaults
 * as fragen. dialogSkriptInstallieren resets the single static script and installs it.
 */
#include "platform/Dialogs.h"

#include "platform/Folders.h"

#include <QMutex>

namespace platform {

namespace {

QMutex g_mutex;
DialogBackend g_backend;

DialogAntwort fragen(const DialogAnfrage& anfrage)
{
    // The backend is copied out under the lock and called without it, so a backend that calls
    // setDialogBackend or opens another dialog does not block on the non-recursive mutex.
    DialogBackend backend;
    {
        QMutexLocker lock(&g_mutex);
        backend = g_backend;
    }
    if (!backend) {
        // No dialogs installed (a program without a window): the default answer.
        DialogAntwort a;
        a.knopf = vorgabeKnopf(anfrage.stil);
        // Only message and input boxes count as answered; choosers, font, colour and notice
        // requests come back cancelled.
        a.abgebrochen = anfrage.art != DialogAnfrage::Meldung && anfrage.art != DialogAnfrage::Eingabe;
        a.text = anfrage.vorgabe;
        return a;
    }
    return backend(anfrage);
}

}  // namespace

void setDialogBackend(DialogBackend backend)
{
    QMutexLocker lock(&g_mutex);
    g_backend = std::move(backend);
}

int symbolVon(int stil)
{
    // Keeps the bits 16, 32 and 64, so vbExclamation (48) stays as 16|32.
    return stil & 0x70;
}

int knoepfeVon(int stil)
{
    // Yields 0 to 15; vorgabeKnopf treats anything above 5 as vbOKOnly.
    return stil & 0x0F;
}

int vorgabeKnopf(int stil)
{
    // Each row is indexed by the button part of the style. For example, 259 (vbYesNoCancel +
    // vbDefaultButton2) gives row 3 and index 1, which is vbNo.
    static const QList<QList<int>> knoepfe = {
        {vbOK}, {vbOK, vbCancel}, {vbAbort, vbRetry, vbIgnore},
        {vbYes, vbNo, vbCancel}, {vbYes, vbNo}, {vbRetry, vbCancel},
    };
    const int satz = knoepfeVon(stil);
    const QList<int>& liste = knoepfe.value(satz > 5 ? 0 : satz);
    const int nr = (stil & 0x300) >> 8;
    // A default button beyond the row falls back to the first button, so vbYesNo +
    // vbDefaultButton3 answers vbYes.
    return liste.value(nr < liste.size() ? nr : 0);
}

int MsgBox(const QString& text, int stil, const QString& titel)
{
    return MsgBox(text, stil, titel, {}, 0);
}

int MsgBox(const QString& text, int stil, const QString& titel, const QString& hilfeDatei, int hilfeKontext)
{
    DialogAnfrage a;
    a.art = DialogAnfrage::Meldung;
    a.text = text;
    a.stil = stil;
    a.titel = titel.isEmpty() ? appTitle() : titel;
    a.hilfeDatei = hilfeDatei;
    a.hilfeKontext = hilfeKontext;
    return fragen(a).knopf;
}

void Hinweis(const QString& text, int stil, const QString& titel, QObject* fenster)
{
    DialogAnfrage a;
    a.art = DialogAnfrage::Hinweis;
    a.text = text;
    a.stil = stil;
    a.titel = titel.isEmpty() ? appTitle() : titel;
    a.fenster = fenster;
    fragen(a);
}

QString InputBox(const QString& text, const QString& titel, const QString& vorgabe)
{
    DialogAnfrage a;
    a.art = DialogAnfrage::Eingabe;
    a.text = text;
    a.titel = titel.isEmpty() ? appTitle() : titel;
    a.vorgabe = vorgabe;
    const DialogAntwort antwort = fragen(a);
    // A cancelled box and an empty entry both give an empty string.
    return antwort.abgebrochen ? QString() : antwort.text;
}

static DialogAnfrage wahlAnfrage(DialogAnfrage::Art art, const QString& titel, const QString& vorgabe,
                                 const QString& filter, const QStringList& auswahl = {})
{
    DialogAnfrage a;
    a.art = art;
    a.titel = titel;
    a.vorgabe = vorgabe;
    a.filter = filter;
    a.auswahl = auswahl;
    return a;
}

static std::optional<QString> waehlen(const DialogAnfrage& a)
{
    const DialogAntwort antwort = fragen(a);
    // An empty choice is treated like a cancel, so callers get nullopt for both.
    if (antwort.abgebrochen || antwort.text.isEmpty())
        return std::nullopt;
    return antwort.text;
}

std::optional<QString> dateiOeffnenDialog(const QString& titel, const QString& vorgabe, const QString& filter)
{
    return waehlen(wahlAnfrage(DialogAnfrage::DateiOeffnen, titel, vorgabe, filter));
}

std::optional<QString> dateiSpeichernDialog(const QString& titel, const QString& vorgabe, const QString& filter,
                                            bool ueberschreibenFragen)
{
    DialogAnfrage a = wahlAnfrage(DialogAnfrage::DateiSpeichern, titel, vorgabe, filter);
    a.ueberschreibenFragen = ueberschreibenFragen;
    return waehlen(a);
}

std::optional<QString> ordnerDialog(const QString& titel, const QString& vorgabe)
{
    return waehlen(wahlAnfrage(DialogAnfrage::Ordner, titel, vorgabe, {}));
}

std::optional<QString> druckerDialog(const QStringList& drucker, const QString& aktuell)
{
    // The printer chooser has no title; the current printer is the preset and the list goes in
    // auswahl.
    return waehlen(wahlAnfrage(DialogAnfrage::Drucker, {}, aktuell, {}, drucker));
}

bool schriftDialog(SchriftWahl& schrift)
{
    DialogAnfrage a;
    a.art = DialogAnfrage::Schrift;
    a.schrift = schrift;
    const DialogAntwort antwort = fragen(a);
    if (antwort.abgebrochen)
        return false;
    // The caller's font is overwritten only when the dialog is accepted.
    schrift = antwort.schrift;
    return true;
}

bool farbDialog(quint32& farbe)
{
    DialogAnfrage a;
    a.art = DialogAnfrage::Farbe;
    a.farbe = farbe;
    const DialogAntwort antwort = fragen(a);
    if (antwort.abgebrochen)
        return false;
    farbe = antwort.farbe;
    return true;
}

// ---------------------------------------------------------------- script

DialogSkript& DialogSkript::knopf(int antwort)
{
    DialogAntwort a;
    a.knopf = antwort;
    // Scripting vbCancel also marks the answer cancelled, so InputBox and the choosers see a
    // cancel.
    a.abgebrochen = antwort == vbCancel;
    antworten.enqueue(a);
    return *this;
}

DialogSkript& DialogSkript::eingabe(const QString& text)
{
    DialogAntwort a;
    a.knopf = vbOK;
    a.text = text;
    antworten.enqueue(a);
    return *this;
}

DialogSkript& DialogSkript::datei(const QString& pfad)
{
    return eingabe(pfad);
}

DialogSkript& DialogSkript::schrift(const SchriftWahl& wahl)
{
    DialogAntwort a;
    a.knopf = vbOK;
    a.schrift = wahl;
    antworten.enqueue(a);
    return *this;
}

DialogSkript& DialogSkript::farbe(quint32 rgb)
{
    DialogAntwort a;
    a.knopf = vbOK;
    a.farbe = rgb;
    antworten.enqueue(a);
    return *this;
}

DialogSkript& DialogSkript::abbrechen()
{
    DialogAntwort a;
    a.knopf = vbCancel;
    a.abgebrochen = true;
    antworten.enqueue(a);
    return *this;
}

DialogAntwort DialogSkript::beantworten(const DialogAnfrage& anfrage)
{
    // The request is recorded and the hook runs before the notice check, so notices show in
    // gezeigt and meldungen without using up a queued answer.
    gezeigt.append(anfrage);
    if (waehrendDessen)
        waehrendDessen(anfrage);
    if (anfrage.art == DialogAnfrage::Hinweis)
        return {};
    if (!antworten.isEmpty())
        return antworten.dequeue();
    // Counts only the answers that had to be defaulted; the font and colour are handed back
    // unchanged.
    ++unbeantwortet;
    DialogAntwort a;
    a.knopf = vorgabeKnopf(anfrage.stil);
    a.text = anfrage.vorgabe;
    a.abgebrochen = anfrage.art != DialogAnfrage::Meldung && anfrage.art != DialogAnfrage::Eingabe;
    a.schrift = anfrage.schrift;
    a.farbe = anfrage.farbe;
    return a;
}

void DialogSkript::leeren()
{
    gezeigt.clear();
    antworten.clear();
    unbeantwortet = 0;
    // The hook is dropped as well, so it does not carry over into the next script.
    waehrendDessen = {};
}

QStringList DialogSkript::meldungen() const
{
    QStringList texte;
    for (const DialogAnfrage& a : gezeigt) {
        if (a.art == DialogAnfrage::Meldung || a.art == DialogAnfrage::Hinweis)
            texte.append(a.text);
    }
    return texte;
}

DialogSkript& dialogSkriptInstallieren()
{
    // There is one script for the whole process. Each call clears its records and reinstalls it;
    // the lambda reaches the static without a capture.
    static DialogSkript skript;
    skript.leeren();
    setDialogBackend([](const DialogAnfrage& a) { return skript.beantworten(a); });
    return skript;
}

}  // namespace platform
