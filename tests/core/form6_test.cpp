// The settings window and the reset of the stock database to the empty one.
#include "catalogue/form2.h"
#include "controls/xpbutton.h"
#include "core/form6.h"
#include "core/globals.h"
#include "core/mdiform1.h"
#include "core/stock_reset.h"
#include "platform/units.h"
#include "support/pressbutton.h"
#include "support/testenv.h"
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using testenv::DataFolder;
using testenv::pressButton;

// The exact wording of the reset's confirmation question, compared against the text of the first
// box the reset shows.
const QString kQuestion = QStringLiteral("Να σβηστεί η βάση δεδομένων;");

void flushDeletes()
{
    // Runs pending deleteLater calls without entering an event loop. A second pass also carries
    // out any deletion that is posted while the first pass destroys objects, such as a sub-window
    // and the form it holds.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

qint64 materialCount(db::Connection& connection)
{
    // Counts the rows of protesyles through whichever connection is given, whether the global one
    // or a separate one opened on a file.
    return DataFolder::scalar(connection, "select count(*) from protesyles").toLongLong();
}

void addMaterial(db::Connection& connection, const QString& code)
{
    // The code is pasted into the SQL text as it is, so callers pass plain codes such as KEEP, OLD
    // or NEW.
    DataFolder::exec(connection, "insert into protesyles (Perigrafi, kodikos) values ('d', '" + code + "')");
}

// A connection of its own on a database file, to see what the file itself holds.
std::unique_ptr<db::Connection> openFile(const QString& path)
{
    // A connection separate from gConnStock, so the result shows what the file holds and not what
    // one connection sees.
    auto connection = std::make_unique<db::Connection>();
    connection->Open(db::connectionStringFor(path));
    return connection;
}

QStringList dataFolderFiles(const DataFolder& folder)
{
    // Only files, sorted by name. Any leftover copy, backup or temporary file breaks the equality
    // with a fixed list.
    return QDir(folder.dataPath()).entryList(QDir::Files, QDir::Name);
}

// A reset that did not happen leaves the old data reachable through a working connection,
// no file behind, and says so once after the question.
void expectOldDatabaseKept(const DataFolder& folder, const testenv::Boxes& boxes, const QString& context)
{
    // An ASSERT failure here returns only from this helper; the calling test goes on to its next
    // case.
    ASSERT_TRUE(gConnStock.isOpen()) << context.toStdString();
    // Exactly the one KEEP material that the caller added before the reset.
    EXPECT_EQ(materialCount(gConnStock), 1) << context.toStdString();
    // Writing proves that the kept connection still accepts changes, not just reads.
    EXPECT_NO_THROW(addMaterial(gConnStock, "AFTER")) << context.toStdString();
    EXPECT_EQ(gConnStock.filePath(), folder.dataPath() + "/stock.mdb");
    EXPECT_EQ(dataFolderFiles(folder), QStringList({"quilbex.mdb", "stock.mdb", "stuff.mdb"}))
        << context.toStdString();
    // Two boxes: the reset's question first, then the message that it did not happen.
    ASSERT_EQ(boxes.count(), 2) << context.toStdString();
    EXPECT_EQ(boxes.last().style, 16) << context.toStdString();
    EXPECT_TRUE(boxes.last().text.startsWith("Η βάση δεδομένων δεν σβήστηκε: "))
        << boxes.last().text.toStdString();
}

// Runs the process in another folder for the life of the guard.
class WorkingFolder {
public:
    // The previous folder is saved before switching, so the destructor can restore it.
    explicit WorkingFolder(const QString& path) : previous_(QDir::currentPath()) { QDir::setCurrent(path); }
    ~WorkingFolder() { QDir::setCurrent(previous_); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    QString previous_;
};

class SettingsWindow : public ::testing::Test {
protected:
    // A new data folder and a new box recorder for each test, removed when the test ends.
    DataFolder folder_;
    testenv::Boxes boxes_;
};

TEST_F(SettingsWindow, MenuOpensItAsDesignedAndItsReturnRestoresTheHomeScreen)
{
    DataFolder::exec(gConnQuilbex, "insert into glossa (greeklish, ellinika) values ('Epistrofi', 'Επιστροφή')");
    MDIForm1 main;
    main.show();
    // Command2(3) is the menu button that opens this window.
    ASSERT_TRUE(pressButton(&main, "Command2(3)"));
    Form6* form = Form6::instance();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(main.Picture1->isVisible());
    EXPECT_FALSE(main.Picture2->isVisible());
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    ASSERT_NE(sub, nullptr);
    // The sub-window covers the whole main window.
    EXPECT_EQ(sub->geometry(), units::pxRect(0, 0, main.Width(), main.Height()));

    struct Design {
        XPButton* button;
        const char* name;
        const char* caption;
        int left, top;
        bool enabled;
    };
    // Positions and sizes are in the design units that units::pxRect converts. Only XPButton1 and
    // backBut are enabled.
    const Design designs[] = {
        {form->XPButton1, "XPButton1", "Delete Database", 360, 360, true},
        {form->XPButton2, "XPButton2", "- - -", 360, 1920, false},
        {form->XPButton3, "XPButton3", "- - -", 360, 3480, false},
        {form->XPButton4, "XPButton4", "Copy database", 2880, 360, false},
        {form->XPButton5, "XPButton5", "- - -", 2880, 1920, false},
        {form->XPButton6, "XPButton6", "- - -", 2880, 3480, false},
        {form->backBut, "backBut", "Επιστροφή", 12720, 9120, true},
    };
    for (const Design& d : designs) {
        ASSERT_NE(d.button, nullptr) << d.name;
        EXPECT_EQ(d.button->objectName(), d.name);
        EXPECT_EQ(d.button->Caption(), QString::fromUtf8(d.caption)) << d.name;
        // Every button has the same size of 2175 by 1215.
        EXPECT_EQ(d.button->geometry(), units::pxRect(d.left, d.top, 2175, 1215)) << d.name;
        EXPECT_EQ(d.button->Enabled(), d.enabled) << d.name;
    }
    EXPECT_EQ(form->Label1[0]->text(), "Norvale Διαχείριση Αποθήκης");
    QLabel* version = form->Label1[1];
    EXPECT_EQ(version->text(), "Version : 1.23.15");
    EXPECT_EQ(version->geometry(), units::pxRect(240, 9480, 6615, 375));
    EXPECT_EQ(version->palette().color(version->foregroundRole()), QColor(0x40, 0x40, 0x40));

    // A text other than the version, so the check below shows that the return put the version text
    // back.
    main.setPanel1Text("12 υλικά");
    ASSERT_TRUE(pressButton(form, "backBut"));
    EXPECT_EQ(Form6::instance(), nullptr);
    EXPECT_TRUE(main.Picture1->isVisible());
    EXPECT_TRUE(main.Picture2->isVisible());
    EXPECT_EQ(main.panel1Text(), MDIForm1::versionText());
    // The sub-window is deleted later, so it is still listed until deferred deletions have run.
    flushDeletes();
    EXPECT_TRUE(main.mdiArea->subWindowList().isEmpty());
    EXPECT_EQ(boxes_.count(), 0);
}

// Space on the menu button, Space, Return: the window opens on its return button, and the
// reset's question, reached only on purpose, defaults to No.
TEST_F(SettingsWindow, KeysPressedOnFromTheMenuNeverReachTheReset)
{
    addMaterial(gConnStock, "KEEP");
    MDIForm1 main;
    main.show();
    QApplication::setActiveWindow(&main);
    XPButton* menu = main.Command2[3];
    menu->setFocus();
    // Space on the focused menu button opens the window, just as a click does.
    QTest::keyClick(menu, Qt::Key_Space);
    Form6* form = Form6::instance();
    ASSERT_NE(form, nullptr);
    // The focus starts on the return button, so the Space and Return that follow close the window
    // instead of reaching the reset.
    EXPECT_EQ(QApplication::focusWidget(), form->backBut);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Space alone closed the window. Return then goes to whatever widget has the focus, and no
    // question may appear.
    EXPECT_EQ(Form6::instance(), nullptr);
    EXPECT_EQ(boxes_.count(), 0);
    EXPECT_EQ(materialCount(gConnStock), 1);
    // The closed window must be destroyed before the menu opens a new one.
    flushDeletes();

    QTest::keyClick(menu, Qt::Key_Space);
    ASSERT_NE(Form6::instance(), nullptr);
    XPButton* reset = Form6::instance()->XPButton1;
    reset->setFocus();
    // The reset is reached this time only by focusing its button on purpose. Answering No keeps
    // the data.
    boxes_.answerNext(msgbox::No);
    QTest::keyClick(reset, Qt::Key_Space);
    ASSERT_EQ(boxes_.count(), 1);
    // DefaultButton2 makes No the default answer, so a stray Return declines the reset.
    EXPECT_EQ(boxes_.last().style, msgbox::YesNo | msgbox::Exclamation | msgbox::DefaultButton2);
    EXPECT_EQ(materialCount(gConnStock), 1);
}

TEST_F(SettingsWindow, AnswerNoChangesNothing)
{
    addMaterial(gConnStock, "KEEP");
    // The handle is kept so the test can show that the connection was neither closed nor reopened.
    sqlite3* const handle = gConnStock.handle();
    Form6 form;
    boxes_.answerNext(msgbox::No);
    ASSERT_TRUE(pressButton(&form, "XPButton1"));

    ASSERT_EQ(boxes_.count(), 1);
    EXPECT_EQ(boxes_.last().text, kQuestion);
    EXPECT_EQ(boxes_.last().style, 52 | msgbox::DefaultButton2);
    EXPECT_EQ(boxes_.last().title, "Προσοχή");
    // After No, the button stays enabled, unlike after a reset.
    EXPECT_TRUE(form.XPButton1->Enabled());
    EXPECT_EQ(gConnStock.handle(), handle);
    EXPECT_EQ(materialCount(gConnStock), 1);
}

TEST_F(SettingsWindow, ResetMakesTheEmptyDatabaseLiveAndWritable)
{
    // The empty database lives in tmp under the program's folder.
    const QString templatePath = folder_.appPath() + "/tmp/stock0.mdb";
    EXPECT_EQ(emptyStockDatabasePath(), templatePath);
    // The template gets a supplier description of its own, so its contents can be recognised after
    // the reset.
    DataFolder::exec(*openFile(templatePath), "update Promithf set Perigrafi='Template Co' where ID=1");
    // A decoy where the process runs: the program's folder alone counts.
    QDir(folder_.root()).mkpath("elsewhere/tmp");
    ASSERT_TRUE(QFile::copy(templatePath, folder_.root() + "/elsewhere/tmp/stock0.mdb"));
    DataFolder::exec(*openFile(folder_.root() + "/elsewhere/tmp/stock0.mdb"),
                     "update Promithf set Perigrafi='Decoy' where ID=1");
    const WorkingFolder elsewhere(folder_.root() + "/elsewhere");
    addMaterial(gConnStock, "OLD");
    // The live data gets its own mark, which must be replaced by the template's.
    DataFolder::exec(gConnStock, "update Promithf set Perigrafi='Acme' where ID=1");
    // The handles of the other two connections, to show that the reset leaves them alone.
    sqlite3* const quilbex = gConnQuilbex.handle();
    sqlite3* const stuff = gConnStuff.handle();

    MDIForm1 main;
    main.show();
    ASSERT_TRUE(pressButton(&main, "Command2(3)"));
    Form6* form = Form6::instance();
    ASSERT_NE(form, nullptr);
    // Whenever events run during the reset, the button is already disabled and the stock
    // connection works.
    int looks = 0, enabledSeen = 0, closedSeen = 0;
    // Samples the window every 10 ms. A timeout fires only when the reset lets events run, so
    // looks above zero proves that events ran during the reset.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        ++looks;
        enabledSeen += form->XPButton1->Enabled();
        closedSeen += !gConnStock.isOpen();
    });
    watch.start(10);
    // The click runs the reset synchronously, with the watch running meanwhile.
    emit form->XPButton1->Click();
    watch.stop();
    EXPECT_GT(looks, 0);
    EXPECT_EQ(enabledSeen, 0);
    EXPECT_EQ(closedSeen, 0);

    ASSERT_EQ(boxes_.count(), 1);   // the question only: no message on success
    EXPECT_FALSE(form->XPButton1->Enabled());
    ASSERT_TRUE(gConnStock.isOpen());
    EXPECT_EQ(gConnStock.filePath(), folder_.dataPath() + "/stock.mdb");
    EXPECT_EQ(materialCount(gConnStock), 0);
    EXPECT_EQ(DataFolder::scalar(gConnStock, "select Perigrafi from Promithf where ID=1"), "Template Co");
    // The whole Promithf table comes from the template, not only the marked row.
    EXPECT_EQ(DataFolder::scalar(gConnStock, "select count(*) from Promithf"), 30);
    EXPECT_EQ(gConnQuilbex.handle(), quilbex);
    EXPECT_EQ(gConnStuff.handle(), stuff);
    // No backup or temporary file is left in the data folder.
    EXPECT_EQ(dataFolderFiles(folder_), QStringList({"quilbex.mdb", "stock.mdb", "stuff.mdb"}));

    // Written through the connection, the material lands in the live file, not the template.
    db::Recordset rs;
    rs.Open("select * from protesyles", gConnStock);
    rs.AddNew();
    rs.setField("Perigrafi", "new");
    rs.setField("kodikos", "NEW1");
    rs.Update();
    rs.Close();
    // Read through separate connections: the new row is in stock.mdb and nowhere else.
    EXPECT_EQ(materialCount(*openFile(folder_.dataPath() + "/stock.mdb")), 1);
    EXPECT_EQ(materialCount(*openFile(templatePath)), 0);

    // The button stays disabled while the window lives; a new window offers it again.
    ASSERT_TRUE(pressButton(form, "backBut"));
    flushDeletes();
    // Another window, Form2, also sees the reset data, since its first list item is the template's
    // mark.
    ASSERT_TRUE(pressButton(&main, "Command2(2)"));
    ASSERT_NE(Form2::instance(), nullptr);
    EXPECT_EQ(Form2::instance()->List1->item(0)->text(), "Template Co");
    ASSERT_TRUE(pressButton(Form2::instance(), "Command1"));
    ASSERT_TRUE(pressButton(&main, "Command2(3)"));
    ASSERT_NE(Form6::instance(), nullptr);
    // The button is disabled only for the life of the window that ran the reset.
    EXPECT_TRUE(Form6::instance()->XPButton1->Enabled());
    EXPECT_EQ(boxes_.count(), 1);
}

TEST(DatabaseReset, AnUnusableEmptyDatabaseKeepsTheOldOne)
{
    struct Case {
        const char* name;
        std::function<void(const QString& templatePath)> spoil;
        QString cause;
    };
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    const Case cases[] = {
        {"missing", [](const QString& path) { QFile::remove(path); }, "Το αρχείο ή ο φάκελος δεν υπάρχει."},
        {"a text file", [&](const QString& path) { write(path, QByteArray(4096, 'x')); },
         "Το αρχείο δεν είναι βάση δεδομένων ή είναι κατεστραμμένο."},
        // SQLite takes an empty file for an empty database: it has no stock tables.
        {"an empty file", [&](const QString& path) { write(path, {}); },
         "Λείπει ο πίνακας protesyles από τη βάση δεδομένων."},
        {"a database without materials",
         [](const QString& path) { DataFolder::exec(*openFile(path), "drop table protesyles"); },
         "Λείπει ο πίνακας protesyles από τη βάση δεδομένων."},
    };
    for (const Case& c : cases) {
        // Each case spoils the template of a fresh data folder, so the cases do not affect one
        // another.
        DataFolder folder;
        testenv::Boxes boxes;
        addMaterial(gConnStock, "KEEP");
        // The template is spoiled before the form exists. The reset then reads it only when the
        // button is pressed.
        c.spoil(emptyStockDatabasePath());
        Form6 form;
        ASSERT_TRUE(pressButton(&form, "XPButton1"));
        expectOldDatabaseKept(folder, boxes, c.name);
        EXPECT_TRUE(boxes.last().text.contains(emptyStockDatabasePath())) << c.name;
        EXPECT_TRUE(boxes.last().text.endsWith(c.cause)) << boxes.last().text.toStdString();
        // The button stays disabled even when the reset failed.
        EXPECT_FALSE(form.XPButton1->Enabled()) << c.name;
    }
}

// The window, or the whole main window, goes while the reset pauses: nothing of them is
// touched afterwards and the reset still ends on the empty database, open and working.
TEST(DatabaseReset, WindowsClosedDuringTheResetLeaveAWorkingConnection)
{
    struct Case {
        const char* name;
        std::function<void(MDIForm1* main, Form6* form)> close;
        int boxes;   // the question, and the main window's own question on closing
    };
    const Case cases[] = {
        {"return button", [](MDIForm1*, Form6* form) { emit form->backBut->Click(); }, 1},
        {"main window", [](MDIForm1* main, Form6*) { main->close(); }, 2},
    };
    for (const Case& c : cases) {
        DataFolder folder;
        testenv::Boxes boxes;
        addMaterial(gConnStock, "OLD");
        // QPointer becomes null when WA_DeleteOnClose deletes the main window, so the test can
        // tell whether it is still alive.
        QPointer<MDIForm1> main = new MDIForm1;
        main->setAttribute(Qt::WA_DeleteOnClose);
        main->show();
        ASSERT_TRUE(pressButton(main, "Command2(3)"));
        QPointer<Form6> form = Form6::instance();
        ASSERT_NE(form, nullptr);
        // A zero timer fires only once the reset lets events run, so the close happens in the
        // middle of the reset.
        QTimer::singleShot(0, qApp, [&] {
            c.close(main, form);
            flushDeletes();   // gone at once, while the reset is still running
        });
        emit form->XPButton1->Click();

        // The form is destroyed in both cases, yet the reset still ends with the empty database
        // open and writable.
        EXPECT_TRUE(form.isNull()) << c.name;
        ASSERT_TRUE(gConnStock.isOpen()) << c.name;
        EXPECT_EQ(materialCount(gConnStock), 0) << c.name;
        EXPECT_NO_THROW(addMaterial(gConnStock, "NEW")) << c.name;
        EXPECT_EQ(boxes.count(), c.boxes) << c.name;
        // In the main-window case the pointer is already null, and deleting null does nothing.
        delete main.data();
    }
}

} // namespace
