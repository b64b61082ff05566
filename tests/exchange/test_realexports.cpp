// Real BOM exports of public hardware projects, kept beside the repository (not in it): each,
// imported with nothing but an assembly name, must give the lines and the total quantity counted
// by hand. Skipped where the folder is not there.
#include "storedvalue.h"
#include "support/testenv.h"

#include "bom/assemblytree.h"
#include "exchange/bomimport.h"
#include "exchange/importpreview.h"

#include <QDir>
#include <QFileInfo>

using namespace kestrum;
using kestrum::test::DataStoreTest;
using kestrum::test::storedValue;
using kestrum::test::testDataPath;

namespace {
struct Counted {
    const char* file;
    int lines;
    int quantity;  // the sum of the stored quantities; do-not-fit lines count 0
};

// Counted by hand. Rows merge into one line when they name the same part: the same part
// number, else the same distributor number, else the same value, name and footprint. A row
// known by its description alone, or a do-not-fit row with no part number, stands alone.
const Counted kCounted[] = {
    {"bom/altium_columns_bom_excel_roundtrip.csv", 35, 74},
    {"bom/diptrace_bom_all_quoted_total_row.csv", 40, 66},       // the total row is no part
    {"bom/eagle75_partlist_latin1_micro.txt", 31, 39},  // GREEN and green LEDs are one part
    {"bom/eagle91_board_partlist_with_positions.txt", 8, 9},
    {"bom/eagle_csv_bom_utf8_plusminus_degree.csv", 7, 8},
    {"bom/geda_pcb_bom_attribs.bom", 15, 36},                     // "unknown" is no part number
    {"bom/geda_pcb_bom_markdown_pipe.bom.md", 3, 24},
    {"bom/kicad8_bom_quoted_multiref.csv", 16, 58},
    {"bom/kicad_cli_bom_variants_v1.csv", 36, 55},                // one line per value
    {"bom/kicad_legacy_eeschema_bom_semicolon_padded.csv", 50, 162},  // no header line
    {"bom/kicad_legacy_eeschema_list_pipe.lst", 51, 162},         // the list by value repeats it
    {"bom/orcad_capture_bom_tab_crlf.BOM", 22, 43},
    {"bom2/diptrace__briandorey-USB-Smart-Charger__Bill_of_Materials.csv", 40, 66},
    {"bom2/eagle6-partlist__DynamicPerception-DollyShield__BOM.txt", 24, 43},
    {"bom2/easyeda__cyrusbuilt-CyEnviron__BOM_PCB_CyEnviron.csv", 13, 13},
    {"bom2/handmade-multilineheader__ubertooth__ubertooth-zero-bom.csv", 27, 55},
    {"bom2/handmade-nodesignators__12zcab-Z80__BOM.csv", 23, 137},
    {"bom2/handmade-sections-tsv__8BitmixtapeNEO__bom.tsv", 21, 42},
    {"bom2/handmade-text__Pinoccio-backpack-proto__bom.txt", 2, 3},
    {"bom2/kibom__OpenMower__CoverUI-bom.csv", 15, 77},           // 14 switch rows share one number
    {"bom2/kicad-grouped-plugin__hackrf__hackrf-one-bom.csv", 65, 300},
    {"bom2/kicad-plugin-mpn-tsv__kammce-SJTwo__bom.tsv", 35, 104},
    {"bom2/kicad4-builtin-list__hackrf__hackrf-one-bom-2014.csv", 165, 300},  // 114 rows not fitted
    {"bom2/kicad8-fieldstable__AKtronics-PIC16F1619__BOM.csv", 16, 23},
};

QString realDataDir()
{
    const QString given = qEnvironmentVariable("KESTRUM_REALDATA");
    if (!given.isEmpty())
        return given;
    // The shared folder lies beside the repository's clone or beside its work trees.
    const QDir fixtures(testDataPath(QString()));
    for (const char* up : {"../../../shared/realdata", "../../../../shared/realdata"})
        if (QFileInfo(fixtures.filePath(QLatin1String(up)) + QStringLiteral("/bom")).isDir())
            return QDir::cleanPath(fixtures.filePath(QLatin1String(up)));
    return {};
}
} // namespace

class RealExportTest : public DataStoreTest {};

TEST_F(RealExportTest, ImportExactlyWithNoOptions)
{
    const QString dir = realDataDir();
    if (dir.isEmpty())
        GTEST_SKIP() << "the real exports are not beside the repository";
    int n = 0;
    for (const Counted& c : kCounted) {
        SCOPED_TRACE(c.file);
        const QString assembly = QStringLiteral("REAL") + QString::number(++n);
        ImportPreview p;
        p.chooseFile(dir + QLatin1Char('/') + QLatin1String(c.file));
        p.selectHeader(p.hasInferredColumns() ? -1 : qMax(0, p.suggestedHeaderRow));
        loadAssemblies(assemblyList());
        const ImportOutcome out = runImport(p, assembly);
        ASSERT_TRUE(out.ran);
        const QString where = QStringLiteral(" from BOM where [Assembly] = ?");
        // Lines and quantity together: one message per file says how it came out.
        const QString got = storedValue(QStringLiteral("Select count(*) || '/' || coalesce(sum(cast([Quantity] as integer)), 0)") + where, {assembly});
        EXPECT_EQ(got, QString::number(c.lines) + QLatin1Char('/') + QString::number(c.quantity)) << c.file;
    }
}
