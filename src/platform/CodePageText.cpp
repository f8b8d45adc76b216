#include "platform/CodePageText.h"

#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/utf16.h>
#include <vector>

namespace CodePageText {

namespace {

// Reads this much at a time; lines are cut out of the buffer without copying.
constexpr qsizetype ChunkSize = 64 * 1024;

QString icuError(UErrorCode code)
{
    return QString::fromLatin1(u_errorName(code));
}

} // namespace

// ------------------------------------------------------------------ Converter

Converter::Converter()
{
    std::fill(std::begin(m_singleBytes), std::end(m_singleBytes), NoShortcut);
    UErrorCode code = U_ZERO_ERROR;
    m_converter = ucnv_open(ConverterName, &code);
    if (U_FAILURE(code)) {
        m_error = QStringLiteral("ICU converter %1: %2").arg(QLatin1String(ConverterName), icuError(code));
        if (m_converter)
            ucnv_close(m_converter);
        m_converter = nullptr;
        return;
    }
    // Stop rather than substitute, both ways: a '?' or U+FFFD written on the
    // quiet would change a setting without anybody noticing.
    ucnv_setToUCallBack(m_converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &code);
    ucnv_setFromUCallBack(m_converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &code);
    // Fallback mappings would turn characters the code page does not have
    // into look-alikes; keep them off.
    ucnv_setFallback(m_converter, false);
    if (U_FAILURE(code)) {
        m_error = QStringLiteral("ICU converter %1: %2").arg(QLatin1String(ConverterName), icuError(code));
        ucnv_close(m_converter);
        m_converter = nullptr;
        return;
    }
    // Not simply ASCII: this table swaps a few control codes (0x1A, 0x1C,
    // 0x7F), and whatever it does, the shortcut must do the same.
    for (int byte = 0; byte < 0x80; ++byte) {
        const char source = char(byte);
        UChar target[2];
        code = U_ZERO_ERROR;
        const int32_t length = ucnv_toUChars(m_converter, target, 2, &source, 1, &code);
        m_singleBytes[byte] = U_SUCCESS(code) && length == 1 ? target[0] : NoShortcut;
        ucnv_resetToUnicode(m_converter);
    }
    m_printableIsAscii = true;
    for (int byte = 0x20; byte < 0x7F; ++byte)
        m_printableIsAscii = m_printableIsAscii && m_singleBytes[byte] == byte;
}

Converter::~Converter()
{
    if (m_converter)
        ucnv_close(m_converter);
}

QString Converter::resolvedName() const
{
    if (!m_converter)
        return QString();
    UErrorCode code = U_ZERO_ERROR;
    const char *name = ucnv_getName(m_converter, &code);
    return U_SUCCESS(code) ? QString::fromLatin1(name) : QString();
}

bool Converter::decode(QByteArrayView bytes, QString &text, DecodeFailure *failure)
{
    // A byte never gives more than one UTF-16 unit in this code page.
    text.resize(bytes.size());
    const qsizetype length = decode(bytes, reinterpret_cast<char16_t *>(text.data()), failure);
    text.truncate(std::max<qsizetype>(length, 0));
    return length >= 0;
}

qsizetype Converter::decode(QByteArrayView bytes, char16_t *out, DecodeFailure *failure)
{
    if (!m_converter) {
        if (failure)
            *failure = {0, bytes.toByteArray(), m_error};
        return -1;
    }
    const uchar *const in = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype size = bytes.size();
    if (m_printableIsAscii) {
        // Printable ASCII only, the common line: widen it. Both loops are
        // written so that the compiler can do many bytes at a time.
        uchar lowest = 0xFF;
        uchar highest = 0;
        for (qsizetype i = 0; i < size; ++i) {
            lowest = std::min(lowest, in[i]);
            highest = std::max(highest, in[i]);
        }
        if (lowest >= 0x20 && highest < 0x7F) {
            for (qsizetype i = 0; i < size; ++i)
                out[i] = in[i];
            return size;
        }
    }
    qsizetype done = 0;
    for (; done < size; ++done) {
        const uchar byte = in[done];
        if (byte >= 0x80 || m_singleBytes[byte] == NoShortcut)
            break;
        out[done] = m_singleBytes[byte];
    }
    if (done == size)
        return size;

    // ICU goes on from the first byte the table could not do: the code page
    // has no shift states, so nothing before it changes how it reads.
    UChar *const targetStart = reinterpret_cast<UChar *>(out);
    UChar *target = targetStart + done;
    const char *const sourceStart = bytes.data();
    const char *source = sourceStart + done;
    UErrorCode code = U_ZERO_ERROR;
    ucnv_toUnicode(m_converter, &target, targetStart + size, &source, sourceStart + size, nullptr, true,
                   &code);
    if (U_SUCCESS(code))
        return target - targetStart;
    if (failure) {
        char invalid[32];
        int8_t length = sizeof invalid;
        UErrorCode ignored = U_ZERO_ERROR;
        ucnv_getInvalidChars(m_converter, invalid, &length, &ignored);
        if (U_FAILURE(ignored))
            length = 0;
        failure->offset = (source - sourceStart) - length;
        failure->bytes = QByteArray(invalid, length);
        failure->description = icuError(code);
    }
    ucnv_resetToUnicode(m_converter);
    return -1;
}

QString Converter::decodeForDisplay(QByteArrayView bytes)
{
    QString text;
    if (!m_converter)
        return QString(bytes.size(), QChar::ReplacementCharacter);
    text.resize(bytes.size());
    UChar *const targetStart = reinterpret_cast<UChar *>(text.data());
    UChar *target = targetStart;
    const char *source = bytes.data();
    const char *const sourceEnd = bytes.data() + bytes.size();
    // Decode up to each bad sequence, mark it and go on after it; the bad
    // sequence is at least one byte, so the text never outgrows the bytes.
    while (true) {
        UErrorCode code = U_ZERO_ERROR;
        ucnv_toUnicode(m_converter, &target, targetStart + bytes.size(), &source, sourceEnd, nullptr, true,
                       &code);
        if (U_SUCCESS(code))
            break;
        ucnv_resetToUnicode(m_converter);
        *target++ = QChar::ReplacementCharacter;
        if (source >= sourceEnd)
            break;
    }
    text.truncate(target - targetStart);
    return text;
}

bool Converter::encode(QStringView text, QByteArray &bytes, EncodeFailure *failure)
{
    if (!m_converter) {
        if (failure)
            *failure = {0, text.isEmpty() ? U'\0' : char32_t(text.at(0).unicode()), m_error};
        return false;
    }
    const qsizetype before = bytes.size();
    // At most two bytes for each UTF-16 unit.
    const qsizetype capacity = 2 * text.size();
    bytes.resize(before + capacity);
    char *const targetStart = bytes.data() + before;
    char *target = targetStart;
    const UChar *const sourceStart = reinterpret_cast<const UChar *>(text.utf16());
    const UChar *source = sourceStart;
    UErrorCode code = U_ZERO_ERROR;
    ucnv_fromUnicode(m_converter, &target, targetStart + capacity, &source, sourceStart + text.size(),
                     nullptr, true, &code);
    if (U_SUCCESS(code)) {
        bytes.truncate(before + (target - targetStart));
        return true;
    }
    if (failure) {
        UChar invalid[4];
        int8_t length = 4;
        UErrorCode ignored = U_ZERO_ERROR;
        ucnv_getInvalidUChars(m_converter, invalid, &length, &ignored);
        if (U_FAILURE(ignored) || length <= 0) {
            invalid[0] = source > sourceStart ? source[-1] : 0;
            length = 1;
        }
        failure->index = (source - sourceStart) - length;
        failure->character = (length == 2 && U16_IS_LEAD(invalid[0]) && U16_IS_TRAIL(invalid[1]))
                                 ? char32_t(U16_GET_SUPPLEMENTARY(invalid[0], invalid[1]))
                                 : char32_t(invalid[0]);
        failure->description = icuError(code);
    }
    ucnv_resetFromUnicode(m_converter);
    bytes.truncate(before);
    return false;
}

// ----------------------------------------------------------------- LineReader

LineReader::LineReader(const QString &path) : m_file(path) {}

bool LineReader::open()
{
    if (!m_converter.isValid()) {
        m_errorString = m_converter.errorString();
        return false;
    }
    // Bytes as they are: text mode would take CR LF apart before the lines
    // are decoded.
    if (!m_file.open(QIODevice::ReadOnly)) {
        m_errorString = m_file.errorString();
        return false;
    }
    return true;
}

bool LineReader::fill()
{
    // Drop what has been handed out, then append the next chunk.
    if (m_pos > 0) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    const qsizetype kept = m_buffer.size();
    m_buffer.resize(kept + ChunkSize);
    const qint64 got = m_file.read(m_buffer.data() + kept, ChunkSize);
    if (got < 0) {
        m_buffer.truncate(kept);
        m_error = true;
        m_errorString = m_file.errorString();
        return false;
    }
    m_buffer.truncate(kept + got);
    if (got == 0)
        m_atEnd = true;
    return true;
}

bool LineReader::readLine(Line &line)
{
    if (m_error || !m_file.isOpen())
        return false;
    for (;;) {
        const char *const start = m_buffer.constData() + m_pos;
        const qsizetype available = m_buffer.size() - m_pos;
        const void *lf = available > m_scanned
                             ? std::memchr(start + m_scanned, '\n', size_t(available - m_scanned))
                             : nullptr;
        qsizetype length;
        if (lf) {
            length = static_cast<const char *>(lf) - start;
            m_pos += length + 1;
            if (length > 0 && start[length - 1] == '\r')
                --length;
        } else if (m_atEnd) {
            if (available == 0)
                return false;
            // The last line, without a line end.
            length = available;
            m_pos += length;
        } else {
            m_scanned = available;
            if (!fill())
                return false;
            continue;
        }
        m_scanned = 0;
        const QByteArrayView bytes(start, length);
        if (qsizetype(m_text.size()) < length)
            m_text.resize(size_t(length));
        const qsizetype decoded = m_converter.decode(bytes, m_text.data(), &line.failure);
        line.valid = decoded >= 0;
        if (line.valid) {
            line.text = QStringView(m_text.data(), decoded);
        } else {
            m_display = m_converter.decodeForDisplay(bytes);
            line.text = m_display;
        }
        return true;
    }
}

// ----------------------------------------------------------------- writeLines

bool writeLines(const QString &path, const QStringList &lines, WriteFailure *failure)
{
    WriteFailure ignored;
    WriteFailure &result = failure ? *failure : ignored;

    // Everything is encoded first, so that a character the code page cannot
    // hold stops the save before the file is touched.
    Converter converter;
    QByteArray bytes;
    qsizetype total = 0;
    for (const QString &line : lines)
        total += 2 * line.size() + 2;
    bytes.reserve(total);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        EncodeFailure encodeFailure;
        if (!converter.encode(lines.at(i), bytes, &encodeFailure)) {
            result.kind = converter.isValid() ? WriteFailure::Kind::Unencodable : WriteFailure::Kind::System;
            result.line = i;
            result.encode = encodeFailure;
            result.description = encodeFailure.description;
            return false;
        }
        bytes.append("\r\n", 2);
    }

    // Renaming the new file into place would replace a read-only file as
    // well; a file marked read-only is the user's wish not to have it written.
    const QFileInfo existing(path);
    if (existing.exists() && existing.isFile() && !existing.isWritable()) {
        result.kind = WriteFailure::Kind::ReadOnly;
        result.description = QStringLiteral("ファイルは読み取り専用です。");
        return false;
    }

    QSaveFile file(path);
    // Only the temporary file and the rename: writing straight into the file
    // could leave it half written.
    file.setDirectWriteFallback(false);
    const auto systemFailure = [&](const QString &description) {
        result.kind = WriteFailure::Kind::System;
        result.description = description;
        return false;
    };
    // Unbuffered, so that every write reaches the system here and its
    // failure is seen: a failure while commit() flushes a buffer would go
    // unnoticed, and the short file would be renamed into place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return systemFailure(file.errorString());
    // A full disk first takes what fits and fails only on the next write,
    // which then says why.
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0) {
            const QString description = file.errorString();
            file.cancelWriting();
            return systemFailure(description);
        }
        done += written;
    }
    // commit() syncs and renames the file into place.
    if (!file.commit())
        return systemFailure(file.errorString());
    return true;
}

} // namespace CodePageText
