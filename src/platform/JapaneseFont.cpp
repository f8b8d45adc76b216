/*
 * Builds a normal-weight font whose family list starts with the requested family, followed by
 * Japanese fallbacks for systems that lack it.
 */
#include "platform/JapaneseFont.h"

namespace JapaneseFont {

QStringList fallbackFamilies()
{
    // The Windows faces, then the free Japanese fonts of Linux desktops.
    return {QStringLiteral("MS UI Gothic"),     QStringLiteral("Meiryo UI"),
            QStringLiteral("IPAPGothic"),       QStringLiteral("IPAGothic"),
            QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Droid Sans Fallback")};
}

QFont font(const QString &family, qreal pointSize)
{
    QFont result;
    QStringList families = fallbackFamilies();
    // Taken out before prepending, so that asking for "Meiryo UI" does not list it twice.
    families.removeAll(family);
    families.prepend(family);
    result.setFamilies(families);
    result.setPointSizeF(pointSize);
    result.setWeight(QFont::Normal);
    return result;
}

} // namespace JapaneseFont
