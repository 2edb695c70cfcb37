/*
 * Builds the fixtures declared in testenv.h. DataFolder makes a temporary tree, fills its SQLite
 * databases from script files in the data folder through createDatabase, points the program's
 * globals at them and opens its three connections; its static helpers run SQL straight on a
 * connection's handle. Boxes installs a message-box responder that records each box and answers
 * from a queue. ImmutableFolder sets chattr +i only when running as root, keeps the reason when it
 * cannot, and its destructor lifts the flag only where it was set.
 */
#include "support/testenv.h"
#include "core/globals.h"
#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <sqlite3.h>
#include <stdexcept>
#include <unistd.h>

namespace testenv {

QString dataFile(const QString& name)
{
    return QStringLiteral(TARMEL_DATA_DIR) + "/" + name;
}

void createDatabase(const QString& path, const QStringList& scripts)
{
    // sqlite3_open opens an existing file as it is, so removing it first makes the scripts start
    // from an empty database.
    QFile::remove(path);
    sqlite3* handle = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &handle) != SQLITE_OK)
        throw std::runtime_error("cannot create " + path.toStdString());
    // A test file needs no flush to disk after every statement of the schema.
    sqlite3_exec(handle, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    // Scripts run in the order given, so a seed script follows the schema it fills; the first
    // failing one closes the handle and throws with its name and SQLite's message.
    for (const QString& script : scripts) {
        QFile file(dataFile(script));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + file.fileName().toStdString());
        const QByteArray sql = file.readAll();
        char* error = nullptr;
        if (sqlite3_exec(handle, sql.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error ? error : "unknown error";
            sqlite3_free(error);
            sqlite3_close(handle);
            throw std::runtime_error(script.toStdString() + ": " + message);
        }
    }
    sqlite3_close(handle);
}

DataFolder::DataFolder(const QString& folderName)
    : root_(folderName.isEmpty() ? dir_.path() : dir_.filePath(folderName))
{
    QDir root(root_);
    root.mkpath("bin/tmp");
    root.mkpath("dataloc");
    // The program folder's stock0.mdb and the data folder's stock.mdb come from the same two
    // scripts.
    createDatabase(appPath() + "/tmp/stock0.mdb", {"stock.sql", "stock0-seed.sql"});
    createDatabase(dataPath() + "/stock.mdb", {"stock.sql", "stock0-seed.sql"});
    createDatabase(dataPath() + "/quilbex.mdb", {"quilbex.sql"});
    createDatabase(dataPath() + "/stuff.mdb", {"stuff.sql"});

    // The globals change only after every database exists, so a failing script throws before any
    // global is touched.
    gAppPath = appPath();
    gRootPath = root.path();
    gDataPath = dataPath();
    gConnString = db::connectionStringFor(gDataPath + "/stock.mdb");
    // Closing first drops any connection still open before the new files are opened.
    gConnStock.Close();
    gConnQuilbex.Close();
    gConnStuff.Close();
    gConnStock.Open(gConnString);
    gConnQuilbex.Open(db::connectionStringFor(gDataPath + "/quilbex.mdb"));
    gConnStuff.Open(db::connectionStringFor(gDataPath + "/stuff.mdb"));
    gLanguage = 1;
    gFontCharset = 0;
}

DataFolder::~DataFolder()
{
    gConnStock.Close();
    gConnQuilbex.Close();
    gConnStuff.Close();
}

void DataFolder::exec(db::Connection& connection, const QString& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(connection.handle(), sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

void DataFolder::exec(db::Connection& connection, const QString& sql, const db::Values& values)
{
    connection.Execute(sql, values);
}

QVariant DataFolder::scalar(db::Connection& connection, const QString& sql, const db::Values& values)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(connection.handle(), sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(connection.handle()));
    // SQLite numbers parameters from 1, hence i + 1; SQLITE_TRANSIENT makes SQLite copy the bytes,
    // since text is freed at the end of each pass.
    for (int i = 0; i < values.size(); ++i) {
        const QByteArray text = values.at(i).toString().toUtf8();   // SQLite converts for numeric columns
        sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    QVariant result;
    // Only the first row is read; no row, a failed step or a NULL column all leave the result
    // null.
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        switch (sqlite3_column_type(stmt, 0)) {
        case SQLITE_INTEGER: result = qint64(sqlite3_column_int64(stmt, 0)); break;
        case SQLITE_FLOAT: result = sqlite3_column_double(stmt, 0); break;
        case SQLITE_NULL: break;
        default:
            // Text and blob columns both come back as a QString.
            result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        }
    }
    sqlite3_finalize(stmt);
    return result;
}

Boxes::Boxes()
    : guard_([this](const msgbox::Box& box) {
          shown_.push_back(box);
          if (!answers_.empty()) {
              const int answer = answers_.front();
              answers_.pop_front();
              return answer;
          }
          // The low three bits of style pick the buttons: 4 is answered Yes, and any other value,
          // 0 among them, is answered Ok.
          const int buttons = box.style & 7;
          return buttons == 4 ? int(msgbox::Yes) : int(msgbox::Ok);
      })
{
}

ImmutableFolder::ImmutableFolder(const QString& path)
    : path_(path)
{
    // Without root the constructor stops here, whyNot_ stays set and operator bool gives false.
    if (geteuid() != 0) {
        whyNot_ = QStringLiteral("needs root: making a folder immutable (chattr +i) takes root's "
                                 "CAP_LINUX_IMMUTABLE capability; run the tests as root to include it");
        return;
    }
    QProcess chattr;
    chattr.setProcessChannelMode(QProcess::MergedChannels);
    chattr.start(QStringLiteral("chattr"), {QStringLiteral("+i"), path});
    // A chattr that cannot start, crashes or exits non-zero leaves whyNot_ holding its merged
    // output, or "not installed" when it never started.
    if (!chattr.waitForFinished() || chattr.exitStatus() != QProcess::NormalExit || chattr.exitCode() != 0)
        whyNot_ = QStringLiteral("the file system here keeps no immutable flag: chattr +i says: ")
            + (chattr.error() == QProcess::FailedToStart ? QStringLiteral("not installed")
                                                           : QString::fromLocal8Bit(chattr.readAll()).trimmed());
}

ImmutableFolder::~ImmutableFolder()
{
    // Only a folder whose flag this object set is unflagged.
    if (whyNot_.isEmpty())
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path_});
}

} // namespace testenv
