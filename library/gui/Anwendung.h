#pragma once
// The application object of the four programs: no failure crosses Qt's event
// dispatch; one that no trap caught is reported and the event loop goes on. It
// loads Qt's German texts at its making and reads the start mark.

#include <QApplication>

#include <functional>

namespace library::gui {

class Anwendung : public QApplication {
public:
    Anwendung(int& argc, char** argv);
    bool notify(QObject* empfaenger, QEvent* ereignis) override;
};

// Runs the delivery of one event; a failure that escapes it is reported through
// FehlerMelden and counts as an event not handled. The program's end passes.
bool sicherZustellen(const std::function<bool()>& zustellung);

}  // namespace library::gui
