#include "dialogs/Setup.h"

#include "dialogs/DatenOrdnerVerlegen.h"
#include "dialogs/Orte.h"
#include "dialogs/SetupSpeziell.h"
#include "dialogs/SortierteListe.h"
#include "library/Benutzer.h"
#include "library/Dateien.h"
#include "library/Editor.h"
#include "library/Fehlerfalle.h"
#include "library/Hilfe.h"
#include "library/Hilfethemen.h"
#include "library/Ini.h"
#include "library/Text.h"
#include "library/Ton.h"
#include "library/gui/FensterPosition.h"
#include "library/gui/Schrift.h"
#include "mainwin/Main.h"
#include "platform/Dialogs.h"
#include "platform/Runtime.h"
#include "platform/gui/Gui.h"
#include "store/DatenPfade.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace dialogs {

using library::Fehlerfalle;
using library::IniLesen;
using library::IniSchreiben;
using platform::Trim;

namespace {

const QString kTitel = QStringLiteral("Dorvex - Einstellungen");
const QString kVerlegen = QStringLiteral("Daten-Ordner verlegen");
constexpr const int (&kHilfe)[6] = library::hilfe::EinstellungsSeiten;
// Returned by a read when the key is missing; no stored value holds it.
const QString kFehlt = QStringLiteral("\x01");

int ganzeZahl(const QString& text)
{
    int n = 0;
    Fehlerfalle::still([&] { n = platform::CInt(platform::Val(text)); });
    return n;
}

void boxSetzen(QCheckBox* box, const QString& wert)
{
    const int n = ganzeZahl(wert);
    box->setCheckState(n == 0 ? Qt::Unchecked : n == 2 ? Qt::PartiallyChecked : Qt::Checked);
}

QString einsNull(const QCheckBox* box)
{
    return box->checkState() == Qt::Unchecked ? QStringLiteral("0") : QStringLiteral("1");
}

QString boxZustand(const QCheckBox* box)
{
    return QString::number(int(box->checkState()) == Qt::PartiallyChecked ? 2 : box->checkState() == Qt::Checked ? 1 : 0);
}

}  // namespace

Setup::Setup(kalvomir::Main* haupt, QWidget* eltern) : QDialog(eltern), m_haupt(haupt)
{
    setObjectName(QStringLiteral("Setup"));
    setWindowTitle(kTitel);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    steuerelementeAnlegen();
    Form_Load();
}

void Setup::steuerelementeAnlegen()
{
    const auto box = [](QWidget* seite, const char* name, const char* text) {
        auto* b = new QCheckBox(QString::fromUtf8(text), seite);
        b->setObjectName(QString::fromUtf8(name));
        // A greyed state comes only from a stored 2; the user switches on and off.
        connect(b, &QCheckBox::clicked, b, [b] { b->setTristate(false); });
        return b;
    };
    const auto knopf = [](QWidget* seite, const char* name, const char* text) {
        auto* k = new QPushButton(QString::fromUtf8(text), seite);
        k->setObjectName(QString::fromUtf8(name));
        k->setAutoDefault(false);
        return k;
    };
    const auto kombi = [](QWidget* seite, const char* name, bool editierbar) {
        auto* k = new QComboBox(seite);
        k->setObjectName(QString::fromUtf8(name));
        k->setEditable(editierbar);
        k->setInsertPolicy(QComboBox::NoInsert);
        return k;
    };
    const auto feld = [](QWidget* seite, const char* name) {
        auto* f = new QLineEdit(seite);
        f->setObjectName(QString::fromUtf8(name));
        return f;
    };
    const auto ueberschrift = [](QWidget* seite, const char* name, const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), seite);
        l->setObjectName(QString::fromUtf8(name));
        l->setWordWrap(true);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    const auto bild = [this](QWidget* seite, QStyle::StandardPixmap art) {
        auto* l = new QLabel(seite);
        l->setPixmap(style()->standardIcon(art).pixmap(32, 32));
        l->setAlignment(Qt::AlignTop);
        return l;
    };

    SSTab = new QTabWidget(this);
    SSTab->setObjectName(QStringLiteral("SSTab"));
    // Every tab shows its whole caption; the dialog is as wide as the tabs need.
    SSTab->setUsesScrollButtons(false);
    SSTab->setElideMode(Qt::ElideNone);
    std::vector<QWidget*> seiten;
    for (const char* reiter : {"Terminausgabe", "Termineingabe", "Vorgaben", "Sonne, Mond und...", "Sonstiges",
                               "Einzugs-Dateien"}) {
        auto* s = new QWidget(SSTab);
        s->setObjectName(QStringLiteral("Seite_%1").arg(seiten.size()));
        SSTab->addTab(s, QString::fromUtf8(reiter));
        seiten.push_back(s);
    }

    // Page 0: the output.
    {
        QWidget* s = seiten[0];
        Label1 = ueberschrift(s, "Label1", "Grundsätzliche Einstellungen zur Terminausgabe.");
        OSetEinmal = box(s, "OSetEinmal", "Termine nur einmal täglich ausgeben ");
        OSetSound = box(s, "OSetSound", "Erkennungsmelodie bei Ausgabe");
        OtxtSound = feld(s, "OtxtSound");
        befSuchSnd = knopf(s, "befSuchSnd", "Suche");
        OSetRndDat = box(s, "OSetRndDat", "Zufallsmeldung ausgeben");
        OTxtRndDat = feld(s, "OTxtRndDat");
        befSuchRnd = knopf(s, "befSuchRnd", "Suche");
        oKombiListeAutoPrint = kombi(s, "oKombiListeAutoPrint", true);
        oKombiPrintLieblings = kombi(s, "oKombiPrintLieblings", false);
        OSetAusNull = box(s, "OSetAusNull", "Sofort beenden, wenn keine Termine");
        oKombiMsgHead1 = kombi(s, "oKombiMsgHead1", true);
        OSetUseMeldenAn4Out = box(s, "OSetUseMeldenAn4Out", "\"Melden an\" berücksichtigen");
        auto* g = new QGridLayout(s);
        g->addWidget(bild(s, QStyle::SP_MessageBoxInformation), 0, 0);
        g->addWidget(Label1, 0, 1, 1, 2);
        g->addWidget(OSetEinmal, 1, 1, 1, 2);
        g->addWidget(OSetSound, 2, 1, 1, 2);
        g->addWidget(OtxtSound, 3, 1);
        g->addWidget(befSuchSnd, 3, 2);
        g->addWidget(OSetRndDat, 4, 1, 1, 2);
        g->addWidget(OTxtRndDat, 5, 1);
        g->addWidget(befSuchRnd, 5, 2);
        auto* f = new QFormLayout;
        f->addRow(QStringLiteral("Automatischer Ausdruck wenn"), oKombiListeAutoPrint);
        f->addRow(QStringLiteral("Bevorzugter Terminausdruck als"), oKombiPrintLieblings);
        f->addRow(QStringLiteral("Hinweis-Text für Terminausgaben"), oKombiMsgHead1);
        g->addLayout(f, 6, 1, 1, 2);
        g->addWidget(OSetAusNull, 7, 1, 1, 2);
        g->addWidget(OSetUseMeldenAn4Out, 8, 1, 1, 2);
        g->setRowStretch(9, 1);
        g->setColumnStretch(1, 1);
    }
    // Page 1: the entry.
    {
        QWidget* s = seiten[1];
        Label2 = ueberschrift(s, "Label2", "Grundsätzliche Einstellungen zur Termineingabe.");
        oSliderMeldSize = new QSlider(Qt::Horizontal, s);
        oSliderMeldSize->setObjectName(QStringLiteral("oSliderMeldSize"));
        oSliderMeldSize->setRange(10, 50);
        oSliderMeldSize->setTickPosition(QSlider::TicksBelow);
        oSliderMeldSize->setTickInterval(5);
        OSetNeu2MonBlatt = box(s, "OSetNeu2MonBlatt", "Termin neu erstellen startet das &Monatsblatt");
        OSetSpeicherAlleGeloeschten = box(s, "OSetSpeicherAlleGelöschten", "&Speichere auch manuell Gelöschtes");
        OSetBestaetigeLoeschen = box(s, "OSetBestätigeLöschen", "&Bestätigung bei manuellem Löschen");
        auto* g = new QGridLayout(s);
        g->addWidget(bild(s, QStyle::SP_FileDialogDetailedView), 0, 0);
        g->addWidget(Label2, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("Größe des Meldungs-Eingabefeldes"), s), 1, 1);
        g->addWidget(oSliderMeldSize, 2, 1);
        g->addWidget(OSetNeu2MonBlatt, 3, 1);
        g->addWidget(OSetSpeicherAlleGeloeschten, 4, 1);
        g->addWidget(OSetBestaetigeLoeschen, 5, 1);
        g->setRowStretch(6, 1);
        g->setColumnStretch(1, 1);
    }
    // Page 2: the defaults of new appointments.
    {
        QWidget* s = seiten[2];
        Label3 = ueberschrift(s, "Label3", "Für einige Eingaben könne Sie die Vorschläge fest vorgeben.");
        KSetVon = kombi(s, "KSetVon", true);
        KSetBis = kombi(s, "KSetBis", true);
        KSetAdresse = kombi(s, "KSetAdresse", true);
        for (int i = 0; i < 2; ++i) {
            auto* k = knopf(s, "", i == 1 ? "&hinzufügen" : "&entfernen");
            k->setObjectName(QStringLiteral("BefAdrEdit_%1").arg(i));
            connect(k, &QPushButton::clicked, this, [this, i] { BefAdrEdit_Click(i); });
            BefAdrEdit.push_back(k);
        }
        befUserName = knopf(s, "befUserName", "Benutzer&name...");
        auto* g = new QGridLayout(s);
        g->addWidget(bild(s, QStyle::SP_FileDialogContentsView), 0, 0);
        g->addWidget(Label3, 0, 1, 1, 3);
        g->addWidget(new QLabel(QStringLiteral("Termin früher melden"), s), 1, 1);
        g->addWidget(KSetVon, 1, 2, 1, 2);
        g->addWidget(new QLabel(QStringLiteral("Termin später melden"), s), 2, 1);
        g->addWidget(KSetBis, 2, 2, 1, 2);
        g->addWidget(new QLabel(QStringLiteral("Netzadressen Auswahl"), s), 3, 1);
        g->addWidget(KSetAdresse, 3, 2, 1, 2);
        g->addWidget(BefAdrEdit[1], 4, 2);
        g->addWidget(BefAdrEdit[0], 4, 3);
        g->addWidget(befUserName, 5, 2, 1, 2);
        g->setRowStretch(6, 1);
        g->setColumnStretch(2, 1);
        g->setColumnStretch(3, 1);
    }
    // Page 3: sun and moon.
    {
        QWidget* s = seiten[3];
        Label4 = ueberschrift(s, "Label4",
                              "Astronomische Hinweise. Wenn Sie die Hinweise stören, schalten Sie einfach alles aus.");
        KSetStadt = kombi(s, "KSetStadt", false);
        TSetOrt = feld(s, "TSetOrt");
        TSetBreite = feld(s, "TSetBreite");
        TSetLaenge = feld(s, "TSetLänge");
        TSetUT = feld(s, "TSetUT");
        oMESZauto = box(s, "oMESZauto", "Sommerzeit automatisch berücksichtigen");
        OSetMond = box(s, "OSetMond", "Mondphasen anzeigen");
        OSetSonne = box(s, "OSetSonne", "Sonnen Auf- und Untergangszeiten anzeigen");
        befNoAstro = knopf(s, "befNoAstro", "Keine Astro-Hinweise mehr");
        auto* g = new QGridLayout(s);
        g->addWidget(bild(s, QStyle::SP_DesktopIcon), 0, 0);
        g->addWidget(Label4, 0, 1);
        auto* f = new QFormLayout;
        f->addRow(QStringLiteral("Einige Städte..."), KSetStadt);
        f->addRow(QStringLiteral("Ort"), TSetOrt);
        f->addRow(QStringLiteral("Grad nördliche Breite"), TSetBreite);
        f->addRow(QStringLiteral("Grad östliche Länge"), TSetLaenge);
        f->addRow(QStringLiteral("Zeitzone (GMT ±)"), TSetUT);
        g->addLayout(f, 1, 1);
        g->addWidget(oMESZauto, 2, 1);
        g->addWidget(OSetMond, 3, 1);
        g->addWidget(OSetSonne, 4, 1);
        g->addWidget(befNoAstro, 5, 1, Qt::AlignLeft);
        g->setRowStretch(6, 1);
        g->setColumnStretch(1, 1);
    }
    // Page 4: list font, colours and the data folder.
    {
        QWidget* s = seiten[4];
        BefSchrift = knopf(s, "BefSchrift", "&Schrift und Farbe...");
        befHintergrund = knopf(s, "befHintergrund", "&Hintergrundfarbe...");
        befDatenOrdnerFestlegen = knopf(s, "befDatenOrdnerFestlegen", "&Daten-Ordner verlegen...");
        auto* g = new QGridLayout(s);
        g->addWidget(bild(s, QStyle::SP_DriveHDIcon), 0, 0, 3, 1);
        g->addWidget(BefSchrift, 0, 1);
        g->addWidget(befHintergrund, 1, 1);
        g->addWidget(befDatenOrdnerFestlegen, 2, 1);
        g->setRowStretch(3, 1);
        g->setColumnStretch(2, 1);
    }
    // Page 5: the day files.
    {
        QWidget* s = seiten[5];
        Label9 = ueberschrift(
            s, "Label9", "Wählen Sie aus, welche Einzugs-Dateien bei der Ausgabe berücksichtigt werden sollen.");
        ListDCI = new QListWidget(s);
        ListDCI->setObjectName(QStringLiteral("ListDCI"));
        ListDCI->setSelectionMode(QAbstractItemView::MultiSelection);
        bezDCIInfo = new QLabel(s);
        bezDCIInfo->setObjectName(QStringLiteral("bezDCIInfo"));
        bezDCIInfo->setWordWrap(true);
        bezDCIInfo->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        auto* g = new QGridLayout(s);
        g->addWidget(bild(s, QStyle::SP_FileIcon), 0, 0);
        g->addWidget(Label9, 0, 1, 1, 2);
        g->addWidget(ListDCI, 1, 1);
        g->addWidget(bezDCIInfo, 1, 2);
        g->setColumnStretch(1, 1);
        g->setColumnStretch(2, 1);
    }

    befSetupSpeziell = knopf(this, "befSetupSpeziell", "Einstellungen &spezial");
    befSetupSpeziell->setProperty("HelpContextID", library::hilfe::SetupSpeziell);
    befOk = new QPushButton(QStringLiteral("Ok"), this);
    befOk->setObjectName(QStringLiteral("befOk"));
    befOk->setDefault(true);
    befOk->setProperty("HelpContextID", library::hilfe::Terminausgabe);
    auto* unten = new QHBoxLayout;
    unten->addWidget(befSetupSpeziell);
    unten->addStretch();
    unten->addWidget(befOk);
    auto* haupt = new QVBoxLayout(this);
    haupt->addWidget(SSTab);
    haupt->addLayout(unten);

    for (int i = 0; i < int(seiten.size()); ++i) {
        for (QWidget* w : seiten[i]->findChildren<QWidget*>()) {
            if (w->focusPolicy() != Qt::NoFocus)
                w->setProperty("HelpContextID", kHilfe[i]);
        }
    }

    // F1: the help topic of the focused control, else of the page shown.
    auto* hilfe = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(hilfe, &QShortcut::activated, this, [this] {
        const QWidget* w = focusWidget();
        const int thema = w && w->property("HelpContextID").isValid() ? w->property("HelpContextID").toInt()
                                                                      : SSTab->property("HelpContextID").toInt();
        Fehlerfalle::still([thema] { library::HilfeAnzeigen(library::hilfe::Datei, thema); });
    });

    connect(befOk, &QPushButton::clicked, this, &Setup::befOk_Click);
    connect(befSetupSpeziell, &QPushButton::clicked, this, &Setup::befSetupSpeziell_Click);
    connect(SSTab, &QTabWidget::currentChanged, this, &Setup::SSTab_Click);
    connect(befSuchSnd, &QPushButton::clicked, this, &Setup::befSuchSnd_Click);
    connect(befSuchRnd, &QPushButton::clicked, this, &Setup::befSuchRnd_Click);
    connect(OSetSound, &QCheckBox::stateChanged, this, &Setup::OSetSound_Click);
    connect(OSetRndDat, &QCheckBox::stateChanged, this, &Setup::OSetRndDat_Click);
    connect(befUserName, &QPushButton::clicked, this, &Setup::befUserName_Click);
    connect(KSetStadt, &QComboBox::activated, this, &Setup::KSetStadt_Click);
    connect(befNoAstro, &QPushButton::clicked, this, &Setup::befNoAstro_Click);
    connect(BefSchrift, &QPushButton::clicked, this, &Setup::BefSchrift_Click);
    connect(befHintergrund, &QPushButton::clicked, this, &Setup::befHintergrund_Click);
    connect(befDatenOrdnerFestlegen, &QPushButton::clicked, this, &Setup::befDatenOrdnerFestlegen_Click);
    connect(ListDCI, &QListWidget::itemClicked, this, &Setup::ListDCI_Click);
    connect(ListDCI, &QListWidget::itemDoubleClicked, this, &Setup::ListDCI_DblClick);
}

void Setup::Form_Load()
{
    Fehlerfalle::still([this] {
        if (m_haupt)
            setWindowIcon(m_haupt->windowIcon());
    });
    SSTab->setCurrentIndex(0);
    SSTab_Click(0);

    if (m_haupt) {
        for (int i = 0; i < m_haupt->SKVon->count(); ++i)
            KSetVon->addItem(m_haupt->SKVon->itemText(i));
    }
    for (const char* v : {"-", "1, 7, 14, 21, 28", "Montag", "Montag, Donnerstag", "Samstag", "1", "1, 15, 30, Montag",
                          "1, Sonntag"})
        sortiertEinfuegen(oKombiListeAutoPrint, QString::fromUtf8(v));
    for (const QString& v : {QString(), QStringLiteral("Meldungen für {User}."),
                             QStringLiteral("Meldungen für ") + library::BenutzerNameErmitteln() + QLatin1Char('.')})
        sortiertEinfuegen(oKombiMsgHead1, v);
    oKombiPrintLieblings->addItems({QStringLiteral("Liste"), QStringLiteral("Kalenderblatt")});
    oKombiPrintLieblings->setCurrentIndex(0);

    Fehlerfalle::still([this] {
        // The list shows the names; each entry keeps its numbers beside it.
        for (const Ort& ort : OrteLesen(library::ProgrammOrdner() + QStringLiteral("/Orte.Lst"))) {
            const int i = sortiertEinfuegen(KSetStadt, Trim(ort.name));
            KSetStadt->setItemData(i, OrtEintrag(ort));
        }
        KSetStadt->setCurrentIndex(-1);
    });
    for (int i = 0; i < KSetVon->count(); ++i)
        KSetBis->addItem(KSetVon->itemText(i));
    if (m_haupt) {
        for (int i = 0; i < m_haupt->SKAdresse->count(); ++i)
            KSetAdresse->addItem(m_haupt->SKAdresse->itemText(i));
    }
    KSetAdresse->setCurrentIndex(-1);

    Fehlerfalle::still([this] {
        QStringList namen = QDir(library::ProgrammOrdner())
                                .entryList({QStringLiteral("*.dci")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
        namen = platform::alphabetischSortiert(namen);
        ListDCI->addItems(namen);
    });

    EinstellungenLesen();
    Fehlerfalle::still([this] {
        const int breite = qMax(sizeHint().width(), platform::gui::twips(7800));
        resize(breite, sizeHint().height());
        library::DialogPlatzieren(this, m_haupt);
    });
}

void Setup::EinstellungenLesen()
{
    m_fehlend.clear();
    const auto lesen = [this](const QString& abschnitt, const QString& schluessel, const QString& vorgabe) {
        const QString wert = IniLesen("", abschnitt, schluessel, kFehlt);
        if (wert != kFehlt)
            return wert;
        m_fehlend.append(schluessel.toLower());
        return vorgabe;
    };
    const auto text = [&](const char* schluessel, const char* vorgabe, const char* abschnitt = "") {
        return lesen(QString::fromUtf8(abschnitt), QString::fromUtf8(schluessel), QString::fromUtf8(vorgabe));
    };

    Fehlerfalle::still([&] {
        ListDCI->clearSelection();
        library::ListeZerlegen(text("DCIout", "Feiertag.dci*astro.dci"), QStringLiteral("*"));
        const QStringList teile(library::WortListe.begin() + 1, library::WortListe.begin() + 1 + library::WortAnzahl);
        for (const QString& teil : teile) {
            for (int i = 0; i < ListDCI->count(); ++i) {
                if (ListDCI->item(i)->text().toLower() == teil.toLower())
                    ListDCI->item(i)->setSelected(true);
            }
        }
    });

    boxSetzen(OSetEinmal, text("AusgabeNurEinmal", "1"));
    boxSetzen(OSetSpeicherAlleGeloeschten, text("SpeicherAlleGelöschten", "0"));
    boxSetzen(OSetBestaetigeLoeschen, text("BestätigeLöschen", "1"));
    KSetVon->setEditText(text("Tagefrüher", "1T"));
    KSetBis->setEditText(text("Tagespäter", "-"));
    TSetLaenge->setText(text("Ostlänge", "10.25"));
    TSetOrt->setText(text("OrtsName", "", "Allgemein"));
    // The offset keeps its fraction (India is 5.5 hours ahead): shown as stored.
    TSetUT->setText(Trim(text("UT", "1", "Allgemein")));
    TSetBreite->setText(text("NordBreite", "53.48"));
    boxSetzen(OSetMond, text("Mondphase", "1"));
    boxSetzen(OSetSonne, text("Sonnenzeit", "1"));
    boxSetzen(oMESZauto, text("MESZ", "1"));
    boxSetzen(OSetNeu2MonBlatt, text("Neu2MonBlatt", "1"));
    boxSetzen(OSetAusNull, text("DorvexAusBeiNix", "0"));
    {
        const int groesse = ganzeZahl(text("TxtEingabeGr", "15"));
        // As the main window reads it: a size outside the slider counts as 20.
        oSliderMeldSize->setValue(groesse < 10 || groesse > 50 ? 20 : groesse);
    }
    OSetUseMeldenAn4Out->setChecked(platform::Val(text("UseMeldenAn4Out", "1")) != 0);
    oKombiMsgHead1->setEditText(text("MsgHeader1", "Meldungen für {User}."));
    oKombiListeAutoPrint->setEditText(text("TerminAutoPrint2", "-"));
    oKombiPrintLieblings->setCurrentIndex(qBound(0, ganzeZahl(text("Lieblingsausdruck", "1")), 1));

    OSetSound->setCheckState(Qt::Unchecked);
    OSetSound->setCheckState(Qt::Checked);
    boxSetzen(OSetSound, text("Sound", "0"));
    OtxtSound->setText(text("SoundFile", ""));
    OSetRndDat->setCheckState(Qt::Unchecked);
    OSetRndDat->setCheckState(Qt::Checked);
    boxSetzen(OSetRndDat, text("ZufallsTermine", "0"));
    OTxtRndDat->setText(text("ZufallsTermineFile", "Dorvex.Daz"));
    OSetSound_Click();
    OSetRndDat_Click();
}

bool Setup::eingabenPruefen()
{
    const struct {
        QLineEdit* feld;
        const char* name;
        const char* beispiel;
        double grenze;
    } zahlen[] = {{TSetBreite, "nördliche Breite", "53.48", 90},
                  {TSetLaenge, "östliche Länge", "10.25", 180},
                  {TSetUT, "Zeitzone", "1", 14}};
    for (const auto& z : zahlen) {
        // A decimal comma stands for the point, which the output program reads.
        const QString punkt = QString(z.feld->text()).replace(QLatin1Char(','), QLatin1Char('.'));
        if (punkt != z.feld->text() && IstGradZahl(punkt))
            z.feld->setText(punkt);
        const QString t = z.feld->text();
        QString fehler;
        if (!IstGradZahl(t))
            fehler = QStringLiteral("Die %1 »%2« ist keine Zahl. Bitte geben Sie eine Zahl ein, zum Beispiel %3.")
                         .arg(QString::fromUtf8(z.name), t, QString::fromUtf8(z.beispiel));
        else if (std::abs(platform::Val(t)) > z.grenze)
            fehler = QStringLiteral("Die %1 »%2« liegt außerhalb von -%3 bis %3.")
                         .arg(QString::fromUtf8(z.name), t)
                         .arg(z.grenze);
        if (!fehler.isEmpty()) {
            platform::MsgBox(fehler + QStringLiteral("\n\nEs wurde nichts gespeichert."),
                             platform::vbExclamation | platform::vbOKOnly, kTitel);
            SSTab->setCurrentIndex(3);
            z.feld->setFocus();
            z.feld->selectAll();
            return false;
        }
    }
    return true;
}

bool Setup::einstellungenSchreiben()
{
    if (!eingabenPruefen())
        return false;
    const auto schreiben = [](const char* schluessel, const QString& wert, const char* abschnitt = "") {
        IniSchreiben("", QString::fromUtf8(abschnitt), QString::fromUtf8(schluessel), wert);
    };
    // A text key that was missing stays missing while its field is left empty, so
    // that its reader keeps its own default (the output program's Dorvex.wav).
    const auto textSchreiben = [&](const char* schluessel, const QString& wert, const char* abschnitt = "") {
        if (wert.isEmpty() && m_fehlend.contains(QString::fromUtf8(schluessel).toLower()))
            return;
        schreiben(schluessel, wert, abschnitt);
    };

    schreiben("AusgabeNurEinmal", einsNull(OSetEinmal));
    textSchreiben("Tagefrüher", KSetVon->currentText());
    textSchreiben("Tagespäter", KSetBis->currentText());
    schreiben("Sound", einsNull(OSetSound));
    textSchreiben("SoundFile", Trim(OtxtSound->text()));
    schreiben("ZufallsTermine", einsNull(OSetRndDat));
    textSchreiben("ZufallsTermineFile", Trim(OTxtRndDat->text()));
    textSchreiben("TerminAutoPrint2", Trim(oKombiListeAutoPrint->currentText()));
    schreiben("Lieblingsausdruck", QString::number(oKombiPrintLieblings->currentIndex()));
    schreiben("DorvexAusBeiNix", boxZustand(OSetAusNull));
    schreiben("SpeicherAlleGelöschten", einsNull(OSetSpeicherAlleGeloeschten));
    schreiben("BestätigeLöschen", einsNull(OSetBestaetigeLoeschen));
    textSchreiben("Ostlänge", TSetLaenge->text());
    textSchreiben("NordBreite", TSetBreite->text());
    textSchreiben("UT", TSetUT->text(), "Allgemein");
    textSchreiben("Ortsname", TSetOrt->text(), "Allgemein");
    schreiben("Mondphase", einsNull(OSetMond));
    schreiben("InfoAstro", einsNull(OSetMond));
    schreiben("Sonnenzeit", einsNull(OSetSonne));
    schreiben("MESZ", einsNull(oMESZauto));
    schreiben("Neu2MonBlatt", einsNull(OSetNeu2MonBlatt));
    schreiben("TxtEingabeGr", QString::number(oSliderMeldSize->value()));
    textSchreiben("MsgHeader1", Trim(oKombiMsgHead1->currentText()));
    schreiben("UseMeldenAn4Out", OSetUseMeldenAn4Out->isChecked() ? QStringLiteral(" 1") : QStringLiteral(" 0"));
    {
        QString dci;
        for (int i = ListDCI->count() - 1; i >= 0; --i) {
            if (ListDCI->item(i)->isSelected())
                dci += ListDCI->item(i)->text() + QLatin1Char('*');
        }
        schreiben("DCIout", dci);
    }
    if (!IniLesen("", "", "Zeitzone", "").isEmpty())
        schreiben("Zeitzone", QStringLiteral("Eintrag kann gelöscht werden!"));
    m_fehlend.clear();
    return true;
}

void Setup::befOk_Click()
{
    if (!einstellungenSchreiben())
        return;
    if (m_haupt) {
        QComboBox* adressen = m_haupt->SKAdresse;
        const QString text = adressen->currentText();
        adressen->clear();
        for (int i = 0; i < KSetAdresse->count(); ++i)
            adressen->addItem(KSetAdresse->itemText(i));
        adressen->setEditText(text);
    }
    library::TonAusgeben(QString());
    hide();
    done(QDialog::Accepted);
}

void Setup::closeEvent(QCloseEvent* ereignis)
{
    // The close box saves as "Ok" does and unloads the dialog; refused input keeps
    // it open.
    ereignis->ignore();
    if (!eingabenPruefen())
        return;
    m_entladen = true;
    befOk_Click();
}

void Setup::reject()
{
    befOk_Click();
}

void Setup::SSTab_Click(int seite)
{
    if (seite >= 0 && seite < 6)
        SSTab->setProperty("HelpContextID", kHilfe[seite]);
}

void Setup::BefAdrEdit_Click(int index)
{
    QString name = Trim(KSetAdresse->currentText().left(7).toLower());
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    int gefunden = -1;
    for (int i = 0; i < KSetAdresse->count(); ++i) {
        if (KSetAdresse->itemText(i).toLower() == name.toLower())
            gefunden = i;
    }
    if (index == 1 && gefunden < 0 && !name.isEmpty()) {
        sortiertEinfuegen(KSetAdresse, name);
        KSetAdresse->setCurrentIndex(-1);
        KSetAdresse->setEditText(QString());
    } else if (index == 0 && gefunden >= 0) {
        KSetAdresse->removeItem(gefunden);
        KSetAdresse->setCurrentIndex(-1);
        KSetAdresse->setEditText(QString());
    }
}

void Setup::befDatenOrdnerFestlegen_Click()
{
    const QString alt = store::DatenOrdner();
    const int antwort = platform::MsgBox(
        library::TextErsetzen(QStringLiteral("Derzeit werden die Dorvex-Daten im Ordner »") + alt
                                  + QStringLiteral("« abgelegt.~~Wenn Sie einen neuen Ordner festlegen, dann wählen Sie "
                                                   "bitte einen, der nur für die Dorvex-Daten reserviert ist.~~Möchten "
                                                   "Sie jetzt einen neuen Ordner festlegen?"),
                              QStringLiteral("~"), QStringLiteral("\n")),
        platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2, kVerlegen);
    if (antwort != platform::vbYes)
        return;
    QString neu = platform::InputBox(QStringLiteral("Geben Sie bitte einen neuen Ordner für die Dorvex-Daten ein."),
                                     kVerlegen, alt);
    if (neu.isEmpty())
        return;
    if (neu.size() > 1 && neu.endsWith(QLatin1Char('/')))
        neu.chop(1);
    if (GleicherOrdner(neu, alt))
        return;
    if (HaeltTermindatei(neu)) {
        const int ersetzen = platform::MsgBox(
            QStringLiteral("Im Ordner »%1« liegt schon eine Termindatei Dorvex.DzD.\n\nSoll sie durch die Termine aus »%2« "
                           "ersetzt werden? Die Termine, die jetzt dort liegen, gehen dabei verloren.")
                .arg(neu, alt),
            platform::vbYesNo | platform::vbExclamation | platform::vbDefaultButton2, kVerlegen);
        if (ersetzen != platform::vbYes)
            return;
    }

    library::FormSperren(false, this);
    const VerlegenErgebnis e = DatenOrdnerVerlegen(alt, neu);
    library::FormSperren(true, this);
    if (!e.verlegt) {
        platform::MsgBox(QStringLiteral("Irgend etwas ist beim Verlegen des Daten-Ordners schief gelaufen.\n\n") + e.ursache
                             + QStringLiteral("\n\nDie Daten liegen unverändert im Ordner »") + alt + QStringLiteral("«."),
                         platform::vbCritical, QStringLiteral("Daten-Ordner nicht verlegt"));
        return;
    }
    // The move has entered the new folder into Lormask.ini and Revuviv.ini.
    store::DatenPfadeSetzen();
    QString meldung = QStringLiteral("Daten wurden in den Ordner »") + neu + QStringLiteral("« verlegt.");
    if (!e.hinweis.isEmpty())
        meldung += QStringLiteral("\n\n") + e.hinweis;
    if (!e.nichtGeloescht.isEmpty())
        meldung += QStringLiteral("\n\nDiese alten Dateien konnten nicht gelöscht werden und liegen noch dort:\n")
            + e.nichtGeloescht.join(QLatin1Char('\n'));
    platform::MsgBox(meldung, platform::vbInformation, QStringLiteral("Daten-Ordner verlegt."));
}

void Setup::befHintergrund_Click()
{
    if (!m_haupt)
        return;
    QListView* liste = m_haupt->ListeAnzeige;
    quint32 farbe = platform::gui::alsFarbwert(liste->palette().color(QPalette::Base));
    if (!platform::farbDialog(farbe))
        return;
    QPalette p = liste->palette();
    p.setColor(QPalette::Base, platform::gui::ausFarbwert(farbe));
    liste->setPalette(p);
}

void Setup::BefSchrift_Click()
{
    if (!m_haupt)
        return;
    QListView* liste = m_haupt->ListeAnzeige;
    platform::SchriftWahl wahl =
        platform::gui::alsSchriftWahl(liste->font(), platform::gui::alsFarbwert(liste->palette().color(QPalette::Text)));
    if (!platform::schriftDialog(wahl))
        return;
    if (!QFontDatabase::families().contains(wahl.name, Qt::CaseInsensitive)) {
        platform::MsgBox(QStringLiteral("Die Schrift »%1« ist auf diesem Rechner nicht installiert. Die Liste behält "
                                        "ihre Schrift.")
                             .arg(wahl.name),
                         platform::vbExclamation, kTitel);
        return;
    }
    wahl.groesse = qBound(4.0, wahl.groesse, 25.0);
    liste->setFont(platform::gui::alsFont(wahl));
    QPalette p = liste->palette();
    p.setColor(QPalette::Text, platform::gui::ausFarbwert(wahl.farbe));
    p.setColor(QPalette::WindowText, platform::gui::ausFarbwert(wahl.farbe));
    liste->setPalette(p);
}

void Setup::befNoAstro_Click()
{
    OSetMond->setCheckState(Qt::Unchecked);
    OSetSonne->setCheckState(Qt::Unchecked);
    oMESZauto->setCheckState(Qt::Unchecked);
    for (int i = 0; i < ListDCI->count(); ++i) {
        if (ListDCI->item(i)->text().contains(QLatin1String("astro"), Qt::CaseInsensitive))
            ListDCI->item(i)->setSelected(false);
    }
}

void Setup::befSetupSpeziell_Click()
{
    SetupSpeziell editor(this);
    // The key list is sorted: the names take their places in it.
    for (const char* name : {"Berechnungen", "DefZyklen", "DefVonBis", "DefFilter"})
        sortiertEinfuegen(editor.txtSchluessel, QString::fromUtf8(name));
    editor.exec();
    // What the editor changed shows here, and the next OK does not undo it.
    EinstellungenLesen();
}

void Setup::befSuchRnd_Click()
{
    OTxtRndDat->setFocus();
    const QString feld = OTxtRndDat->text();
    const QString vorgabe = library::DateiExistiert(feld) ? feld : QString();
    const auto datei = platform::dateiOeffnenDialog(
        QStringLiteral("Wählen Sie eine Zufalls-Termin-Datei"), vorgabe,
        QStringLiteral("Zufallstermine (*.daz *.Daz *.DAZ);;Zitatsammlungen (*.bib *.Bib *.BIB);;Alles (*)"));
    if (datei && !datei->isEmpty())
        OTxtRndDat->setText(*datei);
}

void Setup::befSuchSnd_Click()
{
    OtxtSound->setFocus();
    const QString feld = OtxtSound->text();
    const QString vorgabe = library::DateiExistiert(feld) ? feld : QString();
    const auto datei = platform::dateiOeffnenDialog(QStringLiteral("Wählen Sie eine Tondatei"), vorgabe,
                                                    QStringLiteral("Ton (*.wav *.Wav *.WAV)"));
    if (!datei || datei->isEmpty())
        return;
    OtxtSound->setText(*datei);
    OtxtSound->repaint();
    library::TonAusgeben(*datei);
}

void Setup::befUserName_Click()
{
    const QString name = library::BenutzerNameErmitteln().left(99);
    const QString antwort =
        platform::InputBox(QStringLiteral("Wählen Sie bitte einen Benutzernamen aus."), QStringLiteral("Benutzername"), name)
            .left(99);
    if (!antwort.isEmpty())
        IniSchreiben("Revuviv", "Allgemein", "User", antwort);
}

void Setup::KSetStadt_Click()
{
    if (KSetStadt->currentIndex() < 0)
        return;
    const Ort ort = OrtAusEintrag(KSetStadt->currentData().toString());
    TSetOrt->setText(ort.name);
    TSetBreite->setText(ort.breite);
    TSetLaenge->setText(ort.laenge);
    TSetUT->setText(ort.ut);
}

void Setup::ListDCI_Click(QListWidgetItem* eintrag)
{
    if (!eintrag)
        return;
    bezDCIInfo->setText(
        IniLesen(library::ProgrammOrdner() + QLatin1Char('/') + eintrag->text(), "Allgemein", "Beschreibung", ""));
}

void Setup::ListDCI_DblClick(QListWidgetItem* eintrag)
{
    if (!eintrag)
        return;
    Fehlerfalle::still(
        [&] { library::TextDateiBearbeiten(library::ProgrammOrdner() + QLatin1Char('/') + eintrag->text()); });
}

void Setup::OSetRndDat_Click()
{
    OTxtRndDat->setEnabled(OSetRndDat->checkState() != Qt::Unchecked);
}

void Setup::OSetSound_Click()
{
    OtxtSound->setEnabled(OSetSound->checkState() != Qt::Unchecked);
}

void SetupZeigen(kalvomir::Main& haupt)
{
    // The main window keeps the dialog for the run; it goes with the main window.
    static QPointer<Setup> instanz;
    if (!instanz)
        instanz = new Setup(&haupt, &haupt);
    else
        instanz->EinstellungenLesen();
    instanz->exec();
    if (instanz && instanz->entladen())
        delete instanz;
}

}  // namespace dialogs
