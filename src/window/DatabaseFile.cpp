// "参照": choosing the schedule database's file.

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
