// The shortage list at 30,000 and 300,000 materials, every third of them short: its fill
// beside a careful bare program doing the same work (the same query prepared once, each row
// stepped and each field read once, the row's texts and order proposal made as the list
// shows them); and, at 30,000, its printout and workbook of the 10,000 short rows beside
// QPainter and libxlsxwriter used directly on the same texts. Each pair runs in the same
// process, one after the other, so the ratio holds on a noisy machine.

#include "catalogue/form8.h"
#include "catalogue/material_record.h"
#include "core/globals.h"
#include "core/gridoutput.h"
#include "platform/flexgrid.h"
#include "platform/printerpage.h"
#include "platform/workbook.h"
#include "support/testenv.h"
#include "bare.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <xlsxwriter.h>
#include <array>
#include <memory>
#include <vector>

namespace {

// With every third material short, the 30,000 rows give the short indices 0, 3, …, 29,997, which
// are 10,000 rows.
constexpr int kOutputMaterials = 30000;   // the outputs print and export 10,000 short rows

// Materials, every third below its minimum.
void fillMaterials(int count)
{
    // The delete and the begin go in one call, so that every insert below joins one transaction,
    // committed at the end, instead of each insert committing on its own.
    testenv::DataFolder::exec(gConnStock, "delete from protesyles; begin");
    // Only a row with i % 3 == 0 gets stock 2 against its minimum of 5 and so matches kQuery. For
    // i = 4 the stock is 10 and the row stays out. The unit field is also i % 3, so every short
    // row carries unit 0.
    for (int i = 0; i < count; ++i)
        testenv::DataFolder::exec(gConnStock,
            "insert into protesyles (Perigrafi, kodikos, monadametr, promitheftis, mystock, minstock, maxstock,"
            " tmpNum1, exeielegxo) values (?, ?, ?, ?, ?, 5, 20, 10, 1)",
            {QString("Προφίλ αλουμινίου %1").arg(i), QString("MAT-%1").arg(i), i % 3, i % 30, i % 3 == 0 ? 2 : 10});
    testenv::DataFolder::exec(gConnStock, "commit");
}

// One instance is shared by every benchmark through setup(). fill changes the catalogue, the form
// and the copied texts together, so all three always describe the same count.
struct Setup {
    testenv::DataFolder data;
    testenv::Boxes boxes;
    // The parent the shortage form is made with.
    QWidget owner;
    int materials = 0;
    std::unique_ptr<Form8> form;
    std::vector<std::array<QString, 4>> texts;   // the four printed columns of every row
    // The folder for the PDF and workbook files. Each round writes its file again under the same
    // name.
    QTemporaryDir dir;
    void fill(int count)
    {
        // A repeated count keeps the catalogue, the form and the texts. A new count rebuilds all
        // three.
        if (count == materials)
            return;
        // The old form goes before its table is emptied and refilled.
        form.reset();
        fillMaterials(count);
        materials = count;
        form = std::make_unique<Form8>(&owner);
        const FlexGrid& grid = *form->MSFlexGrid1;
        // The texts are read straight from the new form's grid, so the bare outputs draw the very
        // strings the program shows. They start at row 0, so they hold one entry more than the
        // rows counted in BM_ShortageFill.
        texts.clear();
        for (int r = 0; r < grid.Rows(); ++r)
            texts.push_back({grid.TextMatrix(r, Form8::ColId), grid.TextMatrix(r, Form8::ColDescription),
                             grid.TextMatrix(r, Form8::ColCode), grid.TextMatrix(r, Form8::ColOrder)});
    }
};

Setup& setup()
{
    static Setup instance;
    return instance;
}

// Matches stock-controlled materials below their minimum, in identifier order.
const char* const kQuery = "select * from protesyles where exeielegxo=True and mystock<minstock order by ID";

void BM_ShortageFill(benchmark::State& state)
{
    Setup& s = setup();
    s.fill(int(state.range(0)));
    for (auto _ : state) {
        // Each round refills the same form, so no window building is timed.
        s.form->FillShortageGrid();
        QCoreApplication::processEvents();   // the grid takes in its new rows
    }
    // One grid row is left out of the count.
    state.counters["rows"] = s.form->MSFlexGrid1->Rows() - 1;
    state.counters["materials"] = s.materials;
}

// The same work with the C API alone: the row's texts from the identifier to the order
// field, the check flag, an empty column and the order proposal.
void BM_BareShortageFill(benchmark::State& state)
{
    Setup& s = setup();
    s.fill(int(state.range(0)));
    // Prepared once. The reset after each full pass lets the next round step the result again from
    // its first row.
    const bare::Statement query(gConnStock.handle(), kQuery);
    std::vector<std::array<QString, Form8::kColumns>> rows;
    for (auto _ : state) {
        rows.clear();
        while (query.step()) {
            auto& cells = rows.emplace_back();
            cells[Form8::ColId] = conv::wholeText(sqlite3_value_int64(query.field(material::ID)), 4);
            // Cell index i is the field index itself, so the cells from description to the order
            // field follow the table's own field order.
            for (int i = material::Perigrafi; i <= material::tmpNum1; ++i)
                cells[std::size_t(i)] = bare::shownText(query.field(i));
            cells[Form8::ColCheck] = sqlite3_value_int(query.field(material::exeielegxo)) != 0 ? "ok" : "--";
            const float proposal = Form8::OrderProposal(
                bare::single(query.field(material::mystock)), bare::single(query.field(material::minstock)),
                bare::single(query.field(material::maxstock)), bare::single(query.field(material::tmpNum1)));
            // A material counted in pieces gets a whole-number proposal. Any other unit gets one
            // decimal.
            const bool pieces = sqlite3_value_int(query.field(material::monadametr)) == material::kUnitPieces;
            cells[Form8::ColOrder] = conv::format(proposal, pieces ? "0" : "0.0");
        }
        query.reset();
        benchmark::DoNotOptimize(rows);
    }
    // Counts the rows of the last round, since rows is cleared only at the start of each one.
    state.counters["rows"] = double(rows.size());
    state.counters["materials"] = s.materials;
}

// Distances are in twips. The bare printout turns them into printer pixels at 1,440 twips per
// inch.
gridoutput::PrintLayout printout()
{
    gridoutput::PrintLayout layout;
    layout.fontName = "Tahoma Greek";
    layout.fontSize = 9;
    layout.columns = {{Form8::ColId, 0}, {Form8::ColDescription, 600, true},
                      {Form8::ColCode, 6500}, {Form8::ColOrder, 10000}};
    // The bare printout keeps the same skips: four lines down on the first page and three on every
    // later page.
    layout.firstPageSkipLines = 4;
    layout.nextPageSkipLines = 3;
    layout.bandWidth = 11500;
    layout.bandHeight = 200;
    layout.evenBand = Qt::white;
    layout.oddBand = QColor(200, 200, 210);
    return layout;
}

void BM_Printout(benchmark::State& state)
{
    Setup& s = setup();
    s.fill(kOutputMaterials);
    const QString path = s.dir.filePath("list.pdf");
    for (auto _ : state) {
        auto page = PrinterPage::pdf(path);
        // The layout is built again inside the timed loop, on each round.
        gridoutput::printRows(*page, *s.form->MSFlexGrid1, printout());
        page->EndDoc();
    }
    state.counters["rows"] = double(s.texts.size());
}

// The same page drawn with QPainter alone: the same texts at the same places on the same bands.
void BM_BarePainterPrintout(benchmark::State& state)
{
    Setup& s = setup();
    s.fill(kOutputMaterials);
    const QString path = s.dir.filePath("bare.pdf");
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                          QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        QPainter painter(&printer);
        // At a resolution of 1,200, for example, the 600-twip description column starts at 1,200 /
        // 1,440 × 600 = 500 pixels.
        const double scale = printer.resolution() / 1440.0;
        const double pageHeight = printer.pageLayout().paintRectPixels(printer.resolution()).height();
        QFont font("Tahoma Greek");
        font.setPointSizeF(9);
        painter.setFont(font);
        const QFontMetricsF metrics(font, &printer);
        const double line = metrics.lineSpacing();
        const double band = 200 * scale;
        const double xs[] = {0, 600 * scale, 6500 * scale, 10000 * scale};
        // The first row starts four lines of a 10-point Arial font down the page.
        double y = 4 * QFontMetricsF(QFont("Arial", 10), &printer).lineSpacing();
        for (std::size_t r = 0; r < s.texts.size(); ++r) {
            // A new page begins when the next band or line would pass the paint area. The r > 0
            // test keeps the first row on the first page whatever its size.
            if (r > 0 && y + std::max(band, line) > pageHeight) {
                printer.newPage();
                y = 3 * line;
            }
            // Odd rows get the grey band and even rows the white one, matching evenBand and
            // oddBand in printout().
            painter.fillRect(QRectF(0, y, 11500 * scale, band), r % 2 ? QColor(200, 200, 210) : Qt::white);
            for (int c = 0; c < 4; ++c)
                painter.drawText(QPointF(xs[c], y + metrics.ascent()), s.texts[r][std::size_t(c)]);
            // Rows advance by the font's line spacing, while each band is 200 twips high.
            y += line;
        }
        painter.end();
    }
    state.counters["rows"] = double(s.texts.size());
}

void BM_Workbook(benchmark::State& state)
{
    Setup& s = setup();
    s.fill(kOutputMaterials);
    const QString path = s.dir.filePath("list.xlsx");
    gridoutput::WorkbookLayout layout;
    layout.columnWidths = {5, 51, 21, 15};
    layout.numericColumns = {Form8::ColOrder};
    for (auto _ : state) {
        const gridoutput::ColumnFlagsGuard flags(3, 16);
        gridoutput::buildWorkbook(*s.form->MSFlexGrid1, layout).save(path);
    }
    state.counters["rows"] = double(s.texts.size());
}

// The same sheet written with libxlsxwriter alone: texts, quantities as numbers, widths.
void BM_BareXlsxwriter(benchmark::State& state)
{
    Setup& s = setup();
    s.fill(kOutputMaterials);
    // Converted once before the loop, so the path bytes stay alive for every workbook_new call.
    const QByteArray path = s.dir.filePath("bare.xlsx").toLocal8Bit();
    for (auto _ : state) {
        lxw_workbook* book = workbook_new(path.constData());
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        const double widths[] = {5, 51, 21, 15};
        for (int c = 0; c < 4; ++c)
            worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);
        for (std::size_t r = 0; r < s.texts.size(); ++r) {
            for (int c = 0; c < 3; ++c)
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), s.texts[r][std::size_t(c)].toUtf8().constData(),
                                       nullptr);
            bool number = false;
            // A text the default locale does not read as a number, such as an empty cell, goes in
            // as a string. The rest go in as numbers, as numericColumns asks of the program's
            // workbook.
            const double quantity = QLocale().toDouble(s.texts[r][3], &number);
            if (number)
                worksheet_write_number(sheet, lxw_row_t(r), 3, quantity, nullptr);
            else
                worksheet_write_string(sheet, lxw_row_t(r), 3, s.texts[r][3].toUtf8().constData(), nullptr);
        }
        // Writes the file and frees the workbook with its sheet.
        workbook_close(book);
    }
    state.counters["rows"] = double(s.texts.size());
}

BENCHMARK(BM_Printout)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_BarePainterPrintout)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_Workbook)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BareXlsxwriter)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// For each count, the fill and its bare work are registered one after the other, so each pair runs
// back to back on the same catalogue.
[[maybe_unused]] const bool registered = [] {
    for (int materials : {30000, 300000}) {
        benchmark::RegisterBenchmark("BM_ShortageFill", BM_ShortageFill)->Arg(materials)->Unit(benchmark::kMillisecond)->MinTime(1.0);
        benchmark::RegisterBenchmark("BM_BareShortageFill", BM_BareShortageFill)->Arg(materials)->Unit(benchmark::kMillisecond)->MinTime(1.0);
    }
    return true;
}();

} // namespace
