// "参照" and "作成": choosing the schedule database's file or server and
// creating the database there, and every text the user reads about either.

#include "database/ScheduleDatabase.h"
#include "database/engine/ConnectionString.h"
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
QString whatToCheck(const QString &path, Jet::Failure kind, const std::optional<Failure> &cause)
{
    if (!ConnectionString::namesServer(path))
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
    if (state == "42501" && kind == Jet::Failure::CannotConnect)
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
    CDL.DefaultExt = QStringLiteral(".MDB");
    CDL.DialogTitle = tr("スケジュールデータベースを指定");
    CDL.Filter = tr("MDB Files (*.mdb)|*.mdb|All Files (*.*)|*.*");
    CDL.FilterIndex = 0; // the first filter
    // The dialog opens at the path in the box. A cancelled dialog leaves
    // FileName as it was, so the box keeps what the user typed; only a
    // chosen file replaces it.
    CDL.FileName = m_settings.text(EnvSettings::DBPath);
    CDL.setAction(CommonDialog::ShowSave);
    m_settings.edit(SettingsModel::Value::ofText(EnvSettings::DBPath, CDL.FileName));
}

bool frmConfig::RefuseStoredPassword()
{
    if (!ConnectionString::holdsPassword(m_settings.text(EnvSettings::DBPath)))
        return false;
    MessageBox::show(this, passwordInConnectionText(true), MessageBox::Icon::Warning);
    Text1[EnvSettings::DBPath]->setFocus(Qt::OtherFocusReason);
    return true;
}

void frmConfig::CreateScheduleDatabase()
{
    // The database is made where a save will point: at the path as env.ini
    // stores it.
    ShowSavedForm();
    // The path as it stands, blanks included; the click handler has seen
    // that it is not empty.
    const QString path = m_settings.text(EnvSettings::DBPath);
    // A database no env.ini can name would be left to the user with no way
    // to reach it: the path must be one a save can write.
    if (RefuseUnstorable(EnvFile::checkLine(EnvSettings::textKey(EnvSettings::DBPath), path), false))
        return;
    // Asked only when the server wants a password that libpq finds nowhere;
    // the answer serves this one create.
    const auto askPassword = [this](const Jet::Login &login) -> std::optional<QByteArray> {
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
    // The files libpq would open (the service's, the certificates, the
    // password file) are looked at before anything else of the server's:
    // what is wrong with them is the user's to mend, not the server's.
    if (ConnectionString::namesServer(path)) {
        const ConnectionString::Reading reading = ConnectionString::read(path);
        if (reading.failure && !reading.file.isEmpty()) {
            MessageBox::show(this, Texts::connectionFileRefused(reading), MessageBox::Icon::Warning);
            return;
        }
    }
    const ScheduleDatabase::Result result = ConnectionString::namesServer(path)
                                                ? CreateOnServer(path, askPassword)
                                                : ScheduleDatabase::create(path, askPassword);
    switch (result.failure) {
    case Jet::Failure::None:
        MessageBox::show(this, tr("データベースを作成しました。"));
        break;
    case Jet::Failure::AlreadyExists:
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
    case Jet::Failure::NotAbsolute:
        MessageBox::show(this,
                         tr("「%1」はフルパスではないため、作成する場所が決まりません。\n"
                            "「参照」でファイルを選ぶか、フルパスを入力してください。")
                             .arg(path),
                         MessageBox::Icon::Warning);
        break;
    case Jet::Failure::ControlCharacter:
        MessageBox::show(this,
                         tr("パスに制御文字 (%1) が含まれています。\n"
                            "パスの欄を消してから、入力し直すか「参照」で選んでください。")
                             .arg(result.description()),
                         MessageBox::Icon::Warning);
        break;
    case Jet::Failure::PasswordInText:
        MessageBox::show(this, passwordInConnectionText(false), MessageBox::Icon::Warning);
        break;
    case Jet::Failure::NoDatabaseName:
        // libpq would quietly take the user's name for the database's.
        MessageBox::show(this,
                         tr("接続文字列にデータベース名がありません。\n"
                            "postgresql://ユーザー名@ホスト名/データベース名 のように、"
                            "作成するデータベースの名前も指定してください。"),
                         MessageBox::Icon::Warning);
        break;
    case Jet::Failure::ForeignSchema:
        MessageBox::show(this, Texts::schemaNotOurs(result.database, result.schema, result.owner),
                         MessageBox::Icon::Warning);
        break;
    case Jet::Failure::TooLongForServer:
        MessageBox::show(this, Texts::settingTooLong(result.description()), MessageBox::Icon::Warning);
        break;
    case Jet::Failure::NameTooLong:
        MessageBox::show(this, Texts::nameTooLong(result.description(), result.database),
                         MessageBox::Icon::Warning);
        break;
    case Jet::Failure::Cancelled:
        // The user closed the password box or cancelled: nothing to tell,
        // unless the database this create made could not be dropped again.
        if (!result.remains.isEmpty())
            MessageBox::show(this, tr("作成を取り消しました。\n%1").arg(leftForTheNextCreate(result.remains)),
                             MessageBox::Icon::Warning);
        break;
    // Each of these names the engine's or the system's reason on the lines after the first.
    case Jet::Failure::CannotCreate:
    case Jet::Failure::CannotPublish:
    case Jet::Failure::CannotConnect:
    case Jet::Failure::Engine:
    case Jet::Failure::InvalidDefinition:
    case Jet::Failure::Closed:
        // What the user can look at next depends on where the database was
        // to be; a database this create made and could not drop again comes
        // first: it is there, and the next create takes it.
        MessageBox::show(
            this,
            tr("データベースを作成できませんでした。\n%1\n%2")
                .arg(result.failure == Jet::Failure::CannotConnect
                         ? Texts::connectionFailure(result.cause.value_or(Failure::words(QString())))
                         : Texts::systemFailure(result.cause.value_or(Failure::words(QString()))),
                     result.remains.isEmpty() ? whatToCheck(path, result.failure, result.cause)
                                              : leftForTheNextCreate(result.remains)),
            MessageBox::Icon::Critical);
        break;
    }
}
