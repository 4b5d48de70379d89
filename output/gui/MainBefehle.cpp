// The output window's commands on its text and pictures: saving the output, the
// start of Kalvomir at a message, the double click into the text, the moon details,
// hiding the sun dial and dialing a number of the text.

#include "output/gui/Main.h"

#include "library/Fehlerfalle.h"
#include "library/NurLesen.h"
#include "library/Text.h"
#include "output/Adressen.h"
#include "output/Telewahl.h"
#include "output/gui/Bild.h"
#include "output/gui/Telewahl.h"
#include "platform/Bildschirm.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Process.h"
#include "platform/Runtime.h"
#include "platform/DateiSchreiben.h"
#include "platform/TextFile.h"
#include "store/DatenPfade.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include <memory>

namespace dorvex {

using library::Fehlerfalle;

QString Main::ganzerText() const
{
    return Text->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

QString Main::auswahlText() const
{
    return Text->textCursor().selectedText().replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
}

void Main::PulSpeichern_Click()
{
    if (m_ausgabeLaeuft) {
        m_danach.speichern = true;
        return;
    }
    const QString name = platform::InputBox(QStringLiteral("Unter welchem Namen sollen die Meldungen gespeichert werden?"),
                                            QStringLiteral("Meldungen speichern"), SpeicherDateiName);
    if (name.isEmpty())
        return;
    SpeicherDateiName = name;
    // A name without a folder belongs in the data folder, not wherever the program
    // happened to be started from; the status bar then says where the file went.
    const QString pfad = QFileInfo(name).isRelative() ? QDir(store::DatenOrdner()).filePath(name) : name;
    Fehlerfalle falle(QStringLiteral("Datei »") + pfad + QStringLiteral("« konnte leider nicht angelegt werden."),
                      Fehlerfalle::Immer);
    bool gespeichert = false;
    falle.schritt([&] {
        platform::dateiTextSchreiben(pfad, ganzerText() + QStringLiteral("\r\n"));
        gespeichert = true;
    });
    if (gespeichert) {
        m_speicherHinweis = QStringLiteral("Meldungen gespeichert in ") + pfad;
        // A path too long for the panel loses its middle: the file's name stays in view.
        panelSetzen(QStringLiteral("Status"), m_speicherHinweis, Qt::ElideMiddle);
    }
}

void Main::mnuPrgKalvomir_Click()
{
    // A read-only start also leaves the entry program alone, whatever asks for it (the
    // double click into the text as well as the greyed menu entry).
    if (library::NurLesen())
        return;
    QStringList argumente;
    {
        const platform::SanduhrWache sanduhr;
        const QString auswahl = auswahlText();
        // The search text travels as one argument, whatever blanks it holds.
        if (!auswahl.isEmpty())
            argumente << QStringLiteral("/GeheZu:") + auswahl.left(15).leftJustified(15, QLatin1Char(' '));
        if (!platform::familienProgrammStarten(QStringLiteral("Kalvomir"), argumente)) {
            // The output stays on the screen rather than vanishing with nothing in its place.
            platform::MsgBox(QStringLiteral("Die Termineingabe (Kalvomir) konnte nicht gestartet werden."),
                             platform::vbExclamation | platform::vbOKOnly);
            return;
        }
    }
    PulEnde_Click();
}

void Main::Text_DblClick()
{
    if (AdresseOeffnen(platform::Trim(auswahlText())))
        return;
    mnuPrgKalvomir_Click();
}

bool Main::eventFilter(QObject* objekt, QEvent* ereignis)
{
    if (objekt == Text->viewport() && ereignis->type() == QEvent::MouseButtonDblClick) {
        // A word is what stands between blanks, so that a web or mail address is
        // selected whole.
        QTextCursor cursor = Text->cursorForPosition(static_cast<QMouseEvent*>(ereignis)->position().toPoint());
        const QString zeile = cursor.block().text();
        int anfang = cursor.positionInBlock();
        int ende = anfang;
        while (anfang > 0 && !zeile.at(anfang - 1).isSpace())
            --anfang;
        while (ende < zeile.size() && !zeile.at(ende).isSpace())
            ++ende;
        const int basis = cursor.block().position();
        cursor.setPosition(basis + anfang);
        cursor.setPosition(basis + ende, QTextCursor::KeepAnchor);
        Text->setTextCursor(cursor);
        Text_DblClick();
        return true;
    }
    return QMainWindow::eventFilter(objekt, ereignis);
}

void Main::BildMond_Click()
{
    MondNeuZeichnen = 0;
    QString info;
    Fehlerfalle::still([&] {
        info = library::TextErsetzen(BildMond->property("Tag").toString(), QStringLiteral("~"), QStringLiteral("\r\n"));
    });
    Fehlerfalle::still([&] {
        platform::MsgBox(info, platform::vbOKOnly,
                         QStringLiteral("Mondinfos zum ") + platform::Format(platform::heute(), QStringLiteral("d.m.yyyy")));
    });
}

void Main::BildSonne_DblClick()
{
    m_sonneVersteckt = true;
    BildSonne->hide();
}

void Main::mnuTeleWaehlen_Click()
{
    const auto dialog = std::make_unique<Telewahl>(this);
    dialog->txtNummer->setText(NummerAusText(auswahlText()));
    dialog->exec();
}

}  // namespace dorvex
