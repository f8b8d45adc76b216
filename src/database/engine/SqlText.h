#pragma once

#include <QString>

/// Names and values written into SQL text, the same way for SQLite and for
/// PostgreSQL (with standard_conforming_strings on, its default): a name as
/// a quoted identifier and a value as a literal, each with its one quote
/// character doubled, so that neither can end early and become SQL.
namespace Jet::SqlText {

/// The identifier in double quotes: "a""b" for a"b.
inline QString quoted(const QString &identifier)
{
    QString text = identifier;
    text.replace(u'"', QStringLiteral("\"\""));
    return u'"' + text + u'"';
}

/// The text as a string literal: 'it''s' for it's.
inline QString literal(const QString &text)
{
    QString escaped = text;
    escaped.replace(u'\'', QStringLiteral("''"));
    return u'\'' + escaped + u'\'';
}

} // namespace Jet::SqlText
