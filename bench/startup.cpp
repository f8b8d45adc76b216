// Start-up of the window: build it, run the load procedure, show it and
// paint it once, offscreen; beside it a plain widget holding the same number
// of standard child widgets, built and painted the same way.

#include "WindowBenchmarkMain.h"
#include "settings/EnvSettings.h"
#include "widgets/CommonDialog.h"
#include "widgets/FlexGrid.h"
#include "widgets/MessageBox.h"
#include "window/Controls.h"
#include "window/frmConfig.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QColorDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void writeTypicalEnv(const QString &folder)
{
    // Every colour away from its default, every option that shows, a path
    // with Japanese text and the carried values, in code page 932.
    static const QByteArray bytes =
        "frmConfig.BackColor=4210752\r\nSpd.ShadowColor=8404992\r\nSpd.ShadowText=16777215\r\n"
        "Spd.ShadowDark=4194304\r\nSpd.ForeColor=32768\r\nSpd.GridColor=12632256\r\n"
        "Calender.GridLinesColor=8421376\r\nCalender.DayFontColor=255\r\nCalender.GridFontColor=16776960\r\n"
        "Label3.BackColor=14745599\r\nTitleForeColor=65280\r\nMyData=16711935\r\nCurBackColor=8388608\r\n"
        "CurTextColor=65535\r\nDBPath=C:\\\x83\x58\x83\x50\x83\x57\x83\x85\x81\x5b\x83\x8b\\schedule.MDB\r\n"
        "Maxrow=5\r\nMyBold=1\r\nAutoCount=1\r\nOnlyMyData=1\r\nGrid3D=1\r\nNoAPI=0\r\nXpos=120\r\nYpos="
        "80\r\n"
        "W00=100\r\nW01=200\r\nW02=60\r\nW03=300\r\nW04=80\r\nW05=80\r\n";
    QFile file(folder + QStringLiteral("/env.ini"));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the benchmark's env.ini");
}

void startUp(benchmark::State &state, bool withSettings)
{
    QTemporaryDir folder;
    if (withSettings)
        writeTypicalEnv(folder.path());
    for (auto _ : state) {
        frmConfig window(folder.path());
        if (window.Load() != frmConfig::LoadOutcome::Shown)
            state.SkipWithError("start-up did not show the window");
        QPixmap painted = window.grab();
        benchmark::DoNotOptimize(painted);
        QCoreApplication::processEvents();
    }
}

void BM_StartUp(benchmark::State &state)
{
    startUp(state, false);
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond);

void BM_StartUpWithSettings(benchmark::State &state)
{
    startUp(state, true);
}
BENCHMARK(BM_StartUpWithSettings)->Unit(benchmark::kMillisecond);

// The same number and kinds of children as the window, from Qt's own
// widgets. Argument 1: Qt's table and calendar stand in for the grid and the
// calendar; 0: two more plain labels do, the cheapest reading of the baseline.
void BM_PlainWidgetBaseline(benchmark::State &state)
{
    const bool withTableAndCalendar = state.range(0) == 1;
    for (auto _ : state) {
        QWidget window;
        window.setFixedSize(542, 269);
        for (int i = 0; i < 10; ++i)
            new QGroupBox(QStringLiteral("スケジュール部"), &window);
        for (int i = 0; i < 17 + 3 + 14; ++i)
            new QLabel(QStringLiteral("背景"), &window);
        for (int i = 0; i < 5; ++i)
            new QCheckBox(QStringLiteral("自分のデータだけ表"), &window);
        for (int i = 0; i < 2; ++i)
            new QLineEdit(&window);
        for (int i = 0; i < 4; ++i)
            new QPushButton(QStringLiteral("保存"), &window);
        for (int i = 0; i < 3; ++i)
            new QFrame(&window);
        if (withTableAndCalendar) {
            auto *table = new QTableWidget(8, 11, &window);
            for (int r = 1; r <= 3; ++r)
                for (int c = 0; c < 6; ++c)
                    table->setItem(r, c, new QTableWidgetItem(QStringLiteral("当日データ")));
            new QCalendarWidget(&window);
        } else {
            new QLabel(QStringLiteral("Date"), &window);
            new QLabel(QStringLiteral("1996年11月"), &window);
        }
        window.show();
        QPixmap painted = window.grab();
        benchmark::DoNotOptimize(painted);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_PlainWidgetBaseline)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One swatch change: the colour dialog answers at once, the preview takes the
// colour and the grid paints anew.
void BM_SwatchChange(benchmark::State &state)
{
    QTemporaryDir folder;
    writeTypicalEnv(folder.path());
    frmConfig window(folder.path());
    window.Load();
    QCoreApplication::processEvents();
    int turn = 0;
    for (auto _ : state) {
        const int slot = EnvSettings::CurBackColor;
        CommonDialog::Seam::queue({true, QColor((turn * 37) & 0xFF, 0x40, 0x80), QString()});
        window.Label5_Click(slot);
        // The repaint the grid asked for.
        window.Spd->viewport()->repaint();
        ++turn;
    }
}
BENCHMARK(BM_SwatchChange)->Unit(benchmark::kMicrosecond);

// The colour dialog open on a swatch, the user moving through colours: each
// move reaches the preview, which is painted anew. The whole window is
// painted, as a change of the window's background (slot 0) needs; the
// real dialog is open all the while, as for the user.
void BM_ColourDialogMove(benchmark::State &state)
{
    QTemporaryDir folder;
    writeTypicalEnv(folder.path());
    frmConfig window(folder.path());
    window.Load();
    QCoreApplication::processEvents();
    const int slot = int(state.range(0));
    CommonDialog::Answer answer;
    answer.whileOpen = [&state, &window](QColorDialog &dialog) {
        int turn = 0;
        for (auto _ : state) {
            dialog.setCurrentColor(QColor((turn * 37) & 0xFF, 0x40, 0x80));
            window.repaint();
            ++turn;
        }
        dialog.reject();
    };
    CommonDialog::Seam::queue(answer);
    window.Label5_Click(slot);
}
BENCHMARK(BM_ColourDialogMove)
    ->Arg(EnvSettings::FormBackColor)
    ->Arg(EnvSettings::CurBackColor)
    ->Arg(EnvSettings::CalendarGridFont)
    ->Unit(benchmark::kMicrosecond);

} // namespace

DRAVOLIN_WINDOW_BENCHMARK_MAIN()
