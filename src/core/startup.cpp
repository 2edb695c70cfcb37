/*
 * Finds the program's folders from its own path, claims a lock file so that only one copy runs,
 * opens the stock database and two read-only companion databases, and picks the printer and
 * interface settings from stored parameters. deriveFolders feeds OpenDatabases, which fills the
 * path globals and then opens the connections in a fixed order. Every start-up failure goes
 * through failStartup, which closes all three connections before showing its one critical box.
 * Parameter readers turn a database error into a missing value, so a bad parameter falls back to a
 * default instead of stopping start-up.
 */
#include "core/startup.h"
#include "core/globals.h"
#include "core/language.h"
#include "platform/convert.h"
#include "platform/database.h"
#include "platform/failure.h"
#include "platform/messagebox.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace startup {

namespace {

const QString kSosTitle = QStringLiteral("S.O.S.");

QString gPrinterName;

// Closing all three connections, including ones never opened, is what leaves none open after a
// failure partway through the list.
void failStartup(const QString& text)
{
    CloseDatabases();
    msgbox::MsgBox(text, msgbox::Critical, kSosTitle);
}

// An empty file opens as an empty database: only the material table makes it a stock file.
// Throws db::DatabaseError when the file cannot be read (locked, damaged).
bool hasMaterialTable()
{
    // Only runs inside OpenDatabases' try block, right after gConnStock opens, so a read error
    // reaches that block's catch.
    db::Recordset rs;
    rs.Open("select * from sqlite_master where type='table' and name='protesyles'", gConnStock);
    return !rs.Eof();
}

} // namespace

std::optional<Folders> deriveFolders(const QString& appPath)
{
    // Walks back from the end, one folder at a time, to the nearest one named "bin".
    for (int end = appPath.size(); end > 0;) {
        // Only '/' counts as a separator. For "/opt/x/bin/sub" the first pass finds "sub" and sets
        // end to 10, and the second finds "bin", giving root "/opt/x" and data "/opt/x/dataloc".
        const int slash = appPath.lastIndexOf(QLatin1Char('/'), end - 1);
        if (slash < 0)
            break;
        const QStringView name = QStringView(appPath).mid(slash + 1, end - slash - 1);
        if (name.compare(QLatin1String("bin"), Qt::CaseInsensitive) == 0) {
            const QString root = appPath.left(slash);
            return Folders {appPath, root, root + QStringLiteral("/dataloc")};
        }
        end = slash;
    }
    // Reached when no slash is left before end, or when a leading slash makes end 0.
    return std::nullopt;
}

QString lockFilePath()
{
    // The runtime folder can be unknown on some systems; the temporary folder stands in then.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/tarmel.lock");
}

namespace {

// Why no file can be made beside the lock file: the system's own answer to a trial file.
QString lockFolderCause(const QString& lockPath)
{
    const QByteArray probe = QFile::encodeName(lockPath + QStringLiteral(".probe-")
                                               + QString::number(QCoreApplication::applicationPid()));
    // O_EXCL makes open fail instead of reusing an existing file, and the process id keeps two
    // starting copies from probing the same name.
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.constData());
        // The trial file could be made, so the folder is writable at this moment and the earlier
        // failure has no known cause.
        return QStringLiteral("Η αιτία δεν αναγνωρίστηκε.");
    }
    const QString words = failure::systemText(errno);
    return words.isEmpty() ? QStringLiteral("Σφάλμα του συστήματος αρχείων (κωδικός %1).").arg(errno) : words;
}

} // namespace

InstanceClaim claimSingleInstance(const QString& lockPath)
{
    auto lock = std::make_unique<QLockFile>(lockPath);
    // Held for the life of the process: only a lock whose process is gone counts as stale.
    lock->setStaleLockTime(0);
    // A timeout of 0 returns at once instead of waiting for the holder to let go.
    if (lock->tryLock(0))
        return {InstanceClaim::Claimed, std::move(lock), {}};
    // Only LockFailedError means a live holder; permission and other errors mean the file itself
    // cannot be made.
    if (lock->error() == QLockFile::LockFailedError)
        return {InstanceClaim::HeldByAnotherCopy, nullptr, {}};
    return {InstanceClaim::CannotBeMade, nullptr,
            QStringLiteral("Το αρχείο που εμποδίζει να ανοίξει δεύτερο αντίγραφο του προγράμματος "
                           "δεν μπορεί να δημιουργηθεί:\n%1\n%2\nΤο πρόγραμμα θα κλείσει.")
                .arg(lockPath, lockFolderCause(lockPath))};
}

bool OpenDatabases(const QString& appPath)
{
    const std::optional<Folders> folders = deriveFolders(appPath);
    if (!folders) {
        failStartup(QStringLiteral("Ο φάκελος του προγράμματος δεν βρίσκεται μέσα σε φάκελο bin: ") + appPath);
        return false;
    }
    gAppPath = folders->appPath;
    gRootPath = folders->rootPath;
    gDataPath = folders->dataPath;
    const QString stockPath = gDataPath + QStringLiteral("/stock.mdb");
    gConnString = db::connectionStringFor(stockPath);

    // Checked before any connection opens, so a missing file gives the same message as an empty
    // one and nothing needs closing.
    if (!QFileInfo(stockPath).isFile()) {
        failStartup(QStringLiteral("No stock file exist"));
        return false;
    }

    struct Database {
        db::Connection* connection;
        QString path;
        bool readOnly;   // the companion program's databases: read, never changed
    };
    // Stock comes first, so the material table is checked before the companion databases are
    // opened.
    const Database databases[] = {
        {&gConnStock, stockPath, false},
        {&gConnQuilbex, gDataPath + QStringLiteral("/quilbex.mdb"), true},
        {&gConnStuff, gDataPath + QStringLiteral("/stuff.mdb"), true},
    };
    for (const auto& [connection, path, readOnly] : databases) {
        try {
            if (readOnly)
                connection->OpenReadOnly(db::connectionStringFor(path));
            else
                connection->Open(db::connectionStringFor(path));
            // Comparing the pointer identifies the stock entry among the three.
            if (connection == &gConnStock && !hasMaterialTable()) {
                failStartup(QStringLiteral("No stock file exist"));
                return false;
            }
        } catch (const db::DatabaseError& error) {
            failStartup(QStringLiteral("Η βάση δεδομένων %1 δεν ανοίγει:\n%2")
                            .arg(path, QString::fromUtf8(error.what())));
            return false;
        }
    }
    return true;
}

void CloseDatabases()
{
    gConnStock.Close();
    gConnQuilbex.Close();
    gConnStuff.Close();
}

QString choosePrinter(const QString& wanted, const QStringList& installed,
                      const QString& defaultPrinter)
{
    // An empty wanted name normally matches nothing, so it gives the default printer.
    return installed.contains(wanted, Qt::CaseSensitive) ? wanted : defaultPrinter;
}

QString currentPrinterName()
{
    return gPrinterName;
}

void SelectConfiguredPrinter()
{
    QString wanted;
    try {
        const QVariant parameter = GetParameter(1, 5);
        wanted = parameter.isNull() ? QString() : parameter.toString();
    } catch (const db::DatabaseError&) {
        // No readable parameter: the default printer stays.
    }
    // When the parameter cannot be read or is null, wanted stays empty and the default is chosen.
    gPrinterName = choosePrinter(wanted, QPrinterInfo::availablePrinterNames(),
                                 QPrinterInfo::defaultPrinterName());
}

std::uint8_t languageFromParameter(const QVariant& value)
{
    const std::optional<double> number = conv::toNumber(value);
    if (!number)
        return 1;
    const std::optional<quint8> language = conv::toByte(*number);
    // For example, 3 gives 3. Both 0 and a number that toByte rejects give 1.
    return language && *language != 0 ? *language : 1;
}

qint16 fontCharsetFromParameter(const QVariant& value)
{
    const std::optional<double> number = conv::toNumber(value);
    if (!number)
        return 0;
    const std::optional<qint16> charset = conv::toInt16(*number);
    // For example, -1 or 0 gives 0, and 12 gives 12.
    return charset && *charset > 0 ? *charset : 0;
}

void ReadInterfaceSettings()
{
    // A read failure becomes a null QVariant, which the two converters then treat as missing.
    const auto parameter = [](qint16 id) {
        try {
            return GetParameter(id, 2);
        } catch (const db::DatabaseError&) {
            return QVariant();
        }
    };
    gLanguage = languageFromParameter(parameter(11));
    gFontCharset = fontCharsetFromParameter(parameter(15));
}

void CheckLanguageTable()
{
    // Only warns: start-up goes on and the interface shows the text keys.
    if (!LanguageTableReadable())
        msgbox::MsgBox(QStringLiteral("Ο πίνακας κειμένων (glossa) του quilbex.mdb δεν διαβάζεται: "
                                      "τα κουμπιά και οι τίτλοι δείχνουν τα κλειδιά τους."),
                       msgbox::Exclamation, kSosTitle);
}

} // namespace startup
