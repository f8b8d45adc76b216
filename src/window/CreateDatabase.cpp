// "作成": creating the schedule database where the path box says, and
// every text the user reads about it.

#include "window/CreateDatabase.h"

#include "settings/EnvFile.h"
#include "settings/EnvSettings.h"
#include "widgets/MessageBox.h"
#include "widgets/PasswordPrompt.h"
#include "window/SaveSettings.h"
#include "window/Texts.h"

#include <QCoreApplication>
#include <QLineEdit>

namespace CreateDatabase {

namespace {

// The window's words, translated where they always were.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(frmConfig)
};

// What the user can look at next, by where the database was to be and, on
// a server, by what kept it from being made.
QString whatToCheck(const ScheduleDatabase::Place &place, ScheduleDatabase::Outcome kind,
                    const std::optional<Failure> &cause)
{
    if (!place.onServer())
        return Tr::tr("フォルダーがあって書き込めることを確かめるか、「参照」で別の場所"
                      "を指定してください。");
    const QByteArray state = cause ? cause->sqlstate() : QByteArray();
    if (state == "55P03")
        return Tr::tr("データベースは変更していません。ほかのプログラムの処理が終わってから、"
                      "もう一度「作成」をクリックしてください。");
    if (state == OwnSqlstate::PoolerCannotReachNew || state == OwnSqlstate::OptionsRefusedByPooler ||
        state == OwnSqlstate::OnStandby || state == OwnSqlstate::NotUtf8 ||
        state == OwnSqlstate::CannotCreateInSchema || state == OwnSqlstate::RoleSearchPathOverrides)
        return Tr::tr("データベースは作成していません。");
    if (state == OwnSqlstate::NoAnswerInTime || state == "57014")
        return Tr::tr("データベースは変更していません。サーバーとネットワークの状態を確かめてから、"
                      "もう一度「作成」をクリックしてください。");
    if (state == OwnSqlstate::NoHostMeetsSessionAttrs)
        return Tr::tr("接続文字列の target_session_attrs と、各サーバーの状態（プライマリーか"
                      "スタンバイか）を確かめてください。");
    if (state == OwnSqlstate::BrokeOff)
        return Tr::tr("サーバーの管理者に、上のメッセージを伝えて確かめてください。");
    if (state == "42501" && kind == ScheduleDatabase::Outcome::CannotConnect)
        return Tr::tr("接続文字列の options の設定と、このユーザーがデータベースに接続できる権限を"
                      "確かめてください。");
    return Tr::tr("サーバーが動いていて接続できること、ユーザー名とパスワード、"
                  "データベースを作成する権限があることを確かめてください。");
}

// A database this create made and could not drop again: it is there,
// empty, and the next create takes it.
QString leftForTheNextCreate(const QString &database)
{
    return Texts::databaseRemains(
        database, Tr::tr("もう一度「作成」を押すと、このデータベースにテーブルを作成します。"));
}

} // namespace

void create(EnvSlots &settings, QWidget *parent, QLineEdit *pathBox)
{
    // The database is made where a save will point: at the path as env.ini
    // stores it.
    SaveSettings::showSavedForm(settings);
    // The path as it stands, blanks included; the click handler has seen
    // that it is not empty.
    const QString path = settings.text(EnvSettings::DBPath);
    // A database no env.ini can name would be left to the user with no way
    // to reach it: the path must be one a save can write.
    if (SaveSettings::refuseUnstorable(EnvFile::checkLine(EnvSettings::textKey(EnvSettings::DBPath), path),
                                       false, parent, pathBox))
        return;
    // Asked only when the server wants a password that libpq finds nowhere;
    // the answer serves this one create.
    const auto askPassword = [parent](const ScheduleDatabase::Login &login) -> std::optional<QByteArray> {
        QString question = Tr::tr("サーバー %1 のデータベース「%2」に、ユーザー %3 として接続します。\n"
                                  "パスワードを入力してください。入力したパスワードは保存しません。")
                               .arg(login.host, login.database, login.user);
        if (!login.passwordFileIgnored.isEmpty())
            question += QStringLiteral("\n\n") + Texts::passwordFileIgnored(login.passwordFileIgnored);
        std::optional<QString> typed = PasswordPrompt::ask(parent, question);
        if (!typed)
            return std::nullopt;
        QByteArray password = typed->toUtf8();
        typed->fill(QChar(0));
        return password;
    };
    // A file or a server, told once for the whole create. The files libpq
    // would open (the service's, the certificates, the password file) are
    // looked at before anything else of the server's: what is wrong with
    // them is the user's to mend, not the server's.
    const ScheduleDatabase::Place place(path);
    if (const std::optional<ScheduleDatabase::RefusedFile> refused = place.refusedFile()) {
        MessageBox::show(parent, Texts::connectionFileRefused(*refused), MessageBox::Icon::Warning);
        return;
    }
    const ScheduleDatabase::Result result = place.onServer() ? onServer(place, askPassword, parent)
                                                             : ScheduleDatabase::create(place, askPassword);
    switch (result.failure) {
    case ScheduleDatabase::Outcome::None:
        MessageBox::show(parent, Tr::tr("データベースを作成しました。"));
        break;
    case ScheduleDatabase::Outcome::AlreadyExists:
        if (!result.tables.isEmpty())
            MessageBox::show(
                parent, Texts::tablesExist(result.database, result.tables) + Texts::tablesMarked(result.mark),
                MessageBox::Icon::Warning);
        else if (!result.objects.isEmpty())
            MessageBox::show(parent, Texts::objectsInTheWay(result.database, result.objects),
                             MessageBox::Icon::Warning);
        else if (!result.database.isEmpty())
            MessageBox::show(parent, Texts::databaseAppeared(result.database), MessageBox::Icon::Warning);
        else
            MessageBox::show(parent, Tr::tr("指定したファイル名はすでに存在します。"),
                             MessageBox::Icon::Warning);
        break;
    case ScheduleDatabase::Outcome::NotAbsolute:
        MessageBox::show(parent,
                         Tr::tr("「%1」はフルパスではないため、作成する場所が決まりません。\n"
                                "「参照」でファイルを選ぶか、フルパスを入力してください。")
                             .arg(path),
                         MessageBox::Icon::Warning);
        break;
    case ScheduleDatabase::Outcome::ControlCharacter:
        MessageBox::show(parent,
                         Tr::tr("パスに制御文字 (%1) が含まれています。\n"
                                "パスの欄を消してから、入力し直すか「参照」で選んでください。")
                             .arg(result.description()),
                         MessageBox::Icon::Warning);
        break;
    case ScheduleDatabase::Outcome::PasswordInText:
        MessageBox::show(parent, SaveSettings::passwordInConnection(false), MessageBox::Icon::Warning);
        break;
    case ScheduleDatabase::Outcome::NoDatabaseName:
        // libpq would quietly take the user's name for the database's.
        MessageBox::show(parent,
                         Tr::tr("接続文字列にデータベース名がありません。\n"
                                "postgresql://ユーザー名@ホスト名/データベース名 のように、"
                                "作成するデータベースの名前も指定してください。"),
                         MessageBox::Icon::Warning);
        break;
    case ScheduleDatabase::Outcome::ForeignSchema:
        MessageBox::show(parent, Texts::schemaNotOurs(result.database, result.schema, result.owner),
                         MessageBox::Icon::Warning);
        break;
    case ScheduleDatabase::Outcome::TooLongForServer:
        MessageBox::show(parent, Texts::settingTooLong(result.description()), MessageBox::Icon::Warning);
        break;
    case ScheduleDatabase::Outcome::NameTooLong:
        MessageBox::show(parent, Texts::nameTooLong(result.description(), result.database),
                         MessageBox::Icon::Warning);
        break;
    case ScheduleDatabase::Outcome::Cancelled:
        // The user closed the password box or cancelled: nothing to tell,
        // unless the database this create made could not be dropped again.
        if (!result.remains.isEmpty())
            MessageBox::show(parent,
                             Tr::tr("作成を取り消しました。\n%1").arg(leftForTheNextCreate(result.remains)),
                             MessageBox::Icon::Warning);
        break;
    // Each of these names the engine's or the system's reason on the lines after the first.
    case ScheduleDatabase::Outcome::CannotCreate:
    case ScheduleDatabase::Outcome::CannotPublish:
    case ScheduleDatabase::Outcome::CannotConnect:
    case ScheduleDatabase::Outcome::Engine:
    case ScheduleDatabase::Outcome::InvalidDefinition:
    case ScheduleDatabase::Outcome::Closed:
        // What the user can look at next depends on where the database was
        // to be; a database this create made and could not drop again comes
        // first: it is there, and the next create takes it.
        MessageBox::show(
            parent,
            Tr::tr("データベースを作成できませんでした。\n%1\n%2")
                .arg(result.failure == ScheduleDatabase::Outcome::CannotConnect
                         ? Texts::connectionFailure(result.cause.value_or(Failure::words(QString())))
                         : Texts::systemFailure(result.cause.value_or(Failure::words(QString()))),
                     result.remains.isEmpty() ? whatToCheck(place, result.failure, result.cause)
                                              : leftForTheNextCreate(result.remains)),
            MessageBox::Icon::Critical);
        break;
    }
}

} // namespace CreateDatabase
