#include "colours/Scheme.h"

#include "files/GuardedFile.h"
#include "settings/EnvSlots.h"

#include <QDir>
#include <QFile>
#include <QStringConverter>
#include <QStringList>

namespace {

using namespace EnvSettings;

// A scheme's two options, by their flag slots, in the order they are written.
constexpr std::array<int, 2> optionSlots = {MyBold, Grid3D};

QString colourValue(OleColor::Value colour)
{
    if (OleColor::isSystemColour(colour))
        return QStringLiteral("system:%1").arg(OleColor::systemIndex(colour));
    // Only the colour is painted of a value with another top byte, and only
    // the colour is a look to share.
    return OleColor::hexName(colour);
}

std::optional<OleColor::Value> parseColour(const QString &text)
{
    if (text.size() == 7 && text.startsWith(u'#')) {
        for (const QChar c : text.mid(1))
            if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f')))
                return std::nullopt;
        bool ok = false;
        const uint rgb = text.mid(1).toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        return OleColor::Value(((rgb >> 16) & 0xFFu) | (rgb & 0xFF00u) | ((rgb & 0xFFu) << 16));
    }
    const QString prefix = QStringLiteral("system:");
    if (text.startsWith(prefix)) {
        const QString digits = text.mid(prefix.size());
        if (digits.isEmpty() || digits.size() > 3)
            return std::nullopt;
        for (const QChar c : digits)
            if (c < u'0' || c > u'9')
                return std::nullopt;
        const uint index = digits.toUInt();
        if (index > 0xFF)
            return std::nullopt;
        return OleColor::systemColour(index);
    }
    return std::nullopt;
}

std::optional<qint16> parseOption(const QString &text)
{
    if (text == QLatin1String("0"))
        return Unticked;
    if (text == QLatin1String("1"))
        return Ticked;
    if (text == QLatin1String("2"))
        return Grey;
    return std::nullopt;
}

SchemeFile::Problem problemAt(SchemeFile::Problem::Kind kind, int line, const QString &key,
                              const QString &text)
{
    return {kind, line, key, text.left(SchemeFile::Problem::KeptLength)};
}

} // namespace

Scheme Scheme::defaults()
{
    Scheme scheme;
    for (int slot = 0; slot < ColourSlotCount; ++slot)
        scheme.colours[slot] = colourSlots[slot].defaultColour;
    scheme.bold = flagSlots[MyBold].defaultValue;
    scheme.grid3D = flagSlots[Grid3D].defaultValue;
    return scheme;
}

Scheme Scheme::of(const EnvSlots &settings)
{
    Scheme scheme;
    for (int slot = 0; slot < ColourSlotCount; ++slot)
        scheme.colours[slot] = settings.colour(slot);
    scheme.bold = settings.flag(MyBold);
    scheme.grid3D = settings.flag(Grid3D);
    return scheme;
}

void Scheme::applyTo(EnvSlots &settings) const
{
    for (int slot = 0; slot < ColourSlotCount; ++slot)
        settings.setColour(slot, colours[slot]);
    settings.setFlag(MyBold, bold);
    settings.setFlag(Grid3D, grid3D);
}

namespace SchemeFile {

Parsed parse(QByteArrayView bytes)
{
    using Kind = Problem::Kind;
    Parsed parsed;
    if (bytes.startsWith("\xEF\xBB\xBF")) // what some editors put before UTF-8
        bytes = bytes.sliced(3);

    // The keys in the order a scheme is written, and which were given.
    QStringList keys;
    for (int slot = 0; slot < ColourSlotCount; ++slot)
        keys << colourKey(slot);
    for (const int slot : optionSlots)
        keys << flagKey(slot);
    std::array<bool, ColourSlotCount + optionSlots.size()> given{};

    const QList<QByteArrayView> lines = [&] {
        QList<QByteArrayView> split;
        qsizetype start = 0;
        while (start < bytes.size()) {
            qsizetype end = bytes.indexOf('\n', start);
            if (end < 0)
                end = bytes.size();
            split << bytes.sliced(start, end - start);
            start = end + 1;
        }
        return split;
    }();

    for (int i = 0; i < lines.size(); ++i) {
        const int number = i + 1;
        QByteArrayView raw = lines[i];
        if (raw.endsWith('\r'))
            raw.chop(1);
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString line = decoder.decode(raw);
        if (decoder.hasError()) {
            parsed.problem = problemAt(Kind::NotUtf8, number, QString(), line);
            return parsed;
        }
        if (number == 1) {
            if (line.trimmed() != QLatin1String(Header)) {
                parsed.problem = problemAt(Kind::NotAScheme, 1, QString(), line);
                return parsed;
            }
            continue;
        }
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) {
            parsed.problem = problemAt(Kind::NoEquals, number, QString(), line);
            return parsed;
        }
        const QString key = line.first(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        const qsizetype index = keys.indexOf(key);
        if (index < 0) {
            parsed.problem = problemAt(Kind::UnknownKey, number, key, line);
            return parsed;
        }
        if (given[index]) {
            parsed.problem = problemAt(Kind::RepeatedKey, number, key, line);
            return parsed;
        }
        given[index] = true;
        if (index < ColourSlotCount) {
            const std::optional<OleColor::Value> colour = parseColour(value);
            if (!colour) {
                parsed.problem = problemAt(Kind::BadColour, number, key, line);
                return parsed;
            }
            parsed.scheme.colours[index] = *colour;
        } else {
            const std::optional<qint16> option = parseOption(value);
            if (!option) {
                parsed.problem = problemAt(Kind::BadOption, number, key, line);
                return parsed;
            }
            (index == ColourSlotCount ? parsed.scheme.bold : parsed.scheme.grid3D) = *option;
        }
    }
    if (lines.isEmpty()) {
        parsed.problem = problemAt(Kind::NotAScheme, 1, QString(), QString());
        return parsed;
    }
    for (qsizetype index = 0; index < keys.size(); ++index)
        if (!given[index]) {
            parsed.problem = problemAt(Kind::Missing, int(lines.size()) + 1, keys[index], QString());
            return parsed;
        }
    return parsed;
}

QByteArray toBytes(const Scheme &scheme)
{
    QString text = QLatin1String(Header) + u'\n';
    for (int slot = 0; slot < ColourSlotCount; ++slot)
        text += colourKey(slot) + u'=' + colourValue(scheme.colours[slot]) + u'\n';
    text += flagKey(MyBold) + u'=' + QString::number(scheme.bold) + u'\n';
    text += flagKey(Grid3D) + u'=' + QString::number(scheme.grid3D) + u'\n';
    return text.toUtf8();
}

Loaded load(const QString &path)
{
    Loaded loaded;
    QByteArray bytes;
    if (std::optional<Failure> failure = GuardedFile::read(path, MaxBytes, bytes)) {
        loaded.failure = std::move(failure);
        return loaded;
    }
    Parsed parsed = parse(bytes);
    loaded.scheme = parsed.scheme;
    loaded.problem = std::move(parsed.problem);
    return loaded;
}

std::optional<Failure> save(const QString &path, const Scheme &scheme)
{
    return GuardedFile::replace(path, toBytes(scheme));
}

const QList<BuiltIn> &builtIns()
{
    // Built into the program from the same files the install lays down, so
    // that a copy that is not installed has them too.
    static const QList<BuiltIn> schemes = [] {
        QList<BuiltIn> list;
        for (const char *id : {"standard", "high-contrast-light", "high-contrast-dark", "colour-safe"}) {
            QFile file(QStringLiteral(":/schemes/") + QLatin1String(id) + QLatin1String(Suffix));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const Parsed parsed = parse(file.readAll());
            if (!parsed.problem)
                list << BuiltIn{QLatin1String(id), parsed.scheme};
        }
        return list;
    }();
    return schemes;
}

QString userFolder()
{
    // As SettingsFolder::configHome() does for the configuration folder.
    const auto absolute = [](const QString &path) { return path.startsWith(u'/'); };
    if (const QString own = qEnvironmentVariable("XDG_DATA_HOME"); absolute(own))
        return own + QStringLiteral("/dravolin/schemes");
    if (const QString home = qEnvironmentVariable("HOME"); absolute(home))
        return home + QStringLiteral("/.local/share/dravolin/schemes");
    return QString();
}

QStringList userSchemes(const QString &folder)
{
    if (folder.isEmpty())
        return {};
    QStringList files;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*") + QLatin1String(Suffix)},
                                             QDir::Files | QDir::Readable, QDir::Name))
        files << dir.filePath(name);
    return files;
}

} // namespace SchemeFile
