/*
 * Tests the text form of a control's font and colour, six semicolon-separated fields for family,
 * size, bold, italic, underline and colour value. SchriftAlsText writes this text, with -1 for
 * true and 0 for false, and SchriftSetzen reads it back, applying the parts that its selector
 * allows. Colour values keep red in the lowest byte and map some negative values to system palette
 * colours. FormSperren disables or enables the named controls and actions of a window while the
 * hourglass is shown.
 */
#include "library/gui/Schrift.h"
#include "platform/Bildschirm.h"
#include "tests/support/DorvexTest.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPicture>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

using namespace library;

class SchriftTest : public DorvexTest {};

namespace {

// Reads the active colour of the widget's foreground role, the place where SchriftSetzen must have
// put the colour.
QColor textFarbe(const QWidget& w)
{
    return w.palette().color(QPalette::Active, w.foregroundRole());
}

// A button that notes the pointer shape at the moment its Enabled state changes.
class Zeuge : public QPushButton {
public:
    using QPushButton::QPushButton;
    // Records the override cursor at each enable change, arrow when none, which proves the
    // hourglass was up during the change even though it is gone afterwards.
    QList<Qt::CursorShape> zeiger;

protected:
    void changeEvent(QEvent* e) override
    {
        if (e->type() == QEvent::EnabledChange) {
            const QCursor* c = QApplication::overrideCursor();
            zeiger.append(c ? c->shape() : Qt::ArrowCursor);
        }
        QPushButton::changeEvent(e);
    }
};

}  // namespace

TEST_F(SchriftTest, FontTextOfAControl)
{
    QLabel l;
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(10);
    f.setBold(true);
    l.setFont(f);
    // Only the colour field is filled, so the font stays and the text shows bold as -1.
    SchriftSetzen(&l, QStringLiteral(";;;;;0;"), QString());
    EXPECT_EQ(SchriftAlsText(&l), QStringLiteral("Arial;10;-1;0;0;0;"));

    f.setPointSizeF(8.25);
    f.setBold(false);
    f.setItalic(true);
    f.setUnderline(true);
    l.setFont(f);
    // The fractional size 8.25 survives, and italic and underline read -1 while bold reads 0.
    SchriftSetzen(&l, QStringLiteral(";;;;;16711935;"), QString());
    EXPECT_EQ(SchriftAlsText(&l), QStringLiteral("Arial;8.25;0;-1;-1;16711935;"));
}

TEST_F(SchriftTest, SelectorDecidesWhatIsSet)
{
    struct Fall {
        const char* text;
        const char* auswahl;
        bool schrift, farbe;
    };
    // Traced: "Farben" sets only the colour, "Alles" and an empty selector set both, and any
    // selector containing "Print", in any case, sets only the font, even beside "alles". An
    // unknown word sets nothing.
    const Fall faelle[] = {
        {"Arial;12;-1;0;0;255;", "Farben", false, true},
        {"Arial;12;-1;0;0;255;", "Alles", true, true},
        {"Arial;12;-1;0;0;255;", "", true, true},
        {"Arial;12;-1;0;0;255;", "Schrift", true, false},
        {"Arial;12;-1;0;0;255;", "Print", true, false},
        {"Arial;12;-1;0;0;255;", "print alles farbe", true, false},
        {"Arial;12;-1;0;0;255;", "nichts", false, false},
    };
    for (const Fall& c : faelle) {
        QLineEdit ziel;
        QFont f(QStringLiteral("Courier New"));
        f.setPointSizeF(9);
        f.setItalic(true);
        f.setUnderline(true);
        ziel.setFont(f);
        const QColor vorher = textFarbe(ziel);
        SchriftSetzen(&ziel, QString::fromUtf8(c.text), QString::fromUtf8(c.auswahl));
        const QFont n = ziel.font();
        EXPECT_EQ(n.family() == QLatin1String("Arial"), c.schrift) << c.auswahl;
        EXPECT_EQ(n.pointSizeF(), c.schrift ? 12.0 : 9.0) << c.auswahl;
        EXPECT_EQ(n.bold(), c.schrift) << c.auswahl;
        // The text has 0 for italic and underline while the starting font had both on, so they
        // flip exactly when the font is applied.
        EXPECT_EQ(n.italic(), !c.schrift) << c.auswahl;
        EXPECT_EQ(n.underline(), !c.schrift) << c.auswahl;
        EXPECT_EQ(textFarbe(ziel), c.farbe ? QColor(255, 0, 0) : vorher) << c.auswahl;
    }
}

TEST_F(SchriftTest, EmptyAndUnreadableFieldsAreLeft)
{
    QLabel ziel;
    QFont f(QStringLiteral("Courier New"));
    f.setPointSizeF(9);
    f.setBold(true);
    ziel.setFont(f);
    const QString vorher = SchriftAlsText(&ziel);

    // An empty text changes nothing, and each field that cannot be read is left as it was.
    SchriftSetzen(&ziel, QString(), QString());
    EXPECT_EQ(SchriftAlsText(&ziel), vorher);
    SchriftSetzen(&ziel, QStringLiteral(";abc;ja;x;;rot;"), QStringLiteral("Alles"));
    EXPECT_EQ(SchriftAlsText(&ziel), vorher);

    // Only the family is filled, so size and bold keep their earlier values.
    SchriftSetzen(&ziel, QStringLiteral("Arial;;;;;"), QString());
    EXPECT_EQ(ziel.font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(ziel.font().pointSizeF(), 9.0);
    EXPECT_TRUE(ziel.font().bold());

    // Blanks around fields, a size with its unit, truth values as the runtime reads them.
    SchriftSetzen(&ziel, QStringLiteral(" Arial ; 11.5pt ; False ; 1 ;;  32768 "), QString());
    EXPECT_EQ(ziel.font().pointSizeF(), 11.5);
    EXPECT_FALSE(ziel.font().bold());
    EXPECT_TRUE(ziel.font().italic());
    EXPECT_EQ(textFarbe(ziel), QColor(0, 128, 0));
}

TEST_F(SchriftTest, FontTextCarriesOverBetweenControls)
{
    QLabel quelle;
    QFont f(QStringLiteral("Courier New"));
    f.setPointSizeF(12.75);
    f.setItalic(true);
    quelle.setFont(f);
    SchriftSetzen(&quelle, QStringLiteral(";;;;;8421504;"), QStringLiteral("Farben"));
    QPushButton ziel;
    // Applied with "Alles" to another kind of control, the text gives back the same text,
    // fractional size and colour included.
    SchriftSetzen(&ziel, SchriftAlsText(&quelle), QStringLiteral("Alles"));
    EXPECT_EQ(SchriftAlsText(&ziel), SchriftAlsText(&quelle));
    EXPECT_EQ(SchriftAlsText(&ziel), QStringLiteral("Courier New;12.75;0;-1;0;8421504;"));
}

TEST_F(SchriftTest, ColourValues)
{
    EXPECT_EQ(farbeAusFarbwert(255), QColor(255, 0, 0));
    EXPECT_EQ(farbeAusFarbwert(0xFF0000), QColor(0, 0, 255));
    // A value above 24 bits gives no colour, and so does -1.
    EXPECT_EQ(farbeAusFarbwert(0x1000000), std::nullopt);
    // Window text and window background of the system.
    EXPECT_EQ(farbeAusFarbwert(-2147483640), QApplication::palette().color(QPalette::Text));
    EXPECT_EQ(farbeAusFarbwert(-2147483643), QApplication::palette().color(QPalette::Base));
    EXPECT_EQ(farbeAusFarbwert(-1), std::nullopt);
}

TEST_F(SchriftTest, PrinterTakesTheFontButNoColourWithPrint)
{
    QPicture bild;
    QPainter p(&bild);
    p.setPen(QColor(0, 0, 0));
    // On a painter, "Print" takes the font but leaves the pen's colour; a later "Farben" sets the
    // colour.
    SchriftSetzen(&p, QStringLiteral("Arial;14;-1;0;0;255;"), QStringLiteral("Print Alles"));
    EXPECT_EQ(p.font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(p.font().pointSizeF(), 14.0);
    EXPECT_TRUE(p.font().bold());
    EXPECT_EQ(p.pen().color(), QColor(0, 0, 0));
    SchriftSetzen(&p, QStringLiteral("Arial;14;-1;0;0;255;"), QStringLiteral("Farben"));
    EXPECT_EQ(p.pen().color(), QColor(255, 0, 0));
    p.end();
}

TEST_F(SchriftTest, FormSperrenSparesNoDisableOnly)
{
    QWidget fenster;
    fenster.setObjectName(QStringLiteral("Zaehler"));
    auto* layout = new QVBoxLayout(&fenster);
    auto* befPrint = new Zeuge(QStringLiteral("Drucken"), &fenster);
    befPrint->setObjectName(QStringLiteral("befPrint"));
    auto* befAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), &fenster);
    befAbbrechen->setObjectName(QStringLiteral("befAbbrechen"));
    befAbbrechen->setProperty("Tag", QStringLiteral("NoDisable"));
    auto* befAnders = new QPushButton(QStringLiteral("Anders"), &fenster);
    befAnders->setObjectName(QStringLiteral("befAnders"));
    befAnders->setProperty("Tag", QStringLiteral("nodisable"));
    auto* txtVon = new QLineEdit(&fenster);
    txtVon->setObjectName(QStringLiteral("txtVon"));
    auto* mnuDrucken = new QAction(QStringLiteral("Drucken"), &fenster);
    mnuDrucken->setObjectName(QStringLiteral("mnuDrucken"));
    for (QWidget* w : {static_cast<QWidget*>(befPrint), static_cast<QWidget*>(befAbbrechen),
                       static_cast<QWidget*>(befAnders), static_cast<QWidget*>(txtVon)})
        layout->addWidget(w);
    fenster.show();
    QApplication::setActiveWindow(&fenster);
    ASSERT_EQ(QApplication::activeWindow(), &fenster);
    // The hourglass as the programs show it.
    platform::setBildschirmBackend({[] { QApplication::setOverrideCursor(Qt::WaitCursor); },
                                    [] { QApplication::restoreOverrideCursor(); }, {}});
    // The guard puts the default back even when an assertion fails before the test's end.
    const auto zurueck = qScopeGuard([] { platform::setBildschirmBackend({}); });

    // Every named control and action is disabled except one whose Tag is exactly "NoDisable";
    // "nodisable" in other case does not spare it. The window itself stays enabled, and the
    // hourglass is gone afterwards.
    FormSperren(false);
    EXPECT_FALSE(befPrint->isEnabled());
    EXPECT_TRUE(befAbbrechen->isEnabled());
    EXPECT_FALSE(befAnders->isEnabled());
    EXPECT_FALSE(txtVon->isEnabled());
    EXPECT_FALSE(mnuDrucken->isEnabled());
    EXPECT_TRUE(fenster.isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    FormSperren(true);
    EXPECT_TRUE(befPrint->isEnabled());
    EXPECT_TRUE(befAnders->isEnabled());
    EXPECT_TRUE(txtVon->isEnabled());
    EXPECT_TRUE(mnuDrucken->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // One entry for each call, each taken while the hourglass was shown.
    EXPECT_EQ(befPrint->zeiger, (QList<Qt::CursorShape>{Qt::WaitCursor, Qt::WaitCursor}));
}

TEST_F(SchriftTest, FormSperrenWithoutActiveWindowDoesNothing)
{
    QWidget fenster;
    auto* b = new QPushButton(&fenster);
    b->setObjectName(QStringLiteral("befOk"));
    // Another window can still be active from earlier tests, so the part without a window is
    // checked only when none is.
    if (QApplication::activeWindow() == nullptr) {
        FormSperren(false);
        EXPECT_TRUE(b->isEnabled());
    }
    FormSperren(false, &fenster);
    EXPECT_FALSE(b->isEnabled());
    FormSperren(true, &fenster);
    EXPECT_TRUE(b->isEnabled());
}
