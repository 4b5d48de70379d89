#pragma once
// The start window of Kalvomir: the emblem, the title drawn with its shadow as in the
// about box, the version line, a picture on a few festive and seasonal days and the
// notice line under an etched rule. Its timer opens the main window (whose making
// runs the program's start-up) on the first tick and closes the splash on the second.
// A held Ctrl key keeps it on screen with the start statistics; TitelAus=1, or a
// start within 40 seconds of the system start, opens the main window without it.

#include "library/forms/Info.h"

#include <QDate>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QTimer;

namespace dialogs {

// The index of the picture of the day (0 Christmas tree ... 8 smiling face with a
// top hat), or -1 on an ordinary day.
int FeierBildIndex(const QDate& tag);

// Seconds since the system started; tests replace the source.
double SekundenSeitSystemstart();
void setLaufzeitQuelle(std::function<double()> quelle);

class Titel : public QWidget {
    Q_OBJECT

public:
    // `hauptfensterMachen` makes the main window and runs its start-up.
    explicit Titel(std::function<QWidget*()> hauptfensterMachen);

    QTimer* Zeit = nullptr;
    std::vector<QLabel*> Emblem;      // 0 for 256 colours and more, 1 for fewer
    std::vector<QLabel*> ImageFeier;  // the pictures of the day
    QLabel* Anzeige = nullptr;        // the sparkle
    QLabel* bezInfoDo = nullptr;
    QLabel* BezAutor = nullptr;

    const library::Info::Ueberschrift& ueberschrift() const { return m_ueberschrift; }
    double zaehler() const { return m_zaehler; }
    QWidget* hauptfenster() const { return m_hauptfenster; }
    // True once the splash has closed itself (on the quick path already in the
    // constructor, so that the caller does not show it).
    bool entladen() const { return m_entladen; }

public slots:
    void Zeit_Timer();

protected:
    void paintEvent(QPaintEvent* ereignis) override;
    void showEvent(QShowEvent* ereignis) override;

private:
    // The emblems, the holiday pictures and the sparkle, all hidden until the title runs.
    void bilderAnlegen();
    void Form_Load();

    std::function<QWidget*()> m_machen;
    QWidget* m_hauptfenster = nullptr;
    library::Info::Ueberschrift m_ueberschrift;
    QLine m_rille;
    Qt::WindowStates m_zustand = Qt::WindowNoState;
    bool m_ersteGroesse = false;
    bool m_entladen = false;
    bool m_imTick = false;
    double m_zaehler = 0;
};

}  // namespace dialogs
