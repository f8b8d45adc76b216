/*
 * Builds failures through named factories over one private constructor, each fixing the source its
 * code is read by.
 */
#include "files/Failure.h"

Failure Failure::system(int error)
{
    return Failure(Source::System, error, qt_error_string(error));
}

Failure Failure::sqlite(int resultCode, const QString &words)
{
    return Failure(Source::Sqlite, resultCode, words);
}

Failure Failure::server(const QByteArray &sqlstate, const QString &words)
{
    Failure failure(Source::Server, 0, words);
    // Set afterwards, since the constructor takes no SQLSTATE.
    failure.m_sqlstate = sqlstate;
    return failure;
}

Failure Failure::icu(int code, const QString &words)
{
    return Failure(Source::Icu, code, words);
}

Failure Failure::refused(Refusal refusal)
{
    // TooLarge is stored as 2, which is also ENOENT; only the source tells them apart.
    return Failure(Source::Files, int(refusal), QString());
}

Failure Failure::words(const QString &words)
{
    return Failure(Source::Words, 0, words);
}
