// A program that links the core library and nothing else: it builds only
// while the settings, the database and the code page text need none of the
// widgets, and it runs only while they work without a GUI application.

#include "database/ScheduleDatabase.h"
#include "files/CodePageText.h"
#include "settings/EnvFile.h"
#include "settings/EnvSettings.h"

#include <cstdio>

int main()
{
    int failures = 0;
    const auto check = [&](bool ok, const char *what) {
        if (!ok) {
            std::fprintf(stderr, "core alone: %s\n", what);
            ++failures;
        }
    };

    CodePageText::Converter converter;
    QString text;
    check(converter.decode("DBPath=\x95\x5c", text) && text == QStringLiteral("DBPath=表"),
          "code page 932 does not decode");
    check(EnvSettings::carriedKey(5) == QLatin1String("W05"), "the carried keys are wrong");
    check(EnvFile::path(QStringLiteral("/opt")).endsWith(QLatin1String("env.ini")), "env.ini has no path");
    check(ScheduleDatabase::schema().size() == 3, "the schedule database has no schema");

    std::printf("%d passed, %d failed\n", 4 - failures, failures);
    return failures == 0 ? 0 : 1;
}
