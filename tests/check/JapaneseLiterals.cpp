#include "JapaneseLiterals.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>

namespace JapaneseLiterals {

bool isJapanese(char32_t c)
{
    return (c >= 0x3000 && c <= 0x30FF)    // punctuation, hiragana, katakana
           || (c >= 0x31F0 && c <= 0x31FF) // katakana extensions
           || (c >= 0x3400 && c <= 0x4DBF) // kanji, extension A
           || (c >= 0x4E00 && c <= 0x9FFF) // kanji
           || (c >= 0xF900 && c <= 0xFAFF) // compatibility kanji
           || (c >= 0xFF00 && c <= 0xFFEF) // full-width forms, half-width kana
           || (c >= 0x20000 && c <= 0x3134F);
}

namespace {

bool holdsJapanese(const QString &text)
{
    for (const char32_t c : text.toUcs4())
        if (isJapanese(c))
            return true;
    return false;
}

bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

QList<Finding> find(const QString &source)
{
    QList<Finding> findings;
    const qsizetype n = source.size();
    int line = 1;
    qsizetype i = 0;
    auto advance = [&](qsizetype to) {
        for (; i < to && i < n; ++i)
            if (source.at(i) == u'\n')
                ++line;
    };
    while (i < n) {
        const QChar c = source.at(i);
        const QChar next = i + 1 < n ? source.at(i + 1) : QChar();
        if (c == u'/' && next == u'/') {
            const qsizetype end = source.indexOf(u'\n', i);
            advance(end < 0 ? n : end);
            continue;
        }
        if (c == u'/' && next == u'*') {
            const qsizetype end = source.indexOf(QStringLiteral("*/"), i + 2);
            advance(end < 0 ? n : end + 2);
            continue;
        }
        if (c == u'"' || c == u'\'') {
            // A literal, with whatever prefix stands right before it (u8, L, R...).
            qsizetype start = i;
            while (start > 0 && isIdentifierChar(source.at(start - 1)))
                --start;
            const QString prefix = source.mid(start, i - start);
            const int startLine = line;
            qsizetype end;
            if (c == u'"' && prefix.endsWith(u'R')) {
                const qsizetype open = source.indexOf(u'(', i);
                const QString delimiter = source.mid(i + 1, open - i - 1);
                const qsizetype close = source.indexOf(u')' + delimiter + u'"', open);
                end = close < 0 ? n : close + delimiter.size() + 2;
            } else {
                end = i + 1;
                while (end < n && source.at(end) != c && source.at(end) != u'\n') {
                    if (source.at(end) == u'\\')
                        ++end;
                    ++end;
                }
                end = qMin(end + 1, n);
            }
            const QString literal = source.mid(start, end - start);
            if (holdsJapanese(literal))
                findings.append({startLine, literal});
            advance(end);
            continue;
        }
        advance(i + 1);
    }
    return findings;
}

bool isCoreFile(const QString &pathUnderSrc)
{
    const QString path = QString(pathUnderSrc).replace(u'\\', u'/');
    static const QStringList coreFolders = {QStringLiteral("settings/"), QStringLiteral("database/"),
                                            QStringLiteral("files/"), QStringLiteral("desktop/"),
                                            QStringLiteral("colours/")};
    if (!std::any_of(coreFolders.begin(), coreFolders.end(),
                     [&](const QString &folder) { return path.startsWith(folder); }))
        return false;
    // The font choice names Japanese font families: names to look up, not
    // texts a user reads.
    return QFileInfo(path).completeBaseName() != QStringLiteral("JapaneseFont");
}

} // namespace JapaneseLiterals
