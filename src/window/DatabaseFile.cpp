// "参照" and "作成": choosing the schedule database's file or server and
// creating the database there, and every text the user reads about either.

#include "database/ScheduleDatabase.h"
#include "settings/EnvFile.h"
#include "widgets/MessageBox.h"
#include "widgets/PasswordPrompt.h"
#include "window/Texts.h"
#include "window/frmConfig.h"

#include <QLineEdit>

namespace {

// Save and create refuse a connection string with a password in it alike;
// only the last line says which of the two did nothing.
QString passwordInConnectionText(bool saving)
{
    return frmConfig::tr("接続文字列にパスワードが含まれています。パスワードは env.ini に保存しません。\n"
                         "パスワードは ~/.pgpass かサービスファイル（~/.pg_service.conf）に書き、"
                         "接続文字列からは削除してください。\n"
                         "どこにもなければ、接続するときに入力を求めます。\n\n%1")
        .arg(saving ? frmConfig::tr("設定は保存していません。")
                    : frmConfig::tr("データベースは作成していません。"));
}

// What the user can look at next, by where the database was to be and, on
// a server, by what kept it from being made.
QString whatToCheck(const ScheduleDatabase::Place &place, ScheduleDatabase::Outcome kind,
                    const std::optional<Failure> &cause)
{
    if (!place.onServer())
        return frmConfig::tr("フォルダーがあって書き込めることを確かめるか、「参照」で別の場所"
                             "を指定してください。");
    const QByteArray state = cause ? cause->sqlstate() : QByteArray();
    if (state == "55P03")
        return frmConfig::tr("データベースは変更していません。ほかのプログラムの処理が終わってから、"
                             "もう一度「作成」をクリックしてください。");
    if (state == OwnSqlstate::PoolerCannotReachNew || state == OwnSqlstate::OptionsRefusedByPooler ||
        state == OwnSqlstate::OnStandby || state == OwnSqlstate::NotUtf8 ||
        state == OwnSqlstate::CannotCreateInSchema || state == OwnSqlstate::RoleSearchPathOverrides)
        return frmConfig::tr("データベースは作成していません。");
    if (state == OwnSqlstate::NoAnswerInTime || state == "57014")
        return frmConfig::tr("データベースは変更していません。サーバーとネットワークの状態を確かめてから、"
                             "もう一度「作成」をクリックしてください。");
    if (state == OwnSqlstate::NoHostMeetsSessionAttrs)
        return frmConfig::tr("接続文字列の target_session_attrs と、各サーバーの状態（プライマリーか"
                             "スタンバイか）を確かめてください。");
    if (state == OwnSqlstate::BrokeOff)
        return frmConfig::tr("サーバーの管理者に、上のメッセージを伝えて確かめてください。");
    if (state == "42501" && kind == ScheduleDatabase::Outcome::CannotConnect)
        return frmConfig::tr("接続文字列の options の設定と、このユーザーがデータベースに接続できる権限を"
                             "確かめてください。");
    return frmConfig::tr("サーバーが動いていて接続できること、ユーザー名とパスワード、"
                         "データベースを作成する権限があることを確かめてください。");
}

// A database this create made and could not drop again: it is there,
// empty, and the next create takes it.
QString leftForTheNextCreate(const QString &database)
{
    return Texts::databaseRemains(
        database, frmConfig::tr("もう一度「作成」を押すと、このデータベースにテーブルを作成します。"));
}

} // namespace

void frmConfig::BrowseDatabaseFile()
{
    QLineEdit *path = Text1[EnvSettings::DBPath];
    CDL.DefaultExt = QStringLiteral(".MDB");
    CDL.DialogTitle = tr("スケジュールデータベースを指定");
    CDL.Filter = tr("MDB Files (*.mdb)|*.mdb|All Files (*.*)|*.*");
    CDL.FilterIndex = 0; // the first filter
    // The dialog opens at the path in the box. A cancelled dialog leaves
    // FileName as it was, so the box keeps what the user typed; only a
    // chosen file replaces it.
    CDL.FileName = path->text();
    CDL.setAction(CommonDialog::ShowSave);
    if (CDL.FileName != path->text())
        path->setText(CDL.FileName);
}

bool frmConfig::RefuseStoredPassword()
{
    QLineEdit *const pathBox = Text1[EnvSettings::DBPath];
    if (!ScheduleDatabase::holdsPassword(pathBox->text()))
        return false;
    MessageBox::show(this, passwordInConnectionText(true), MessageBox::Icon::Warning);
    pathBox->setFocus(Qt::OtherFocusReason);
    return true;
}

void frmConfig::CreateScheduleDatabase()
{
    // The database is made where a save will point: at the path as env.ini
    // stores it.
    ShowSavedForm();
    // The path as it stands, blanks included; the click handler has seen
    // that it is not empty.
    const QString path = Text1[EnvSettings::DBPath]->text();
    // A database no env.ini can name would be left to the user with no way
    // to reach it: the path must be one a save can write.
    if (RefuseUnstorable(EnvFile::checkLine(EnvSettings::textKey(EnvSettings::DBPath), path), false))
        return;
    // Asked only when the server wants a password that libpq finds nowhere;
    // the answer serves this one create.
    const auto askPassword = [this](const ScheduleDatabase::Login &login) -> std::optional<QByteArray> {
        QString question = tr("サーバー %1 のデータベース「%2」に、ユーザー %3 として接続します。\n"
                              "パスワードを入力してください。入力したパスワードは保存しません。")
                               .arg(login.host, login.database, login.user);
        if (!login.passwordFileIgnored.isEmpty())
            question += QStringLiteral("\n\n") + Texts::passwordFileIgnored(login.passwordFileIgnored);
        std::optional<QString> typed = PasswordPrompt::ask(this, question);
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
        MessageBox::show(this, Texts::connectionFileRefused(*refused), MessageBox::Icon::Warning);
        return;
    }
    const ScheduleDatabase::Result result =
        place.onServer() ? CreateOnServer(place, askPassword) : ScheduleDatabase::create(place, askPassword);
    switch (result.failure) {
    case ScheduleDatabase::Outcome::None:
        MessageBox::show(this, tr("データベースを作成しました。"));
        break;
    case ScheduleDatabase::Outcome::AlreadyExists:
        if (!result.tables.isEmpty())
            MessageBox::show(
                this, Texts::tablesExist(result.database, result.tables) + Texts::tablesMarked(result.mark),
                MessageBox::Icon::Warning);
        else if (!result.objects.isEmpty())
            MessageBox::show(this, Texts::objectsInTheWay(result.database, result.objects),
                             MessageBox::Icon::Warning);
        else if (!result.database.isEmpty())
            MessageBox::show(this, Texts::databaseAppeared(result.database), MessageBox::Icon::Warning);
        else
            MessageBox::show(this, tr("指定したファイル名はすでに存在します。"), MessageBox::Icon::Warning);
        break;
    case ScheduleDatabase::Outcome::NotAbsolute:
        MessageBox::show(this,
                         tr("「%1」はフルパスではないため、作成する場所が決まりません。\n"
                            "「参照」でファイルを選ぶか、フルパスを入力してください。")
                             .arg(path),
                         MessageBox::Icon::Warning);
        break;
    case ScheduleDatabase::Outcome::ControlCharacter:
        MessageBox::show(this,
                         tr("パスに制御文字 (%1) が含まれています。\n"
                            "パスの欄を消してから、入力し直すか「参照」で選んでください。")
                             .arg(result.description()),
                         MessageBox::Icon::Warning);
        break;
    case ScheduleDatabase::Outcome::PasswordInText:
        MessageBox::show(this, passwordInConnectionText(false), MessageBox::Icon::Warning);
        break;
    case ScheduleDatabase::Outcome::NoDatabaseName:
        // libpq would quietly take the user's name for the database's.
        MessageBox::show(this,
                         tr("接続文字列にデータベース名がありません。\n"
                            "postgresql://ユーザー名@ホスト名/データベース名 のように、"
                            "作成するデータベースの名前も指定してください。"),
                         MessageBox::Icon::Warning);
        break;
    case ScheduleDatabase::Outcome::ForeignSchema:
        MessageBox::show(this, Texts::schemaNotOurs(result.database, result.schema, result.owner),
                         MessageBox::Icon::Warning);
        break;
    case ScheduleDatabase::Outcome::TooLongForServer:
        MessageBox::show(this, Texts::settingTooLong(result.description()), MessageBox::Icon::Warning);
        break;
    case ScheduleDatabase::Outcome::NameTooLong:
        MessageBox::show(this, Texts::nameTooLong(result.description(), result.database),
                         MessageBox::Icon::Warning);
        break;
    case ScheduleDatabase::Outcome::Cancelled:
        // The user closed the password box or cancelled: nothing to tell,
        // unless the database this create made could not be dropped again.
        if (!result.remains.isEmpty())
            MessageBox::show(this, tr("作成を取り消しました。\n%1").arg(leftForTheNextCreate(result.remains)),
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
            this,
            tr("データベースを作成できませんでした。\n%1\n%2")
                .arg(result.failure == ScheduleDatabase::Outcome::CannotConnect
                         ? Texts::connectionFailure(result.cause.value_or(Failure::words(QString())))
                         : Texts::systemFailure(result.cause.value_or(Failure::words(QString()))),
                     result.remains.isEmpty() ? whatToCheck(place, result.failure, result.cause)
                                              : leftForTheNextCreate(result.remains)),
            MessageBox::Icon::Critical);
        break;
    }
}
