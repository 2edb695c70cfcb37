// The main window: layout, the settings string, the close question, the resize rule,
// the menu and the work windows it holds.
#include "catalogue/form2.h"
#include "catalogue/form3.h"
#include "core/form6.h"
#include "movements/form1.h"
#include "movements/form5.h"
#include "core/jobimport.h"
#include "controls/xpbutton.h"
#include "core/globals.h"
#include "core/mdiform1.h"
#include "core/settings_string.h"
#include "platform/units.h"
#include "support/accessevents.h"
#include "support/pressbutton.h"
#include "support/testenv.h"
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

using units::px;
using units::tw;
using testenv::pressButton;

namespace {

// The main window's settings string lives in tmpString1 of the Promithf row with ID 1.
QString storedSettings()
{
    return testenv::DataFolder::scalar(gConnStock, "select tmpString1 from Promithf where ID=1").toString();
}

// The value is placed between quotes in the statement exactly as given, and the callers pass digit
// strings only.
void storeSettings(const QString& value)
{
    testenv::DataFolder::exec(gConnStock, "update Promithf set tmpString1='" + value + "' where ID=1");
}

// data_ is declared first, so the data folder exists before boxes_ and outlives it.
class MainWindow : public ::testing::Test {
protected:
    testenv::DataFolder data_;
    testenv::Boxes boxes_;
};

TEST_F(MainWindow, LoadShowsVersionAndTranslatedCaptions)
{
    testenv::DataFolder::exec(gConnQuilbex,
                              "insert into glossa (greeklish, ellinika) values ('Ylika', 'Υλικά')");
    MDIForm1 main;
    EXPECT_EQ(main.windowTitle(), "Norvale: Stock control");
    EXPECT_EQ(main.panel1Text(), "Norvale Stock Version 01.23.15");
    EXPECT_EQ(main.Command2[0]->Caption(), "Υλικά");
    EXPECT_EQ(main.Command2[1]->Caption(), "Τιμολόγια");
    EXPECT_EQ(main.Command2[5]->Caption(), "EXODOS");   // a key glossa lacks
    // The menu buttons step 2400 twips from a left edge of 240, so button 3 starts at 240 + 3 ×
    // 2400 = 7440 twips and 240 down, with a size of 2175 by 1215; the values are compared after
    // conversion to pixels.
    EXPECT_EQ(main.Command2[3]->geometry(), units::pxRect(240 + 3 * 2400, 240, 2175, 1215));
    EXPECT_EQ(main.picture1BackColor(), 0xFFC0C0u);
    EXPECT_EQ(main.Picture2->height(), px(9030));
    // Width and Height are in twips. 15400 is converted to pixels and back so that the comparison
    // allows for the same rounding.
    EXPECT_EQ(main.Width(), tw(px(15400)));
    EXPECT_EQ(main.Height(), tw(px(11600)));
}

// The string has 20 characters: ten choice digits, then the left and top positions as five digits
// each. For example, "01020304050150000300" gives left 01500 and top 00300.
TEST_F(MainWindow, SettingsStringIsReadAsStoredOrAsTheTwentyZeros)
{
    struct Case {
        const char* sql;   // the stored value
        const char* read;
        QPoint position;
    };
    // Surrounding spaces are trimmed. A string that is too short, or null, is replaced by twenty
    // zeros. A field that is not a number reads as 0, while the string itself is returned as
    // stored.
    const Case cases[] = {
        {"'01020304050150000300'", "01020304050150000300", {1500, 300}},
        {"'  01020304050150000300  '", "01020304050150000300", {1500, 300}},
        {"'0102030405'", "00000000000000000000", {0, 0}},   // too short
        {"null", "00000000000000000000", {0, 0}},
        {"'0102030405abcde00300'", "0102030405abcde00300", {0, 300}},   // not a number: 0
    };
    for (const Case& c : cases) {
        testenv::DataFolder::exec(gConnStock, QString("update Promithf set tmpString1=") + c.sql + " where ID=1");
        const QString read = settings::read(gConnStock);
        EXPECT_EQ(read, c.read) << c.sql;
        EXPECT_EQ(settings::mainWindowPosition(read), c.position) << c.sql;
    }
    // With no supplier row, read gives the default string and write reports failure.
    testenv::DataFolder::exec(gConnStock, "delete from Promithf");
    EXPECT_EQ(settings::read(gConnStock), settings::defaultString());
    EXPECT_FALSE(settings::write(gConnStock, "01020304050000000000"));
}

// Only the right and bottom edges are enforced: the left may be at most 19200 - 15400 = 3800 and
// the top at most 14400 - 11600 = 2800. Negative values pass unchanged.
TEST_F(MainWindow, APositionIsKeptOffTheRightAndBottomEdgesOnly)
{
    const QSize screen(19200, 14400);
    const QSize window(15400, 11600);
    EXPECT_EQ(MDIForm1::keptOnScreen({1500, 300}, screen, window), QPoint(1500, 300));
    EXPECT_EQ(MDIForm1::keptOnScreen({20000, 3000}, screen, window), QPoint(3800, 2800));
    EXPECT_EQ(MDIForm1::keptOnScreen({-300, -45}, screen, window), QPoint(-300, -45));
}

// The expected position applies the same rule to the real primary screen, converted to twips, so
// the test holds on any display size.
TEST_F(MainWindow, LoadPlacesTheWindowAtTheStoredPosition)
{
    storeSettings("01020304050150000300");
    MDIForm1 main;
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const QPoint expected = MDIForm1::keptOnScreen({1500, 300}, QSize(tw(screen.width()), tw(screen.height())),
                                                   QSize(main.Width(), main.Height()));
    EXPECT_EQ(QPoint(main.Left(), main.Top()), expected);
}

// Closing without a supplier row still succeeds, and no row is inserted to hold the position.
TEST_F(MainWindow, NoSupplierRowSavesNothing)
{
    testenv::DataFolder::exec(gConnStock, "delete from Promithf");
    MDIForm1 main;
    main.show();
    EXPECT_TRUE(main.close());
    EXPECT_EQ(testenv::DataFolder::scalar(gConnStock, "select count(*) from Promithf").toInt(), 0);
}

// Each position is written as five digits: a negative value becomes 00000 and a value over 99999
// becomes 99999.
TEST_F(MainWindow, SettingsPositionIsAlwaysFiveDigits)
{
    const QString choices = "0102030405";
    const struct {
        int left, top;
        const char* digits;
    } cases[] = {
        {1500, 300, "0150000300"},
        {-300, 45, "0000000045"},
        {100000, 123456, "9999999999"},   // longer numbers would shift the rest of the string
    };
    for (const auto& c : cases) {
        const QString result = settings::withMainWindowPosition(choices + "0000000000", c.left, c.top);
        EXPECT_EQ(result, choices + c.digits);
    }
    // A string too short to hold the choices gets ten zero choices in front of the position.
    EXPECT_EQ(settings::withMainWindowPosition("short", 15, 30), "0000000000" "00015" "00030");
}

// The position is saved before the answer is acted on. A move to -20, 20 pixels is stored as left
// 00000 and top 00300, so one pixel is 15 twips here and a negative left is stored as 0.
TEST_F(MainWindow, CloseAsksAndSavesThePositionWhateverTheAnswer)
{
    storeSettings("01020304050000000000");
    MDIForm1 main;
    main.show();
    main.move(-20, 20);   // partly off the left edge
    boxes_.answerNext(msgbox::No);
    // Answering No keeps the window open.
    EXPECT_FALSE(main.close());
    ASSERT_EQ(boxes_.count(), 1);
    EXPECT_EQ(boxes_.last().text, "Να τερματιστεί η εφαρμογή αποθήκης;");
    EXPECT_EQ(boxes_.last().style, 4);
    EXPECT_EQ(boxes_.last().title, "EPIVEVAIOSI EXODOU");   // the key in capitals: glossa lacks it
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(storedSettings(), "0102030405" "00000" "00300");

    main.move(100, 40);
    EXPECT_TRUE(main.close());   // Yes
    EXPECT_FALSE(main.isVisible());
    // A move to 100, 40 pixels is stored as 1500 and 600 twips.
    EXPECT_EQ(storedSettings(), "0102030405" "01500" "00600");
}

// Answering No to the exit button leaves both home panels showing and no busy cursor behind.
TEST_F(MainWindow, ExitButtonAnsweredNoLeavesTheHomeScreen)
{
    MDIForm1 main;
    main.show();
    boxes_.answerNext(msgbox::No);
    ASSERT_TRUE(pressButton(&main, "Command2(5)"));
    EXPECT_EQ(boxes_.count(), 1);
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(main.Picture1->isVisible());
    EXPECT_TRUE(main.Picture2->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MainWindow, MenuButtonsOpenTheirWindowOverTheHomeScreen)
{
    // Buttons 0 to 3 open Form3, Form5, Form2 and Form6 in turn. Each form must sit in an MDI
    // subwindow that fills the main window and hides both home panels.
    const std::pair<int, QWidget* (*)()> windows[] = {
        {0, [] { return static_cast<QWidget*>(Form3::instance()); }},
        {1, [] { return static_cast<QWidget*>(Form5::instance()); }},
        {2, [] { return static_cast<QWidget*>(Form2::instance()); }},
        {3, [] { return static_cast<QWidget*>(Form6::instance()); }},
    };
    MDIForm1 main;   // one per test: it closes the connections when it goes
    main.show();
    for (const auto& [button, instance] : windows) {
        SCOPED_TRACE(button);
        // The click signal is emitted directly, without a mouse event.
        emit main.Command2[std::size_t(button)]->Click();
        QWidget* form = instance();
        ASSERT_NE(form, nullptr);
        EXPECT_FALSE(main.Picture1->isVisible());
        EXPECT_FALSE(main.Picture2->isVisible());
        auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->geometry(), units::pxRect(0, 0, main.Width(), main.Height()));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // Any message box shown along the way counts as a failure.
    for (const auto& box : boxes_.shown())
        ADD_FAILURE() << box.text.toStdString();
}

// Each menu window left by its return button, and the job window by the end of Εκτέλεση:
// the keyboard is back on the menu button that opened it.
TEST_F(MainWindow, LeavingAWindowGivesTheFocusBackToItsMenuButton)
{
    // The control that leaves each window: Command1 on the first three forms and backBut on Form6.
    const std::pair<int, XPButton* (*)()> windows[] = {
        {0, [] { return Form3::instance()->Command1; }},
        {1, [] { return Form5::instance()->Command1; }},
        {2, [] { return Form2::instance()->Command1; }},
        {3, [] { return Form6::instance()->backBut; }},
    };
    MDIForm1 main;
    main.show();
    // The window is made active so that setFocus and key clicks reach the buttons.
    QApplication::setActiveWindow(&main);
    for (const auto& [index, back] : windows) {
        XPButton* menu = main.Command2[std::size_t(index)];
        menu->setFocus();
        // Space on a focused button presses it, as a keyboard user would.
        QTest::keyClick(menu, Qt::Key_Space);
        XPButton* leave = back();
        leave->setFocus();
        QTest::keyClick(leave, Qt::Key_Space);
        EXPECT_EQ(QApplication::focusWidget(), menu) << index;
        // The closed form is deleted here, before the next button opens its window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Adds one stock-controlled material A with 10 in stock, for the job file to deduct from.
    testenv::DataFolder::exec(gConnStock, "insert into protesyles (Perigrafi, kodikos, mystock, exeielegxo) "
                                          "values ('a', 'A', 10, 1)");
    QFile job(jobFilePath());
    ASSERT_TRUE(job.open(QIODevice::WriteOnly));
    // Writes one job line in fixed columns: twenty blank characters, the code left-aligned in 70,
    // the quantity 1 right-aligned in 10, then " 01", ended by CR LF.
    job.write((QString(20, u' ') + QString("A").leftJustified(70) + QString("1").rightJustified(10) + " 01\r\n").toUtf8());
    job.close();
    XPButton* import = main.Command2[4];
    import->setFocus();
    QTest::keyClick(import, Qt::Key_Space);
    ASSERT_NE(Form1::instance(), nullptr);
    emit Form1::instance()->XPButton1->Click();   // Εκτέλεση
    // The only box expected is the notice that the quantities were updated.
    ASSERT_EQ(boxes_.count(), 1);
    EXPECT_EQ(boxes_.last().text, "Οι ποσότητες ενημερώθηκαν");
    EXPECT_EQ(QApplication::focusWidget(), import);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Ticked or unticked, by key or by click: the window stays active and the keyboard works on.
TEST_F(MainWindow, AlwaysOnTopKeepsTheFocusAndTheKeyboard)
{
    MDIForm1 main;
    main.show();
    QApplication::setActiveWindow(&main);
    QCheckBox* onTop = main.Check2;
    // The accessible name is read once; the focus event heard after each toggle must carry it.
    const QString name = QAccessible::queryAccessibleInterface(onTop)->text(QAccessible::Name);
    // Skips instead of failing where the build cannot send accessibility events.
    if (!testenv::AccessEvents::available())
        GTEST_SKIP() << "accessibility events cannot be switched on in this build";
    // Key and click alternate, so each is used once to tick and once to untick.
    for (const bool byKey : {true, false, true, false}) {
        testenv::AccessEvents heard;
        onTop->setFocus();
        const bool wasOnTop = onTop->isChecked();
        if (byKey)
            QTest::keyClick(onTop, Qt::Key_Space);
        else
            QTest::mouseClick(onTop, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_NE(onTop->isChecked(), wasOnTop);
        // The stays-on-top flag follows the box. Changing it must not cost the window its
        // activation or the box its focus.
        EXPECT_EQ(main.windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop->isChecked());
        EXPECT_TRUE(main.isVisible());
        EXPECT_EQ(QApplication::activeWindow(), &main) << byKey;
        EXPECT_EQ(QApplication::focusWidget(), onTop) << byKey;
        ASSERT_NE(heard.lastFocus(), nullptr) << byKey;
        EXPECT_EQ(heard.lastFocus()->name, name);
        // The keyboard moves on from it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), onTop) << byKey;
        EXPECT_NE(QApplication::focusWidget(), nullptr) << byKey;
    }
}

// Tab round each menu window: what is heard is the control that takes the focus, and the
// window itself bears the caption of its menu button.
TEST_F(MainWindow, TabRoundAWindowIsHeardAsItsControlsAndTheWindowByItsCaption)
{
    if (!testenv::AccessEvents::available())
        GTEST_SKIP() << "accessibility events cannot be switched on in this build";
    MDIForm1 main;
    main.show();
    QApplication::setActiveWindow(&main);
    for (const int index : {0, 1, 2, 3}) {
        XPButton* menu = main.Command2[std::size_t(index)];
        menu->setFocus();
        QTest::keyClick(menu, Qt::Key_Space);
        // The menu window is the first subwindow of the MDI area, and its accessible name must
        // equal the caption of the button that opened it.
        QMdiSubWindow* sub = main.mdiArea->subWindowList().value(0);
        ASSERT_NE(sub, nullptr) << index;
        EXPECT_EQ(QAccessible::queryAccessibleInterface(sub)->text(QAccessible::Name), menu->Caption());
        testenv::AccessEvents heard;
        // Over forty Tab presses the focus must never leave the subwindow, and each move must be
        // announced for the newly focused control with a name that is not blank.
        for (int i = 0; i < 40; ++i) {
            QWidget* before = QApplication::focusWidget();
            QTest::keyClick(before, Qt::Key_Tab);
            QWidget* focused = QApplication::focusWidget();
            ASSERT_TRUE(sub->isAncestorOf(focused)) << index << ' ' << i;
            // A press that leaves the focus in place is not checked for an event.
            if (focused == before)
                continue;
            const testenv::HeardEvent* last = heard.lastFocus();
            ASSERT_NE(last, nullptr) << index << ' ' << i;
            EXPECT_EQ(last->object, focused) << index << ' ' << i << ' ' << focused->objectName().toStdString();
            EXPECT_FALSE(last->name.trimmed().isEmpty()) << index << ' ' << focused->objectName().toStdString();
            // Cleared so that the next check sees only the event of the next move.
            heard.clear();
        }
        // Deleting the form and flushing deferred deletes removes the window before showHomePanels
        // brings the menu back for the next button.
        delete sub->widget();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main.showHomePanels();
    }
}

// Button 4 without a job file shows "No File!", then leaves Picture1 showing but not Picture2, and
// clears the busy cursor.
TEST_F(MainWindow, ImportWithoutJobFileShowsTheMenuPanelAgain)
{
    MDIForm1 main;
    ASSERT_TRUE(pressButton(&main, "Command2(4)"));
    ASSERT_EQ(boxes_.count(), 1);
    EXPECT_EQ(boxes_.last().text, "No File!");
    EXPECT_TRUE(main.Picture1->isVisible());
    EXPECT_FALSE(main.Picture2->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The frame stays at 15400 by 11600 twips, in pixels: resize and maximise are undone, while
// minimise is kept.
TEST_F(MainWindow, TheOuterSizeIsFixedButMinimiseIsAllowed)
{
    MDIForm1 main;
    main.show();
    const QSize outer = main.frameGeometry().size();
    EXPECT_EQ(outer, units::pxSize(15400, 11600));

    main.resize(400, 300);
    EXPECT_EQ(main.frameGeometry().size(), outer);

    main.showMaximized();
    QCoreApplication::processEvents();
    EXPECT_FALSE(main.windowState().testFlag(Qt::WindowMaximized));
    EXPECT_EQ(main.frameGeometry().size(), outer);

    main.showMinimized();
    QCoreApplication::processEvents();
    EXPECT_TRUE(main.windowState().testFlag(Qt::WindowMinimized));
}

TEST_F(MainWindow, TheDesignedOuterSizeComesBackAfterEveryChange)
{
    MDIForm1 main;
    main.show();
    QCoreApplication::processEvents();
    const QSize designed = units::pxSize(15400, 11600);
    ASSERT_EQ(main.frameGeometry().size(), designed);
    // Applies one change, lets the events run, and returns the frame size that results.
    const auto outerAfter = [&main](auto&& change) {
        change();
        QCoreApplication::processEvents();
        return main.frameGeometry().size();
    };
    // A resize by the window system that nothing blocked, the frame gone and back, always on top.
    EXPECT_EQ(outerAfter([&] { main.windowHandle()->resize(800, 600); }), designed);
    EXPECT_EQ(outerAfter([&] { main.windowHandle()->resize(1400, 900); }), designed);
    EXPECT_EQ(outerAfter([&] { main.setWindowFlag(Qt::FramelessWindowHint, true); main.show(); }), designed);
    EXPECT_EQ(outerAfter([&] { main.setWindowFlag(Qt::FramelessWindowHint, false); main.show(); }), designed);
    // Ticking Always on top changes the window flags but must not change the size.
    EXPECT_EQ(outerAfter([&] { main.Check2->setChecked(true); }), designed);
    EXPECT_EQ(outerAfter([&] { main.showMinimized(); main.showNormal(); }), designed);
}

// The signal box does not stay ticked. Ticking it brings back the version text in place of
// whatever panel 1 showed.
TEST_F(MainWindow, SignalCheckBoxRestoresTheVersionText)
{
    MDIForm1 main;
    main.setPanel1Text("12 υλικά");
    main.Check1->setChecked(true);
    EXPECT_FALSE(main.Check1->isChecked());
    EXPECT_EQ(main.panel1Text(), MDIForm1::versionText());
}

TEST_F(MainWindow, AChildGoesWithItsSubWindow)
{
    MDIForm1 main;
    main.show();
    auto* form = new QWidget;
    // showChild takes twips, so a child sized to the main window's Width and Height fills it in a
    // frameless subwindow.
    main.showChild(form, 0, 0, main.Width(), main.Height());
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(sub->geometry(), units::pxRect(0, 0, main.Width(), main.Height()));
    // moveChild also takes twips: 150 and 300 move the subwindow to 10, 20 pixels at 15 twips per
    // pixel.
    main.moveChild(form, 150, 300);
    EXPECT_EQ(sub->pos(), QPoint(10, 20));

    // The QPointer turns null once the subwindow is deleted.
    QPointer<QMdiSubWindow> watched(sub);
    form->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The second flush carries out any deletion that the first one posts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    EXPECT_TRUE(main.mdiArea->subWindowList().isEmpty());
}

// Destroying the main window closes all three global connections.
TEST_F(MainWindow, TheConnectionsEndWithTheMainWindow)
{
    auto main = std::make_unique<MDIForm1>();
    main.reset();
    EXPECT_FALSE(gConnStock.isOpen());
    EXPECT_FALSE(gConnQuilbex.isOpen());
    EXPECT_FALSE(gConnStuff.isOpen());
}

} // namespace
