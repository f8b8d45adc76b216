#include "desktop/JapaneseFont.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QtMath>
#include <algorithm>
#include <fontconfig/fontconfig.h>
#include <future>

namespace JapaneseFont {

namespace {

// Faces to take when the one asked for is missing, best first: the Windows
// interface faces the layout was measured with, then the free faces of Linux
// desktops, proportional gothic before fixed-width gothic, so that captions
// keep roughly the widths they were designed for.
const QStringList &preferredFamilies()
{
    static const QStringList families = {
        QStringLiteral("MS PGothic"),
        QStringLiteral("MS UI Gothic"),
        QStringLiteral("Meiryo UI"),
        QStringLiteral("IPAPGothic"),
        QStringLiteral("VL PGothic"),
        QStringLiteral("Noto Sans CJK JP"),
        QStringLiteral("Source Han Sans JP"),
        QStringLiteral("TakaoPGothic"),
        QStringLiteral("IPAGothic"),
        QStringLiteral("VL Gothic"),
        QStringLiteral("Noto Sans Mono CJK JP"),
    };
    return families;
}

// Below this a Japanese caption can no longer be read, so fitting stops there.
constexpr qreal smallestPointSize = 6.0;
constexpr qreal pointStep = 0.25;

// Drawn from the chosen face's glyphs only, without its layout tables.
constexpr QFont::StyleStrategy drawnAlone =
    QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferNoShaping);

QFont withSize(const QFont &font, qreal pointSize)
{
    QFont result(font);
    result.setPointSizeF(pointSize);
    return result;
}

std::future<void> &configurationRead()
{
    static std::future<void> reading;
    return reading;
}

} // namespace

void prepare()
{
    // Reading the configuration (dozens of XML files and the font caches)
    // takes several milliseconds, and nothing about it needs the display:
    // it runs while the main thread connects to the display. The font
    // database's own first call then finds it done. Only one reader may be
    // at it at a time, or both would do the whole work.
    if (!configurationRead().valid())
        configurationRead() = std::async(std::launch::async, [] { FcInit(); });
}

const QStringList &installedFamilies()
{
    if (configurationRead().valid())
        configurationRead().wait();
    // The font database reads the system's font list once for the whole
    // process; asking it for the Japanese faces is a look at that list.
    static const QStringList families = QFontDatabase::families(QFontDatabase::Japanese);
    return families;
}

QString family(const QString &wanted)
{
    static QHash<QString, QString> chosen;
    if (auto found = chosen.constFind(wanted); found != chosen.cend())
        return *found;

    const QStringList &installed = installedFamilies();
    const auto isInstalled = [&installed](const QString &name) {
        return installed.contains(name, Qt::CaseInsensitive);
    };
    QString result = wanted;
    if (!isInstalled(wanted)) {
        const QStringList &preferred = preferredFamilies();
        const auto best = std::find_if(preferred.cbegin(), preferred.cend(), isInstalled);
        if (best != preferred.cend())
            result = *best;
        else if (!installed.isEmpty())
            result = installed.constFirst();
    }
    chosen.insert(wanted, result);
    return result;
}

QFont font(const QString &wanted, qreal pointSize)
{
    const QString chosen = family(wanted);
    QFont result(chosen);
    result.setPointSizeF(pointSize);
    result.setWeight(QFont::Normal);
    // A Japanese face has every character of the program's own texts, and
    // kana, kanji and Latin need none of its substitution and positioning
    // rules. Drawn from the face alone, a text needs no search of the
    // system's fonts for faces to fill gaps, once for every script it holds,
    // nor a pass through the face's layout tables: together more than a
    // tenth of the window's first paint. covering() gives the full font
    // where a text needs more.
    if (installedFamilies().contains(chosen, Qt::CaseInsensitive))
        result.setStyleStrategy(drawnAlone);
    return result;
}

QFont covering(const QFont &font, const QString &text)
{
    if ((font.styleStrategy() & drawnAlone) == 0)
        return font;
    const QFontMetricsF metrics(font);
    for (const char32_t character : QStringView(text).toUcs4()) {
        // A combining mark (a sound mark, an accent, a variation selector)
        // is placed by the face's rules; a character the face lacks comes
        // from another face.
        if (QChar::isPrint(character) && (QChar::isMark(character) || !metrics.inFontUcs4(character))) {
            QFont full(font);
            full.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() & ~drawnAlone));
            return full;
        }
    }
    return font;
}

namespace {

// Told by the drawing, as no table says it: a backslash runs from the top
// left to the bottom right, a yen sign stands on a stem under its middle.
bool drawsBackslashAsYen(const QFont &font)
{
    QFont large(font);
    large.setPixelSize(32);
    const QFontMetrics metrics(large);
    QImage image(metrics.horizontalAdvance(u'\\') + 8, metrics.height(), QImage::Format_Grayscale8);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(large);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(4, metrics.ascent()), QStringLiteral("\\"));
    }
    // Where the ink stands across, in the top and the bottom quarter of the
    // glyph's rows.
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                if (first < 0)
                    first = y;
                last = y;
            }
    if (first < 0)
        return false;
    const auto centre = [&](int from, int to) {
        qint64 sum = 0, count = 0;
        for (int y = from; y <= to; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    sum += x;
                    ++count;
                }
        return count ? qreal(sum) / count : 0.0;
    };
    const int quarter = qMax(1, (last - first + 1) / 4);
    const qreal top = centre(first, first + quarter - 1);
    const qreal bottom = centre(last - quarter + 1, last);
    return bottom - top < metrics.horizontalAdvance(u'\\') * 0.2;
}

// The family fontconfig gives for the desktop's font, without loading it.
QString desktopFamily()
{
    const QByteArray family = QGuiApplication::font().family().toUtf8();
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.constData()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    QString found;
    FcChar8 *name = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch)
        found = QString::fromUtf8(reinterpret_cast<const char *>(name));
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return found;
}

} // namespace

QString shownBackslashes(const QFont &font, const QString &text)
{
    if (!text.contains(u'\\'))
        return text;
    static QHash<QString, bool> yen;
    const auto yenIn = [](const QFont &face) {
        auto found = yen.constFind(face.family());
        if (found == yen.cend())
            found = yen.insert(face.family(), drawsBackslashAsYen(face));
        return *found;
    };
    // Messages are drawn in the desktop's own font: where that one draws
    // the yen sign too, the window's face already agrees with it. Only a
    // Japanese face may; any other is not even loaded to ask.
    const auto desktopDrawsYen = [&] {
        const QString desktop = desktopFamily();
        return installedFamilies().contains(desktop, Qt::CaseInsensitive) && yenIn(QFont(desktop));
    };
    if (!yenIn(font) || !QFontMetrics(font).inFont(QChar(0xFF3C)) || desktopDrawsYen())
        return text;
    QString shown = text;
    shown.replace(u'\\', QChar(0xFF3C));
    return shown;
}

bool fits(const QFont &font, const QString &text, const QSize &box, qreal devicePixelRatio,
          Qt::Alignment alignment)
{
    // A label lays the line out in logical pixels and places its line box
    // (ascent above the baseline, descent below) in its height: centred
    // unless it stands at the top or the bottom.
    const QFontMetricsF logical(font);
    qreal baseline = (box.height() - logical.height()) / 2 + logical.ascent();
    if (alignment & Qt::AlignTop)
        baseline = logical.ascent();
    else if (alignment & Qt::AlignBottom)
        baseline = box.height() - logical.descent();

    // The usual case, answered without looking at the glyphs: the whole line
    // box fits, with a pixel to spare across for hinting. Ink stays inside a
    // face's ascent and descent.
    const qreal advance = logical.horizontalAdvance(text);
    if (advance + 1 <= box.width() && baseline - logical.ascent() >= 0 &&
        baseline + logical.descent() <= box.height())
        return true;

    // Otherwise the text is drawn as the control draws it, at the device's
    // resolution, with room all round: it shows whole when no stroke lands
    // outside the box. Metrics alone cannot tell: hinting, rounding and the
    // baseline's snap to a whole pixel move the glyphs by a pixel either way,
    // and a face's line may be taller than its ink.
    // Room enough round the box for a line that overruns it whichever way;
    // a multiple of four, so that the box starts on a whole device pixel at
    // the fractional scales too, as the controls' boxes mostly do.
    const int margin = (qCeil(logical.height()) / 4 + 1) * 4;
    const QSize picture =
        QSize(qCeil(qMax(qreal(box.width()), advance)) + 2 * margin, box.height() + 2 * margin) *
        devicePixelRatio;
    if (picture.isEmpty())
        return false;
    QImage image(picture, QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const Qt::Alignment vertical = alignment & (Qt::AlignTop | Qt::AlignBottom)
                                           ? alignment & Qt::AlignVertical_Mask
                                           : Qt::AlignVCenter;
        const Qt::Alignment horizontal =
            alignment & Qt::AlignHorizontal_Mask ? alignment & Qt::AlignHorizontal_Mask : Qt::AlignLeft;
        painter.drawText(QRect(QPoint(margin, margin), box),
                         int(horizontal | vertical) | Qt::TextSingleLine | Qt::TextDontClip, text);
    }
    // The box in device pixels, the pixels it only partly covers counted in;
    // a stroke is darker than the faint edge of antialiasing.
    const QRect inside(QPoint(qFloor(margin * devicePixelRatio), qFloor(margin * devicePixelRatio)),
                       QPoint(qCeil((margin + box.width()) * devicePixelRatio) - 1,
                              qCeil((margin + box.height()) * devicePixelRatio) - 1));
    constexpr int stroke = 160;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qGray(line[x]) < stroke && !inside.contains(x, y))
                return false;
    }
    return true;
}

QFont fitted(const QFont &font, const QString &text, const QSize &box, qreal devicePixelRatio,
             Qt::Alignment alignment)
{
    if (fits(font, text, box, devicePixelRatio, alignment) || font.pointSizeF() <= smallestPointSize)
        return font;
    for (qreal size = font.pointSizeF() - pointStep; size > smallestPointSize; size -= pointStep) {
        QFont smaller = withSize(font, size);
        if (fits(smaller, text, box, devicePixelRatio, alignment))
            return smaller;
    }
    return withSize(font, smallestPointSize);
}

} // namespace JapaneseFont
