// The Debian package, built as a user builds it (scripts/package): it
// builds, lintian finds no error (the script fails otherwise), and it holds
// the installed files and the dependencies that the shared libraries do not
// name.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds the Debian package once and then checks the resulting archive from several sides. The
// setup step runs the packaging script into a temporary folder and keeps the archive's path and
// file listing in members, which the later tests only read, so they depend on the setup but not on
// each other. Listing, fields and control scripts all come from dpkg-deb through one helper, which
// returns the program's output and error text together and reports success through a flag. The
// flag is false when the program cannot start, crashes, exits with a code other than 0 or runs
// beyond 15 minutes.
QString runOrFail(const QString &program, const QStringList &arguments, bool *ok)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    *ok = process.waitForFinished(900000) && process.exitStatus() == QProcess::NormalExit &&
          process.exitCode() == 0;
    return QString::fromUtf8(process.readAll());
}

} // namespace

class TestPackage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void holdsTheInstalledFiles_data();
    void holdsTheInstalledFiles();
    void dependsOnFontAndTranslations();
    void purgeRemovesTheAdministratorsDefaults_data();
    void purgeRemovesTheAdministratorsDefaults();
    void describesServerAndPassword();

private:
    // Holds the built archive; the folder is deleted with the test object, so m_deb stays valid
    // for every test.
    QTemporaryDir m_out;
    QString m_deb;
    // Absolute paths as they would be after installation, folders included.
    QStringList m_contents;
};

void TestPackage::initTestCase()
{
    QVERIFY(m_out.isValid());
    bool ok = false;
    const QString log =
        runOrFail(QStringLiteral(DRAVOLIN_SOURCE_DIR "/scripts/package"), {m_out.path()}, &ok);
    // The end of the log is shown, since a failing build usually stops at its error; a shorter log
    // appears whole.
    QVERIFY2(ok, qPrintable(log.right(6000)));
    // The underscore ends the package name, so a sibling such as
    // dravolin-config-dbgsym_1.0_amd64.deb is not counted.
    const QStringList debs = QDir(m_out.path()).entryList({QStringLiteral("dravolin-config_*.deb")});
    QCOMPARE(debs.size(), 1);
    // The underscore after the version makes the match exact: 1.2 does not accept a file of
    // version 1.20.
    QVERIFY2(debs.first().startsWith(QStringLiteral("dravolin-config_" DRAVOLIN_VERSION "_")),
             qPrintable(debs.first()));
    m_deb = m_out.filePath(debs.first());

    // Each entry loses its leading dot below, so "./usr/bin/x" is kept as "/usr/bin/x", the form
    // the patterns use.
    const QString listing = runOrFail(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), m_deb}, &ok);
    QVERIFY2(ok, qPrintable(listing));
    // "-rw-r--r-- root/root  588 2026-12-20 05:06 ./usr/share/..." : the path is the last field.
    for (const QString &line : listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        m_contents << line.section(QLatin1Char(' '), -1).mid(1);
}

void TestPackage::holdsTheInstalledFiles_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::newRow("program") << QStringLiteral("/usr/bin/dravolin-config");
    // The star stands for the one folder named after the architecture, such as x86_64-linux-gnu.
    QTest::newRow("collation extension") << QStringLiteral("/usr/lib/*/dravolin/libdravolin_collation.so");
    QTest::newRow("desktop entry") << QStringLiteral("/usr/share/applications/org.dravolin.Config.desktop");
    QTest::newRow("metainfo") << QStringLiteral("/usr/share/metainfo/org.dravolin.Config.metainfo.xml");
    QTest::newRow("scalable icon") << QStringLiteral(
        "/usr/share/icons/hicolor/scalable/apps/org.dravolin.Config.svg");
    // Both %1 marks take the same number: 16 gives the folder 16x16.
    for (const int size : {16, 32, 48, 64, 128, 256})
        QTest::addRow("%d px icon", size)
            << QStringLiteral("/usr/share/icons/hicolor/%1x%1/apps/org.dravolin.Config.png").arg(size);
    QTest::newRow("man page") << QStringLiteral("/usr/share/man/man1/dravolin-config.1.gz");
    QTest::newRow("Japanese man page") << QStringLiteral("/usr/share/man/ja/man1/dravolin-config.1.gz");
    QTest::newRow("licence") << QStringLiteral("/usr/share/doc/dravolin-config/copyright");
}

void TestPackage::holdsTheInstalledFiles()
{
    QFETCH(QString, pattern);
    // The converted expression is anchored at both ends and its star does not cross a slash, so a
    // pattern must match a whole path, not a part of one.
    const QRegularExpression wanted(QRegularExpression::wildcardToRegularExpression(pattern));
    QVERIFY2(!m_contents.filter(wanted).isEmpty(), qPrintable(m_contents.join(QLatin1Char('\n'))));
}

void TestPackage::dependsOnFontAndTranslations()
{
    bool ok = false;
    const QString depends = runOrFail(QStringLiteral("dpkg-deb"),
                                      {QStringLiteral("--field"), m_deb, QStringLiteral("Depends")}, &ok);
    QVERIFY2(ok, qPrintable(depends));
    // Alternatives joined by " | " stay together as one entry, because only the comma separates.
    const QStringList each = depends.trimmed().split(QStringLiteral(", "));
    // The libraries, computed from what the program links...
    QVERIFY2(!each.filter(QRegularExpression(QStringLiteral("^libqt6widgets6 "))).isEmpty(),
             qPrintable(depends));
    // The space after the name requires something to follow it, such as a version bound, and keeps
    // longer package names from matching.
    QVERIFY2(!each.filter(QRegularExpression(QStringLiteral("^libsqlite3-0 "))).isEmpty(),
             qPrintable(depends));
    // ...and what no library names: a Japanese font and Qt's own Japanese texts.
    QVERIFY2(each.contains(QStringLiteral("fonts-ipafont-gothic | fonts-japanese-gothic")),
             qPrintable(depends));
    // Compares the whole entry, so adding a version bound to this dependency would fail the test.
    QVERIFY2(each.contains(QStringLiteral("qt6-translations-l10n")), qPrintable(depends));
}

// The package's own postrm, run on a copy of the system's configuration
// folder: a purge removes the env.ini that `sudo dravolin-config` saved (no
// file of the package, so dpkg would leave it), a removal keeps it, and a
// folder that holds more than ours stays.
void TestPackage::purgeRemovesTheAdministratorsDefaults_data()
{
    QTest::addColumn<QString>("action");
    // otherFile sets up the case; the two columns after it are the expected outcome, fileStays
    // being about env.ini alone.
    QTest::addColumn<bool>("otherFile");
    QTest::addColumn<bool>("fileStays");
    QTest::addColumn<bool>("folderStays");
    QTest::newRow("purge") << "purge" << false << false << false;
    QTest::newRow("purge, a file of someone else's") << "purge" << true << false << true;
    QTest::newRow("remove") << "remove" << false << true << true;
}

void TestPackage::purgeRemovesTheAdministratorsDefaults()
{
    QFETCH(QString, action);
    QFETCH(bool, otherFile);
    QFETCH(bool, fileStays);
    QFETCH(bool, folderStays);
    QTemporaryDir control;
    QVERIFY(control.isValid());
    bool ok = false;
    // Unpacks the package's control files, the maintainer scripts among them, without installing
    // anything.
    const QString log =
        runOrFail(QStringLiteral("dpkg-deb"), {QStringLiteral("--control"), m_deb, control.path()}, &ok);
    QVERIFY2(ok, qPrintable(log));
    QFile postrm(control.filePath(QStringLiteral("postrm")));
    QVERIFY2(postrm.open(QIODevice::ReadOnly), "the package has no postrm");
    QString script = QString::fromUtf8(postrm.readAll());

    QTemporaryDir etc;
    QVERIFY(etc.isValid());
    const QString folder = etc.filePath(QStringLiteral("xdg/dravolin"));
    QVERIFY(QDir().mkpath(folder));
    for (const QString &name : otherFile ? QStringList{QStringLiteral("env.ini"), QStringLiteral("notes.txt")}
                                         : QStringList{QStringLiteral("env.ini")}) {
        // The file object ends with each pass, which closes it, so the content is on disk before
        // the script runs.
        QFile file(folder + u'/' + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("DBPath=/srv/schedule.mdb\r\n");
    }
    // Every literal /etc/xdg in the script now points into the temporary folder, which keeps the
    // run away from the machine's own configuration. A postrm that put this path together from
    // pieces would not be redirected.
    script.replace(QStringLiteral("/etc/xdg"), etc.filePath(QStringLiteral("xdg")));
    const QString copy = control.filePath(QStringLiteral("postrm.copy"));
    QFile out(copy);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(script.toUtf8());
    // Written text may still be buffered; closing puts it in the file before sh reads it.
    out.close();
    // Passing the file to sh needs no execute permission, and the action arrives as $1, as it does
    // from dpkg.
    const QString run = runOrFail(QStringLiteral("sh"), {copy, action}, &ok);
    QVERIFY2(ok, qPrintable(run));
    QCOMPARE(QFileInfo::exists(folder + QStringLiteral("/env.ini")), fileStays);
    QCOMPARE(QFileInfo(folder).isDir(), folderStays);
}

// The package's description says what 作成 makes and how a password is handled.
void TestPackage::describesServerAndPassword()
{
    bool ok = false;
    const QString description = runOrFail(
        QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), m_deb, QStringLiteral("Description")}, &ok);
    QVERIFY2(ok, qPrintable(description));
    // The field is folded over several lines; joining them with single spaces lets a phrase match
    // wherever the line breaks fall.
    const QString text = description.simplified();
    QVERIFY2(text.contains(QStringLiteral("a database on a PostgreSQL server")), qPrintable(description));
    QVERIFY2(text.contains(QStringLiteral("never stores it")), qPrintable(description));
}

// Needs no display, as the tests use only files and processes.
QTEST_GUILESS_MAIN(TestPackage)

#include "tst_package.moc"
