// Fails when a Japanese string literal stands in the core folders of src/:
// the core reports kinds of failure and the system's detail, and the window
// writes every sentence the user reads.
//
// Usage: check_japanese_literals <src folder>

#include "JapaneseLiterals.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <src folder>\n", argv[0]);
        return 2;
    }
    const QDir root(QDir(QString::fromLocal8Bit(argv[1])).absolutePath());
    if (!root.exists()) {
        std::fprintf(stderr, "no such folder: %s\n", argv[1]);
        return 2;
    }
    int found = 0;
    int checked = 0;
    QDirIterator files(root.absolutePath(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString relative = root.relativeFilePath(path);
        if (!JapaneseLiterals::isCoreFile(relative))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(relative), qPrintable(file.errorString()));
            return 2;
        }
        ++checked;
        for (const auto &finding : JapaneseLiterals::find(QString::fromUtf8(file.readAll()))) {
            std::printf("src/%s:%d: %s\n", relative.toUtf8().constData(), finding.line,
                        finding.literal.toUtf8().constData());
            ++found;
        }
    }
    if (found > 0) {
        std::printf("%d Japanese literal(s) in the core: move the sentence to the window (src/window) "
                    "and return a kind of failure instead.\n",
                    found);
        return 1;
    }
    std::printf("%d core files, no Japanese literals.\n", checked);
    return 0;
}
