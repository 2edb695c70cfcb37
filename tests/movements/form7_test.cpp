// The order sheet: opening from the job window, the fill by class and supplier, the order
// quantity, the in-place editor, the sheet outliving its job window, and its outputs.

#include "movements/jobfixture.h"

#include "controls/xpbutton.h"
#include "core/helpers.h"
#include "core/mdiform1.h"
#include "movements/form7.h"
#include "platform/desktop.h"
#include "platform/flexgrid.h"
#include "platform/printerpage.h"
#include "platform/units.h"
#include "support/gridkeys.h"
#include "support/pressbutton.h"
#include "support/readback.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

using jobtest::jobLine;
using testenv::editCellByKeys;
using testenv::pressButton;

namespace {

// Reports whether every entry of gColumnSelected is nonzero; std::all_of gives true on an empty
// container. The output tests call it after copy, workbook and print, including failed ones, to
// check that each output leaves every column flag on.
bool allFlagsOn()
{
    return std::all_of(gColumnSelected.begin(), gColumnSelected.end(), [](qint16 flag) { return flag != 0; });
}

// Fixture for the sheet's tests, built on JobTest, which supplies addMaterial, importJob, writeJob
// and the boxes record that the tests count and read for shown messages.
class OrderSheet : public jobtest::JobTest {
protected:
    void TearDown() override
    {
        // The sheet is deleted before the base teardown so the next test finds no
        // Form7::instance(); deleting a null pointer does nothing when no sheet was opened.
        delete Form7::instance();
        JobTest::TearDown();
    }

    // Ticks exactly the given class boxes (needed "!", shortage "X", sufficient) and
    // presses the job window's Order button.
    static Form7* order(Form1* job, std::array<bool, 3> classes = {true, true, true})
    {
        // All three boxes are set, including unticking, so ticks left by an earlier call never
        // carry into this press. The result is Form7::instance(), which is null when the press
        // opened no sheet.
        for (int i = 0; i < 3; ++i)
            job->Check2[i]->setChecked(classes[std::size_t(i)]);
        EXPECT_TRUE(pressButton(job, "XPButton2"));
        return Form7::instance();
    }
    static QStringList column(const Form7* sheet, int col)
    {
        QStringList texts;
        // Starts at row 1 to skip the header row, so a sheet holding only its header gives an
        // empty list.
        for (int r = 1; r < sheet->MSFlexGrid5->Rows(); ++r)
            texts << sheet->MSFlexGrid5->TextMatrix(r, col);
        return texts;
    }
    // A user's left click on a cell of the sheet.
    static void clickCell(Form7* sheet, int row, int col)
    {
        QCoreApplication::processEvents();   // the row heights laid out
        FlexGrid* grid = sheet->MSFlexGrid5;
        // Aims at the centre of the cell in viewport coordinates, since the grid takes its mouse
        // input on its viewport as any QAbstractScrollArea does.
        const QPoint pos(grid->columnViewportPosition(col) + grid->columnWidth(col) / 2,
                         grid->rowViewportPosition(row) + grid->rowHeight(row) / 2);
        for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // The press carries LeftButton in the held-buttons state and the release carries none,
            // as a real click would.
            const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
            QMouseEvent event(type, pos, grid->viewport()->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(grid->viewport(), &event);
        }
    }
    static void typeKey(QWidget* target, int key, const QString& text = {})
    {
        // Both press and release are sent with the same text, because the editor's handler
        // (Text1_KeyUp) acts on the key going up.
        for (const auto type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, key, Qt::NoModifier, text);
            QApplication::sendEvent(target, &event);
        }
    }
};

// The expected order is the larger of minimum plus required and the standard. SMALLER: 5+4=9 below
// 12 gives 12. GREATER: 5+10=15. TIE: 2+10=12 equals 12. NOSTANDARD: 0+7=7. FRACTION:
// 1.5+0.75=2.25 beats 2, written with a decimal comma. NEGATIVE: 3+(-1)=2 beats 1.
TEST_F(OrderSheet, OrderQuantityIsTheLargerOfMinimumPlusRequiredAndTheStandard)
{
    struct Case {
        const char* code;
        double minimum, standard;
        const char* required;
        const char* order;
    };
    const Case cases[] = {
        {"SMALLER", 5, 12, "4", "12"},
        {"GREATER", 5, 12, "10", "15"},
        {"TIE", 2, 12, "10", "12"},
        {"NOSTANDARD", 0, 0, "7", "7"},
        {"FRACTION", 1.5, 2, "0,75", "2,25"},
        {"NEGATIVE", 3, 1, "-1", "2"},
    };
    QStringList lines;
    for (const Case& c : cases) {
        // A stock of 100 keeps every row above its minimum here, and order() ticks all three
        // classes anyway, so each case gets a row.
        addMaterial(c.code, 100, c.minimum, true, c.standard);
        lines << jobLine(c.code, QString("Περιγραφή ") + c.code, c.required);
    }
    Form1* job = importJob(lines);
    ASSERT_NE(job, nullptr);
    Form7* sheet = order(job);
    ASSERT_NE(sheet, nullptr);
    // One row per job line plus the header, in the job's order, which lets the loop index cases by
    // r - 1.
    ASSERT_EQ(sheet->MSFlexGrid5->Rows(), 1 + int(std::size(cases)));
    for (int r = 1; r < sheet->MSFlexGrid5->Rows(); ++r) {
        const Case& c = cases[r - 1];
        SCOPED_TRACE(c.code);
        EXPECT_EQ(sheet->MSFlexGrid5->TextMatrix(r, Form7::ColCode), c.code);
        EXPECT_EQ(sheet->MSFlexGrid5->TextMatrix(r, Form7::ColDescription), QString("Περιγραφή ") + c.code);
        EXPECT_EQ(sheet->MSFlexGrid5->TextMatrix(r, Form7::ColQuantity), c.required);
        EXPECT_EQ(sheet->MSFlexGrid5->TextMatrix(r, Form7::ColOrder), c.order);
        EXPECT_EQ(sheet->MSFlexGrid5->RowHeight(r), 315);
    }
    // The fill raises no message box for any of these quantities, the negative one included.
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(OrderSheet, LayoutOfTheSheet)
{
    addMaterial("A", 10, 0);
    Form1* job = importJob({jobLine("A", "a", "1")});
    ASSERT_NE(job, nullptr);
    Form7* sheet = order(job);
    ASSERT_NE(sheet, nullptr);
    const FlexGrid* grid = sheet->MSFlexGrid5;
    // Positions and sizes are given in the units that units::pxRect and units::pxPoint convert.
    EXPECT_EQ(grid->geometry(), units::pxRect(120, 840, 12135, 9495));
    ASSERT_EQ(grid->Cols(), 12);
    // Only the code, description, required and order columns have a real width; columns 3 to 10
    // are one unit wide, though their headers are still set.
    const int widths[] = {2300, 7000, 1200, 1, 1, 1, 1, 1, 1, 1, 1, 1200};
    const char* headers[] = {"KODIKOS", "PERIGRAFI", "Απαιτούνται", "EIDOS", "", "Stock", "Min", "Rest",
                             "X", "Order", "IDpro", "Παραγγελία"};
    for (int c = 0; c < 12; ++c) {
        EXPECT_EQ(grid->ColWidth(c), widths[c]) << c;
        EXPECT_EQ(grid->TextMatrix(0, c), headers[c]) << c;
    }
    EXPECT_EQ(grid->ColAlignment(Form7::ColCode), 1);
    EXPECT_EQ(grid->ColAlignment(Form7::ColDescription), 1);
    EXPECT_EQ(grid->ColAlignment(Form7::ColQuantity), 7);
    EXPECT_EQ(grid->ColAlignment(Form7::ColKind), 7);
    EXPECT_EQ(grid->RowHeight(0), 315);
    EXPECT_EQ(grid->ForeColor(), 0x400000u);
    EXPECT_EQ(sheet->Combo5->geometry().topLeft(), units::pxPoint(1800, 240));
    EXPECT_EQ(sheet->Combo5->currentIndex(), 0);
    EXPECT_EQ(sheet->Combo5->currentText(), " - ");
    EXPECT_EQ(sheet->Combo5->count(), 31);   // " - " and the template's 30 suppliers
    EXPECT_EQ(sheet->XPButton4->geometry(), units::pxRect(12600, 840, 2175, 1215));
    EXPECT_EQ(sheet->XPButton1->geometry(), units::pxRect(12600, 2160, 2175, 1215));
    EXPECT_EQ(sheet->XPButton2->geometry(), units::pxRect(12600, 3480, 2175, 1215));
    EXPECT_EQ(sheet->XPButton3->geometry(), units::pxRect(12600, 4800, 2175, 1215));
    EXPECT_EQ(sheet->Command1->geometry(), units::pxRect(12720, 8880, 2175, 1215));
    // The in-place editor stays hidden until an order cell is edited.
    EXPECT_TRUE(sheet->Text1->isHidden());
}

// Materials of every class and several suppliers: which rows each choice takes.
TEST_F(OrderSheet, ClassesAndSupplierChooseTheRows)
{
    addMaterial("NEED3", 10, 10, true, 0, 3);   // rest 9 below minimum: "!"
    addMaterial("SHORT3", 0, 0, true, 0, 3);    // rest -1: "X"
    addMaterial("ENOUGH0", 10, 0, true, 0, 0);  // sufficient, no supplier
    addMaterial("SHORT2", 0, 0, true, 0, 2);
    Form1* job = importJob({jobLine("NEED3", "a", "1"), jobLine("SHORT3", "b", "1"),
                            jobLine("ENOUGH0", "c", "1"), jobLine("SHORT2", "d", "1")});
    ASSERT_NE(job, nullptr);
    Form7* sheet = order(job);
    ASSERT_NE(sheet, nullptr);

    // Class ticks are in the order needed, shortage, sufficient; supplier is the Combo5 entry.
    // Entry 0 takes every supplier, and here entry n picks the materials added with supplier n, so
    // ENOUGH0, of supplier 0, shows only under entry 0.
    struct Case {
        std::array<bool, 3> classes;
        int supplier;
        QStringList codes;
    };
    const Case cases[] = {
        {{true, true, true}, 0, {"NEED3", "SHORT3", "ENOUGH0", "SHORT2"}},
        {{true, false, false}, 0, {"NEED3"}},
        {{false, true, false}, 0, {"SHORT3", "SHORT2"}},
        {{false, false, true}, 0, {"ENOUGH0"}},
        {{true, true, true}, 3, {"NEED3", "SHORT3"}},
        {{false, true, false}, 2, {"SHORT2"}},
        {{false, false, true}, 3, {}},
        {{false, false, false}, 0, {}},
    };
    // One sheet serves all cases: new ticks alone do not refill it, but selectSupplierEntry
    // refills it with the job window's current ticks.
    for (const Case& c : cases) {
        SCOPED_TRACE((c.codes.join(",") + " supplier " + QString::number(c.supplier)).toStdString());
        for (int i = 0; i < 3; ++i)
            job->Check2[i]->setChecked(c.classes[std::size_t(i)]);
        sheet->selectSupplierEntry(c.supplier);
        EXPECT_EQ(column(sheet, Form7::ColCode), c.codes);
    }
}

TEST_F(OrderSheet, OrderButtonNeedsATickedClassAndOnlyRaisesAnOpenSheet)
{
    MDIForm1 main;
    addMaterial("A", 10, 0);
    addMaterial("B", 0, 0);
    // The job is only written here, then opened through the main window's menu, so it sits in the
    // MDI area beside the sheet.
    writeJob({jobLine("A", "a", "1"), jobLine("B", "b", "1")});
    ASSERT_TRUE(pressButton(&main, "Command2(4)"));   // the menu's job import
    Form1* job = Form1::instance();
    ASSERT_NE(job, nullptr);
    // With no class ticked the press opens no sheet.
    EXPECT_EQ(order(job, {false, false, false}), nullptr);

    Form7* sheet = order(job, {false, true, false});
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(column(sheet, Form7::ColCode), QStringList({"B"}));
    auto* sub = qobject_cast<QMdiSubWindow*>(sheet->parentWidget());
    ASSERT_NE(sub, nullptr);
    // The sheet opens as an MDI subwindow at the area's origin, sized from kWidthTw and kHeightTw.
    EXPECT_EQ(sub->geometry(), units::pxRect(0, 0, Form7::kWidthTw, Form7::kHeightTw));

    sheet->MSFlexGrid5->setTextMatrix(1, Form7::ColOrder, "40");
    main.mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(job->parentWidget()));
    // With the sheet open, a second press brings it forward and returns the same object; the new
    // ticks and the edited "40" show it was not refilled.
    EXPECT_EQ(order(job, {true, true, true}), sheet);   // the same sheet, not refilled
    EXPECT_EQ(main.mdiArea->activeSubWindow(), sub);
    EXPECT_EQ(column(sheet, Form7::ColCode), QStringList({"B"}));
    EXPECT_EQ(column(sheet, Form7::ColOrder), QStringList({"40"}));

    ASSERT_TRUE(pressButton(sheet, "Command1"));   // the job window stays
    // Delivers the pending deferred deletes, so the closed sheet is gone before instance() is
    // read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Form7::instance(), nullptr);
    EXPECT_EQ(Form1::instance(), job);
    EXPECT_FALSE(job->isHidden());
}

// A user's pick of an entry refills, also the entry already chosen, so a change of the job
// window's classes shows after picking again; edited quantities go.
TEST_F(OrderSheet, PickingAnEntryRefills)
{
    addMaterial("A", 10, 0);
    addMaterial("B", 0, 0);
    Form1* job = importJob({jobLine("A", "a", "1"), jobLine("B", "b", "1")});
    ASSERT_NE(job, nullptr);
    Form7* sheet = order(job, {false, true, false});
    ASSERT_NE(sheet, nullptr);
    sheet->MSFlexGrid5->setTextMatrix(1, Form7::ColOrder, "40");
    job->Check2[2]->setChecked(true);
    EXPECT_EQ(column(sheet, Form7::ColCode), QStringList({"B"}));   // not by itself
    // Emitted as a user's pick would be, though entry 0 is already current; this refill takes the
    // new ticks and drops the edited "40".
    emit sheet->Combo5->activated(0);
    EXPECT_EQ(column(sheet, Form7::ColCode), QStringList({"A", "B"}));
    EXPECT_EQ(column(sheet, Form7::ColOrder), QStringList({"1", "1"}));
}

TEST_F(OrderSheet, EditorWritesEveryKeyThroughAndEscKeepsIt)
{
    addMaterial("A", 0, 5, true, 12);
    addMaterial("B", 0, 5, true, 12);
    Form1* job = importJob({jobLine("A", "a", "4"), jobLine("B", "b", "4")});
    ASSERT_NE(job, nullptr);
    Form7* sheet = order(job);
    ASSERT_NE(sheet, nullptr);
    FlexGrid* grid = sheet->MSFlexGrid5;

    // Row 2's quantity is max(5+4, 12) = 12, which the editor opens with, wholly selected.
    clickCell(sheet, 2, Form7::ColOrder);
    QLineEdit* editor = sheet->Text1;
    ASSERT_FALSE(editor->isHidden());
    EXPECT_EQ(editor->text(), "12");
    EXPECT_EQ(editor->selectedText(), "12");
    // CellLeft, CellTop, CellWidth and CellHeight read the grid's current cell, so it is set to
    // the edited one first; the editor then lies over that cell, offset by the grid's own
    // position.
    grid->setRow(2);
    grid->setCol(Form7::ColOrder);
    EXPECT_EQ(editor->geometry(), units::pxRect(120 + grid->CellLeft(), 840 + grid->CellTop(), grid->CellWidth(),
                                                grid->CellHeight()));
    // Colours are compared as BGR values through units::bgr.
    EXPECT_EQ(units::bgr(editor->palette().color(QPalette::Base)), 0xC0FFFFu);
    EXPECT_EQ(units::bgr(editor->palette().color(QPalette::Text)), 0x0000FFu);

    // Each key writes the editor's whole text into the cell, so after "2" and "5" the cell reads
    // "25", and a backspace writes "2".
    typeKey(editor, Qt::Key_2, "2");
    EXPECT_EQ(grid->TextMatrix(2, Form7::ColOrder), "2");
    typeKey(editor, Qt::Key_5, "5");
    EXPECT_EQ(grid->TextMatrix(2, Form7::ColOrder), "25");
    typeKey(editor, Qt::Key_Backspace);   // the cell keeps no character taken back
    EXPECT_EQ(grid->TextMatrix(2, Form7::ColOrder), "2");
    typeKey(editor, Qt::Key_5, "5");
    // Escape hides the editor but does not put back 12; the cell keeps "25". Row 1 stays at 12, so
    // only the edited row is written.
    typeKey(editor, Qt::Key_Escape);
    EXPECT_TRUE(editor->isHidden());
    EXPECT_EQ(grid->TextMatrix(2, Form7::ColOrder), "25");
    EXPECT_EQ(grid->TextMatrix(1, Form7::ColOrder), "12");

    // Enter hides too; a click on another column hides the editor.
    clickCell(sheet, 1, Form7::ColOrder);
    ASSERT_FALSE(editor->isHidden());
    typeKey(editor, Qt::Key_Return);
    EXPECT_TRUE(editor->isHidden());
    clickCell(sheet, 1, Form7::ColOrder);
    ASSERT_FALSE(editor->isHidden());
    clickCell(sheet, 1, Form7::ColCode);
    EXPECT_TRUE(editor->isHidden());
}

TEST_F(OrderSheet, ReturnOrF2OnAnOrderQuantityEditsItAsAClickDoes)
{
    addMaterial("A", 0, 5, true, 12);
    addMaterial("B", 0, 5, true, 12);
    Form1* job = importJob({jobLine("A", "a", "4"), jobLine("B", "b", "4")});
    ASSERT_NE(job, nullptr);
    Form7* sheet = order(job);
    ASSERT_NE(sheet, nullptr);
    FlexGrid* grid = sheet->MSFlexGrid5;
    // The sheet's window is made active before the key-driven edit, so its keys go where a user's
    // would.
    QApplication::setActiveWindow(sheet->window());
    ASSERT_NO_FATAL_FAILURE(editCellByKeys(*grid, *sheet->Text1, 2, Form7::ColOrder));
    // The edit by keys went to row 2 only.
    EXPECT_EQ(grid->TextMatrix(1, Form7::ColOrder), "12");
}

// An editor left open over a refill is hidden by it and writes into no other row.
TEST_F(OrderSheet, RefillEndsTheEdit)
{
    // A has stock 10 and minimum 0, so it is sufficient; B and C run short, and only B belongs to
    // supplier 2. Each order is max(0+1, 3) = 3.
    addMaterial("A", 10, 0, true, 3);
    addMaterial("B", 0, 0, true, 3, 2);
    addMaterial("C", 0, 0, true, 3);
    Form1* job = importJob({jobLine("A", "a", "1"), jobLine("B", "b", "1"), jobLine("C", "c", "1")});
    ASSERT_NE(job, nullptr);
    Form7* sheet = order(job);
    ASSERT_NE(sheet, nullptr);
    clickCell(sheet, 3, Form7::ColOrder);
    ASSERT_FALSE(sheet->Text1->isHidden());

    // The refill to supplier 2 leaves one row, B, and hides the editor that lay over row 3.
    sheet->selectSupplierEntry(2);
    EXPECT_TRUE(sheet->Text1->isHidden());
    ASSERT_EQ(column(sheet, Form7::ColCode), QStringList({"B"}));
    // Keys sent to the hidden editor, before and after the refill back to entry 0, write into no
    // row: every order stays at 3.
    sheet->Text1->setText("99");
    sheet->Text1_KeyUp('9', 0);
    sheet->selectSupplierEntry(0);
    sheet->Text1_KeyUp('9', 0);
    EXPECT_EQ(column(sheet, Form7::ColOrder), QStringList({"3", "3", "3"}));
}

// A key in the editor runs its handler through the failure wrapper: a failure there is a
// Greek box, and the sheet goes on working.
TEST_F(OrderSheet, AFailingKeyInTheEditorIsToldAndTheSheetGoesOn)
{
    addMaterial("A", 0, 5, true, 12);
    Form1* job = importJob({jobLine("A", "a", "4")});
    ASSERT_NE(job, nullptr);
    Form7* sheet = order(job);
    ASSERT_NE(sheet, nullptr);
    clickCell(sheet, 1, Form7::ColOrder);
    ASSERT_FALSE(sheet->Text1->isHidden());
    // Cutting the column count to ColOrder removes the order column, so the editor's next write
    // hits a cell that no longer exists.
    sheet->MSFlexGrid5->setCols(Form7::ColOrder);   // the edited cell no longer exists

    // The failure's stderr output is captured and dropped to keep it out of the test log.
    testing::internal::CaptureStderr();
    typeKey(sheet->Text1, Qt::Key_7, "7");
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "Η ενέργεια δεν ολοκληρώθηκε:\nΕσωτερικό σφάλμα του προγράμματος.");
    // After the failure the editor still answers Escape.
    typeKey(sheet->Text1, Qt::Key_Escape);
    EXPECT_TRUE(sheet->Text1->isHidden());
}

TEST_F(OrderSheet, ClosedJobWindowLeavesTheSheetItsRows)
{
    addMaterial("A", 0, 0, true, 3);
    Form1* job = importJob({jobLine("A", "a", "1")});
    ASSERT_NE(job, nullptr);
    Form7* sheet = order(job);
    ASSERT_NE(sheet, nullptr);
    sheet->MSFlexGrid5->setTextMatrix(1, Form7::ColOrder, "8");

    // Closing the job window leaves the sheet open with its rows.
    job->Command1_Click();   // the job window's return, which the sheet lies over here
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(Form1::instance(), nullptr);
    // Another supplier picked: refused, and the box names again the supplier of the rows.
    sheet->Combo5->setCurrentIndex(3);
    emit sheet->Combo5->activated(3);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().text.contains("δεν είναι πια ανοιχτή"));
    EXPECT_EQ(column(sheet, Form7::ColCode), QStringList({"A"}));
    // The refusal keeps the rows and the edited "8".
    EXPECT_EQ(column(sheet, Form7::ColOrder), QStringList({"8"}));
    EXPECT_EQ(sheet->Combo5->currentIndex(), 0);
}

TEST_F(OrderSheet, CopyTakesCodeDescriptionAndOrderOfEveryRow)
{
    addMaterial("A", 0, 5, true, 12);
    addMaterial("B", 0, 0, true, 2);
    Form1* job = importJob({jobLine("A", "Πρώτο", "4"), jobLine("B", "Δεύτερο", "1")});
    ASSERT_NE(job, nullptr);
    Form7* sheet = order(job);
    ASSERT_NE(sheet, nullptr);
    // Row 2's order is edited to 7; row 1 keeps max(5+4, 12) = 12.
    sheet->MSFlexGrid5->setTextMatrix(2, Form7::ColOrder, "7");
    ASSERT_TRUE(pressButton(sheet, "XPButton1"));
    EXPECT_EQ(QApplication::clipboard()->text(),
              "KODIKOS\tPERIGRAFI\tΠαραγγελία\t\nA\tΠρώτο\t12\t\nB\tΔεύτερο\t7\t\n");
    EXPECT_TRUE(allFlagsOn());
    EXPECT_EQ(boxes.count(), 0);
}

// A sheet of 120 grid rows: the header row and data rows "C001" to "C119".
class LongOrderSheet : public OrderSheet {
protected:
    void SetUp() override
    {
        OrderSheet::SetUp();
        // One real row opens the sheet; the grid is then grown and filled directly, bypassing the
        // fill.
        addMaterial("A", 0, 0, true, 3);
        job = importJob({jobLine("A", "a", "1")});
        ASSERT_NE(job, nullptr);
        sheet = order(job);
        ASSERT_NE(sheet, nullptr);
        FlexGrid* grid = sheet->MSFlexGrid5;
        grid->setRows(120);
        for (int r = 1; r < 120; ++r) {
            // Zero-padded to three digits, so row 7 reads "C007"; the order is r plus ",5", so row
            // 119 reads "119,5".
            grid->setTextMatrix(r, Form7::ColCode, QString("C%1").arg(r, 3, 10, QChar('0')));
            grid->setTextMatrix(r, Form7::ColDescription, QString("Υλικό %1").arg(r));
            grid->setTextMatrix(r, Form7::ColQuantity, "99");
            grid->setTextMatrix(r, Form7::ColOrder, QString::number(r) + ",5");
        }
    }
    // Presses the workbook button; the file it opened, removed when the test ends.
    QString exportWorkbook()
    {
        QString opened;
        // Replaces the desktop opener for this press: the opened URL's local path is kept and
        // success reported, so nothing launches.
        const desktop::OpenerGuard opener([&](const QUrl& url) {
            opened = url.toLocalFile();
            return true;
        });
        EXPECT_TRUE(pressButton(sheet, "XPButton2"));
        // Each path is recorded so TearDown removes the file.
        workbooks << opened;
        return opened;
    }
    void TearDown() override
    {
        // The workbooks go before the base teardown deletes the sheet.
        for (const QString& path : workbooks)
            QFile::remove(path);
        OrderSheet::TearDown();
    }

    Form1* job = nullptr;
    Form7* sheet = nullptr;
    QStringList workbooks;
    QTemporaryDir dir;
};

TEST_F(LongOrderSheet, WorkbookBreaksEveryFiftyRowsAndNumbersEachPage)
{
    const readback::XlsxSheet book(exportWorkbook());
    // 120 rows: the header plus 119 data rows.
    EXPECT_EQ(book.lastRow(), 120);
    // Fifty rows a page with the header counted on the first, so pages start at rows 51 and 101.
    EXPECT_EQ(book.breaksBefore(), QVector<int>({51, 101}));
    // &C and &P are the spreadsheet header codes for centring and the page number.
    EXPECT_EQ(book.header(), "&CΠαραγγελία υλικών - Σελίδα &P");
    const double widths[] = {18, 54, 10};
    for (int c = 1; c <= 3; ++c)
        EXPECT_EQ(int(book.columnWidth(c)), int(widths[c - 1])) << c;   // as stored, with the padding
    EXPECT_EQ(book.cell("A1").text, "KODIKOS");
    EXPECT_EQ(book.cell("C1").text, "Παραγγελία");
    EXPECT_EQ(book.cell("A120").text, "C119");
    EXPECT_EQ(book.cell("B120").text, "Υλικό 119");
    // The order "119,5" is stored as the number 119.5, its decimal comma read as a point.
    EXPECT_TRUE(book.cell("C120").number);
    EXPECT_EQ(book.cell("C120").text, "119.5");
    EXPECT_FALSE(book.hasCell("D2"));
    for (const int row : {1, 2, 51, 120}) {
        // Odd rows, the header included, are grey and even rows white; rows 1, 2, 51 and 120 cover
        // both shades, a page start and the end.
        const QColor fill = row % 2 == 1 ? QColor(220, 220, 220) : QColor(255, 255, 255);
        EXPECT_EQ(book.rowFill(row), fill) << row;
        for (const char* col : {"A", "B", "C"}) {
            const readback::XlsxSheet::Cell cell = book.cell(col + QString::number(row));
            EXPECT_TRUE(cell.border) << col << row;
            EXPECT_EQ(cell.fill, fill) << col << row;
        }
    }
    EXPECT_TRUE(allFlagsOn());
    EXPECT_EQ(boxes.count(), 0);
}

// One page needs no page number; the fiftieth data row starts the second page.
TEST_F(LongOrderSheet, WorkbookOfOnePage)
{
    struct Case {
        int rows;
        QString header;
        QVector<int> breaks;
    };
    const Case cases[] = {
        {1, "&CΠαραγγελία υλικών", {}},
        {50, "&CΠαραγγελία υλικών", {}},
        {51, "&CΠαραγγελία υλικών - Σελίδα &P", {51}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        // 1 row is the header alone, 50 rows is the header plus 49 data rows, and 51 rows carry
        // the fiftieth data row onto a second page.
        sheet->MSFlexGrid5->setRows(c.rows);
        const readback::XlsxSheet book(exportWorkbook());
        EXPECT_EQ(book.lastRow(), c.rows);
        // A single page gets the title without its page number.
        EXPECT_EQ(book.header(), c.header);
        EXPECT_EQ(book.breaksBefore(), c.breaks);
    }
}

TEST_F(LongOrderSheet, PrintoutHasATitledPageForEveryFiftyRows)
{
    const QString path = dir.filePath("order.pdf");
    {
        // Scoped so printing goes to the file and the redirect ends before the file is read.
        const PrinterPage::PdfRedirect redirect(path);
        ASSERT_TRUE(pressButton(sheet, "XPButton4"));
    }
    ASSERT_EQ(boxes.count(), 0);
    ASSERT_EQ(readback::pdfPageCount(path), 3);
    QStringList pages = readback::pdfText(path).split('\f');
    // Splitting on the form feed can leave an empty last piece after the final page; it is
    // dropped.
    if (pages.size() > 3 && pages.back().trimmed().isEmpty())
        pages.pop_back();
    ASSERT_EQ(pages.size(), 3);
    QStringList printed;
    for (int p = 0; p < 3; ++p) {
        const QStringList lines = pages[p].split('\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.first().trimmed(), QString("Παραγγελία υλικών - Σελίδα %1").arg(p + 1));
        EXPECT_EQ(pages[p].count("Σελίδα"), 1);
        QStringList codes;
        for (const QString& line : lines) {
            const QString first = line.trimmed().section(' ', 0, 0);
            // Data codes are the only four-character words starting with C, so the count per page
            // comes from them.
            if (first.size() == 4 && first.startsWith('C'))
                codes << first;
        }
        // The first page holds the header and 49 data rows, the second 50, the third the last 20,
        // 119 in all.
        EXPECT_EQ(codes.size(), p == 0 ? 49 : p == 1 ? 50 : 20) << p;
        printed << codes;
    }
    EXPECT_TRUE(pages[0].contains("KODIKOS"));
    EXPECT_FALSE(pages[1].contains("KODIKOS"));
    QStringList expected;
    for (int r = 1; r < 120; ++r)
        expected << QString("C%1").arg(r, 3, 10, QChar('0'));
    EXPECT_EQ(printed, expected);

    // The three columns at their places, 10 mm page margin aside; the order as edited.
    constexpr int kMarginTw = 567;
    const QVector<readback::PdfWord> words = readback::pdfWords(path);
    const auto code = std::find_if(words.begin(), words.end(), [](const auto& w) { return w.text == "C119"; });
    ASSERT_NE(code, words.end());
    QVector<readback::PdfWord> line;
    for (const readback::PdfWord& w : words)
        if (w.page == code->page && std::abs(w.y - code->y) < 60)
            line << w;
    std::sort(line.begin(), line.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
    // The "119" word at index 2 belongs to the description and its place is not checked.
    ASSERT_EQ(line.size(), 4);   // code, "Υλικό", "119", order
    EXPECT_NEAR(line[0].x - kMarginTw, 200, 30);
    EXPECT_NEAR(line[1].x - kMarginTw, 2500, 30);
    EXPECT_NEAR(line[3].x - kMarginTw, 9500, 30);
    EXPECT_EQ(line[3].text, "119,5");
}

// An order goes to a supplier: a long code prints whole, and the description gives way.
TEST_F(LongOrderSheet, PrintoutKeepsLongCodesWhole)
{
    // Twenty characters, longer than the code column's share of the line.
    const QString code = "ABCDEFGHJKLMNPQRSTUV";
    FlexGrid* grid = sheet->MSFlexGrid5;
    grid->setTextMatrix(1, Form7::ColCode, code);
    grid->setTextMatrix(1, Form7::ColDescription, QString("Προφίλ αλουμινίου ").repeated(6));
    grid->setTextMatrix(1, Form7::ColOrder, "1234567,25");
    const QString path = dir.filePath("order.pdf");
    {
        const PrinterPage::PdfRedirect redirect(path);
        ASSERT_TRUE(pressButton(sheet, "XPButton4"));
    }
    QVector<readback::PdfWord> line;
    const QVector<readback::PdfWord> words = readback::pdfWords(path);
    const auto first = std::find_if(words.begin(), words.end(), [&](const auto& w) { return w.text == code; });
    ASSERT_NE(first, words.end());
    for (const readback::PdfWord& w : words)
        if (w.page == first->page && std::abs(w.y - first->y) < 60)
            line << w;
    std::sort(line.begin(), line.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
    ASSERT_GE(line.size(), 3);
    EXPECT_EQ(line.front().text, code);
    // The description starts after the code's right edge, so the code is not overlapped.
    EXPECT_GT(line[1].x, line.front().right);
    // The description is cut with an ellipsis and ends before the order begins.
    EXPECT_TRUE(line[line.size() - 2].text.endsWith("…"));
    EXPECT_LT(line[line.size() - 2].right, line.back().x);
    EXPECT_EQ(line.back().text, "1234567,25");
}

// However an output ends, the next finds every column flag on; a failure is told.
TEST_F(LongOrderSheet, OutputsLeaveEveryFlagOnAndTellTheirFailures)
{
    QFile notAFolder(dir.filePath("file"));
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    const QByteArray tmp = qgetenv("TMPDIR");
    // TMPDIR is pointed at an ordinary file, so the workbook cannot be written there; it is put
    // back right after the press.
    qputenv("TMPDIR", notAFolder.fileName().toLocal8Bit());
    ASSERT_TRUE(pressButton(sheet, "XPButton2"));
    qputenv("TMPDIR", tmp);
    ASSERT_EQ(boxes.count(), 1);
    // Both failures are told in a box of style 16.
    EXPECT_EQ(boxes.last().style, 16);
    EXPECT_TRUE(allFlagsOn());

    {
        // The print press runs with an empty list of installed printers.
        const PrinterPage::InstalledPrinters none({});
        ASSERT_TRUE(pressButton(sheet, "XPButton4"));
    }
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.last().style, 16);
    EXPECT_TRUE(allFlagsOn());

    ASSERT_TRUE(pressButton(sheet, "XPButton1"));
    // After both failures the copy still works, starting with the header and row 1's order "1,5".
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith("KODIKOS\tPERIGRAFI\tΠαραγγελία\t\nC001\tΥλικό 1\t1,5\t\n"));
}

} // namespace
