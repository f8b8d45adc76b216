#include "files/CodePageText.h"

#include <QtAlgorithms>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/utf16.h>

namespace CodePageText {

namespace {

QString icuError(UErrorCode code)
{
    return QString::fromLatin1(u_errorName(code));
}

// Where the line that starts at `from` ends: its text runs to `end`, the
// next line starts at `next`. The one place that knows what ends a line, for
// the bytes and for the text decoded from them alike.
struct LineEnd {
    qsizetype end;
    qsizetype next;
    bool found; // false for a last line without a line end
};

// The first CR or LF at or after `from`, or `size`. The search stops at
// the next line end of either kind, so a file is looked through once
// whatever ends its lines.
template <typename Unit> qsizetype firstLineBreak(const Unit *data, qsizetype size, qsizetype from)
{
    for (qsizetype i = from; i < size; ++i)
        if (data[i] == Unit('\n') || data[i] == Unit('\r'))
            return i;
    return size;
}

template <typename Unit> LineEnd lineEnd(const Unit *data, qsizetype size, qsizetype from)
{
    const qsizetype cut = firstLineBreak(data, size, from);
    if (cut == size)
        return {cut, cut, false};
    const bool crLf = data[cut] == Unit('\r') && cut + 1 < size && data[cut + 1] == Unit('\n');
    return {cut, cut + (crLf ? 2 : 1), true};
}

LineEnd lineEnd(QStringView text, qsizetype from)
{
    return lineEnd(text.utf16(), text.size(), from);
}

LineEnd lineEnd(QByteArrayView bytes, qsizetype from)
{
    return lineEnd(bytes.data(), bytes.size(), from);
}

} // namespace

// ------------------------------------------------------------------ Converter

namespace {

// Opening a converter looks its name up in ICU's alias table under a lock,
// which cost a twentieth of reading a typical env.ini each time.
// Each thread opens one converter the first time it needs it and keeps it
// (an ICU converter must not be used by two threads at once). Converters
// on one thread share it: every conversion below runs to its end in one
// ICU call and flushes or resets the converter before it returns, so the
// next one always finds it as opened.
struct OpenedConverter {
    OpenedConverter()
    {
        UErrorCode code = U_ZERO_ERROR;
        converter = ucnv_open(ConverterName, &code);
        if (U_SUCCESS(code)) {
            // Stop rather than substitute, both ways: a '?' or U+FFFD written
            // on the quiet would change a setting without anybody noticing.
            ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &code);
            ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &code);
            // Fallback mappings would turn characters the code page does not
            // have into look-alikes; keep them off.
            ucnv_setFallback(converter, false);
        }
        if (U_FAILURE(code)) {
            openCode = code;
            openError = icuError(code);
            if (converter)
                ucnv_close(converter);
            converter = nullptr;
        }
    }
    ~OpenedConverter()
    {
        if (converter)
            ucnv_close(converter);
    }
    OpenedConverter(const OpenedConverter &) = delete;
    OpenedConverter &operator=(const OpenedConverter &) = delete;

    UConverter *converter = nullptr;
    int openCode = 0;
    QString openError;
};

const OpenedConverter &threadConverter()
{
    thread_local const OpenedConverter opened;
    return opened;
}

} // namespace

Converter::Converter()
{
    const OpenedConverter &opened = threadConverter();
    m_converter = opened.converter;
    m_openCode = opened.openCode;
    m_openError = opened.openError;
}

Converter::~Converter() = default;

std::optional<Failure> Converter::openFailure() const
{
    if (m_converter)
        return std::nullopt;
    return Failure::icu(m_openCode, m_openError);
}

bool Converter::decode(QByteArrayView bytes, QString &text, DecodeFailure *failure)
{
    if (!m_converter) {
        text.clear();
        if (failure)
            *failure = {0, bytes.toByteArray(), m_openError};
        return false;
    }
    // A byte never gives more than one UTF-16 unit in this code page.
    text.resize(bytes.size());
    UChar *const targetStart = reinterpret_cast<UChar *>(text.data());
    UChar *target = targetStart;
    const char *const sourceStart = bytes.data();
    const char *source = sourceStart;
    UErrorCode code = U_ZERO_ERROR;
    ucnv_toUnicode(m_converter, &target, targetStart + bytes.size(), &source, sourceStart + bytes.size(),
                   nullptr, true, &code);
    text.truncate(target - targetStart);
    if (U_SUCCESS(code))
        return true;
    if (failure)
        describe(code, source - sourceStart, *failure);
    ucnv_resetToUnicode(m_converter);
    return false;
}

void Converter::describe(int code, qsizetype consumed, DecodeFailure &failure) const
{
    char invalid[32];
    int8_t length = sizeof invalid;
    UErrorCode ignored = U_ZERO_ERROR;
    ucnv_getInvalidChars(m_converter, invalid, &length, &ignored);
    if (U_FAILURE(ignored))
        length = 0;
    failure.offset = consumed - length;
    failure.bytes = QByteArray(invalid, length);
    failure.description = icuError(UErrorCode(code));
}

QString Converter::decodeForDisplay(QByteArrayView bytes, DecodeFailure *first)
{
    QString text;
    if (!m_converter) {
        if (first)
            *first = {0, bytes.toByteArray(), m_openError};
        return QString(bytes.size(), QChar::ReplacementCharacter);
    }
    text.resize(bytes.size());
    UChar *const targetStart = reinterpret_cast<UChar *>(text.data());
    UChar *target = targetStart;
    const char *const sourceStart = bytes.data();
    const char *source = sourceStart;
    const char *const sourceEnd = bytes.data() + bytes.size();
    // Decode up to each bad sequence, mark it and go on after it; the bad
    // sequence is at least one byte, so the text never outgrows the bytes.
    bool bad = false;
    while (true) {
        UErrorCode code = U_ZERO_ERROR;
        ucnv_toUnicode(m_converter, &target, targetStart + bytes.size(), &source, sourceEnd, nullptr, true,
                       &code);
        if (U_SUCCESS(code))
            break;
        if (first && !bad)
            describe(code, source - sourceStart, *first);
        bad = true;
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
            *failure = {0, text.isEmpty() ? U'\0' : char32_t(text.at(0).unicode()), m_openError};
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

// ---------------------------------------------------------------- look-alikes

namespace {

// The characters that code page 932 holds under another code point: what
// the JIS tables (and so input methods and other systems) call them, and the
// code point of code page 932's own table for the same bytes.
struct LookAlike {
    char16_t typed;
    char16_t stored;
};
constexpr LookAlike lookAlikes[] = {
    {u'\u00A2', u'\uFFE0'}, // cent sign, 0x8191
    {u'\u00A3', u'\uFFE1'}, // pound sign, 0x8192
    {u'\u00A6', u'\uFFE4'}, // broken bar, 0xFA55
    {u'\u00AC', u'\uFFE2'}, // not sign, 0x81CA
    {u'\u2014', u'\u2015'}, // em dash, 0x815C
    {u'\u2016', u'\u2225'}, // double vertical line, 0x8161
    {u'\u2212', u'\uFF0D'}, // minus sign, 0x817C
    {u'\u301C', u'\uFF5E'}, // wave dash, 0x8160
};

} // namespace

QString savedForm(QStringView text)
{
    QString saved = text.toString();
    for (QChar &c : saved)
        for (const LookAlike &pair : lookAlikes)
            if (c.unicode() == pair.typed)
                c = QChar(pair.stored);
    return saved;
}

// ------------------------------------------------------------------- reading

void decodeLines(QByteArrayView bytes, Converter &converter, const LineTaker &take)
{
    // One buffer for every pass: each pass decodes what is left, which is
    // never more than the first pass had.
    QString text;
    qsizetype pos = 0; // the first byte not yet handed over
    while (pos < bytes.size()) {
        // Where this pass stops is all it needs: the line that stops it is
        // decoded again on its own.
        const bool whole = converter.decode(bytes.sliced(pos), text);
        // The lines decoded to their end; without a bad byte, the last line
        // too.
        qsizetype from = 0;
        qsizetype decoded = 0;
        while (from < text.size()) {
            const LineEnd cut = lineEnd(QStringView(text), from);
            if (!cut.found && !whole)
                break;
            take({QStringView(text).sliced(from, cut.end - from), true, {}});
            from = cut.next;
            ++decoded;
        }
        if (whole)
            break;
        // The line that holds the bad bytes comes after those, and is decoded
        // on its own, in one go for the text shown and its first bad
        // sequence, so that the failure names its place in the line and
        // what the line's own end makes of a lead byte.
        for (; decoded > 0; --decoded)
            pos = lineEnd(bytes, pos).next;
        const LineEnd cut = lineEnd(bytes, pos);
        Line line;
        line.failure.offset = -1;
        const QString lineText = converter.decodeForDisplay(bytes.sliced(pos, cut.end - pos), &line.failure);
        line.valid = line.failure.offset < 0;
        line.text = lineText;
        take(line);
        pos = cut.next;
    }
}

} // namespace CodePageText
