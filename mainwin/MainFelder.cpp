// The entry fields of the main window: their events, the current record they show,
// the labels of the current appointment and the calendar picks.

#include "mainwin/Main.h"

#include "library/DatumText.h"
#include "library/Fehlerfalle.h"
#include "library/IniSchluessel.h"
#include "library/Instanz.h"
#include "library/NurLesen.h"
#include "library/Ton.h"
#include "library/forms/Monatsblatt.h"
#include "library/gui/TextEinfuegen.h"
#include "mainwin/Feldtexte.h"
#include "mainwin/Termine.h"
#include "platform/Befehlszeile.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Process.h"
#include "platform/Runtime.h"
#include "platform/gui/Drucker.h"
#include "store/DatumIntervall.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

namespace kalvomir {

namespace {

using library::Fehlerfalle;

const QString kBereit = QStringLiteral("Bereit");
// How long the end of an automatic print run leaves its notices on the screen.
constexpr int kHinweisSekunden = 600;

QString datumText(const QDate& d)
{
    return platform::Format(d, QStringLiteral("dd.mm.yyyy"));
}

// Focus that goes with the window's deactivation or a popup (a menu, a drop-down list,
// a dialog) stays with the field: the field does not lose it.
bool fensterFokus(const QFocusEvent* ereignis)
{
    return ereignis->reason() == Qt::ActiveWindowFocusReason || ereignis->reason() == Qt::PopupFocusReason;
}

}  // namespace

// ---------------------------------------------------------------- fields and record

store::TerminFelder Main::felder() const
{
    store::TerminFelder f;
    f.datum = STDatum->text();
    f.von = SKVon->currentText();
    f.bis = SKBis->currentText();
    f.filter = SKFilter->currentText();
    f.zyklus = SKZyklus->currentText();
    f.adresse = SKAdresse->currentText();
    f.meldung = STMeldung->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return f;
}

void Main::felderSetzen(const store::TerminFelder& f)
{
    // A field that already shows its value keeps its caret and selection.
    if (STDatum->text() != f.datum)
        STDatum->setText(f.datum);
    const std::pair<QComboBox*, const QString*> kombis[] = {
        {SKVon, &f.von}, {SKBis, &f.bis}, {SKFilter, &f.filter}, {SKZyklus, &f.zyklus}, {SKAdresse, &f.adresse}};
    for (const auto& [kombi, text] : kombis) {
        if (kombi->currentText() != *text)
            kombi->setEditText(*text);
    }
    QString meldung = f.meldung;
    meldung.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (STMeldung->toPlainText() != meldung)
        STMeldung->setPlainText(meldung);
}

void Main::TerminUebernehmen()
{
    Liste->TerminUebernehmen(felder());
}

void Main::TerminAnzeigen()
{
    Liste->TerminAnzeigen();
}

void Main::TerminAuswaehlen(int zeigen)
{
    TerminUebernehmen();
    Liste->setAktuellerIndex(Liste->anzeigeAuswahl());
    if (zeigen == 1)
        TerminAnzeigen();
    Zeit_Timer();
}

int Main::TerminAnfuegen(const QString& datum, const QString& von, const QString& bis, const QString& adresse,
                         const QString& filter, const QString& zyklus, const QString& meldung)
{
    if (ListeTermine().size() > store::MaxTermine)
        return 0;
    using library::IniLesen;
    store::TerminFelder f;
    const auto d = platform::datumLesen(datum);
    f.datum = datumText(d ? d->date() : platform::heute());
    f.von = !von.isEmpty() ? von : IniLesen(library::ini::Tagefrueher);
    f.bis = !bis.isEmpty() ? bis : IniLesen(library::ini::Tagespaeter);
    f.adresse = !adresse.isEmpty() ? adresse : QStringLiteral("Alle");
    f.filter = !filter.isEmpty() ? filter : QStringLiteral("-");
    f.zyklus = !zyklus.isEmpty() ? zyklus : QStringLiteral("-");
    f.meldung = !meldung.isEmpty() ? meldung : QStringLiteral("?");
    felderSetzen(f);
    Liste->felderAnfuegenUndWaehlen(felder());
    return 1;
}

// ---------------------------------------------------------------- timer routine

void Main::Zeit_Timer()
{
    Fehlerfalle::still([this] { panelSetzen(QStringLiteral("Datum"), DatumsPanelText(platform::heute())); });
    Fehlerfalle::still([this] { panelSetzen(QStringLiteral("Zeit"), ZeitPanelText(platform::jetzt())); });
    // The automatic print run: once the window shows the loaded appointments, the
    // favourite printout prints, and the program ends without saving.
    if (!m_autoDruckBegonnen && isVisible() && platform::automatischerDruckLauf()) {
        m_autoDruckBegonnen = true;
        Zeit->stop();
        library::Warten(1);
        if (platform::Val(library::IniLesen(library::ini::Lieblingsausdruck)) == 0)
            PulDruckenListe_Click();
        else
            mnuDruckenBlatt_Click();
        autoDruckBeenden();
    }
    datumsBezuegeZeigen();
    Fehlerfalle::still([this] {
        panelSetzen(QStringLiteral("Unsaved"), Liste->AenderungOffen() ? QStringLiteral(" * ") : QString());
    });
}

// What the fields' date gives: its weekday, the days of "melden ab" and "melden bis", and
// how far it lies from today.
void Main::datumsBezuegeZeigen()
{
    // Without a date in the fields (no record chosen) nothing counts from a day: the
    // captions are the plain ones, and the days and distances stay empty.
    if (!platform::IsDate(STDatum->text())) {
        const char* const ueberschriften[] = {"Datum", "melden ab", "melden bis"};
        for (int i = 0; i < 3; ++i)
            Bezeichnung[size_t(i)]->setText(QString::fromUtf8(ueberschriften[i]));
        for (QLabel* l : {SBVon, SBBis, BezIn})
            l->clear();
        return;
    }
    Fehlerfalle::still([this] {
        const QDate d = platform::CDate(STDatum->text()).date();
        Bezeichnung[0]->setText(QStringLiteral("Am ") + library::TagMonatName(platform::Weekday(d), "wt"));
    });
    const auto grenze = [this](QComboBox* feld, QLabel* ziel, QLabel* bezeichnung, const QString& vorzeichen,
                               const QString& text) {
        Fehlerfalle::still([&] {
            QString intervall = vorzeichen + feld->currentText();
            QString datum = STDatum->text();
            const QString tag = store::DatumPlusIntervall(intervall, datum);
            ziel->setText(tag);
            bezeichnung->setText(text + library::TagMonatName(platform::Weekday(platform::CDate(tag).date()), "wt2"));
        });
    };
    grenze(SKVon, SBVon, Bezeichnung[1], QStringLiteral("-"), QStringLiteral("melden ab "));
    grenze(SKBis, SBBis, Bezeichnung[2], QString(), QStringLiteral("melden bis "));
    Fehlerfalle::still([this] {
        const QString text = AbstandText(platform::CDate(STDatum->text()).date(), platform::heute());
        if (BezIn->text() != text)
            BezIn->setText(text);
    });
}

void Main::autoDruckBeenden()
{
    // A printout that the printer refused would be refused again at every start today:
    // the day is noted as failed, not as printed, and no further run is started today.
    Fehlerfalle::still([] {
        const QString heute = platform::Format(platform::heute(), QStringLiteral("dd.mm.yyyy"));
        if (platform::gui::Printer().Gescheitert() && library::IniLesen(library::ini::AutoPrintZuletzt) != heute)
            library::IniSchreiben(library::ini::AutoPrintGescheitert, heute);
    });
    beendenVorbereiten();
    hide();
    // The run keeps its lock until its notices are closed: a run started meanwhile
    // brings them forward and ends, so one notice stands at a time.
    platform::gui::hinweiseAbwarten(kHinweisSekunden);
    platform::End(0);
}

// ---------------------------------------------------------------- list

void Main::ListeAnzeige_Click()
{
    Liste->ListeAnzeige_Click();
}

void Main::ListeAnzeige_DblClick()
{
    mnuTerminVorschauen_Click();
}

// ---------------------------------------------------------------- field events

QWidget* Main::feldVon(QObject* objekt) const
{
    for (QWidget* feld : m_felder) {
        if (objekt == feld)
            return feld;
        if (auto* kombi = qobject_cast<QComboBox*>(feld); kombi && objekt == kombi->lineEdit())
            return feld;
    }
    return nullptr;
}

QString Main::hilfeText(QWidget* feld) const
{
    if (feld == STDatum)
        return QStringLiteral("Wann ist der Termin? Doppelklick aktiviert das Kalenderblatt.");
    if (feld == SKVon)
        return QStringLiteral("Wie früh soll die Meldung ausgegeben werden?");
    if (feld == SKBis)
        return QStringLiteral("Wie lange soll die Meldung ausgegeben werden?");
    if (feld == SKFilter)
        return QStringLiteral("Legen Sie einen Termin-Ausgabe-Filter fest.");
    if (feld == SKZyklus)
        return QStringLiteral("Soll der Termin nach Ablauf zyklisch wiederholt werden?");
    if (feld == SKAdresse)
        return QStringLiteral("Auf welchen Stationen soll der Termin ausgegeben werden?");
    if (feld == STMeldung)
        return QStringLiteral("Wie lautet die Meldung?");
    return {};
}

bool Main::eventFilter(QObject* objekt, QEvent* ereignis)
{
    const QEvent::Type art = ereignis->type();
    if ((objekt == SBVon || objekt == SBBis) && art == QEvent::MouseButtonRelease) {
        const auto* maus = static_cast<QMouseEvent*>(ereignis);
        if (maus->button() == Qt::LeftButton && static_cast<QWidget*>(objekt)->rect().contains(maus->position().toPoint())) {
            if (objekt == SBVon)
                SBVon_Click();
            else
                SBBis_Click();
            return true;
        }
        return false;
    }

    QWidget* feld = feldVon(objekt);
    if (!feld)
        return QMainWindow::eventFilter(objekt, ereignis);
    // A read-only run takes no change of its fields, neither by the focus nor by the wheel.
    if (art == QEvent::Wheel && feld != STMeldung && library::NurLesen())
        return true;

    switch (art) {
    case QEvent::FocusIn:
        // A field given the focus while the window was inactive (behind a dialog)
        // gets it when the window comes back; the field that had it loses it then.
        if (feld != m_fokusFeld) {
            if (QWidget* alt = m_fokusFeld) {
                m_fokusFeld = nullptr;
                feldLostFocus(alt);
            }
            m_fokusFeld = feld;
            feldGotFocus(feld);
        }
        break;
    case QEvent::FocusOut:
        if (!fensterFokus(static_cast<QFocusEvent*>(ereignis)) && feld == m_fokusFeld) {
            m_fokusFeld = nullptr;
            feldLostFocus(feld);
        }
        break;
    case QEvent::ShortcutOverride: {
        // The menu's keys win over the fields' own (Ctrl+Z, Ctrl+Y ...), as menu keys do.
        const auto* taste = static_cast<QKeyEvent*>(ereignis);
        const QKeySequence folge(taste->keyCombination());
        for (QAction* a : menuBar()->findChildren<QAction*>()) {
            if (a->isEnabled() && !a->shortcut().isEmpty() && a->shortcut() == folge)
                return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        const auto* taste = static_cast<QKeyEvent*>(ereignis);
        const bool enter = taste->key() == Qt::Key_Return || taste->key() == Qt::Key_Enter;
        if (feld == STMeldung) {
            if (taste->key() == Qt::Key_T && (taste->modifiers() & Qt::ControlModifier)) {
                STMeldung_Trennlinie();
                return true;
            }
            if (taste->key() == Qt::Key_F2 && taste->modifiers() == Qt::ControlModifier) {
                if (bezZoomMeldung->isVisible() && bezZoomMeldung->isEnabled())
                    bezZoomMeldung_Click();
                return true;
            }
        } else if (enter && !(taste->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // Enter moves on like Tab.
            focusNextChild();
            return true;
        }
        break;
    }
    case QEvent::KeyRelease:
        if (!static_cast<QKeyEvent*>(ereignis)->isAutoRepeat())
            feldKeyUp(feld);
        break;
    case QEvent::MouseButtonDblClick:
        if (feld == STDatum) {
            STDatum_DblClick();
            return true;
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(objekt, ereignis);
}

void Main::feldGotFocus(QWidget* feld)
{
    if (feld != STMeldung && library::NurLesen()) {
        QTimer::singleShot(0, this, [this] { ListeAnzeige->setFocus(Qt::OtherFocusReason); });
    } else if (feld == STDatum) {
        // After the mouse has placed the caret.
        QTimer::singleShot(0, this, [this] {
            if (STDatum->hasFocus())
                STDatum->selectAll();
        });
    }
    panelSetzen(QStringLiteral("Status"), hilfeText(feld));
}

void Main::feldLostFocus(QWidget* feld)
{
    panelSetzen(QStringLiteral("Status"), kBereit);
    if (feld == STDatum)
        STDatum_LostFocus();
}

void Main::feldKeyUp(QWidget* feld)
{
    if (feld == SKBis || feld == SKFilter || feld == SKAdresse)
        TerminAuswaehlen(1);
    else if (feld == SKVon || feld == SKZyklus || feld == STMeldung)
        TerminAuswaehlen(0);
}

void Main::STDatum_LostFocus()
{
    panelSetzen(QStringLiteral("Status"), kBereit);
    const QString text = STDatum->text();
    const auto datum = platform::datumLesen(text);
    if (!datum) {
        library::TonAusgeben(QStringLiteral("#SystemExclamation"));
        platform::MsgBox(QStringLiteral("»") + text + QStringLiteral("« ist kein gültiges Datum. Setze Datum auf heute!"),
                         platform::vbExclamation | platform::vbOKOnly);
        STDatum->setText(datumText(platform::heute()));
    } else {
        STDatum->setText(datumText(datum->date()));
    }
    TerminAuswaehlen(0);
}

QDate Main::terminDatum()
{
    if (!platform::IsDate(STDatum->text()))
        STDatum_LostFocus();
    return platform::CDate(STDatum->text()).date();
}

void Main::STDatum_DblClick()
{
    if (library::NurLesen())
        return;
    const QString frage = QStringLiteral("Wählen Sie ein Datum für den Termin");
    panelSetzen(QStringLiteral("Status"), frage);
    // The picker needs a date to start from.
    const auto datum = platform::datumLesen(STDatum->text());
    const QString start = datumText(datum ? datum->date() : platform::heute());
    const QString gewaehlt = library::Monatsblatt::DatumWaehlen(this, frage, start, start);
    STDatum->setText(datumText(platform::CDate(gewaehlt).date()));
    TerminAuswaehlen(1);
    STMeldung->setFocus(Qt::OtherFocusReason);
}

void Main::SBVon_Click()
{
    meldeGrenzeWaehlen(true);
}

void Main::SBBis_Click()
{
    meldeGrenzeWaehlen(false);
}

void Main::meldeGrenzeWaehlen(bool ab)
{
    const QDate termin = terminDatum();
    QLabel* label = ab ? SBVon : SBBis;
    QComboBox* ziel = ab ? SKVon : SKBis;
    const QString start = platform::IsDate(label->text()) ? label->text() : datumText(termin);
    const QString gewaehlt = library::Monatsblatt::DatumWaehlen(
        this, ab ? QStringLiteral("Termin melden ab?") : QStringLiteral("Termin melden bis?"), start);
    const qint64 d = termin.daysTo(platform::CDate(gewaehlt).date());
    if (ab ? d > 0 : d < 0) {
        library::TonAusgeben(QStringLiteral("#SystemExclamation"));
        platform::MsgBox(ab ? QStringLiteral("Bitte wählen Sie einen Tag, der vor dem Termin liegt.")
                            : QStringLiteral("Bitte wählen Sie einen Tag, der nach dem Termin liegt."),
                         platform::vbInformation | platform::vbOKOnly,
                         ab ? QStringLiteral("Termin melden ab") : QStringLiteral("Termin melden bis"));
    } else {
        ziel->setEditText(TageZuIntervall(d < 0 ? -d : d));
        TerminAuswaehlen(1);
    }
    ziel->setFocus(Qt::OtherFocusReason);
}

void Main::STMeldung_Trennlinie()
{
    if (STMeldung->isReadOnly())
        return;
    library::TextEinfuegen(STMeldung, QLatin1Char('\n') + QString(80, QLatin1Char('-')) + QLatin1Char('\n'));
}

}  // namespace kalvomir
