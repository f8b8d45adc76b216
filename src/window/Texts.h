#pragma once

#include "database/engine/ConnectionString.h"
#include "desktop/OleColor.h"
#include "desktop/SingleInstance.h"
#include "files/Failure.h"

#include <QColor>
#include <QCoreApplication>
#include <QString>

/// Sentences of the window that more than one place needs, or that turn
/// what the core reports (kinds of failure, colour values) into
/// words. The Japanese texts are the source texts of the translations.
class Texts
{
    Q_DECLARE_TR_FUNCTIONS(Texts)

public:
    /// Makes Qt's own dialogs (the colour dialog, the file dialog, the
    /// buttons of message boxes) speak Japanese, whatever the desktop's
    /// language: installs Qt's Japanese translations from the folder Qt was
    /// installed with. False, with the dialogs left in English, when they
    /// are not installed.
    static bool installQtTranslations();

    /// The title of every message box.
    static QString programTitle();

    /// A colour as the user reads it: the Japanese name of a colour close to
    /// it with "#RRGGBB" after it ("水色 (#00FFFF)"), "#RRGGBB" alone where
    /// no named colour is close, or "システムカラー：" and the system colour's
    /// name (its index for one the desktop does not know).
    static QString colourName(OleColor::Value value);
    /// The same for a colour as painted.
    static QString colourName(const QColor &colour);

    /// What a colour slot colours in the main program, as a screen reader
    /// reads it after the swatch's name.
    static QString swatchPurpose(int slot);

    /// Why the running copy could not be brought forward, with the system's
    /// own words after it in brackets, and what the user can do.
    static QString handOffFailure(const SingleInstance::HandOffError &error);

    /// Why this copy cannot tell whether another one runs, with the folder
    /// to look at, and that the window opens all the same.
    static QString guardFailure(const SingleInstance::GuardError &error);
    /// On a server: tables of the schedule's names are in the database
    /// already; nothing was changed.
    /// What the tables a server database holds already say they are, when
    /// they say it: a schedule database of this program's schema, or of
    /// another version. Empty when they say nothing.
    static QString tablesMarked(const QString &mark);
    static QString tablesExist(const QString &database, const QStringList &tables);
    /// On a server: the collation or fold function of the schedule's names
    /// is another user's or defined otherwise; nothing was changed.
    static QString objectsInTheWay(const QString &database, const QStringList &objects);
    /// On a server: the schema the tables would go in is another role's,
    /// who could drop them; nothing was changed, and how to create elsewhere.
    static QString schemaNotOurs(const QString &database, const QString &schema, const QString &owner);
    /// On a server: another program created the database of that name in
    /// the moment between the look for it and this create; nothing was changed.
    static QString databaseAppeared(const QString &database);
    /// On a server: the database this create made is still there, empty,
    /// since it could not be dropped after the failure; `again` says how to
    /// run the create again, which takes an empty database, and the
    /// sentence after it how to drop it instead.
    static QString databaseRemains(const QString &database, const QString &again);
    /// The setting of that keyword in the connection string is too long for
    /// the first message a server takes; nothing was sent.
    static QString settingTooLong(const QString &keyword);
    /// A file libpq would open for the connection (a certificate, a key, the
    /// password or services file) that is no small regular file, and so was
    /// not let near libpq, which would wait on a FIFO for ever: which file,
    /// why, and where to name another; nothing was sent.
    static QString connectionFileRefused(const ConnectionString::Reading &reading);
    /// The database or user name (by its keyword) is longer than the server
    /// keeps, which would cut it and go on with another; nothing was sent.
    static QString nameTooLong(const QString &keyword, const QString &name);
    /// Why the password is asked for although a password file is there:
    /// others may read the file, so libpq passed over it.
    static QString passwordFileIgnored(const QString &file);

    /// A failure of the system or the database engine as the user reads it:
    /// what kind of failure its code says it is, in Japanese, with the words
    /// of whoever refused after it in brackets. A failure of a code not known
    /// here is shown in those words as they stand.
    static QString systemFailure(const Failure &failure);
    /// The same for a failure to connect to a server, where a refused right
    /// is about the login's settings, not about creating anything.
    static QString connectionFailure(const Failure &failure);

    /// No installed font holds Japanese, so every caption is drawn as boxes:
    /// which font to install, in Japanese and then in English, which any
    /// font can show, with the Debian package's name.
    static QString noJapaneseFont();

    /// The caption a setting is known by on screen, for a setting's key:
    /// "接続するデータベースのパス\ファイル名" for DBPath, "行数" for Maxrow, a
    /// swatch's "group＞label", an option box's caption. A value that is
    /// only carried through is named by its key.
    static QString settingCaption(const QString &key);
};
