// Any bytes as env.ini, read into settings in memory and saved, through the
// reader's and the writer's own conversion between bytes and settings. Nothing
// may crash or hang; the bad lines are reported within their bounds; what
// was read can always be saved; and the save reads back without a single
// bad line into the same values (carried lines included), and saves to the
// same bytes.
//
// No file and no window: a real save's syncs and a window per input cost
// many times what reading and writing do. The files' own part (the guarded
// read, the durable save) has the same round trip in the settings file's
// tests, and what the window adds (option effects between lines, the
// carried row wherever they move it) has its round trips in the window's
// tests.

#include "settings/EnvFile.h"
#include "support/EnvRoundTrip.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto read = [](const QByteArray &bytes, MemorySlots &settings) {
        return EnvFile::decode(bytes, settings);
    };
    const auto write = [](const MemorySlots &settings, QByteArray &saved) {
        return EnvFile::encode(settings, saved);
    };
    const QString fault = EnvRoundTrip::fault(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)), read, write);
    if (!fault.isEmpty()) {
        std::fprintf(stderr, "fuzz_envfile: %s\n", qPrintable(fault));
        std::abort();
    }
    return 0;
}
