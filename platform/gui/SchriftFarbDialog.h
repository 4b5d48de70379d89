#pragma once
// The font chooser with a text colour: Qt's font dialog has no colour, so it sits in a
// dialog of ours beside a colour button, as the settings' "Schrift und Farbe" needs.

#include "platform/Dialogs.h"

#include <QColor>
#include <QDialog>

class QFontDialog;
class QPushButton;

namespace platform::gui {

class SchriftFarbDialog : public QDialog {
    Q_OBJECT

public:
    SchriftFarbDialog(const SchriftWahl& vorgabe, QWidget* eltern = nullptr, const QString& titel = {});

    // The font and colour chosen so far.
    SchriftWahl wahl() const;
    void farbeSetzen(const QColor& farbe);

    QFontDialog* Schrift = nullptr;
    QPushButton* befFarbe = nullptr;

private:
    void befFarbe_Click();

    QColor m_farbe;
};

}  // namespace platform::gui
