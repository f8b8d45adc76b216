// env.ini against settings of the test's own, with no window: what each
// line hands over and in what order, and what a failure is called.

#include "settings/EnvFile.h"
#include "settings/EnvSettings.h"
#include "settings/EnvSlots.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Settings that keep their values and write down every value handed to
// them, as "Key=value", in the order it came.
class RecordingSlots : public EnvSlots
{
public:
    QStringList handedOver;

    QString colourKey(int slot) const override
    {
        return QString::fromUtf8(EnvSettings::colourSlots[slot].key);
    }
    OleColor::Value colour(int slot) const override { return m_colours[slot]; }
    void setColour(int slot, OleColor::Value colour) override
    {
        m_colours[slot] = colour;
        record(colourKey(slot), EnvSettings::colourText(colour));
    }
    QString textKey(int slot) const override { return QString::fromUtf8(EnvSettings::textSlots[slot].key); }
    QString text(int slot) const override { return m_texts[slot]; }
    void setText(int slot, const QString &text) override
    {
        m_texts[slot] = text;
        record(textKey(slot), text);
    }
    qsizetype textLimit(int slot) const override { return slot == EnvSettings::Maxrow ? 2 : 1000; }
    QString flagKey(int slot) const override { return QString::fromUtf8(EnvSettings::flagSlots[slot].key); }
    qint16 flag(int slot) const override { return m_flags[slot]; }
    void setFlag(int slot, qint16 value) override
    {
        m_flags[slot] = value;
        record(flagKey(slot), QString::number(value));
    }
    QString xpos() const override { return m_xpos; }
    void setXpos(const QString &value) override
    {
        m_xpos = value;
        record(QStringLiteral("Xpos"), value);
    }
    QString ypos() const override { return m_ypos; }
    void setYpos(const QString &value) override
    {
        m_ypos = value;
        record(QStringLiteral("Ypos"), value);
    }
    QString carriedValue(int column) const override
    {
        return column >= 0 && column < EnvSettings::CarriedColumnCount ? m_carried[column] : QString();
    }
    void setCarriedValue(int column, const QString &value) override
    {
        if (column >= 0 && column < EnvSettings::CarriedColumnCount)
            m_carried[column] = value;
        record(QStringLiteral("W(%1)").arg(column), value);
    }

private:
    void record(const QString &key, const QString &value) { handedOver << key + QLatin1Char('=') + value; }

    std::array<OleColor::Value, EnvSettings::ColourSlotCount> m_colours{};
    std::array<QString, EnvSettings::TextSlotCount> m_texts;
    std::array<qint16, EnvSettings::FlagSlotCount> m_flags{};
    QString m_xpos;
    QString m_ypos;
    std::array<QString, EnvSettings::CarriedColumnCount> m_carried;
};

void writeEnv(const QString &folder, const QByteArray &bytes)
{
    QFile file(EnvFile::path(folder));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class EnvFileTest : public QObject
{
    Q_OBJECT

private slots:
    // Each value goes to its setting as its line is read, in file order, so
    // that a flag's effect finds every earlier line's value and none of the
    // later ones. Lines that set nothing hand nothing over.
    void handedOverInFileOrder_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("handedOver");
        QTest::newRow("a flag between other lines")
            << QByteArray("Spd.ForeColor=255\r\nDBPath=first\r\nOnlyMyData=1\r\nW00=b\r\nDBPath=second\r\n")
            << QStringList{"Spd.ForeColor=255", "DBPath=first", "OnlyMyData=1", "W(0)=b", "DBPath=second"};
        QTest::newRow("every line of a key, the last one last")
            << QByteArray("MyData=1\r\nMyData=2\r\n") << QStringList{"MyData=1", "MyData=2"};
        QTest::newRow("positions and carried columns")
            << QByteArray("Xpos= 12 \r\nYpos=\r\nW 5=c\r\nW-1=x\r\nW10=d\r\n")
            << QStringList{"Xpos= 12 ", "Ypos=", "W(5)=c", "W(-1)=x", "W(10)=d"};
        QTest::newRow("lines that set nothing")
            << QByteArray("'MyBold=1\r\n\r\nMyBold\r\n MyBold=1\r\nW11=x\r\nUnknown=1\r\n") << QStringList{};
        QTest::newRow("bad values between good ones")
            << QByteArray("MyData=abc\r\nMyBold=7\r\nW/1=x\r\nDBPath=\x93\r\nGrid3D=1\r\n")
            << QStringList{"Grid3D=1"};
    }

    void handedOverInFileOrder()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, handedOver);
        QTemporaryDir dir;
        writeEnv(dir.path(), file);
        RecordingSlots settings;
        const EnvFile::ReadResult result = EnvFile::read(dir.path(), settings);
        QCOMPARE(result.status, EnvFile::ReadResult::Status::Read);
        QCOMPARE(settings.handedOver, handedOver);
    }

    // A failure comes as its kind and the system's own description; the
    // words for the user are the window's.
    void readFailures()
    {
        QTemporaryDir dir;
        RecordingSlots settings;
        const EnvFile::ReadResult absent = EnvFile::read(dir.path(), settings);
        QCOMPARE(absent.status, EnvFile::ReadResult::Status::Absent);
        QVERIFY(absent.error.isEmpty());

        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("env.ini")));
        const EnvFile::ReadResult folder = EnvFile::read(dir.path(), settings);
        QCOMPARE(folder.status, EnvFile::ReadResult::Status::NotOpened);
        QCOMPARE(folder.failure, EnvFile::Failure::System);
        QVERIFY2(folder.error.contains(QStringLiteral("directory")), qPrintable(folder.error));
        QCOMPARE(settings.handedOver, QStringList());
    }

    void writeFailures_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<EnvFile::Failure>("kind");
        QTest::newRow("a folder named env.ini") << "directory" << EnvFile::Failure::System;
#ifdef Q_OS_UNIX
        QTest::newRow("read-only env.ini") << "read-only" << EnvFile::Failure::ReadOnly;
#endif
    }

    void writeFailures()
    {
        QFETCH(QString, failure);
        QFETCH(EnvFile::Failure, kind);
        QTemporaryDir dir;
        if (failure == QLatin1String("directory")) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("env.ini")));
        } else {
#ifdef Q_OS_UNIX
            if (geteuid() == 0)
                QSKIP("root may write any file: a read-only file refuses nobody here");
#endif
            writeEnv(dir.path(), "old\r\n");
            QVERIFY(QFile::setPermissions(EnvFile::path(dir.path()), QFile::ReadOwner));
        }
        RecordingSlots settings;
        const EnvFile::WriteResult result = EnvFile::write(dir.path(), settings);
        QCOMPARE(result.status, EnvFile::WriteResult::Status::NotWritten);
        QCOMPARE(result.failure, kind);
        // The system's description, where there is one; none for a file the
        // user marked read-only.
        QCOMPARE(result.error.isEmpty(), kind == EnvFile::Failure::ReadOnly);
        if (failure == QLatin1String("read-only"))
            QCOMPARE(Files::bytes(EnvFile::path(dir.path())), QByteArray("old\r\n"));
    }
};

QTEST_GUILESS_MAIN(EnvFileTest)
#include "tst_envfile.moc"
