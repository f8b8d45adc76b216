// A colour change as the user waits for it: the change made in the settings,
// its swatch, the preview and the grid repainted, the window's paint done,
// offscreen. Beside it the same repaint with the colour pushed into the
// controls by hand, as the window did before it was the settings' view, to
// show what going through the settings costs. Either must stay far below a
// frame (16 ms), so that the preview can follow the colour dialog as the
// user moves through it.
//
// Each iteration is one change: the user's edit, then its undo, in turn, so
// that every one is a real change and the history stays at one step.

#include "WindowBenchmarkMain.h"
#include "settings/EnvSettings.h"
#include "widgets/FlexGrid.h"
#include "window/Controls.h"
#include "window/frmConfig.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr OleColor::Value picked = 0x00123456;

// The slots timed: today's background (one row of the grid), the title's
// text (two labels) and the window's background (behind everything).
void timedSlots(benchmark::internal::Benchmark *bench)
{
    bench->ArgName("slot");
    for (const int slot :
         {EnvSettings::CurBackColor, EnvSettings::TitleForeColor, EnvSettings::FormBackColor})
        bench->Arg(slot);
    bench->Unit(benchmark::kMicrosecond);
}

struct ShownWindow {
    ShownWindow() : window(folder.path())
    {
        if (window.Load() != frmConfig::LoadOutcome::Shown)
            qFatal("start-up did not show the window");
        QCoreApplication::processEvents();
    }
    QTemporaryDir folder;
    frmConfig window;
};

void BM_ColourChange(benchmark::State &state)
{
    const int slot = int(state.range(0));
    ShownWindow shown;
    SettingsModel &settings = shown.window.settings();
    for (auto _ : state) {
        if (!settings.undo())
            settings.edit(SettingsModel::Value::ofColour(slot, picked));
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ColourChange)->Apply(timedSlots);

void BM_Baseline_ColourIntoTheControls(benchmark::State &state)
{
    const int slot = int(state.range(0));
    ShownWindow shown;
    frmConfig &window = shown.window;
    const OleColor::Value colours[2] = {picked, EnvSettings::colourSlots.at(slot).defaultColour};
    int turn = 0;
    for (auto _ : state) {
        const OleColor::Value colour = colours[turn ^= 1];
        window.Label5[slot]->setColour(colour);
        window.ApplyColourSlot(qint16(slot), colour);
        window.Spd->Refresh();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_Baseline_ColourIntoTheControls)->Apply(timedSlots);

} // namespace

DRAVOLIN_WINDOW_BENCHMARK_MAIN();
