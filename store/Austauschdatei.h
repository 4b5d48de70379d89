#pragma once
// Exchange files (*.pe$): appointment records passed between users or installations,
// one record per line in the layout of the appointment file, without a header.

#include <QString>
#include <QStringList>

#include <functional>

namespace store {

struct AustauschInhalt {
    QStringList saetze;
    int abgewiesen = 0;    // lines that are no records
    int ohnePlatz = 0;     // records left out because the list is full
};

// The records of the file, in file order. A line that is no record is refused and
// counted; a message that starts with "@" gets "???" in front, so that a record from
// elsewhere starts no program until the user has looked at it. The stored text is what
// counts: a message that begins with "@" only after its formulas starts nothing and is
// taken as it stands. At most `platz` records are taken. A message has no length of its
// own, but a line longer than AustauschZeileHoechstens is no record the programs wrote:
// it is refused without being held, so that a file of any size without line breaks
// costs little memory. `fortschritt` is told how many percent of the file are read, each
// time that number grows. Fails as reading the file does.
AustauschInhalt AustauschDateiLesen(const QString& pfad, qsizetype platz,
                                    const std::function<void(int prozent)>& fortschritt = {});
inline constexpr qsizetype AustauschZeileHoechstens = qsizetype(4) << 20;

// Appends the record to the file, which is created when it is missing.
void AustauschSatzSpeichern(const QString& pfad, const QString& satz);

}  // namespace store
