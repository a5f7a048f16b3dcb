#pragma once

#include "platform/db/Query.h"
#include "platform/report/DataPipeline.h"

namespace report
{
// The rows of a query as a report pipeline. The query keeps its rows in
// memory, so rewinding is cheap; a query reopened between printings (a child
// report's detail query) is read afresh. Header-only: the engine itself does
// not depend on the database layer.
//
// Besides the query's fields, each row carries its row number in the query
// under kRecNoField, so that a band handler can put the query on the row
// being printed (the generator reads one row ahead).
class QueryPipeline : public DataPipeline
{
public:
    static constexpr const char *kRecNoField = "EST03_RECNO";

    // fields: the fields the report reads, for a query that is not open yet
    // when the report is planned (child reports); empty takes the query's own.
    explicit QueryPipeline(const Query &query, QStringList fields = {})
        : m_query(query), m_fields(std::move(fields))
    {
    }

    QStringList fieldNames() const override
    {
        QStringList names = m_fields.isEmpty() ? m_query.fieldNames() : m_fields;
        // No fields yet (a query opened per row): the generator resolves the
        // report's fields at the first printing, so none are made up here.
        if (!names.isEmpty())
            names << QLatin1String(kRecNoField);
        return names;
    }

    void rewind() override
    {
        m_pos = 0;
        buildMap();
    }

    bool next(QVariantList &row) override
    {
        if (!m_query.isOpen())
            return false;
        const auto &rows = m_query.rows();
        if (m_pos >= rows.size())
            return false;
        if (m_map.isEmpty())
            buildMap();   // opened after the last rewind
        const QVariantList &src = rows[m_pos];
        row.clear();
        row.reserve(m_map.size() + 1);
        for (int c : m_map)
            row << (c >= 0 && c < src.size() ? src[c] : QVariant());
        row << QVariant(int(m_pos));
        ++m_pos;
        return true;
    }

    qint64 rowCount() const override { return m_query.isOpen() ? qint64(m_query.rows().size()) : -1; }

private:
    // Declared field -> query column (-1: absent).
    void buildMap()
    {
        m_map.clear();
        if (!m_query.isOpen())
            return;
        if (m_fields.isEmpty()) {
            for (int i = 0; i < m_query.fieldCount(); ++i)
                m_map << i;
        } else {
            for (const QString &f : m_fields)
                m_map << m_query.fieldIndex(f);
        }
    }

    const Query &m_query;
    QStringList m_fields;
    QList<int> m_map;
    qsizetype m_pos = 0;
};
}
