#pragma once

#include "platform/db/Query.h"
#include "platform/report/DataPipeline.h"

namespace report
{
// The rows of an open query as a report pipeline. The query keeps its rows in
// memory, so rewinding is cheap; a query reopened between printings (a child
// report's detail query) is read afresh. Header-only: the engine itself does
// not depend on the database layer.
class QueryPipeline : public DataPipeline
{
public:
    explicit QueryPipeline(const Query &query) : m_query(query) {}
    QStringList fieldNames() const override { return m_query.fieldNames(); }
    void rewind() override { m_pos = 0; }
    bool next(QVariantList &row) override
    {
        const auto &rows = m_query.rows();
        if (m_pos >= rows.size())
            return false;
        row = rows[m_pos++];
        return true;
    }

private:
    const Query &m_query;
    qsizetype m_pos = 0;
};
}
