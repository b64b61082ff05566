#pragma once
// The first value of a read that must succeed, its values bound.
#include "data/database.h"

#include <gtest/gtest.h>

namespace kestrum::test {

inline QString storedValue(const QString& statement, const SqlValues& values)
{
    const QueryRows rows = db().select(statement, values);
    EXPECT_TRUE(rows.ok) << statement.toStdString();
    return rows.value(0, 0);
}

} // namespace kestrum::test
