#include "files/FileName.h"

#include <QFile>

namespace FileName {

bool isText(QByteArrayView native)
{
    const QByteArray bytes = native.toByteArray();
    return QFile::encodeName(QFile::decodeName(bytes)) == bytes;
}

QString shown(QByteArrayView native)
{
    QString text;
    for (qsizetype i = 0; i < native.size();) {
        // The length a UTF-8 sequence of this lead byte has; 0 for a byte
        // that leads none.
        const uchar lead = uchar(native[i]);
        const qsizetype length = lead < 0x80             ? 1
                                 : (lead & 0xE0) == 0xC0 ? 2
                                 : (lead & 0xF0) == 0xE0 ? 3
                                 : (lead & 0xF8) == 0xF0 ? 4
                                                         : 0;
        // Overlong forms, surrogates and the like do not come back as they
        // were: they are bad bytes too.
        if (length > 0 && i + length <= native.size()) {
            const QByteArrayView sequence = native.sliced(i, length);
            if (isText(sequence)) {
                text += QFile::decodeName(sequence.toByteArray());
                i += length;
                continue;
            }
        }
        text += QStringLiteral("\\x") + QString::number(lead, 16).toUpper().rightJustified(2, u'0');
        ++i;
    }
    return text;
}

} // namespace FileName
