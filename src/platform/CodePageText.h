#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>
#include <vector>

struct UConverter;

/// Text files in code page 932 (Shift-JIS as Windows extends it) with CR LF
/// line ends, converted by ICU. Nothing is ever substituted: a byte sequence
/// that is not code page 932, or a character that code page 932 cannot hold,
/// is reported with its place instead of being replaced on the quiet.
///
/// Files are handled as bytes (never in text mode) and split into lines
/// before decoding: the trail byte of a double-byte character can be 0x5C or
/// any of the other ASCII punctuation bytes, so only whole lines are decoded.
/// There is no byte-order mark.
namespace CodePageText {

/// The ICU converter for code page 932. Not "ibm-943", whose table differs
/// from the Windows one (0x8160 there is U+301C, not U+FF5E).
inline constexpr char ConverterName[] = "windows-31j";

/// Where and why bytes did not decode.
struct DecodeFailure {
    qsizetype offset = 0; ///< offset of the first bad byte in the line
    QByteArray bytes;     ///< the bytes that do not form a character
    QString description;  ///< ICU's name for the failure
};

/// Where and why a text did not encode.
struct EncodeFailure {
    qsizetype index = 0;    ///< offset of the character in the text (UTF-16 units)
    char32_t character = 0; ///< the character code page 932 cannot hold
    QString description;    ///< ICU's name for the failure
};

/// One ICU converter for code page 932, set to stop at the first thing it
/// cannot convert. Keep one for a whole file: opening a converter costs far
/// more than converting a line.
class Converter
{
public:
    Converter();
    ~Converter();
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    /// False when ICU has no converter of that name (a broken ICU data
    /// file); errorString() then says why and every conversion fails.
    bool isValid() const { return m_converter != nullptr; }
    QString errorString() const { return m_error; }
    /// The name of the table ICU chose for ConverterName.
    QString resolvedName() const;

    /// Decodes the bytes of one line. False, with the place of the first bad
    /// byte in failure, when they are not code page 932.
    bool decode(QByteArrayView bytes, QString &text, DecodeFailure *failure = nullptr);
    /// The same into out, which has room for bytes.size() units (a byte never
    /// gives more than one); the length decoded, or -1 for bytes that are not
    /// code page 932.
    qsizetype decode(QByteArrayView bytes, char16_t *out, DecodeFailure *failure = nullptr);
    /// The bytes for showing to the user, whatever they hold: a sequence that
    /// is not code page 932 becomes U+FFFD.
    QString decodeForDisplay(QByteArrayView bytes);

    /// Appends the text in code page 932 to bytes. False, with the first
    /// character that code page 932 cannot hold in failure, when there is one;
    /// bytes is then left as it was.
    bool encode(QStringView text, QByteArray &bytes, EncodeFailure *failure = nullptr);

private:
    UConverter *m_converter = nullptr;
    QString m_error;
    // What ICU makes of each single byte below 0x80, asked once: most lines
    // are made of these alone and need no call into the converter.
    // NoShortcut where ICU does not decode the byte on its own.
    static constexpr char16_t NoShortcut = 0xFFFF;
    char16_t m_singleBytes[0x80];
    bool m_printableIsAscii = false; // 0x20..0x7E decode to themselves
};

/// A line as read: its text without the line end, valid until the next line
/// is read.
struct Line {
    QStringView text; ///< for a line that is not code page 932: shown with U+FFFD
    bool valid = true;
    DecodeFailure failure; ///< only when !valid
};

/// Reads a file line by line. A line ends at CR LF; a lone LF ends it too
/// (files edited on other systems), a lone CR is part of the line. A last
/// line without a line end is read like the others.
class LineReader
{
public:
    explicit LineReader(const QString &path);

    /// Opens the file for reading. False with errorString() when it cannot be
    /// opened (a directory, no permission, no converter).
    bool open();
    /// The next line. False at the end of the file and after a read error
    /// (hasError() tells them apart).
    bool readLine(Line &line);
    bool hasError() const { return m_error; }
    QString errorString() const { return m_errorString; }

private:
    bool fill();

    QFile m_file;
    Converter m_converter;
    std::vector<char16_t> m_text; // the decoded line
    QString m_display;            // a line that did not decode, for showing
    QByteArray m_buffer;
    qsizetype m_pos = 0;     // start of the next line in m_buffer
    qsizetype m_scanned = 0; // bytes after m_pos already known to hold no LF
    bool m_atEnd = false;
    bool m_error = false;
    QString m_errorString;
};

/// Why a file was not written.
struct WriteFailure {
    enum class Kind {
        Unencodable, ///< a line holds a character that code page 932 cannot hold
        ReadOnly,    ///< the file exists and must not be written
        System,      ///< opening, writing, the disk, the final rename
    };
    Kind kind = Kind::System;
    qsizetype line = -1;  ///< Unencodable: index of the line
    EncodeFailure encode; ///< Unencodable: the character and its place in that line
    QString description;  ///< the system's (or ICU's) description of the failure
};

/// Replaces the file's content with the lines, each ending in CR LF, all or
/// nothing: every line is encoded before anything is opened, and the bytes go
/// to a temporary file in the same folder that takes the file's name only once
/// it is complete. On any failure the file keeps its old content. A file that
/// is marked read-only is refused (renaming over it would succeed).
bool writeLines(const QString &path, const QStringList &lines, WriteFailure *failure = nullptr);

} // namespace CodePageText
