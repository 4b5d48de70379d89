#pragma once
// The re-entry guard of a timer's handler. A handler that shows a message box lets
// events through, and with them the timer's next tick, which is then passed over. A
// timer that the handler stops for its run is started again however the run ends,
// also when one of its steps throws.

#include <QTimer>

namespace library {

class TimerWache {
public:
    explicit TimerWache(bool& laeuft, QTimer* anhalten = nullptr)
        : m_laeuft(laeuft), m_frei(!laeuft), m_timer(anhalten)
    {
        if (!m_frei)
            return;
        m_laeuft = true;
        if (m_timer)
            m_timer->stop();
    }
    ~TimerWache()
    {
        if (!m_frei)
            return;
        if (m_timer)
            m_timer->start();
        m_laeuft = false;
    }
    TimerWache(const TimerWache&) = delete;
    TimerWache& operator=(const TimerWache&) = delete;

    // False when the handler is running already: this tick does nothing.
    bool frei() const { return m_frei; }

private:
    bool& m_laeuft;
    bool m_frei;
    QTimer* m_timer;
};

}  // namespace library
