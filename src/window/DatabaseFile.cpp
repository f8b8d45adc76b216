// "参照" and "作成": choosing the schedule database's file and creating it.

#include "database/ScheduleDatabase.h"
#include "platform/MessageBox.h"
#include "window/frmConfig.h"

#include <QLineEdit>

void frmConfig::BrowseDatabaseFile()
{
    QLineEdit *path = Text1[EnvSettings::DBPath];
    CDL.DefaultExt = ScheduleDatabase::defaultExtension();
    CDL.DialogTitle = ScheduleDatabase::dialogTitle();
    CDL.Filter = ScheduleDatabase::dialogFilter();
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
    switch (result.outcome) {
    case ScheduleDatabase::Outcome::Created:
        MessageBox::show(this, QStringLiteral("データベースを作成しました。"));
        break;
    case ScheduleDatabase::Outcome::AlreadyExists:
        MessageBox::show(this, QStringLiteral("指定したファイル名はすでに存在します。"),
                         MessageBox::Icon::Warning);
        break;
    case ScheduleDatabase::Outcome::Failed:
        MessageBox::show(this,
                         QStringLiteral("データベースを作成できませんでした。\n%1").arg(result.description),
                         MessageBox::Icon::Critical);
        break;
    }
}
