// Reading and writing env.ini. Each read is measured beside a baseline over
// the same bytes that only opens the file, reads it and decodes it with ICU
// in one call, which any reader has to do:
// - a typical file read into the window as start-up leaves it: at most twice
//   the baseline;
// - files of mixed lines, 100 KB and 1 MB: the reader stays linear, the
//   larger file costing at most ten times the smaller one.
// Beside them, start-up's whole settings step on a new window, a save, and a
// damaged file of random bytes.

#include "settings/EnvFile.h"

#include "WindowBenchmarkMain.h"
#include "widgets/CommonDialog.h"
#include "widgets/MessageBox.h"
#include "window/frmConfig.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <random>
#include <unicode/ucnv.h>
#include <vector>

namespace {

// Every colour away from its default, a path with Japanese text, the
// options that show, the carried values: what a user's file looks like.
const QByteArray typicalEnv =
    "frmConfig.BackColor=4210752\r\nSpd.ShadowColor=8404992\r\nSpd.ShadowText=16777215\r\n"
    "Spd.ShadowDark=4194304\r\nSpd.ForeColor=32768\r\nSpd.GridColor=12632256\r\n"
    "Calender.GridLinesColor=8421376\r\nCalender.DayFontColor=255\r\nCalender.GridFontColor=16776960\r\n"
    "Label3.BackColor=-2147483633\r\nTitleForeColor=65280\r\nMyData=16711935\r\nCurBackColor=8388608\r\n"
    "CurTextColor=65535\r\nDBPath=C:\\\x83\x58\x83\x50\x83\x57\x83\x85\x81\x5b\x83\x8b\\\x97\x5c\x92\xe8."
    "MDB\r\n"
    "Maxrow=5\r\nMyBold=1\r\nAutoCount=1\r\nOnlyMyData=1\r\nGrid3D=1\r\nNoAPI=0\r\nXpos=120\r\nYpos=80\r\n"
    "W00=100\r\nW01=200\r\nW02=60\r\nW03=300\r\nW04=80\r\nW05=\x95\x5c\x8e\xa6\r\n";

// One round of the mixed lines, 60 of them: comments (Japanese, with 0x5C
// trail bytes), keys of no slot, blank lines, colours, carried values, and
// flags, one of which changes each round so that its option effect runs.
QByteArray mixedRound(int round)
{
    static const char *const colourKeys[] = {"Spd.ShadowColor", "CurBackColor", "Calender.GridLinesColor",
                                             "MyData", "Label3.BackColor"};
    static const char *const toggled[] = {"OnlyMyData", "MyBold", "Grid3D", "NoAPI"};
    const QByteArray n = QByteArray::number(round);
    QByteArray bytes;
    for (int i = 0; i < 10; ++i)
        bytes += "' \x95\x5c\x8e\xa6\x90\xdd\x92\xe8 " + n + "\r\n";
    for (int i = 0; i < 10; ++i)
        bytes += "Unknown.Key" + QByteArray::number(i) + "=" + n + "\r\n";
    for (int i = 0; i < 5; ++i)
        bytes += "\r\n";
    for (int i = 0; i < 20; ++i)
        bytes +=
            QByteArray(colourKeys[i % 5]) + "=" + QByteArray::number((round * 7919 + i) % 16777216) + "\r\n";
    for (int i = 0; i < 11; ++i)
        bytes += "W" + QByteArray::number(i).rightJustified(2, '0') + "=\x92\x6c " + n + "\r\n";
    bytes += "W 5=" + n + "\r\n";
    // One flag changes; the others are read with the value they have.
    const int changing = round % 4;
    const QByteArray value = QByteArray::number((round / 4) % 2 == 0 ? 1 : 0);
    bytes += QByteArray(toggled[changing]) + "=" + value + "\r\n";
    bytes += QByteArray(toggled[(changing + 1) % 4]) + "=" + QByteArray::number((round / 4) % 2) + "\r\n";
    bytes += "CurTextColor=-2147483633\r\n";
    return bytes;
}

QByteArray mixedFile(qsizetype size)
{
    QByteArray bytes;
    bytes.reserve(size + 512);
    for (int round = 0; bytes.size() < size; ++round)
        bytes += mixedRound(round);
    return bytes;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

struct Folder {
    explicit Folder(const QByteArray &env)
    {
        writeFile(EnvFile::path(dir.path()), env);
        size = env.size();
    }
    QString path() const { return dir.path(); }
    QTemporaryDir dir;
    qsizetype size = 0;
};

// The window as start-up leaves it, its settings read from the folder.
std::unique_ptr<frmConfig> startedWindow(const QString &folder)
{
    auto window = std::make_unique<frmConfig>(folder);
    if (window->LoadSettings() != frmConfig::EnvFileRead::Read)
        qFatal("the benchmark's env.ini did not read");
    return window;
}

// Reads the file again into a started window's settings: every line's value
// goes to the model once more, which finds it held already.
void read(benchmark::State &state, const Folder &folder)
{
    auto window = startedWindow(folder.path());
    for (auto _ : state) {
        const EnvFile::ReadResult result = EnvFile::read(folder.path(), window->settings());
        if (result.status != EnvFile::ReadResult::Status::Read || !result.badLines.isEmpty())
            state.SkipWithError("env.ini did not read cleanly");
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * folder.size);
}

// Only what any reader of the file has to do: read the bytes and decode
// them, in one call, with the same ICU converter.
void decodeOnly(benchmark::State &state, const Folder &folder)
{
    UErrorCode code = U_ZERO_ERROR;
    UConverter *converter = ucnv_open("windows-31j", &code);
    std::vector<UChar> text;
    for (auto _ : state) {
        QFile file(EnvFile::path(folder.path()));
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("cannot open env.ini");
        const QByteArray bytes = file.readAll();
        text.resize(bytes.size());
        code = U_ZERO_ERROR;
        const int32_t length = ucnv_toUChars(converter, text.data(), int32_t(text.size()), bytes.data(),
                                             int32_t(bytes.size()), &code);
        if (U_FAILURE(code))
            state.SkipWithError("ICU could not decode the file");
        benchmark::DoNotOptimize(length);
        benchmark::DoNotOptimize(text.data());
    }
    ucnv_close(converter);
    state.SetBytesProcessed(state.iterations() * folder.size);
}

const Folder &typicalFolder()
{
    static const Folder folder(typicalEnv);
    return folder;
}

void BM_ReadTypical(benchmark::State &state)
{
    read(state, typicalFolder());
}
BENCHMARK(BM_ReadTypical)->Unit(benchmark::kMicrosecond);

void BM_DecodeOnlyTypical(benchmark::State &state)
{
    decodeOnly(state, typicalFolder());
}
BENCHMARK(BM_DecodeOnlyTypical)->Unit(benchmark::kMicrosecond);

// What start-up spends on the settings, on a new window each time: the
// sample rows, the file, the option effects it sets off, the preview.
void BM_LoadSettingsTypical(benchmark::State &state)
{
    const Folder &folder = typicalFolder();
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<frmConfig>(folder.path());
        state.ResumeTiming();
        if (window->LoadSettings() != frmConfig::EnvFileRead::Read)
            state.SkipWithError("env.ini did not read");
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadSettingsTypical)->Unit(benchmark::kMicrosecond);

void BM_WriteTypical(benchmark::State &state)
{
    const Folder folder(typicalEnv);
    auto window = startedWindow(folder.path());
    for (auto _ : state) {
        const EnvFile::WriteResult result = EnvFile::write(folder.path(), window->settings());
        if (result.status != EnvFile::WriteResult::Status::Written)
            state.SkipWithError("env.ini was not written");
    }
}
BENCHMARK(BM_WriteTypical)->Unit(benchmark::kMicrosecond);

const Folder &mixedFolder(qsizetype size)
{
    static std::map<qsizetype, std::unique_ptr<Folder>> folders;
    auto &folder = folders[size];
    if (!folder)
        folder = std::make_unique<Folder>(mixedFile(size));
    return *folder;
}

void BM_ReadMixed(benchmark::State &state)
{
    read(state, mixedFolder(state.range(0)));
}
// Ten times the bytes, exactly: linear reading costs ten times the time.
constexpr int64_t SmallMixed = 100 << 10;
constexpr int64_t LargeMixed = 10 * SmallMixed;
BENCHMARK(BM_ReadMixed)->Arg(SmallMixed)->Arg(LargeMixed)->Unit(benchmark::kMillisecond);

void BM_DecodeOnlyMixed(benchmark::State &state)
{
    decodeOnly(state, mixedFolder(state.range(0)));
}
BENCHMARK(BM_DecodeOnlyMixed)->Arg(SmallMixed)->Arg(LargeMixed)->Unit(benchmark::kMillisecond);

// A damaged file as large as a read takes: random bytes, most of whose
// lines are not code page 932. Only the first bad lines are kept, and the
// window must still come up at once.
void BM_ReadRandom(benchmark::State &state)
{
    static const Folder folder([] {
        std::mt19937 random(20261220);
        QByteArray bytes(EnvFile::MaxFileBytes, Qt::Uninitialized);
        for (char &byte : bytes)
            byte = char(random());
        return bytes;
    }());
    // Start-up tells of the bad lines once.
    MessageBox::Seam::expect(1);
    auto window = startedWindow(folder.path());
    MessageBox::Seam::takeShown();
    for (auto _ : state) {
        const EnvFile::ReadResult result = EnvFile::read(folder.path(), window->settings());
        if (result.status != EnvFile::ReadResult::Status::Read)
            state.SkipWithError("env.ini did not read");
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * folder.size);
}
BENCHMARK(BM_ReadRandom)->Unit(benchmark::kMillisecond);

} // namespace

DRAVOLIN_WINDOW_BENCHMARK_MAIN()
