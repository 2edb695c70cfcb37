// Start-up: folders, the single running copy, the databases, the interface settings and
// the hand-over from the start form to the main window.
#include "core/form4.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/language.h"
#include "core/mdiform1.h"
#include "core/startup.h"
#include "core/stock_reset.h"
#include "support/testenv.h"
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// Each case gives deriveFolders an application path, and the root is what comes before the path
// component nearest the end that is named "bin" in any letter case. The root keeps its own
// letters, so "/Opt/Stock/Bin/tools" gives "/Opt/Stock". The data folder is always the root plus
// "/dataloc".
TEST(StartupFolders, RootIsAboveTheNearestBinFolderInItsOwnLetterCase)
{
    struct Case {
        const char* appPath;
        const char* root;
    };
    // For "/bin" the root is empty, so the data folder comes out as "/dataloc".
    // "/home/ana/bin/tarmel/bin" shows that the last "bin" wins over an earlier one.
    const Case cases[] = {
        {"/opt/Stock/BIN", "/opt/Stock"},
        {"/Opt/Stock/Bin/tools", "/Opt/Stock"},
        {"/bin", ""},
        // Folders whose names only begin or end with "bin" are ordinary folders.
        {"/srv/binaries/Stock/bin", "/srv/binaries/Stock"},
        {"/home/binh/tarmel/bin", "/home/binh/tarmel"},
        {"/home/ana/cabin/tarmel/bin/tmp", "/home/ana/cabin/tarmel"},
        // A tree laid out under a folder named "bin" is its own root.
        {"/home/ana/bin/tarmel/bin", "/home/ana/bin/tarmel"},
    };
    for (const Case& c : cases) {
        const auto folders = startup::deriveFolders(QString::fromUtf8(c.appPath));
        ASSERT_TRUE(folders) << c.appPath;
        EXPECT_EQ(folders->appPath, QString::fromUtf8(c.appPath));
        EXPECT_EQ(folders->rootPath.toStdString(), c.root);
        EXPECT_EQ(folders->dataPath.toStdString(), std::string(c.root) + "/dataloc");
    }
    // A path with no component exactly equal to "bin" gives no folders at all. Components such as
    // "cabin" or "binaries" do not count.
    for (const char* appPath : {"/opt/Stock/program", "/opt/binaries/Stock", "/opt/Stock/cabin"})
        EXPECT_FALSE(startup::deriveFolders(QString::fromUtf8(appPath))) << appPath;
}

// A claim converts to true while it holds the lock, and the lock is held for as long as its lock
// member lives.
TEST(StartupSingleInstance, ASecondClaimFailsWhileTheFirstLives)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("tarmel.lock");
    auto first = startup::claimSingleInstance(path);
    ASSERT_TRUE(first);
    // While the first claim's lock object exists, a second claim on the same path reports
    // HeldByAnotherCopy instead of succeeding.
    EXPECT_EQ(startup::claimSingleInstance(path).status, startup::InstanceClaim::HeldByAnotherCopy);
    // Destroying the held lock releases the file, so the third claim succeeds.
    first.lock.reset();
    EXPECT_TRUE(startup::claimSingleInstance(path));
}

// A lock file that cannot be made is no other copy: the claim says where and why.
TEST(StartupSingleInstance, ALockThatCannotBeMadeIsNoOtherCopy)
{
    // The claim is tried on two paths that cannot hold a file: one whose parent folder is missing,
    // and one whose parent is a plain file created here.
    QTemporaryDir dir;
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    for (const QString& path : {dir.filePath("missing/tarmel.lock"), dir.filePath("plain/tarmel.lock")}) {
        const startup::InstanceClaim claim = startup::claimSingleInstance(path);
        EXPECT_EQ(claim.status, startup::InstanceClaim::CannotBeMade) << path.toStdString();
        EXPECT_FALSE(claim.lock);
        // The reason must name the exact lock path. Both cases are expected to give the same Greek
        // "no such file or folder" text.
        EXPECT_TRUE(claim.reason.contains(path)) << claim.reason.toStdString();
        EXPECT_TRUE(claim.reason.contains("Το αρχείο ή ο φάκελος δεν υπάρχει.")) << claim.reason.toStdString();
    }
}

TEST(StartupSingleInstance, TheLockOfACopyThatDiedIsTakenOver)
{
    QTemporaryDir dir;
    // A lock file as a live copy writes it, then the process id of one that has ended.
    const QString model = dir.filePath("model.lock");
    {
        QLockFile lock(model);
        ASSERT_TRUE(lock.tryLock(0));
        QFile::copy(model, dir.filePath("tarmel.lock"));
    }
    // Starting "true" and waiting for it to finish gives a process id that is known to have ended.
    QProcess ended;
    ended.start("true");
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 deadPid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());

    QFile stale(dir.filePath("tarmel.lock"));
    ASSERT_TRUE(stale.open(QIODevice::ReadWrite));
    QList<QByteArray> lines = stale.readAll().split('\n');
    // The first line of a QLockFile holds the owner's process id. Putting the ended process's id
    // there makes the lock look like one left by a copy that died.
    lines[0] = QByteArray::number(deadPid);
    // The file is truncated before writing, so the new contents fully replace the old ones with no
    // leftover bytes.
    stale.resize(0);
    stale.write(lines.join('\n'));
    stale.close();

    // The claim succeeds: a lock whose owner process is gone is taken over rather than read as
    // another running copy.
    EXPECT_TRUE(startup::claimSingleInstance(dir.filePath("tarmel.lock")));
}

TEST(StartupParameters, LanguageIsAByteFromOneOn)
{
    // A null value, a negative number, zero, 256, an empty string and text all give 1. The values
    // 3 and 255 pass through unchanged.
    const std::pair<QVariant, int> cases[] = {
        {QVariant(), 1},        {QVariant(qint16(-1)), 1}, {QVariant(0), 1},
        {QVariant(3), 3},       {QVariant(255), 255},      {QVariant(256), 1},
        {QVariant(QString()), 1}, {QVariant("abc"), 1},
    };
    for (const auto& [value, language] : cases)
        EXPECT_EQ(startup::languageFromParameter(value), language) << value.toString().toStdString();
}

TEST(StartupParameters, FontCharsetIsZeroUnlessPositive)
{
    // An absent value, a non-positive value and a value as large as 40000 all give 0. The value
    // 161 is kept.
    const std::pair<QVariant, int> cases[] = {
        {QVariant(), 0}, {QVariant(qint16(-1)), 0}, {QVariant(0), 0},
        {QVariant(161), 161}, {QVariant(40000), 0},
    };
    for (const auto& [value, charset] : cases)
        EXPECT_EQ(startup::fontCharsetFromParameter(value), charset) << value.toString().toStdString();
}

TEST(StartupPrinter, OnlyAnExactNameSelectsAPrinter)
{
    // choosePrinter takes the wanted name, the installed printers and a fallback. Only an exact,
    // case-sensitive match is chosen, so "office_laser" and "-1" both fall back to "PDF". With no
    // printers installed, the empty fallback comes back.
    const QStringList installed {"Office_Laser", "PDF"};
    EXPECT_EQ(startup::choosePrinter("PDF", installed, "Office_Laser"), "PDF");
    EXPECT_EQ(startup::choosePrinter("office_laser", installed, "PDF"), "PDF");
    EXPECT_EQ(startup::choosePrinter("-1", installed, "PDF"), "PDF");
    EXPECT_EQ(startup::choosePrinter("PDF", {}, ""), "");
}

// The start form's load on a fresh data tree, with the runtime folder (and so the lock of
// the running copy) private to the test.
class StartupLoad : public ::testing::Test {
protected:
    // Pointing XDG_RUNTIME_DIR at a fresh temporary folder gives each test its own lock-file
    // location. The destructor puts the previous value back.
    StartupLoad() : previousRuntime_(qgetenv("XDG_RUNTIME_DIR"))
    {
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
    }
    ~StartupLoad() override { qputenv("XDG_RUNTIME_DIR", previousRuntime_); }

    // The failure tests use this to show that no database connection is left open.
    static bool anyConnectionOpen()
    {
        return gConnStock.isOpen() || gConnQuilbex.isOpen() || gConnStuff.isOpen();
    }

    QTemporaryDir runtime_;
    QByteArray previousRuntime_;
    testenv::DataFolder data_;
    // boxes_ is read as the record of message boxes shown: their count, text, title and style.
    testenv::Boxes boxes_;
};

TEST_F(StartupLoad, ReadyOpensTheDatabasesAndReadsTheSettings)
{
    // Parameter 11 set to 3 and parameter 15 set to 161 must come back as gLanguage 3 and
    // gFontCharset 161.
    testenv::DataFolder::exec(gConnQuilbex, "insert into pm_integer values (11, 3);"
                                            "insert into pm_integer values (15, 161)");
    // The databases are closed after the insert so that Form_Load has to open each one itself.
    startup::CloseDatabases();
    // These globals are set to values other than the ones load should write. Columns go to 0 where
    // -1 is expected, and shortage to -1 where 0 is expected, so each check proves that load set
    // it.
    gColumnSelected.fill(0);
    gShortageOnly = -1;
    gAppPath.clear();

    Form4 form;
    EXPECT_EQ(form.Form_Load(data_.appPath()), Form4::StartResult::Ready);
    EXPECT_EQ(boxes_.count(), 0);
    EXPECT_EQ(gAppPath, data_.appPath());
    EXPECT_EQ(gDataPath, data_.dataPath());
    EXPECT_TRUE(gConnStock.isOpen() && gConnQuilbex.isOpen() && gConnStuff.isOpen());
    EXPECT_EQ(gLanguage, 3);
    EXPECT_EQ(gFontCharset, 161);
    EXPECT_TRUE(std::all_of(gColumnSelected.begin(), gColumnSelected.end(),
                            [](qint16 flag) { return flag == -1; }));
    EXPECT_EQ(gShortageOnly, 0);
    // A successful load starts Timer1 at 1200 ms. Its handler, Timer1_Timer, does the hand-over to
    // the main window, as the last test shows.
    EXPECT_TRUE(form.Timer1.isActive());
    EXPECT_EQ(form.Timer1.interval(), 1200);
}

TEST_F(StartupLoad, MissingParametersGiveLanguageOneAndNoCharset)
{
    Form4 form;
    ASSERT_EQ(form.Form_Load(data_.appPath()), Form4::StartResult::Ready);
    EXPECT_EQ(gLanguage, 1);
    EXPECT_EQ(gFontCharset, 0);
}

TEST_F(StartupLoad, MissingStockFileShowsOneBoxAndOpensNothing)
{
    startup::CloseDatabases();
    ASSERT_TRUE(QFile::remove(data_.dataPath() + "/stock.mdb"));
    Form4 form;
    EXPECT_EQ(form.Form_Load(data_.appPath()), Form4::StartResult::Failed);
    ASSERT_EQ(boxes_.count(), 1);
    EXPECT_EQ(boxes_.last().text, "No stock file exist");
    EXPECT_EQ(boxes_.last().title, "S.O.S.");
    EXPECT_EQ(boxes_.last().style, 16);
    EXPECT_FALSE(anyConnectionOpen());
    // A failed load leaves the timer stopped, so no hand-over follows.
    EXPECT_FALSE(form.Timer1.isActive());
}

TEST_F(StartupLoad, ADatabaseThatDoesNotOpenIsNamedAndNothingStaysOpen)
{
    for (const char* name : {"stock.mdb", "quilbex.mdb", "stuff.mdb"}) {
        // A fresh DataFolder each round means exactly one file is broken per round: stock.mdb is
        // replaced by 4096 bytes that are no database, and the other two are removed.
        testenv::DataFolder data;
        startup::CloseDatabases();
        const QString path = data.dataPath() + "/" + name;
        if (QString(name) == "stock.mdb") {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray(4096, 'x'));   // a file, not a database
        } else {
            ASSERT_TRUE(QFile::remove(path));
        }
        boxes_.clear();
        Form4 form;
        EXPECT_EQ(form.Form_Load(data.appPath()), Form4::StartResult::Failed) << name;
        ASSERT_EQ(boxes_.count(), 1) << name;
        // The single box names the full path of the file that failed. Connections opened before it
        // must have been closed again.
        EXPECT_TRUE(boxes_.last().text.contains(path)) << boxes_.last().text.toStdString();
        EXPECT_EQ(boxes_.last().style, 16);
        EXPECT_FALSE(anyConnectionOpen()) << name;
    }
}

// Another program's write lock on a database file, taken at once and held until the holder
// goes, or until releaseAfter's time is up.
class ForeignLock {
public:
    explicit ForeignLock(const QString& path)
    {
        // A separate sqlite3 handle stands in for another program. BEGIN EXCLUSIVE takes the write
        // lock at once, and locked_ records whether that worked.
        sqlite3_open_v2(path.toUtf8().constData(), &handle_, SQLITE_OPEN_READWRITE, nullptr);
        locked_ = sqlite3_exec(handle_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~ForeignLock()
    {
        // The releaser thread uses handle_, so it is joined before the handle is closed.
        if (releaser_.joinable())
            releaser_.join();
        sqlite3_close(handle_);
    }
    ForeignLock(const ForeignLock&) = delete;
    ForeignLock& operator=(const ForeignLock&) = delete;

    bool locked() const { return locked_; }
    // Call this at most once per object: assigning a new thread to releaser_ while it is still
    // joinable calls std::terminate.
    void releaseAfter(std::chrono::milliseconds hold)
    {
        releaser_ = std::thread([this, hold] {
            std::this_thread::sleep_for(hold);
            // ROLLBACK ends the exclusive transaction, which frees the file while the main thread
            // is still waiting inside Form_Load.
            sqlite3_exec(handle_, "ROLLBACK", nullptr, nullptr, nullptr);
        });
    }

private:
    sqlite3* handle_ = nullptr;
    bool locked_ = false;
    std::thread releaser_;
};

TEST_F(StartupLoad, ADatabaseLockedForAMomentIsWaitedFor)
{
    // Each database in turn is locked for one second, yet load still returns Ready with no box. So
    // opening waits at least that long for a lock. The lock object is destroyed at the end of each
    // round, which joins its thread.
    for (const char* name : {"stock.mdb", "quilbex.mdb", "stuff.mdb"}) {
        startup::CloseDatabases();
        ForeignLock lock(data_.dataPath() + "/" + name);
        ASSERT_TRUE(lock.locked()) << name;
        lock.releaseAfter(std::chrono::seconds(1));
        Form4 form;
        EXPECT_EQ(form.Form_Load(data_.appPath()), Form4::StartResult::Ready) << name;
        EXPECT_EQ(boxes_.count(), 0) << name;
    }
}

TEST_F(StartupLoad, ALockThatOutlastsTheWaitIsNamed)
{
    startup::CloseDatabases();
    const QString path = data_.dataPath() + "/quilbex.mdb";
    // Without releaseAfter, the lock lasts until the end of the test, which is longer than load
    // waits.
    ForeignLock lock(path);
    ASSERT_TRUE(lock.locked());
    Form4 form;
    EXPECT_EQ(form.Form_Load(data_.appPath()), Form4::StartResult::Failed);
    ASSERT_EQ(boxes_.count(), 1);
    EXPECT_EQ(boxes_.last().text, "Η βάση δεδομένων " + path
                                      + " δεν ανοίγει:\nΤο αρχείο είναι κλειδωμένο από άλλο πρόγραμμα ή χρήστη.");
    EXPECT_FALSE(anyConnectionOpen());
}

// Folder names as users give them (Greek ordinals end in an apostrophe, a user's folder may be
// named "binh" or "bin") reach every database, and the database reset finds the same stock
// file again.
TEST_F(StartupLoad, StartsFromAFolderWithQuotesSemicolonsSpacesAndGreekLetters)
{
    // The folder names include quotes, semicolons, spaces, Greek letters, a trailing apostrophe,
    // and folders named "binh" and "bin". Each round checks that every connection's file lies
    // under that data folder.
    for (const char* name : {"Α'", "Β' τάξη; 'x'", " \"Αποθήκη\" ;", "binh/tarmel", "bin"}) {
        testenv::DataFolder data(QString::fromUtf8(name));
        SCOPED_TRACE(data.root().toStdString());
        testenv::DataFolder::exec(gConnStock, "insert into protesyles (kodikos) values ('A-1')");
        startup::CloseDatabases();
        Form4 form;
        ASSERT_EQ(form.Form_Load(data.appPath()), Form4::StartResult::Ready);
        EXPECT_EQ(boxes_.count(), 0);
        EXPECT_EQ(gConnStock.filePath(), data.dataPath() + "/stock.mdb");
        EXPECT_EQ(gConnQuilbex.filePath(), data.dataPath() + "/quilbex.mdb");
        EXPECT_EQ(gConnStuff.filePath(), data.dataPath() + "/stuff.mdb");
        EXPECT_EQ(testenv::DataFolder::scalar(gConnStock, "select count(*) from protesyles").toInt(), 1);

        // The reset reopens the stock database at the same path, with protesyles empty: the count
        // goes from 1 to 0.
        ASSERT_TRUE(ResetStockDatabase());
        EXPECT_EQ(gConnStock.filePath(), data.dataPath() + "/stock.mdb");
        EXPECT_EQ(testenv::DataFolder::scalar(gConnStock, "select count(*) from protesyles").toInt(), 0);
    }
}

TEST_F(StartupLoad, AStockFileWithoutMaterialsIsNoStockFile)
{
    for (const bool empty : {true, false}) {
        testenv::DataFolder data;
        const QString path = data.dataPath() + "/stock.mdb";
        if (empty) {
            // In the empty case the connection is closed before the file is truncated. In the
            // other case the table is dropped through the open connection and then closed.
            startup::CloseDatabases();
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        } else {
            testenv::DataFolder::exec(gConnStock, "drop table protesyles");
            startup::CloseDatabases();
        }
        boxes_.clear();
        Form4 form;
        EXPECT_EQ(form.Form_Load(data.appPath()), Form4::StartResult::Failed) << empty;
        ASSERT_EQ(boxes_.count(), 1);
        EXPECT_EQ(boxes_.last().text, "No stock file exist");
        EXPECT_EQ(boxes_.last().title, "S.O.S.");
        EXPECT_FALSE(anyConnectionOpen());
        // Load never writes to the stock file, so a file that was empty stays at zero bytes.
        EXPECT_EQ(QFileInfo(path).size() == 0, empty);   // the file is left as it was
    }
}

TEST_F(StartupLoad, AnUnreadableLanguageTableIsToldOnceAndStartUpGoesOn)
{
    testenv::DataFolder::exec(gConnQuilbex, "drop table glossa");
    startup::CloseDatabases();
    Form4 form;
    EXPECT_EQ(form.Form_Load(data_.appPath()), Form4::StartResult::Ready);
    ASSERT_EQ(boxes_.count(), 1);
    EXPECT_TRUE(boxes_.last().text.contains("glossa"));
    // With the glossa table missing, TranslateText returns the key in capitals, and it shows no
    // second box.
    EXPECT_EQ(TranslateText("Epistrofi"), "EPISTROFI");
    EXPECT_EQ(boxes_.count(), 1);
}

TEST_F(StartupLoad, AProgramFolderWithoutBinIsNamed)
{
    startup::CloseDatabases();
    Form4 form;
    // The path root + "/program" has no "bin" component, so deriveFolders fails and the box names
    // that path.
    EXPECT_EQ(form.Form_Load(data_.root() + "/program"), Form4::StartResult::Failed);
    ASSERT_EQ(boxes_.count(), 1);
    EXPECT_TRUE(boxes_.last().text.contains(data_.root() + "/program"));
    EXPECT_FALSE(anyConnectionOpen());
}

TEST_F(StartupLoad, ASecondCopyEndsSilentlyBeforeTheDatabases)
{
    // This process holds the lock under the test's runtime folder. stock.mdb is removed so that
    // reaching the databases would have shown a box; no box proves load stopped before them.
    const auto runningCopy = startup::claimSingleInstance();
    ASSERT_TRUE(runningCopy);
    startup::CloseDatabases();
    ASSERT_TRUE(QFile::remove(data_.dataPath() + "/stock.mdb"));
    Form4 form;
    EXPECT_EQ(form.Form_Load(data_.appPath()), Form4::StartResult::AlreadyRunning);
    EXPECT_EQ(boxes_.count(), 0);
    EXPECT_FALSE(anyConnectionOpen());
}

// A runtime folder that takes no new file (immutable, here): a Greek box names the lock file
// and the cause, and the program ends as failed, not as a second copy.
TEST_F(StartupLoad, ALockThatCannotBeMadeIsTold)
{
    // The result is declared outside the block so it can still be checked after the immutable
    // scope has ended.
    Form4::StartResult result;
    {
        const testenv::ImmutableFolder immutable(runtime_.path());
        // The test is skipped, with the reason, where the folder cannot be made immutable.
        if (!immutable)
            GTEST_SKIP() << immutable.whyNot();
        startup::CloseDatabases();
        Form4 form;
        result = form.Form_Load(data_.appPath());
    }
    EXPECT_EQ(result, Form4::StartResult::Failed);
    ASSERT_EQ(boxes_.count(), 1);
    EXPECT_TRUE(boxes_.last().text.contains(startup::lockFilePath())) << boxes_.last().text.toStdString();
    EXPECT_TRUE(boxes_.last().text.contains("Δεν υπάρχει άδεια πρόσβασης")) << boxes_.last().text.toStdString();
    EXPECT_EQ(boxes_.last().style, 16);
    EXPECT_FALSE(anyConnectionOpen());
}

TEST_F(StartupLoad, HandOverShowsTheMainWindowWhichKeepsTheLock)
{
    // The form is made with new because the hand-over deletes it. The QPointer notices that
    // deletion.
    auto* form = new Form4;
    ASSERT_EQ(form->Form_Load(data_.appPath()), Form4::StartResult::Ready);
    QPointer<Form4> start(form);
    // The timer's handler is called directly instead of waiting 1200 ms.
    form->Timer1_Timer();
    // Deferred deletes run only when DeferredDelete events are sent. After that, the start form
    // and its instance are both gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(start.isNull());
    EXPECT_EQ(Form4::instance(), nullptr);

    QPointer<MDIForm1> main(MDIForm1::instance());
    ASSERT_TRUE(main);
    EXPECT_TRUE(main->isVisible());
    // The main window now holds the single-instance lock, so a claim made from here fails.
    EXPECT_FALSE(startup::claimSingleInstance());

    main->close();   // answered Yes: the main window goes, with the lock and the connections
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main.isNull());
    EXPECT_FALSE(anyConnectionOpen());
    // With the main window deleted, the lock has gone with it, and a new claim succeeds again.
    EXPECT_TRUE(startup::claimSingleInstance());
}

} // namespace
