// The window a user types in, for tests under a real X server: a text field that
// writes all it holds to the file named by its first argument at every change.

#include <QApplication>
#include <QFile>
#include <QLineEdit>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString datei = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QLineEdit feld;
    feld.setWindowTitle(QStringLiteral("Eingabe des Benutzers"));
    feld.resize(700, 40);
    QObject::connect(&feld, &QLineEdit::textChanged, [&datei](const QString& text) {
        QFile f(datei);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(text.toUtf8());
    });
    feld.show();
    return app.exec();
}
