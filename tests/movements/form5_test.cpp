// The invoice window: paste, column choices, the three stock changes, the list of new codes
// and their insert, on small tables.

#include "controls/xpbutton.h"
#include "core/globals.h"
#include "core/mdiform1.h"
#include "movements/form5.h"
#include "platform/database.h"
#include "platform/flexgrid.h"
#include "platform/units.h"
#include "support/pressbutton.h"
#include "support/testenv.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <array>
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

using testenv::DataFolder;
using testenv::pressButton;

namespace {

// Each test gets its own DataFolder and Boxes, built fresh for that test. The database rows, the
// stock figures and the message boxes seen through boxes.count() and boxes.last() therefore start
// anew in every test.
class InvoiceWindow : public ::testing::Test {
protected:
    // Quantities are read with the default locale, so under Greek rules "2,5" reads as 2.5 and
    // "1.234,50" as 1234.5. Only QuantitiesReadAsTheRegionalSettingsWriteThem sets another locale.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Greek, QLocale::Greece)); }
    void TearDown() override
    {
        // A test may end with the window still open. Deleting a null instance does nothing, so
        // this is harmless when the window is already gone.
        delete Form5::instance();
        // Objects queued for deferred deletion are destroyed here, before the next test starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Clearing the clipboard keeps one test's pasted text from reaching the next test.
        QApplication::clipboard()->clear();
        // The locale goes back to C so that a locale set inside a test cannot carry over.
        QLocale::setDefault(QLocale::c());
    }

    // The values are bound rather than spliced into the SQL. The default description "Υλικό" is
    // what ChosenColumnsBeyondThePasteAreEmptyInEveryRow expects to find still in place.
    static void addMaterial(const QString& code, double stock, const QString& description = "Υλικό")
    {
        DataFolder::exec(gConnStock, "insert into protesyles (Perigrafi, kodikos, mystock) values (?, ?, ?)",
                         {description, code, stock});
    }
    static QVariant fieldOf(const QString& code, const QString& field)
    {
        // Only the code is bound, since a column name cannot be bound. Every caller here passes a
        // fixed column name.
        return DataFolder::scalar(gConnStock, "select " + field + " from protesyles where kodikos=?", {code});
    }
    // This helper assumes the stored stock is a number. Where the stock is text, the tests read
    // the raw field through fieldOf instead.
    static double stockOf(const QString& code) { return fieldOf(code, "mystock").toDouble(); }
    static int materialCount() { return DataFolder::scalar(gConnStock, "select count(*) from protesyles").toInt(); }
    static QString settingsString()
    {
        // Row 1 of Promithf holds the five column choices in tmpString1, as
        // ColumnChoicesRoundTripThroughTheSettingsString shows.
        return DataFolder::scalar(gConnStock, "select tmpString1 from Promithf where ID=1").toString();
    }

    // Opens the window, puts the text on the clipboard and presses the paste button.
    Form5* paste(const QString& text)
    {
        // This relies on construction making the new window the one that Form5::instance()
        // returns.
        if (!Form5::instance())
            new Form5;
        QApplication::clipboard()->setText(text);
        // EXPECT rather than ASSERT, because the helper must return a value; a failed press is
        // recorded and the caller goes on.
        EXPECT_TRUE(pressButton(Form5::instance(), "XPButton1"));
        return Form5::instance();
    }
    // Pastes into a window whose column panel is shown. The panel covers the paste button,
    // so these cases of the paste run its handler directly.
    static void pasteAgain(Form5* form, const QString& text)
    {
        QApplication::clipboard()->setText(text);
        form->XPButton1_Click();
    }
    static void choose(Form5* form, int chooser, int position)
    {
        // Positions are chooser indexes. For the code, quantity, second quantity and second code
        // choosers, the index equals the column index. The description chooser has an extra first
        // entry, so position 5 reads column E and position 0 reads no column at all.
        form->Combo1[std::size_t(chooser)]->setCurrentIndex(position);
    }
    // Row 0 holds the header letters, so the pasted rows start at row 1.
    static QString cell(Form5* form, int row, int col) { return form->MSFlexGrid1->TextMatrix(row, col); }

    DataFolder data;
    testenv::Boxes boxes;
};

TEST_F(InvoiceWindow, ColumnLetters)
{
    // Letters are zero-based and bijective in base 26. For example, 27 = 1·26 + 1 gives "AB". The
    // 702 columns from A to ZZ end at 701, so 702 starts "AAA".
    const std::pair<int, const char*> cases[] = {{0, "A"}, {20, "U"}, {25, "Z"}, {26, "AA"}, {27, "AB"},
                                                 {701, "ZZ"}, {702, "AAA"}};
    for (const auto& [column, letters] : cases)
        EXPECT_EQ(Form5::columnLetter(column), letters) << column;
}

TEST_F(InvoiceWindow, PasteFillsTheGridByRowsAndTabs)
{
    struct Case {
        const char* name;
        QString text;
        int rows, cols;
        const char* lastCode;
        bool panel;
    };
    // Rows() counts the header row, so two pasted lines give 3. A final line ending adds no empty
    // row. Cols() follows the widest row, so "B22\t7\tx" makes 3. NUL characters are dropped, so
    // "B2", NUL, "2" reads as "B22".
    const Case cases[] = {
        {"CR LF rows", "A1\t5\r\nB22\t7\r\n", 3, 2, "B22", true},
        {"line feeds only, widest row last", "A1\t5\nB22\t7\tx\n", 3, 3, "B22", true},
        {"one line", "A1\t5", 2, 2, "A1", true},
        {"one row ended by CR LF", "A1\t5\r\n", 2, 2, "A1", true},
        {"one row ended by LF", "A1\t5\n", 2, 2, "A1", true},
        {"one column", "A1\nB22\nC333", 4, 1, "C333", true},
        {"NUL characters", QString("A1\t5\r\nB2") + QChar(0) + "2\t7" + QChar(0), 3, 2, "B22", true},
    };
    // The window is deleted at the end of each case, so the next paste builds a new one from
    // nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form5* form = paste(c.text);
        EXPECT_EQ(form->MSFlexGrid1->Rows(), c.rows);
        ASSERT_EQ(form->MSFlexGrid1->Cols(), c.cols);
        EXPECT_EQ(cell(form, 1, 0), "A1");
        EXPECT_EQ(cell(form, c.rows - 1, 0), c.lastCode);
        for (int col = 0; col < c.cols; ++col)
            EXPECT_EQ(cell(form, 0, col), Form5::columnLetter(col));
        EXPECT_EQ(!form->Frame1->isHidden(), c.panel);
        delete form;
    }
}

TEST_F(InvoiceWindow, ClipboardTextIsReadAsASpreadsheetWritesIt)
{
    using Rows = QVector<QStringList>;
    struct Case {
        const char* name;
        QString text;
        Rows rows;
    };
    // A quote opens a quoted cell only when the cell starts with it and a closing quote comes
    // before any TAB or CR LF. Inside such a cell, LF is kept and "" becomes one quote. Any other
    // quote is kept as written.
    const Case cases[] = {
        {"a quoted line break keeps the row whole", "AL-4501\t\"Προφίλ\nνέο\"\t4\r\nB2\t1\r\n",
         {{"AL-4501", "Προφίλ\nνέο", "4"}, {"B2", "1"}}},
        {"LF rows with a quoted LF", "X1\t\"one\ntwo\"\nX2\t2\n", {{"X1", "one\ntwo"}, {"X2", "2"}}},
        {"doubled quotes", "\"say \"\"hi\"\"\"\t\"12\"\" pipe\"\r\n", {{"say \"hi\"", "12\" pipe"}}},
        {"an empty quoted cell", "\"\"\t1", {{"", "1"}}},
        // Cells that merely begin with a quote stand as written.
        {"a ditto mark and a quoted word",
         "Q-1\t1\t\"\nQ-2\t2\tκανονική\nQ-3\t3\t\"Alumil\" προφίλ\nQ-4\t4\tτελευταία\n",
         {{"Q-1", "1", "\""}, {"Q-2", "2", "κανονική"}, {"Q-3", "3", "\"Alumil\" προφίλ"}, {"Q-4", "4", "τελευταία"}}},
        {"ditto marks in two rows", "Q-1\t1\t\"\nQ-2\t2\t\"\n", {{"Q-1", "1", "\""}, {"Q-2", "2", "\""}}},
        {"ditto marks in one row", "Q-1\t\"\t1\t\"\r\n", {{"Q-1", "\"", "1", "\""}}},
        {"a quote within a cell", "12\" pipe\tx\"y\r\n", {{"12\" pipe", "x\"y"}}},
        {"text after the closing quote", "\"ab\"cd\te", {{"\"ab\"cd", "e"}}},
        {"an unclosed quote", "\"AB\t1\r\nCD\t2", {{"\"AB", "1"}, {"CD", "2"}}},
        {"doubled quotes close nothing", "\"A\"\"\t1", {{"\"A\"\"", "1"}}},
        {"a quote does not reach across a TAB or a CR LF", "\"a\tb\"\t\"c\r\nd\"\t1\r\n",
         {{"\"a", "b\"", "\"c"}, {"d\"", "1"}}},
        // Rows end at every LF outside quoted cells, a CR before it dropped.
        {"a stray CR LF in LF rows ends only its row", "Q-1\t1\tένα\nQ-2\t2\tδύο\r\nτρία\nQ-3\t3\tx\n",
         {{"Q-1", "1", "ένα"}, {"Q-2", "2", "δύο"}, {"τρία"}, {"Q-3", "3", "x"}}},
        {"a bare LF in CR LF rows ends a row", "A\tb\nc\r\nB\t2", {{"A", "b"}, {"c"}, {"B", "2"}}},
        {"a bare CR is a character", "A\rB\t1", {{"A\rB", "1"}}},
        {"empty rows and a TAB at the end", "A\r\n\r\nB\t", {{"A"}, {""}, {"B", ""}}},
    };
    // The whole QVector of rows is compared, so both row count and cell count must match exactly.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Form5::spreadsheetRows(c.text), c.rows);
    }
}

// The quantity sits in column C, past a quoted line break in B, so the quantity chooser is 2.
// Description position 2 reads column B. Under the default add, the stocks become 10+4=14 and
// 1+3=4, and B-22 takes the two-line description.
TEST_F(InvoiceWindow, AQuotedLineBreakKeepsTheQuantityWithItsCode)
{
    addMaterial("AL-4501", 10);
    addMaterial("B-22", 1);
    Form5* form = paste("AL-4501\t\"Προφίλ\nνέο\"\t4\r\nB-22\t\"Πρώτη γραμμή\nδεύτερη\"\t3\r\n");
    ASSERT_EQ(form->MSFlexGrid1->Rows(), 3);
    choose(form, Form5::QuantityColumn, 2);
    choose(form, Form5::DescriptionColumn, 2);
    ASSERT_TRUE(pressButton(form, "XPButton3"));
    EXPECT_EQ(stockOf("AL-4501"), 14);
    EXPECT_EQ(stockOf("B-22"), 4);
    EXPECT_EQ(fieldOf("B-22", "Perigrafi").toString(), "Πρώτη γραμμή\nδεύτερη");
}

// Copies as spreadsheets and their users write them, each against and NB-01 at
// stock 10: the stock every code ends with, the counts shown, and the rows named as left out.
TEST_F(InvoiceWindow, EveryRowMovesTheStockItsWriterMeant)
{
    using Stocks = std::vector<std::pair<const char*, double>>;
    struct Case {
        const char* name;
        QString text;
        std::array<int, 5> choices;   // code, quantity, description, second quantity, second code
        Form5::Action action;
        Stocks stocks;
        int updated;
        QStringList reported;   // rows named as left out
    };
    // Code is read from A, quantity from B and description from C (position 3, because of the
    // offset). The second quantity and second code both point at A.
    const std::array<int, 5> codeQuantityDescription {0, 1, 3, 0, 0};
    // The no-break space, U+2007 and U+202F are all trimmed from around codes, as the "blanks of
    // every kind" case shows.
    const QChar nbsp(0x00A0);
    // Under add, a quantity of 0 changes nothing and is not counted as updated. Under replace, a 0
    // is written. Column D is used only when B holds no number. An empty quantity whose second
    // column is the description column is left out without being named.
    const Case cases[] = {
        {"a ditto mark and a quoted word begin cells",
         "Q-1\t1\t\"\nQ-2\t2\tκανονική\nQ-3\t3\t\"Alumil\" προφίλ\nQ-4\t4\tτελευταία\n",
         codeQuantityDescription, Form5::Add, {{"Q-1", 11}, {"Q-2", 12}, {"Q-3", 13}, {"Q-4", 14}}, 4, {}},
        {"ditto marks in two rows", "Q-1\t1\t\"\r\nQ-2\t2\t\"\r\nQ-3\t3\tx\r\n", codeQuantityDescription,
         Form5::Add, {{"Q-1", 11}, {"Q-2", 12}, {"Q-3", 13}}, 3, {}},
        {"a CR LF inside a cell of LF rows", "Q-1\t1\tένα\nQ-2\t2\tδύο\r\nτρία\nQ-3\t3\tx\nQ-4\t4\ty\n",
         codeQuantityDescription, Form5::Add, {{"Q-1", 11}, {"Q-2", 12}, {"Q-3", 13}, {"Q-4", 14}}, 4, {}},
        {"a quoted line break in CR LF rows", "Q-1\t1\t\"ένα\nδύο\"\r\nQ-2\t2\tx\r\n", codeQuantityDescription,
         Form5::Add, {{"Q-1", 11}, {"Q-2", 12}}, 2, {}},
        {"blanks of every kind around codes",
         QString("NB-01") + nbsp + "\t5\tx\n" + QChar(0x2007) + "Q-1" + QChar(0x202F) + "\t1\t\n" + nbsp + "Q-2 \t2\t\n",
         codeQuantityDescription, Form5::Add, {{"NB-01", 15}, {"Q-1", 11}, {"Q-2", 12}}, 3, {}},
        {"a counted 0 replaces the stock, with line numbers in A", "21\tQ-1\t0\n22\tQ-2\t5\n", {1, 2, 0, 0, 0},
         Form5::Replace, {{"Q-1", 0}, {"Q-2", 5}}, 2, {}},
        {"an added 0 adds nothing, with line numbers in A", "21\tQ-1\t0\n22\tQ-2\t5\n", {1, 2, 0, 0, 0},
         Form5::Add, {{"Q-1", 10}, {"Q-2", 15}}, 1, {}},
        {"a second quantity column of its own stands in for an empty cell or text",
         "Q-1\t\tx\t4\nQ-2\tκείμενο\tx\t6\nQ-3\t0\tx\t7\n", {0, 1, 0, 3, 0}, Form5::Replace,
         {{"Q-1", 4}, {"Q-2", 6}, {"Q-3", 0}}, 3, {}},
        {"the description column is no second quantity column", "Q-1\t\t2024\n", {0, 1, 3, 2, 0}, Form5::Add,
         {{"Q-1", 10}}, 0, {}},
        {"a credit line is named", "Q-1\t-2\tπίστωση\nQ-2\t3\tx\n", codeQuantityDescription, Form5::Add,
         {{"Q-1", 10}, {"Q-2", 13}}, 1, {"Γραμμή 1 (Q-1): η ποσότητα είναι αρνητική"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is emptied and all five codes are set back to 10 in every round, so no case
        // sees another case's changes.
        DataFolder::exec(gConnStock, "delete from protesyles");
        for (const char* code : {"Q-1", "Q-2", "Q-3", "Q-4", "NB-01"})
            addMaterial(code, 10);
        // Only the boxes of this case are counted.
        boxes.clear();
        Form5* form = paste(c.text);
        for (int i = 0; i < 5; ++i)
            choose(form, i, c.choices[std::size_t(i)]);
        // Option1 is indexed by the Action value itself.
        form->Option1[std::size_t(c.action)]->setChecked(true);
        form->XPButton3_Click();
        for (const auto& [code, stock] : c.stocks)
            EXPECT_DOUBLE_EQ(stockOf(code), stock) << code;
        // Label1[3] shows how many stocks changed and Label1[4] how many codes are new. Every code
        // here already exists, so the new count stays 0.
        EXPECT_EQ(form->Label1[3]->text(), "Ενημερώθηκαν : " + QString::number(c.updated));
        EXPECT_EQ(form->Label1[4]->text(), "Νέα : 0");
        // A run shows at most one box, and that box lists every row left out.
        EXPECT_EQ(boxes.count(), c.reported.isEmpty() ? 0 : 1);
        const QString report = boxes.count() > 0 ? boxes.last().text : QString();
        for (const QString& row : c.reported)
            EXPECT_TRUE(report.contains(row)) << row.toStdString();
        delete form;
    }
}

TEST_F(InvoiceWindow, ARowWiderThanASpreadsheetIsRefusedAndTheGridKept)
{
    // The grid starts with two rows and two columns. The wider paste below must leave them
    // untouched.
    Form5* form = paste("A1\t5\r\nB22\t7");
    // "W1" plus kSpreadsheetColumns TABs makes a row of one cell more than the limit.
    const QString wide = "W1" + QString(Form5::kSpreadsheetColumns, u'\t');
    // The refusal covers the whole paste: the fitting first row "C3" is not taken either, and the
    // box names the second line.
    pasteAgain(form, "C3\t1\r\n" + wide);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().text.contains("16384"));
    EXPECT_TRUE(boxes.last().text.contains("γραμμή 2"));
    EXPECT_EQ(form->MSFlexGrid1->Rows(), 3);
    EXPECT_EQ(form->MSFlexGrid1->Cols(), 2);
    EXPECT_EQ(cell(form, 2, 0), "B22");

    // A row as wide as a spreadsheet is taken.
    pasteAgain(form, wide.chopped(1));
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(form->MSFlexGrid1->Cols(), Form5::kSpreadsheetColumns);
    EXPECT_EQ(cell(form, 0, Form5::kSpreadsheetColumns - 1), "XFD");
}

TEST_F(InvoiceWindow, ColumnsTakeTheWidthOfTheirWidestTextAndPanelSitsBelowTheGrid)
{
    Form5* form = paste("short\t1\r\na much longer code text\t22\r\n");
    const QFontMetrics metrics(form->font());
    // Widths are in twips: the widest text of the column, converted by units::tw, plus 200.
    EXPECT_EQ(form->MSFlexGrid1->ColWidth(0),
              units::tw(metrics.horizontalAdvance("a much longer code text")) + 200);
    EXPECT_EQ(form->MSFlexGrid1->ColWidth(1), units::tw(metrics.horizontalAdvance("22")) + 200);
    EXPECT_EQ(form->MSFlexGrid1->font(), form->font());
    EXPECT_FALSE(form->Frame1->isHidden());
    // The panel is placed at x 0 and kPanelTop, given in pixels through units::pxPoint.
    EXPECT_EQ(form->Frame1->pos(), units::pxPoint(0, Form5::kPanelTop));
    // The panel covers the paste and return buttons below the grid, not the grid it touches.
    EXPECT_TRUE(form->XPButton1->isHidden() && form->Command1->isHidden());
    EXPECT_FALSE(form->MSFlexGrid1->isHidden());
}

TEST_F(InvoiceWindow, NothingToPasteKeepsTheGridAndThePanel)
{
    Form5* form = paste("A1\t5\r\nB22\t7");
    // Both an empty clipboard and one holding only a picture must leave the rows and the panel as
    // they were.
    for (const char* kind : {"empty", "picture"}) {
        SCOPED_TRACE(kind);
        if (QByteArray(kind) == "empty")
            QApplication::clipboard()->clear();
        else
            QApplication::clipboard()->setImage(QImage(4, 4, QImage::Format_RGB32));
        form->XPButton1_Click();
        EXPECT_EQ(form->MSFlexGrid1->Rows(), 3);
        EXPECT_EQ(cell(form, 2, 1), "7");
        EXPECT_FALSE(form->Frame1->isHidden());
    }
    // A later paste of one line replaces every row, the header row's letters included, and
    // leaves the panel shown.
    pasteAgain(form, "Z9\t1");
    EXPECT_EQ(form->MSFlexGrid1->Rows(), 2);
    for (const auto& [col, header, text] : {std::tuple {0, "A", "Z9"}, std::tuple {1, "B", "1"}}) {
        EXPECT_EQ(cell(form, 0, col), header);
        EXPECT_EQ(cell(form, 1, col), text);
    }
    EXPECT_FALSE(form->Frame1->isHidden());
}

TEST_F(InvoiceWindow, EachActionChangesTheStock)
{
    struct Case {
        int option;
        double expected;
    };
    // Starting from 10 with "2,5" pasted: add gives 12.5, replace gives 2.5 and subtract gives
    // 7.5.
    const Case cases[] = {{Form5::Add, 12.5}, {Form5::Replace, 2.5}, {Form5::Subtract, 7.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        DataFolder::exec(gConnStock, "delete from protesyles");
        addMaterial("PR-100", 10);
        Form5* form = paste("PR-100\t2,5\r\n");
        form->Option1[std::size_t(c.option)]->setChecked(true);
        // actionMode() reports whichever option is checked.
        EXPECT_EQ(form->actionMode(), c.option);
        choose(form, Form5::QuantityColumn, 1);
        ASSERT_TRUE(pressButton(form, "XPButton3"));
        EXPECT_DOUBLE_EQ(stockOf("PR-100"), c.expected);
        EXPECT_EQ(form->Label1[3]->text(), "Ενημερώθηκαν : 1");
        EXPECT_EQ(form->Label1[4]->text(), "Νέα : 0");
        // After a completed update the button stays disabled. AFailureMidwayChangesNothing shows
        // that it stays enabled when the update fails.
        EXPECT_FALSE(form->XPButton3->Enabled());
        delete form;
    }
}

TEST_F(InvoiceWindow, QuantitiesReadAsTheRegionalSettingsWriteThem)
{
    struct Case {
        QLocale locale;
        const char* quantity;
        double expected;
    };
    // Under Greek rules "1.234,50" is 1234.5, and 10 + 1234.5 = 1244.5.
    const Case cases[] = {
        {QLocale(QLocale::Greek, QLocale::Greece), "1.234,50", 1244.5},
        {QLocale(QLocale::Greek, QLocale::Greece), "2.5", 10},   // no number in Greek, and not 25
        {QLocale(QLocale::English, QLocale::UnitedStates), "1,234.50", 1244.5},
        {QLocale(QLocale::English, QLocale::UnitedStates), "2.5", 12.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quantity);
        // The default locale changes per case, and TearDown resets it.
        QLocale::setDefault(c.locale);
        DataFolder::exec(gConnStock, "delete from protesyles");
        addMaterial("AL-4501", 10);
        Form5* form = paste(QString("AL-4501\t%1\r\n").arg(c.quantity));
        choose(form, Form5::QuantityColumn, 1);
        ASSERT_TRUE(pressButton(form, "XPButton3"));
        EXPECT_DOUBLE_EQ(stockOf("AL-4501"), c.expected);
        delete form;
    }
}

TEST_F(InvoiceWindow, RowsReadThroughTheChosenAndFallbackColumns)
{
    // Columns: A code, B second code, C quantity, D second quantity, E description.
    addMaterial("FIRST", 10, "Παλιό");
    addMaterial("SECOND", 10, "Παλιό");
    addMaterial("ZERO", 10);
    addMaterial("NEGATIVE", 10);
    addMaterial("SHORTDESC", 10, "Παλιό");
    addMaterial("AB", 10);
    addMaterial("MISSINGCOLS", 10);
    // The description of row SHORTDESC is "abc". The MISSINGCOLS row has only a code.
    Form5* form = paste("FIRST\tx\t3\t\tΝέα περιγραφή\r\n"
                        "\tSECOND\tκείμενο\t4\t\r\n"
                        "ZERO\t\t0\t0\r\n"
                        "NEGATIVE\t\t-2\t5\r\n"
                        "SHORTDESC\t\t1\t\tabc\r\n"
                        "AB\t\t1\r\n"
                        "MISSINGCOLS\r\n");
    // The description chooser is at 5 because of its offset, which makes it read column E.
    choose(form, Form5::CodeColumn, 0);
    choose(form, Form5::SecondCodeColumn, 1);
    choose(form, Form5::QuantityColumn, 2);
    choose(form, Form5::SecondQuantityColumn, 3);
    choose(form, Form5::DescriptionColumn, 5);
    form->Option1[Form5::Replace]->setChecked(true);
    ASSERT_TRUE(pressButton(form, "XPButton3"));

    // FIRST: C holds 3, which replaces the stock, and E gives the new description.
    EXPECT_DOUBLE_EQ(stockOf("FIRST"), 3);
    EXPECT_EQ(fieldOf("FIRST", "Perigrafi").toString(), "Νέα περιγραφή");
    // SECOND: A is empty, so the code comes from B. C holds text, so the quantity comes from D.
    // Its empty description cell leaves the old description in place.
    EXPECT_DOUBLE_EQ(stockOf("SECOND"), 4);
    EXPECT_EQ(fieldOf("SECOND", "Perigrafi").toString(), "Παλιό");
    EXPECT_DOUBLE_EQ(stockOf("ZERO"), 0);          // a counted 0 replaces the stock
    // NEGATIVE's 5 in D is not used: a negative quantity in C does not fall back to D.
    EXPECT_DOUBLE_EQ(stockOf("NEGATIVE"), 10);     // a credit line is left out, and named
    EXPECT_DOUBLE_EQ(stockOf("SHORTDESC"), 1);
    // The three-letter description "abc" leaves the stored description in place.
    EXPECT_EQ(fieldOf("SHORTDESC", "Perigrafi").toString(), "Παλιό");
    EXPECT_DOUBLE_EQ(stockOf("AB"), 10);           // codes of two characters are no codes
    EXPECT_DOUBLE_EQ(stockOf("MISSINGCOLS"), 10);  // a row without quantity cells changes nothing
    // The four updated rows are FIRST, SECOND, ZERO and SHORTDESC.
    EXPECT_EQ(form->Label1[3]->text(), "Ενημερώθηκαν : 4");
    EXPECT_EQ(form->List1->count(), 0);
    // Nothing new: the supplier controls are covered.
    EXPECT_FALSE(form->Frame2->isHidden());
    // Frame2 appears at kResultLeft, kResultTop, and Frame3 takes the place of Label1_14.
    EXPECT_EQ(form->Frame2->pos(), units::pxPoint(Form5::kResultLeft, Form5::kResultTop));
    EXPECT_FALSE(form->Frame3->isHidden());
    EXPECT_EQ(form->Frame3->pos(), form->Label1_14->pos());
    EXPECT_TRUE(form->XPButton4->isHidden());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().text.contains("Γραμμή 4 (NEGATIVE): η ποσότητα είναι αρνητική"));
    EXPECT_FALSE(boxes.last().text.contains("Γραμμή 3"));
}

TEST_F(InvoiceWindow, ChosenColumnsBeyondThePasteAreEmptyInEveryRow)
{
    addMaterial("AAA", 10);
    addMaterial("BBB", 10);
    Form5* form = paste("AAA\t1\nBBB\t2\n");
    // Positions 7, 9 and 12 lie past the two pasted columns and read as empty. The code therefore
    // comes from A, the quantity from B, and the description stays "Υλικό".
    choose(form, Form5::CodeColumn, 7);
    choose(form, Form5::SecondCodeColumn, 0);
    choose(form, Form5::QuantityColumn, 9);
    choose(form, Form5::SecondQuantityColumn, 1);
    choose(form, Form5::DescriptionColumn, 12);
    ASSERT_TRUE(pressButton(form, "XPButton3"));
    EXPECT_DOUBLE_EQ(stockOf("AAA"), 11);
    EXPECT_DOUBLE_EQ(stockOf("BBB"), 12);
    EXPECT_EQ(fieldOf("BBB", "Perigrafi").toString(), "Υλικό");
    EXPECT_EQ(form->Label1[3]->text(), "Ενημερώθηκαν : 2");
}

TEST_F(InvoiceWindow, SkippedRowsAreReportedOnce)
{
    addMaterial("KNOWN", 10);
    addMaterial("HUGE", 3e38);
    Form5* form = paste("Κωδικός\tΠοσότητα\r\n"
                        "KNOWN\t12.5\r\n"
                        "KNOWN\t1E39\r\n"
                        "NEWCODE\t3\r\n"
                        "\t\r\n"
                        "KNOWN\t2\r\n"
                        "HUGE\t3E38\r\n");
    // The quantity and the second quantity both point at B, so no row can fall back to another
    // column.
    choose(form, Form5::QuantityColumn, 1);
    choose(form, Form5::SecondQuantityColumn, 1);
    ASSERT_TRUE(pressButton(form, "XPButton3"));

    // Only the last KNOWN row counts: 10 + 2 = 12. "12.5" is no number under Greek rules, and 1E39
    // is named as too large.
    EXPECT_DOUBLE_EQ(stockOf("KNOWN"), 12);
    EXPECT_EQ(form->Label1[4]->text(), "Νέα : 0");
    ASSERT_EQ(boxes.count(), 1);
    const QString text = boxes.last().text;
    EXPECT_EQ(boxes.last().style, 48);
    // Adding 3E38 to the stored 3e38 is named, and the stored figure is kept.
    EXPECT_DOUBLE_EQ(stockOf("HUGE"), 3e38);
    for (const char* row : {"Γραμμή 1 (Κωδικός): η ποσότητα δεν είναι αριθμός",
                            "Γραμμή 2 (KNOWN): η ποσότητα δεν είναι αριθμός",
                            "Γραμμή 3 (KNOWN): η ποσότητα είναι πολύ μεγάλη", "Γραμμή 4 (NEWCODE)",
                            "Γραμμή 7 (HUGE)"})
        EXPECT_NE(text.indexOf(QString::fromUtf8(row)), -1) << row;
    EXPECT_EQ(text.indexOf("Γραμμή 5"), -1);
    EXPECT_EQ(text.indexOf("Γραμμή 6"), -1);
}

TEST_F(InvoiceWindow, ACodeWithAnInvisibleCharacterIsReportedAndNeitherChangedNorAdded)
{
    // U+FEFF and U+200B are both invisible. A stored code carrying the mark still does not take
    // the row.
    const QString marked = QChar(0xFEFF) + QString("AB12");
    addMaterial("AB12", 5);
    addMaterial(marked, 5);
    Form5* form = paste(marked + "\t2\tΜε σημάδι\r\nCD" + QChar(0x200B) + "34\t1\tΚρυφό\r\nAB12\t3\r\n");
    choose(form, Form5::QuantityColumn, 1);
    choose(form, Form5::DescriptionColumn, 3);
    ASSERT_TRUE(pressButton(form, "XPButton3"));
    EXPECT_EQ(stockOf("AB12"), 8);
    EXPECT_EQ(stockOf(marked), 5);
    EXPECT_EQ(form->List1->count(), 0);
    ASSERT_EQ(boxes.count(), 1);
    for (const char* row : {"Γραμμή 1", "Γραμμή 2"})
        EXPECT_TRUE(boxes.last().text.contains(row)) << row;
    EXPECT_FALSE(boxes.last().text.contains("Γραμμή 3"));
    EXPECT_TRUE(boxes.last().text.contains("αόρατο χαρακτήρα"));
}

TEST_F(InvoiceWindow, AStoredStockThatIsNoNumberIsReportedAndKept)
{
    addMaterial("TEXT", 0);
    addMaterial("COMMA", 0);
    // Both stored stocks are text that reads as no number, so an addition has no figure to start
    // from.
    DataFolder::exec(gConnStock, "update protesyles set mystock='abc' where kodikos='TEXT';"
                                 "update protesyles set mystock='10,5' where kodikos='COMMA'");
    const QString invoice = "TEXT\t3\r\nCOMMA\t3\r\n";
    Form5* form = paste(invoice);
    choose(form, Form5::QuantityColumn, 1);
    // The second quantity points at the quantity column, so no row has another column to fall back
    // to.
    choose(form, Form5::SecondQuantityColumn, 1);
    ASSERT_TRUE(pressButton(form, "XPButton3"));   // add: nothing to add to
    EXPECT_EQ(fieldOf("TEXT", "mystock").toString(), "abc");
    EXPECT_EQ(fieldOf("COMMA", "mystock").toString(), "10,5");
    EXPECT_EQ(form->Label1[3]->text(), "Ενημερώθηκαν : 0");
    ASSERT_EQ(boxes.count(), 1);
    for (const char* row : {"Γραμμή 1 (TEXT): το απόθεμα στην αποθήκη δεν είναι αριθμός",
                            "Γραμμή 2 (COMMA): το απόθεμα στην αποθήκη δεν είναι αριθμός"})
        EXPECT_NE(boxes.last().text.indexOf(QString::fromUtf8(row)), -1) << row;

    // The add run is done, so a fresh window pastes the same text again for the replace run.
    delete form;
    form = paste(invoice);
    choose(form, Form5::QuantityColumn, 1);
    choose(form, Form5::SecondQuantityColumn, 1);
    form->Option1[Form5::Replace]->setChecked(true);   // a new figure needs none of the old one
    ASSERT_TRUE(pressButton(form, "XPButton3"));
    EXPECT_DOUBLE_EQ(stockOf("TEXT"), 3);
    EXPECT_DOUBLE_EQ(stockOf("COMMA"), 3);
}

TEST_F(InvoiceWindow, NewCodesAreListedAndInsertedExactly)
{
    addMaterial("O'BRIEN", 1);
    const QString longCode = "LONG-CODE-OF-THIRTY-CHARACTERS";
    const QString sqlCode = "X'; delete from protesyles; --";
    // The paste mixes an apostrophe, a 30-character code, two spellings of NEW-1 differing only in
    // case, and SQL text used as a code.
    Form5* form = paste("O'BRIEN\t1\tαπό τιμολόγιο\r\n"
                        + longCode + "\t123456,5\tΜακρύς κωδικός\r\n"
                        "NEW-1\t12,5\t\r\n"
                        "new-1\t2\tδεύτερη γραμμή\r\n"
                        + sqlCode + "\t1\tκείμενο\r\n");
    choose(form, Form5::QuantityColumn, 1);
    choose(form, Form5::DescriptionColumn, 3);
    ASSERT_TRUE(pressButton(form, "XPButton3"));

    // The apostrophe in O'BRIEN still finds the stored code: 1 + 1 = 2.
    EXPECT_DOUBLE_EQ(stockOf("O'BRIEN"), 2);
    EXPECT_EQ(form->Label1[3]->text(), "Ενημερώθηκαν : 1");
    EXPECT_EQ(form->Label1[4]->text(), "Νέα : 3");
    ASSERT_EQ(form->List1->count(), 3);
    // The two NEW-1 rows merge to 12.5 + 2 = 14.5, shown as "00014,50 ". The code is padded to 21
    // characters, and the description of the later row is padded to 50.
    EXPECT_EQ(form->List1->item(1)->text(),
              QString("NEW-1").leftJustified(21) + "00014,50 " + QString("δεύτερη γραμμή").leftJustified(50));
    // The list keeps the order of first appearance. A code longer than 21 characters is kept
    // whole, not cut.
    EXPECT_EQ(form->List1->item(0)->text().left(longCode.size()), longCode);
    EXPECT_FALSE(form->List1->isHidden());
    EXPECT_FALSE(form->XPButton4->isHidden());
    EXPECT_TRUE(form->Frame3->isHidden());

    // The fourth supplier entry ends up in promitheftis as 4, and the check box in exeielegxo as
    // 1.
    form->Combo5->setCurrentIndex(4);
    form->Check1->setChecked(true);
    boxes.clear();
    ASSERT_TRUE(pressButton(form, "XPButton4"));

    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "Τα νέα στοιχεία εισήχθησαν επιτυχώς");
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_EQ(boxes.last().title, "Ολοκλήρωση εισαγωγής");
    // A successful insert closes the window.
    EXPECT_EQ(Form5::instance(), nullptr);
    // That makes O'BRIEN plus three new codes. The SQL text is stored as a code and its delete
    // never runs.
    EXPECT_EQ(materialCount(), 4);
    EXPECT_DOUBLE_EQ(stockOf(longCode), 123456.5);
    EXPECT_EQ(fieldOf(longCode, "Perigrafi").toString(), "Μακρύς κωδικός");
    EXPECT_DOUBLE_EQ(stockOf("NEW-1"), 14.5);   // the same code twice: one material, the sum
    EXPECT_EQ(fieldOf("NEW-1", "kodikos").toString(), "NEW-1");
    EXPECT_EQ(fieldOf("NEW-1", "Perigrafi").toString(), "δεύτερη γραμμή");
    EXPECT_DOUBLE_EQ(stockOf(sqlCode), 1);
    for (const QString& code : {longCode, QString("NEW-1"), sqlCode}) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_EQ(fieldOf(code, "promitheftis").toInt(), 4);
        EXPECT_EQ(fieldOf(code, "exeielegxo").toInt(), 1);
        EXPECT_EQ(fieldOf(code, "typosyli").toInt(), 0);
        EXPECT_EQ(fieldOf(code, "minstock").toInt(), 0);
    }
}

TEST_F(InvoiceWindow, RepeatedNewCodesMergeAsTheDatabaseComparesCodes)
{
    // Letter case does not count, Greek included; accents and other spellings do.
    Form5* form = paste("βίδα-1\t1\tΒίδα\r\n"
                        "ΒΊΔΑ-1\t2\t\r\n"
                        "ΒΙΔΑ-1\t4\t\r\n"
                        "STRASSE\t1\t\r\n"
                        "Straße\t2\t\r\n");
    choose(form, Form5::QuantityColumn, 1);
    choose(form, Form5::DescriptionColumn, 3);
    ASSERT_TRUE(pressButton(form, "XPButton3"));
    EXPECT_EQ(form->Label1[4]->text(), "Νέα : 4");
    ASSERT_TRUE(pressButton(form, "XPButton4"));
    EXPECT_EQ(materialCount(), 4);
    // βίδα-1 and ΒΊΔΑ-1 differ only in case and merge to 1 + 2 = 3, keeping the first spelling and
    // description. ΒΙΔΑ-1 has no accent and stays apart with 4. Straße stays apart from STRASSE.
    EXPECT_DOUBLE_EQ(stockOf("βίδα-1"), 3);   // stored as first written, with the sum
    EXPECT_EQ(fieldOf("βίδα-1", "Perigrafi").toString(), "Βίδα");
    EXPECT_DOUBLE_EQ(stockOf("ΒΙΔΑ-1"), 4);
    EXPECT_DOUBLE_EQ(stockOf("Straße"), 2);
}

TEST_F(InvoiceWindow, AFailureMidwayChangesNothing)
{
    addMaterial("AAA", 10);
    addMaterial("BBB", 10);
    // The trigger aborts only BBB's update. AAA's update, made before it, is undone with it.
    DataFolder::exec(gConnStock, "create trigger refuse before update on protesyles when new.kodikos='BBB' "
                                 "begin select raise(abort, 'refused'); end");
    Form5* form = paste("AAA\t1\r\nBBB\t1\r\nNEW\t1\r\n");
    choose(form, Form5::QuantityColumn, 1);
    // Description position 1 reads column A.
    choose(form, Form5::DescriptionColumn, 1);
    ASSERT_TRUE(pressButton(form, "XPButton3"));

    EXPECT_DOUBLE_EQ(stockOf("AAA"), 10);
    EXPECT_DOUBLE_EQ(stockOf("BBB"), 10);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().style, 16);
    // On failure no result frame is shown, no new code is listed, and the button stays enabled so
    // the update can run again.
    EXPECT_TRUE(form->Frame2->isHidden());
    EXPECT_EQ(form->List1->count(), 0);
    EXPECT_TRUE(form->XPButton3->Enabled());

    // The update runs again once the database takes it.
    DataFolder::exec(gConnStock, "drop trigger refuse; create trigger refuse before insert on protesyles "
                                 "when new.kodikos='NEW' begin select raise(abort, 'refused'); end");
    ASSERT_TRUE(pressButton(form, "XPButton3"));
    EXPECT_DOUBLE_EQ(stockOf("AAA"), 11);
    EXPECT_DOUBLE_EQ(stockOf("BBB"), 11);
    ASSERT_EQ(form->List1->count(), 1);

    // An insert refused for one code inserts none and leaves the window open.
    boxes.clear();
    ASSERT_TRUE(pressButton(form, "XPButton4"));
    // The table still holds only AAA and BBB. The window stays open with its button enabled for
    // another try.
    EXPECT_EQ(materialCount(), 2);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().style, 16);
    EXPECT_EQ(Form5::instance(), form);
    EXPECT_TRUE(form->XPButton4->Enabled());
}

TEST_F(InvoiceWindow, ColumnChoicesRoundTripThroughTheSettingsString)
{
    // Read in pairs, the first ten characters give the indexes 1, 2, 1, 3 and 4 expected below.
    DataFolder::exec(gConnStock, "update Promithf set tmpString1='0102010304' || '0150000300' where ID=1");
    auto* form = new Form5;
    const int expected[] = {1, 2, 1, 3, 4};   // B, C, A (after "-"), D, E
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(form->Combo1[std::size_t(i)]->currentIndex(), expected[i]) << i;
    EXPECT_EQ(form->actionMode(), Form5::Add);

    choose(form, Form5::CodeColumn, 20);
    choose(form, Form5::DescriptionColumn, 0);
    // Even with nothing pasted, the press writes the choices back. The first ten characters become
    // 20, 02, 00, 03, 04, and the rest of the string is kept.
    form->XPButton3_Click();   // nothing pasted: the panel with its button is not shown
    EXPECT_EQ(settingsString(), "2002000304" "0150000300");
    delete form;

    // Short or unreadable choices start every chooser at its first entry.
    const std::pair<const char*, int> stored[] = {{"0102", 0}, {"xx99-10300" "0000000000", 3}};
    for (const auto& [value, fourth] : stored) {
        SCOPED_TRACE(value);
        DataFolder::exec(gConnStock, QString("update Promithf set tmpString1='%1' where ID=1").arg(value));
        Form5 fresh;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(fresh.Combo1[std::size_t(i)]->currentIndex(), i == 3 ? fourth : 0) << i;
    }
}

TEST_F(InvoiceWindow, DeleteRemovesTheSelectedRowsDownwardsOnly)
{
    Form5* form = paste("R1\t1\nR2\t1\nR3\t1\nR4\t1\n");
    FlexGrid* grid = form->MSFlexGrid1;
    // Selecting from row 2 down to row 3 removes R2 and R3, which leaves the header, R1 and R4.
    grid->setRow(2);
    grid->setRowSel(3);
    ASSERT_TRUE(pressButton(form, "XPButton6"));
    ASSERT_EQ(grid->Rows(), 3);
    EXPECT_EQ(cell(form, 1, 0), "R1");
    EXPECT_EQ(cell(form, 2, 0), "R4");

    grid->setRow(2);
    // A selection drawn upwards, with RowSel above Row, removes nothing.
    grid->setRowSel(1);   // drawn upwards
    ASSERT_TRUE(pressButton(form, "XPButton6"));
    EXPECT_EQ(grid->Rows(), 3);
}

TEST_F(InvoiceWindow, MenuOpensTheWindowAndReturnShowsTheHomeScreen)
{
    MDIForm1 main;
    main.show();
    main.setPanel1Text("totals");
    // The menu button opens the window inside a QMdiSubWindow sized to the main window and hides
    // both home pictures.
    emit main.Command2[1]->Click();
    Form5* form = Form5::instance();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(main.Picture1->isHidden());
    EXPECT_TRUE(main.Picture2->isHidden());
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->geometry(), units::pxRect(0, 0, main.Width(), main.Height()));

    paste("A1\t1\nB2\t2\n");
    // Return closes the window, shows the home pictures again and sets the panel back to the
    // version text.
    ASSERT_TRUE(pressButton(form, "XPButton2"));
    EXPECT_EQ(Form5::instance(), nullptr);
    EXPECT_FALSE(main.Picture1->isHidden());
    EXPECT_FALSE(main.Picture2->isHidden());
    EXPECT_EQ(main.panel1Text(), MDIForm1::versionText());
    // The window is deleted in one round and the sub-window holding it in the next, so the area's
    // list empties only after both.
    for (int round = 0; round < 2; ++round)   // the window, then its sub-window
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main.mdiArea->subWindowList().isEmpty());
}

} // namespace
