// The materials list's refill at 30,000 and 300,000 materials in each of its three orders,
// beside a careful bare program doing the same work: the same query prepared once, each row
// stepped and each field read once, the row's texts made as the list shows them and its
// colour decided. The orders by description and code sort through the program's collation;
// the bare query of each runs once with it, as the list's query does, and once in SQLite's
// own binary order, which shows what the collation costs. Each refill is registered beside
// its bare work, so the two run one after the other and their ratio holds on a noisy machine.
// BM_ListMemory shows the resident memory before the list opens (the C library's free heap
// given back to the system first), while it is open after four sorts, and after it has
// closed, the free heap given back as the main window gives it back for every window.

#include "catalogue/form3.h"
#include "catalogue/material_record.h"
#include "core/globals.h"
#include "platform/collation.h"
#include "platform/heap.h"
#include "support/testenv.h"
#include "bare.h"

#include <QApplication>
#include <QFile>
#include <array>
#include <benchmark/benchmark.h>
#include <memory>
#include <malloc.h>
#include <unistd.h>
#include <vector>

namespace {

// The header X (twips) that sorts by identifier, description and code.
constexpr int kHeaderX[] = {100, 3000, 8000};
const QString kQueries[] = {
    "select * from protesyles order by ID",
    "select * from protesyles order by " + collation::orderBy("perigrafi"),
    "select * from protesyles order by " + collation::orderBy("kodikos"),
};
const QString kBinaryQueries[] = {
    kQueries[0],
    "select * from protesyles order by perigrafi",
    "select * from protesyles order by kodikos",
};

struct Setup {
    testenv::DataFolder data;
    testenv::Boxes boxes;
    int materials = 0;
    std::unique_ptr<Form3> form;

    // Stock-controlled materials, one in ten short and one in ten below its minimum.
    void fill(int count)
    {
        if (count == materials)
            return;
        form.reset();
        testenv::DataFolder::exec(gConnStock, "delete from protesyles; begin");
        for (int i = 0; i < count; ++i)
            testenv::DataFolder::exec(gConnStock,
                "insert into protesyles (Perigrafi, kodikos, kodikos2, Axia, mystock, minstock, maxstock, "
                "exeielegxo, promitheftis, typosyli, stoixeia2, tmpNum1) "
                "values (?, ?, ?, 12.5, ?, 5, 40, 1, ?, 2, 'σχόλιο', 10)",
                {QString("Υλικό %1 προφίλ λευκό").arg(qint64(i) * 7919 % count),
                 QString("MAT-%1").arg(qint64(i) * 104729 % count, 6, 10, QChar('0')), QString("R%1").arg(i % 97),
                 i % 10 == 0 ? -1.5 : i % 10 == 1 ? 2.25 : 17.0, i % 30});
        testenv::DataFolder::exec(gConnStock, "commit");
        materials = count;
        form = std::make_unique<Form3>();
    }
};

Setup& setup()
{
    static Setup instance;
    return instance;
}

void BM_Refill(benchmark::State& state)
{
    Setup& s = setup();
    s.fill(int(state.range(0)));
    const int order = int(state.range(1));
    for (auto _ : state) {
        s.form->MSFlexGrid1_MouseDown(1, 0, kHeaderX[order], 100);
        QCoreApplication::processEvents();   // the grid takes in its new rows
    }
    state.counters["materials"] = double(s.materials);
}

// The list's texts of one row: the identifier in at least four digits, the fields up to the
// check column as the list shows them, the check flag.
constexpr int kListedFields = Form3::ColCheck;
using ListedRow = std::array<QString, kListedFields + 1>;

void bareQuery(benchmark::State& state, const QString& query)
{
    Setup& s = setup();
    s.fill(int(state.range(0)));
    const bare::Statement stmt(gConnStock.handle(), query);
    std::vector<ListedRow> rows;
    for (auto _ : state) {
        rows.clear();
        int coloured = 0;
        while (stmt.step()) {
            ListedRow& texts = rows.emplace_back();
            texts[0] = conv::wholeText(sqlite3_value_int64(stmt.field(material::ID)), 4);
            for (int c = 1; c < kListedFields; ++c)
                texts[std::size_t(c)] = bare::shownText(stmt.field(c));
            const bool controlled = sqlite3_value_int(stmt.field(material::exeielegxo)) != 0;
            texts[kListedFields] = controlled ? QStringLiteral("ok") : QStringLiteral("--");
            const float stock = bare::single(stmt.field(material::mystock));
            const float minimum = bare::single(stmt.field(material::minstock));
            coloured += controlled && (stock <= 0 || stock < minimum);
        }
        stmt.reset();
        benchmark::DoNotOptimize(coloured);
    }
    state.counters["materials"] = double(s.materials);
}

void BM_BareQuery(benchmark::State& state)
{
    bareQuery(state, kQueries[state.range(1)]);
}

void BM_BareBinaryQuery(benchmark::State& state)
{
    bareQuery(state, kBinaryQueries[state.range(1)]);
}

// The process's resident memory in MiB.
double residentMiB()
{
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? double(fields[1].toLongLong()) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// The list opened on 300,000 materials, sorted by every order and by identifier again, and
// closed: what it held is given back.
void BM_ListMemory(benchmark::State& state)
{
    Setup& s = setup();
    s.fill(int(state.range(0)));
    s.form.reset();
    QCoreApplication::processEvents();
    double before = 0;
    double open = 0;
    double closed = 0;
    for (auto _ : state) {
        malloc_trim(0);
        before = residentMiB();
        auto form = std::make_unique<Form3>();
        for (const int x : {kHeaderX[1], kHeaderX[2], kHeaderX[0], kHeaderX[1]}) {
            form->MSFlexGrid1_MouseDown(1, 0, x, 100);
            QCoreApplication::processEvents();
        }
        open = residentMiB();
        heap::giveBackWhenGone(form.get());   // as the main window does for its windows
        form.reset();
        QCoreApplication::processEvents();
        closed = residentMiB();
    }
    s.form = std::make_unique<Form3>();
    state.counters["before_MiB"] = before;
    state.counters["open_MiB"] = open;
    state.counters["closed_MiB"] = closed;
}

// Each refill registered beside its bare query, so that the two run one after the other.
[[maybe_unused]] const bool registered = [] {
    for (int materials : {30000, 300000}) {
        for (int order = 0; order < 3; ++order) {
            benchmark::RegisterBenchmark("BM_Refill", BM_Refill)->Args({materials, order})->Unit(benchmark::kMillisecond)->MinTime(1.0);
            benchmark::RegisterBenchmark("BM_BareQuery", BM_BareQuery)->Args({materials, order})->Unit(benchmark::kMillisecond)->MinTime(1.0);
            if (order > 0)
                benchmark::RegisterBenchmark("BM_BareBinaryQuery", BM_BareBinaryQuery)->Args({materials, order})->Unit(benchmark::kMillisecond)->MinTime(1.0);
        }
    }
    benchmark::RegisterBenchmark("BM_ListMemory", BM_ListMemory)->Arg(300000)->Iterations(1)->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
