#include "window/frmConfig.h"

#include <QLineEdit>

void frmConfig::Command1_Click(int index)
{
    switch (index) {
    case 0: // 保存
        Save();
        break;
    case 1: // 中止: nothing is written and nothing is asked
        End();
        break;
    case 2: // 参照
        BrowseDatabaseFile();
        break;
    case 3: // 作成: the path is compared as it stands, blanks included
        if (!Text1[EnvSettings::DBPath]->text().isEmpty())
            CreateScheduleDatabase();
        break;
    default:
        break;
    }
}
