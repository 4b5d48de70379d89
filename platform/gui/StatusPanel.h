#pragma once
// A panel of a keyed status bar. A text wider than the panel ends in "…", or, where
// its end matters (a path that ends in a file's name), loses its middle; it shows in
// full as the panel's tooltip, so that a long help text stays readable. The "Status"
// panel breaks its text into lines instead, as many as its height holds.

#include <QLabel>

namespace platform::gui {

class StatusPanelLabel : public QLabel {
public:
    using QLabel::QLabel;

    // The text as the panel shows it: whole, or cut with "…" to the panel's width (the
    // lines of a panel that breaks its text, one after the other).
    QString sichtbarerText() const;
    // Where a text too wide is cut: at its end (the default), or in its middle, where
    // the part after its last "/" stays whole as far as the panel holds it.
    void setAuslassung(Qt::TextElideMode auslassung);
    // Breaks the text into lines at its blanks rather than cutting it at its end; a text to
    // be cut in its middle stays on one line.
    void setUmbrechen(bool umbrechen);
    bool bricht() const { return m_umbrechen && m_auslassung == Qt::ElideRight; }
    // The lines the text takes at that inner width, broken at its blanks.
    int zeilenBei(int breite) const;
    // The height of a panel of that many lines.
    int hoeheFuer(int zeilen) const;

protected:
    void paintEvent(QPaintEvent* ereignis) override;
    bool event(QEvent* ereignis) override;

private:
    // The lines as shown: each a piece of the text, the last cut with "…" where the
    // panel's height holds not all.
    QStringList sichtbareZeilen() const;
    int innenBreite() const;
    // What the frame and the margins take of the panel's width.
    int rand() const;

    Qt::TextElideMode m_auslassung = Qt::ElideRight;
    bool m_umbrechen = false;
};

// The panels of a status bar in a widget of their own: "Status" takes the width the
// others leave; a text too long for that takes a row of its own across the whole bar,
// above the others, and goes on onto further lines where it is longer than that row (up
// to three), so that the bar grows rather than cut it. Until the bar has grown (while the
// event loop waits, say) the text stays beside the others, cut.
class StatusZeilen : public QWidget {
public:
    explicit StatusZeilen(QWidget* eltern = nullptr);

    // Adds a panel; the one named "Status" takes the free width.
    void panelHinzufuegen(QLabel* panel);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int breite) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Lays the panels out anew for their texts now.
    void anordnen();
    // "Status" keeps a row of its own above the others, whatever its text: the bar does not
    // change its height as the texts change, unless one needs more lines than a row.
    void setEigeneZeile(bool immer);

    // The most lines the Status row takes before its text is cut.
    static constexpr int kMaxZeilen = 3;

protected:
    bool event(QEvent* ereignis) override;
    void resizeEvent(QResizeEvent* ereignis) override;

private:
    bool m_eigeneZeile = false;
    struct Anordnung {
        bool eigeneZeile = false;
        int statusZeilen = 1;
        int zeilenHoehe = 0;  // of a row of the fixed panels
        int hoehe = 0;
    };
    Anordnung anordnungFuer(int breite) const;
    int festeBreite() const;

    StatusPanelLabel* m_status = nullptr;
    QList<QLabel*> m_feste;
    int m_hoehe = -1;
};

}  // namespace platform::gui
