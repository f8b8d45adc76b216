#pragma once

// Finds Japanese text in string and character literals of C++ sources, so
// that the core (settings, database, files, desktop) keeps
// every sentence a user reads out of its code. Comments do not count.

#include <QList>
#include <QString>

namespace JapaneseLiterals {

struct Finding {
    int line;        ///< 1-based line where the literal starts
    QString literal; ///< as written, quotes and prefix included

    bool operator==(const Finding &) const = default;
};

/// The literals of a C++ source text that hold a Japanese character.
QList<Finding> find(const QString &source);

/// True for a kana, kanji, Japanese punctuation or full-width character.
bool isJapanese(char32_t character);

/// Whether a file, given by its path under src/, belongs to the core that
/// must hold no Japanese literals. The widgets draw text of their own (the
/// calendar's weekday names, the design's font family), so they may.
bool isCoreFile(const QString &pathUnderSrc);

} // namespace JapaneseLiterals
