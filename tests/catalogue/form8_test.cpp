/*
 * Tests for Form8's shortage list. The form fills a grid from the protesyles table with the
 * materials that are short and a proposed order for each. A supplier combo refills the grid, and a
 * line editor edits a row's order cell. Buttons delete selected rows (from the grid only), copy,
 * export a workbook and print. Each test inserts rows with insert(), opens the form, drives it by
 * button object names and reads back grid texts, the message boxes counted in boxes, the
 * clipboard, or files through readback.
 */
#include "catalogue/form8.h"
#include "controls/xpbutton.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "platform/desktop.h"
#include "platform/flexgrid.h"
#include "platform/printerpage.h"
#include "support/gridkeys.h"
#include "support/readback.h"
#include "support/pressbutton.h"
#include "support/testenv.h"
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using testenv::DataFolder;
using testenv::editCellByKeys;
using testenv::pressButton;

// Subtracted from each PDF word's x so that column positions read as twips from the left edge of
// the printable area.
constexpr int kMarginTw = 567;   // the PDF page's 10 mm margin

// One protesyles row. The four quantities are pasted into the SQL as written, so a case can store
// text such as "'x'" instead of a number; unit, supplier and controlled fill monadametr,
// promitheftis and exeielegxo.
struct Material {
    int id;
    QString stock, minimum, maximum, standard;   // SQL literals
    int unit = 0;
    int supplier = 0;
    bool controlled = true;
};

// Description and code come from the id padded to three digits, so id 7 gives 'Υλικό 007' and
// 'K007'. The four-argument arg() fills %5..%8 in order, and the flag then fills %9.
void insert(const Material& m)
{
    DataFolder::exec(gConnStock,
        QString("insert into protesyles (ID, Perigrafi, kodikos, monadametr, promitheftis, mystock,"
                " minstock, maxstock, tmpNum1, exeielegxo) values (%1, 'Υλικό %2', 'K%2', %3, %4,"
                " %5, %6, %7, %8, %9)")
            .arg(m.id)
            .arg(m.id, 3, 10, QChar('0'))
            .arg(m.unit)
            .arg(m.supplier)
            .arg(m.stock, m.minimum, m.maximum, m.standard)
            .arg(m.controlled ? 1 : 0));
}

// Materials 1..count, each short (stock 2, minimum 5, maximum 20, standard 10: proposal 10).
void insertShortages(int count)
{
    // All rows go in under one transaction that is committed after the loop.
    db::Transaction transaction(gConnStock, db::TransactionMode::Immediate);
    for (int id = 1; id <= count; ++id)
        insert({id, "2", "5", "20", "10"});
    transaction.Commit();
}

// An entry of -1 marks a selected column; copy, workbook and print tests check that every flag is
// back at -1 afterwards.
bool allFlagsOn()
{
    for (qint16 flag : gColumnSelected) {
        if (flag != -1)
            return false;
    }
    return true;
}

class ShortageList : public ::testing::Test {
protected:
    // Greek formatting makes decimals print with a comma, as the expected "6,4" and "10,0" show.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Greek, QLocale::Greece)); }
    // The form is destroyed first; the locale and the column flags are then reset so the next test
    // starts from defaults even if this one failed.
    void TearDown() override
    {
        form.reset();
        QLocale::setDefault(QLocale::c());
        SelectAllColumns();
    }

    // The grid is already filled when the constructor returns, so tests read it straight after
    // open().
    Form8* open()
    {
        form = std::make_unique<Form8>(&owner);
        return form.get();
    }
    // Row 0 is the header, so reading starts at row 1.
    QStringList column(int col) const
    {
        QStringList texts;
        for (int r = 1; r < form->MSFlexGrid1->Rows(); ++r)
            texts << form->MSFlexGrid1->TextMatrix(r, col);
        return texts;
    }
    // The user picks supplier entry k.
    void pick(int k)
    {
        form->Combo5->setCurrentIndex(k);
        // setCurrentIndex alone does not emit activated, which Qt emits only for user choices, so
        // the signal is sent by hand to act as a pick.
        emit form->Combo5->activated(k);
    }
    // Selects rows anchor..other as a drag from anchor to other does.
    void select(int anchor, int other)
    {
        // Row is the anchor and RowSel the other end; the delete test shows that the order of the
        // two matters.
        form->MSFlexGrid1->setRow(anchor);
        form->MSFlexGrid1->setRowSel(other);
    }

    // boxes collects the message boxes shown; owner is the window the form disables while open;
    // dir holds the PDFs and files a test writes.
    DataFolder data;
    testenv::Boxes boxes;
    QWidget owner;
    std::unique_ptr<Form8> form;
    QTemporaryDir dir;
};

// Traces of the rule: for id 2, stock 2 plus standard 10 is 12, above maximum 8, so 8 - 2 = 6. For
// id 3, 0 - 2 = -2 is replaced by minimum 5 - 2 = 3. For id 4 the standard is 0, so maximum 20 - 2
// = 18.
TEST_F(ShortageList, ProposalsFollowTheRuleInSinglePrecision)
{
    struct Case {
        Material material;
        const char* proposal;   // "" when the material is not listed
    };
    const Case cases[] = {
        {{1, "2", "5", "20", "10"}, "10"},     // the standard quantity
        {{2, "2", "5", "8", "10"}, "6"},       // up to the maximum
        {{3, "2", "5", "0", "10"}, "3"},       // -2 becomes up to the minimum
        {{4, "2", "5", "20", "0"}, "18"},      // zero falls back to the maximum
        {{5, "2", "5", "2", "0"}, "3"},        // then to the minimum
        {{6, "-3", "0", "0", "0"}, "3"},       // all zero below an empty stock
        {{7, "0", "10", "6.4", "0", 0}, "6"},  // pieces are whole
        {{8, "0", "10", "6.4", "0", 2}, "6,4"},
        {{9, "0.1", "1", "0.3", "0", 1}, "0,2"},   // 0.3 - 0.1 in single precision
        {{10, "2", "5", "'x'", "10"}, "3"},    // an unreadable maximum is 0, not the row before's
        {{13, "2", "5", "20", "'10,5'"}, "18"},   // a figure stored as text is none, however it reads
        {{11, "5", "5", "20", "10"}, ""},      // stock at the minimum is no shortage
        {{12, "2", "5", "20", "10", 0, 0, false}, ""},   // no stock control
    };
    for (const Case& c : cases)
        insert(c.material);
    open();

    QStringList ids, proposals;
    for (const Case& c : cases) {
        // Only cases with a proposal are listed, and the grid shows their ids padded to four
        // digits.
        if (*c.proposal) {
            ids << QString("%1").arg(c.material.id, 4, 10, QChar('0'));
            proposals << c.proposal;
        }
    }
    EXPECT_EQ(column(Form8::ColId), ids);
    EXPECT_EQ(column(Form8::ColOrder), proposals);
    EXPECT_EQ(form->MSFlexGrid1->TextMatrix(1, Form8::ColDescription), "Υλικό 001");
    EXPECT_EQ(form->MSFlexGrid1->TextMatrix(1, Form8::ColCheck), "ok");
    EXPECT_EQ(form->MSFlexGrid1->TextMatrix(1, Form8::ColStock), "2");
    EXPECT_EQ(form->MSFlexGrid1->TextMatrix(0, Form8::ColOrder), "Παραγγελία");
    // A normal fill shows no message box.
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(ShortageList, SupplierFilterListsOnlyThatSupplier)
{
    // Suppliers come out as 2, 3, 1, 2, 3, 1 for ids 1..6, so supplier 3 has ids 2 and 5.
    for (int id = 1; id <= 6; ++id)
        insert({id, "1", "5", "20", "10", 0, id % 3 + 1});
    open();
    EXPECT_EQ(column(Form8::ColId).size(), 6);
    pick(3);
    EXPECT_EQ(column(Form8::ColId), (QStringList {"0002", "0005"}));
    pick(0);
    EXPECT_EQ(column(Form8::ColId).size(), 6);
}

// Every pick refills from the database, also of the supplier already shown: edited
// proposals and deleted rows come back as stored.
TEST_F(ShortageList, PickingTheShownSupplierAgainRefills)
{
    insertShortages(3);
    open();
    // Row 1's proposal is edited and row 3 deleted, so the later pick must bring both back.
    form->MSFlexGrid1->setTextMatrix(1, Form8::ColOrder, "99");
    select(3, 3);
    ASSERT_TRUE(pressButton(form.get(), "XPButton4"));
    ASSERT_EQ(column(Form8::ColId), (QStringList {"0001", "0002"}));
    pick(0);
    EXPECT_EQ(column(Form8::ColId), (QStringList {"0001", "0002", "0003"}));
    EXPECT_EQ(column(Form8::ColOrder), (QStringList {"10", "10", "10"}));
}

TEST_F(ShortageList, ListThatCannotBeReadIsToldNotShownEmpty)
{
    insertShortages(3);
    open();
    // The table is dropped after the first fill, so only the refill's read fails.
    DataFolder::exec(gConnStock, "drop table protesyles");
    pick(2);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().text.contains("δεν διαβάστηκε"));
    // The old rows go too, leaving only the header.
    EXPECT_EQ(form->MSFlexGrid1->Rows(), 1);
}

TEST_F(ShortageList, EditorWritesEveryChangeIntoTheRowItWasOpenedOn)
{
    insertShortages(4);
    open();
    FlexGrid* grid = form->MSFlexGrid1;
    QLineEdit* editor = form->Text2;
    form->show();
    QCoreApplication::processEvents();

    // A real press on the order cell of row 2 opens the editor over it.
    const QPoint cell(grid->columnViewportPosition(Form8::ColOrder) + 5, grid->rowViewportPosition(2) + 5);
    QMouseEvent press(QEvent::MouseButtonPress, cell, grid->viewport()->mapToGlobal(cell), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &press);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->text(), "10");
    EXPECT_EQ(editor->selectedText(), "10");

    // Text is trimmed before it is written, and an empty editor writes "0".
    editor->setText(" 7 ");
    EXPECT_EQ(grid->TextMatrix(2, Form8::ColOrder), "7");
    editor->clear();
    EXPECT_EQ(grid->TextMatrix(2, Form8::ColOrder), "0");
    editor->setText("λίγα");
    // The current row moves on; the editor still writes to its own row.
    grid->setRow(3);
    editor->setText("5");
    EXPECT_EQ(grid->TextMatrix(2, Form8::ColOrder), "5");
    EXPECT_EQ(grid->TextMatrix(3, Form8::ColOrder), "10");
    form->Text2_KeyDown(Qt::Key_Return, 0);
    EXPECT_FALSE(editor->isVisible());

    // The editor's edge, in twips.
    grid->setRow(1);
    // The third argument is x in twips: 13481 opens the editor and 13480 closes it.
    form->MSFlexGrid1_MouseDown(1, 0, 13481, 0);
    EXPECT_TRUE(editor->isVisible());
    form->MSFlexGrid1_MouseDown(1, 0, 13480, 0);
    EXPECT_FALSE(editor->isVisible());
}

TEST_F(ShortageList, ReturnOrF2OnAProposalEditsItAsAClickDoes)
{
    insertShortages(4);
    open();
    FlexGrid* grid = form->MSFlexGrid1;
    form->show();
    // Makes the form the active window so that key events go to its widgets.
    QApplication::setActiveWindow(form.get());
    ASSERT_NO_FATAL_FAILURE(editCellByKeys(*grid, *form->Text2, 2, Form8::ColOrder));
    // Editing row 2 by keys must leave row 1's proposal as it was.
    EXPECT_EQ(grid->TextMatrix(1, Form8::ColOrder), "10");
}

TEST_F(ShortageList, EditorOnAListWithoutRowsLeavesTheHeader)
{
    open();
    form->show();
    ASSERT_EQ(form->MSFlexGrid1->Rows(), 1);
    // The press falls where the order column would be, but with no data rows no editor may open.
    form->MSFlexGrid1_MouseDown(1, 0, 14000, 100);
    EXPECT_FALSE(form->Text2->isVisible());
    form->Text2->setText("");
    // Clearing the hidden editor must not write "0" into the header row.
    EXPECT_EQ(form->MSFlexGrid1->TextMatrix(0, Form8::ColOrder), "Παραγγελία");
}

TEST_F(ShortageList, DeleteRemovesTheSelectedRowsTopDownOnly)
{
    insertShortages(6);
    open();
    // With the anchor below the other end, nothing is deleted.
    select(5, 3);
    ASSERT_TRUE(pressButton(form.get(), "XPButton4"));
    EXPECT_EQ(column(Form8::ColId).size(), 6);

    // A top-down selection of rows 3..5 removes them, and the selection then collapses to row 1.
    select(3, 5);
    ASSERT_TRUE(pressButton(form.get(), "XPButton4"));
    EXPECT_EQ(column(Form8::ColId), (QStringList {"0001", "0002", "0006"}));
    EXPECT_EQ(form->MSFlexGrid1->Row(), 1);
    EXPECT_EQ(form->MSFlexGrid1->RowSel(), 1);

    // Every row selected: all go, the header stays.
    select(1, 3);
    ASSERT_TRUE(pressButton(form.get(), "XPButton4"));
    EXPECT_EQ(form->MSFlexGrid1->Rows(), 1);
    EXPECT_EQ(form->MSFlexGrid1->TextMatrix(0, Form8::ColId), "id");
    EXPECT_EQ(gConnStock.isOpen(), true);
    // Deleting only changes the grid; all six rows remain in the table.
    EXPECT_EQ(DataFolder::scalar(gConnStock, "select count(*) from protesyles").toInt(), 6);
}

TEST_F(ShortageList, OwnerIsEnabledAgainHoweverTheListGoes)
{
    // By the return button.
    owner.setEnabled(false);
    open();
    // The return button enables the owner again, clears instance() and schedules the form's
    // deletion.
    ASSERT_TRUE(pressButton(form.get(), "Command1"));
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_EQ(Form8::instance(), nullptr);
    form.release();   // it deletes itself
    // Runs the deferred deletion now, so the form is gone before the second half of the test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Any other way: the window is simply destroyed (its sub-window closed).
    Form8* opened = Form8::openOver(&owner);
    EXPECT_FALSE(owner.isEnabled());
    delete opened;
    EXPECT_TRUE(owner.isEnabled());
}

TEST_F(ShortageList, CopyAndWorkbookTakeTheListAsEdited)
{
    insertShortages(3);
    // Row 3 gets unit 2 and stock 1.5: 1.5 + 10 stays under maximum 20, so the proposal is 10,
    // shown as "10,0".
    DataFolder::exec(gConnStock, "update protesyles set monadametr=2, mystock=1.5 where ID=3");
    open();
    select(2, 2);
    ASSERT_TRUE(pressButton(form.get(), "XPButton4"));
    form->MSFlexGrid1->setTextMatrix(1, Form8::ColOrder, "12");

    ASSERT_TRUE(pressButton(form.get(), "XPButton2"));
    // Only the id, description, code and order columns are copied, each line ending with a tab;
    // the deleted row 2 is missing and row 1 shows the edited 12.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "id\tPERIGRAFI\tKODIKOS\tΠαραγγελία\t\n"
              "0001\tΥλικό 001\tK001\t12\t\n"
              "0003\tΥλικό 003\tK003\t10,0\t\n");
    EXPECT_TRUE(allFlagsOn());

    QString opened;
    // Captures the path the form asks the desktop to open and reports success, so no program
    // starts.
    const desktop::OpenerGuard opener([&](const QUrl& url) {
        opened = url.toLocalFile();
        return true;
    });
    ASSERT_TRUE(pressButton(form.get(), "XPButton3"));
    EXPECT_TRUE(allFlagsOn());
    ASSERT_FALSE(opened.isEmpty());
    // Ids are stored as text and orders as numbers; there is no fifth column, and widths are
    // compared as whole numbers.
    const readback::XlsxSheet sheet(opened);
    EXPECT_EQ(sheet.lastRow(), 3);
    EXPECT_EQ(sheet.cell("A2").text, "0001");
    EXPECT_FALSE(sheet.cell("A2").number);
    EXPECT_EQ(sheet.cell("C3").text, "K003");
    EXPECT_EQ(sheet.cell("D1").text, "Παραγγελία");
    EXPECT_TRUE(sheet.cell("D2").number);
    EXPECT_EQ(sheet.cell("D2").text, "12");
    EXPECT_TRUE(sheet.cell("D3").number);
    EXPECT_FALSE(sheet.hasCell("E2"));
    const double widths[] = {5, 51, 21, 15};
    for (int c = 1; c <= 4; ++c)
        EXPECT_EQ(int(sheet.columnWidth(c)), int(widths[c - 1])) << c;
    QFile::remove(opened);
}

TEST_F(ShortageList, FailedWorkbookLeavesEveryFlagOn)
{
    insertShortages(2);
    open();
    // A plain file used as TMPDIR gives the workbook nowhere to write temporary files.
    QFile notAFolder(dir.filePath("file"));
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    const QByteArray tmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", notAFolder.fileName().toLocal8Bit());
    ASSERT_TRUE(pressButton(form.get(), "XPButton3"));
    // TMPDIR is restored straight after the press so later tests get their normal folder.
    qputenv("TMPDIR", tmp);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().style, 16);
    EXPECT_TRUE(allFlagsOn());
}

// The data rows printed on each page: the identifiers in reading order.
QVector<QStringList> printedIds(const QString& pdf)
{
    QVector<QStringList> pages;
    for (const QString& page : readback::pdfText(pdf).split('\f')) {
        QStringList ids;
        for (const QString& line : page.split('\n')) {
            // A data line starts with a four-character id above zero; header and title lines do
            // not.
            const QString first = line.trimmed().section(' ', 0, 0);
            if (first.size() == 4 && first.toInt() > 0)
                ids << first;
        }
        pages << ids;
    }
    if (!pages.isEmpty() && pages.back().isEmpty() && readback::pdfText(pdf).endsWith('\f'))
        pages.pop_back();   // pdftotext ends the last page with a form feed
    return pages;
}

TEST_F(ShortageList, PrintoutRunsOverPagesWithoutLossRepeatOrBlankPage)
{
    insertShortages(100);
    open();
    const QString path = dir.filePath("list.pdf");
    {
        const PrinterPage::PdfRedirect redirect(path);
        ASSERT_TRUE(pressButton(form.get(), "XPButton5"));
    }
    ASSERT_EQ(boxes.count(), 0);
    // 100 rows need exactly two pages, and together their ids must be 0001..0100 in order.
    ASSERT_EQ(readback::pdfPageCount(path), 2);
    const QVector<QStringList> pages = printedIds(path);
    ASSERT_EQ(pages.size(), 2);
    QStringList all = pages[0] + pages[1];
    QStringList expected;
    for (int id = 1; id <= 100; ++id)
        expected << QString("%1").arg(id, 4, 10, QChar('0'));
    EXPECT_EQ(all, expected);
    EXPECT_TRUE(readback::pdfText(path).split('\f')[0].contains("Παραγγελία"));   // the header row

    // The columns at their x, and the band colours continuing by grid row over the break.
    const QVector<readback::PdfWord> words = readback::pdfWords(path);
    const QImage first = readback::pdfPage(path, 1, 144);
    const QImage second = readback::pdfPage(path, 2, 144);
    int checked = 0;
    for (const readback::PdfWord& id : words) {
        if (id.text.size() != 4 || id.text.toInt() == 0)
            continue;
        QVector<double> xs;
        for (const readback::PdfWord& w : words) {
            // Words within 60 twips of the id's y share its line; there are five: id, "Υλικό", the
            // padded number, code and order.
            if (w.page == id.page && std::abs(w.y - id.y) < 60)
                xs << w.x - kMarginTw;
        }
        std::sort(xs.begin(), xs.end());
        ASSERT_EQ(xs.size(), 5) << id.text.toStdString();   // id, "Υλικό", number, code, order
        EXPECT_NEAR(xs[0], 0, 30);
        EXPECT_NEAR(xs[1], 600, 30);
        EXPECT_NEAR(xs[3], 6500, 30);
        EXPECT_NEAR(xs[4], 10000, 30);
        const int gridRow = id.text.toInt();
        // Checks the first row and the first two rows of page 2: odd grid rows are banded and even
        // rows white, counted by grid row across the break.
        if (gridRow == 1 || gridRow == pages[0].size() + 1 || gridRow == pages[0].size() + 2) {
            const QImage& image = id.page == 1 ? first : second;
            // Pages are rendered at 144 dpi, and 1440 twips per inch / 144 = 10 twips per pixel,
            // so dividing by 10 gives the pixel at 11000 twips right of the margin, just below the
            // id's baseline.
            const QColor band = image.pixelColor(int((kMarginTw + 11000) / 10), int((id.y + 60) / 10));
            const QColor expectedBand = gridRow % 2 == 1 ? QColor(200, 200, 210) : QColor(255, 255, 255);
            EXPECT_EQ(band, expectedBand) << "grid row " << gridRow;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 3);

    // A list whose last row just fills the first page prints one page, not a blank second one.
    const int fitting = pages[0].size();
    // Removes every row past the first page's count, so the rest fill page 1 exactly.
    select(fitting + 1, 100);
    ASSERT_TRUE(pressButton(form.get(), "XPButton4"));
    const QString exact = dir.filePath("exact.pdf");
    {
        const PrinterPage::PdfRedirect redirect(exact);
        ASSERT_TRUE(pressButton(form.get(), "XPButton5"));
    }
    EXPECT_EQ(readback::pdfPageCount(exact), 1);
    EXPECT_EQ(printedIds(exact).front().size(), fitting);
}

// A long description gives way to the code; a long code prints whole and moves the quantity on.
TEST_F(ShortageList, PrintoutKeepsCodesAndQuantitiesWhole)
{
    insertShortages(1);
    open();
    // Long enough to reach past the quantity's x, short enough to leave the quantity room on the paper.
    const QString code = QString("ΠΡΟΦΙΛ-ΑΛΟΥΜΙΝΙΟΥ-ΘΕΡΜΟΔΙΑΚΟΠΗΣ-%1").arg(40);
    form->MSFlexGrid1->setTextMatrix(1, Form8::ColDescription, QString("Προφίλ αλουμινίου ").repeated(6));
    form->MSFlexGrid1->setTextMatrix(1, Form8::ColCode, code);
    const QString path = dir.filePath("list.pdf");
    {
        const PrinterPage::PdfRedirect redirect(path);
        ASSERT_TRUE(pressButton(form.get(), "XPButton5"));
    }
    QVector<readback::PdfWord> line;
    const QVector<readback::PdfWord> words = readback::pdfWords(path);
    const auto id = std::find_if(words.begin(), words.end(), [](const auto& w) { return w.text == "0001"; });
    ASSERT_NE(id, words.end());
    for (const readback::PdfWord& w : words)
        if (w.page == id->page && std::abs(w.y - id->y) < 60)
            line << w;
    std::sort(line.begin(), line.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
    ASSERT_GE(line.size(), 4);
    // Sorted by x, the last word is the order, the one before is the code, and the one before that
    // is the description's last word.
    const readback::PdfWord& printedCode = line[line.size() - 2];
    const readback::PdfWord& description = line[line.size() - 3];
    EXPECT_EQ(printedCode.text, code);
    EXPECT_NEAR(printedCode.x - kMarginTw, 6500, 30);
    ASSERT_GT(printedCode.right - kMarginTw, 10000);   // the code reaches past the quantity's x
    // The description is cut with an ellipsis before the code starts.
    EXPECT_TRUE(description.text.endsWith("…"));
    EXPECT_LT(description.right, printedCode.x);
    EXPECT_EQ(line.back().text, form->MSFlexGrid1->TextMatrix(1, Form8::ColOrder));
    EXPECT_GT(line.back().x, printedCode.right);
}

TEST_F(ShortageList, PrintoutKeepsLongCodesAndTheirQuantitiesWholeOnThePaper)
{
    const QString stem = QString("ΠΡΟΦΙΛ-ΑΛΟΥΜΙΝΙΟΥ-ΘΕΡΜΟΔΙΑΚΟΠΗΣ-").repeated(2);
    // Codes of 46, 48 and 50 characters, 40 wide letters and 120 letters that cannot fit on one
    // line.
    const QStringList codes {stem.left(46), stem.left(48), stem.left(50), QString(40, 'W'), QString(120, 'M')};
    insertShortages(int(codes.size()));
    open();
    FlexGrid* grid = form->MSFlexGrid1;
    for (int r = 1; r <= codes.size(); ++r) {
        grid->setTextMatrix(r, Form8::ColDescription, QString("Προφίλ αλουμινίου ").repeated(3));
        grid->setTextMatrix(r, Form8::ColCode, codes[r - 1]);
        grid->setTextMatrix(r, Form8::ColOrder, QString::number(70 + r));
    }
    const QString path = dir.filePath("long.pdf");
    {
        const PrinterPage::PdfRedirect redirect(path);
        ASSERT_TRUE(pressButton(form.get(), "XPButton5"));
    }
    // 11906 twips is A4's 210 mm width; the right margin is taken off and 15 twips allowed for
    // rounding.
    constexpr double kPaperRight = 11906 - kMarginTw + 15;   // A4 less the right margin
    const QVector<readback::PdfWord> words = readback::pdfWords(path);
    const auto find = [&words](const QString& text) {
        return std::find_if(words.begin(), words.end(), [&text](const auto& w) { return w.text == text; });
    };
    double previousBottom = 0;
    for (int r = 1; r <= codes.size(); ++r) {
        const QString& code = codes[r - 1];
        SCOPED_TRACE(code.toStdString());
        const auto id = find(QString("%1").arg(r, 4, 10, QChar('0')));
        ASSERT_NE(id, words.end());
        // The code's pieces in reading order, from its row's line on: together the whole code.
        QString printed;
        double codeRight = 0;
        double codeY = 0;
        for (const readback::PdfWord& w : words) {
            // Collects words from the id's line down whose text extends the code gathered so far;
            // words shorter than two characters are skipped.
            if (w.page != id->page || w.y < id->y - 60 || !code.startsWith(printed + w.text) || w.text.size() < 2)
                continue;
            printed += w.text;
            codeRight = w.right;
            codeY = w.y;
            EXPECT_LE(w.right, kPaperRight);
            EXPECT_GE(w.x, kMarginTw - 15);
            if (printed == code)
                break;
        }
        EXPECT_EQ(printed, code);
        const auto quantity = find(grid->TextMatrix(r, Form8::ColOrder));
        ASSERT_NE(quantity, words.end());
        EXPECT_LE(quantity->right, kPaperRight);
        // The quantity is either on the code's last line to its right, or on a lower line.
        if (std::abs(quantity->y - codeY) < 60)
            EXPECT_GT(quantity->x, codeRight);
        else
            EXPECT_GT(quantity->y, codeY);
        // Each row starts below everything of the row before it.
        EXPECT_GT(id->y, previousBottom);
        // The next row's id must start below both the code's last line and the quantity.
        previousBottom = std::max(codeY, quantity->y);
    }
}

TEST_F(ShortageList, NoPrinterIsTold)
{
    insertShortages(2);
    open();
    // No printers are installed while this object lives, so printing must report it in one message
    // box and leave the flags set.
    const PrinterPage::InstalledPrinters none({});
    ASSERT_TRUE(pressButton(form.get(), "XPButton5"));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().style, 16);
    EXPECT_TRUE(allFlagsOn());
}

} // namespace
