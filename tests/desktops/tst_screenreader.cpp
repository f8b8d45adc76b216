// The window as a screen reader meets it: the real program under an X
// server, a window manager and a session bus of the test's own, with the
// accessibility bus a reader listens on, walked by a small client of the
// desktop's own accessibility library (screenreader.py). What the client
// reports is read once; each test looks at one part of it.

#include "Session.h"
#include "XSession.h"
#include "settings/EnvSettings.h"
#include "window/Layout.h"
#include "window/Texts.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// A reader that waits this long for a press hears nothing in between.
constexpr double kPressAnswerSeconds = 0.5;

QString swatchName(int slot)
{
    return Layout::swatchName(slot) + QStringLiteral("：") +
           Texts::colourName(EnvSettings::colourSlots[slot].defaultColour);
}

} // namespace

class TestScreenReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void windowIsADialogNamedByItsCaption();
    void nothingIsNameless();
    void controls_data();
    void controls();
    void swatchesAnswerAtOnce_data();
    void swatchesAnswerAtOnce();
    void tables_data();
    void tables();
    void cells_data();
    void cells();
    void previewLabelsLeadToTheirSwatch_data();
    void previewLabelsLeadToTheirSwatch();
    void windowHasADescriptionOfItsOwn();
    void focusIsAnnouncedWhenTheWindowComesBack_data();
    void focusIsAnnouncedWhenTheWindowComesBack();
    void nothingIsSaidTwice();
    void decorationsAreNoFrames();
    void tablesAreWalkedCellByCell_data();
    void tablesAreWalkedCellByCell();

private:
    /// The first object of the tree with the name (and the role, when given).
    QJsonObject node(const QString &name, const QString &role = QString()) const;
    QJsonObject table(const QString &name) const;

    VirtualDisplay m_display;
    Session m_windowManager;
    std::unique_ptr<QTemporaryDir> m_folder;
    QJsonObject m_report;
};

void TestScreenReader::initTestCase()
{
    const QString missing =
        missingProgram({QStringLiteral(XVFB_EXECUTABLE), QStringLiteral("openbox"),
                        QStringLiteral("dbus-run-session"), QStringLiteral("dbus-send"),
                        QStringLiteral(AT_SPI_BUS_LAUNCHER), QStringLiteral("/usr/bin/python3")});
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing + QStringLiteral(" is not installed; scripts/install-deps installs it")));
    if (QProcess::execute(
            QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QStringLiteral("import gi; gi.require_version('Atspi', '2.0')")}) != 0)
        QSKIP("the accessibility library for Python is not installed (python3-pyatspi); "
              "scripts/install-deps installs it");

    QString error;
    QVERIFY2(m_display.start(QStringLiteral(XVFB_EXECUTABLE), &error), qPrintable(error));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display.name());
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    // A reader's user has a window manager: it gives the window the focus.
    QVERIFY(m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")}, environment));

    // The program folder is the binary's: a copy of its own, with a runtime
    // folder beside it for its lock.
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    const QString binary = m_folder->filePath(QStringLiteral("dravolin-config"));
    QVERIFY(QFile::copy(QStringLiteral(DRAVOLIN_CONFIG_BINARY), binary));
    QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("runtime")));
    QVERIFY(QFile::setPermissions(m_folder->filePath(QStringLiteral("runtime")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder->filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("PYTHONWARNINGS"), QStringLiteral("ignore"));

    QStringList arguments = {QStringLiteral("--"),
                             QStringLiteral("/usr/bin/python3"),
                             QStringLiteral(SCREENREADER_CLIENT),
                             QStringLiteral("--launcher"),
                             QStringLiteral(AT_SPI_BUS_LAUNCHER),
                             QStringLiteral("--report"),
                             m_folder->filePath(QStringLiteral("report.json"))};
    for (int slot = 0; slot < EnvSettings::ColourSlotCount; ++slot)
        arguments << QStringLiteral("--press") << swatchName(slot);
    for (const char *label : {"Label2(0)", "Label2(1)", "Label2(2)"}) {
        for (const Layout::Control &row : Layout::controls())
            if (Layout::qualifiedName(row.name, row.index) == QLatin1String(label))
                arguments << QStringLiteral("--focus-after")
                          << Layout::shownCaption(Layout::translatedCaption(row));
    }
    // The file dialog, and a second start once another window has the focus.
    arguments << QStringLiteral("--press") << QStringLiteral("参照") << QStringLiteral("--hand-off");
    // Both tables by keyboard, once the window is back.
    arguments << QStringLiteral("--walk") << QStringLiteral("スケジュール一覧のプレビュー")
              << QStringLiteral("--walk") << QStringLiteral("カレンダーのプレビュー");
    arguments << binary;

    // The session bus of the client's own ends with it.
    Session reader;
    reader.process().setWorkingDirectory(m_folder->path());
    reader.process().setProcessChannelMode(QProcess::SeparateChannels);
    reader.process().setStandardOutputFile(QProcess::nullDevice());
    QVERIFY(reader.start(QStringLiteral("dbus-run-session"), arguments, environment));
    const bool finished = reader.process().waitForFinished(150000);
    const QByteArray errors = reader.process().readAllStandardError();
    if (!finished || reader.process().exitCode() != 0)
        qWarning("%s", errors.constData()); // whole: a failure's message is cut short
    QVERIFY2(finished, errors.constData());
    QVERIFY2(reader.process().exitCode() == 0, errors.constData());
    QJsonParseError parse;
    QFile report(m_folder->filePath(QStringLiteral("report.json")));
    QVERIFY(report.open(QIODevice::ReadOnly));
    m_report = QJsonDocument::fromJson(report.readAll(), &parse).object();
    QVERIFY2(parse.error == QJsonParseError::NoError, qPrintable(parse.errorString()));
    qInfo("on the accessibility bus %.2f s after the start", m_report.value("setupSeconds").toDouble());
}

void TestScreenReader::cleanupTestCase()
{
    m_windowManager.stop();
}

QJsonObject TestScreenReader::node(const QString &name, const QString &role) const
{
    for (const QJsonValue &value : m_report.value("tree").toArray()) {
        const QJsonObject object = value.toObject();
        if ((object.value("name").toString() == name || object.value("pathName").toString() == name) &&
            (role.isEmpty() || object.value("role").toString() == role))
            return object;
    }
    return {};
}

QJsonObject TestScreenReader::table(const QString &name) const
{
    for (const QJsonValue &value : m_report.value("tables").toArray())
        if (value.toObject().value("name").toString() == name)
            return value.toObject();
    return {};
}

void TestScreenReader::windowIsADialogNamedByItsCaption()
{
    const QJsonObject window = m_report.value("window").toObject();
    QCOMPARE(window.value("role").toString(), QStringLiteral("dialog"));
    QCOMPARE(window.value("name").toString(), QStringLiteral("<Dravolin> Configration Window"));
}

// A reader says only "frame" or "filler" for an object without a name; the
// cells of the tables are the exception: a day the sheet leaves blank, and
// the heading of a column the grid heads with nothing, have nothing to say.
void TestScreenReader::nothingIsNameless()
{
    QStringList nameless;
    for (const QJsonValue &value : m_report.value("tree").toArray()) {
        const QJsonObject object = value.toObject();
        const QString role = object.value("role").toString();
        if (object.value("name").toString().trimmed().isEmpty() && role != QLatin1String("table cell") &&
            role != QLatin1String("table column header"))
            nameless << role + QStringLiteral(" at ") +
                            QString::fromUtf8(
                                QJsonDocument(object.value("path").toArray()).toJson(QJsonDocument::Compact));
        QVERIFY2(role != QLatin1String("filler"), qPrintable(object.value("name").toString()));
    }
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(u'\n')));
}

// Every setting's control, by the role and the name a reader hears.
void TestScreenReader::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("action");
    for (int slot = 0; slot < EnvSettings::ColourSlotCount; ++slot)
        QTest::addRow("swatch %d", slot) << swatchName(slot) << "push button"
                                         << "Press";
    for (const Layout::Control &row : Layout::controls()) {
        QString caption = Layout::shownCaption(Layout::translatedCaption(row));
        const QString name = Layout::qualifiedName(row.name, row.index);
        if (row.kind == Layout::Kind::OptionBox)
            QTest::newRow(qPrintable(name))
                << caption << "check box" << (row.options & Layout::Disabled ? "" : "Toggle");
        if (row.kind == Layout::Kind::Button)
            QTest::newRow(qPrintable(name)) << caption.remove(u'&') << "push button"
                                            << "Press";
    }
    QTest::newRow("path box") << QStringLiteral("ファイルのパスまたは接続文字列") << "text"
                              << "SetFocus";
    QTest::newRow("row-count box") << Texts::settingCaption(QStringLiteral("Maxrow")) << "text"
                                   << "";
}

void TestScreenReader::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, role);
    QFETCH(QString, action);
    const QJsonObject object = node(name, role);
    QVERIFY2(!object.isEmpty(), qPrintable(name));
    if (!action.isEmpty())
        QVERIFY(object.value("actions").toArray().contains(action));
}

// Each swatch says what it colours after its name, not the name again;
// its press answers at once, and the colour dialog opens after it.
void TestScreenReader::swatchesAnswerAtOnce_data()
{
    QTest::addColumn<int>("slot");
    for (int slot = 0; slot < EnvSettings::ColourSlotCount; ++slot)
        QTest::addRow("%s", EnvSettings::colourSlots[slot].key) << slot;
}

void TestScreenReader::swatchesAnswerAtOnce()
{
    QFETCH(int, slot);
    const QString name = swatchName(slot);
    const QJsonObject swatch = node(name, QStringLiteral("push button"));
    // After what it colours, a swatch in one of the defaults' two pairs that
    // are hard to read says so: the background, and the two colours on it.
    const QString description = swatch.value("description").toString();
    const bool hardToRead = slot == EnvSettings::FormBackColor || slot == EnvSettings::OtherUserText ||
                            slot == EnvSettings::CalendarGridLines;
    QVERIFY2(hardToRead ? description.startsWith(Texts::swatchPurpose(slot))
                        : description == Texts::swatchPurpose(slot),
             qPrintable(description));
    QCOMPARE(description.contains(QStringLiteral("とのコントラスト比")), hardToRead);
    QVERIFY(!description.contains(Layout::swatchName(slot)));
    const QJsonObject press = m_report.value("presses").toObject().value(name).toObject();
    QVERIFY2(press.value("found").toBool(), qPrintable(name));
    QVERIFY2(press.value("seconds").toDouble() < kPressAnswerSeconds,
             qPrintable(QString::number(press.value("seconds").toDouble())));
    QVERIFY(press.value("dialog").toBool());
    QCOMPARE(press.value("dialogName").toString(), QStringLiteral("色を選択"));
    QVERIFY(press.value("closed").toBool());
}

void TestScreenReader::tables_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QStringList>("headers");
    // The heading row heads the columns; the sample rows, an empty one and
    // the carried row are the body.
    QTest::newRow("grid") << QStringLiteral("スケジュール一覧のプレビュー") << 7 << 11
                          << QStringList{"Date", "time", "w", "Title", "at last", "User", "", "", "", "", ""};
    // November 1996 takes five weeks.
    QTest::newRow("calendar") << QStringLiteral("カレンダーのプレビュー") << 5 << 7
                              << QStringList{"日", "月", "火", "水", "木", "金", "土"};
}

void TestScreenReader::tables()
{
    QFETCH(QString, name);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QStringList, headers);
    const QJsonObject shape = table(name);
    QVERIFY2(!shape.isEmpty(), "not a table on the bus");
    QCOMPARE(shape.value("rows").toInt(), rows);
    QCOMPARE(shape.value("columns").toInt(), columns);
    QStringList heard;
    for (const QJsonValue &header : shape.value("headers").toArray())
        heard << header.toString();
    QCOMPARE(heard, headers);
    QStringList described;
    for (const QJsonValue &description : shape.value("columnDescriptions").toArray())
        described << description.toString();
    QCOMPARE(described, headers);
}

// A reader moving cell by cell hears the cell and what its looks mean.
void TestScreenReader::cells_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("selected");
    const QString grid = QStringLiteral("スケジュール一覧のプレビュー");
    const QString calendar = QStringLiteral("カレンダーのプレビュー");
    QTest::newRow("today's row") << grid << 0 << 3 << "当日データ"
                                 << "文字 水色 (#00FFFF)、背景 青 (#0000FF)" << false;
    QTest::newRow("other users' row") << grid << 2 << 5 << "Guest"
                                      << "文字 深緑 (#004000)、背景 黒 (#000000)" << false;
    QTest::newRow("the shown date") << calendar << 3 << 2 << "火 19"
                                    << "今日" << true;
    QTest::newRow("another date") << calendar << 0 << 5 << "金 1"
                                  << "" << false;
    QTest::newRow("a day of October") << calendar << 0 << 0 << ""
                                      << "" << false;
}

void TestScreenReader::cells()
{
    QFETCH(QString, table);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(bool, selected);
    const QJsonObject cell =
        this->table(table).value("cells").toArray().at(row).toArray().at(column).toObject();
    QVERIFY2(!cell.isEmpty(), "no cell there");
    QCOMPARE(cell.value("role").toString(), QStringLiteral("table cell"));
    QCOMPARE(cell.value("name").toString(), name);
    QCOMPARE(cell.value("description").toString(), description);
    QCOMPARE(cell.value("states").toArray().contains(QStringLiteral("selected")), selected);
}

// The preview's labels tell a click shows their setting: a reader's press
// takes the reader there.
void TestScreenReader::previewLabelsLeadToTheirSwatch_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("slot");
    QTest::newRow("hint") << QStringLiteral("右ボタン：書式設定") << int(EnvSettings::TitleForeColor);
    QTest::newRow("title") << QStringLiteral("[UserName] xxxx [SystemDate&Time] xxxx xx")
                           << int(EnvSettings::TitleForeColor);
    QTest::newRow("detail") << QStringLiteral("詳細サンプルデータ") << int(EnvSettings::DetailBackColor);
}

void TestScreenReader::previewLabelsLeadToTheirSwatch()
{
    QFETCH(QString, label);
    QFETCH(int, slot);
    const QJsonObject object = node(label, QStringLiteral("label"));
    QVERIFY2(object.value("actions").toArray().contains(QStringLiteral("Press")), qPrintable(label));
    QCOMPARE(m_report.value("focusAfter").toObject().value(label).toString(), swatchName(slot));
}

// The window says what it is for; the preview's sample texts are governed
// by their swatches, so no reader takes them for the window's description.
void TestScreenReader::windowHasADescriptionOfItsOwn()
{
    const QString description = m_report.value("window").toObject().value("description").toString();
    QVERIFY(!description.isEmpty());
    QStringList samples;
    for (const Layout::Control &row : Layout::controls())
        if (row.kind == Layout::Kind::PreviewLabel)
            samples << Layout::shownCaption(Layout::translatedCaption(row));
    QCOMPARE(samples.size(), 3);
    QStringList loose;
    for (const QJsonValue &label : m_report.value("unrelatedLabels").toArray())
        loose << label.toString();
    for (const QString &sample : std::as_const(samples)) {
        QVERIFY2(!description.contains(sample), qPrintable(description));
        QVERIFY2(!loose.contains(sample), qPrintable(loose.join(u'\n')));
        QVERIFY2(!node(sample, QStringLiteral("label")).value("relations").toArray().isEmpty(),
                 qPrintable(sample));
    }
}

// Once a dialog has closed, and once a second start has brought the window
// back from behind another, the reader is told which control has the focus
// after the window is active again: it names the control it lands on.
void TestScreenReader::focusIsAnnouncedWhenTheWindowComesBack_data()
{
    QTest::addColumn<QString>("when");
    QTest::addColumn<QString>("focused");
    for (int slot = 0; slot < EnvSettings::ColourSlotCount; ++slot)
        QTest::addRow("colour dialog of %s", EnvSettings::colourSlots[slot].key)
            << swatchName(slot) << swatchName(slot);
    const QString browse = Texts::settingCaption(QStringLiteral("DBPath")) + QStringLiteral("＞参照");
    QTest::newRow("file dialog") << QStringLiteral("参照") << browse;
    // The last preview label pressed took the reader to its swatch.
    QTest::newRow("hand-off") << QString() << swatchName(EnvSettings::DetailBackColor);
}

void TestScreenReader::focusIsAnnouncedWhenTheWindowComesBack()
{
    QFETCH(QString, when);
    QFETCH(QString, focused);
    QJsonObject after;
    if (when.isEmpty()) {
        after = m_report.value("handOff").toObject();
        QVERIFY2(after.value("deactivated").toBool(), "another window did not take the focus");
        QCOMPARE(after.value("secondExit").toInt(), 0);
        QVERIFY(after.value("activated").toBool());
    } else {
        after = m_report.value("presses").toObject().value(when).toObject();
        QVERIFY2(after.value("dialog").toBool(), qPrintable(when));
        QVERIFY(after.value("closed").toBool());
    }
    QVERIFY2(after.value("announced").toString() == focused,
             QJsonDocument(after.value("events").toArray()).toJson(QJsonDocument::Compact).constData());
}

// A reader that comes into a group says its name, then the control's: no
// control says a group's name around it again.
void TestScreenReader::nothingIsSaidTwice()
{
    const QJsonArray tree = m_report.value("tree").toArray();
    QStringList repeated;
    for (const QJsonValue &value : tree) {
        const QJsonObject object = value.toObject();
        const QJsonArray path = object.value("path").toArray();
        const QString name = object.value("name").toString();
        for (const QJsonValue &other : tree) {
            const QJsonObject outer = other.toObject();
            const QJsonArray outerPath = outer.value("path").toArray();
            const QString outerName = outer.value("name").toString();
            if (outerPath.size() < 1 || outerPath.size() >= path.size() || outerName.trimmed().isEmpty())
                continue;
            bool ancestor = true;
            for (qsizetype i = 0; i < outerPath.size() && ancestor; ++i)
                ancestor = outerPath.at(i) == path.at(i);
            if (ancestor && name.contains(outerName.trimmed()))
                repeated << outerName + QStringLiteral(" > ") + name;
        }
    }
    QVERIFY2(repeated.isEmpty(), qPrintable(repeated.join(u'\n')));
}

// The lines that part the panel are separators a reader passes over; the
// marker is a picture named for what it is. Nothing is a bare frame.
void TestScreenReader::decorationsAreNoFrames()
{
    QStringList frames;
    for (const QJsonValue &value : m_report.value("tree").toArray())
        if (value.toObject().value("role").toString() == QLatin1String("frame"))
            frames << value.toObject().value("name").toString();
    QVERIFY2(frames.isEmpty(), qPrintable(frames.join(u'\n')));
    QCOMPARE(node(QStringLiteral("区切り線")).value("role").toString(), QStringLiteral("separator"));
    QCOMPARE(node(QStringLiteral("設定箇所の印")).value("role").toString(), QStringLiteral("image"));
}

// Coming into a table by the keyboard, and each arrow key after, tells the
// reader of the cell that now has the focus: its text and what its looks
// mean.
void TestScreenReader::tablesAreWalkedCellByCell_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("descriptions");
    QTest::newRow("grid") << QStringLiteral("スケジュール一覧のプレビュー")
                          << QStringList{"12/01", "12/02", "9:21"}
                          << QStringList{"文字 水色 (#00FFFF)、背景 青 (#0000FF)",
                                         "文字 水色 (#00FFFF)、背景 黒 (#000000)",
                                         "文字 水色 (#00FFFF)、背景 黒 (#000000)"};
    QTest::newRow("calendar") << QStringLiteral("カレンダーのプレビュー")
                              << QStringList{"火 19", "火 26", "水 27"} << QStringList{"今日", "", ""};
}

void TestScreenReader::tablesAreWalkedCellByCell()
{
    QFETCH(QString, table);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, descriptions);
    const QJsonValue walk = m_report.value("walks").toObject().value(table);
    QVERIFY2(walk.isArray(), "the table is not on the bus");
    QStringList heard;
    QStringList described;
    for (const QJsonValue &cell : walk.toArray()) {
        heard << cell.toArray().at(0).toString();
        described << cell.toArray().at(1).toString();
    }
    QCOMPARE(heard, cells);
    QCOMPARE(described, descriptions);
}

QTEST_GUILESS_MAIN(TestScreenReader)
#include "tst_screenreader.moc"
