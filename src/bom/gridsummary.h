#pragma once
// What a grid panel's header says: its title, subtitle and picture, and the summary figures
// beside the title (money written with the configured currency).
#include "bom/rowfilter.h"

#include <QList>
#include <QString>

namespace kestrum {

struct SummaryFigure {
    QString label;    // untranslated; the view translates it
    QString value;
    bool icon = true; // drawn with an icon before it
};

struct PanelHeader {
    QString title;     // untranslated for the fixed titles of flat tables
    QString subtitle;
    QString picture;   // BOM/TASK: the assembly's `Picture`
    bool fixedTitle = false;
};

// BOM and TASK: the assembly's number, its `Description`, its `Picture`; other tables their
// fixed title and subtitle.
PanelHeader panelHeader(const QString& table, const QString& assembly);

// The figures of a panel: `filter` keeps the rows of a flat table that count (empty: all),
// `labor` is the panel's labour figure (bills).
QList<SummaryFigure> panelSummary(const QString& table, const QString& assembly, float labor, const RowFilter& filter = {});

// The row the record editor opens for a click: the `VENDOR` row of a vendor, the `PART` row of
// an assembly (first by id, ignoring case); -1 when there is none.
qint64 vendorRowId(const QString& vendor);
qint64 partRowId(const QString& partNumber);

} // namespace kestrum
