/*
 * A picker for hard-to-type characters: a drop-down of named sets fills a list with one character
 * per row. Copying, by button, double click, or Enter or Space in the list, appends the current
 * character to a line edit. "Einfügen" accepts with that text; "Abbrechen" and closing clear it
 * and reject. SonderzeichenZeigen runs the picker modally, then inserts the collected text into
 * the main window's message field, so a cancelled picker inserts nothing.
 */
#include "dialogs/Sonderzeichen.h"

#include "library/Fehlerfalle.h"
#include "library/Hilfe.h"
#include "library/Hilfethemen.h"
#include "library/gui/FensterPosition.h"
#include "library/gui/Steuerelemente.h"
#include "library/gui/TextEinfuegen.h"
#include "mainwin/Main.h"
#include "platform/Codepage.h"
#include "platform/gui/Gui.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>

namespace dialogs {

using library::gui::Benannt;
using platform::gui::twips;

namespace {

// A set's item: its name padded to 12 characters, 29 blanks that keep the
// characters out of sight in the drop-down, ";" and the characters.
QString satzEintrag(const QString& name, const QString& zeichen)
{
    // For "Alle" this gives the name, 8 blanks, 29 more blanks, ";" and then the characters. The
    // padding always puts a blank before ";", which ComboSatz_Click relies on. A name longer than
    // 12 characters is not cut, since leftJustified does not truncate here.
    return name.leftJustified(12, QLatin1Char(' ')) + QString(29, QLatin1Char(' ')) + QLatin1Char(';') + zeichen;
}

// oben is the top edge in twips; left, width and height are the same for every button.
QPushButton* knopf(QWidget* eltern, const QString& name, const QString& text, int oben)
{
    auto* k = Benannt<QPushButton>(eltern, name, text);
    k->setGeometry(twips(120), twips(oben), twips(1215), twips(375));
    return k;
}

}  // namespace

QString Sonderzeichen::AlleZeichen()
{
    // A character is dropped when its lowercase form is in this string, so digits and both cases
    // of a to z are left out.
    static const QString ausgenommen = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz");
    QString zeichen;
    for (int code = 32; code <= 255; ++code) {
        const QString c = platform::Chr(code);
        if (!ausgenommen.contains(c.toLower()))
            zeichen += c;
    }
    return zeichen;
}

Sonderzeichen::Sonderzeichen(QWidget* hauptfenster) : QDialog(hauptfenster)
{
    setObjectName(QStringLiteral("Sonderzeichen"));
    setWindowTitle(QStringLiteral("Sonderzeichen einfügen"));
    setSizeGripEnabled(true);
    resize(twips(4200), twips(3600));

    ComboSatz = Benannt<QComboBox>(this, QStringLiteral("ComboSatz"));
    ComboSatz->setGeometry(twips(120), twips(120), twips(1215), twips(315));
    connect(ComboSatz, &QComboBox::activated, this, &Sonderzeichen::ComboSatz_Click);

    Liste = Benannt<QListWidget>(this, QStringLiteral("Liste"));
    Liste->move(twips(1560), twips(120));
    // The typewriter hint lets a fixed-pitch font stand in where Courier New is absent.
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setBold(true);
    Liste->setFont(courier);
    // The filter catches keys in the list before the dialog handles them; see eventFilter.
    Liste->installEventFilter(this);
    connect(Liste, &QListWidget::itemDoubleClicked, this, &Sonderzeichen::befKopieren_Click);

    // The buttons stack in the left column at tops of 720, 1200, 2280 and 2760 twips, with the
    // text box at 1680 between them.
    befKopieren = knopf(this, "befKopieren", "&Kopieren", 720);
    BefLoeschen = knopf(this, "BefLöschen", "&Löschen", 1200);
    Text = Benannt<QLineEdit>(this, QStringLiteral("Text"));
    Text->setGeometry(twips(120), twips(1680), twips(1215), twips(450));
    Text->setFont(courier);
    BefOk = knopf(this, "BefOk", "&Einfügen", 2280);
    BefAbbruch = knopf(this, "BefAbbruch", "&Abbrechen", 2760);
    connect(befKopieren, &QPushButton::clicked, this, &Sonderzeichen::befKopieren_Click);
    connect(BefLoeschen, &QPushButton::clicked, this, &Sonderzeichen::BefLoeschen_Click);
    connect(BefOk, &QPushButton::clicked, this, &Sonderzeichen::befOk_Click);
    connect(BefAbbruch, &QPushButton::clicked, this, &Sonderzeichen::BefAbbruch_Click);

    Form_Load(hauptfenster);
}

void Sonderzeichen::Form_Load(QWidget* hauptfenster)
{
    library::Fehlerfalle::still([&] { library::DialogPlatzieren(this, hauptfenster); });
    Text->clear();
    // A set's item shows its name; the whole item, characters included, is its data:
    // the drop-down would be as wide as the characters otherwise.
    const auto satz = [this](const QString& name, const QString& zeichen) {
        // The item shows the name; the data is the whole padded item string.
        ComboSatz->addItem(name, satzEintrag(name, zeichen));
    };
    satz(QStringLiteral("Alle"), AlleZeichen());
    const char* const saetze[][2] = {
        {"Deutsch", "äÄöÖüÜß"},
        {"Dänisch", "æÆåÅøØ"},
        {"Spanisch", "Ññéíó¡!"},
        {"Zeichen", "©®™¶£$@€"},
        {"Zahlen", "+-±×·•÷<«=»>¼½¾¹²³%‰øØ°~¶"},
        {"Paarweise", "«»{}[]“”"},
    };
    for (const auto& s : saetze)
        satz(QString::fromUtf8(s[0]), QString::fromUtf8(s[1]));
    // setCurrentIndex emits no activated, so the list is filled by the explicit call.
    ComboSatz->setCurrentIndex(0);
    ComboSatz_Click();
}

void Sonderzeichen::ComboSatz_Click()
{
    QString s = ComboSatz->currentData().toString();
    // Without " ;" the whole data string is used.
    const qsizetype p = s.indexOf(QStringLiteral(" ;"));
    if (p >= 0)
        s = s.mid(p + 2);
    Liste->clear();
    // Each character gets a leading blank; befKopieren_Click takes the character back out at
    // position 1.
    for (const QChar c : s)
        Liste->addItem(QLatin1Char(' ') + c);
    // Selects the first row, so Enter or the copy button works at once.
    Liste->setCurrentRow(0);
    library::Fehlerfalle::still([this] { Liste->setFocus(); });
}

void Sonderzeichen::befKopieren_Click()
{
    const QListWidgetItem* eintrag = Liste->currentItem();
    // Copies nothing unless a row is both current and selected.
    if (!eintrag || !eintrag->isSelected())
        return;
    Text->setText(Text->text() + eintrag->text().mid(1, 1));
    // Moves the caret to the end so the text box shows its newest character.
    Text->setCursorPosition(int(Text->text().size()));
}

void Sonderzeichen::BefLoeschen_Click()
{
    Text->clear();
}

void Sonderzeichen::befOk_Click()
{
    hide();
    done(QDialog::Accepted);
}

void Sonderzeichen::BefAbbruch_Click()
{
    // Clearing is what tells SonderzeichenZeigen that nothing is to be inserted.
    Text->clear();
    hide();
    done(QDialog::Rejected);
}

void Sonderzeichen::closeEvent(QCloseEvent* ereignis)
{
    // The close box acts as "Abbrechen".
    ereignis->ignore();
    BefAbbruch_Click();
}

void Sonderzeichen::reject()
{
    BefAbbruch_Click();
}

bool Sonderzeichen::eventFilter(QObject* objekt, QEvent* ereignis)
{
    if (objekt == Liste && ereignis->type() == QEvent::KeyPress) {
        const int taste = static_cast<QKeyEvent*>(ereignis)->key();
        if (taste == Qt::Key_Return || taste == Qt::Key_Enter || taste == Qt::Key_Space) {
            befKopieren_Click();
            // The key is consumed so the dialog does not also act on Enter with its buttons.
            return true;
        }
    }
    return QDialog::eventFilter(objekt, ereignis);
}

void Sonderzeichen::keyPressEvent(QKeyEvent* ereignis)
{
    if (ereignis->key() == Qt::Key_F1) {
        const auto* haupt = qobject_cast<const kalvomir::Main*>(parentWidget());
        // The help file comes from the main window only when the parent is one; otherwise the name
        // is empty.
        library::HilfeAnzeigen(haupt ? haupt->HilfeDatei : QString(), library::hilfe::Sonderzeichen);
        return;
    }
    QDialog::keyPressEvent(ereignis);
}

void Sonderzeichen::resizeEvent(QResizeEvent* ereignis)
{
    QDialog::resizeEvent(ereignis);
    // The list keeps its top margin below as well: with a top of 120 twips it gets the height
    // minus 240 twips, but never less than the bottom edge of "Abbrechen". Its width fills to a
    // right margin of 120 twips, with at least 600.
    const int hoehe = height() - 2 * Liste->y();
    Liste->resize(qMax(width() - Liste->x() - twips(120), twips(600)),
                  qMax(hoehe, BefAbbruch->y() + BefAbbruch->height()));
}

void SonderzeichenZeigen(kalvomir::Main& haupt)
{
    // Built fresh on each call; the main list's font replaces the Courier set in the constructor.
    Sonderzeichen picker(&haupt);
    picker.Liste->setFont(haupt.ListeAnzeige->font());
    picker.Liste->setPalette(haupt.ListeAnzeige->palette());
    picker.exec();
    const QString text = picker.Text->text();
    // An empty text, after cancelling or collecting nothing, leaves the message field untouched.
    if (text.isEmpty())
        return;
    library::TextEinfuegen(haupt.STMeldung, text);
    haupt.TerminAuswaehlen(0);
}

}  // namespace dialogs
