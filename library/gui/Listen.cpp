/*
 * Works on column 0 of any item model through eintrag, which reads row i, and anfuegen, which
 * appends a row, so the same procedures serve combo boxes, list widgets and string list models.
 * ListeDrucken lays out and prints on the program's printer, each printer step under
 * Fehlerfalle::still so that a failing call skips only that step.
 */
#include "library/gui/Listen.h"

#include "library/Dateien.h"
#include "library/Fehlerfalle.h"
#include "library/Text.h"
#include "library/gui/TextDruck.h"
#include "platform/Bildschirm.h"
#include "platform/Clock.h"
#include "platform/Runtime.h"
#include "platform/TextFile.h"
#include "platform/gui/Drucker.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QList>
#include <QLineEdit>
#include <QSet>

#include <algorithm>
#include <vector>

namespace library {

namespace {

// A history slot holding this marker is not added back to the combo box.
const QString kVerlaufMarke = QStringLiteral("DieSesFeldistleer&/234654564&%487wuidhsiuh");
// How far the further lines of a printed item that is too wide stand in, in centimetres.
constexpr double kEinzug = 1;

QString eintrag(const QAbstractItemModel* liste, int i)
{
    return liste->data(liste->index(i, 0)).toString();
}

void anfuegen(QAbstractItemModel* liste, const QString& text)
{
    const int zeile = liste->rowCount();
    liste->insertRows(zeile, 1);
    liste->setData(liste->index(zeile, 0), text);
}

}  // namespace

void DateiInListe(QAbstractItemModel* liste, const QString& datei)
{
    // Shows the hourglass while the file is read.
    const platform::SanduhrWache sanduhr;
    if (!DateiExistiert(datei))
        return;
    for (const QString& zeile : platform::dateiZeilenLesen(datei))
        anfuegen(liste, zeile);
}

QString ListeZuText(const QAbstractItemModel* liste, QString trenner)
{
    if (trenner.isEmpty())
        trenner = QStringLiteral(";");
    QString text;
    // The text ends with the separator; an empty list gives an empty text.
    for (int i = 0; i < liste->rowCount(); ++i)
        text += eintrag(liste, i) + trenner;
    return text;
}

int TextZuListe(QAbstractItemModel* liste, const QString& text, QString trenner)
{
    if (trenner.isEmpty())
        trenner = QStringLiteral(";");
    // Empty parts are skipped: "a;;b;" gives the two items a and b.
    liste->removeRows(0, liste->rowCount());
    for (const QString& teil : text.split(trenner)) {
        if (!teil.isEmpty())
            anfuegen(liste, teil);
    }
    return liste->rowCount();
}

void ListeDoppelteEntfernen(QAbstractItemModel* liste)
{
    const platform::SanduhrWache sanduhr;
    QSet<QString> gesehen;
    // The index advances only past a kept item, since removing row i moves the next item into it:
    // a, b, a, a leaves a, b.
    for (int i = 0; i < liste->rowCount();) {
        const QString text = eintrag(liste, i);
        if (gesehen.contains(text)) {
            liste->removeRows(i, 1);
        } else {
            gesehen.insert(text);
            ++i;
        }
    }
}

int ListeVerlaufAktualisieren(QComboBox* kombi, int n)
{
    // Slot 0 takes the current text, and slots 1 to n+1 take the old items 0 to n, left empty
    // where the box has fewer.
    std::vector<QString> a(size_t(std::max(n, 0) + 2));
    for (int i = 0; i <= n; ++i) {
        if (i < kombi->count())
            a[size_t(i) + 1] = kombi->itemText(i);
    }
    const QString t = kombi->currentText();
    a[0] = t;
    // Matches are marked, and only slots 0 to n−1 are added back. Example: n = 3, items x, y, z
    // and current text Y give Y, x, y, z with y marked, and the box becomes Y, x.
    for (int i = 1; i <= n; ++i) {
        if (a[size_t(i)].compare(t, Qt::CaseInsensitive) == 0)
            a[size_t(i)] = kVerlaufMarke;
    }
    kombi->clear();
    for (int i = 0; i < n; ++i) {
        if (a[size_t(i)] != kVerlaufMarke)
            kombi->addItem(a[size_t(i)]);
    }
    const QString erster = kombi->itemText(0);
    if (kombi->isEditable()) {
        kombi->setEditText(erster);
        kombi->lineEdit()->setSelection(0, int(erster.size()));
    } else {
        // Otherwise the first item is chosen, or none when the box is empty.
        kombi->setCurrentIndex(kombi->count() > 0 ? 0 : -1);
    }
    return kombi->count();
}

void ListeDrucken(const QAbstractItemModel* liste, const QString& ueberschrift, const QString& schriftName,
                  double schriftGroesse, double links)
{
    using platform::gui::Drucker;
    Drucker& p = platform::gui::Printer();
    int seite = 0;
    QFont schrift(schriftName.isEmpty() ? QStringLiteral("Arial") : schriftName);
    schrift.setPointSizeF(schriftGroesse > 4 ? schriftGroesse : 10);
    // Every page begins at the caller's top margin, at the scale's origin.
    double oben = 0;
    // A negative scale top counts as 0.
    Fehlerfalle::still([&] { oben = std::max(0.0, p.ScaleTop()); });
    const auto kopfZeile = [&](int nummer) {
        QString kopf = ueberschrift;
        Fehlerfalle::still([&] {
            kopf = TextErsetzen(kopf, QStringLiteral("&[Seite]"), QString::number(nummer));
            kopf = TextErsetzen(kopf, QStringLiteral("&[Datum]"),
                                platform::Format(platform::heute(), QStringLiteral("dd.mm.yyyy")));
            kopf = TextErsetzen(kopf, QStringLiteral("&[Zeit]"),
                                platform::Format(platform::jetzt(), QStringLiteral("hh:nn")));
        });
        return kopf;
    };
    // No line is cut at the paper's edge: the list takes the largest size of its font at
    // which its items fit beside the margin, down to the printer's smallest size, and an
    // item that does not fit even then goes on, indented, on the lines below.
    double breite = 0;
    double einzug = 0;
    QStringList alle;
    for (int i = 0; i < liste->rowCount(); ++i)
        alle << eintrag(liste, i);
    Fehlerfalle::still([&] {
        breite = p.ScaleLeft() + p.ScaleWidth() - links;
        // The heading is measured with the item count as its page number.
        schrift = p.passendeSchrift(schrift, QStringList(alle) << kopfZeile(liste->rowCount()), breite);
        // The indent is 1 cm, or half the width where that is less.
        einzug = std::min(kEinzug, breite / 2);
    });
    for (const QString& zeile : std::as_const(alle)) {
        // Each item is laid out when it comes to be printed.
        QList<Drucker::Zeilenteil> teile;
        Fehlerfalle::still([&] {
            p.setFont(schrift);
            teile = p.eingerueckt(zeile, breite, einzug);
        });
        for (const Drucker::Zeilenteil& teil : std::as_const(teile)) {
            // The first part opens the first page.
            bool neueSeite = seite == 0;
            // An item reaching into the footer's line would be printed over on the last page.
            Fehlerfalle::still([&] {
                if (!neueSeite)
                    neueSeite = p.CurrentY() + p.TextHeight(QStringLiteral("Ay")) > FusszeileOben();
            });
            if (neueSeite) {
                // EndDoc closes the previous page as a job of its own; each new page starts at the
                // scale top with the heading and an empty line.
                if (seite > 0)
                    Fehlerfalle::still([&] { p.EndDoc(); });
                ++seite;
                const QString kopf = kopfZeile(seite);
                Fehlerfalle::still([&] {
                    p.setFont(schrift);
                    p.setCurrentY(oben);
                    p.setCurrentX(links);
                    p.Print(kopf);
                    p.Print();
                });
            }
            Fehlerfalle::still([&] {
                p.setCurrentX(links + teil.einzug);
                p.Print(teil.text);
            });
        }
    }
    // With no items, no page is opened and only the footer is printed.
    Fehlerfalle::still([&] { DruckFusszeile(links); });
    Fehlerfalle::still([&] { p.EndDoc(); });
}

}  // namespace library
