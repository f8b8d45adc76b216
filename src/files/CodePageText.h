#pragma once

#include "files/Failure.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <functional>
#include <optional>

struct UConverter;

/// Text in code page 932 (Shift-JIS as Windows extends it) with CR LF line
/// ends, converted by ICU. Nothing is ever substituted: a byte sequence
/// that is not code page 932, or a character that code page 932 cannot hold,
/// is reported with its place instead of being replaced on the quiet.
///
/// A file's bytes as read (never in text mode) are decoded in one go: the
/// code page has no shift states, and neither CR nor LF is ever the trail
/// byte of a double-byte character, so the line ends of the text are those
/// of the bytes. There is no byte-order mark. Reading and replacing the file
/// itself is GuardedFile's.
///
/// Nothing here is worded for a user: ICU's failure to open its converter
/// is a Failure; bytes or characters that do not convert are told by place.
namespace CodePageText {

/// The ICU converter for code page 932. Not "ibm-943", whose table differs
/// from the Windows one (0x8160 there is U+301C, not U+FF5E).
inline constexpr char ConverterName[] = "windows-31j";

/// The text as code page 932 stores it: each character that the code page
/// holds only under a look-alike code point is replaced by that one, as
/// Japanese input methods and other systems' tables give them (the wave dash
/// U+301C is stored as 0x8160, read back as the full-width tilde U+FF5E).
/// Every other character is left as it is, whether the code page holds it or
/// not.
QString savedForm(QStringView text);

/// Where and why bytes did not decode.
struct DecodeFailure {
    qsizetype offset = 0; ///< offset of the first bad byte in the bytes given
    QByteArray bytes;     ///< the bytes that do not form a character
    QString description;  ///< ICU's name for the failure
};

/// Where and why a text did not encode.
struct EncodeFailure {
    qsizetype index = 0;    ///< offset of the character in the text (UTF-16 units)
    char32_t character = 0; ///< the character code page 932 cannot hold
    QString description;    ///< ICU's name for the failure
};

/// An ICU converter for code page 932, set to stop at the first thing it
/// cannot convert. Opened once for each thread and shared by the thread's
/// Converters; a Converter belongs to the thread that made it.
class Converter
{
public:
    Converter();
    ~Converter();
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    /// Why ICU has no converter of that name (a broken ICU data file); then
    /// every conversion fails. Empty when it has.
    std::optional<Failure> openFailure() const;

    /// Decodes the bytes. False, with the place of the first bad byte in
    /// failure, when they are not code page 932; text then holds what came
    /// before that byte.
    bool decode(QByteArrayView bytes, QString &text, DecodeFailure *failure = nullptr);
    /// The bytes for showing to the user, whatever they hold: a sequence that
    /// is not code page 932 becomes U+FFFD. first, when given, gets the
    /// first such sequence as decode would give it, and is left as it was
    /// when there is none.
    QString decodeForDisplay(QByteArrayView bytes, DecodeFailure *first = nullptr);

    /// Appends the text in code page 932 to bytes. False, with the first
    /// character that code page 932 cannot hold in failure, when there is one;
    /// bytes is then left as it was.
    bool encode(QStringView text, QByteArray &bytes, EncodeFailure *failure = nullptr);

private:
    // What ICU says of the bad sequence it stopped at, after `consumed`
    // bytes.
    void describe(int code, qsizetype consumed, DecodeFailure &failure) const;

    UConverter *m_converter = nullptr;
    int m_openCode = 0; // ICU's UErrorCode, when it has no converter
    QString m_openError;
};

/// A line as read: its text without the line end, valid while the function
/// it is handed to runs.
struct Line {
    QStringView text; ///< for a line that is not code page 932: shown with U+FFFD
    bool valid = true;
    DecodeFailure failure; ///< only when !valid; the offset counts from the line's start
};

/// Takes each line in turn.
using LineTaker = std::function<void(const Line &)>;

/// Decodes the bytes and hands over their lines in order. A line ends at
/// CR LF; a lone LF or a lone CR ends it too (files edited on other
/// systems). A last line without a line end is a line like the
/// others. A line that is not code page 932 comes with its failure, and the
/// lines around it are read as usual.
void decodeLines(QByteArrayView bytes, Converter &converter, const LineTaker &take);

} // namespace CodePageText
