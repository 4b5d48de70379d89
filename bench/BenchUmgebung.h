#pragma once
// The surroundings of a benchmark run: temporary Windows, program and data folders
// (the data folder set in Revuviv.ini), a fixed clock and scripted dialogs, so that
// no run touches the home folder or waits for a dialog.

#include "bench/BenchAusfuehren.h"
#include "library/IniSchluessel.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

struct BenchUmgebung {
    QTemporaryDir wurzel;
    QString win = wurzel.path() + QStringLiteral("/windows");
    QString daten = wurzel.path() + QStringLiteral("/daten");
    QString programm = wurzel.path() + QStringLiteral("/programm");

    BenchUmgebung(const QString& appName, const QDate& heute)
    {
        for (const QString& d : {win, daten, programm})
            QDir().mkpath(d);
        qputenv("DORVEX_WINDIR", QFile::encodeName(win));
        qputenv("DORVEX_SYSDIR", QFile::encodeName(win));
        qputenv("DORVEX_APPDIR", QFile::encodeName(programm));
        platform::setAppName(appName);
        platform::setUhrFest(QDateTime(heute, QTime(9, 30)));
        platform::dialogSkriptInstallieren();
        library::IniSchreiben(library::ini::DirData, daten);
    }
};
