// The plainest Qt Widgets program the settings window's start-up is measured
// against: one window of the window's inner size holding one Japanese label
// in the default font, shown at once.

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    // 8130 x 4035 twips, as the settings window.
    window.setFixedSize(542, 269);
    auto *label = new QLabel(QStringLiteral("  動作設定"), &window);
    label->move(249, 3);
    window.show();
    return app.exec();
}
