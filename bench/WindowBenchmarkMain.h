/*
 * Supplies a macro that expands to a whole main(), which readies Qt and the seams before Google
 * Benchmark parses its flags and runs the registered benchmarks; a program uses it once, outside
 * any namespace, in place of BENCHMARK_MAIN().
 */
#pragma once

// main() for the benchmarks that build the window: offscreen, with the
// dialogs and message boxes answered by their seams so nothing waits for a user.

#include "widgets/CommonDialog.h"
#include "widgets/MessageBox.h"

#include <QApplication>
#include <benchmark/benchmark.h>

// The platform variable has to be set before QApplication is constructed, because Qt chooses its
// platform plugin there and a later change has no effect. The application object must also exist
// before a benchmark creates a widget, and it lives until main returns.
#define DRAVOLIN_WINDOW_BENCHMARK_MAIN()                                                                     \
    int main(int argc, char **argv)                                                                          \
    {                                                                                                        \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                             \
        QApplication app(argc, argv);                                                                        \
        MessageBox::Seam::enable();                                                                          \
        CommonDialog::Seam::enable();                                                                        \
        benchmark::Initialize(&argc, argv);                                                                  \
        benchmark::RunSpecifiedBenchmarks();                                                                 \
        benchmark::Shutdown();                                                                               \
        return 0;                                                                                            \
    }
