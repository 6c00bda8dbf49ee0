#pragma once
// What the files of the dataset layer share and nothing else uses.
#include "platform/db/dataset.h"
#include "platform/db/sqltext.h"

#include <QSet>
#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace zdb {

inline DbError closedError() { return DbError(QStringLiteral("Cannot perform this operation on a closed dataset")); }

// Stored rows in the order they are listed before a filter, dead ones too.
template <typename Take>
void DataSet::forEachStoredInSequence(const Take &take) const
{
    const std::size_t n = m_rows.rowCount();
    if (m_sequence.empty()) {
        for (std::size_t r = 0; r < n; ++r)
            take(r);
        return;
    }
    for (std::uint32_t r : m_sequence)
        if (r < n)
            take(std::size_t(r));
    for (std::size_t r = m_sequenceEnd; r < n; ++r)
        take(r);
}

} // namespace zdb
