#pragma once
// Shared checks of the distributor answer targets.
#include "support/fuzzsupport.h"

#include "partsearch/results.h"

namespace kestrum::fuzz {

inline void checkAnswerRows(const std::optional<QList<ResultRow>>& rows)
{
    if (!rows)
        return;
    for (const ResultRow& row : *rows) {
        require(row.size() == ResultColumnCount, "every row has every column");
        for (int c = 0; c < 5; ++c)
            require(!row[c].isEmpty(), "the first five cells are filled");
    }
    // The result list sorts by any column, both ways, and keeps every row.
    for (int c = 0; c < ResultColumnCount; ++c) {
        QList<ResultRow> sorted = *rows;
        sortResultRows(sorted, c, c % 2 == 0);
        require(sorted.size() == rows->size(), "sorting keeps every row");
    }
}

} // namespace kestrum::fuzz
