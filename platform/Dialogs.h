#pragma once
// Every message box, input box and file, font, colour and printer chooser of the
// system goes through these functions. Programs install the real dialogs
// (platform/gui); tests install a DialogSkript that answers and records them.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace platform {

// The original's message-box constants.
enum MsgBoxStil : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
    vbApplicationModal = 0,
    vbSystemModal = 4096,
    vbMsgBoxHelpButton = 16384,
};

enum MsgBoxAntwort : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

struct SchriftWahl {
    QString name;
    double groesse = 10;
    bool fett = false;
    bool kursiv = false;
    bool unterstrichen = false;
    bool durchgestrichen = false;
    quint32 farbe = 0;  // a Windows colour value: red + 256 x green + 65536 x blue
};

struct DialogAnfrage {
    // Hinweis: a message box that the program does not wait for.
    enum Art { Meldung, Eingabe, DateiOeffnen, DateiSpeichern, Ordner, Schrift, Farbe, Drucker, Hinweis };
    Art art = Meldung;
    QString text;     // message, prompt
    QString titel;
    int stil = 0;     // MsgBoxStil of a message box
    QString vorgabe;  // default text, file name, folder or printer
    QString filter;   // file filter "Termine (*.pe$)"
    QStringList auswahl;  // printers to choose from
    SchriftWahl schrift;
    quint32 farbe = 0;
    QString hilfeDatei;   // help file of a message box with vbMsgBoxHelpButton
    int hilfeKontext = 0;
    bool ueberschreibenFragen = true;  // a save chooser asks before it takes an existing file
    QPointer<QObject> fenster;  // the window a notice comes up in front of
};

struct DialogAntwort {
    int knopf = 0;          // MsgBoxAntwort of a message box
    bool abgebrochen = false;
    QString text;           // input, file, folder or printer
    SchriftWahl schrift;
    quint32 farbe = 0;
};

using DialogBackend = std::function<DialogAntwort(const DialogAnfrage&)>;
void setDialogBackend(DialogBackend backend);

// The button that a message box of this style answers when Enter is pressed.
int vorgabeKnopf(int stil);
// The icon part (vbCritical ...) and the button part (vbOKOnly ...) of a style.
int symbolVon(int stil);
int knoepfeVon(int stil);

int MsgBox(const QString& text, int stil = vbOKOnly, const QString& titel = {});
// A message box with an OK button that stays open while the program goes on, for a
// notice that needs no answer (the icon part of the style is used). It comes up in
// front of `fenster` (the window whose work it reports), else of the open modal dialog.
void Hinweis(const QString& text, int stil = vbInformation, const QString& titel = {}, QObject* fenster = nullptr);
// A message box whose Help button (vbMsgBoxHelpButton) opens the help file at the topic.
int MsgBox(const QString& text, int stil, const QString& titel, const QString& hilfeDatei, int hilfeKontext);
// The text entered; empty text when the user cancels.
QString InputBox(const QString& text, const QString& titel = {}, const QString& vorgabe = {});
std::optional<QString> dateiOeffnenDialog(const QString& titel, const QString& vorgabe, const QString& filter);
// Asks before it takes an existing file unless told otherwise (a file that is appended to).
std::optional<QString> dateiSpeichernDialog(const QString& titel, const QString& vorgabe, const QString& filter,
                                            bool ueberschreibenFragen = true);
std::optional<QString> ordnerDialog(const QString& titel, const QString& vorgabe);
bool schriftDialog(SchriftWahl& schrift);
bool farbDialog(quint32& farbe);
std::optional<QString> druckerDialog(const QStringList& drucker, const QString& aktuell);

// Answers dialogs from a queue and records what was shown. An unanswered message
// box takes its default button, an unanswered chooser is cancelled, an unanswered
// input box takes its default text. A notice (Hinweis) is recorded and takes no answer.
class DialogSkript {
public:
    DialogSkript& knopf(int antwort);
    DialogSkript& eingabe(const QString& text);
    DialogSkript& datei(const QString& pfad);  // file, folder or printer
    DialogSkript& schrift(const SchriftWahl& wahl);
    DialogSkript& farbe(quint32 rgb);
    DialogSkript& abbrechen();

    DialogAntwort beantworten(const DialogAnfrage& anfrage);

    QList<DialogAnfrage> gezeigt;
    int unbeantwortet = 0;
    // Runs while each dialog is open, before it is answered: what another program
    // does in the meantime.
    std::function<void(const DialogAnfrage&)> waehrendDessen;
    QQueue<DialogAntwort> antworten;
    void leeren();
    // The texts of the message boxes and notices shown so far.
    QStringList meldungen() const;
};

// Installs the script as the dialog backend and returns it (one per process).
DialogSkript& dialogSkriptInstallieren();

}  // namespace platform
