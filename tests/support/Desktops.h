#pragma once

// Desktops that each have one Japanese font family only, for the tests that
// must show what a user of that desktop sees. The font list is read once
// per process and the scale is fixed at start, so each desktop is a run of
// the test program of its own, under a fontconfig configuration that lists
// only that family's folder (tests/support/fonts) and a scale factor.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QtTest>

namespace Desktops {

/// Set in the runs that stand for one desktop: the family they should choose.
inline constexpr char ExpectedFamilyVariable[] = "DRAVOLIN_TEST_EXPECTED_FAMILY";

struct Desktop {
    const char *name;
    const char *configuration; ///< tests/support/fonts/<configuration>.conf
    const char *folder;        ///< where the Debian package puts the family's files
    const char *family;
};

/// The Japanese font families scripts/install-deps installs for the tests.
inline constexpr Desktop all[] = {
    {"IPA fonts", "ipa", "/usr/share/fonts/opentype/ipafont-gothic", "IPAPGothic"},
    {"VL Gothic", "vlgothic", "/usr/share/fonts/truetype/vlgothic", "VL PGothic"},
    {"Noto Sans CJK", "noto", "/usr/share/fonts/opentype/noto", "Noto Sans CJK JP"},
    // The desktop's own font beside the Japanese one, for what is drawn in
    // the desktop's font (messages) beside what is drawn in the window's.
    {"IPA fonts beside DejaVu", "ipa-dejavu", "/usr/share/fonts/opentype/ipafont-gothic", "IPAPGothic"},
};

/// True in a run that stands for one desktop.
inline bool inOneDesktop()
{
    return qEnvironmentVariableIsSet(ExpectedFamilyVariable);
}

/// The family this run's desktop has.
inline QString expectedFamily()
{
    return qEnvironmentVariable(ExpectedFamilyVariable);
}

/// Runs this test program again as the desktop, at the scale; a test that
/// calls it fails when that run fails, and skips when the family is missing.
inline void runAs(const QString &configuration, const QString &folder, const QString &family,
                  const QString &scale = QString())
{
    if (!QFileInfo(folder).isDir())
        QSKIP(
            qPrintable(QStringLiteral("%1 is not installed; scripts/install-deps installs it").arg(family)));
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FONTCONFIG_FILE"),
                       QFileInfo(QStringLiteral(__FILE__))
                           .dir()
                           .filePath(QStringLiteral("fonts/%1.conf").arg(configuration)));
    if (!scale.isEmpty())
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
    environment.insert(QString::fromLatin1(ExpectedFamilyVariable), family);
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(run.waitForFinished(120000));
    const QByteArray output = run.readAll();
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, output.constData());
}

} // namespace Desktops
