// Reads a synthetic genome-sized gene file from memory and reports the throughput.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

#include "input/gene_reader.h"

int main(int argc, char** argv) {
    const std::size_t nMegabases = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 200;
    std::mt19937 rng(7);
    std::string strText;
    // Each 60-base line carries a newline (61 bytes per 60 bases), and there are headers, so 1.03
    // bytes a base leaves room; the loop checks the size only after a whole gene, so it can
    // overshoot by up to one 1,200,000-base gene.
    strText.reserve(nMegabases * 1'030'000);
    for (std::size_t iGene = 0; strText.size() < nMegabases * 1'000'000; ++iGene) {
        strText += ">chr" + std::to_string(iGene) + " synthetic\n";
        for (int iLine = 0; iLine < 20000; ++iLine) {
            // The low two bits of each draw pick one of the four bases.
            for (int i = 0; i < 60; ++i) strText += "ACGT"[rng() & 3];
            strText += '\n';
        }
    }
    std::istringstream in(strText);
    // Only the parse is timed, not building the text.
    const auto start = std::chrono::steady_clock::now();
    const std::vector<kestrel::Gene> vGenes = kestrel::ReadGenes(in).vGenes;
    const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::size_t nBases = 0;
    for (const kestrel::Gene& gene : vGenes) nBases += gene.vSeq.size();
    // Throughput divides input bytes, including headers and newlines, not bases.
    std::printf("%zu genes, %zu bases in %.3f s: %.0f MB/s\n", vGenes.size(), nBases, dSeconds,
                strText.size() / dSeconds / 1e6);
}
