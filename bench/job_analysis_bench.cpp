// The job analysis of a 5,000-line job against 30,000 and 300,000 materials, beside a
// careful bare program doing the same work: each line cut into its fields, its code looked up
// through one prepared statement stepped to the end of its rows, each field read once, and
// the row's texts made as the job window shows them. Each analysis is registered beside its
// bare work, so the two run one after the other and their ratio holds on a noisy machine.

#include "catalogue/material_record.h"
#include "core/globals.h"
#include "core/jobimport.h"
#include "movements/form1.h"
#include "support/testenv.h"
#include "bare.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <array>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

constexpr int kJobLines = 5000;

QString materialCode(int i)
{
    return QString("MAT-%1").arg(i, 6, 10, QChar('0'));
}

// The materials, one in ten without stock control.
void fillMaterials(int count)
{
    testenv::DataFolder::exec(gConnStock, "delete from protesyles; begin");
    for (int i = 0; i < count; ++i)
        testenv::DataFolder::exec(gConnStock,
            "insert into protesyles (Perigrafi, kodikos, mystock, minstock, exeielegxo, tmpNum1, promitheftis) "
            "values (?, ?, ?, 5, ?, 10, ?)",
            {QString("Material %1").arg(i), materialCode(i), i % 40, i % 10 == 0 ? 0 : 1, i % 30});
    testenv::DataFolder::exec(gConnStock, "commit");
}

// 5,000 job lines spread over the catalogue; one in fifty with a code it lacks.
QStringList jobLines(int materials)
{
    QStringList lines;
    for (int n = 0; n < kJobLines; ++n) {
        const QString code = n % 50 == 0 ? QString("NEW-%1").arg(n) : materialCode(int(qint64(n) * 7919 % materials));
        lines << QString(20, u' ') + code.leftJustified(20, u' ') + QString("Job line %1").arg(n).leftJustified(50, u' ')
                + QString::number(1 + n % 12).rightJustified(10, u' ') + " 01";
    }
    return lines;
}

struct Setup {
    testenv::DataFolder data;
    testenv::Boxes boxes;
    int materials = 0;
    QStringList lines;
    void fill(int count)
    {
        if (count == materials)
            return;
        fillMaterials(count);
        materials = count;
        lines = jobLines(count);
    }
};

Setup& setup()
{
    static Setup instance;
    return instance;
}

void BM_JobAnalysis(benchmark::State& state)
{
    Setup& s = setup();
    s.fill(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<Form1>();
        form->List1->addItems(s.lines);
        state.ResumeTiming();
        form->Check1->setChecked(true);
        QCoreApplication::processEvents();   // the grids take in their new rows
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
    state.counters["lines"] = kJobLines;
    state.counters["materials"] = s.materials;
}

// The texts of one analysed line in the job window's columns: code, description, quantity,
// kind, and for a stock-controlled material stock, minimum, order, supplier, rest and mark.
using AnalysedRow = std::array<QString, 10>;

// The same work with the C API alone.
void BM_BareAnalysis(benchmark::State& state)
{
    using namespace jobline;
    Setup& s = setup();
    s.fill(int(state.range(0)));
    const bare::CodeLookup lookup(gConnStock.handle());
    std::array<std::vector<AnalysedRow>, 3> tabs;
    for (auto _ : state) {
        for (auto& tab : tabs)
            tab.clear();
        for (const QString& line : s.lines) {
            const std::optional<float> quantity = conv::parseSingle(conv::mid(line, kQuantityAt, kQuantityWidth));
            const QString kind = conv::trimBlanks(conv::mid(line, kKindAt, kKindWidth));
            if (!quantity || kind.isEmpty())
                continue;
            const QString code = conv::trimBlanks(conv::mid(line, kCodeAt, kCodeWidth));
            lookup.find(code);
            int tab = lookup::Missing;
            float stock = 0, minimum = 0, order = 0;
            qint64 supplier = 0;
            if (lookup.step()) {
                tab = sqlite3_value_int(lookup.field(material::exeielegxo)) == 0 ? lookup::Uncontrolled
                                                                                    : lookup::Controlled;
                stock = bare::single(lookup.field(material::mystock));
                minimum = bare::single(lookup.field(material::minstock));
                order = bare::single(lookup.field(material::tmpNum1));
                supplier = sqlite3_value_int64(lookup.field(material::promitheftis));
                while (lookup.step()) {
                }
            }
            AnalysedRow& row = tabs[std::size_t(tab)].emplace_back();
            row[0] = code;
            row[1] = conv::trimBlanks(conv::mid(line, kDescriptionAt, kDescriptionWidth));
            row[2] = conv::singleText(*quantity);
            row[3] = QString::number(kind.toUInt());
            if (tab == lookup::Controlled) {
                const float rest = stock - *quantity;
                row[4] = conv::singleText(stock);
                row[5] = conv::singleText(minimum);
                row[6] = conv::singleText(order);
                row[7] = QString::number(supplier);
                row[8] = conv::singleText(rest);
                row[9] = rest < minimum ? (rest < 0 ? QStringLiteral("X") : QStringLiteral("!")) : QString();
            }
        }
        benchmark::DoNotOptimize(tabs);
    }
    state.counters["lines"] = kJobLines;
    state.counters["materials"] = s.materials;
}

[[maybe_unused]] const bool registered = [] {
    for (int materials : {30000, 300000}) {
        benchmark::RegisterBenchmark("BM_JobAnalysis", BM_JobAnalysis)->Arg(materials)->Unit(benchmark::kMillisecond)->MinTime(1.0);
        benchmark::RegisterBenchmark("BM_BareAnalysis", BM_BareAnalysis)->Arg(materials)->Unit(benchmark::kMillisecond)->MinTime(1.0);
    }
    return true;
}();

} // namespace
