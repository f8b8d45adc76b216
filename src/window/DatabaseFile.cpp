// "参照" and "作成": choosing the schedule database's file and creating it,
// and every text the user reads about either.

#include "database/ScheduleDatabase.h"
#include "platform/MessageBox.h"
#include "window/Texts.h"
#include "window/frmConfig.h"

#include <QLineEdit>

void frmConfig::BrowseDatabaseFile()
{
    QLineEdit *path = Text1[EnvSettings::DBPath];
    CDL.DefaultExt = QStringLiteral(".MDB");
    CDL.DialogTitle = tr("スケジュールデータベースを指定");
    CDL.Filter = tr("MDB Files (*.mdb)|*.mdb|All Files (*.*)|*.*");
    CDL.FilterIndex = 0; // the first filter
    // The dialog opens at the path in the box. A cancelled dialog leaves
    // FileName as it was, so the box keeps what the user typed; only a
    // chosen file replaces it.
    CDL.FileName = path->text();
    CDL.setAction(CommonDialog::ShowSave);
    if (CDL.FileName != path->text())
        path->setText(CDL.FileName);
}

void frmConfig::CreateScheduleDatabase()
{
    // The path as it stands, blanks included; the click handler has seen
    // that it is not empty.
    const QString path = Text1[EnvSettings::DBPath]->text();
    const ScheduleDatabase::Result result = ScheduleDatabase::create(path);
    switch (result.failure) {
    case Jet::Failure::None:
        MessageBox::show(this, tr("データベースを作成しました。"));
        break;
    case Jet::Failure::AlreadyExists:
        MessageBox::show(this, tr("指定したファイル名はすでに存在します。"), MessageBox::Icon::Warning);
        break;
    // Each of these names the engine's or the system's reason on the second line.
    case Jet::Failure::CannotCreate:
    case Jet::Failure::CannotPublish:
    case Jet::Failure::Engine:
    case Jet::Failure::InvalidDefinition:
    case Jet::Failure::Closed:
        MessageBox::show(
            this,
            tr("データベースを作成できませんでした。\n%1\n"
               "フォルダーがあって書き込めることを確かめるか、「参照」で別の場所を指定してください。")
                .arg(Texts::systemFailure(result.description)),
            MessageBox::Icon::Critical);
        break;
    }
}
