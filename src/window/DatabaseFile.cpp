// "参照": choosing the schedule database's file.

#include "window/frmConfig.h"

#include <QLineEdit>

void frmConfig::BrowseDatabaseFile()
{
    CDL.DefaultExt = QStringLiteral(".MDB");
    CDL.DialogTitle = tr("スケジュールデータベースを指定");
    CDL.Filter = tr("MDB Files (*.mdb)|*.mdb|All Files (*.*)|*.*");
    CDL.FilterIndex = 0; // the first filter
    // The dialog opens at the path in the box. A cancelled dialog leaves
    // FileName as it was, so the box keeps what the user typed; only a
    // chosen file replaces it.
    CDL.FileName = m_settings.text(EnvSettings::DBPath);
    CDL.setAction(CommonDialog::ShowSave);
    m_settings.edit(SettingsModel::Value::ofText(EnvSettings::DBPath, CDL.FileName));
}
