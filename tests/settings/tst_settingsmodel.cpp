// The settings model on its own: what each value starts at, what a change
// says, and the history's steps.

#include "settings/SettingsModel.h"

#include <QSignalSpy>
#include <QTest>

using namespace EnvSettings;
using Value = SettingsModel::Value;

class tst_SettingsModel : public QObject
{
    Q_OBJECT

private slots:
    void startsAtTheDefaults();
    void sameValueSaysNothing();
    void history_data();
    void history();
    void undoTakesAStepBackInReverse();
    void typedTextIsOneStep();
    void readValuesAndHistoryStartAfterTheRead();
};

void tst_SettingsModel::startsAtTheDefaults()
{
    SettingsModel model;
    QCOMPARE(model.colour(FormBackColor), OleColor::Value(0x00000000));
    QCOMPARE(model.colour(DetailBackColor), OleColor::Value(0x00C0FFFF));
    QCOMPARE(model.flag(AutoCount), qint16(Ticked));
    QCOMPARE(model.text(Maxrow), QStringLiteral("3"));
    QCOMPARE(model.text(DBPath), QString());
    QCOMPARE(model.carriedValue(0), QString());
    QVERIFY(!model.canUndo());
    QVERIFY(!model.canRedo());
}

void tst_SettingsModel::sameValueSaysNothing()
{
    SettingsModel model;
    QSignalSpy colours(&model, &SettingsModel::colourChanged);
    QSignalSpy flags(&model, &SettingsModel::flagChanged);
    QSignalSpy carried(&model, &SettingsModel::carriedValueChanged);
    model.setColour(CurBackColor, 0x00FF0000); // the default
    model.setFlag(AutoCount, Ticked);          // the default
    QVERIFY(!model.edit(Value::ofColour(CurBackColor, 0x00FF0000)));
    model.setCarriedValue(CarriedColumnCount, QStringLiteral("x")); // no such column
    QCOMPARE(colours.count() + flags.count() + carried.count(), 0);
    QVERIFY(!model.canUndo());

    model.setFlag(OnlyMyData, Grey);
    QCOMPARE(flags.count(), 1);
    QCOMPARE(flags.at(0).at(1).value<qint16>(), qint16(Grey));
    QVERIFY(!model.canUndo()); // the program's change is no step
}

// Actions: c<slot>=<hex> an edit of a colour, f<slot>=<n> of a flag,
// u undo, r redo. Each row gives the colour of slot 12 and the flag of slot
// 2 it leaves, and whether undo and redo are then possible.
void tst_SettingsModel::history_data()
{
    QTest::addColumn<QString>("actions");
    QTest::addColumn<uint>("colour");
    QTest::addColumn<int>("flag");
    QTest::addColumn<bool>("canUndo");
    QTest::addColumn<bool>("canRedo");

    QTest::newRow("one edit") << "c12=00ff00" << 0x00ff00u << 0 << true << false;
    QTest::newRow("undone") << "c12=00ff00 u" << 0xff0000u << 0 << false << true;
    QTest::newRow("undone, redone") << "c12=00ff00 u r" << 0x00ff00u << 0 << true << false;
    QTest::newRow("undo past the start") << "c12=00ff00 u u u" << 0xff0000u << 0 << false << true;
    QTest::newRow("redo with nothing undone") << "c12=00ff00 r" << 0x00ff00u << 0 << true << false;
    QTest::newRow("two edits, one undone") << "c12=00ff00 f2=1 u" << 0x00ff00u << 0 << true << true;
    QTest::newRow("new edit ends the redo") << "c12=00ff00 u f2=1 r" << 0xff0000u << 1 << true << false;
    QTest::newRow("an edit to the same value is no step")
        << "c12=ff0000 u" << 0xff0000u << 0 << false << false;
    QTest::newRow("same slot twice, undone once")
        << "c12=00ff00 c12=0000ff u" << 0x00ff00u << 0 << true << true;
    QTest::newRow("grey and back") << "f2=2 f2=0 u" << 0xff0000u << 2 << true << true;
}

void tst_SettingsModel::history()
{
    QFETCH(QString, actions);
    SettingsModel model;
    for (const QString &action : actions.split(u' ')) {
        if (action == u"u") {
            model.undo();
        } else if (action == u"r") {
            model.redo();
        } else {
            const int slot = action.mid(1, action.indexOf(u'=') - 1).toInt();
            const QString value = action.mid(action.indexOf(u'=') + 1);
            if (action.startsWith(u'c'))
                model.edit(Value::ofColour(slot, value.toUInt(nullptr, 16)));
            else
                model.edit(Value::ofFlag(slot, qint16(value.toInt())));
        }
    }
    QTEST(uint(model.colour(CurBackColor)), "colour");
    QTEST(int(model.flag(OnlyMyData)), "flag");
    QTEST(model.canUndo(), "canUndo");
    QTEST(model.canRedo(), "canRedo");
}

void tst_SettingsModel::undoTakesAStepBackInReverse()
{
    // A step of several values (a reset of all colours) is taken back as
    // one, its changes said in the reverse order; values that did not
    // change are no part of it.
    SettingsModel model;
    QVERIFY(model.edit({Value::ofColour(CurBackColor, 1), Value::ofColour(GridColor, 0x00808080),
                        Value::ofFlag(Grid3D, Ticked)}));
    QSignalSpy colours(&model, &SettingsModel::colourChanged);
    QSignalSpy flags(&model, &SettingsModel::flagChanged);
    QSignalSpy history(&model, &SettingsModel::historyChanged);
    QVERIFY(model.undo());
    QCOMPARE(flags.count(), 1);
    QCOMPARE(colours.count(), 1);
    QCOMPARE(colours.at(0).at(0).toInt(), int(CurBackColor));
    QCOMPARE(model.colour(CurBackColor), OleColor::Value(0x00FF0000));
    QCOMPARE(model.flag(Grid3D), qint16(Unticked));
    QCOMPARE(history.count(), 1);
    QVERIFY(!model.undo());
}

void tst_SettingsModel::typedTextIsOneStep()
{
    // A text box writes every keystroke to the model and makes one step of
    // them when the typing is done.
    SettingsModel model;
    model.setText(DBPath, QStringLiteral("C"));
    model.setText(DBPath, QStringLiteral("C:"));
    model.recordEdit(Value::ofText(DBPath, QString()));
    QVERIFY(model.undo());
    QCOMPARE(model.text(DBPath), QString());
    QVERIFY(model.redo());
    QCOMPARE(model.text(DBPath), QStringLiteral("C:"));

    // Typed and taken out again: nothing to undo.
    model.clearHistory();
    model.setText(Maxrow, QStringLiteral("34"));
    model.setText(Maxrow, QStringLiteral("3"));
    model.recordEdit(Value::ofText(Maxrow, QStringLiteral("3")));
    QVERIFY(!model.canUndo());
}

void tst_SettingsModel::readValuesAndHistoryStartAfterTheRead()
{
    SettingsModel model;
    model.edit(Value::ofColour(ShadowColor, 7));
    model.setColour(GridColor, 0x8000000F);
    model.keepAsRead();
    QVERIFY(!model.canUndo());
    model.edit(Value::ofColour(GridColor, 5));
    QCOMPARE(model.readValue(Value::Kind::Colour, GridColor).colour, OleColor::Value(0x8000000F));
    QCOMPARE(model.readValue(Value::Kind::Colour, ShadowColor).colour, OleColor::Value(7));
    QCOMPARE(SettingsModel::defaultValue(Value::Kind::Colour, GridColor).colour, OleColor::Value(0x00808080));
    QCOMPARE(SettingsModel::defaultValue(Value::Kind::Flag, AutoCount).flag, qint16(Ticked));
}

QTEST_GUILESS_MAIN(tst_SettingsModel)
#include "tst_settingsmodel.moc"
