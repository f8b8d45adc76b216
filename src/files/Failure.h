#pragma once

#include <QByteArray>
#include <QString>

/// Why something was not done, as the place that failed knows it: whose
/// code it is (the system's errno, SQLite's result code, the server's
/// SQLSTATE, ICU's error code, or a refusal of our own files layer), the
/// code itself, and the words of whoever refused, as detail.
///
/// The core never words a failure for the user: it hands this up as it is,
/// and the window chooses its sentence by the code. The words are shown
/// after that sentence and are never searched, since they come in whatever
/// language the system runs in.
///
/// One convention throughout the core: an operation that either does what
/// it says or fails returns std::optional<Failure>, empty when it did; what
/// it makes goes to a parameter. An operation with more to report than that
/// returns a result of its own that holds a Failure. The database engine,
/// whose object model throws, carries one in its error.
class Failure
{
public:
    /// Whose code code() is.
    enum class Source : quint8 {
        Words,  ///< none: a library that gives its words only
        System, ///< errno
        Sqlite, ///< SQLite's extended result code
        Server, ///< the database server; its SQLSTATE is sqlstate(), code() is 0
        Icu,    ///< ICU's UErrorCode
        Files,  ///< a Refusal of our files layer, which the system would have allowed
    };

    /// What our files layer refuses on its own.
    enum class Refusal {
        NotRegular = 1, ///< a FIFO, a device or a socket where a file is expected; left as it is
        TooLarge,       ///< reading: larger than the bound given
        UntrustedLink,  ///< a symbolic link on the way belongs to another user; not followed
        ReadOnly,       ///< replacing: the file's own mode says it is not to be written
    };

    /// errno with the C library's words for it, in the locale the program runs in.
    static Failure system(int error);
    static Failure sqlite(int resultCode, const QString &words);
    /// sqlstate is empty when the server was never reached (libpq's own words only).
    static Failure server(const QByteArray &sqlstate, const QString &words);
    static Failure icu(int code, const QString &words);
    static Failure refused(Refusal refusal);
    static Failure words(const QString &words);

    Source source() const { return m_source; }
    int code() const { return m_code; }
    QByteArray sqlstate() const { return m_sqlstate; }
    /// Whoever refused, in their own words; empty for a Refusal.
    QString detail() const { return m_detail; }

    /// Whether it is this errno of the system's.
    bool is(int systemError) const { return m_source == Source::System && m_code == systemError; }
    /// Whether it is this refusal of the files layer.
    bool is(Refusal refusal) const { return m_source == Source::Files && m_code == int(refusal); }

private:
    Failure(Source source, int code, const QString &detail) : m_source(source), m_code(code), m_detail(detail)
    {
    }

    Source m_source;
    int m_code;
    QString m_detail;
    QByteArray m_sqlstate;
};

/// Our own SQLSTATEs, for what neither the server nor libpq gives a code
/// of its own, in the subclasses SQLSTATE leaves to implementations: the
/// database engine sets them on a Failure::server(), and the window words
/// them like any other.
namespace OwnSqlstate {
/// The server's certificate did not pass the check the string asked for.
inline constexpr char CertificateUnverified[] = "08T01";
/// A server, or the look-up of the host names, did not answer within its bound.
inline constexpr char NoAnswerInTime[] = "08T02";
/// Servers let the user in, and none of them is what target_session_attrs asks for.
inline constexpr char NoHostMeetsSessionAttrs[] = "08T03";
/// A server answered, then broke off or sent what could not be read.
inline constexpr char BrokeOff[] = "08T04";
/// A connection pooler in between cannot reach a database made just now.
inline constexpr char PoolerCannotReachNew[] = "08T05";
/// A connection pooler in between does not pass on the string's options.
inline constexpr char OptionsRefusedByPooler[] = "08T06";
/// The server is a standby, which takes no changes.
inline constexpr char OnStandby[] = "25T01";
/// The database is not encoded in UTF8.
inline constexpr char NotUtf8[] = "22T01";
/// The user may not create in the schema the tables would go to.
inline constexpr char CannotCreateInSchema[] = "42T01";
/// A role's own search_path overrides the database's.
inline constexpr char RoleSearchPathOverrides[] = "42T02";
} // namespace OwnSqlstate
