// Times what the desktop program's user waits for after a large design: the results area
// filled from a synthetic result the size of the 4 Mb set (4,000 genes, 20 probes selected
// of 440 records each: 80,000 probes among 1.8 million records), each sort of the probe and gene
// tables, and the gene-name filter; then the probe table's sorts and filter against its plain
// twin, a sort filter proxy. Runs on the offscreen platform unless another is set.
//
//   build/bench/results_area_bench [GENES]
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <random>

#include "gui/results_area.h"

using namespace kestrel;

namespace {

constexpr int kGeneLength = 1000;
constexpr int kRecordsPerGene = 440;
constexpr int kSelectedPerGene = 20;

// The genes, records and window counts of a design of nGenes random genes.
CDesignSnapshot SyntheticDesign(int nGenes) {
    std::mt19937 rng(7);
    CDesignSnapshot design;
    design.strInputPath = "synthetic.fa";
    const int L = design.params.iProbeLength;
    for (int g = 0; g < nGenes; ++g) {
        Gene gene{"gene" + std::to_string(g), std::vector<std::uint8_t>(kGeneLength)};
        for (std::uint8_t& base : gene.vSeq) base = static_cast<std::uint8_t>(rng() % 4);
        design.vGenes.push_back(std::move(gene));
        for (int k = 0; k < kRecordsPerGene; ++k) {
            ProbeRecord probe;
            probe.iGene = g;
            probe.iStart = k * 2;
            probe.iHitGene = static_cast<int>(rng() % nGenes);
            probe.iMisMatch = 8 + static_cast<int>(rng() % 12);
            probe.dFreeEnergy = -5.0 - (rng() % 2500) / 100.0;
            probe.iContigMatch = 8 + static_cast<int>(rng() % 12);
            probe.dTm = 75.0 + (rng() % 2000) / 100.0;
            probe.bSelected = k % (kRecordsPerGene / kSelectedPerGene) == 0;
            design.result.vProbes.push_back(probe);
        }
        GeneWindowCounts counts;
        counts.iGene = g;
        counts[WindowStep::Kept] = kSelectedPerGene;
        counts[WindowStep::TmWindow] = kRecordsPerGene - kSelectedPerGene;
        counts[WindowStep::Similarity] = WindowCount(kGeneLength, L) - kRecordsPerGene;
        design.result.vGeneCounts.push_back(counts);
    }
    design.result.dTmWindowFrom = 80.0;
    design.result.dTmWindowTo = 90.0;
    return design;
}

// Wall and processor seconds of a step; on a shared machine the processor's are the steady figure.
struct Took {
    double dWall = 0.0;
    double dCpu = 0.0;
};

// What act takes, the events it causes handled and the window painted.
Took Seconds(QWidget& window, const std::function<void()>& act) {
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    act();
    QApplication::processEvents();
    window.grab();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC};
}

void PrintStep(const char* pszStep, Took took) { std::printf("%s\t%.3f\t%.3f\n", pszStep, took.dWall, took.dCpu); }

double Seconds(const std::function<void()>& act) {
    const auto start = std::chrono::steady_clock::now();
    act();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The rows in view order, each as its gene and start: a probe of its own.
std::vector<std::pair<int, QString>> Rows(const QAbstractItemModel& model) {
    std::vector<std::pair<int, QString>> vRows;
    for (int r = 0; r < model.rowCount(); ++r)
        vRows.emplace_back(model.index(r, 0).data(kGeneIndexRole).toInt(), model.index(r, 1).data().toString());
    return vRows;
}

// The probe table's model against its plain twin, a sort filter proxy over the same rows:
// each step done to both, timed side by side; no time is printed once their rows differ.
bool CompareWithPlainTwin(const SnapshotPtr& snapshot) {
    CProbeTableModel model;
    model.SetSnapshot(snapshot);
    CProbeTableModel source;
    source.SetSnapshot(snapshot);
    QSortFilterProxyModel plain;
    plain.setSourceModel(&source);
    plain.setSortRole(kSortRole);
    plain.setFilterKeyColumn(0);
    plain.setFilterCaseSensitivity(Qt::CaseInsensitive);
    std::printf("probe table step\tmodel s\tproxy s\tproxy/model\n");
    const auto step = [&](const QString& strStep, const std::function<void()>& onModel,
                          const std::function<void()>& onPlain) {
        const double dModel = Seconds(onModel);
        const double dPlain = Seconds(onPlain);
        if (Rows(model) != Rows(plain)) {
            std::printf("%s\tthe rows differ from the plain twin's: no timing\n", qPrintable(strStep));
            return false;
        }
        std::printf("%s\t%.3f\t%.3f\t%.0f\n", qPrintable(strStep), dModel, dPlain, dPlain / dModel);
        return true;
    };
    for (int c = 0; c < CProbeTableModel::ColumnCount; ++c)
        for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            const QString strStep = "sort by " + model.headerData(c, Qt::Horizontal).toString() +
                                    (order == Qt::AscendingOrder ? ", ascending" : ", descending");
            if (!step(
                    strStep, [&] { model.sort(c, order); }, [&] { plain.sort(c, order); }))
                return false;
        }
    return step(
               "filter by \"gene12\"", [&] { model.SetGeneFilter("gene12"); },
               [&] { plain.setFilterFixedString("gene12"); }) &&
           step(
               "clear the filter", [&] { model.SetGeneFilter(QString()); },
               [&] { plain.setFilterFixedString(QString()); });
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int nGenes = argc > 1 ? std::atoi(argv[1]) : 4000;
    CDesignSnapshot design = SyntheticDesign(nGenes);
    const std::size_t nRecords = design.result.vProbes.size();

    CResultsArea results;
    results.resize(1100, 600);
    results.show();
    QApplication::processEvents();
    // As the main window does when a design ends: the genes copied and the result moved to the
    // results area, then the tables and charts filled.
    const Took fill = Seconds(results, [&] {
        results.SetSnapshot(std::make_shared<CDesignSnapshot>(
            CDesignSnapshot{design.vGenes, design.params, std::move(design.result), design.strInputPath}));
    });
    std::printf("genes\trecords\tprobes\n%d\t%zu\t%d\n\n", nGenes, nRecords, results.ProbeTable()->model()->rowCount());
    std::printf("in the window\twall s\tcpu s\n");
    PrintStep("fill the tables and charts", fill);
    for (QTableView* table : {results.ProbeTable(), results.GeneTable()}) {
        Took slowest;
        for (int c = 0; c < table->model()->columnCount(); ++c) {
            const Took took = Seconds(results, [&] { table->sortByColumn(c, Qt::DescendingOrder); });
            if (took.dWall > slowest.dWall) slowest = took;
        }
        PrintStep(table == results.ProbeTable() ? "sort the probe table, slowest column"
                                                : "sort the gene table, slowest column",
                  slowest);
    }
    PrintStep("filter the probes by \"gene12\"", Seconds(results, [&] { results.GeneFilter()->setText("gene12"); }));
    PrintStep("clear the filter", Seconds(results, [&] { results.GeneFilter()->clear(); }));
    std::printf("\n");
    return CompareWithPlainTwin(results.Snapshot()) ? 0 : 1;
}
