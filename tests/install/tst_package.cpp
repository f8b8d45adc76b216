// The Debian package, built as a user builds it (scripts/package): it
// builds, lintian finds no error (the script fails otherwise), and it holds
// the installed files and the dependencies that the shared libraries do not
// name.

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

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

private:
    QTemporaryDir m_out;
    QString m_deb;
    QStringList m_contents;
};

void TestPackage::initTestCase()
{
    QVERIFY(m_out.isValid());
    bool ok = false;
    const QString log =
        runOrFail(QStringLiteral(DRAVOLIN_SOURCE_DIR "/scripts/package"), {m_out.path()}, &ok);
    QVERIFY2(ok, qPrintable(log.right(6000)));
    const QStringList debs = QDir(m_out.path()).entryList({QStringLiteral("dravolin-config_*.deb")});
    QCOMPARE(debs.size(), 1);
    QVERIFY2(debs.first().startsWith(QStringLiteral("dravolin-config_" DRAVOLIN_VERSION "_")),
             qPrintable(debs.first()));
    m_deb = m_out.filePath(debs.first());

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
    QTest::newRow("collation extension") << QStringLiteral("/usr/lib/*/dravolin/libdravolin_collation.so");
    QTest::newRow("desktop entry") << QStringLiteral("/usr/share/applications/org.dravolin.Config.desktop");
    QTest::newRow("metainfo") << QStringLiteral("/usr/share/metainfo/org.dravolin.Config.metainfo.xml");
    QTest::newRow("scalable icon") << QStringLiteral(
        "/usr/share/icons/hicolor/scalable/apps/org.dravolin.Config.svg");
    for (const int size : {16, 32, 48, 64, 128, 256})
        QTest::addRow("%d px icon", size)
            << QStringLiteral("/usr/share/icons/hicolor/%1x%1/apps/org.dravolin.Config.png").arg(size);
    QTest::newRow("man page") << QStringLiteral("/usr/share/man/man1/dravolin-config.1.gz");
    QTest::newRow("licence") << QStringLiteral("/usr/share/doc/dravolin-config/copyright");
}

void TestPackage::holdsTheInstalledFiles()
{
    QFETCH(QString, pattern);
    const QRegularExpression wanted(QRegularExpression::wildcardToRegularExpression(pattern));
    QVERIFY2(!m_contents.filter(wanted).isEmpty(), qPrintable(m_contents.join(QLatin1Char('\n'))));
}

void TestPackage::dependsOnFontAndTranslations()
{
    bool ok = false;
    const QString depends = runOrFail(QStringLiteral("dpkg-deb"),
                                      {QStringLiteral("--field"), m_deb, QStringLiteral("Depends")}, &ok);
    QVERIFY2(ok, qPrintable(depends));
    const QStringList each = depends.trimmed().split(QStringLiteral(", "));
    // The libraries, computed from what the program links...
    QVERIFY2(!each.filter(QRegularExpression(QStringLiteral("^libqt6widgets6 "))).isEmpty(),
             qPrintable(depends));
    QVERIFY2(!each.filter(QRegularExpression(QStringLiteral("^libsqlite3-0 "))).isEmpty(),
             qPrintable(depends));
    // ...and what no library names: a Japanese font and Qt's own Japanese texts.
    QVERIFY2(each.contains(QStringLiteral("fonts-ipafont-gothic | fonts-japanese-gothic")),
             qPrintable(depends));
    QVERIFY2(each.contains(QStringLiteral("qt6-translations-l10n")), qPrintable(depends));
}

QTEST_GUILESS_MAIN(TestPackage)

#include "tst_package.moc"
