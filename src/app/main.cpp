#include "window/frmConfig.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    frmConfig window(QCoreApplication::applicationDirPath());
    QObject::connect(&window, &frmConfig::ended, &app, [] { QCoreApplication::exit(0); });
    switch (window.Load()) {
    case frmConfig::LoadOutcome::HandedOff:
        return 0;
    case frmConfig::LoadOutcome::Ended:
        return 1;
    case frmConfig::LoadOutcome::Shown:
        break;
    }
    if (window.hasEnded())
        return 0;
    return app.exec();
}
