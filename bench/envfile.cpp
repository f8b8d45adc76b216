// Reading and writing env.ini: a typical file read into the window and
// written back, and large files of mixed lines read into the window; beside
// them, over the same bytes, a baseline that only reads and decodes them with
// ICU and does nothing else, and the reader alone, into slots that do not
// update any control, to tell the reader's own cost from the controls'.

#include "settings/EnvFile.h"

#include "WindowBenchmarkMain.h"
#include "platform/CommonDialog.h"
#include "platform/MessageBox.h"
#include "settings/EnvSettings.h"
#include "settings/EnvSlots.h"
#include "window/frmConfig.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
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

// The window as start-up has it when the file is read: sample rows in place.
std::unique_ptr<frmConfig> windowFor(const QString &folder)
{
    auto window = std::make_unique<frmConfig>(folder);
    window->FillSampleRows();
    return window;
}

void read(benchmark::State &state, const Folder &folder)
{
    auto window = windowFor(folder.path());
    for (auto _ : state) {
        const EnvFile::ReadResult result = EnvFile::read(folder.path(), *window);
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

void BM_ReadTypical(benchmark::State &state)
{
    static const Folder folder(typicalEnv);
    read(state, folder);
}
BENCHMARK(BM_ReadTypical)->Unit(benchmark::kMicrosecond);

void BM_WriteTypical(benchmark::State &state)
{
    const Folder folder(typicalEnv);
    auto window = windowFor(folder.path());
    EnvFile::read(folder.path(), *window);
    for (auto _ : state) {
        const EnvFile::WriteResult result = EnvFile::write(folder.path(), *window);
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
BENCHMARK(BM_ReadMixed)
    ->Arg(1 << 20)
    ->Arg(2 << 20)
    ->Arg(4 << 20)
    ->Arg(10 << 20)
    ->Unit(benchmark::kMillisecond);

// The reader's own share: the same files read into slots that only keep
// the flags, so that the controls' updates (swatch tooltips, check box
// states, the option effects on the grid) drop out of the figure.
class BareSlots : public EnvSlots
{
public:
    QString colourKey(int slot) const override
    {
        return QString::fromUtf8(EnvSettings::colourSlots[slot].key);
    }
    OleColor::Value colour(int) const override { return 0; }
    void setColour(int, OleColor::Value) override {}
    QString textKey(int slot) const override { return QString::fromUtf8(EnvSettings::textSlots[slot].key); }
    QString text(int) const override { return QString(); }
    void setText(int, const QString &) override {}
    QString flagKey(int slot) const override { return QString::fromUtf8(EnvSettings::flagSlots[slot].key); }
    qint16 flag(int slot) const override { return m_flags[slot]; }
    void setFlag(int slot, qint16 value) override { m_flags[slot] = value; }
    QString xpos() const override { return QString(); }
    void setXpos(const QString &) override {}
    QString ypos() const override { return QString(); }
    void setYpos(const QString &) override {}
    QString carriedValue(int) const override { return QString(); }
    void setCarriedValue(int, const QString &) override {}

private:
    qint16 m_flags[EnvSettings::FlagSlotCount] = {0, 1, 0, 0, 0};
};

void BM_ReadMixedReaderOnly(benchmark::State &state)
{
    const Folder &folder = mixedFolder(state.range(0));
    BareSlots settings;
    for (auto _ : state) {
        const EnvFile::ReadResult result = EnvFile::read(folder.path(), settings);
        if (result.status != EnvFile::ReadResult::Status::Read || !result.badLines.isEmpty())
            state.SkipWithError("env.ini did not read cleanly");
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * folder.size);
}
BENCHMARK(BM_ReadMixedReaderOnly)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

void BM_DecodeOnlyBaseline(benchmark::State &state)
{
    decodeOnly(state, mixedFolder(state.range(0)));
}
BENCHMARK(BM_DecodeOnlyBaseline)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

} // namespace

DRAVOLIN_WINDOW_BENCHMARK_MAIN()
