// The mount points that the machine names, read from a folder that stands for "/"
// (DORVEX_SYSTEMWURZEL): which folders lie under one where nothing is mounted.

#include "platform/Einhaengepunkte.h"
#include "tests/support/DorvexTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <vector>

using namespace platform;

namespace {

// One file or folder to create below wurzel(); art decides what anlegen makes of it: Text writes
// inhalt, LinkNachDevNull makes a symbolic link to /dev/null and ignores inhalt, Programm writes
// inhalt and then sets the owner's execute bit, and Ordner only creates the folder.
struct Datei {
    const char* pfad;  // below the folder that stands for "/"
    QByteArray inhalt;
    // Text is the default, so an entry given only a path and content is a plain file.
    enum { Text, LinkNachDevNull, Programm, Ordner } art = Text;
};

// The mount point a case expects: ort is the point itself, art the kind of source that named it,
// and datei the naming file as a path seen from the root that wurzel() stands for, e.g.
// "/etc/fstab" with no prefix.
struct Erwartet {
    QString ort;
    Einhaengepunkt::Quelle art;
    QString datei;
};

// An empty punkt means leererEinhaengepunkt must find nothing for ordner.
struct Fall {
    const char* name;
    std::vector<Datei> dateien;
    QString ordner;
    std::optional<Erwartet> punkt;
};

// Mountinfo with only /proc and / mounted; field five of each line is the mount point, and cases
// append lines with parent 27 to mark a further point mounted.
const QByteArray kNichtsEingehaengt = "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
                                      "27 1 0:30 / / rw,relatime - ext4 /dev/sda1 rw\n";

}  // namespace

class EinhaengepunkteTest : public DorvexTest {
protected:
    // After this runs, the code under test reads fstab, units, maps and mountinfo from below
    // wurzel() rather than from the real "/".
    void SetUp() override
    {
        DorvexTest::SetUp();
        umgebung.setzen("DORVEX_SYSTEMWURZEL", QFile::encodeName(wurzel()));
    }

    // A subfolder of root(), so a test can put real folders and links beside it, outside the
    // folder that stands for "/".
    QString wurzel() const { return root() + "/wurzel"; }

    void anlegen(const std::vector<Datei>& dateien)
    {
        // Clearing the whole tree first means each case sees only its own files, and a case's
        // files never reach the next one.
        QDir(wurzel()).removeRecursively();
        for (const Datei& d : dateien) {
            const QString pfad = wurzel() + QString::fromUtf8(d.pfad);
            // A folder entry creates its own path; every other kind creates only its parent, since
            // the entry itself is made below.
            QDir().mkpath(d.art == Datei::Ordner ? pfad : QFileInfo(pfad).path());
            if (d.art == Datei::Ordner)
                continue;
            if (d.art == Datei::LinkNachDevNull) {
                // A failed ASSERT here returns only from anlegen, so pruefen still goes on to the
                // lookup; the failure is still recorded.
                ASSERT_TRUE(QFile::link("/dev/null", pfad)) << pfad.toStdString();
                continue;
            }
            QFile f(pfad);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << pfad.toStdString();
            f.write(d.inhalt);
            // Closing first writes the content out before the permissions are changed.
            f.close();
            // The case "a program map" relies on this bit to make a map file executable.
            if (d.art == Datei::Programm)
                f.setPermissions(f.permissions() | QFile::ExeOwner);
        }
    }

    void pruefen(const Fall& f)
    {
        // Every failure from this case is labelled with the case's name.
        SCOPED_TRACE(f.name);
        anlegen(f.dateien);
        const std::optional<Einhaengepunkt> punkt = leererEinhaengepunkt(f.ordner);
        // Presence is compared first, printing the found point or "-"; once it matches, f.punkt
        // holds a value whenever punkt does, so the field checks below may dereference it.
        ASSERT_EQ(punkt.has_value(), f.punkt.has_value()) << (punkt ? punkt->ort.toStdString() : "-");
        if (punkt) {
            EXPECT_EQ(punkt->ort, f.punkt->ort);
            EXPECT_EQ(punkt->art, f.punkt->art);
            EXPECT_EQ(punkt->datei, f.punkt->datei);
        }
    }
};

// fstab: escapes, comments, entries not mounted at boot, swap, partitions marked unused,
// a bind mount, and which of two nested points is told.
TEST_F(EinhaengepunkteTest, FstabNamesItsMountPoints)
{
    // Builds a case's files from fstab lines, with optional mountinfo lines appended to the ones
    // with nothing mounted.
    const auto fstab = [](const QByteArray& zeilen, const QByteArray& eingehaengt = {}) {
        return std::vector<Datei>{{"/etc/fstab", zeilen},
                                  {"/proc/self/mountinfo", kNichtsEingehaengt + eingehaengt}};
    };
    const Erwartet termine{"/mnt/termine", Einhaengepunkt::Fstab, "/etc/fstab"};
    const QByteArray platte = "UUID=0b1c /mnt/termine ext4 defaults 0 2\n";
    // "/mnt/termine2" must not count as lying below "/mnt/termine"; the escaped case expects
    // \303\274 and \040 to be read back as ü and a space in both fstab and mountinfo; with two
    // points on the way, the outer one is told until mountinfo shows it mounted, then the inner
    // one; without a readable mountinfo nothing is returned at all.
    const Fall faelle[] = {
        {"the folder itself", fstab(platte), "/mnt/termine", termine},
        {"a folder below it", fstab(platte), "/mnt/termine/büro/2027", termine},
        {"mounted", fstab(platte, "40 27 8:17 / /mnt/termine rw - ext4 /dev/sdb1 rw\n"), "/mnt/termine/büro", {}},
        {"a folder beside it with a longer name", fstab(platte), "/mnt/termine2", {}},
        {"a folder above it", fstab(platte), "/mnt", {}},
        {"comments", fstab("# UUID=0b1c /mnt/termine ext4 defaults 0 2\n   #/dev/sdb1 /mnt/termine vfat\n"),
         "/mnt/termine", {}},
        {"not mounted at boot", fstab("/dev/sdb1\t/mnt/termine\tvfat\tnoauto,user,uid=1000\t0\t0\n"), "/mnt/termine",
         termine},
        {"a share, CR LF", fstab("//nas/termine /mnt/termine cifs credentials=/etc/nas,_netdev 0 0\r\n"),
         "/mnt/termine", termine},
        {"swap", fstab("/dev/sda2 none swap sw 0 0\n/swapfile /mnt/termine swap defaults 0 0\n"), "/mnt/termine", {}},
        {"a partition left unused", fstab("/dev/sdb1 /mnt/termine ignore defaults 0 0\n"), "/mnt/termine", {}},
        {"type none without a bind", fstab("none /mnt/termine none defaults 0 0\n"), "/mnt/termine", {}},
        {"a bind mount names its target", fstab("/srv/termine /mnt/termine none bind 0 0\n"), "/mnt/termine/x",
         termine},
        {"a recursive bind mount", fstab("/srv/termine /mnt/termine none rw,rbind 0 0\n"), "/mnt/termine", termine},
        {"a space and an umlaut written as escapes",
         fstab("//nas/b /mnt/b\\303\\274ro\\040termine cifs guest 0 0\n"), "/mnt/büro termine/daten",
         Erwartet{"/mnt/büro termine", Einhaengepunkt::Fstab, "/etc/fstab"}},
        {"the same, mounted",
         fstab("//nas/b /mnt/b\\303\\274ro\\040termine cifs guest 0 0\n",
               "41 27 0:50 / /mnt/b\\303\\274ro\\040termine rw - cifs //nas/b rw\n"),
         "/mnt/büro termine/daten", {}},
        {"a slash too many", fstab("/dev/sdb1 /mnt//termine/ ext4 defaults 0 2\n"), "/mnt/termine", termine},
        {"the root is always there", fstab("/dev/sda1 / ext4 defaults 0 1\n"), "/mnt/termine", {}},
        {"two points on the way: the outer one first",
         fstab("nas:/ /mnt/nas nfs defaults 0 0\n/mnt/nas/bild.img /mnt/nas/termine ext4 loop 0 0\n"),
         "/mnt/nas/termine", Erwartet{"/mnt/nas", Einhaengepunkt::Fstab, "/etc/fstab"}},
        {"two points on the way, the outer one mounted",
         fstab("nas:/ /mnt/nas nfs defaults 0 0\n/mnt/nas/bild.img /mnt/nas/termine ext4 loop 0 0\n",
               "42 27 0:51 / /mnt/nas rw - nfs nas:/ rw\n"),
         "/mnt/nas/termine", Erwartet{"/mnt/nas/termine", Einhaengepunkt::Fstab, "/etc/fstab"}},
        {"no fstab", {{"/proc/self/mountinfo", kNichtsEingehaengt}}, "/mnt/termine", {}},
        {"what is mounted cannot be read: nothing is taken for not mounted", {{"/etc/fstab", platte}},
         "/mnt/termine", {}},
    };
    // pruefen rebuilds the tree for every case, so the cases do not depend on one another.
    for (const Fall& f : faelle)
        pruefen(f);
}

// systemd's mount units, where systemd runs: their Where= must be the path their name
// stands for, else systemd refuses them; a unit in /etc hides one of the same name below
// /lib, and a masked one mounts nothing.
TEST_F(EinhaengepunkteTest, SystemdMountUnitsNameTheirWhere)
{
    // A unit whose Where= matches the path its name mnt-termine.mount stands for.
    const QByteArray termine = "[Unit]\nDescription=Termine\n\n[Mount]\nWhat=//nas/termine\nWhere=/mnt/termine\n"
                               "Type=cifs\n";
    const Erwartet inEtc{"/mnt/termine", Einhaengepunkt::Einheit, "/etc/systemd/system/mnt-termine.mount"};
    const QByteArray mountinfo = kNichtsEingehaengt;
    // The folder /run/systemd/system marks that systemd runs the machine; the loop below adds it
    // to every case.
    const Datei systemdLaeuft{"/run/systemd/system", {}, Datei::Ordner};
    // The escaped case also checks that a commented-out Where= is skipped and that spaces around
    // "=" are allowed; a Where= outside [Mount] is not read, so the unit still counts with the
    // path its name gives; an empty file or a link to /dev/null in /etc hides the unit below /lib
    // or /usr/lib; a lone .automount or a .service names no point.
    const Fall faelle[] = {
        {"a unit in /etc",
         {{"/etc/systemd/system/mnt-termine.mount", termine}, {"/proc/self/mountinfo", mountinfo}},
         "/mnt/termine/daten",
         inEtc},
        {"mounted",
         {{"/etc/systemd/system/mnt-termine.mount", termine},
          {"/proc/self/mountinfo", mountinfo + "43 27 0:52 / /mnt/termine rw - cifs //nas/termine rw\n"}},
         "/mnt/termine/daten",
         {}},
        {"each folder of units",
         {{"/run/systemd/system/mnt-termine.mount", termine},
          {"/lib/systemd/system/srv-a.mount", "[Mount]\nWhere=/srv/a\n"},
          {"/usr/lib/systemd/system/srv-b.mount", "[Mount]\nWhere=/srv/b\n"},
          {"/proc/self/mountinfo", mountinfo}},
         "/srv/b",
         Erwartet{"/srv/b", Einhaengepunkt::Einheit, "/usr/lib/systemd/system/srv-b.mount"}},
        {"escapes in the name",
         {{"/etc/systemd/system/mnt-b\\xc3\\xbcro\\x20termine-a\\x2db.mount",
           "[Mount]\n# Where=/anderswo\nWhere = /mnt/büro termine/a-b\n"},
          {"/proc/self/mountinfo", mountinfo}},
         "/mnt/büro termine/a-b",
         Erwartet{"/mnt/büro termine/a-b", Einhaengepunkt::Einheit,
                  "/etc/systemd/system/mnt-b\\xc3\\xbcro\\x20termine-a\\x2db.mount"}},
        {"Where= that is not the name's path",
         {{"/etc/systemd/system/mnt-anders.mount", termine}, {"/proc/self/mountinfo", mountinfo}},
         "/mnt/anders",
         {}},
        {"Where= in another section only",
         {{"/etc/systemd/system/mnt-anders.mount", "[Unit]\nWhere=/mnt/termine\n[Mount]\nWhat=/dev/sdb1\n"},
          {"/proc/self/mountinfo", mountinfo}},
         "/mnt/anders",
         Erwartet{"/mnt/anders", Einhaengepunkt::Einheit, "/etc/systemd/system/mnt-anders.mount"}},
        {"masked in /etc by a link to /dev/null",
         {{"/etc/systemd/system/mnt-termine.mount", {}, Datei::LinkNachDevNull},
          {"/lib/systemd/system/mnt-termine.mount", termine},
          {"/proc/self/mountinfo", mountinfo}},
         "/mnt/termine",
         {}},
        {"masked by an empty file",
         {{"/etc/systemd/system/mnt-termine.mount", ""},
          {"/usr/lib/systemd/system/mnt-termine.mount", termine},
          {"/proc/self/mountinfo", mountinfo}},
         "/mnt/termine",
         {}},
        {"an automount unit alone, a service",
         {{"/etc/systemd/system/mnt-termine.automount", "[Automount]\nWhere=/mnt/termine\n"},
          {"/etc/systemd/system/mnt-termine.service", "[Service]\nExecStart=/bin/true\n"},
          {"/proc/self/mountinfo", mountinfo}},
         "/mnt/termine",
         {}},
    };
    // Each case is taken by value, so adding the marker leaves the const array untouched and
    // faelle[0] below still lacks it.
    for (Fall f : faelle) {
        f.dateien.push_back(systemdLaeuft);
        pruefen(f);
    }
    // Installed where systemd does not run the machine, as in a container, they mount nothing.
    Fall ohneSystemd = faelle[0];
    ohneSystemd.name = "systemd does not run";
    ohneSystemd.punkt.reset();
    pruefen(ohneSystemd);
}

// autofs: the folder of an indirect map is a mount point, and so is each key of a direct
// map that is a file; the master map's folder of further master maps counts too.
TEST_F(EinhaengepunkteTest, AutofsMapsNameTheirMountPoints)
{
    const QByteArray mountinfo = kNichtsEingehaengt;
    // An indirect map names its folder, with auto.master as the naming file; a direct map "/-"
    // names each key, read across a line ending in a backslash; +dir: pulls in each master map of
    // a folder, and "file:auto.termine" is found in /etc by its bare name, with the key in quotes;
    // a map that is executable or given as program: is not read; -null switches a folder off.
    const Fall faelle[] = {
        {"an indirect map",
         {{"/etc/auto.master", "# indirect\n/misc /etc/auto.misc --timeout=60\n"},
          {"/proc/self/mountinfo", mountinfo}},
         "/misc/termine",
         Erwartet{"/misc", Einhaengepunkt::Automount, "/etc/auto.master"}},
        {"its folder mounted by autofs",
         {{"/etc/auto.master", "/misc /etc/auto.misc\n"},
          {"/proc/self/mountinfo", mountinfo + "44 27 0:53 / /misc rw - autofs /etc/auto.misc rw,fd=7\n"}},
         "/misc/termine",
         {}},
        {"a direct map",
         {{"/etc/auto.master", "/- /etc/auto.direct\n"},
          {"/etc/auto.direct", "# Termine\n/mnt/termine -fstype=nfs,rw \\\n   nas:/termine\n"},
          {"/proc/self/mountinfo", mountinfo}},
         "/mnt/termine/daten",
         Erwartet{"/mnt/termine", Einhaengepunkt::Automount, "/etc/auto.direct"}},
        {"a direct map of a master map in auto.master.d, by its bare name",
         {{"/etc/auto.master", "+dir:/etc/auto.master.d\n+auto.master\n"},
          {"/etc/auto.master.d/termine.autofs", "/- file:auto.termine\n"},
          {"/etc/auto.termine", "\"/mnt/termine\" nas:/termine\n"},
          {"/proc/self/mountinfo", mountinfo}},
         "/mnt/termine",
         Erwartet{"/mnt/termine", Einhaengepunkt::Automount, "/etc/auto.termine"}},
        {"a program map",
         {{"/etc/auto.master", "/- /etc/auto.prog\n/- program:/etc/auto.prog2\n"},
          {"/etc/auto.prog", "/mnt/termine nas:/termine\n", Datei::Programm},
          {"/etc/auto.prog2", "/mnt/termine nas:/termine\n"},
          {"/proc/self/mountinfo", mountinfo}},
         "/mnt/termine",
         {}},
        {"a folder switched off",
         {{"/etc/auto.master", "/misc -null\n"}, {"/proc/self/mountinfo", mountinfo}},
         "/misc/termine",
         {}},
    };
    for (const Fall& f : faelle)
        pruefen(f);
}

// The way to the data folder and the mount point may go through links: the data folder
// named through a link lies where the link leads; a point whose folder is reached through
// a link is mounted where the link leads, as the kernel notes it.
TEST_F(EinhaengepunkteTest, LinksOnTheWayLeadToThePoint)
{
    // These real folders and links lie in root(), outside wurzel(), so the fstab lines below name
    // real absolute paths.
    const QString echt = root() + "/echt";
    QDir().mkpath(echt + "/termine");
    // zugang leads into echt/termine, the point named in fstab.
    ASSERT_TRUE(QFile::link(echt + "/termine/daten", root() + "/zugang"));
    ASSERT_TRUE(QFile::link(echt, root() + "/verweis"));
    // Bytes of root() to splice into fstab and mountinfo lines.
    const QByteArray r = QFile::encodeName(root());
    const auto mit = [&](const QByteArray& fstab, const QByteArray& eingehaengt) {
        return std::vector<Datei>{{"/etc/fstab", fstab},
                                  {"/proc/self/mountinfo", kNichtsEingehaengt + eingehaengt}};
    };
    // The point expected when the data folder is reached through zugang: the real path, as fstab
    // writes it.
    const Erwartet termine{echt + "/termine", Einhaengepunkt::Fstab, "/etc/fstab"};
    // In the last two cases fstab names the point through verweis: when mountinfo shows the real
    // path, the point counts as mounted; when nothing is mounted, the point is told as fstab
    // spells it, through the link.
    const Fall faelle[] = {
        {"the data folder named through a link", mit("nas:/t " + r + "/echt/termine nfs defaults 0 0\n", {}),
         root() + "/zugang", termine},
        {"the data folder named through a link, mounted",
         mit("nas:/t " + r + "/echt/termine nfs defaults 0 0\n", "45 27 0:54 / " + r + "/echt/termine rw - nfs a rw\n"),
         root() + "/zugang", {}},
        {"the point named through a link, mounted where it leads",
         mit("nas:/t " + r + "/verweis/termine nfs defaults 0 0\n",
             "45 27 0:54 / " + r + "/echt/termine rw - nfs a rw\n"),
         echt + "/termine/daten", {}},
        {"the point named through a link, not mounted", mit("nas:/t " + r + "/verweis/termine nfs defaults 0 0\n", {}),
         echt + "/termine/daten", Erwartet{root() + "/verweis/termine", Einhaengepunkt::Fstab, "/etc/fstab"}},
    };
    for (const Fall& f : faelle)
        pruefen(f);
}

// What was read is read again once a file changed, a unit added or removed; what is
// mounted counts at each look.
TEST_F(EinhaengepunkteTest, AChangeCountsAtTheNextLook)
{
    anlegen({{"/etc/fstab", "/dev/sdb1 /mnt/termine ext4 defaults 0 2\n"},
             {"/proc/self/mountinfo", kNichtsEingehaengt}});
    // The point told for /mnt/termine/daten, or "-" if there is none.
    const auto ort = [] {
        const std::optional<Einhaengepunkt> p = leererEinhaengepunkt("/mnt/termine/daten");
        return p ? p->ort : QString("-");
    };
    // Truncate replaces any earlier content, so a rewrite leaves no trailing bytes of the old
    // file.
    const auto schreiben = [this](const char* pfad, const QByteArray& inhalt) {
        QDir().mkpath(QFileInfo(wurzel() + pfad).path());
        QFile f(wurzel() + pfad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(inhalt);
    };
    EXPECT_EQ(ort(), "/mnt/termine");
    // Of the same length: only its times tell.
    schreiben("/etc/fstab", "/dev/sdb1 /mnt/terminx ext4 defaults 0 2\n");
    // fstab now names only /mnt/terminx, so nothing covers /mnt/termine/daten.
    EXPECT_EQ(ort(), "-");
    // systemd counts from here on, so the unit written next is read.
    QDir().mkpath(wurzel() + "/run/systemd/system");
    schreiben("/etc/systemd/system/mnt.mount", "[Mount]\nWhere=/mnt\n");
    // The unit mnt.mount has Where=/mnt, which covers /mnt/termine/daten.
    EXPECT_EQ(ort(), "/mnt");
    schreiben("/proc/self/mountinfo", kNichtsEingehaengt + "46 27 0:55 / /mnt rw - ext4 /dev/sdc1 rw\n");
    // mountinfo now shows /mnt mounted, so the same unit yields nothing.
    EXPECT_EQ(ort(), "-");
    ASSERT_TRUE(QFile::remove(wurzel() + "/etc/systemd/system/mnt.mount"));
    schreiben("/proc/self/mountinfo", kNichtsEingehaengt);
    // With the unit gone and /mnt no longer mounted, "-" shows that the removed unit is no longer
    // named and that fstab still names only /mnt/terminx.
    EXPECT_EQ(ort(), "-");
}
