#include "desktop/JapaneseFont.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QRectF>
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

    // The glyphs themselves are drawn at the device's resolution, where hinting
    // and rounding can make them a little wider than the logical measure.
    QFont device(font);
    device.setPointSizeF(font.pointSizeF() * devicePixelRatio);
    const QFontMetricsF scaled(device);
    QRectF ink = scaled.tightBoundingRect(text);
    ink = QRectF(ink.topLeft() / devicePixelRatio, ink.size() / devicePixelRatio);
    ink = ink.united(logical.tightBoundingRect(text));

    const qreal widest = std::max(advance, scaled.horizontalAdvance(text) / devicePixelRatio);
    // Glyphs are placed on whole device pixels, so the baseline may land up to
    // half a pixel away from where the centring puts it.
    const qreal snap = 0.5 / devicePixelRatio;
    return widest <= box.width() && ink.left() >= 0 && ink.right() <= box.width() &&
           baseline + ink.top() >= -snap && baseline + ink.bottom() <= box.height() + snap;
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
