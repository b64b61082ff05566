/*
 * Runs the program's own import and order creation under two clocks, elapsed time and the
 * processor time of the calling thread. Both timed functions work on the data store already open
 * and check the result after the clocks have been read, so the check costs nothing in the figures.
 * When the work did not do what was expected the process aborts, and no time is returned for it.
 */
#include "support/scenarios.h"

#include "bom/assemblytree.h"
#include "exchange/bomimport.h"
#include "exchange/importpreview.h"
#include "orders/buildorder.h"

#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace kestrum::bench {

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double timeImport(const QString& file, int expectedLines, double* cpuMs)
{
    const double cpu = threadCpuMs();
    QElapsedTimer t;
    t.start();
    ImportPreview preview;
    preview.chooseFile(file, -1);
    preview.selectHeader(0);
    preview.setMapping(0, QStringLiteral("Reference Designator"));
    preview.setMapping(1, QStringLiteral("Part #"));
    preview.setMapping(2, QStringLiteral("Vendor"));
    preview.setMapping(3, QStringLiteral("Manufacturer"));
    // The assembly list is loaded inside the timed span, ahead of the import.
    loadAssemblies(assemblyList());
    const ImportOutcome out = runImport(preview, QStringLiteral("IMPORTED"));
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (cpuMs)
        *cpuMs = threadCpuMs() - cpu;
    if (out.linesAdded != expectedLines) {
        std::fprintf(stderr, "import added %d lines\n", out.linesAdded);
        std::abort();
    }
    return ms;
}

double timeCreateOrder(QString& number, double* cpuMs)
{
    // Built before either clock is read, so its construction is not counted.
    BuildOrderCreator creator;
    const double cpu = threadCpuMs();
    QElapsedTimer t;
    t.start();
    const CreateOrderResult r = creator.create(QStringLiteral("TOP"), QStringLiteral("2"), QStringLiteral("bench"));
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (cpuMs)
        *cpuMs = threadCpuMs() - cpu;
    if (!r.created) {
        std::fprintf(stderr, "the build order was not created\n");
        std::abort();
    }
    number = r.orderNumber;
    return ms;
}

} // namespace kestrum::bench
